#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLPRIMITIVES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLPRIMITIVES_H

// Helpers shared by the primitive and constant ops and their definitions.

#include "mlir/IR/Attributes.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Location.h"
#include "mlir/IR/TypeRange.h"
#include "llvm/ADT/APSInt.h"

namespace norvex {
namespace firrtl {

/// A declared result type is compatible with the inferred one when it is
/// equal, or equal after dropping const at the top or at every level.
bool isCompatiblePrimResult(mlir::TypeRange inferred, mlir::TypeRange actual);

/// A UInt or SInt of width 1 or unknown width, a Reset or an AsyncReset
/// (aliases looked through): the operands of asClock, asReset, asAsyncReset.
bool isPrimOneBitCastable(mlir::Type type);

/// Create the constant op for a hardware constant attribute: an IntegerAttr
/// for UInt/SInt (a ConstantOp, its value extended or truncated to the known
/// width by the type's signedness), a BoolAttr or IntegerAttr for Clock,
/// Reset and AsyncReset (a SpecialConstantOp), an ArrayAttr matching a
/// bundle or vector (an AggregateConstantOp). Null for anything else.
mlir::Operation *materializeHardwareConstant(mlir::OpBuilder &builder,
                                             mlir::Attribute value,
                                             mlir::Type type,
                                             mlir::Location loc);

} // namespace firrtl
} // namespace norvex

#endif
