//===- InferReadWrite.h - bit drivers of write masks ------------*- C++ -*-===//
//
// The per-bit drivers of a value, as read-write inference reads a write
// mask: entry i of a value's list is the value that drives its bit i.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_MEMORY_INFERREADWRITE_H
#define NORVEX_TRANSFORMS_MEMORY_INFERREADWRITE_H

#include "mlir/IR/Value.h"
#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {

/// Bit-driver lists, computed on demand and kept for the life of the table.
/// A constant whose bits are all equal drives each of its bits itself; a bit
/// selection takes its entries from its input's list; a concatenation lists
/// its last operand's entries first, so that entry i is always bit i; a
/// one-bit wire is driven by what its first connect connects (itself when
/// nothing does). Anything else has no list.
class BitDriverTable {
public:
  /// Computes the list of `value` and of everything it is built from.
  /// Returns false when the list cannot be known.
  bool compute(mlir::Value value);
  /// The list of a value whose computation succeeded (empty otherwise).
  llvm::ArrayRef<mlir::Value> lookup(mlir::Value value) const;
  void clear() { drivers.clear(); }

private:
  llvm::DenseMap<mlir::Value, llvm::SmallVector<mlir::Value>> drivers;
};

/// The source of the first connect, in use-list order, whose destination is
/// `value`; null when there is none.
mlir::Value getFirstDriver(mlir::Value value);

} // namespace firrtl
} // namespace norvex

#endif
