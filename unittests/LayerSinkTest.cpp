// The instance graph that layer sinking leaves cached for the passes after
// it.

#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/ADT/DenseSet.h"
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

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
