// Flows of object elements: an input port of the instantiated class is
// written from outside (a sink), an output port is read (a source).

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

TEST(FIRRTLUtilsReviewTest, ObjectElementFlows) {
  MLIRContext context;
  DialectRegistry registry;
  norvex::registerAllDialects(registry);
  context.appendDialectRegistry(registry);
  // Turns the registered dialects into loaded ones, so the context already knows the ops and types
  // named in the text below when parsing starts.
  context.loadAllAvailableDialects();
  auto module = parseSourceString<ModuleOp>(R"mlir(
firrtl.circuit "Top" {
  firrtl.class private @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {
    firrtl.prop.assign %name, %name_in : !firrtl.String
  }
  firrtl.module @Top() {
    %o = firrtl.object "meta" : !firrtl.Class<@Meta(input name_in: String, output name: String)>
    %in = firrtl.object.subfield %o[0] : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.String
    %out = firrtl.object.subfield %o[1] : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.String
  }
}
)mlir",
                                              &context);
  // A syntax or verifier error yields a null module, so the test has to stop here, before the walk
  // dereferences it.
  ASSERT_TRUE(module);
  SmallVector<ObjectSubfieldOp> subs;
  // Sibling ops are visited in textual order, so subs[0] is the access to element 0, the input
  // name_in, and subs[1] the access to element 1, the output name.
  module->walk([&](ObjectSubfieldOp op) { subs.push_back(op); });
  // An ASSERT rather than an EXPECT, because the checks below index both entries.
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(foldFlow(subs[0].getResult()), Flow::Sink);
  EXPECT_EQ(foldFlow(subs[1].getResult()), Flow::Source);
  // The object itself is read only.
  EXPECT_EQ(foldFlow(subs[0].getInput()), Flow::Source);
}

} // namespace
