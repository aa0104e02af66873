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
#include "gtest/gtest.h"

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
