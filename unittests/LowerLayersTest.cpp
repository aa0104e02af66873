//===- LowerLayersTest.cpp - reuse of the layer lowering pass -------------===//

#include "TestSupport.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/Pass/PassManager.h"

using namespace mlir;
using namespace norvex;

namespace {

// Preprocessing fills the pass's tables (layers, macros, blocks, bind
// files) before the module lowering fails on the leftover probe.
constexpr const char *failingCircuit = R"mlir(
firrtl.circuit "Bad" {
  firrtl.layer @A inline {}
  firrtl.layer @I bind {}
  firrtl.module @Bad(input %a: !firrtl.UInt<1>) {
    firrtl.layerblock @A {
      %n = firrtl.node "n" %a : !firrtl.UInt<1>
    }
    firrtl.layerblock @I {
      %m = firrtl.node "m" %a : !firrtl.UInt<1>
    }
    %0 = firrtl.ref.send %a : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
  }
}
)mlir";

// Uses the same layer and module names with the conventions swapped, so
// stale entries of the failed run would be found again and misapplied.
constexpr const char *goodCircuit = R"mlir(
firrtl.circuit "Bad" {
  firrtl.layer @A bind {}
  firrtl.layer @I inline {}
  firrtl.module private @Child() {
    firrtl.layerblock @A {
      %w = firrtl.wire "w" : !firrtl.UInt<1>
    }
  }
  firrtl.module @Bad(input %a: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
    firrtl.layerblock @A {
      %n = firrtl.node "n" %a : !firrtl.UInt<1>
    }
    firrtl.layerblock @I {
      %m = firrtl.node "m" %a : !firrtl.UInt<1>
    }
  }
}
)mlir";

std::string print(ModuleOp module) {
  std::string text;
  llvm::raw_string_ostream os(text);
  module.print(os);
  return text;
}

void addPass(PassManager &pm) {
  pm.nest<firrtl::CircuitOp>().addPass(firrtl::createLowerLayers());
}

TEST(LowerLayersTest, RunAfterFailedRunMatchesFreshRun) {
  for (bool threading : {true, false}) {
    MLIRContext context;
    test::loadAllDialects(context);
    context.disableMultithreading(!threading);
    ScopedDiagnosticHandler quiet(&context, [](Diagnostic &) {
      return success();
    });

    PassManager reused(&context);
    addPass(reused);
    auto bad = parseSourceString<ModuleOp>(failingCircuit, &context);
    ASSERT_TRUE(bad);
    EXPECT_TRUE(failed(reused.run(*bad)));
    auto again = parseSourceString<ModuleOp>(goodCircuit, &context);
    ASSERT_TRUE(again);
    ASSERT_TRUE(succeeded(reused.run(*again)));

    PassManager fresh(&context);
    addPass(fresh);
    auto good = parseSourceString<ModuleOp>(goodCircuit, &context);
    ASSERT_TRUE(good);
    ASSERT_TRUE(succeeded(fresh.run(*good)));

    EXPECT_EQ(print(*again), print(*good)) << "threading " << threading;
    EXPECT_TRUE(succeeded(verify(*again)));
  }
}

} // namespace
