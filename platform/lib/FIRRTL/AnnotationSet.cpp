#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Support/Assert.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static DictionaryAttr castToDict(Attribute attr) {
  return llvm::cast<DictionaryAttr>(attr);
}

AnnotationSet::AnnotationSet(MLIRContext *context)
    : annotations(ArrayAttr::get(context, {})) {}

AnnotationSet::AnnotationSet(ArrayAttr annotations, MLIRContext *context)
    : annotations(annotations ? annotations : ArrayAttr::get(context, {})) {}

AnnotationSet::AnnotationSet(ArrayAttr annotations) : annotations(annotations) {
  NORVEX_ASSERT(annotations, "AnnotationSet needs a non-null array");
}

AnnotationSet::AnnotationSet(Operation *op) {
  ArrayAttr array;
  if (auto inherent = op->getInherentAttr("annotations"))
    array = llvm::dyn_cast_or_null<ArrayAttr>(*inherent);
  else
    array = llvm::dyn_cast_or_null<ArrayAttr>(op->getDiscardableAttr("annotations"));
  annotations = array ? array : ArrayAttr::get(op->getContext(), {});
}

AnnotationSet::iterator AnnotationSet::begin() const {
  return iterator(annotations.begin(), castToDict);
}

AnnotationSet::iterator AnnotationSet::end() const {
  return iterator(annotations.end(), castToDict);
}
