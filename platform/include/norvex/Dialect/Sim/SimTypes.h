#ifndef NORVEX_DIALECT_SIM_SIMTYPES_H
#define NORVEX_DIALECT_SIM_SIMTYPES_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/Types.h"
#include "norvex/Dialect/Sim/SimDialect.h"
#include "llvm/ADT/Hashing.h"
#include <optional>

#include "norvex/Dialect/Sim/SimEnums.h.inc"

namespace norvex {
namespace sim {

/// One argument of a DPI function: its name, type and direction.
struct DPIArgument {
  mlir::StringAttr name;
  mlir::Type type;
  DPIDirection direction;

  bool operator==(const DPIArgument &other) const {
    return name == other.name && type == other.type &&
           direction == other.direction;
  }
};

inline llvm::hash_code hash_value(const DPIArgument &arg) {
  return llvm::hash_combine(arg.name, arg.type, arg.direction);
}

} // namespace sim
} // namespace norvex

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/Sim/SimTypes.h.inc"

// The names and types of DPI arguments are reachable for MLIR's sub-element
// walker and replacer.
namespace mlir {
template <>
struct AttrTypeSubElementHandler<norvex::sim::DPIArgument> {
  static void walk(const norvex::sim::DPIArgument &param,
                   AttrTypeImmediateSubElementWalker &walker) {
    walker.walk(param.name);
    walker.walk(param.type);
  }
  static norvex::sim::DPIArgument
  replace(const norvex::sim::DPIArgument &param,
          AttrSubElementReplacements &attrRepls,
          TypeSubElementReplacements &typeRepls) {
    return {llvm::cast<StringAttr>(attrRepls.take_front(1)[0]),
            typeRepls.take_front(1)[0], param.direction};
  }
};
} // namespace mlir

#endif
