//===- FlattenMemory.h - layout of flattened memory data --------*- C++ -*-===//
//
// How aggregate memory data lies in one unsigned integer: its leaves, their
// widths, the mask granule and the bits of the flat mask.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_MEMORY_FLATTENMEMORY_H
#define NORVEX_TRANSFORMS_MEMORY_FLATTENMEMORY_H

#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include <cstdint>
#include <optional>

namespace norvex {
namespace firrtl {

/// Collects the ground leaves of a memory data type, depth first: bundle
/// elements in order, vector elements from index 0. Integers of known width
/// and enumerations are leaves; any other type makes the result false.
bool flattenMemoryDataType(FIRRTLType type,
                           llvm::SmallVectorImpl<FIRRTLBaseType> &leaves);

/// The flat layout of a memory data type.
struct FlatMemoryLayout {
  /// Leaf widths in flattening order.
  llvm::SmallVector<int64_t> widths;
  /// Sum of the leaf widths.
  int64_t totalWidth = 0;
  /// Greatest common divisor of the non-zero leaf widths (0 when none).
  int64_t granule = 0;
  /// Mask bits per leaf (width / granule), in flattening order.
  llvm::SmallVector<int64_t> maskCounts;
  /// The same counts in the order in which a bit cast lays the leaves out,
  /// from the least significant bits up: the last field of a bundle lies
  /// lowest, element 0 of a vector lies lowest.
  llvm::SmallVector<int64_t> lsbFirstMaskCounts;
  int64_t maskWidth() const { return granule ? totalWidth / granule : 0; }
};

/// The layout of `type`, or none when it cannot be flattened.
std::optional<FlatMemoryLayout> getFlatMemoryLayout(FIRRTLType type);

/// For every bit of the flat mask, from bit 0 up, the bit of the one-bit-
/// per-leaf mask that drives it: each leaf's bit repeated for each of its
/// mask bits, in bit-cast order.
llvm::SmallVector<unsigned>
getFlatMaskSources(llvm::ArrayRef<int64_t> lsbFirstMaskCounts);

} // namespace firrtl
} // namespace norvex

#endif
