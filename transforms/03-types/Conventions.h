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

} // namespace firrtl
} // namespace norvex

#endif // NORVEX_TRANSFORMS_TYPES_CONVENTIONS_H
