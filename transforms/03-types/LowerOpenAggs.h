//===- LowerOpenAggs.h - splitting open aggregates --------------*- C++ -*-===//
//
// How one value of an open bundle or open vector type is split: into at most
// one closed hardware value, holding the hardware members only, and one value
// per probe or property leaf. Positions that map to nothing (an interior
// whose hardware part is empty, or a dropped leaf kind) are listed too.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_TYPES_LOWEROPENAGGS_H
#define NORVEX_TRANSFORMS_TYPES_LOWEROPENAGGS_H

#include "mlir/IR/Location.h"
#include "mlir/Support/LogicalResult.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
namespace openaggs {

/// One non-hardware leaf split out of an open aggregate.
struct NonHWField {
  /// The leaf's type: a probe or a property type.
  FIRRTLType type;
  /// Field ID of the leaf inside the open aggregate.
  uint64_t fieldID;
  /// The leaf is flipped relative to the whole value.
  bool isFlip;
  /// Name suffix of the leaf, e.g. "_c_0_d".
  llvm::SmallString<16> suffix;
};

/// How one value maps onto new values.
struct MappingInfo {
  /// The type holds no open aggregate and stays as it is.
  bool identity = true;
  /// The hardware-only projection, or null when nothing hardware remains.
  mlir::Type hwType;
  /// The non-hardware leaves, in field order.
  llvm::SmallVector<NonHWField, 0> fields;
  /// Field IDs of positions that map to nothing.
  llvm::SmallVector<uint64_t, 0> mapToNullInteriors;
  /// The inner symbol of the hardware value, or null.
  hw::InnerSymAttr newSym;

  /// Values the mapping stands for, counting the replaced value itself.
  size_t count(bool includeErased = true) const {
    if (identity)
      return 1;
    return (hwType ? 1 : 0) + fields.size() + (includeErased ? 1 : 0);
  }
};

/// Map a value of `type` with inner symbol `sym` (may be null). Reports an
/// error at `loc` and fails when a symbol entry lands on a non-hardware
/// position.
mlir::FailureOr<MappingInfo> mapType(mlir::Type type, mlir::Location loc,
                                     hw::InnerSymAttr sym);

} // namespace openaggs
} // namespace firrtl
} // namespace norvex

#endif
