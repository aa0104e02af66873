//===- AnnotationSet.cpp - annotations and lists of them ------------------===//

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Support/Assert.h"
#include "mlir/IR/Builders.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral annoClassKey = "class";
static constexpr llvm::StringLiteral annoFieldIDKey = "norvex.fieldID";
static constexpr llvm::StringLiteral dontTouchAnnoClass =
    "firrtl.transforms.DontTouchAnnotation";

//===----------------------------------------------------------------------===//
// Annotation
//===----------------------------------------------------------------------===//

Annotation::Annotation(DictionaryAttr anno, uint64_t fieldID) : attrDict(anno) {
  // Field 0 is expressed by the absence of the member, matching getFieldID, which returns 0 when
  // it finds none. An ID already in the dictionary is dropped, so the argument decides.
  if (fieldID == 0) {
    removeMember(annoFieldIDKey);
    return;
  }
  auto i32 = IntegerType::get(anno.getContext(), 32);
  setMember(annoFieldIDKey, IntegerAttr::get(i32, fieldID));
}

StringAttr Annotation::getClassAttr() const {
  return getMember<StringAttr>(annoClassKey);
}

StringRef Annotation::getClass() const {
  if (auto cls = getClassAttr())
    return cls.getValue();
  return {};
}

Attribute Annotation::getMember(StringRef name) const {
  // A null annotation reads as one without members, so the lookups for class and field ID work on
  // it as well.
  return attrDict ? attrDict.get(name) : Attribute();
}

Attribute Annotation::getMember(StringAttr name) const {
  return attrDict ? attrDict.get(name) : Attribute();
}

void Annotation::setMember(StringRef name, Attribute value) {
  setMember(StringAttr::get(getContext(), name), value);
}

void Annotation::setMember(StringAttr name, Attribute value) {
  // Attribute dictionaries are immutable, so a new one is built and only this object refers to it.
  // An operation or set holding the old dictionary does not change until the annotation is written
  // back. An existing member of that name is replaced.
  NamedAttrList attrs(attrDict);
  attrs.set(name, value);
  attrDict = attrs.getDictionary(getContext());
}

void Annotation::removeMember(StringRef name) {
  if (!attrDict.get(name))
    return;
  NamedAttrList attrs(attrDict);
  attrs.erase(name);
  attrDict = attrs.getDictionary(getContext());
}

void Annotation::removeMember(StringAttr name) {
  removeMember(name.getValue());
}

uint64_t Annotation::getFieldID() const {
  if (auto id = getMember<IntegerAttr>(annoFieldIDKey))
    return id.getValue().getLimitedValue();
  return 0;
}

//===----------------------------------------------------------------------===//
// AnnotationSet
//===----------------------------------------------------------------------===//

static Annotation toAnnotation(Attribute attr) { return Annotation(attr); }

// An empty set holds an empty array, not a null one, so iteration and size queries need no null
// check.
AnnotationSet::AnnotationSet(MLIRContext *context)
    : annotations(ArrayAttr::get(context, {})) {}

AnnotationSet::AnnotationSet(ArrayAttr annotations, MLIRContext *context)
    : annotations(annotations ? annotations : ArrayAttr::get(context, {})) {}

AnnotationSet::AnnotationSet(ArrayAttr annotations) : annotations(annotations) {
  // Without a context argument there is nothing to build an empty array from, so null is refused
  // here; callers with a possibly null array use the constructor that takes a context.
  NORVEX_ASSERT(annotations, "AnnotationSet needs a non-null array");
}

AnnotationSet::AnnotationSet(ArrayRef<Annotation> annos, MLIRContext *context) {
  SmallVector<Attribute> attrs;
  attrs.reserve(annos.size());
  for (auto anno : annos)
    attrs.push_back(anno.getAttr());
  annotations = ArrayAttr::get(context, attrs);
}

// The inherent attribute is preferred if it is set; if the operation has none, or has it unset,
// the discardable one is read. The result is null when neither exists or the value found is not an
// array.
ArrayAttr AnnotationSet::getAnnotationsAttr(Operation *op) {
  if (auto inherent = op->getInherentAttr("annotations"))
    if (*inherent)
      return llvm::dyn_cast<ArrayAttr>(*inherent);
  return llvm::dyn_cast_or_null<ArrayAttr>(
      op->getDiscardableAttr("annotations"));
}

AnnotationSet::AnnotationSet(Operation *op)
    : AnnotationSet(getAnnotationsAttr(op), op->getContext()) {}

/// The number of ports of a module-like, else of results (instances and
/// memories have one result per port).
static size_t getPortCount(Operation *op) {
  if (auto module = llvm::dyn_cast<FModuleLike>(op))
    return module.getNumPorts();
  return op->getNumResults();
}

static ArrayAttr getPortAnnotationsAttr(Operation *op) {
  return op->getAttrOfType<ArrayAttr>("portAnnotations");
}

AnnotationSet AnnotationSet::forPort(Operation *op, size_t portNo) {
  // Absent port annotations, an index past the end and an entry that is not an array all read as
  // an empty set, so callers need not tell them apart.
  auto all = getPortAnnotationsAttr(op);
  if (!all || portNo >= all.size())
    return AnnotationSet(op->getContext());
  return AnnotationSet(llvm::dyn_cast<ArrayAttr>(all[portNo]),
                       op->getContext());
}

AnnotationSet::iterator AnnotationSet::begin() const {
  // Each element is wrapped in an Annotation on access. Changing that object does not change the
  // set.
  return iterator(annotations.begin(), toAnnotation);
}

AnnotationSet::iterator AnnotationSet::end() const {
  return iterator(annotations.end(), toAnnotation);
}

// Compares the text of the class. An annotation without a class has the empty string here and
// would match an empty `className`.
bool AnnotationSet::hasAnnotationImpl(StringRef className) const {
  return llvm::any_of(*this, [&](Annotation anno) {
    return anno.getClass() == className;
  });
}

// String attributes are uniqued within a context, so this compares handles instead of characters.
// `className` has to come from the same context, and be of the same type, as the stored class.
bool AnnotationSet::hasAnnotationImpl(StringAttr className) const {
  return llvm::any_of(*this, [&](Annotation anno) {
    return anno.getClassAttr() == className;
  });
}

Annotation AnnotationSet::getAnnotation(StringRef className) const {
  for (auto anno : *this)
    if (anno.getClass() == className)
      return anno;
  // A null annotation means that no element matched; if several do, the first in list order is
  // returned.
  return {};
}

bool AnnotationSet::hasDontTouch() const {
  return hasAnnotationImpl(dontTouchAnnoClass);
}

// Returns whether the set changed. The check in front keeps repeated calls from piling up copies,
// since addAnnotations does not look for duplicates.
bool AnnotationSet::addDontTouch() {
  if (hasDontTouch())
    return false;
  auto *context = getContext();
  NamedAttribute cls(StringAttr::get(context, annoClassKey),
                     StringAttr::get(context, dontTouchAnnoClass));
  addAnnotations(ArrayRef<Attribute>(DictionaryAttr::get(context, {cls})));
  return true;
}

bool AnnotationSet::removeDontTouch() {
  return removeAnnotations(dontTouchAnnoClass);
}

void AnnotationSet::addAnnotations(ArrayRef<Annotation> newAnnotations) {
  if (newAnnotations.empty())
    return;
  // The array is immutable, so it is copied, extended at the end and uniqued again. Order is kept
  // and duplicates are allowed.
  SmallVector<Attribute> attrs(annotations.begin(), annotations.end());
  for (auto anno : newAnnotations)
    attrs.push_back(anno.getAttr());
  annotations = ArrayAttr::get(getContext(), attrs);
}

void AnnotationSet::addAnnotations(ArrayRef<Attribute> newAnnotations) {
  if (newAnnotations.empty())
    return;
  SmallVector<Attribute> attrs(annotations.begin(), annotations.end());
  attrs.append(newAnnotations.begin(), newAnnotations.end());
  annotations = ArrayAttr::get(getContext(), attrs);
}

void AnnotationSet::addAnnotations(ArrayAttr newAnnotations) {
  if (newAnnotations)
    addAnnotations(newAnnotations.getValue());
}

bool AnnotationSet::removeAnnotations(StringRef className) {
  return removeAnnotations(
      [&](Annotation anno) { return anno.getClass() == className; });
}

// Keeps the order of the remaining annotations and returns whether one was removed. The predicate
// runs once per annotation. Removing A from [A, B, A] keeps [B]; the sizes 1 and 3 differ, so the
// array is replaced.
bool AnnotationSet::removeAnnotations(
    llvm::function_ref<bool(Annotation)> predicate) {
  SmallVector<Attribute> kept;
  kept.reserve(annotations.size());
  for (auto attr : annotations)
    if (!predicate(Annotation(attr)))
      kept.push_back(attr);
  if (kept.size() == annotations.size())
    return false;
  annotations = ArrayAttr::get(getContext(), kept);
  return true;
}

/// Whether "annotations" is one of `op`'s inherent attributes. (For an op
/// without properties `getInherentAttr` answers with the discardable
/// attribute, so it cannot tell.)
static bool hasInherentAnnotations(Operation *op, StringAttr name) {
  // An unregistered operation has no info and counts as having no inherent attribute.
  auto info = op->getRegisteredInfo();
  return info && llvm::is_contained(info->getAttributeNames(), name);
}

// Returns whether the operation was modified, so a caller can track changes. The two kinds of
// storage treat an empty set differently: an inherent attribute is set to the empty array, a
// discardable one is removed.
bool AnnotationSet::applyToOperation(Operation *op) const {
  auto name = StringAttr::get(op->getContext(), "annotations");
  if (hasInherentAnnotations(op, name)) {
    // An unset attribute is null and thus differs from an empty array, so applying an empty set to
    // it stores the array and counts as a change.
    if (op->getInherentAttr(name).value_or(Attribute()) == annotations)
      return false;
    op->setInherentAttr(name, annotations);
    return true;
  }
  auto old = op->getDiscardableAttr(name);
  // The removal returns the old attribute, or null if there was none, so the result is true only
  // if something was dropped.
  if (empty())
    return bool(op->removeDiscardableAttr(name));
  if (old == annotations)
    return false;
  op->setDiscardableAttr(name, annotations);
  return true;
}

// The annotations of all ports live in one array with an entry per port, so changing one port
// rewrites the array. With three ports and no array yet, setting [a] on port 1 stores [[], [a],
// []].
bool AnnotationSet::applyToPort(Operation *op, size_t portNo) const {
  auto *context = op->getContext();
  auto old = getPortAnnotationsAttr(op);
  SmallVector<Attribute> all;
  if (old && !old.empty()) {
    all.assign(old.begin(), old.end());
  } else {
    // Nothing is stored and nothing is to be added, so no array of empty lists is created.
    if (empty())
      return false;
    all.assign(getPortCount(op), ArrayAttr::get(context, {}));
  }
  NORVEX_ASSERT(portNo < all.size(), "port index out of range");
  all[portNo] = annotations;
  auto updated = ArrayAttr::get(context, all);
  // Equal arrays are the same uniqued attribute, so this detects an unchanged port without
  // comparing elements.
  if (updated == old)
    return false;
  op->setAttr("portAnnotations", updated);
  return true;
}

bool AnnotationSet::removeAnnotations(Operation *op, StringRef className) {
  return removeAnnotations(
      op, [&](Annotation anno) { return anno.getClass() == className; });
}

bool AnnotationSet::removeAnnotations(
    Operation *op, llvm::function_ref<bool(Annotation)> predicate) {
  auto array = getAnnotationsAttr(op);
  if (!array || array.empty())
    return false;
  // The array is known to be non-null here, as this constructor requires.
  AnnotationSet set(array);
  if (!set.removeAnnotations(predicate))
    return false;
  // The operation is written only after a removal, so a predicate that matches nothing leaves it
  // untouched.
  set.applyToOperation(op);
  return true;
}

bool AnnotationSet::removePortAnnotations(
    Operation *op, llvm::function_ref<bool(unsigned, Annotation)> predicate) {
  auto all = getPortAnnotationsAttr(op);
  if (!all || all.empty())
    return false;
  SmallVector<Attribute> updated;
  updated.reserve(all.size());
  bool changed = false;
  for (auto [index, attr] : llvm::enumerate(all)) {
    // An entry that is not an array counts as empty and is written back as an empty array if
    // another port changes.
    AnnotationSet set(llvm::dyn_cast<ArrayAttr>(attr), op->getContext());
    // The call stands on the right of `|=`, which does not short-circuit, so every port is
    // filtered even after an earlier one changed. The predicate receives the port index along with
    // the annotation.
    changed |= set.removeAnnotations(
        [&](Annotation anno) { return predicate(index, anno); });
    // Ports left without annotations keep an empty entry, because the position in the array is the
    // port number.
    updated.push_back(set.getArrayAttr());
  }
  if (!changed)
    return false;
  op->setAttr("portAnnotations", ArrayAttr::get(op->getContext(), updated));
  return true;
}

bool AnnotationSet::removeDontTouch(Operation *op) {
  return removeAnnotations(op, dontTouchAnnoClass);
}
