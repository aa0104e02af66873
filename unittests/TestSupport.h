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
#include "mlir/IR/MLIRContext.h"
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

} // namespace norvex::test

#endif // NORVEX_UNITTESTS_TESTSUPPORT_H
