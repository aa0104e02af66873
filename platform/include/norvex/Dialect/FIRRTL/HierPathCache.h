//===- HierPathCache.h - shared hierarchical paths of a circuit -*- C++ -*-===//
//
// Hands out one hw.hierpath per distinct namepath: an existing path of the
// circuit when one has an equal namepath, else a new private path at the
// start of the circuit body, named after "nla". Not thread-safe.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_HIERPATHCACHE_H
#define NORVEX_DIALECT_FIRRTL_HIERPATHCACHE_H

#include "mlir/IR/Builders.h"
#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "llvm/ADT/DenseMap.h"

namespace norvex {
namespace firrtl {

class HierPathCache {
public:
  /// A cache over the paths directly in `circuit`'s body. New paths are also
  /// entered into `symbolTable`, the circuit's symbol table.
  HierPathCache(CircuitOp circuit, mlir::SymbolTable &symbolTable);

  /// The path with namepath `namepath`, created when the circuit has none.
  hw::HierPathOp getOpFor(mlir::ArrayAttr namepath);

private:
  CircuitOp circuit;
  mlir::SymbolTable &symbolTable;
  CircuitNamespace circuitNamespace;
  llvm::DenseMap<mlir::ArrayAttr, hw::HierPathOp> cache;
  /// The last path this cache created; the next one goes after it, so new
  /// paths keep their creation order at the start of the body.
  hw::HierPathOp lastCreated;
};

} // namespace firrtl
} // namespace norvex

#endif
