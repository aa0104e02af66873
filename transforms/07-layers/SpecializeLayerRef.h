//===- SpecializeLayerRef.h - what a layer reference becomes --------------===//
//
// The rewrite of one layer path under a layer specialisation: enabled layers
// on the path disappear into the names of the layers below them, a disabled
// layer erases the reference, and layers that stay keep their place.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_LAYERS_SPECIALIZELAYERREF_H
#define NORVEX_TRANSFORMS_LAYERS_SPECIALIZELAYERREF_H

#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "llvm/ADT/DenseMap.h"
#include <optional>

namespace norvex {
namespace firrtl {

/// Layer path (from the outermost layer down) to its specialisation.
using LayerSpecializationTable =
    llvm::DenseMap<mlir::SymbolRefAttr, LayerSpecialization>;

/// The specialised form of `layerRef`: nullopt when the reference names a
/// disabled layer or lies under one; a null reference when every layer on
/// the path is enabled (the thing is always present); else the reference
/// with each run of enabled layers joined with "_" onto the next layer's
/// name. Layers the table does not hold take `defaultSpecialization`, and
/// without one they stay.
std::optional<mlir::SymbolRefAttr>
specializeLayerRef(mlir::SymbolRefAttr layerRef,
                   const LayerSpecializationTable &table,
                   std::optional<LayerSpecialization> defaultSpecialization);

} // namespace firrtl
} // namespace norvex

#endif
