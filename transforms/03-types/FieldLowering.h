//===- FieldLowering.h - peeling aggregates into their fields ---*- C++ -*-===//
//
// The decisions type lowering takes for one value at a time: whether a type
// is split one level under a preservation mode and into which fields, how the
// inner symbols and annotations of the whole value move to its pieces, and
// how domain-port indices follow ports that move when others are split.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_TYPES_FIELDLOWERING_H
#define NORVEX_TRANSFORMS_TYPES_FIELDLOWERING_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/Location.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {

/// One immediate field of a peeled bundle or vector.
struct FlatBundleFieldEntry {
  /// The field's type (for a probe, the hardware type inside it).
  FIRRTLBaseType type;
  /// Position of the field in its bundle or vector.
  uint64_t index;
  /// Field ID of the field inside the peeled type (never 0).
  unsigned fieldID;
  /// "_name" for a bundle element, "_index" for a vector element.
  llvm::SmallString<16> suffix;
  /// The bundle element is flipped; always false for vector elements.
  bool isOutput;
};

/// A vector of two or more ground elements; false for a bundle and true for
/// every other type.
bool isOneDimVectorType(mlir::Type type);

/// A bundle, or a vector holding a bundle at some depth.
bool containsBundleType(mlir::Type type);

/// Split `type` one level under `mode`: append one entry per element to
/// `fields` and return true, or return false and append nothing when the
/// type stays whole or is no bundle or vector. A forceable probe is never
/// split; a non-forceable probe of an aggregate always is. Otherwise only a
/// passive, analog-free hardware type of non-zero width may stay whole, when
/// the mode accepts it.
bool peelType(mlir::Type type,
              llvm::SmallVectorImpl<FlatBundleFieldEntry> &fields,
              PreserveAggregate::PreserveMode mode);

/// Distribute the entries of `sym`, an inner symbol of a value of type
/// `parentType` that is being split, over the pieces: on success `newSyms`
/// holds one slot per element of the type, with the entries of that element
/// re-based to it (or null). Fails, with an error at `errorLoc`, for a symbol
/// on the whole aggregate or on a type that cannot be split.
mlir::LogicalResult
partitionSymbols(hw::InnerSymAttr sym, mlir::Type parentType,
                 llvm::SmallVectorImpl<hw::InnerSymAttr> &newSyms,
                 mlir::Location errorLoc);

/// The annotations of a whole value that apply to the piece `field`, with
/// their "norvex.fieldID" re-based to it: an annotation of the whole value
/// goes to every piece, one aimed at another piece is dropped.
mlir::ArrayAttr filterAnnotations(mlir::MLIRContext *context,
                                  mlir::ArrayAttr annotations,
                                  const FlatBundleFieldEntry &field);

/// Renumbers the domain indices of the ports of one module or instance whose
/// aggregate ports are split. Domain ports are never split, so the k-th
/// domain port before the split is the k-th one after it.
struct DomainLoweringHelper {
  /// Records the positions of the domain ports among `oldTypes`.
  DomainLoweringHelper(mlir::MLIRContext *context,
                       llvm::ArrayRef<mlir::Type> oldTypes);

  /// Maps the old domain-port positions to their positions in `newTypes`.
  void computeDomainMap(llvm::ArrayRef<mlir::Type> newTypes);

  /// Rewrites one port's domain information (an array of old indices) into
  /// ui32 new indices; anything but an array is left as it is.
  void rewriteDomain(mlir::Attribute &domains) const;

  mlir::MLIRContext *context;
  llvm::SmallVector<unsigned> oldDomainPorts;
  llvm::DenseMap<unsigned, unsigned> domainMap;
};

/// Remove the elements whose positions are set in `erase`, keeping the order
/// of the others. Positions past the end of `erase` are kept.
template <typename T>
void eraseElementsAtIndices(llvm::SmallVectorImpl<T> &list,
                            const llvm::BitVector &erase) {
  size_t kept = 0;
  for (size_t i = 0, e = list.size(); i != e; ++i) {
    if (i < erase.size() && erase.test(i))
      continue;
    if (kept != i)
      list[kept] = std::move(list[i]);
    ++kept;
  }
  list.truncate(kept);
}

} // namespace firrtl
} // namespace norvex

#endif
