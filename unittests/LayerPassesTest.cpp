// Pieces of the layer passes best checked directly: the rewrite of one layer
// reference under a specialisation, and the instance graph that layer
// sinking leaves cached for the passes after it.

#include "07-layers/SpecializeLayerRef.h"
#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/ADT/DenseSet.h"
#include <optional>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// A layer path from its text, "A::B::C".
SymbolRefAttr path(MLIRContext &context, StringRef text) {
  SmallVector<StringRef> parts;
  text.split(parts, "::");
  SmallVector<FlatSymbolRefAttr> nested;
  for (auto part : ArrayRef(parts).drop_front())
    nested.push_back(FlatSymbolRefAttr::get(&context, part));
  return SymbolRefAttr::get(&context, parts.front(), nested);
}

/// The result as text: "erased", "none", or the path.
std::string show(std::optional<SymbolRefAttr> ref) {
  if (!ref)
    return "erased";
  if (!*ref)
    return "none";
  std::string text = ref->getRootReference().str();
  for (auto nested : ref->getNestedReferences())
    text += "::" + nested.getValue().str();
  return text;
}

TEST(SpecializeLayerRef, Table) {
  MLIRContext context;
  struct Case {
    const char *enabled, *disabled; // comma-separated paths
    std::optional<LayerSpecialization> defaultSpecialization;
    const char *ref, *expected;
  };
  const auto enable = LayerSpecialization::Enable;
  const auto disable = LayerSpecialization::Disable;
  Case cases[] = {
      // Enabled prefixes join onto the next kept layer.
      {"A", "", std::nullopt, "A::B", "A_B"},
      {"A::B", "", std::nullopt, "A::B::C", "A::B_C"},
      {"A,A::B", "", std::nullopt, "A::B", "none"},
      {"A,A::B", "", std::nullopt, "A::B::C", "A_B_C"},
      {"A", "", std::nullopt, "A", "none"},
      {"", "", std::nullopt, "A::B", "A::B"},
      // A disabled layer erases every reference at or below it.
      {"", "A", std::nullopt, "A::B::C", "erased"},
      {"A", "A::B", std::nullopt, "A::B::C", "erased"},
      {"", "A::B", std::nullopt, "A", "A"},
      // Layers the table does not hold take the default.
      {"A", "", disable, "A", "none"},
      {"A", "", disable, "A::B", "erased"},
      {"A", "", disable, "C", "erased"},
      {"", "A", enable, "A", "erased"},
      {"", "A::B", enable, "A::C", "none"},
      {"", "A::B::C", enable, "A::B", "none"},
      {"", "A::B::C", enable, "A::B::C::D", "erased"},
      {"", "", enable, "A::B::C", "none"},
  };
  for (auto &c : cases) {
    LayerSpecializationTable table;
    SmallVector<StringRef> names;
    StringRef(c.enabled).split(names, ",", -1, false);
    for (auto name : names)
      table[path(context, name)] = enable;
    names.clear();
    StringRef(c.disabled).split(names, ",", -1, false);
    for (auto name : names)
      table[path(context, name)] = disable;
    EXPECT_EQ(show(specializeLayerRef(path(context, c.ref), table,
                                      c.defaultSpecialization)),
              c.expected)
        << "enabled {" << c.enabled << "} disabled {" << c.disabled
        << "} ref " << c.ref;
  }
}

/// After layer sinking, reads the instance graph the analysis manager holds
/// and records whether one was cached and whether every instance it names
/// is still in the circuit. The graph's operations are only compared as
/// pointers, never touched.
struct CheckCachedGraph
    : PassWrapper<CheckCachedGraph, OperationPass<CircuitOp>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(CheckCachedGraph)
  CheckCachedGraph(bool &cached, bool &allLive)
      : cached(cached), allLive(allLive) {}
  void runOnOperation() override {
    cached = getCachedAnalysis<InstanceGraph>().has_value();
    llvm::DenseSet<Operation *> live;
    getOperation().walk([&](Operation *op) {
      if (isa<InstanceOp, InstanceChoiceOp>(op))
        live.insert(op);
    });
    allLive = true;
    auto &graph = getAnalysis<InstanceGraph>();
    for (auto *node : graph)
      for (auto *record : *node)
        if (!live.contains(record->getInstance().getOperation()))
          allLive = false;
    markAllAnalysesPreserved();
  }
  bool &cached;
  bool &allLive;
};

TEST(LayerSink, CachedGraphHoldsOnlyLiveInstances) {
  struct Case {
    const char *body; // of @Top
    bool keepsGraph;
  };
  // An unused instance of a module without effects is erased: the graph
  // must not stay cached with its record. Moving a node into a layer block
  // changes no instance: the graph stays.
  Case cases[] = {
      {R"mlir(firrtl.instance "leaf" droppable @Leaf())mlir", false},
      {R"mlir(%n = firrtl.node "n" %x droppable : !firrtl.UInt<1>
    firrtl.instance "leaf" @Leaf()
    firrtl.layerblock @A {
      %m = firrtl.node "m" %n : !firrtl.UInt<1>
    })mlir",
       true},
  };
  for (auto &c : cases) {
    MLIRContext context;
    test::loadAllDialects(context);
    std::string text = std::string(R"mlir(
firrtl.circuit "Top" {
  firrtl.layer @A bind {}
  firrtl.module @Top(input %x: !firrtl.UInt<1>) {
    )mlir") + c.body + R"mlir(
  }
  firrtl.module private @Leaf() {}
}
)mlir";
    auto module = parseSourceString<ModuleOp>(text, &context);
    ASSERT_TRUE(module);
    bool cached = false, allLive = false;
    PassManager pm(&context);
    auto &circuitPM = pm.nest<CircuitOp>();
    circuitPM.addPass(createLayerSink());
    circuitPM.addPass(std::make_unique<CheckCachedGraph>(cached, allLive));
    ASSERT_TRUE(succeeded(pm.run(*module)));
    EXPECT_EQ(cached, c.keepsGraph) << c.body;
    EXPECT_TRUE(allLive) << c.body;
  }
}

} // namespace
