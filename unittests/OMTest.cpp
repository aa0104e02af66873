//===- OMTest.cpp - the object-model dialect as a dependent dialect -------===//

#include "TestSupport.h"
#include "mlir/Pass/PassManager.h"
#include "norvex/Dialect/OM/OMDialect.h"

using namespace mlir;
using namespace norvex;

namespace {

/// A pass that only declares the object-model dialect as a dependency.
struct NeedsOMPass : PassWrapper<NeedsOMPass, OperationPass<ModuleOp>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(NeedsOMPass)
  void getDependentDialects(DialectRegistry &registry) const override {
    registry.insert<om::OMDialect>();
  }
  void runOnOperation() override {}
};

TEST(OMTest, LoadsAsDependentDialect) {
  MLIRContext context;
  OwningOpRef<ModuleOp> module = ModuleOp::create(UnknownLoc::get(&context));
  EXPECT_EQ(context.getLoadedDialect("om"), nullptr);
  PassManager pm(&context);
  pm.addPass(std::make_unique<NeedsOMPass>());
  ASSERT_TRUE(succeeded(pm.run(*module)));
  auto *dialect = context.getLoadedDialect<om::OMDialect>();
  ASSERT_NE(dialect, nullptr);
  EXPECT_EQ(dialect->getNamespace(), "om");
}

} // namespace
