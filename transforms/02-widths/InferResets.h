//===- InferResets.h - type helpers of reset inference ----------*- C++ -*-===//
//
// Reset inference numbers the fields of a value its own way: a bundle takes
// one ID and then the ranges of its elements, but a vector has a single range
// shared by all of its elements, so every element of a vector is one signal.
// These helpers compute that numbering, retype a leaf, test for fields inside
// empty vectors, and build the names that reports give a field.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_WIDTHS_INFERRESETS_H
#define NORVEX_TRANSFORMS_WIDTHS_INFERRESETS_H

#include "mlir/IR/Value.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include <optional>
#include <string>
#include <utility>

namespace norvex {
namespace firrtl {
namespace resets {

/// The largest field ID inside `type`: for a bundle the sum over its elements
/// of (their largest ID + 1), for a vector the element's largest ID + 1
/// whatever the length, 0 for everything else. Aliases are looked through.
unsigned getMaxFieldID(FIRRTLBaseType type);

/// The field ID of element `index` of `bundle`, relative to the bundle.
unsigned getFieldID(BundleType bundle, unsigned index);

/// The index of the element of `bundle` that holds `fieldID` (relative to the
/// bundle); element 0 when none does.
unsigned getIndexForFieldID(BundleType bundle, unsigned fieldID);

/// Whether the field lies inside a vector without elements.
bool isUselessVec(FIRRTLBaseType type, unsigned fieldID);

/// `oldType` with the leaf at `fieldID` replaced by `resetType` (made const
/// exactly when the old leaf is). Null when a type on the way to the leaf is
/// neither ground, bundle nor vector: such a value has no retyped form.
FIRRTLBaseType updateType(FIRRTLBaseType oldType, unsigned fieldID,
                          FIRRTLBaseType resetType);

/// The name reports give field `fieldID` of `value`: the base name of the
/// value (a port name; instance or memory name, ".", port name; the name of
/// a wire, node or register), then ".field" per bundle level and "[]" per
/// vector level. None when the value has no base name.
std::optional<std::string> getDisplayName(mlir::Value value, unsigned fieldID);

} // namespace resets
} // namespace firrtl
} // namespace norvex

#endif
