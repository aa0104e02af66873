/*
 * Checks helpers that connect FIRRTL values, map accesses to field references and names, compute
 * flow, pick unused symbol names and describe memories, and also checks when-building and side
 * effects. Each test first calls parse on a circuit given as text, then finds ports and named
 * values in the shared module through the fixture's lookups. Tests that create ops do so at the
 * end of a module body, so a remembered last op separates old ops from new ones. Field IDs run
 * through the checks: the root value is 0 and nested fields are numbered depth first, a parent
 * before its children.
 */
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Verifier.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "llvm/ADT/STLExtras.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// Parses a circuit and gives access to its module ports and named values.
class FIRRTLUtilsTest : public test::CircuitTest {
protected:
  // Some tests use "test.symbol" and "test.lhs", ops of a dialect that is not registered. Without
  // this setting the context would reject them.
  FIRRTLUtilsTest() { context.allowUnregisteredDialects(); }

  // Returns a null op if no module has this name. The other lookups use the result unchecked, so a
  // test must pass the name of a module in its circuit.
  FModuleOp getModule(StringRef name) {
    FModuleOp found;
    module->walk([&](FModuleOp m) {
      if (m.getModuleName() == name)
        found = m;
    });
    return found;
  }

  /// The port of `moduleName` called `portName`.
  Value port(StringRef moduleName, StringRef portName) {
    // Port numbers and body block argument numbers coincide, so the index that matches the name
    // also selects the value.
    auto m = getModule(moduleName);
    for (size_t i = 0, e = m.getNumPorts(); i != e; ++i)
      if (m.getPortName(i) == portName)
        return m.getBodyBlock()->getArgument(i);
    // An unknown port gives a null Value, not a failure at this point.
    return {};
  }

  /// Result `index` of the op in `moduleName` whose "name" is `name`.
  Value named(StringRef moduleName, StringRef name, unsigned index = 0) {
    // The walk does not stop at a match, so the last op with this name wins, and the value stays
    // null if there is none. Ops with too few results are passed over: index 1 on the instance "c"
    // gives %c.io, while index 1 on a wire finds nothing.
    Value found;
    getModule(moduleName).walk([&](Operation *op) {
      auto attr = op->getAttrOfType<StringAttr>("name");
      if (attr && attr.getValue() == name && op->getNumResults() > index)
        found = op->getResult(index);
    });
    return found;
  }

  // Inserts after everything already in the body, so new ops follow the block's former last op in
  // creation order. They carry an unknown location, as no source text stands behind them.
  ImplicitLocOpBuilder builderAtEnd(StringRef moduleName) {
    auto m = getModule(moduleName);
    return ImplicitLocOpBuilder::atBlockEnd(UnknownLoc::get(&context),
                                            m.getBodyBlock());
  }
};

/// The ops the test added after `mark` (exclusive), as "name(operand
/// descriptions)" strings, where operands are named by `describe`.
std::vector<std::string> opsAfter(Operation *mark,
                                  function_ref<std::string(Value)> describe) {
  std::vector<std::string> result;
  // Starting at the next node leaves out the mark itself, and getNextNode returns null after the
  // block's last op, which ends the loop.
  for (Operation *op = mark->getNextNode(); op; op = op->getNextNode()) {
    std::string text = op->getName().getStringRef().str() + "(";
    // The comma callback runs only between operands, so two operands give "(o8,u8)" and an op
    // without operands gives "()".
    llvm::interleave(
        op->getOperands(), [&](Value v) { text += describe(v); },
        [&] { text += ","; });
    result.push_back(text + ")");
  }
  return result;
}

// Offers a source and a destination port for each kind of type under test. The lone skip matters:
// the tests take the body's last op as their mark, and an empty block would have none.
const char *connectFixture = R"mlir(
firrtl.circuit "Top" {
  firrtl.domain @D(name: !firrtl.String)
  firrtl.module @Top(
      input %u8: !firrtl.UInt<8>, output %o8: !firrtl.UInt<8>,
      input %u4: !firrtl.UInt<4>, input %cu8: !firrtl.const.UInt<8>,
      input %uw: !firrtl.UInt, output %ouw: !firrtl.UInt,
      input %bi: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>,
      output %bo: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>,
      input %an: !firrtl.Analog<1>, input %an2: !firrtl.Analog<1>,
      input %va: !firrtl.Vec<2, Analog<3>>, input %va2: !firrtl.Vec<2, Analog<3>>,
      input %pi: !firrtl.Probe<UInt<1>>, output %po: !firrtl.Probe<UInt<1>>,
      input %si: !firrtl.String, output %so: !firrtl.String,
      input %di: !firrtl.Domain<@D, name: String>,
      output %do: !firrtl.Domain<@D, name: String>,
      input %pv: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<3>>>,
      output %pvo: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<3>>>) {
    firrtl.skip
  }
}
)mlir";

TEST_F(FIRRTLUtilsTest, EmitConnectPicksTheOpByType) {
  parse(connectFixture);
  auto top = getModule("Top");
  // Only block arguments get a name. Had emitConnect gone through a subfield or another access,
  // the operand would print as "?" and the comparison would fail, so a match also proves that the
  // ports are connected directly.
  auto describe = [&](Value v) -> std::string {
    if (auto arg = dyn_cast<BlockArgument>(v))
      return top.getPortName(arg.getArgNumber()).str();
    return "?";
  };

  // Names the two ports and lists the complete op sequence expected, so an extra pad or cast would
  // fail the case just as a wrong connect would.
  struct Case {
    const char *dst, *src;
    std::vector<std::string> expected;
  } cases[] = {
      {"o8", "u8", {"firrtl.matchingconnect(o8,u8)"}},
      // Const of the source does not prevent a matching connect.
      {"o8", "cu8", {"firrtl.matchingconnect(o8,cu8)"}},
      // Different widths, or any unknown width: a plain connect, no padding.
      {"o8", "u4", {"firrtl.connect(o8,u4)"}},
      {"ouw", "uw", {"firrtl.connect(ouw,uw)"}},
      {"an", "an2", {"firrtl.attach(an,an2)"}},
      {"po", "pi", {"firrtl.ref.define(po,pi)"}},
      {"so", "si", {"firrtl.prop.assign(so,si)"}},
      {"do", "di", {"firrtl.domain.define(do,di)"}},
      // A passive aggregate is connected whole.
      {"pvo", "pv", {"firrtl.matchingconnect(pvo,pv)"}},
  };
  // All cases share one module. Each starts with the skip as the last op, because the previous
  // case has removed what it added.
  for (auto &c : cases) {
    auto builder = builderAtEnd("Top");
    Operation *mark = &top.getBodyBlock()->back();
    emitConnect(builder, port("Top", c.dst), port("Top", c.src));
    EXPECT_EQ(opsAfter(mark, describe), c.expected) << c.dst << " <= " << c.src;
    // Erasing from the back removes users before the ops that define their operands, and stops at
    // the mark so that the fixture's own ops stay.
    while (&top.getBodyBlock()->back() != mark)
      top.getBodyBlock()->back().erase();
  }
}

// In the bundle {a, flip b}, a has field ID 1 and b has field ID 2, so the expected references use
// exactly these two numbers on both ports.
TEST_F(FIRRTLUtilsTest, EmitConnectSplitsFlippedBundles) {
  parse(connectFixture);
  auto top = getModule("Top");
  auto builder = builderAtEnd("Top");
  Operation *mark = &top.getBodyBlock()->back();
  Value bo = port("Top", "bo"), bi = port("Top", "bi");
  emitConnect(builder, bo, bi);

  // Each field gets its own connect; the flipped field is driven the other
  // way round, from the destination's field into the source's.
  SmallVector<std::pair<FieldRef, FieldRef>> connects;
  // Connect operands are turned into root and field ID, so the check does not depend on which
  // access ops were created or how they are interleaved with the connects.
  for (Operation *op = mark->getNextNode(); op; op = op->getNextNode())
    if (auto c = dyn_cast<MatchingConnectOp>(op))
      connects.push_back({getFieldRefFromValue(c.getDest()),
                          getFieldRefFromValue(c.getSrc())});
  // Guards the indexing below and rules out a further matching connect, such as one of the whole
  // bundle.
  ASSERT_EQ(connects.size(), 2u);
  EXPECT_EQ(connects[0].first, FieldRef(bo, 1));
  EXPECT_EQ(connects[0].second, FieldRef(bi, 1));
  EXPECT_EQ(connects[1].first, FieldRef(bi, 2));
  EXPECT_EQ(connects[1].second, FieldRef(bo, 2));
  // The loop above collects matching connects only and would pass over a plain connect, so its
  // absence needs a check of its own. Both fields have known, equal widths.
  EXPECT_TRUE(llvm::none_of(*top.getBodyBlock(), [](Operation &op) {
    return isa<ConnectOp>(op);
  }));
}

// A vector of analogs cannot be attached as a whole here, so one attach per element is expected.
// Elements 0 and 1 of a vector of ground types have field IDs 1 and 2.
TEST_F(FIRRTLUtilsTest, EmitConnectAttachesAnalogElements) {
  parse(connectFixture);
  auto top = getModule("Top");
  auto builder = builderAtEnd("Top");
  Operation *mark = &top.getBodyBlock()->back();
  Value va = port("Top", "va"), va2 = port("Top", "va2");
  emitConnect(builder, va, va2);
  SmallVector<std::pair<FieldRef, FieldRef>> attaches;
  // Operand 0 is expected to come from the destination argument and operand 1 from the source, so
  // swapping them would fail the checks below.
  for (Operation *op = mark->getNextNode(); op; op = op->getNextNode())
    if (auto a = dyn_cast<AttachOp>(op))
      attaches.push_back({getFieldRefFromValue(a.getOperand(0)),
                          getFieldRefFromValue(a.getOperand(1))});
  ASSERT_EQ(attaches.size(), 2u);
  EXPECT_EQ(attaches[0].first, FieldRef(va, 1));
  EXPECT_EQ(attaches[0].second, FieldRef(va2, 1));
  EXPECT_EQ(attaches[1].first, FieldRef(va, 2));
  EXPECT_EQ(attaches[1].second, FieldRef(va2, 2));
}

// Shared by the tests on field references, names, field lookup and flow. Some of them pick access
// ops by position or take the first match, so adding, moving or removing an access can change what
// they look at. The empty body of @Child is enough, as only its ports matter to the instance.
const char *fieldFixture = R"mlir(
firrtl.circuit "Top" {
  firrtl.class private @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {
    firrtl.prop.assign %name, %name_in : !firrtl.String
  }
  firrtl.module @Child(input %x: !firrtl.UInt<8>,
                       output %io: !firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<1>>>) {
  }
  firrtl.module @Top(
      input %clock: !firrtl.Clock, input %i: !firrtl.UInt<2>,
      input %in: !firrtl.Bundle<a: UInt<1>, b: Vec<2, Bundle<c: UInt<1>, d: UInt<1>>>>,
      output %out: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>,
      input %vb: !firrtl.Vec<3, Bundle<x: UInt<1>, y: UInt<1>>>,
      input %p: !firrtl.RWProbe<Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>>,
      input %ob: !firrtl.OpenBundle<a: UInt<1>, flip b: OpenVec<2, Probe<UInt<1>>>>) {
    %c.x, %c.io = firrtl.instance "c" @Child(input x: !firrtl.UInt<8>, output io: !firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<1>>>)
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %n = firrtl.node "n" %i : !firrtl.UInt<2>
    %m.r = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %in_b = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, b: Vec<2, Bundle<c: UInt<1>, d: UInt<1>>>>) -> !firrtl.Vec<2, Bundle<c: UInt<1>, d: UInt<1>>>
    %in_b_1 = firrtl.subindex %in_b[1] : (!firrtl.Vec<2, Bundle<c: UInt<1>, d: UInt<1>>>) -> !firrtl.Bundle<c: UInt<1>, d: UInt<1>>
    %in_b_1_d = firrtl.subfield %in_b_1[d] : (!firrtl.Bundle<c: UInt<1>, d: UInt<1>>) -> !firrtl.UInt<1>
    %vb_i = firrtl.subaccess %vb[%i] : (!firrtl.Vec<3, Bundle<x: UInt<1>, y: UInt<1>>>, !firrtl.UInt<2>) -> !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
    %vb_i_y = firrtl.subfield %vb_i[y] : (!firrtl.Bundle<x: UInt<1>, y: UInt<1>>) -> !firrtl.UInt<1>
    %p_b = firrtl.ref.sub %p[1] : (!firrtl.RWProbe<Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>>) -> !firrtl.RWProbe<Vec<2, UInt<1>>>
    %p_b_0 = firrtl.ref.sub %p_b[0] : (!firrtl.RWProbe<Vec<2, UInt<1>>>) -> !firrtl.RWProbe<UInt<1>>
    %ob_b = firrtl.open.subfield %ob[b] : (!firrtl.OpenBundle<a: UInt<1>, flip b: OpenVec<2, Probe<UInt<1>>>>) -> !firrtl.OpenVec<2, Probe<UInt<1>>>
    %ob_b_1 = firrtl.open.subindex %ob_b[1] : (!firrtl.OpenVec<2, Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %out_a = firrtl.subfield %out[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    %out_b = firrtl.subfield %out[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    %w_b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    %c_io_b = firrtl.subfield %c.io[b] : (!firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<1>>>) -> !firrtl.Vec<2, UInt<1>>
    %c_io_b_0 = firrtl.subindex %c_io_b[0] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    %o = firrtl.object "meta" : !firrtl.Class<@Meta(input name_in: String, output name: String)>
    %o_in = firrtl.object.subfield %o[0] : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.String
    %o_out = firrtl.object.subfield %o[1] : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.String
  }
}
)mlir";

// A field ID can only express indices known from the type. The fixed accesses therefore fold into
// their root, while a subaccess, whose index is a run-time value, ends the chain.
TEST_F(FIRRTLUtilsTest, FieldRefsFollowStaticAccessesOnly) {
  parse(fieldFixture);
  auto top = getModule("Top");
  // Filled in block order, so the positions used below depend on the order of the fixture's text.
  // Object subfields are not collected and do not shift them.
  SmallVector<Operation *> subs;
  for (Operation &op : *top.getBodyBlock())
    if (isa<SubfieldOp, SubindexOp, SubaccessOp, RefSubOp, OpenSubfieldOp,
            OpenSubindexOp>(op))
      subs.push_back(&op);
  // In fixture order: in_b, in_b_1, in_b_1_d, vb_i, vb_i_y, p_b, p_b_0, ob_b,
  // ob_b_1, ...
  Value in = port("Top", "in"), p = port("Top", "p"), ob = port("Top", "ob");
  // {a, b: Vec<2, {c, d}>}: a 1, b 2, b[0] 3, b[0].c 4, b[0].d 5, b[1] 6,
  // b[1].c 7, b[1].d 8.
  EXPECT_EQ(getFieldRefFromValue(subs[0]->getResult(0)), FieldRef(in, 2));
  // Each element of b takes three IDs, one for itself and one each for c and d. Element 1 thus
  // sits at offset 1 + 1 * 3 = 4 inside b, and 2 + 4 = 6.
  EXPECT_EQ(getFieldRefFromValue(subs[1]->getResult(0)), FieldRef(in, 6));
  // Field d is the second field of b[1], so its offset of 2 is added to 6.
  EXPECT_EQ(getFieldRefFromValue(subs[2]->getResult(0)), FieldRef(in, 8));
  // A dynamic access is a root of its own, also below another access.
  Value vbI = subs[3]->getResult(0);
  // The fixture's only subaccess is both the value asked about and the root of the answer, with ID
  // 0.
  EXPECT_EQ(getFieldRefFromValue(vbI), FieldRef(vbI, 0));
  EXPECT_EQ(getFieldRefFromValue(subs[4]->getResult(0)), FieldRef(vbI, 2));
  // Probe and open aggregate accesses number like their types.
  EXPECT_EQ(getFieldRefFromValue(subs[5]->getResult(0)), FieldRef(p, 2));
  // %p_b is field 2 of the probe, and its element 0 adds 1, giving 3.
  EXPECT_EQ(getFieldRefFromValue(subs[6]->getResult(0)), FieldRef(p, 3));
  EXPECT_EQ(getFieldRefFromValue(subs[7]->getResult(0)), FieldRef(ob, 2));
  // In the open bundle a is 1, b is 2, b[0] is 3 and b[1] is 4. Neither the flip on b nor the
  // probe element type changes the count.
  EXPECT_EQ(getFieldRefFromValue(subs[8]->getResult(0)), FieldRef(ob, 4));
  // A value that is not an access is its own root.
  EXPECT_EQ(getFieldRefFromValue(in), FieldRef(in, 0));
}

// Element index 0 becomes field ID 1 and index 1 becomes 2, since ID 0 stands for the object
// itself.
TEST_F(FIRRTLUtilsTest, FieldRefsNumberObjectElementsLikeBundleFields) {
  parse(fieldFixture);
  Value object = named("Top", "meta");
  SmallVector<Value> elements;
  getModule("Top").walk(
      [&](ObjectSubfieldOp sub) { elements.push_back(sub.getResult()); });
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(getFieldRefFromValue(elements[0]), FieldRef(object, 1));
  EXPECT_EQ(getFieldRefFromValue(elements[1]), FieldRef(object, 2));
}

TEST_F(FIRRTLUtilsTest, FieldRefsPassStructureKeepingCastsOnRequest) {
  parse(fieldFixture);
  Value in = port("Top", "in");
  auto builder = builderAtEnd("Top");
  // Builds a cast from its op name alone, with the input's type as the result type. Equal types
  // mean equal field numbering, so one expected field ID serves before and after looking through
  // the cast.
  auto castOf = [&](StringRef name, Value input) -> Value {
    OperationState state(builder.getLoc(), name);
    state.addOperands(input);
    state.addTypes(input.getType());
    return builder.create(state)->getResult(0);
  };
  // This is a field index, not a field ID: index 1 selects b, whose ID is 2 because a takes 1.
  unsigned one = 1;
  for (StringRef cast :
       {"firrtl.constcast", "firrtl.ref.cast", "firrtl.uninferredresetcast"}) {
    Value casted = castOf(cast, in);
    Value field = SubfieldOp::create(builder, casted, one);
    // By default the cast result counts as the root. Only the explicit request below moves the
    // reference on to the port, with the ID unchanged.
    EXPECT_EQ(getFieldRefFromValue(field), FieldRef(casted, 2)) << cast.str();
    EXPECT_EQ(getFieldRefFromValue(field, /*lookThroughCasts=*/true),
              FieldRef(in, 2))
        << cast.str();
  }
  // A bit cast changes the field structure and is never looked through.
  Value bits = castOf("firrtl.bitcast", in);
  // The bit cast keeps its input's type here, yet it still has to be the root: the kind of op
  // decides, not a comparison of types.
  EXPECT_EQ(getFieldRefFromValue(bits, true), FieldRef(bits, 0));
}

TEST_F(FIRRTLUtilsTest, FieldNames) {
  parse(fieldFixture);
  auto top = getModule("Top");
  Value in = port("Top", "in");
  // Result 1 of the instance is its io port; result 0 is x.
  Value cIo = named("Top", "c", 1);
  Value mR = named("Top", "m", 0);
  Value w = named("Top", "w");
  Value meta = named("Top", "meta");
  // A subaccess result has no name of its own, which makes it the root for the cases without a
  // known name.
  Value vbI;
  for (Operation &op : *top.getBodyBlock())
    if (auto sub = dyn_cast<SubaccessOp>(op))
      vbI = sub.getResult();

  // A reference with its readable name, the variant usable as an identifier and whether the root
  // had a name. For field 8 of "in" the path is b (2), b[1] (6), d (8), so the names are
  // "in.b[1].d" and "in_b_1_d".
  struct Case {
    FieldRef ref;
    const char *name, *safeName;
    bool rootKnown;
  } cases[] = {
      {FieldRef(in, 0), "in", "in", true},
      {FieldRef(in, 8), "in.b[1].d", "in_b_1_d", true},
      {FieldRef(in, 3), "in.b[0]", "in_b_0", true},
      // Ports of instances and memories are named inst.port.
      {FieldRef(cIo, 0), "c.io", "c_io", true},
      {FieldRef(cIo, 3), "c.io.b[0]", "c_io_b_0", true},
      {FieldRef(mR, 4), "m.r.data", "m_r_data", true},
      {FieldRef(w, 2), "w.b", "w_b", true},
      // The elements of an object are named like bundle fields.
      {FieldRef(meta, 1), "meta.name_in", "meta_name_in", true},
      {FieldRef(meta, 2), "meta.name", "meta_name", true},
      // No root name: the path without its leading separator.
      {FieldRef(vbI, 2), "y", "y", false},
      {FieldRef(vbI, 0), "", "", false},
  };
  // Both spellings are requested for each reference, and the flag has to be the same in both.
  for (auto &c : cases) {
    EXPECT_EQ(getFieldName(c.ref), std::make_pair(std::string(c.name),
                                                   c.rootKnown))
        << c.name;
    EXPECT_EQ(getFieldName(c.ref, /*nameSafe=*/true),
              std::make_pair(std::string(c.safeName), c.rootKnown))
        << c.safeName;
  }
}

// A connect-only (LHS) value is numbered like its inner type, so its fields
// are named through it as through a probe; a nameless one keeps the path.
TEST_F(FIRRTLUtilsTest, FieldNamesLookThroughLHS) {
  parse(fieldFixture);
  auto builder = builderAtEnd("Top");
  // Numbering of this type: a 1, b 2, b[0] 3, b[0].c 4, b[1] 5, b[1].c 6. Each element takes two
  // IDs, one for itself and one for c.
  auto inner = cast<FIRRTLBaseType>(mlir::parseType(
      "!firrtl.Bundle<a: UInt<1>, b: Vec<2, Bundle<c: UInt<1>>>>", &context));
  // Creates an op of an unregistered dialect just to obtain a value of LHS type. An empty name
  // leaves the attribute off altogether, which gives the nameless root.
  auto lhsValue = [&](StringRef name) -> Value {
    OperationState state(builder.getLoc(), "test.lhs");
    state.addTypes(LHSType::get(inner));
    if (!name.empty())
      state.addAttribute("name", builder.getStringAttr(name));
    return builder.create(state)->getResult(0);
  };
  // Within this test the local variable hides the fixture's lookup method of the same name.
  Value named = lhsValue("l"), unnamed = lhsValue("");
  struct Case {
    FieldRef ref;
    const char *name, *safeName;
    bool rootKnown;
  } cases[] = {
      {FieldRef(named, 0), "l", "l", true},
      {FieldRef(named, 1), "l.a", "l_a", true},
      {FieldRef(named, 2), "l.b", "l_b", true},
      {FieldRef(named, 5), "l.b[1]", "l_b_1", true},
      {FieldRef(named, 6), "l.b[1].c", "l_b_1_c", true},
      {FieldRef(unnamed, 4), "b[0].c", "b_0_c", false},
  };
  for (auto &c : cases) {
    EXPECT_EQ(getFieldName(c.ref),
              std::make_pair(std::string(c.name), c.rootKnown))
        << c.name;
    EXPECT_EQ(getFieldName(c.ref, /*nameSafe=*/true),
              std::make_pair(std::string(c.safeName), c.rootKnown))
        << c.safeName;
  }
}

// Goes from a field ID to a value through getValueByFieldID and back through getFieldRefFromValue.
// The three roots cover a plain, a probe and an open aggregate, which need different access ops.
TEST_F(FIRRTLUtilsTest, ValueByFieldIDRoundTripsEveryField) {
  parse(fieldFixture);
  auto top = getModule("Top");
  for (StringRef name : {"in", "p", "ob"}) {
    Value root = port("Top", name);
    // The largest ID is itself a valid field, so the loop includes it: "in" runs from 0 to 8, "p"
    // and "ob" from 0 to 4.
    uint64_t maxID = cast<FIRRTLType>(root.getType()).getMaxFieldID();
    for (unsigned id = 0; id <= maxID; ++id) {
      auto builder = builderAtEnd("Top");
      // Accesses created for earlier IDs stay in the module, so the mark is taken afresh each time
      // to compare against the current last op.
      Operation *mark = &top.getBodyBlock()->back();
      Value value = getValueByFieldID(builder, root, id);
      EXPECT_EQ(getFieldRefFromValue(value), FieldRef(root, id))
          << name.str() << " field " << id;
      // ID 0 denotes the root, so the very same value must come back without any new op.
      if (id == 0) {
        EXPECT_EQ(value, root);
        EXPECT_EQ(&top.getBodyBlock()->back(), mark) << "nothing is created";
      }
    }
  }
  // The chain uses the access op the type calls for.
  auto builder = builderAtEnd("Top");
  // Field 3 of the probe is b[0], reached by two steps. The defining op of the result is the last
  // step, and that is the one checked.
  Value value = getValueByFieldID(builder, port("Top", "p"), 3);
  EXPECT_TRUE(isa<RefSubOp>(value.getDefiningOp()));
  // Field 4 of the open bundle is b[1], so the last step is an index into an open vector.
  value = getValueByFieldID(builder, port("Top", "ob"), 4);
  EXPECT_TRUE(isa<OpenSubindexOp>(value.getDefiningOp()));
  // Field 8 is b[1].d: subfield, subindex, then subfield again as the last step.
  value = getValueByFieldID(builder, port("Top", "in"), 8);
  EXPECT_TRUE(isa<SubfieldOp>(value.getDefiningOp()));
}

TEST_F(FIRRTLUtilsTest, FoldFlow) {
  parse(fieldFixture);
  auto top = getModule("Top");
  // Finds an existing subfield by its input's name and its field name, and returns the first match
  // or a null Value. The input may be a port, named through its argument number, or the result of
  // an op with a "name" attribute.
  auto sub = [&](StringRef inputName, StringRef field) -> Value {
    for (Operation &op : *top.getBodyBlock())
      if (auto s = dyn_cast<SubfieldOp>(op))
        if (s.getFieldName() == field) {
          Value input = s.getInput();
          auto arg = dyn_cast<BlockArgument>(input);
          // A block argument has no defining op, so its attribute stays null and only the port
          // name can match.
          auto attr = input.getDefiningOp()
                          ? input.getDefiningOp()->getAttrOfType<StringAttr>(
                                "name")
                          : StringAttr();
          if ((arg && top.getPortName(arg.getArgNumber()) == inputName) ||
              (attr && attr.getValue() == inputName))
            return s.getResult();
        }
    return {};
  };
  // The input of this access is the result %c.io, which matches through the name "c" of the
  // instance. The table reads this value's first user, the subindex %c_io_b_0, while it is being
  // built, so the fixture must keep both ops.
  Value cIoB = sub("c", "b");
  Value vbI;
  SmallVector<Value> objectFields;
  for (Operation &op : *top.getBodyBlock()) {
    if (auto access = dyn_cast<SubaccessOp>(op))
      vbI = access.getResult();
    if (auto field = dyn_cast<ObjectSubfieldOp>(op))
      objectFields.push_back(field.getResult());
  }
  ASSERT_EQ(objectFields.size(), 2u);
  // Expected flows as seen inside @Top. An instance port is therefore the reverse of the port
  // inside the child: its input is a sink and its output a source. A flipped field swaps the flow
  // of its parent, so b of the sink "out" is a source, while a duplex parent stays duplex.
  struct Case {
    const char *what;
    Value value;
    Flow flow;
  } cases[] = {
      {"input port", port("Top", "in"), Flow::Source},
      {"output port", port("Top", "out"), Flow::Sink},
      {"instance input", named("Top", "c", 0), Flow::Sink},
      {"instance output", named("Top", "c", 1), Flow::Source},
      {"wire", named("Top", "w"), Flow::Duplex},
      {"register", named("Top", "r"), Flow::Duplex},
      {"node", named("Top", "n"), Flow::Source},
      {"memory port", named("Top", "m"), Flow::Sink},
      {"field of an output", sub("out", "a"), Flow::Sink},
      {"flipped field of an output", sub("out", "b"), Flow::Source},
      {"flipped field of a wire", sub("w", "b"), Flow::Duplex},
      {"flipped field of an instance output", cIoB, Flow::Sink},
      {"element of that field", *cIoB.getUsers().begin()->getResults().begin(),
       Flow::Sink},
      {"sub-access of an input", vbI, Flow::Source},
      // An input port of the instantiated class is written from outside, an
      // output port is read; the object itself is read only.
      {"object input element", objectFields[0], Flow::Sink},
      {"object output element", objectFields[1], Flow::Source},
      {"object", named("Top", "meta"), Flow::Source},
  };
  for (auto &c : cases) {
    // A failed lookup gives a null Value, which must not reach foldFlow; the text says which entry
    // was not found.
    ASSERT_TRUE(c.value) << c.what;
    EXPECT_EQ(foldFlow(c.value), c.flow) << c.what;
  }
  // Source and sink trade places; duplex and none have no opposite and map to themselves.
  EXPECT_EQ(swapFlow(Flow::Source), Flow::Sink);
  EXPECT_EQ(swapFlow(Flow::Sink), Flow::Source);
  EXPECT_EQ(swapFlow(Flow::Duplex), Flow::Duplex);
  EXPECT_EQ(swapFlow(Flow::None), Flow::None);
}

// Shows which names a namespace built from a circuit regards as taken. A free name comes back
// unchanged, a taken one with a numeric suffix that starts at 0.
TEST_F(FIRRTLUtilsTest, CircuitNamespaceSeedsTopLevelSymbols) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.layer @L bind {
    firrtl.layer @Inner bind {}
  }
  hw.hierpath private @nla [@Top]
  "test.symbol"() {sym_name = "custom"} : () -> ()
  "test.symbol"() {sym_name = 3 : i32} : () -> ()
  firrtl.module @Top() {}
  firrtl.module private @Child() {}
}
)mlir");
  CircuitOp circuit;
  module->walk([&](CircuitOp c) { circuit = c; });
  CircuitNamespace ns(circuit);
  // A returned name is reserved as well, so the order of the calls matters: the second request for
  // "Top" at the end gives "Top_1".
  EXPECT_EQ(ns.newName("Top"), "Top_0");
  EXPECT_EQ(ns.newName("Child"), "Child_0");
  EXPECT_EQ(ns.newName("L"), "L_0");
  EXPECT_EQ(ns.newName("nla"), "nla_0");
  // Discardable symbol names count; other attribute kinds and nested ops do
  // not.
  EXPECT_EQ(ns.newName("custom"), "custom_0");
  // The second "test.symbol" has the integer 3 as its sym_name, which reserves nothing, so the
  // string "3" is still free.
  EXPECT_EQ(ns.newName("3"), "3");
  EXPECT_EQ(ns.newName("Inner"), "Inner");
  // The empty name is taken.
  EXPECT_EQ(ns.newName(""), "_0");
  // Seeding again keeps the counters.
  ns.add(circuit);
  // "Top_0" was handed out above. Had seeding reset the counter for "Top", that name could be
  // offered a second time.
  EXPECT_EQ(ns.newName("Top"), "Top_1");
}

} // namespace

namespace {

TEST_F(FIRRTLUtilsTest, MemoryPortTypesAndDataFlow) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    %c.r, %c.rw, %c.w = firrtl.mem "c" depth 5 latency 0, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<2>, b: Vec<2, UInt<3>>>>, rw: !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, flip rdata: Bundle<a: UInt<2>, b: Vec<2, UInt<3>>>, wmode: UInt<1>, wdata: Bundle<a: UInt<2>, b: Vec<2, UInt<3>>>, wmask: Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>>, w: !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<2>, b: Vec<2, UInt<3>>>, mask: Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>>)
    %s.r, %s.d = firrtl.mem "s" depth 2 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, d: !firrtl.Probe<Vec<2, UInt<8>>>)
  }
}
)mlir");
  MemOp comb, seq;
  // The conditional selects which variable to assign: the memory named "c" goes to comb and any
  // other to seq, so the circuit should hold just these two.
  module->walk([&](MemOp m) { (m.getName() == "c" ? comb : seq) = m; });

  // Address widths: at least one bit, else ceil(log2(depth)).
  auto u8 = UIntType::get(&context, 8);
  // Depth 1 needs no address bits but is raised to one. Depth 16 fits in 4 bits, while depth 17 is
  // just past that power of two and needs 5.
  for (auto [depth, width] : {std::pair<uint64_t, int32_t>{1, 1},
                              {2, 1},
                              {3, 2},
                              {16, 4},
                              {17, 5}}) {
    auto type = type_cast<BundleType>(
        MemOp::getTypeForPort(depth, u8, MemOp::PortKind::Read));
    // Element 0 of a read port is the address.
    EXPECT_EQ(type.getElementType(0), UIntType::get(&context, width))
        << "depth " << depth;
  }
  // A mask of given width replaces the per-leaf mask.
  auto write = type_cast<BundleType>(
      MemOp::getTypeForPort(4, comb.getDataType(), MemOp::PortKind::Write, 3));
  // Index 4 counts the elements of the write port: addr, en, clk, data, mask. The data type has
  // three leaves, but the mask is now a single 3-bit integer.
  EXPECT_EQ(write.getElementType(4), UIntType::get(&context, 3));
  // The debug port is a probe of a vector with one element per memory word, here two of UInt<8>,
  // the same type as %s.d in the text.
  EXPECT_EQ(MemOp::getTypeForPort(2, u8, MemOp::PortKind::Debug),
            seq.getResult(1).getType());

  // The four counters are output parameters and are overwritten by the second call, so each memory
  // is checked before the next is queried.
  size_t reads, writes, readWrites, debugs;
  comb.getNumPorts(reads, writes, readWrites, debugs);
  EXPECT_EQ(std::make_tuple(reads, writes, readWrites, debugs),
            std::make_tuple(1u, 1u, 1u, 0u));
  seq.getNumPorts(reads, writes, readWrites, debugs);
  EXPECT_EQ(std::make_tuple(reads, writes, readWrites, debugs),
            std::make_tuple(1u, 0u, 0u, 1u));
  // One mask bit for each of the leaves a, b[0] and b[1], whatever their widths.
  EXPECT_EQ(comb.getMaskBits(), 3u);
  EXPECT_EQ(seq.getDataType(), u8);
  EXPECT_EQ(seq.getPortKind(1), MemOp::PortKind::Debug);

  // Read latency 0: every data leaf of each read-like port follows its
  // address (field 1) and enable (field 2).
  auto flow = cast<hw::CombDataFlow>(comb.getOperation()).computeDataFlow();
  Value r = comb.getResult(0), rw = comb.getResult(1);
  // r: data is field 4, its leaves a 5, b[0] 7, b[1] 8.
  // rw: rdata is field 4 as well.
  SmallVector<std::pair<FieldRef, FieldRef>> expected;
  // Two ports with three leaves and two dependencies each give 12 pairs. The comparison is
  // sensitive to order: port, then leaf, then address before enable. ID 6 is missing because it is
  // the vector b itself, not a leaf, and the write port adds no pairs.
  for (Value port : {r, rw})
    for (unsigned leaf : {5u, 7u, 8u}) {
      // The driven field comes first in a pair and the field it depends on second.
      expected.push_back({FieldRef(port, leaf), FieldRef(port, 1)});
      expected.push_back({FieldRef(port, leaf), FieldRef(port, 2)});
    }
  EXPECT_EQ(flow, expected);
  // A sequential read has no combinational path.
  EXPECT_TRUE(
      cast<hw::CombDataFlow>(seq.getOperation()).computeDataFlow().empty());
  // Registers are not data-flow ops: their output is a new cycle's value.
  EXPECT_FALSE(RegisteredOperationName::lookup("firrtl.reg", &context)
                   ->hasInterface<hw::CombDataFlow>());
  EXPECT_FALSE(RegisteredOperationName::lookup("firrtl.regreset", &context)
                   ->hasInterface<hw::CombDataFlow>());
}

} // namespace

namespace {

// Checks where the ops created in the callbacks end up, and where the builder stands once the when
// is complete.
TEST_F(FIRRTLUtilsTest, WhenBuilderFillsBothBlocks) {
  parse(connectFixture);
  auto top = getModule("Top");
  auto builder = builderAtEnd("Top");
  Value u8 = port("Top", "u8"), o8 = port("Top", "o8");
  // Serves as the one-bit condition of both whens.
  auto bit = WireOp::create(builder, UIntType::get(&context, 1), "c",
                            NameKindEnum::InterestingName,
                            builder.getArrayAttr({}), hw::InnerSymAttr(),
                            false);
  // The callbacks use the same builder as the enclosing code, so create has to move its insertion
  // point into the block being filled while each one runs.
  auto when = WhenOp::create(
      builder, bit.getResult(), /*withElseRegion=*/true,
      [&] { emitConnect(builder, o8, u8); },
      [&] { SkipOp::create(builder); });
  // The else block is read below, so the test must stop if the region is missing.
  ASSERT_TRUE(when.hasElseRegion());
  EXPECT_TRUE(isa<MatchingConnectOp>(when.getThenBlock()->front()));
  EXPECT_TRUE(isa<SkipOp>(when.getElseBlock()->front()));
  // The builder is back after the when.
  EXPECT_EQ(when->getNextNode(), nullptr);
  SkipOp::create(builder);
  // The when's successor is also the block's last op, so the new skip landed directly behind it
  // and not inside one of its blocks.
  EXPECT_EQ(when->getNextNode(), &top.getBodyBlock()->back());

  // Without callbacks the then block exists but is empty, and no else region is present until
  // createElseRegion adds one.
  auto bare = WhenOp::create(builder, bit.getResult(), false);
  EXPECT_FALSE(bare.hasElseRegion());
  EXPECT_TRUE(bare.getThenBlock()->empty());
  bare.createElseRegion();
  EXPECT_TRUE(bare.hasElseRegion());
  // Verifies the whole module, including the second when, whose blocks are both empty.
  EXPECT_TRUE(succeeded(verify(top)));
}

} // namespace

namespace {

// Dead-code removal may drop unused accesses, but never a declaration, a
// statement or a region op, used or not.
TEST_F(FIRRTLUtilsTest, OnlyAccessesAreFreeOfEffects) {
  // Nearly every kind of op here has no used result, so an op is not kept merely because something
  // reads it.
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.layer @A bind {}
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>,
                     input %b: !firrtl.Bundle<a: UInt<1>>, input %v: !firrtl.Vec<2, UInt<1>>,
                     input %p: !firrtl.Probe<Vec<2, UInt<1>>>) {
    %0 = firrtl.subfield %b[a] : (!firrtl.Bundle<a: UInt<1>>) -> !firrtl.UInt<1>
    %1 = firrtl.subindex %v[0] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    %2 = firrtl.subaccess %v[%en] : (!firrtl.Vec<2, UInt<1>>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %3 = firrtl.ref.sub %p[1] : (!firrtl.Probe<Vec<2, UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    %n = firrtl.node "n" %en : !firrtl.UInt<1>
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %m.r = firrtl.mem "m" depth 2 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>)
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<2, UInt<1>>
    firrtl.when %en : !firrtl.UInt<1> {
    }
    firrtl.layerblock @A {
    }
    firrtl.printf %clock, %en, "x" : !firrtl.Clock, !firrtl.UInt<1>
    firrtl.skip
  }
}
)mlir");
  // Visits the ops directly in the body; the when and the layer block are tested as ops
  // themselves, and their regions are empty.
  for (Operation &op : *getModule("Top").getBodyBlock()) {
    bool isAccess = isa<SubfieldOp, SubindexOp, SubaccessOp, RefSubOp>(op);
    // wouldOpBeTriviallyDead ignores whether results are used and looks at the op's effects and
    // terminator status. Comparing it with isAccess checks both directions: accesses must be
    // removable and the other ops must not be.
    EXPECT_EQ(wouldOpBeTriviallyDead(&op), isAccess)
        << op.getName().getStringRef().str();
  }
}

} // namespace
