// The pass frame: what the bases generated from a Passes.td give every pass
// (factories, names, options, cloning, dependent dialects) and how statistics
// are observed through their shadow counters; and the frame of the recursive
// instantiation check (its identity, that it needs no dialect, and that the
// instance graph it builds stays cached for the passes after it).

#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "mlir/Pass/Pass.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/Support/raw_ostream.h"
#include "gtest/gtest.h"
#include <string>

namespace frametest {

#define GEN_PASS_DECL
#include "PassFrameTestPasses.h.inc"

#define GEN_PASS_DEF_FRAMETESTPASS
#define GEN_PASS_DEF_FRAMETESTPLAINPASS
#include "PassFrameTestPasses.h.inc"

struct FrameTestPass : impl::FrameTestPassBase<FrameTestPass> {
  using Base::Base;

  void runOnOperation() override {
    getOperation()->walk([&](mlir::Operation *op) {
      if (op != getOperation())
        ++numOpsCounter;
    });
  }

  // What the pass manager uses to carry option values over to its clones.
  using mlir::Pass::copyOptionValuesFrom;

  unsigned getLevel() const { return level; }
  std::string getTag() const { return tag; }

  // A member of the pass itself (not an option): copied by clonePass, which
  // copy-constructs the derived pass.
  int ownState = 0;
  // The shadow of the `numOps` statistic. A copy made by clonePass stays bound
  // to the statistic of the pass it was copied from (the implicit copy
  // constructor copies the binding) and shares the process-wide value.
  norvex::PassCounter numOpsCounter{numOps, getArgumentName(), "num-ops"};
};

struct FrameTestPlainPass : impl::FrameTestPlainPassBase<FrameTestPlainPass> {
  void runOnOperation() override {}
};

} // namespace frametest

using namespace frametest;

namespace {

using norvex::test::pipelineText;

FrameTestPass &asFrameTest(const std::unique_ptr<mlir::Pass> &pass) {
  auto *derived = llvm::dyn_cast<FrameTestPass>(pass.get());
  EXPECT_NE(derived, nullptr);
  return *derived;
}

TEST(PassFrame, FactoriesWithAndWithoutOptionsRecordAgree) {
  auto plain = createFrameTestPass();
  auto defaulted = createFrameTestPass(FrameTestPassOptions{});
  for (auto *pass : {plain.get(), defaulted.get()}) {
    EXPECT_EQ(pass->getArgument(), "norvex-frame-test");
    EXPECT_EQ(pass->getName(), "FrameTestPass");
    EXPECT_EQ(pass->getDescription(), "Count the operations of a module");
    EXPECT_EQ(pass->getOpName(), std::optional<llvm::StringRef>("builtin.module"));
  }
  EXPECT_EQ(pipelineText(*plain), pipelineText(*defaulted));
  EXPECT_EQ(asFrameTest(plain).getLevel(), 1u);
  EXPECT_EQ(asFrameTest(defaulted).getTag(), "none");

  FrameTestPassOptions options;
  options.level = 3;
  options.tag = "x";
  auto configured = createFrameTestPass(options);
  EXPECT_EQ(asFrameTest(configured).getLevel(), 3u);
  EXPECT_EQ(asFrameTest(configured).getTag(), "x");
  EXPECT_EQ(pipelineText(*configured), "norvex-frame-test{level=3 tag=x}");

  // A pass without an anchor runs on any operation.
  auto anyOp = createFrameTestPlainPass();
  EXPECT_EQ(anyOp->getArgument(), "norvex-frame-test-plain");
  EXPECT_EQ(anyOp->getName(), "FrameTestPlainPass");
  EXPECT_EQ(anyOp->getDescription(), "Do nothing");
  EXPECT_FALSE(anyOp->getOpName().has_value());
}

TEST(PassFrame, ClonePassResetsOptionsAndCopiesOwnMembers) {
  FrameTestPassOptions options;
  options.level = 3;
  auto original = createFrameTestPass(options);
  auto &pass = asFrameTest(original);
  pass.ownState = 42;
  ASSERT_TRUE(mlir::succeeded(original->initializeOptions(
      "tag=changed", [](const llvm::Twine &) { return mlir::failure(); })));
  EXPECT_EQ(pass.getTag(), "changed");

  // clonePass copy-constructs the derived pass. The generated base's copy
  // constructor does not copy options, so they are back at their defaults;
  // everything the derived pass declares itself is copied.
  std::unique_ptr<mlir::Pass> copy = pass.clonePass();
  auto &clone = asFrameTest(copy);
  EXPECT_EQ(clone.getLevel(), 1u);
  EXPECT_EQ(clone.getTag(), "none");
  EXPECT_EQ(clone.ownState, 42);
  EXPECT_EQ(clone.getArgument(), "norvex-frame-test");
  // The option values travel only when copied explicitly (as the pass manager
  // does when it clones passes for threads).
  clone.copyOptionValuesFrom(original.get());
  EXPECT_EQ(clone.getLevel(), 3u);
  EXPECT_EQ(clone.getTag(), "changed");
}

TEST(PassFrame, DependentDialects) {
  mlir::DialectRegistry registry;
  registry.insert<norvex::sv::SVDialect>();
  auto before = llvm::to_vector(registry.getDialectNames());

  createFrameTestPlainPass()->getDependentDialects(registry);
  EXPECT_EQ(llvm::to_vector(registry.getDialectNames()), before);

  createFrameTestPass()->getDependentDialects(registry);
  auto after = llvm::to_vector(registry.getDialectNames());
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_TRUE(llvm::is_contained(after, "hw"));
}

TEST(PassFrame, StatisticsCountThroughTheirShadowCounters) {
  mlir::MLIRContext context;
  context.allowUnregisteredDialects();
  auto module = mlir::parseSourceString<mlir::ModuleOp>(
      R"mlir("test.a"() : () -> ()
             "test.b"() ({ "test.c"() : () -> () }) : () -> ())mlir",
      &context);
  ASSERT_TRUE(module);

  auto original = createFrameTestPass();
  auto stats = original->getStatistics();
  // Declared statistics are registered with the pass (their values read 0 in
  // this MLIR, which is why the shadow counters exist).
  ASSERT_EQ(stats.size(), 1u);

  norvex::PassCounter::resetAll();
  {
    mlir::PassManager pm(&context);
    pm.addPass(createFrameTestPass());
    ASSERT_TRUE(mlir::succeeded(pm.run(*module)));
  }
  EXPECT_EQ(norvex::PassCounter::lookup("norvex-frame-test", "num-ops"), 3u);

  // Every pass object of the pass, clones included, counts into one value.
  {
    mlir::PassManager pm(&context);
    pm.addPass(asFrameTest(original).clonePass());
    ASSERT_TRUE(mlir::succeeded(pm.run(*module)));
  }
  EXPECT_EQ(norvex::PassCounter::lookup("norvex-frame-test", "num-ops"), 6u);
  EXPECT_EQ(asFrameTest(original).numOpsCounter.getValue(), 6u);

  norvex::PassCounter::resetAll();
  EXPECT_EQ(norvex::PassCounter::lookup("norvex-frame-test", "num-ops"), 0u);
  EXPECT_EQ(norvex::PassCounter::lookup("norvex-frame-test", "no-such"), 0u);
}

} // namespace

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

  // No dependent dialects.
  EXPECT_TRUE(test::dependentDialectNames(*pass).empty());
}

/// Records whether the instance graph is still cached when it runs.
using ProbeCachedGraph = test::ProbeCached<InstanceGraph, CircuitOp>;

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
