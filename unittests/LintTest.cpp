// The lint pass: its frame (identity, options in order with their defaults,
// both factories), that it keeps the cached analyses when it reports
// nothing, and that an instance flagged "lowerToBind" only through a
// discardable attribute still exempts the dereferences that feed it.

#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "mlir/Pass/PassManager.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using test::pipelineText;

namespace {

TEST(LintFrame, IdentityAndOptions) {
  auto pass = createLint();
  EXPECT_EQ(pass->getArgument(), "firrtl-lint");
  EXPECT_EQ(pass->getName(), "Lint");
  EXPECT_EQ(pass->getDescription(),
            "An analysis pass to detect static simulation failures.");
  EXPECT_EQ(pass->getOpName(), std::optional<StringRef>("firrtl.circuit"));
  EXPECT_TRUE(pass->getStatistics().empty());
  EXPECT_EQ(pipelineText(*pass),
            "firrtl-lint{lint-static-asserts=true lint-xmrs-in-design=true}");

  EXPECT_TRUE(test::dependentDialectNames(*pass).empty());

  // The record holds the two switches in the order of the options.
  EXPECT_EQ(pipelineText(*createLint(LintOptions{false, true})),
            "firrtl-lint{lint-static-asserts=false lint-xmrs-in-design=true}");
  EXPECT_EQ(pipelineText(*createLint(LintOptions{true, false})),
            "firrtl-lint{lint-static-asserts=true lint-xmrs-in-design=false}");
}

/// Records whether the instance graph is still cached when it runs.
using ProbeCachedGraph = test::ProbeCached<InstanceGraph, CircuitOp>;

/// Caches the instance graph for the passes after it.
using ComputeGraph = test::CacheAnalysis<InstanceGraph, CircuitOp>;

// One violation of each kind.
constexpr const char *violations = R"mlir(
firrtl.circuit "Top" {
  hw.hierpath private @path [@Top::@w]
  firrtl.module @Top(input %clock: !firrtl.Clock) attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
    %c0 = firrtl.constant 0 : !firrtl.UInt<1>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    firrtl.assert %clock, %c0, %c1, "x" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
)mlir";

class LintRun : public test::CircuitTest {
protected:
  /// Runs the graph computation, lint with `options` and the probe; returns
  /// whether the run succeeded and sets `cached` to what the probe saw.
  /// Diagnostics are counted, not printed.
  bool run(LintOptions options, bool &cached) {
    cached = false;
    numErrors = 0;
    ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
      if (diag.getSeverity() == DiagnosticSeverity::Error)
        ++numErrors;
      return success();
    });
    PassManager pm(&context);
    auto &circuitPM = pm.nest<CircuitOp>();
    circuitPM.addPass(std::make_unique<ComputeGraph>());
    circuitPM.addPass(createLint(options));
    circuitPM.addPass(std::make_unique<ProbeCachedGraph>(cached));
    return succeeded(pm.run(*module));
  }

  unsigned numErrors = 0;
};

TEST_F(LintRun, PreservesAnalysesWhenSilent) {
  parse(violations);
  bool cached = false;
  EXPECT_TRUE(run(LintOptions{false, false}, cached));
  EXPECT_TRUE(cached);
  EXPECT_EQ(numErrors, 0u);

  // With the checks on, both violations are reported and the run fails.
  EXPECT_FALSE(run(LintOptions{}, cached));
  EXPECT_EQ(numErrors, 2u);
  EXPECT_FALSE(run(LintOptions{true, false}, cached));
  EXPECT_EQ(numErrors, 1u);
}

TEST_F(LintRun, DiscardableLowerToBindExemptsTheDereference) {
  parse(R"mlir(
firrtl.circuit "Top" {
  hw.hierpath private @path [@Top::@w]
  firrtl.module @Top() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    %b = firrtl.instance "b" @Bound(input x: !firrtl.UInt<1>)
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    firrtl.matchingconnect %b, %0 : !firrtl.UInt<1>
  }
  firrtl.module private @Bound(input %x: !firrtl.UInt<1>) {}
}
)mlir");
  bool cached = false;
  // Not bound: the dereference is in the design.
  EXPECT_FALSE(run(LintOptions{}, cached));
  EXPECT_EQ(numErrors, 1u);

  InstanceOp inst;
  circuit().walk([&](InstanceOp op) { inst = op; });
  ASSERT_TRUE(inst);
  inst->setDiscardableAttr("lowerToBind", UnitAttr::get(&context));
  ASSERT_FALSE(inst.getLowerToBind());
  EXPECT_TRUE(run(LintOptions{}, cached));
  EXPECT_EQ(numErrors, 0u);
  EXPECT_TRUE(cached);
}

} // namespace
