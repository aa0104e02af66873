//===- TestSupport.h - shared set-up of the unit test fixtures ------------===//
//
// The context with every dialect of the project, and a fixture base that
// parses a circuit from text and finds things in it.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_UNITTESTS_TESTSUPPORT_H
#define NORVEX_UNITTESTS_TESTSUPPORT_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/Matchers.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/Verifier.h"
#include "mlir/Parser/Parser.h"
#include "mlir/Pass/Pass.h"
#include "llvm/Support/raw_ostream.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

namespace norvex::test {

/// Registers every dialect of the project with `context` and loads them.
inline void loadAllDialects(mlir::MLIRContext &context) {
  mlir::DialectRegistry registry;
  norvex::registerAllDialects(registry);
  context.appendDialectRegistry(registry);
  context.loadAllAvailableDialects();
}

/// The first circuit at the top level of `module`.
inline firrtl::CircuitOp firstCircuit(mlir::ModuleOp module) {
  return *module.getBody()->getOps<firrtl::CircuitOp>().begin();
}

/// A fixture with every dialect loaded into `context` and a builtin module,
/// parsed from text, holding a circuit.
class CircuitTest : public ::testing::Test {
protected:
  CircuitTest() { loadAllDialects(context); }

  /// Parses `text` into `module`; a fatal failure if it does not parse.
  void parse(llvm::StringRef text) {
    module = mlir::parseSourceString<mlir::ModuleOp>(text, &context);
    ASSERT_TRUE(module) << "failed to parse the fixture";
  }

  /// The first circuit of the parsed module.
  firrtl::CircuitOp circuit() { return firstCircuit(*module); }

  mlir::StringAttr str(llvm::StringRef s) {
    return mlir::StringAttr::get(&context, s);
  }

  mlir::MLIRContext context;
  mlir::OwningOpRef<mlir::ModuleOp> module;
};

/// The textual pipeline of `pass`: its argument with its options.
inline std::string pipelineText(mlir::Pass &pass) {
  std::string text;
  llvm::raw_string_ostream os(text);
  pass.printAsTextualPipeline(os);
  return text;
}

/// The dialects `pass` asks to be loaded: those it adds to a fresh registry
/// (which already holds the builtin dialect).
inline std::vector<std::string> dependentDialectNames(mlir::Pass &pass) {
  mlir::DialectRegistry registry;
  auto before = llvm::to_vector(registry.getDialectNames());
  pass.getDependentDialects(registry);
  std::vector<std::string> added;
  for (llvm::StringRef name : registry.getDialectNames())
    if (!llvm::is_contained(before, name))
      added.push_back(name.str());
  return added;
}

/// A pass on `OpT` (any operation by default) that computes `Analysis` and
/// keeps it cached for the passes after it.
template <typename Analysis, typename OpT = void>
struct CacheAnalysis
    : mlir::PassWrapper<CacheAnalysis<Analysis, OpT>,
                        mlir::OperationPass<OpT>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(CacheAnalysis)
  void runOnOperation() override {
    (void)this->template getAnalysis<Analysis>();
    this->markAllAnalysesPreserved();
  }
};

/// A pass on `OpT` that records in `found` whether `Analysis` is still
/// cached when it runs. One flag for all it runs on: nest it where it runs
/// once, or under a single module.
template <typename Analysis, typename OpT = void>
struct ProbeCached
    : mlir::PassWrapper<ProbeCached<Analysis, OpT>, mlir::OperationPass<OpT>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(ProbeCached)
  explicit ProbeCached(bool &found) : found(found) {}
  void runOnOperation() override {
    found = this->template getCachedAnalysis<Analysis>().has_value();
    this->markAllAnalysesPreserved();
  }
  bool &found;
};

/// The constant value of each operand of `op` (null for a non-constant one),
/// as a folder receives them.
inline llvm::SmallVector<mlir::Attribute> constantOperands(mlir::Operation *op) {
  llvm::SmallVector<mlir::Attribute> constants;
  for (mlir::Value operand : op->getOperands()) {
    mlir::Attribute attr;
    mlir::matchPattern(operand, mlir::m_Constant(&attr));
    constants.push_back(attr);
  }
  return constants;
}

/// Materialise `attr` as a constant of `op`'s result type, check that it has
/// that type and verifies, and that it folds back to `attr`.
inline void expectMaterializesBack(mlir::Operation *op, mlir::Attribute attr,
                                   llvm::StringRef label) {
  mlir::OpBuilder builder(op);
  mlir::Type type = op->getResult(0).getType();
  mlir::Operation *constant =
      op->getContext()
          ->getLoadedDialect<firrtl::FIRRTLDialect>()
          ->materializeConstant(builder, attr, type, op->getLoc());
  ASSERT_TRUE(constant) << label.str();
  EXPECT_EQ(constant->getResult(0).getType(), type) << label.str();
  EXPECT_TRUE(mlir::succeeded(mlir::verify(constant))) << label.str();
  llvm::SmallVector<mlir::OpFoldResult> again;
  ASSERT_TRUE(mlir::succeeded(constant->fold({}, again))) << label.str();
  EXPECT_EQ(llvm::dyn_cast<mlir::Attribute>(again[0]), attr) << label.str();
}

} // namespace norvex::test

#endif // NORVEX_UNITTESTS_TESTSUPPORT_H
