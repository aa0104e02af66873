// The two late register clean-ups run per module: the frame of the random
// initialisation numbering and of the compatibility clean-up, which analyses
// of a module survive the clean-up (all of them only when it had nothing to
// do), and what it leaves behind when the asynchronous reset check fails.

#include "TestSupport.h"
#include "mlir/Pass/PassManager.h"
#include "mlir/Support/TypeID.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// Any analysis of a module: it only has to be built and cached.
struct ModuleProbe {
  explicit ModuleProbe(Operation *) {}
};

/// Builds the probe analysis of each module and keeps it.
using CacheProbe = test::CacheAnalysis<ModuleProbe, FModuleOp>;

/// Records, per module name, whether the probe analysis is still cached.
struct ReadProbe : PassWrapper<ReadProbe, OperationPass<FModuleOp>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(ReadProbe)
  explicit ReadProbe(llvm::StringMap<bool> &cached) : cached(cached) {}
  void runOnOperation() override {
    bool found = getCachedAnalysis<ModuleProbe>().has_value();
    std::lock_guard<std::mutex> lock(mutex);
    cached[getOperation().getModuleName()] = found;
    markAllAnalysesPreserved();
  }
  llvm::StringMap<bool> &cached;
  static inline std::mutex mutex;
};

class RegisterCleanupTest : public test::CircuitTest {
protected:
  /// Runs `pass` on every module between the two probes; the result of the
  /// run, and for each module whether its analysis survived.
  LogicalResult runBetweenProbes(std::unique_ptr<Pass> pass) {
    PassManager pm(&context);
    auto &modulePM = pm.nest<CircuitOp>().nest<FModuleOp>();
    modulePM.addPass(std::make_unique<CacheProbe>());
    modulePM.addPass(std::move(pass));
    modulePM.addPass(std::make_unique<ReadProbe>(cached));
    return pm.run(*module);
  }

  FModuleOp moduleNamed(StringRef name) {
    return circuit().lookupSymbol<FModuleOp>(name);
  }

  llvm::StringMap<bool> cached;
};

void expectFrame(Pass &pass, StringRef argument, StringRef name,
                 StringRef summary) {
  EXPECT_EQ(pass.getArgument(), argument);
  EXPECT_EQ(pass.getName(), name);
  EXPECT_EQ(pass.getDescription(), summary);
  EXPECT_EQ(pass.getOpName(), std::optional<StringRef>("firrtl.module"));
  EXPECT_TRUE(pass.getStatistics().empty());
  // No dependent dialects.
  EXPECT_TRUE(test::dependentDialectNames(pass).empty());
}

TEST(RegisterCleanupFrame, Identity) {
  expectFrame(*createRandomizeRegisterInit(), "firrtl-randomize-register-init",
              "RandomizeRegisterInit", "Randomize register initialization.");
  expectFrame(*createSFCCompat(), "firrtl-sfc-compat", "SFCCompat",
              "Perform SFC Compatibility fixes");
}

// Only a module where the clean-up found nothing at all keeps its analyses:
// the removal of an annotation from a port alone is a change, and so is the
// erasure of an unused invalid value or the conversion of a register.
TEST_F(RegisterCleanupTest, AnalysesSurviveOnlyAnUntouchedModule) {
  parse(R"mlir(
firrtl.circuit "Untouched" {
  firrtl.module @Untouched(input %clock: !firrtl.Clock, input %ar: !firrtl.AsyncReset, input %in: !firrtl.UInt<8>) {
    %c = firrtl.constant 1 : !firrtl.UInt<8>
    %a = firrtl.regreset "a" clock %clock reset %ar init %c : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %w = firrtl.wire "w" annotations [{class = "other"}] : !firrtl.UInt<8>
  }
  firrtl.module @PortAnnotation(input %r: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}]) {
  }
  firrtl.module @UnusedInvalid() {
    %i = firrtl.invalidvalue : !firrtl.UInt<8>
  }
  firrtl.module @Converted(input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1>) {
    %i = firrtl.invalidvalue : !firrtl.UInt<8>
    %a = firrtl.regreset "a" clock %clock reset %r init %i : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
}
)mlir");
  ASSERT_TRUE(succeeded(runBetweenProbes(createSFCCompat())));
  EXPECT_TRUE(cached.lookup("Untouched"));
  EXPECT_FALSE(cached.lookup("PortAnnotation"));
  EXPECT_FALSE(cached.lookup("UnusedInvalid"));
  EXPECT_FALSE(cached.lookup("Converted"));
  ASSERT_EQ(cached.size(), 4u);
  // The port annotation is gone from the one port that had it.
  auto ports = moduleNamed("PortAnnotation").getPortAnnotations();
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_TRUE(cast<ArrayAttr>(ports[0]).empty());
}

// Numbering writes attributes: no analysis is kept, even for a module
// without registers.
TEST_F(RegisterCleanupTest, NumberingKeepsNoAnalysis) {
  parse(R"mlir(
firrtl.circuit "Empty" {
  firrtl.module @Empty() {}
}
)mlir");
  ASSERT_TRUE(succeeded(runBetweenProbes(createRandomizeRegisterInit())));
  EXPECT_FALSE(cached.lookup("Empty"));
}

// When the asynchronous reset check fails, the steps before it stay done
// (here a register converted) and every invalid value is
// left where it was.
TEST_F(RegisterCleanupTest, FailedCheckLeavesInvalidValues) {
  parse(R"mlir(
firrtl.circuit "Bad" {
  firrtl.module @Bad(input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1>, input %ar: !firrtl.AsyncReset, input %in: !firrtl.UInt<8>, output %o: !firrtl.UInt<8>) {
    %i = firrtl.invalidvalue : !firrtl.UInt<8>
    firrtl.matchingconnect %o, %i : !firrtl.UInt<8>
    %a = firrtl.regreset "a" clock %clock reset %r init %i : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %b = firrtl.regreset "b" clock %clock reset %ar init %in : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %j = firrtl.invalidvalue : !firrtl.UInt<4>
  }
}
)mlir");
  // The error goes to a handler of our own so the test output stays clean.
  std::string messages;
  ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
    messages += diag.str() + "\n";
    return success();
  });
  PassManager pm(&context);
  pm.nest<CircuitOp>().nest<FModuleOp>().addPass(createSFCCompat());
  EXPECT_TRUE(failed(pm.run(*module)));
  EXPECT_NE(messages.find("register b has an async reset"), std::string::npos);

  auto bad = moduleNamed("Bad");
  unsigned invalids = 0, regs = 0, regResets = 0;
  bad.walk([&](Operation *op) {
    invalids += isa<InvalidValueOp>(op);
    regs += isa<RegOp>(op);
    regResets += isa<RegResetOp>(op);
  });
  EXPECT_EQ(invalids, 2u);
  EXPECT_EQ(regs, 1u);
  EXPECT_EQ(regResets, 1u);
  EXPECT_TRUE(succeeded(verify(*module)));
}

} // namespace
