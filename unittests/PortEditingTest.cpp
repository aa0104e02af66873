//===- PortEditingTest.cpp - port insertion/erasure, instance cloning -----===//

#include "TestSupport.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Verifier.h"
#include "norvex/Dialect/HW/HWDialect.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// A circuit whose module @M has ports
//   0 d0 (domain), 1 a (domains [0]), 2 d1 (domain), 3 b (domains [0, 2]),
//   4 c (symbol @c_sym)
// and is instantiated by @Top, whose uses of the instance results are kept
// in "test.use" ops.
const char *fixture = R"mlir(
firrtl.circuit "Top" {
  firrtl.domain @D()
  firrtl.module private @M(input %d0: !firrtl.Domain<@D>,
                           input %a: !firrtl.UInt<1> domains [0] annotations [{class = "A"}],
                           input %d1: !firrtl.Domain<@D>,
                           output %b: !firrtl.UInt<2> domains [0, 2],
                           output %c: !firrtl.UInt<3> sym @c_sym) {
    "test.use"(%d0, %a, %d1, %b, %c) : (!firrtl.Domain<@D>, !firrtl.UInt<1>, !firrtl.Domain<@D>, !firrtl.UInt<2>, !firrtl.UInt<3>) -> ()
  }
  firrtl.module @Top() {
    %m.d0, %m.a, %m.d1, %m.b, %m.c = firrtl.instance "m" @M(input d0: !firrtl.Domain<@D>, input a: !firrtl.UInt<1> domains [0], input d1: !firrtl.Domain<@D>, output b: !firrtl.UInt<2> domains [0, 2], output c: !firrtl.UInt<3>)
    "test.use"(%m.d0, %m.a, %m.d1, %m.b, %m.c) : (!firrtl.Domain<@D>, !firrtl.UInt<1>, !firrtl.Domain<@D>, !firrtl.UInt<2>, !firrtl.UInt<3>) -> ()
  }
  firrtl.extmodule private @Ext(input x: !firrtl.UInt<1>, output y: !firrtl.UInt<1>)
  firrtl.class private @C(input %p: !firrtl.String) {}
}
)mlir";

// Shared fixture for the port editing tests. Each test starts from a freshly parsed copy of the
// circuit, with handles to its module-likes and to the one instance of @M, and edits those ops in
// place. The helpers turn port attributes into plain vectors so that expectations can be written
// as literals. After a clone, `instance` still refers to the old op, not to its replacement.
class PortEditingTest : public test::CircuitTest {
protected:
  void SetUp() override {
    // The circuit text contains "test.use" ops, and their dialect is not registered, so parsing
    // fails unless this is set first.
    context.allowUnregisteredDialects();
    // A fatal failure inside parse returns only from parse itself. This wrapper also leaves SetUp,
    // so the lines below never work on a module that failed to parse.
    ASSERT_NO_FATAL_FAILURE(parse(fixture));
    auto circuit = cast<CircuitOp>(module->getBody()->front());
    // The symbol table is built on the circuit, not on the builtin module around it, because the
    // modules and the class are symbols of the circuit. The lookups return null for a name that is
    // absent, so the names here must stay in step with the fixture text.
    symbols = std::make_unique<SymbolTable>(circuit);
    m = symbols->lookup<FModuleOp>("M");
    top = symbols->lookup<FModuleOp>("Top");
    ext = symbols->lookup<FExtModuleOp>("Ext");
    classOp = symbols->lookup<ClassOp>("C");
    // Takes the first instance in @Top without checking that there is one, so the fixture text
    // must keep at least one instance there.
    instance = *top.getBodyBlock()->getOps<InstanceOp>().begin();
  }

  /// The domain indices of every port, read with any integer type.
  static std::vector<std::vector<uint64_t>> domains(Operation *op) {
    std::vector<std::vector<uint64_t>> result;
    // The attribute must be present, since its result is used without a null check. An empty array
    // yields an empty vector, which differs from a vector holding one empty entry per port.
    // EmptyPortArraysStayEmpty depends on that difference.
    auto info = op->getAttrOfType<ArrayAttr>("domainInfo");
    for (auto entry : info) {
      result.emplace_back();
      for (auto index : cast<ArrayAttr>(entry)) {
        auto attr = cast<IntegerAttr>(index);
        // Reading the raw value as zero-extended accepts i64 and ui32 indices alike, so a wrong
        // integer type does not show up here. Tests that care about the type call allUI32 as well.
        result.back().push_back(attr.getValue().getZExtValue());
      }
    }
    return result;
  }

  static std::vector<std::string> names(FModuleLike module) {
    std::vector<std::string> result;
    for (auto name : module.getPortNames())
      result.push_back(cast<StringAttr>(name).getValue().str());
    return result;
  }

  /// Every rewritten domain index is a ui32.
  static bool allUI32(Operation *op) {
    // Types are uniqued in the context, so comparing against a freshly requested ui32 is an exact
    // match on width and signedness. An op whose entries are all empty passes, so the check only
    // says something where some port names a domain.
    for (auto entry : op->getAttrOfType<ArrayAttr>("domainInfo"))
      for (auto index : cast<ArrayAttr>(entry))
        if (cast<IntegerAttr>(index).getType() !=
            IntegerType::get(op->getContext(), 32, IntegerType::Unsigned))
          return false;
    return true;
  }

  // Builds the record handed to the insertion methods. The indices are given in the numbering
  // before the insertion and deliberately as signless i64, so allUI32 can tell whether the edit
  // rewrote them. Without indices the domains attribute stays null instead of becoming an empty
  // array.
  PortInfo port(StringRef name, Type type, Direction dir,
                ArrayRef<unsigned> domainIndices = {}) {
    Attribute domainsAttr;
    if (!domainIndices.empty()) {
      SmallVector<Attribute> attrs;
      for (unsigned i : domainIndices)
        attrs.push_back(
            IntegerAttr::get(IntegerType::get(&context, 64), i));
      domainsAttr = ArrayAttr::get(&context, attrs);
    }
    return PortInfo(StringAttr::get(&context, name), type, dir, {}, {}, {},
                    domainsAttr);
  }

  Type uint(int width) { return UIntType::get(&context, width); }
  // The type refers to @D by symbol, so it only makes sense for ports within the fixture circuit,
  // which declares that domain.
  Type domainType() {
    return DomainType::get(&context, FlatSymbolRefAttr::get(&context, "D"),
                           ArrayAttr::get(&context, {}));
  }

  std::unique_ptr<SymbolTable> symbols;
  FModuleOp m, top;
  FExtModuleOp ext;
  ClassOp classOp;
  InstanceOp instance;
};

TEST_F(PortEditingTest, InsertUsesPreInsertionIndicesAndRenumbersDomains) {
  auto *body = m.getBodyBlock();
  // The values are copied out before the edit, because the block's argument list changes during
  // the insertion. The copies let the test check that the old arguments were moved and not
  // recreated.
  SmallVector<Value> oldArgs(body->getArguments());

  // Index 0 twice (kept in list order), 2 (before old d1), and an index past
  // the end (appends). The inserted port "e" names old ports 2 and 0.
  m.insertPorts({{0, port("n0", uint(4), Direction::In)},
                 {2, port("e", uint(5), Direction::Out, {2, 0})},
                 {0, port("n1", uint(6), Direction::Out)},
                 {99, port("z", domainType(), Direction::In)}});

  // All four positions refer to the old list of five ports. Old ports 0, 1, 2, 3 and 4 end up at
  // 2, 3, 5, 6 and 7, since two ports go in before d0 and a third before d1.
  EXPECT_EQ(names(m), (std::vector<std::string>{"n0", "n1", "d0", "a", "e",
                                                "d1", "b", "c", "z"}));
  // Old d0 0 -> 2, d1 2 -> 5.
  EXPECT_EQ(domains(m), (std::vector<std::vector<uint64_t>>{
                            {}, {}, {}, {2}, {5, 2}, {}, {2, 5}, {}, {}}));
  // The domains of "e" came in as i64, so this holds only if the inserted entries are converted
  // along with the existing ones.
  EXPECT_TRUE(allUI32(m));
  // True stands for an output. The new outputs n1 and e are at 1 and 4, and the old outputs b and
  // c have moved to 6 and 7.
  EXPECT_EQ(m.getPortDirections(),
            ArrayRef<bool>({false, true, false, false, true, false, true, true,
                            false}));

  // Block arguments follow the ports; the old arguments are the same values.
  ASSERT_EQ(body->getNumArguments(), 9u);
  for (size_t i = 0; i < 9; ++i)
    EXPECT_EQ(body->getArgument(i).getType(), m.getPortType(i)) << i;
  EXPECT_EQ(m.getArgument(2), oldArgs[0]);
  EXPECT_EQ(m.getArgument(3), oldArgs[1]);
  EXPECT_EQ(m.getArgument(5), oldArgs[2]);
  EXPECT_EQ(m.getArgument(7), oldArgs[4]);

  // Symbols and annotations stay aligned.
  EXPECT_EQ(m.getPortSymbols().size(), 9u);
  EXPECT_EQ(m.getPortSymbolAttr(7).getSymName().getValue(), "c_sym");
  EXPECT_FALSE(m.getPortSymbolAttr(4));
  EXPECT_EQ(m.getPortAnnotations().size(), 9u);
  // The annotation belongs to "a", which moved from 1 to 3.
  EXPECT_EQ(m.getAnnotationsAttrForPort(3).size(), 1u);
  EXPECT_TRUE(m.getAnnotationsAttrForPort(0).empty());

  // The instance no longer matches, but the module itself is valid.
  EXPECT_TRUE(succeeded(verify(m)));
}

TEST_F(PortEditingTest, EraseDropsIndicesOfErasedPortsAndRenumbers) {
  // Erase d0 and a (whose block arguments are only used by the test op).
  m.getBodyBlock()->front().erase();
  // The vector has one bit per port of the current module. The "test.use" op had to go first
  // because it uses every block argument, and an argument that still has uses must not be
  // destroyed.
  llvm::BitVector erase(5);
  erase.set(0);
  erase.set(1);
  m.erasePorts(erase);

  EXPECT_EQ(names(m), (std::vector<std::string>{"d1", "b", "c"}));
  // b named [0, 2]: 0 is gone, 2 becomes 0.
  EXPECT_EQ(domains(m),
            (std::vector<std::vector<uint64_t>>{{}, {0}, {}}));
  EXPECT_TRUE(allUI32(m));
  EXPECT_EQ(m.getBodyBlock()->getNumArguments(), 3u);
  EXPECT_EQ(m.getArgument(1).getType(), uint(2));
  // The only annotated port is gone; the array keeps one entry per port.
  EXPECT_EQ(m.getPortAnnotations().size(), 3u);
  EXPECT_EQ(m.getPortSymbolAttr(2).getSymName().getValue(), "c_sym");
  EXPECT_TRUE(succeeded(verify(m)));

  // Erasing the last port with a symbol leaves the empty symbol array.
  llvm::BitVector eraseC(3);
  // This vector is sized for the three ports left after the first erasure, where c has moved from
  // 4 to 2.
  eraseC.set(2);
  m.erasePorts(eraseC);
  EXPECT_TRUE(m.getPortSymbols().empty());
}

TEST_F(PortEditingTest, InsertThenEraseRoundTrips) {
  for (Operation *op : {m.getOperation(), ext.getOperation(),
                        classOp.getOperation()}) {
    auto module = cast<FModuleLike>(op);
    // Attributes are uniqued, so one comparison with this dictionary covers names, types,
    // directions, symbols, annotations and domains together. For @M it also requires the
    // renumbered domain indices to return with the integer type the parser gave them.
    auto before = op->getAttrDictionary();
    size_t numPorts = module.getNumPorts();
    // The class receives string ports like the one it already has, and the modules receive
    // UInt<7>.
    Type type = isa<ClassOp>(op) ? Type(StringType::get(&context)) : uint(7);
    module.insertPorts({{0, port("p", type, Direction::In)},
                        {1, port("q", type, Direction::Out)},
                        {unsigned(numPorts), port("r", type, Direction::In)}});
    EXPECT_EQ(module.getNumPorts(), numPorts + 3);
    // The inserted ports sit at 0, 2 and numPorts + 2. For @M with five ports the order becomes p,
    // d0, q, a, d1, b, c, r, so the bits are 0, 2 and 7. For the class with one port it becomes p,
    // p, q, r, so they are 0, 2 and 3.
    llvm::BitVector erase(numPorts + 3);
    erase.set(0);
    erase.set(2);
    erase.set(numPorts + 2);
    module.erasePorts(erase);
    EXPECT_EQ(op->getAttrDictionary(), before)
        << op->getName().getStringRef().str();
    // The guard skips ops without a region, which have no block arguments to count.
    if (op->getNumRegions())
      EXPECT_EQ(op->getRegion(0).front().getNumArguments(), numPorts);
    EXPECT_TRUE(succeeded(verify(op)));
  }
}

TEST_F(PortEditingTest, EmptyPortArraysStayEmpty) {
  // @Ext has no symbols, annotations or domains.
  ext.insertPorts({{1, port("n", uint(1), Direction::In)}});
  // The ports are now x, n, y. None of them has a symbol, annotation or domain, so the arrays must
  // stay empty and not grow to three blank entries.
  EXPECT_TRUE(ext.getPortSymbols().empty());
  EXPECT_TRUE(ext.getPortAnnotations().empty());
  EXPECT_TRUE(ext.getDomainInfo().empty());

  // A port carrying domains turns the domain info into one entry per port.
  ext.insertPorts({{0, port("d", domainType(), Direction::In)}});
  // The new port is of domain type, but it names no domain itself, so it does not fill the array.
  EXPECT_TRUE(ext.getDomainInfo().empty());
  ext.insertPorts({{3, port("v", uint(1), Direction::In, {0})}});
  // The order is now d, x, n, v, y. The new v at 3 names d at 0, and the other four ports get
  // empty entries.
  EXPECT_EQ(domains(ext), (std::vector<std::vector<uint64_t>>{
                              {}, {}, {}, {0}, {}}));
  ext.insertPorts({{1, port("w", uint(1), Direction::In, {0})}});
  // Inserting w at 1 moves v from 3 to 4. Both still name 0, because d lies before the insertion
  // point and keeps its index.
  EXPECT_EQ(domains(ext).at(1), (std::vector<uint64_t>{0}));
  EXPECT_EQ(domains(ext).at(4), (std::vector<uint64_t>{0}));
  EXPECT_TRUE(succeeded(verify(ext)));

  // Setting one port symbol fills the array; clearing it empties it again.
  ext.setPortSymbolAttr(2, hw::InnerSymAttr::get(StringAttr::get(&context, "s")));
  // Port 2 is x at this point. One symbol is enough to make the array hold an entry for every
  // port.
  EXPECT_EQ(ext.getPortSymbols().size(), ext.getNumPorts());
  ext.setPortSymbolAttr(2, {});
  EXPECT_TRUE(ext.getPortSymbols().empty());
}

TEST_F(PortEditingTest, InsertedDomainsReferToOldNumbering) {
  // The inserted port "v" is associated with old port 0 (d0); inserted at 0,
  // d0 moves to 1.
  ext.erasePorts(llvm::BitVector(2, true));
  ext.insertPorts({{0, port("d0", domainType(), Direction::In)}});
  ext.insertPorts({{0, port("v", uint(1), Direction::In, {0})}});
  // The index 0 passed with v means d0 in the old numbering. Read in the new numbering it would
  // make v refer to itself, so the result has to be 1.
  EXPECT_EQ(domains(ext), (std::vector<std::vector<uint64_t>>{{1}, {}}));
  EXPECT_TRUE(succeeded(verify(ext)));
}

TEST_F(PortEditingTest, ClassInsertAddsBlockArguments) {
  classOp.insertPorts({{0, port("q", StringType::get(&context), Direction::Out)}});
  ASSERT_EQ(classOp.getBodyBlock()->getNumArguments(), 2u);
  EXPECT_EQ(classOp.getArgument(0).getType(), StringType::get(&context));
  EXPECT_EQ(classOp.getInstanceType().getNumElements(), 2u);
  // Both ports are strings, so the direction is what shows that element 0 is the new q and not the
  // old input p.
  EXPECT_EQ(classOp.getInstanceType().getElement(0).direction, Direction::Out);
}

TEST_F(PortEditingTest, GetPortsAndRecordFields) {
  auto ports = m.getPorts();
  ASSERT_EQ(ports.size(), 5u);
  EXPECT_EQ(ports[1].getName(), "a");
  EXPECT_EQ(ports[1].annotations.size(), 1u);
  EXPECT_TRUE(ports[3].isOutput());
  EXPECT_EQ(cast<ArrayAttr>(ports[3].domains).size(), 2u);
  // A port without domains is reported with a null attribute, not an empty array, so callers must
  // test it before casting.
  EXPECT_FALSE(ports[0].domains);
  EXPECT_EQ(ports[4].sym.getSymName().getValue(), "c_sym");
  EXPECT_FALSE(ports[0].sym);
}

TEST_F(PortEditingTest, CloneWithInsertedPortsMovesUses) {
  // The user is fetched before any clone is made, so an op inserted next to the instance cannot be
  // mistaken for it.
  Operation *user = instance->getNextNode();
  auto iface = cast<FInstanceLike>(instance.getOperation());

  // Without replacing uses: the old op and its uses are untouched.
  auto plain = iface.cloneWithInsertedPorts(
      {{1, port("n", uint(9), Direction::In)}});
  // Five old results plus one. @M itself is not edited in this test, so the clones do not match
  // its ports and the design is not verified.
  EXPECT_EQ(plain->getNumResults(), 6u);
  EXPECT_EQ(user->getOperand(1), instance.getResult(1));
  EXPECT_TRUE(plain->use_empty());
  plain->erase();

  auto clone = iface.cloneWithInsertedPortsAndReplaceUses(
      {{1, port("n", uint(9), Direction::In)},
       {5, port("z", uint(1), Direction::Out, {2})}});
  ASSERT_EQ(clone->getNumResults(), 7u);
  EXPECT_TRUE(instance->use_empty());
  EXPECT_TRUE(instance->getBlock()) << "the old op is not erased";
  // Old result k moves to the clone's result at its new index.
  unsigned expected[] = {0, 2, 3, 4, 5};
  for (unsigned k = 0; k < 5; ++k)
    EXPECT_EQ(user->getOperand(k), clone->getResult(expected[k])) << k;
  EXPECT_EQ(clone.getPortName(1), "n");
  EXPECT_EQ(clone.getPortName(6), "z");
  EXPECT_EQ(clone.getPortDirection(6), Direction::Out);
  // The new order is d0, n, a, d1, b, c, z. Old d1 moves from 2 to 3, so b changes from [0, 2] to
  // [0, 3] and the inserted z from [2] to [3].
  EXPECT_EQ(domains(clone), (std::vector<std::vector<uint64_t>>{
                                {}, {}, {0}, {}, {0, 3}, {}, {3}}));
  EXPECT_TRUE(allUI32(clone));
  EXPECT_EQ(clone->getAttr("name"), instance->getAttr("name"));
  EXPECT_EQ(clone->getAttr("moduleName"), instance->getAttr("moduleName"));
}

TEST_F(PortEditingTest, CloneWithErasedPortsMovesKeptUses) {
  Operation *user = instance->getNextNode();
  // Drop the uses of the erased results first.
  user->setOperands({instance.getResult(1), instance.getResult(3),
                     instance.getResult(4)});
  // Bits 0 and 2 are the two domain ports d0 and d1, which leaves a, b and c at 0, 1 and 2.
  llvm::BitVector erase(5);
  erase.set(0);
  erase.set(2);
  auto clone = cast<FInstanceLike>(instance.getOperation())
                   .cloneWithErasedPortsAndReplaceUses(erase);
  ASSERT_EQ(clone->getNumResults(), 3u);
  EXPECT_EQ(user->getOperand(0), clone->getResult(0));
  EXPECT_EQ(user->getOperand(1), clone->getResult(1));
  EXPECT_EQ(user->getOperand(2), clone->getResult(2));
  EXPECT_TRUE(instance->use_empty());
  EXPECT_EQ(clone.getPortName(1), "b");
  // a named d0 and b named d0 and d1; all of them are erased.
  EXPECT_EQ(domains(clone),
            (std::vector<std::vector<uint64_t>>{{}, {}, {}}));

  // Clone module and instance the same way: the design verifies again.
  instance->erase();
  // The "test.use" op in @M uses the arguments for d0 and d1, so it must be removed before those
  // ports are erased.
  m.getBodyBlock()->front().erase();
  m.erasePorts(erase);
  EXPECT_TRUE(succeeded(verify(*module)));
}

TEST_F(PortEditingTest, InstanceFromModuleMatchesPorts) {
  // A FIRRTL module body has no terminator, so appending at the end of the block is valid.
  OpBuilder builder = OpBuilder::atBlockEnd(top.getBodyBlock());
  auto inst = InstanceOp::create(builder, builder.getUnknownLoc(), m, "m2");
  EXPECT_EQ(inst.getNumResults(), 5u);
  EXPECT_EQ(inst.getPortName(3), "b");
  // A new instance takes over the module's domain indices unchanged, because its results are
  // numbered like the module's ports.
  EXPECT_EQ(inst.getDomainInfo(), m.getDomainInfo());
  EXPECT_EQ(inst.getReferencedModule(*symbols), m);
  EXPECT_TRUE(succeeded(verify(*module)));

  // Private module-likes are discardable, public ones and classes are not.
  EXPECT_TRUE(cast<SymbolOpInterface>(m.getOperation()).canDiscardOnUseEmpty());
  EXPECT_FALSE(
      cast<SymbolOpInterface>(top.getOperation()).canDiscardOnUseEmpty());
  // @C is private in the fixture, so its visibility is not what keeps it.
  EXPECT_FALSE(
      cast<SymbolOpInterface>(classOp.getOperation()).canDiscardOnUseEmpty());
}

} // namespace

namespace {

// Fixture for tests that build or parse their own circuits. It provides only a context with the
// FIRRTL and HW dialects loaded, which has to happen before any of their ops or types are created.
class StructureTest : public ::testing::Test {
protected:
  void SetUp() override {
    context.loadDialect<FIRRTLDialect, hw::HWDialect>();
  }
  MLIRContext context;
};

TEST_F(StructureTest, ClassFromFieldsAssignsInputsToOutputs) {
  auto loc = UnknownLoc::get(&context);
  OwningOpRef<ModuleOp> module = ModuleOp::create(loc);
  OpBuilder builder = OpBuilder::atBlockEnd(module->getBody());
  auto circuit =
      CircuitOp::create(builder, loc, StringAttr::get(&context, "Top"));
  builder.setInsertionPointToEnd(circuit.getBodyBlock());
  // The module carries the circuit's name, which is how getMainModule finds it below.
  auto top = FModuleOp::create(builder, loc, StringAttr::get(&context, "Top"),
                               ConventionAttr(), ArrayRef<PortInfo>{});
  // The names and types are parallel lists with one entry per field. Field k becomes an input at
  // port 2k, named with the suffix "_in", and an output at 2k + 1 under the plain name. The field
  // "size" with k = 1 therefore gives ports 2 and 3.
  auto classOp = ClassOp::create(
      builder, loc, StringAttr::get(&context, "Meta"),
      {StringAttr::get(&context, "name"), StringAttr::get(&context, "size")},
      {StringType::get(&context), FIntegerType::get(&context)});

  ASSERT_EQ(classOp.getNumPorts(), 4u);
  EXPECT_EQ(classOp.getPortName(0), "name_in");
  EXPECT_EQ(classOp.getPortDirection(0), Direction::In);
  EXPECT_EQ(classOp.getPortName(1), "name");
  EXPECT_EQ(classOp.getPortDirection(1), Direction::Out);
  EXPECT_EQ(classOp.getPortName(2), "size_in");
  EXPECT_EQ(classOp.getPortType(3), FIntegerType::get(&context));
  // One assignment per field, output from input, in field order.
  auto &ops = classOp.getBodyBlock()->getOperations();
  ASSERT_EQ(ops.size(), 2u);
  unsigned k = 0;
  for (auto &op : ops) {
    auto connect = dyn_cast<FConnectLike>(&op);
    ASSERT_TRUE(connect);
    EXPECT_EQ(op.getName().getStringRef(), "firrtl.prop.assign");
    EXPECT_EQ(connect.getDest(), classOp.getArgument(2 * k + 1));
    EXPECT_EQ(connect.getSrc(), classOp.getArgument(2 * k));
    ++k;
  }

  builder.setInsertionPointToEnd(top.getBodyBlock());
  auto object = ObjectOp::create(builder, loc, classOp, "meta");
  EXPECT_EQ(object.getType(), classOp.getInstanceType());
  EXPECT_EQ(object.getClassName(), "Meta");
  EXPECT_TRUE(succeeded(verify(*module)));
  EXPECT_EQ(circuit.getMainModule(), top);
  EXPECT_EQ(cast<igraph::InstanceOpInterface>(object.getOperation())
                .getReferencedModuleNamesAttr(),
            builder.getStrArrayAttr({"Meta"}));
}

TEST_F(StructureTest, InstanceChoiceTargets) {
  const char *source = R"mlir(
firrtl.circuit "Top" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
    firrtl.option.case @ASIC
    firrtl.option.case @Sim
  }
  firrtl.extmodule private @Default()
  firrtl.extmodule private @ForFPGA()
  firrtl.extmodule private @ForASIC()
  firrtl.module @Top() {
    firrtl.instancechoice "c" @Default alternatives [@Platform::@FPGA -> @ForFPGA, @Platform::@ASIC -> @ForASIC] ()
  }
}
)mlir";
  auto module = parseSourceString<ModuleOp>(source, &context);
  ASSERT_TRUE(module);
  InstanceChoiceOp choice;
  // The source holds a single instance choice, so the walk leaves exactly that one in the
  // variable. It stays null if none is found, which the next assertion catches.
  module->walk([&](InstanceChoiceOp op) { choice = op; });
  ASSERT_TRUE(choice);
  // Builds the nested reference @Platform::@name, the same form that the alternatives use as keys.
  auto caseRef = [&](StringRef name) {
    return SymbolRefAttr::get(
        StringAttr::get(&context, "Platform"),
        {FlatSymbolRefAttr::get(StringAttr::get(&context, name))});
  };
  EXPECT_EQ(choice.getTargetOrDefaultAttr(caseRef("ASIC")).getValue(),
            "ForASIC");
  EXPECT_EQ(choice.getTargetOrDefaultAttr(caseRef("FPGA")).getValue(),
            "ForFPGA");
  // @Sim is a declared case with no alternative on this instance, so the lookup falls back to the
  // default target.
  EXPECT_EQ(choice.getTargetOrDefaultAttr(caseRef("Sim")).getValue(),
            "Default");
  EXPECT_EQ(choice.getOptionNameAttr().getValue(), "Platform");
  // The instance graph sees every module, default first.
  EXPECT_EQ(cast<FInstanceLike>(choice.getOperation())
                .getReferencedModuleNamesAttr(),
            Builder(&context).getStrArrayAttr({"Default", "ForFPGA", "ForASIC"}));
}

} // namespace
