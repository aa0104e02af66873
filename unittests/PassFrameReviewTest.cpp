// The frame of the recursive instantiation check: its identity, that it
// needs no dialect, and that the instance graph it builds stays cached for the
// passes after it.

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "mlir/Pass/Pass.h"
#include "mlir/Pass/PassManager.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

TEST(CheckRecursiveInstantiationFrame, Identity) {
  auto pass = createCheckRecursiveInstantiation();
  EXPECT_EQ(pass->getArgument(), "firrtl-check-recursive-instantiation");
  EXPECT_EQ(pass->getName(), "CheckRecursiveInstantiation");
  EXPECT_EQ(pass->getDescription(), "Check for illegal recursive instantiation");
  EXPECT_EQ(pass->getOpName(), std::optional<StringRef>("firrtl.circuit"));
  EXPECT_TRUE(pass->getStatistics().empty());

  // No dependent dialects: the registry is left as it was.
  DialectRegistry registry;
  registry.insert<hw::HWDialect>();
  auto before = llvm::to_vector(registry.getDialectNames());
  pass->getDependentDialects(registry);
  EXPECT_EQ(llvm::to_vector(registry.getDialectNames()), before);
}

/// Records whether the instance graph is still cached when it runs.
struct ProbeCachedGraph
    : PassWrapper<ProbeCachedGraph, OperationPass<CircuitOp>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(ProbeCachedGraph)
  explicit ProbeCachedGraph(bool &found) : found(found) {}
  void runOnOperation() override {
    found = getCachedAnalysis<InstanceGraph>().has_value();
    markAllAnalysesPreserved();
  }
  bool &found;
};

TEST(CheckRecursiveInstantiationFrame, PreservesTheInstanceGraph) {
  MLIRContext context;
  context.loadDialect<FIRRTLDialect>();
  auto module = parseSourceString<ModuleOp>(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "c" @Child()
  }
  firrtl.module private @Child() {}
}
)mlir",
                                            &context);
  ASSERT_TRUE(module);
  bool found = false;
  PassManager pm(&context);
  auto &circuitPM = pm.nest<CircuitOp>();
  circuitPM.addPass(createCheckRecursiveInstantiation());
  circuitPM.addPass(std::make_unique<ProbeCachedGraph>(found));
  ASSERT_TRUE(succeeded(pm.run(*module)));
  EXPECT_TRUE(found);
}

} // namespace
