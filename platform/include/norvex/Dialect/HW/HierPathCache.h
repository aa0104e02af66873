//===- HierPathCache.h - shared hierarchical paths --------------*- C++ -*-===//
//
// Hands out one hw.hierpath per distinct namepath. Paths already in the block
// of the insertion point are reused; new ones are private, inserted at the
// insertion point (or one given per request) and named by a namespace the
// caller owns. Not thread-safe.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_HW_HIERPATHCACHE_H
#define NORVEX_DIALECT_HW_HIERPATHCACHE_H

#include "mlir/IR/Builders.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Support/Namespace.h"
#include "llvm/ADT/DenseMap.h"

namespace norvex {
namespace hw {

class HierPathCache {
public:
  /// `ns` names new paths and must outlive the cache; `insertionPoint` is
  /// where they go unless a request names another point.
  HierPathCache(Namespace *ns, mlir::OpBuilder::InsertPoint insertionPoint);

  /// The path with namepath `namepath`; a new one is created at the cache's
  /// insertion point, named `ns.newName(nameHint)`.
  HierPathOp getOrCreatePath(mlir::ArrayAttr namepath, mlir::Location loc,
                             llvm::StringRef nameHint);

  /// The same, a new path being created at `insertionPoint`.
  HierPathOp getOrCreatePath(mlir::ArrayAttr namepath, mlir::Location loc,
                             mlir::OpBuilder::InsertPoint insertionPoint,
                             llvm::StringRef nameHint);

private:
  Namespace *ns;
  mlir::OpBuilder::InsertPoint insertionPoint;
  llvm::DenseMap<mlir::ArrayAttr, HierPathOp> cache;
};

} // namespace hw
} // namespace norvex

#endif
