//===- LowerSignatures.h - field-ID ranges of port symbols and annotations -===//
//
// When a port is divided into several new ports, each new port covers a
// contiguous range of the old port's field IDs. The helpers here find the
// inner-symbol entries and annotations that fall in such a range and re-base
// them onto the new port.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_LOWERSIGNATURES_H
#define NORVEX_TRANSFORMS_LOWERSIGNATURES_H

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"
#include <algorithm>
#include <cstdint>

namespace norvex {
namespace firrtl {

/// The field ID an element of a search list applies to. Annotation field IDs
/// are read as unsigned 32-bit values.
inline uint64_t fieldIDOf(hw::InnerSymPropertiesAttr prop) {
  return prop.getFieldID();
}
inline uint64_t fieldIDOf(const Annotation &anno) {
  return uint32_t(anno.getFieldID());
}

/// The elements of one port (inner-symbol entries or annotations), sorted by
/// field ID, for range look-ups. Elements that share a field ID keep their
/// original relative order.
template <typename T> class FieldIDSearch {
public:
  FieldIDSearch() = default;
  explicit FieldIDSearch(llvm::ArrayRef<T> elements)
      : elements(elements.begin(), elements.end()) {
    sortElements();
  }
  /// The entries of an inner symbol; a null symbol gives an empty list.
  template <typename U = T,
            typename = std::enable_if_t<
                std::is_same<U, hw::InnerSymPropertiesAttr>::value>>
  explicit FieldIDSearch(hw::InnerSymAttr sym) {
    if (sym)
      elements.append(sym.begin(), sym.end());
    sortElements();
  }
  /// The annotations of an annotation set.
  template <typename U = T,
            typename = std::enable_if_t<std::is_same<U, Annotation>::value>>
  explicit FieldIDSearch(const AnnotationSet &annos) {
    for (auto anno : annos)
      elements.push_back(anno);
    sortElements();
  }

  /// The run of elements whose field ID lies in [low, high].
  llvm::ArrayRef<T> find(uint64_t low, uint64_t high) const {
    if (low > high)
      return {};
    auto begin = std::lower_bound(
        elements.begin(), elements.end(), low,
        [](const T &e, uint64_t id) { return fieldIDOf(e) < id; });
    auto end = std::upper_bound(
        begin, elements.end(), high,
        [](uint64_t id, const T &e) { return id < fieldIDOf(e); });
    return llvm::ArrayRef<T>(elements.data() + (begin - elements.begin()),
                             end - begin);
  }
  /// Whether no element has a field ID in [low, high].
  bool empty(uint64_t low, uint64_t high) const {
    return find(low, high).empty();
  }
  size_t size() const { return elements.size(); }

private:
  void sortElements() {
    std::stable_sort(elements.begin(), elements.end(),
                     [](const T &a, const T &b) {
                       return fieldIDOf(a) < fieldIDOf(b);
                     });
  }

  llvm::SmallVector<T, 4> elements;
};

using SymbolSearch = FieldIDSearch<hw::InnerSymPropertiesAttr>;
using AnnotationSearch = FieldIDSearch<Annotation>;

/// The inner symbol of a new port covering the field IDs [low, high]: every
/// entry in the range with the same name and visibility and its field ID
/// made relative to `low`; null when no entry lies in the range.
hw::InnerSymAttr symbolsForFieldIDRange(mlir::MLIRContext *context,
                                        const SymbolSearch &symbols,
                                        uint64_t low, uint64_t high);

/// The annotations of a new port covering the field IDs [low, high], in
/// field-ID order, each re-based to its field ID minus `low` (a resulting 0
/// drops the field-ID key). An empty array when none applies.
mlir::ArrayAttr annosForFieldIDRange(mlir::MLIRContext *context,
                                     const AnnotationSearch &annotations,
                                     uint64_t low, uint64_t high);

} // namespace firrtl
} // namespace norvex

#endif
