#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLATTRIBUTES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLATTRIBUTES_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpImplementation.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "llvm/ADT/SmallVector.h"

#include "norvex/Dialect/FIRRTL/FIRRTLEnums.h.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h.inc"

namespace norvex {
namespace firrtl {

// `Direction` (In 0, Out 1) is declared in FIRRTLTypes.h with the class
// elements that use it.

namespace direction {

/// The direction of a port that is an output when `isOutput` is set.
inline Direction get(bool isOutput) {
  return isOutput ? Direction::Out : Direction::In;
}

/// "input" or "output", the keyword of the direction in port lists.
inline llvm::StringRef toString(Direction dir) {
  return dir == Direction::Out ? "output" : "input";
}

/// The opposite direction.
inline Direction flip(Direction dir) {
  return dir == Direction::Out ? Direction::In : Direction::Out;
}

/// Port directions stored as one bool per port, true meaning output.
mlir::DenseBoolArrayAttr packAttribute(mlir::MLIRContext *ctx,
                                       llvm::ArrayRef<Direction> dirs);

/// The directions stored by `packAttribute`.
llvm::SmallVector<Direction> unpackAttribute(mlir::DenseBoolArrayAttr dirs);

} // namespace direction
} // namespace firrtl
} // namespace norvex

#endif
