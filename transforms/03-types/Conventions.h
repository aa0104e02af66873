//===- Conventions.h - port convention a module is lowered under ----------===//
//
// A module that any instance choice instantiates is lowered as scalarized,
// whatever its own convention, so that all alternatives of the choice agree
// on one port list. Type lowering and signature lowering both follow this.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_TYPES_CONVENTIONS_H
#define NORVEX_TRANSFORMS_TYPES_CONVENTIONS_H

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"

namespace norvex {
namespace firrtl {

inline Convention getLoweringConvention(FModuleLike module,
                                        InstanceGraph &instanceGraph) {
  if (auto *node = instanceGraph.lookupOrNull(module.getModuleNameAttr()))
    for (auto *use : node->uses())
      if (use->getInstance<InstanceChoiceOp>())
        return Convention::Scalarized;
  return module.getConvention();
}

/// Attribute names the type and signature lowerings read and write on every
/// module and declaration, interned once per run.
struct AttrCache {
  explicit AttrCache(mlir::MLIRContext *context)
      : nameAttr(mlir::StringAttr::get(context, "name")),
        nameKindAttr(mlir::StringAttr::get(context, "nameKind")),
        sPortDirections(mlir::StringAttr::get(context, "portDirections")),
        sPortNames(mlir::StringAttr::get(context, "portNames")),
        sPortTypes(mlir::StringAttr::get(context, "portTypes")),
        sPortLocations(mlir::StringAttr::get(context, "portLocations")),
        sPortAnnotations(mlir::StringAttr::get(context, "portAnnotations")),
        sDomainInfo(mlir::StringAttr::get(context, "domainInfo")),
        sPortSymbols(mlir::StringAttr::get(context, "portSymbols")),
        sAnnotations(mlir::StringAttr::get(context, "annotations")),
        aEmpty(mlir::ArrayAttr::get(context, {})) {}

  mlir::StringAttr nameAttr, nameKindAttr, sPortDirections, sPortNames,
      sPortTypes, sPortLocations, sPortAnnotations, sDomainInfo, sPortSymbols,
      sAnnotations;
  mlir::ArrayAttr aEmpty;
};

} // namespace firrtl
} // namespace norvex

#endif // NORVEX_TRANSFORMS_TYPES_CONVENTIONS_H
