// Writing an annotation set back to ops that have no inherent attributes at
// all: their "annotations" is discardable, so an empty set removes it.

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Checks how applyToOperation writes and clears "annotations" on three ops that keep it as a
// discardable attribute: two FIRRTL ops and one unregistered op. The test parses a small circuit,
// collects the ops, then runs the same cycle on each: write, write again, clear, clear again. The
// returned flag means "the op changed", so the first call of each pair gives true and the repeat
// gives false. The steps build on each other, since each one starts from the state the last one
// left.
TEST(AnnotationReviewTest, EmptySetRemovesAnnotationsOfOpsWithoutProperties) {
  MLIRContext context;
  DialectRegistry registry;
  norvex::registerAllDialects(registry);
  context.appendDialectRegistry(registry);
  context.loadAllAvailableDialects();
  // Must come before parsing: "test.op" belongs to no registered dialect, and the parser rejects
  // such ops by default.
  context.allowUnregisteredDialects();
  auto module = parseSourceString<ModuleOp>(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>) {
    firrtl.skip
    firrtl.connect %b, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    "test.op"() : () -> ()
  }
}
)mlir",
                                              &context);
  ASSERT_TRUE(module);
  auto annos = cast<ArrayAttr>(parseAttribute("[{class = \"A\"}]", &context));
  AnnotationSet set(annos);
  AnnotationSet empty(&context);

  SmallVector<Operation *> ops;
  module->walk([&](Operation *op) {
    if (isa<SkipOp, ConnectOp>(op) || op->getName().getStringRef() == "test.op")
      ops.push_back(op);
  });
  // Guards the loop, which would pass without testing anything if the walk had matched no op.
  ASSERT_EQ(ops.size(), 3u);
  for (Operation *op : ops) {
    std::string what = op->getName().getStringRef().str();
    EXPECT_TRUE(set.applyToOperation(op)) << what;
    EXPECT_EQ(op->getDiscardableAttr("annotations"), annos) << what;
    EXPECT_EQ(AnnotationSet(op), set) << what;
    EXPECT_FALSE(set.applyToOperation(op)) << what;
    EXPECT_TRUE(empty.applyToOperation(op)) << what;
    EXPECT_FALSE(op->getDiscardableAttr("annotations")) << what;
    EXPECT_FALSE(op->getAttr("annotations")) << what;
    EXPECT_FALSE(empty.applyToOperation(op)) << what;
  }
}

} // namespace
