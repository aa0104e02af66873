/*
 * Reads and writes the list of SV attributes attached to an operation. An empty list is treated as
 * no list at all, so callers see null in both cases.
 */
#include "norvex/Dialect/SV/SVAttributes.h"
#include "llvm/ADT/SmallVector.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::sv;

ArrayAttr sv::getSVAttributes(Operation *op) {
  auto attrs = op->getAttrOfType<ArrayAttr>(getSVAttributesAttrName());
  if (attrs && attrs.empty())
    return {};
  return attrs;
}

// Null and empty lists both remove the attribute; the other setters end up here.
void sv::setSVAttributes(Operation *op, ArrayAttr attrs) {
  if (attrs && !attrs.empty())
    op->setAttr(getSVAttributesAttrName(), attrs);
  else
    op->removeAttr(getSVAttributesAttrName());
}

void sv::setSVAttributes(Operation *op, ArrayRef<SVAttributeAttr> attrs) {
  SmallVector<Attribute> list(attrs.begin(), attrs.end());
  setSVAttributes(op, ArrayAttr::get(op->getContext(), list));
}

void sv::addSVAttributes(Operation *op, ArrayRef<SVAttributeAttr> attrs) {
  if (attrs.empty())
    return;
  SmallVector<Attribute> list;
  // New entries follow the existing ones without removing duplicates: adding [a, b] to [a] gives
  // [a, a, b].
  if (ArrayAttr existing = getSVAttributes(op))
    list.append(existing.begin(), existing.end());
  list.append(attrs.begin(), attrs.end());
  setSVAttributes(op, ArrayAttr::get(op->getContext(), list));
}
