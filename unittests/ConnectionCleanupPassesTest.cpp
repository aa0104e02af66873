// The frames of the three clean-up passes that follow when expansion (wire
// elimination, connection merging, register optimisation): their identity,
// statistics and option, and which of them keep the analyses cached before
// them.

#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/Pass/Pass.h"
#include "mlir/Pass/PassManager.h"
#include "gtest/gtest.h"
#include <functional>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using test::pipelineText;

namespace {

TEST(ConnectionCleanupFrames, Identity) {
  struct Expected {
    std::function<std::unique_ptr<Pass>()> factory;
    const char *argument, *name, *summary;
  };
  Expected table[] = {
      {[] { return createEliminateWires(); }, "firrtl-eliminate-wires",
       "EliminateWires", "Eliminate Unneeded Wires"},
      {[] { return createMergeConnections(); }, "firrtl-merge-connections",
       "MergeConnections",
       "Merge field-level connections into full bundle connections"},
      {[] { return createRegisterOptimizer(); }, "firrtl-register-optimizer",
       "RegisterOptimizer", "Optimizer Registers"},
  };
  for (auto &row : table) {
    auto pass = row.factory();
    EXPECT_EQ(pass->getArgument(), row.argument);
    EXPECT_EQ(pass->getName(), row.name);
    EXPECT_EQ(pass->getDescription(), row.summary);
    EXPECT_EQ(pass->getOpName(), std::optional<llvm::StringRef>("firrtl.module"));
  }
  EXPECT_TRUE(createMergeConnections()->getStatistics().empty());
  EXPECT_TRUE(createRegisterOptimizer()->getStatistics().empty());
}

TEST(ConnectionCleanupFrames, WireEliminationStatistics) {
  // Statistics read 0 (and carry no names) in this MLIR build; each of the
  // four has its shadow counter under its name.
  auto pass = createEliminateWires();
  EXPECT_EQ(pass->getStatistics().size(), 4u);
  std::string printed;
  llvm::raw_string_ostream os(printed);
  norvex::PassCounter::printAll(os);
  for (const char *name : {"num-erased-wires", "num-complex-wires",
                           "num-not-dominating-wires", "num-not-passive-wires"})
    EXPECT_NE(printed.find(std::string("firrtl-eliminate-wires ") + name),
              std::string::npos)
        << name;
}

TEST(ConnectionCleanupFrames, AggressiveMergingOption) {
  auto plain = createMergeConnections();
  EXPECT_EQ(pipelineText(*plain),
            "firrtl-merge-connections{aggressive-merging=false}");
  MergeConnectionsOptions options;
  options.enableAggressiveMerging = true;
  EXPECT_EQ(pipelineText(*createMergeConnections(options)),
            "firrtl-merge-connections{aggressive-merging=true}");
}

/// An analysis with nothing in it, to see whether it survives a pass.
struct Marker {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(Marker)
  explicit Marker(Operation *) {}
};

using CacheMarker = test::CacheAnalysis<Marker, FModuleOp>;
using ProbeMarker = test::ProbeCached<Marker, FModuleOp>;

class ConnectionCleanupPreservation : public test::CircuitTest {
protected:
  /// Whether the marker cached before `pass` is still cached after it, run on
  /// a circuit of one module with the given body.
  bool survives(std::unique_ptr<Pass> pass, llvm::StringRef body) {
    std::string text = R"mlir(
firrtl.circuit "M" {
  firrtl.module @M(input %clk: !firrtl.Clock, input %in: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>,
                   output %out: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, output %o: !firrtl.UInt<1>) {
)mlir" + body.str() + R"mlir(
  }
}
)mlir";
    parse(text);
    context.disableMultithreading();
    bool found = false;
    PassManager pm(&context);
    auto &modulePM = pm.nest<CircuitOp>().nest<FModuleOp>();
    modulePM.addPass(std::make_unique<CacheMarker>());
    modulePM.addPass(std::move(pass));
    modulePM.addPass(std::make_unique<ProbeMarker>(found));
    EXPECT_TRUE(succeeded(pm.run(*module)));
    return found;
  }
};

// Nothing to merge or erase: all analyses preserved.
constexpr const char *untouchedBody = R"mlir(
    %a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %a : !firrtl.UInt<1>
)mlir";

TEST_F(ConnectionCleanupPreservation, MergeKeepsAnalysesOnlyWhenUnchanged) {
  EXPECT_TRUE(survives(createMergeConnections(), untouchedBody));
  // A dead constant is erased: a change.
  EXPECT_FALSE(survives(createMergeConnections(), R"mlir(
    %c = firrtl.constant 0 : !firrtl.UInt<1>
)mlir"));
  // Complete but not mergeable (permuted fields): the connects stay, yet the
  // pass counts it as a change.
  EXPECT_FALSE(survives(createMergeConnections(), R"mlir(
    %ia = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %ib = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %oa = firrtl.subfield %out[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %ob = firrtl.subfield %out[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %oa, %ib : !firrtl.UInt<1>
    firrtl.matchingconnect %ob, %ia : !firrtl.UInt<1>
)mlir"));
}

TEST_F(ConnectionCleanupPreservation, RegisterOptimizerKeepsAnalysesOnlyWhenUnchanged) {
  EXPECT_TRUE(survives(createRegisterOptimizer(), R"mlir(
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<1>
    %a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r, %a : !firrtl.UInt<1>
    firrtl.matchingconnect %o, %r : !firrtl.UInt<1>
)mlir"));
  EXPECT_FALSE(survives(createRegisterOptimizer(), R"mlir(
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<1>
    firrtl.matchingconnect %r, %r : !firrtl.UInt<1>
    firrtl.matchingconnect %o, %r : !firrtl.UInt<1>
)mlir"));
}

TEST_F(ConnectionCleanupPreservation, WireEliminationKeepsNone) {
  EXPECT_FALSE(survives(createEliminateWires(), untouchedBody));
}

} // namespace
