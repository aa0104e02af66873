//===- AnnotationSet.h - a list of annotations ------------------*- C++ -*-===//
//
// Annotations are stored as an ArrayAttr of DictionaryAttr, on an op in its
// "annotations" attribute and on ports in the per-port arrays of
// "portAnnotations". AnnotationSet is a value-semantic view of such a list.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_ANNOTATIONSET_H
#define NORVEX_DIALECT_FIRRTL_ANNOTATIONSET_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/Operation.h"

namespace norvex {
namespace firrtl {

class AnnotationSet {
public:
  /// An empty set in the given context.
  explicit AnnotationSet(mlir::MLIRContext *context);
  /// A set over an existing array; a null array is treated as empty.
  AnnotationSet(mlir::ArrayAttr annotations, mlir::MLIRContext *context);
  /// A set over a non-null array.
  explicit AnnotationSet(mlir::ArrayAttr annotations);
  /// The set stored in `op`'s "annotations" attribute (the inherent attribute
  /// if the op has one, otherwise the discardable one); empty when missing.
  explicit AnnotationSet(mlir::Operation *op);

  /// The underlying array (never null).
  mlir::ArrayAttr getArrayAttr() const { return annotations; }
  /// The underlying array, or null when the set is empty.
  mlir::ArrayAttr getArrayAttrIfNotEmpty() const {
    return empty() ? mlir::ArrayAttr() : annotations;
  }

  bool empty() const { return annotations.empty(); }
  size_t size() const { return annotations.size(); }
  mlir::MLIRContext *getContext() const { return annotations.getContext(); }

  /// The annotation at position `index`.
  mlir::DictionaryAttr operator[](size_t index) const {
    return llvm::cast<mlir::DictionaryAttr>(annotations[index]);
  }

  using iterator = llvm::mapped_iterator<mlir::ArrayAttr::iterator,
                                         mlir::DictionaryAttr (*)(
                                             mlir::Attribute)>;
  iterator begin() const;
  iterator end() const;

  bool operator==(const AnnotationSet &other) const {
    return annotations == other.annotations;
  }
  bool operator!=(const AnnotationSet &other) const {
    return !(*this == other);
  }

private:
  mlir::ArrayAttr annotations;
};

} // namespace firrtl
} // namespace norvex

#endif
