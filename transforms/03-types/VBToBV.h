//===- VBToBV.h - vector-of-bundle to bundle-of-vector conversions -*- C++
//-*-===//
//
// The side-effect-free conversions the vector-of-bundles pass rests on: the
// type rule that pushes every vector dimension enclosing a bundle down to the
// bundle's leaves, the re-mapping of field IDs (annotations, inner symbols)
// from an old type to its converted type, and the transposition of aggregate
// constant values.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_TYPES_VBTOBV_H
#define NORVEX_TRANSFORMS_TYPES_VBTOBV_H

#include "mlir/IR/BuiltinAttributes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallVector.h"
#include <utility>

namespace norvex {
namespace firrtl {

/// Type, field-ID and constant conversions with a per-module type cache.
class VBToBVConverter {
public:
  explicit VBToBVConverter(mlir::MLIRContext *context) : context(context) {}

  /// Any FIRRTL type: hardware types and probes are converted (cached), every
  /// other type comes back unchanged.
  FIRRTLType convertType(FIRRTLType type);
  /// A hardware type, cached.
  FIRRTLBaseType convertType(FIRRTLBaseType type);
  /// The recursive rule under the enclosing vector dimensions `dims`
  /// (outermost first). Not cached.
  FIRRTLBaseType convertType(FIRRTLBaseType type,
                             llvm::SmallVectorImpl<unsigned> &dims);

  /// Re-targets annotations written against `oldType` to `newType`, its
  /// conversion. An annotation of a whole bundle inside a vector becomes one
  /// annotation per leaf field.
  mlir::ArrayAttr fixAnnotations(mlir::Type oldType, mlir::Type newType,
                                 mlir::ArrayAttr annotations);

  /// The field IDs in `newType` that field `fieldID` of `oldType` becomes,
  /// appended to `out`. Returns false, appending nothing, when the ID does not
  /// lie within the bundles and vectors of `oldType` (a non-zero ID on a
  /// probe, or an ID out of range). ID 0 maps to 0.
  bool mapFieldID(mlir::Type oldType, mlir::Type newType, uint64_t fieldID,
                  llvm::SmallVectorImpl<uint64_t> &out);

  /// Appends every non-bundle field below `type`, with its absolute ID.
  static void
  explodeFieldID(mlir::Type type, uint64_t fieldID,
                 llvm::SmallVectorImpl<std::pair<mlir::Type, uint64_t>> &out);

  /// The value of a constant of `oldType` in the shape of its conversion.
  mlir::Attribute convertConstant(mlir::Type oldType, mlir::Attribute value);
  /// Transposes one bundle value per vector element into a bundle of lists.
  mlir::Attribute
  convertBundleInVectorConstant(BundleType type,
                                llvm::ArrayRef<mlir::Attribute> elements);

  mlir::MLIRContext *getContext() const { return context; }

private:
  mlir::MLIRContext *context;
  llvm::DenseMap<mlir::Type, mlir::Type> cache;
};

} // namespace firrtl
} // namespace norvex

#endif
