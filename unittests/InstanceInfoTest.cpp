// Where modules are instantiated: the DUT, the (effective) design with its
// exclusions (layer blocks, binds, companions), layer-only instances, and
// modules that contain properties.

#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "TestSupport.h"
#include "mlir/Pass/AnalysisManager.h"
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Parses small FIRRTL circuits and checks what InstanceInfo reports about where each module is
// instantiated and whether it contains properties. Each test parses its circuit first, because the
// lookup helpers search the circuit held by the fixture, and then builds the info directly or gets
// it from an analysis manager. Path facts are flattened into one short string per module, so a
// table row can state all ten answers at once. Helper checks are non-fatal: a wrong name is
// reported, but the helper still goes on with the null result.
class InstanceInfoTest : public test::CircuitTest {
protected:
  // The property test contains "test.make", an op of a dialect that is not registered; without
  // this setting the parser would reject that circuit.
  InstanceInfoTest() { context.allowUnregisteredDialects(); }

  // Looks only at symbols directly in the circuit. The expectation comes before the cast so that a
  // misspelled name is printed before the cast fails on the null op.
  igraph::ModuleOpInterface mod(StringRef name) {
    auto *op = SymbolTable::lookupSymbolIn(circuit(), name);
    EXPECT_TRUE(op) << "no module " << name.str();
    return cast<igraph::ModuleOpInterface>(op);
  }

  // The walk enters nested regions, so instances inside layer blocks are found too. It does not
  // stop at a match: if a module had two instances of the same name, the last one visited would be
  // returned, so names must be unique within a module. With no match the result is a null op that
  // callers must not dereference.
  InstanceOp inst(StringRef moduleName, StringRef instName) {
    InstanceOp found;
    mod(moduleName)->walk([&](InstanceOp op) {
      if (op.getInstanceName() == instName)
        found = op;
    });
    EXPECT_TRUE(found) << "no instance " << instName.str();
    return found;
  }

  /// The path queries of a module as a string of flags, in the order
  /// underDut, underEffectiveDut, inDesign, inEffectiveDesign, underLayer,
  /// each as "any all" ('1'/'0'), pairs separated by spaces.
  static std::string flags(const InstanceInfo &info,
                           igraph::ModuleOpInterface m) {
    // "10" means some but not all instances qualify. A module without any path gives "00", not
    // "01": "all" is not vacuously true here.
    auto pair = [](bool any, bool all) {
      return std::string(any ? "1" : "0") + (all ? "1" : "0");
    };
    return pair(info.anyInstanceUnderDut(m), info.allInstancesUnderDut(m)) +
           " " +
           pair(info.anyInstanceUnderEffectiveDut(m),
                info.allInstancesUnderEffectiveDut(m)) +
           " " +
           pair(info.anyInstanceInDesign(m), info.allInstancesInDesign(m)) +
           " " +
           pair(info.anyInstanceInEffectiveDesign(m),
                info.allInstancesInEffectiveDesign(m)) +
           " " +
           pair(info.anyInstanceUnderLayer(m), info.allInstancesUnderLayer(m));
  }
};

// Mixed and Common are each reached in two different ways, which separates "any" from "all". Deep
// is also instantiated by Unused, but nothing instantiates Unused, so that use adds no path and
// Deep keeps "11".
const char *dutCircuit = R"mlir(
firrtl.circuit "Top" {
  firrtl.layer @A bind {}
  firrtl.module @Top() {
    firrtl.instance "dut" @DUT()
    firrtl.instance "c" @Common()
    firrtl.instance "comp" @Companion()
    firrtl.instance "b" @AboveBound() lowerToBind
  }
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "c" @Common()
    firrtl.instance "inner" @Inner()
    firrtl.layerblock @A {
      firrtl.instance "l" @InLayer()
      firrtl.instance "m" @Mixed()
    }
    firrtl.instance "b" @Bound() lowerToBind
    firrtl.instance "p" @NoPrint() doNotPrint
    firrtl.instance "comp" @Companion()
  }
  firrtl.module private @Inner() {
    firrtl.instance "d" @Deep()
    firrtl.instance "m" @Mixed()
  }
  firrtl.module private @Deep() {}
  firrtl.module private @Common() {}
  firrtl.module private @InLayer() {
    firrtl.instance "x" @LayerChild()
  }
  firrtl.module private @LayerChild() {}
  firrtl.module private @Mixed() {}
  firrtl.module private @Bound() {
    firrtl.instance "x" @BoundChild()
  }
  firrtl.module private @BoundChild() {}
  firrtl.module private @NoPrint() {}
  firrtl.module private @AboveBound() {}
  firrtl.module private @Companion() attributes {annotations = [{class = "varnel.enterprise.velltorin.ViewAnnotation.companion"}]} {
    firrtl.instance "x" @CompanionChild()
  }
  firrtl.module private @CompanionChild() {}
  firrtl.module private @Unused() {
    firrtl.instance "d" @Deep()
  }
  firrtl.module private @SecondDut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {}
}
)mlir";

TEST_F(InstanceInfoTest, PathFactsWithADut) {
  parse(dutCircuit);
  InstanceInfo info(circuit());

  // The first annotated module in circuit order is the DUT.
  ASSERT_TRUE(info.hasDut());
  EXPECT_EQ(info.getDut().getOperation(), mod("DUT").getOperation());
  EXPECT_TRUE(info.isDut(mod("DUT")));
  EXPECT_FALSE(info.isDut(mod("SecondDut")));
  EXPECT_FALSE(info.isDut(mod("Top")));
  EXPECT_EQ(info.getEffectiveDut().getOperation(), mod("DUT").getOperation());
  EXPECT_TRUE(info.isEffectiveDut(mod("DUT")));
  EXPECT_FALSE(info.isEffectiveDut(mod("Top")));

  // Reading one row: Mixed is reached as dut/m inside the layer block and as dut/inner/m outside
  // it. Both paths are under the DUT (11 11), only the second is in the design (10 10), and only
  // the first is under a layer (10). The DUT counts as being under itself and in its own design.
  struct Case {
    const char *module;
    const char *expected;
  } cases[] = {
      // underDut underEffDut inDesign inEffDesign underLayer
      {"Top", "00 00 00 00 00"},
      {"DUT", "11 11 11 11 00"},
      // Instantiated inside and outside the DUT.
      {"Common", "10 10 10 10 00"},
      {"Inner", "11 11 11 11 00"},
      {"Deep", "11 11 11 11 00"},
      // A layer block takes its subtree out of the design, but it stays
      // under the DUT.
      {"InLayer", "11 11 00 00 11"},
      {"LayerChild", "11 11 00 00 11"},
      {"Mixed", "11 11 10 10 10"},
      // A bound instance leaves the design without being under a layer.
      {"Bound", "11 11 00 00 00"},
      {"BoundChild", "11 11 00 00 00"},
      {"NoPrint", "11 11 00 00 11"},
      // An exclusion above the DUT does not matter.
      {"AboveBound", "00 00 00 00 00"},
      {"Companion", "10 10 00 00 00"},
      {"CompanionChild", "10 10 00 00 00"},
      // No paths: every query is false.
      {"Unused", "00 00 00 00 00"},
      {"SecondDut", "00 00 00 00 00"},
  };
  for (auto &c : cases)
    EXPECT_EQ(flags(info, mod(c.module)), c.expected) << c.module;

  // The facts survive a copy.
  InstanceInfo copy(info);
  // Mixed has pairs in which "any" and "all" differ, so a copy that mixed up the two would show
  // here.
  EXPECT_EQ(flags(copy, mod("Mixed")), "11 11 10 10 10");
  EXPECT_TRUE(copy.isDut(mod("DUT")));
}

// No module carries the DUT annotation. Leaf has one path through Plain and one through the
// companion, and Layered sits two regions deep, so the search for an enclosing layer block has to
// look past the when.
const char *noDutCircuit = R"mlir(
firrtl.circuit "Top" {
  firrtl.layer @A bind {}
  firrtl.module @Top(input %c: !firrtl.UInt<1>) {
    firrtl.instance "a" @Plain()
    firrtl.instance "comp" @Companion()
    firrtl.layerblock @A {
      firrtl.when %c : !firrtl.UInt<1> {
        firrtl.instance "l" @Layered()
      }
    }
  }
  firrtl.module private @Plain() {
    firrtl.instance "x" @Leaf()
  }
  firrtl.module private @Leaf() {}
  firrtl.module private @Companion() attributes {annotations = [{class = "varnel.enterprise.velltorin.ViewAnnotation.companion"}]} {
    firrtl.instance "x" @Leaf()
  }
  firrtl.module private @Layered() {}
  firrtl.module private @Unused() {}
}
)mlir";

TEST_F(InstanceInfoTest, EffectiveDutIsTheTopWithoutADut) {
  parse(noDutCircuit);
  InstanceInfo info(circuit());

  EXPECT_FALSE(info.hasDut());
  // Without a DUT the getter returns a null handle, so callers need hasDut() or a null check
  // before using it.
  EXPECT_FALSE(info.getDut());
  EXPECT_FALSE(info.isDut(mod("Top")));
  EXPECT_EQ(info.getEffectiveDut().getOperation(), mod("Top").getOperation());
  EXPECT_TRUE(info.isEffectiveDut(mod("Top")));

  // The first and third pairs are 00 in every row because there is no DUT to be under. The
  // effective pairs are measured from Top instead, which is why Top itself reads 11 there.
  struct Case {
    const char *module;
    const char *expected;
  } cases[] = {
      // underDut underEffDut inDesign inEffDesign underLayer
      {"Top", "00 11 00 11 00"},
      {"Plain", "00 11 00 11 00"},
      // Reached inside the design and through a companion.
      {"Leaf", "00 11 00 10 00"},
      {"Companion", "00 11 00 00 00"},
      // Inside a when inside a layer block.
      {"Layered", "00 11 00 00 11"},
      {"Unused", "00 00 00 00 00"},
  };
  for (auto &c : cases)
    EXPECT_EQ(flags(info, mod(c.module)), c.expected) << c.module;
}

// The predicate is static and needs no InstanceInfo. An instance qualifies through an enclosing
// layer block ("l") or its own doNotPrint flag ("p"), whereas lowerToBind ("b") does not count as
// a layer.
TEST_F(InstanceInfoTest, InstanceUnderLayer) {
  parse(dutCircuit);
  EXPECT_TRUE(InstanceInfo::isInstanceUnderLayer(inst("DUT", "l")));
  EXPECT_TRUE(InstanceInfo::isInstanceUnderLayer(inst("DUT", "p")));
  EXPECT_FALSE(InstanceInfo::isInstanceUnderLayer(inst("DUT", "b")));
  EXPECT_FALSE(InstanceInfo::isInstanceUnderLayer(inst("DUT", "inner")));
  // The flags are also read from discardable attributes.
  auto plain = inst("DUT", "inner");
  plain->setDiscardableAttr("doNotPrint", UnitAttr::get(&context));
  EXPECT_TRUE(InstanceInfo::isInstanceUnderLayer(plain));
  inst("DUT", "c")->setDiscardableAttr("lowerToBind", UnitAttr::get(&context));
  // Built only after both attributes are set, so the expected flags include them. Inner now leaves
  // the design and counts as under a layer. For Common, the only path that was in the design is
  // the one now bound, so its design pairs drop from 10 to 00 while the DUT pairs stay 10.
  InstanceInfo info(circuit());
  EXPECT_EQ(flags(info, mod("Inner")), "11 11 00 00 11");
  // Common is now bound inside the DUT and plain outside it.
  EXPECT_EQ(flags(info, mod("Common")), "10 10 00 00 00");
}

TEST_F(InstanceInfoTest, AnalysisOnBothAnchors) {
  parse(dutCircuit);
  // The manager owns the analyses, so it has to outlive the references taken from it below.
  ModuleAnalysisManager mam(*module, /*passInstrumentor=*/nullptr);
  AnalysisManager am = mam;
  auto &fromModule = am.getAnalysis<InstanceInfo>();
  EXPECT_TRUE(fromModule.isDut(mod("DUT")));
  // The graph came from the analysis manager.
  EXPECT_TRUE(am.getCachedAnalysis<InstanceGraph>().has_value());

  // Asked for at the nested circuit op rather than the outer module; the answers must be the same
  // for either anchor.
  auto &fromCircuit = am.getChildAnalysis<InstanceInfo>(circuit());
  EXPECT_EQ(flags(fromCircuit, mod("Common")), "10 10 10 10 00");
}

// A property can come from a port, from an op's result type, from an object or from an
// instantiated module. The last is transitive: HoldsObject makes Mid true, and Mid makes Top true
// even though Hardware is false.
TEST_F(InstanceInfoTest, ModuleContainsProperties) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.class private @K() {}
  firrtl.class private @WithPort(input %s: !firrtl.String) {}
  firrtl.module @Top() {
    firrtl.instance "m" @Mid()
    firrtl.instance "h" @Hardware()
  }
  firrtl.module private @Mid() {
    firrtl.instance "l" @HoldsObject()
  }
  firrtl.module private @HoldsObject() {
    %o = firrtl.object "o" : !firrtl.Class<@K()>
  }
  firrtl.module private @UsesProperty(input %x: !firrtl.UInt<1>) {
    "test.make"() : () -> !firrtl.Integer
  }
  firrtl.module private @Hardware() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.extmodule private @ExtWithProperty(input p: !firrtl.Integer)
  firrtl.module private @AboveExt() {
    %p = firrtl.instance "e" @ExtWithProperty(input p: !firrtl.Integer)
  }
}
)mlir");
  InstanceInfo info(circuit());
  // K is false although it is a class, since it has no property ports and an empty body;
  // HoldsObject is true because of the object op itself, not because of its target.
  struct Case {
    const char *module;
    bool expected;
  } cases[] = {
      {"K", false},           {"WithPort", true},  {"HoldsObject", true},
      {"Mid", true},          {"Top", true},       {"UsesProperty", true},
      {"Hardware", false},    {"ExtWithProperty", true},
      {"AboveExt", true},
  };
  for (auto &c : cases)
    EXPECT_EQ(info.moduleContainsProperties(mod(c.module)), c.expected)
        << c.module;
}

// A and B instantiate each other, so both the path facts and the property search must stop when
// they meet a module again.
TEST_F(InstanceInfoTest, RecursiveDesignTerminates) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "a" @A()
  }
  firrtl.module private @A() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "b" @B()
  }
  firrtl.module private @B() {
    firrtl.instance "a" @A()
    %o = firrtl.object "o" : !firrtl.Class<@K()>
  }
  firrtl.class private @K() {}
}
)mlir");
  InstanceInfo info(circuit());
  // A is reached from Top and again from B below it. Since the DUT counts as under itself, both
  // uses qualify and "all" holds.
  EXPECT_EQ(flags(info, mod("A")), "11 11 11 11 00");
  EXPECT_EQ(flags(info, mod("B")), "11 11 11 11 00");
  // Only B holds the object; A gets the answer through B despite the cycle, and Top through A.
  EXPECT_TRUE(info.moduleContainsProperties(mod("A")));
  EXPECT_TRUE(info.moduleContainsProperties(mod("Top")));
}

} // namespace
