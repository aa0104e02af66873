// The frames of match lowering, vectorization and const removal (identity,
// no statistics, no dependent dialects), which analyses each keeps cached,
// and the operand rule of vector creations that vectorization relies on.

#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/Pass/Pass.h"
#include "mlir/Pass/PassManager.h"
#include "gtest/gtest.h"
#include <functional>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

TEST(TypeRewriteFrames, Identity) {
  struct Expected {
    std::function<std::unique_ptr<Pass>()> factory;
    const char *argument, *name, *summary, *anchor;
  };
  Expected table[] = {
      {[] { return createLowerMatches(); }, "firrtl-lower-matches",
       "LowerMatches", "Remove all matchs conditional blocks", "firrtl.module"},
      {[] { return createVectorization(); }, "firrtl-vectorization",
       "Vectorization",
       "Transform firrtl primitive operations into vector operations",
       "firrtl.module"},
      {[] { return createDropConst(); }, "firrtl-drop-const", "DropConst",
       "Drop 'const' modifier from types", "firrtl.circuit"},
  };
  for (auto &row : table) {
    auto pass = row.factory();
    EXPECT_EQ(pass->getArgument(), row.argument);
    EXPECT_EQ(pass->getName(), row.name);
    EXPECT_EQ(pass->getDescription(), row.summary);
    EXPECT_EQ(pass->getOpName(), std::optional<llvm::StringRef>(row.anchor));
    EXPECT_TRUE(pass->getStatistics().empty());
    // No dependent dialects: the registry is left as it was.
    DialectRegistry registry;
    auto before = llvm::to_vector(registry.getDialectNames());
    pass->getDependentDialects(registry);
    EXPECT_EQ(llvm::to_vector(registry.getDialectNames()), before)
        << row.argument;
  }
}

/// An analysis with nothing in it, to see whether a pass keeps all analyses.
struct Marker {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(Marker)
  explicit Marker(Operation *) {}
};

/// What was still cached when the probe ran.
struct Cached {
  bool marker = false, instanceGraph = false;
};

template <typename OpTy>
struct CacheBoth : PassWrapper<CacheBoth<OpTy>, OperationPass<OpTy>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(CacheBoth)
  void runOnOperation() override {
    this->template getAnalysis<Marker>();
    this->template getAnalysis<InstanceGraph>();
    this->markAllAnalysesPreserved();
  }
};

template <typename OpTy>
struct ProbeBoth : PassWrapper<ProbeBoth<OpTy>, OperationPass<OpTy>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(ProbeBoth)
  explicit ProbeBoth(Cached &cached) : cached(cached) {}
  void runOnOperation() override {
    cached.marker = this->template getCachedAnalysis<Marker>().has_value();
    cached.instanceGraph =
        this->template getCachedAnalysis<InstanceGraph>().has_value();
    this->markAllAnalysesPreserved();
  }
  Cached &cached;
};

class TypeRewritePreservation : public test::CircuitTest {
protected:
  /// Runs `pass` between caching and probing, on the module (`OpTy` =
  /// FModuleOp) or on the circuit, of a circuit with the one module `Top`.
  template <typename OpTy>
  Cached run(std::unique_ptr<Pass> pass, llvm::StringRef body) {
    std::string text = R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %e: !firrtl.Enum<None, Some: UInt<8>>, input %k: !firrtl.const.UInt<8>,
                     output %o: !firrtl.UInt<8>) {
)mlir" + body.str() + R"mlir(
  }
}
)mlir";
    parse(text);
    context.disableMultithreading();
    Cached cached;
    PassManager pm(&context);
    auto &circuitPM = pm.nest<CircuitOp>();
    OpPassManager *opPM = &circuitPM;
    if constexpr (std::is_same_v<OpTy, FModuleOp>)
      opPM = &circuitPM.nest<FModuleOp>();
    opPM->addPass(std::make_unique<CacheBoth<OpTy>>());
    opPM->addPass(std::move(pass));
    opPM->addPass(std::make_unique<ProbeBoth<OpTy>>(cached));
    EXPECT_TRUE(succeeded(pm.run(*module)));
    return cached;
  }
};

TEST_F(TypeRewritePreservation, LowerMatchesKeepsTheInstanceGraphWhenLowering) {
  // No match: everything stays.
  Cached none = run<FModuleOp>(createLowerMatches(), R"mlir(
    %t = firrtl.istag %e, 1 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
)mlir");
  EXPECT_TRUE(none.marker);
  EXPECT_TRUE(none.instanceGraph);
  // A match lowered (even one without cases): only the instance graph stays.
  for (const char *body : {R"mlir(
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
      case None(%u) {
      }
      case Some(%p) {
        firrtl.matchingconnect %o, %p : !firrtl.UInt<8>
      }
    }
)mlir",
                           R"mlir(
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
    }
)mlir"}) {
    Cached lowered = run<FModuleOp>(createLowerMatches(), body);
    EXPECT_FALSE(lowered.marker) << body;
    EXPECT_TRUE(lowered.instanceGraph) << body;
  }
}

TEST_F(TypeRewritePreservation, DropConstKeepsOnlyTheInstanceGraph) {
  // Whether or not anything held const, only the instance graph stays.
  for (const char *body : {"", R"mlir(
    %c = firrtl.constcast %k : (!firrtl.const.UInt<8>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %o, %c : !firrtl.UInt<8>
)mlir"}) {
    Cached cached = run<CircuitOp>(createDropConst(), body);
    EXPECT_FALSE(cached.marker) << body;
    EXPECT_TRUE(cached.instanceGraph) << body;
  }
}

TEST_F(TypeRewritePreservation, VectorizationKeepsNothing) {
  Cached cached = run<FModuleOp>(createVectorization(), "");
  EXPECT_FALSE(cached.marker);
  EXPECT_FALSE(cached.instanceGraph);
}

TEST_F(TypeRewritePreservation, DropConstLeavesTypesWithoutConst) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.UInt<8>, output %o: !firrtl.UInt<8>) {
    firrtl.matchingconnect %o, %a : !firrtl.UInt<8>
  }
}
)mlir");
  auto circuit = test::firstCircuit(*module);
  auto top = *circuit.getBodyBlock()->getOps<FModuleOp>().begin();
  ArrayAttr before = top.getPortTypesAttr();
  PassManager pm(&context);
  pm.nest<CircuitOp>().addPass(createDropConst());
  ASSERT_TRUE(succeeded(pm.run(*module)));
  // The very same array: nothing was stored back.
  EXPECT_EQ(top.getPortTypesAttr(), before);
}

TEST(VectorCreateOperandRule, MatchesTheVerifier) {
  MLIRContext context;
  test::loadAllDialects(context);
  auto u4 = UIntType::get(&context, 4);
  auto cu4 = UIntType::get(&context, 4, /*isConst=*/true);
  auto u2 = UIntType::get(&context, 2);
  auto s4 = SIntType::get(&context, 4);
  struct Row {
    FVectorType vector;
    Type operand;
    bool valid;
  } table[] = {
      {FVectorType::get(u4, 2), u4, true},
      {FVectorType::get(u4, 2), cu4, true},  // const fits a plain element
      {FVectorType::get(cu4, 2), u4, false}, // a const element needs const
      {FVectorType::get(cu4, 2), cu4, true},
      {FVectorType::get(u4, 2, /*isConst=*/true), u4, false},
      {FVectorType::get(u4, 2), u2, false},
      {FVectorType::get(u4, 2), s4, false},
      {FVectorType::get(u4, 2), RefType::get(u4), false},
  };
  for (auto [i, row] : llvm::enumerate(table))
    EXPECT_EQ(VectorCreateOp::isElementOperandType(row.vector, row.operand),
              row.valid)
        << "row " << i;
}

} // namespace
