//===- AnnotationSet.h - annotations and lists of them ----------*- C++ -*-===//
//
// Annotations are stored as an ArrayAttr of DictionaryAttr, on an op in its
// "annotations" attribute and on ports in the per-port arrays of
// "portAnnotations" (empty, or one array per port). Each dictionary has a
// "class" string; an annotation on a field of an aggregate carries the field
// ID in "norvex.fieldID", one that only applies along an instance path names
// an hw.hierpath in "norvex.nonlocal".
//
// Annotation wraps one dictionary; AnnotationSet is a value-semantic view of
// a list of them that can be edited and written back to an op or port.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_ANNOTATIONSET_H
#define NORVEX_DIALECT_FIRRTL_ANNOTATIONSET_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/Operation.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringRef.h"

namespace norvex {
namespace firrtl {

//===----------------------------------------------------------------------===//
// Annotation
//===----------------------------------------------------------------------===//

/// One annotation: a view of a DictionaryAttr. Setters build a new
/// dictionary and store it in this object only.
class Annotation {
public:
  Annotation() = default;
  /// Wraps an annotation dictionary (a non-dictionary gives a null one).
  explicit Annotation(mlir::Attribute attr)
      : attrDict(llvm::dyn_cast_or_null<mlir::DictionaryAttr>(attr)) {}
  /// `anno` re-based to `fieldID`: the field-ID key is removed for 0 and
  /// written as an i32 otherwise.
  Annotation(mlir::DictionaryAttr anno, uint64_t fieldID);

  explicit operator bool() const { return bool(attrDict); }
  /// The dictionary, so that a set can be iterated as dictionaries too.
  operator mlir::DictionaryAttr() const { return attrDict; }

  mlir::DictionaryAttr getDict() const { return attrDict; }
  void setDict(mlir::DictionaryAttr dict) { attrDict = dict; }
  /// The dictionary as a plain attribute.
  mlir::Attribute getAttr() const { return attrDict; }

  /// The "class" string, or null.
  mlir::StringAttr getClassAttr() const;
  /// The "class" string, or "".
  llvm::StringRef getClass() const;

  /// Whether the class is one of `names`.
  template <typename... Names> bool isClass(Names... names) const {
    llvm::StringRef cls = getClass();
    return ((cls == llvm::StringRef(names)) || ...);
  }

  /// The member `name`, or null.
  mlir::Attribute getMember(llvm::StringRef name) const;
  mlir::Attribute getMember(mlir::StringAttr name) const;
  /// The member `name` if it has type `AttrClass`, else null.
  template <typename AttrClass, typename Name>
  AttrClass getMember(Name name) const {
    return llvm::dyn_cast_or_null<AttrClass>(getMember(name));
  }

  /// Add or replace the member `name`.
  void setMember(llvm::StringRef name, mlir::Attribute value);
  void setMember(mlir::StringAttr name, mlir::Attribute value);
  /// Remove the member `name` (nothing when absent).
  void removeMember(llvm::StringRef name);
  void removeMember(mlir::StringAttr name);

  /// The field ID the annotation applies to: "norvex.fieldID" as an integer
  /// of any width, 0 when absent.
  uint64_t getFieldID() const;

  bool operator==(const Annotation &other) const {
    return attrDict == other.attrDict;
  }
  bool operator!=(const Annotation &other) const { return !(*this == other); }

private:
  mlir::MLIRContext *getContext() const { return attrDict.getContext(); }

  mlir::DictionaryAttr attrDict;
};

//===----------------------------------------------------------------------===//
// AnnotationSet
//===----------------------------------------------------------------------===//

/// An ordered list of annotations. Edits change this object only until
/// written back with `applyToOperation` or `applyToPort`.
class AnnotationSet {
public:
  /// An empty set in the given context.
  explicit AnnotationSet(mlir::MLIRContext *context);
  /// A set over an existing array; a null array is treated as empty.
  AnnotationSet(mlir::ArrayAttr annotations, mlir::MLIRContext *context);
  /// A set over a non-null array.
  explicit AnnotationSet(mlir::ArrayAttr annotations);
  /// A set of the given annotations, in order.
  AnnotationSet(llvm::ArrayRef<Annotation> annotations,
                mlir::MLIRContext *context);
  /// The set stored in `op`'s "annotations" attribute (the inherent attribute
  /// if the op has one, otherwise the discardable one); empty when missing.
  explicit AnnotationSet(mlir::Operation *op);

  /// The annotations of port `portNo` of `op`, read from its
  /// "portAnnotations" (a module-like, an instance or a memory); empty when
  /// the array is empty or missing.
  static AnnotationSet forPort(mlir::Operation *op, size_t portNo);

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
  Annotation operator[](size_t index) const {
    return Annotation(annotations[index]);
  }

  using iterator =
      llvm::mapped_iterator<mlir::ArrayAttr::iterator,
                            Annotation (*)(mlir::Attribute)>;
  /// Iteration in array order.
  iterator begin() const;
  iterator end() const;

  /// Whether some annotation has one of the given classes.
  template <typename... Names>
  bool hasAnnotation(llvm::StringRef first, Names... rest) const {
    return hasAnnotationImpl(first) || (hasAnnotationImpl(rest) || ...);
  }
  bool hasAnnotation(mlir::StringAttr className) const {
    return hasAnnotationImpl(className);
  }
  bool hasAnnotationImpl(llvm::StringRef className) const;
  bool hasAnnotationImpl(mlir::StringAttr className) const;

  /// The first annotation of the class, or a null annotation.
  Annotation getAnnotation(llvm::StringRef className) const;

  /// Whether the set holds a dont-touch annotation (class
  /// "firrtl.transforms.DontTouchAnnotation").
  bool hasDontTouch() const;
  /// Append a dont-touch annotation unless there is one; returns whether the
  /// set changed.
  bool addDontTouch();
  /// Remove every dont-touch annotation; returns whether any was removed.
  bool removeDontTouch();

  /// Append annotations.
  void addAnnotations(llvm::ArrayRef<Annotation> newAnnotations);
  void addAnnotations(llvm::ArrayRef<mlir::Attribute> newAnnotations);
  void addAnnotations(mlir::ArrayAttr newAnnotations);

  /// Remove the annotations of the class; returns whether any was removed.
  bool removeAnnotations(llvm::StringRef className);
  /// Remove the annotations for which `predicate` (called once per
  /// annotation, in order) is true; returns whether any was removed.
  bool removeAnnotations(llvm::function_ref<bool(Annotation)> predicate);

  /// Store the set as `op`'s "annotations": an op whose "annotations" is
  /// inherent gets the (possibly empty) array; otherwise the discardable
  /// attribute is set, or removed when the set is empty. Returns whether the
  /// stored attribute changed.
  bool applyToOperation(mlir::Operation *op) const;
  /// Store the set as the annotations of port `portNo` of `op` (a
  /// module-like, an instance or a memory). An empty "portAnnotations" is
  /// first re-created with one (empty) array per port; nothing is written
  /// when both it and this set are empty. Returns whether the attribute
  /// changed.
  bool applyToPort(mlir::Operation *op, size_t portNo) const;

  /// Remove from `op`'s annotations those of the class / those for which
  /// `predicate` is true, and write the result back. Returns whether anything
  /// was removed.
  static bool removeAnnotations(mlir::Operation *op, llvm::StringRef className);
  static bool removeAnnotations(mlir::Operation *op,
                                llvm::function_ref<bool(Annotation)> predicate);
  /// Remove from every port of `op` the annotations for which
  /// `predicate(portIndex, annotation)` is true. Returns whether anything was
  /// removed.
  static bool removePortAnnotations(
      mlir::Operation *op,
      llvm::function_ref<bool(unsigned, Annotation)> predicate);
  /// Remove the dont-touch annotations of `op`.
  static bool removeDontTouch(mlir::Operation *op);

  /// Whether `op`'s "annotations" holds an annotation of one of the classes;
  /// false when the attribute is missing, not an array, or empty.
  template <typename... Names>
  static bool hasAnnotation(mlir::Operation *op, llvm::StringRef first,
                            Names... rest) {
    auto array = getAnnotationsAttr(op);
    if (!array || array.empty())
      return false;
    AnnotationSet set(array);
    return set.hasAnnotation(first, rest...);
  }

  bool operator==(const AnnotationSet &other) const {
    return annotations == other.annotations;
  }
  bool operator!=(const AnnotationSet &other) const {
    return !(*this == other);
  }

private:
  /// `op`'s "annotations" array (inherent first, else discardable), or null.
  static mlir::ArrayAttr getAnnotationsAttr(mlir::Operation *op);

  mlir::ArrayAttr annotations;
};

} // namespace firrtl
} // namespace norvex

#endif
