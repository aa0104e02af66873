// What drives a value, which values are constant, single connects, keep
// markers, inner symbol targets and references, and the field-ref cache.

#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "TestSupport.h"
#include <map>
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Ops without a name attribute are reached by kind and position, so their textual order is part of
// the tests: the first constcast is %kc and the second %cbc, the first bitcast casts a constant
// and the second a port, and the first subfield is %wc. Inserting another op of such a kind above
// them shifts those lookups. In the bundle type, field ID 0 is the whole value, 1 is a and 2 is c.
const char *fixture = R"mlir(
firrtl.circuit "Top" {
  firrtl.extmodule private @Ext(input p: !firrtl.UInt<1>)
  firrtl.module @Top(
      input %in: !firrtl.UInt<8>,
      input %b: !firrtl.Bundle<a: UInt<1>, c: UInt<2>> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}],
      input %x: !firrtl.UInt<2>,
      input %cb: !firrtl.const.Bundle<a: UInt<1>>,
      input %s: !firrtl.String,
      output %out: !firrtl.UInt<8>,
      output %twice: !firrtl.UInt<8>,
      output %so: !firrtl.String) {
    // Constants.
    %k = firrtl.constant 3 : !firrtl.const.UInt<8>
    %kc = firrtl.constcast %k : (!firrtl.const.UInt<8>) -> !firrtl.UInt<8>
    %kb = firrtl.bitcast %kc : (!firrtl.UInt<8>) -> !firrtl.SInt<8>
    %ib = firrtl.bitcast %in : (!firrtl.UInt<8>) -> !firrtl.SInt<8>
    %inv = firrtl.invalidvalue : !firrtl.UInt<8>
    %kn = firrtl.node "kn" %kc : !firrtl.UInt<8>
    %str = firrtl.string "x"

    // A wire driven as a whole, then one field overridden through a node.
    %w = firrtl.wire "w" droppable : !firrtl.Bundle<a: UInt<1>, c: UInt<2>>
    firrtl.matchingconnect %w, %b : !firrtl.Bundle<a: UInt<1>, c: UInt<2>>
    %n = firrtl.node "n" %x : !firrtl.UInt<2>
    %wc = firrtl.subfield %w[c] : (!firrtl.Bundle<a: UInt<1>, c: UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %wc, %n : !firrtl.UInt<2>

    // Wires driven through casts.
    %u = firrtl.wire "u" : !firrtl.UInt<3>
    %bc = firrtl.bitcast %b : (!firrtl.Bundle<a: UInt<1>, c: UInt<2>>) -> !firrtl.UInt<3>
    firrtl.matchingconnect %u, %bc : !firrtl.UInt<3>
    %u2 = firrtl.wire "u2" : !firrtl.UInt<8>
    firrtl.matchingconnect %u2, %kc : !firrtl.UInt<8>

    // Undriven, and driving each other.
    %z = firrtl.wire "z" : !firrtl.UInt<1>
    %l1 = firrtl.wire "l1" : !firrtl.UInt<1>
    %l2 = firrtl.wire "l2" : !firrtl.UInt<1>
    firrtl.matchingconnect %l1, %l2 : !firrtl.UInt<1>
    firrtl.matchingconnect %l2, %l1 : !firrtl.UInt<1>

    firrtl.matchingconnect %out, %in : !firrtl.UInt<8>
    firrtl.matchingconnect %twice, %in : !firrtl.UInt<8>
    firrtl.matchingconnect %twice, %kc : !firrtl.UInt<8>
    firrtl.prop.assign %so, %s : !firrtl.String

    // Keep markers and symbols.
    %dt = firrtl.wire "dt" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<1>
    %sy = firrtl.wire "sy" sym @sy_sym : !firrtl.UInt<1>
    %anon = firrtl.wire "" : !firrtl.UInt<1>
    %cbs = firrtl.subfield %cb[a] : (!firrtl.const.Bundle<a: UInt<1>>) -> !firrtl.const.UInt<1>
    %cbc = firrtl.constcast %cbs : (!firrtl.const.UInt<1>) -> !firrtl.UInt<1>
    %e = firrtl.instance "e" @Ext(input p: !firrtl.UInt<1>)
  }
}
)mlir";

class FIRRTLDriversTest : public test::CircuitTest {
protected:
  // GoogleTest builds a new fixture object for each test, so the circuit is parsed afresh and
  // symbols added by one test are not seen by another.
  FIRRTLDriversTest() {
    parse(fixture);
    module->walk([&](FModuleOp m) { top = m; });
    top.walk([&](Operation *op) {
      // Connects and property assignments have no result, so getResult(0) below needs this check.
      if (op->getNumResults() != 1)
        return;
      // The wire with the empty name is left out here, so a test that needs it has to walk for it.
      if (auto name = op->getAttrOfType<StringAttr>("name");
          name && !name.getValue().empty())
        values[name.getValue().str()] = op->getResult(0);
    });
  }

  /// A port or named declaration of Top.
  Value val(StringRef name) {
    // Ports are searched first, so a port would hide a declaration of the same name.
    for (size_t i = 0, e = top.getNumPorts(); i != e; ++i)
      if (top.getPortName(i) == name)
        return top.getBodyBlock()->getArgument(i);
    // A miss records a failure without ending the test, so a null Value is returned instead of
    // reading through the end iterator.
    auto it = values.find(name.str());
    EXPECT_TRUE(it != values.end()) << "no value " << name.str();
    return it == values.end() ? Value() : it->second;
  }

  /// The `index`-th op named `opName` in Top.
  Operation *nth(StringRef opName, unsigned index = 0) {
    Operation *found = nullptr;
    top.walk([&](Operation *op) {
      // The name test comes first, so index counts down on matching ops alone. With index 1 the
      // first match lowers it to 0 and the second is taken; the unsigned counter then wraps, and
      // !found keeps the first hit in any case.
      if (op->getName().getStringRef() == opName && index-- == 0 && !found)
        found = op;
    });
    EXPECT_TRUE(found) << "no " << opName.str();
    return found;
  }

  /// A field ref as "root:fieldID", the root named by its port or "name",
  /// else by its op.
  std::string describe(const FieldRef &ref) {
    // Field c of port b gives "b:2", while a result of the unnamed bitcast gives
    // "firrtl.bitcast:0". Two unnamed ops of one kind therefore read the same.
    Value v = ref.getValue();
    std::string root;
    if (auto arg = dyn_cast<BlockArgument>(v))
      root = top.getPortName(arg.getArgNumber()).str();
    else if (auto name = v.getDefiningOp()->getAttrOfType<StringAttr>("name");
             name && !name.getValue().empty())
      root = name.getValue().str();
    else
      root = v.getDefiningOp()->getName().getStringRef().str();
    return root + ":" + std::to_string(ref.getFieldID());
  }

  /// Every (leaf -> driver) pair walkDrivers reports for `v`.
  std::vector<std::string> drivers(Value v, bool wires, bool nodes,
                                   bool casts) {
    std::vector<std::string> result;
    // The callback never declines, so a false result here would mean that the walk gave up by
    // itself. The pairs are kept in the order reported, and the tests compare that order too.
    bool complete =
        walkDrivers(v, wires, nodes, casts,
                    [&](const FieldRef &dst, const FieldRef &src) {
                      result.push_back(describe(dst) + "<-" + describe(src));
                      return true;
                    });
    EXPECT_TRUE(complete);
    return result;
  }

  using Strings = std::vector<std::string>;
  FModuleOp top;
  // Keyed by the name attribute, not by the SSA name in the fixture text: "kn" is found, but the
  // constant %k is not.
  std::map<std::string, Value> values;
};

TEST_F(FIRRTLDriversTest, WalkDriversFollowsTheFlags) {
  Value w = val("w");
  // Last connect per leaf; the node is passed only with its flag.
  EXPECT_EQ(drivers(w, true, true, false), (Strings{"w:1<-b:1", "w:2<-x:0"}));
  // Field c was overridden by a connect from node n. With nodes off the walk stops at n instead of
  // going on to its input x.
  EXPECT_EQ(drivers(w, true, false, false), (Strings{"w:1<-b:1", "w:2<-n:0"}));
  // With wires off the walk does not even look behind w, the value it starts from, so both leaves
  // come back as their own drivers.
  EXPECT_EQ(drivers(w, false, true, false), (Strings{"w:1<-w:1", "w:2<-w:2"}));
  // Starting from a field: the leaf is reported as given.
  Value wc = nth("firrtl.subfield")->getResult(0);
  // The field ID counts from the subfield's own result, hence 0, although the same bits are field
  // 2 of w. The driver is still x, which takes finding the connect made to the field.
  EXPECT_EQ(drivers(wc, true, true, false),
            (Strings{"firrtl.subfield:0<-x:0"}));

  // Casts: a bitcast continues at field 0 of its operand, a constcast at the
  // same field.
  EXPECT_EQ(drivers(val("u"), true, true, false),
            (Strings{"u:0<-firrtl.bitcast:0"}));
  // u is a single ground value, so there is one pair, and it names the whole bundle b rather than
  // its two fields.
  EXPECT_EQ(drivers(val("u"), true, true, true), (Strings{"u:0<-b:0"}));
  EXPECT_EQ(drivers(val("u2"), true, true, true),
            (Strings{"u2:0<-firrtl.constant:0"}));

  // A wire nobody drives is its own driver; a connect cycle ends.
  EXPECT_EQ(drivers(val("z"), true, true, true), (Strings{"z:0<-z:0"}));
  // The walk goes from l1 to l2 and back to l1, where it reports the starting wire as the driver.
  EXPECT_EQ(drivers(val("l1"), true, true, true), (Strings{"l1:0<-l1:0"}));

  // A callback returning false stops the walk.
  unsigned calls = 0;
  EXPECT_FALSE(walkDrivers(w, true, true, false,
                           [&](const FieldRef &, const FieldRef &) {
                             ++calls;
                             return false;
                           }));
  // w has two leaves, so a count of 1 shows that the second is not visited once the callback has
  // declined.
  EXPECT_EQ(calls, 1u);
}

// Constness is followed through casts down to the constant op, but not through a node: kn is fed
// by a constant and still counts as not constant. The rows with an index depend on the order of
// the casts in the fixture.
TEST_F(FIRRTLDriversTest, IsConstant) {
  struct Case {
    Value value;
    bool expected;
    const char *what;
  } cases[] = {
      {nth("firrtl.constant")->getResult(0), true, "constant"},
      {nth("firrtl.constcast")->getResult(0), true, "constcast of constant"},
      {nth("firrtl.bitcast", 0)->getResult(0), true, "bitcast of constant"},
      {nth("firrtl.bitcast", 1)->getResult(0), false, "bitcast of a port"},
      {nth("firrtl.invalidvalue")->getResult(0), false, "invalid value"},
      {val("kn"), false, "node of a constant"},
      {val("in"), false, "port"},
      {nth("firrtl.string")->getResult(0), false, "property constant"},
  };
  for (auto &c : cases)
    EXPECT_EQ(isConstant(c.value), c.expected) << c.what;
}

TEST_F(FIRRTLDriversTest, SingleConnectsAndPropertyAssignments) {
  auto single = getSingleConnectUserOf(val("out"));
  // An assertion rather than an expectation, because getSrc below needs a connect to read from.
  ASSERT_TRUE(single);
  EXPECT_EQ(single.getSrc(), val("in"));
  EXPECT_EQ(getDriverFromConnect(val("out")), val("in"));
  // Two connects write to this port, so there is no single one. Both lookups return null instead
  // of picking the last connect, unlike walkDrivers, where the last connect wins.
  EXPECT_FALSE(getSingleConnectUserOf(val("twice")));
  EXPECT_FALSE(getDriverFromConnect(val("twice")));
  // Used only as a source, or not connected at all.
  EXPECT_FALSE(getSingleConnectUserOf(val("in")));
  EXPECT_FALSE(getSingleConnectUserOf(val("z")));
  // Only the connect to the whole wire counts, not the one to its field.
  EXPECT_EQ(getDriverFromConnect(val("w")), val("b"));

  auto assign = getPropertyAssignment(val("so"));
  ASSERT_TRUE(assign);
  EXPECT_EQ(assign.getSrc(), val("s"));
  // s is the source of the assignment, and only the destination side counts.
  EXPECT_FALSE(getPropertyAssignment(val("s")));
}

TEST_F(FIRRTLDriversTest, KeepMarkers) {
  // The marker sits in the port annotations for b and on the op itself for dt; the lookup by Value
  // has to cover both.
  EXPECT_TRUE(hasDontTouch(val("b")));
  EXPECT_FALSE(hasDontTouch(val("in")));
  EXPECT_TRUE(hasDontTouch(val("dt")));
  EXPECT_TRUE(hasDontTouch(val("dt").getDefiningOp()));
  // A symbol alone keeps nothing.
  EXPECT_FALSE(hasDontTouch(val("sy").getDefiningOp()));

  // Having a name is not enough: z is named but lacks the droppable keyword, and the constant has
  // no name at all.
  EXPECT_TRUE(hasDroppableName(val("w").getDefiningOp()));
  EXPECT_FALSE(hasDroppableName(val("z").getDefiningOp()));
  EXPECT_FALSE(hasDroppableName(nth("firrtl.constant")));
}

TEST_F(FIRRTLDriversTest, FieldRefForTarget) {
  Operation *w = val("w").getDefiningOp();
  EXPECT_EQ(getFieldRefForTarget(hw::InnerSymTarget(w, 2)), FieldRef(val("w"), 2));
  // A port target takes the module, the port number and the field: port 1 is b and field 2 is its
  // c. The result refers to the block argument of that port.
  EXPECT_EQ(getFieldRefForTarget(hw::InnerSymTarget(top, 1, 2)),
            FieldRef(val("b"), 2));
  // Instances name themselves, not a result; external modules have no body.
  EXPECT_FALSE(getFieldRefForTarget(hw::InnerSymTarget(nth("firrtl.instance"))));
  // Ext is a sibling of Top, so it is looked up in the circuit that encloses both.
  auto ext =
      cast<FModuleLike>(SymbolTable::lookupSymbolIn(top->getParentOp(), "Ext"));
  // Port 0 does exist on Ext, but without a body there is no block argument that a field ref could
  // hold.
  EXPECT_FALSE(getFieldRefForTarget(hw::InnerSymTarget(ext, 0, 0)));
}

TEST_F(FIRRTLDriversTest, InnerRefToAddsPublicSymbols) {
  std::map<Operation *, hw::InnerSymbolNamespace> namespaces;
  auto getNamespace = [&](FModuleLike m) -> hw::InnerSymbolNamespace & {
    auto it = namespaces.find(m);
    if (it == namespaces.end())
      it = namespaces.emplace(m, hw::InnerSymbolNamespace(m)).first;
    // std::map never moves its elements, so this reference stays valid when a namespace for
    // another module is added later.
    return it->second;
  };
  auto text = [](hw::InnerRefAttr ref) {
    return (ref.getModule().getValue() + "::" + ref.getName().getValue()).str();
  };

  Operation *z = val("z").getDefiningOp();
  // z has no symbol in the fixture. The request adds one named after the wire, so the op itself is
  // changed.
  EXPECT_EQ(text(getInnerRefTo(z, getNamespace)), "Top::z");
  auto sym = cast<hw::InnerSymbolOpInterface>(z).getInnerSymAttr();
  ASSERT_TRUE(sym);
  ASSERT_EQ(sym.size(), 1u);
  EXPECT_EQ(sym.begin()->getSymVisibility().getValue(), "public");
  // Asked again, the symbol is reused.
  EXPECT_EQ(text(getInnerRefTo(z, getNamespace)), "Top::z");
  EXPECT_EQ(cast<hw::InnerSymbolOpInterface>(z).getInnerSymAttr().size(), 1u);

  // Another field of the same op gets its own symbol from the namespace.
  Operation *w = val("w").getDefiningOp();
  // The order of the two requests matters: field 0 takes the plain name "w", so field 2 finds it
  // in use and gets the suffix.
  EXPECT_EQ(text(getInnerRefTo(hw::InnerSymTarget(w, 0), getNamespace)),
            "Top::w");
  EXPECT_EQ(text(getInnerRefTo(hw::InnerSymTarget(w, 2), getNamespace)),
            "Top::w_0");
  EXPECT_EQ(cast<hw::InnerSymbolOpInterface>(w)
                .getInnerSymAttr()
                .getSymIfExists(2)
                .getValue(),
            "w_0");

  // An existing symbol is used as is; a nameless op gets "sym".
  EXPECT_EQ(text(getInnerRefTo(val("sy").getDefiningOp(), getNamespace)),
            "Top::sy_sym");
  WireOp anon;
  top.walk([&](WireOp wire) {
    if (wire.getName().empty())
      anon = wire;
  });
  EXPECT_EQ(text(getInnerRefTo(anon, getNamespace)), "Top::sym");

  // Ports take the port name.
  EXPECT_EQ(text(getInnerRefTo(hw::InnerSymTarget(top, 2, 0), getNamespace)),
            "Top::x");
  // Counting from 0, port 2 is x. The new symbol is stored in the port's own symbol attribute.
  EXPECT_EQ(top.getPortSymbolAttr(2).getSymName().getValue(), "x");
}

TEST_F(FIRRTLDriversTest, FieldRefCacheKeepsTheCastFlagApart) {
  FieldRefCache cache;
  Value cbc = nth("firrtl.constcast", 1)->getResult(0);
  // Without the flag the lookup stops at the constcast, so the result is its own root at field 0.
  // With it the lookup continues through the subfield to cb, field 1.
  EXPECT_EQ(cache.getFieldRefFromValue(cbc), FieldRef(cbc, 0));
  EXPECT_EQ(cache.getFieldRefFromValue(cbc, true), FieldRef(val("cb"), 1));
  // Asked again after the flagged query; if both shared a cache entry, this would return cb at
  // field 1.
  EXPECT_EQ(cache.getFieldRefFromValue(cbc), FieldRef(cbc, 0));
  Value wc = nth("firrtl.subfield")->getResult(0);
  EXPECT_EQ(cache.getFieldRefFromValue(wc), FieldRef(val("w"), 2));
}

} // namespace
