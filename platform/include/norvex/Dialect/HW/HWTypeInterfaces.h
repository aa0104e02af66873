#ifndef NORVEX_DIALECT_HW_HWTYPEINTERFACES_H
#define NORVEX_DIALECT_HW_HWTYPEINTERFACES_H

#include "mlir/IR/Types.h"
#include <utility>

#include "norvex/Dialect/HW/HWTypeInterfaces.h.inc"

namespace norvex {
namespace hw {
/// Field-ID queries on any type. Types implementing FieldIDTypeInterface
/// answer them; every other type is a leaf with the single field 0.
namespace FieldIdImpl {
uint64_t getMaxFieldID(mlir::Type type);
/// (type of the field one level down, field ID relative to it); field 0
/// gives the type itself.
std::pair<mlir::Type, uint64_t> getSubTypeByFieldID(mlir::Type type,
                                                    uint64_t fieldID);
/// The type of the field, descending all levels.
mlir::Type getFinalTypeByFieldID(mlir::Type type, uint64_t fieldID);
/// (field ID relative to element `index`, whether it lies inside it).
std::pair<uint64_t, bool> projectToChildFieldID(mlir::Type type,
                                                uint64_t fieldID,
                                                uint64_t index);
uint64_t getIndexForFieldID(mlir::Type type, uint64_t fieldID);
uint64_t getFieldID(mlir::Type type, uint64_t index);
std::pair<uint64_t, uint64_t> getIndexAndSubfieldID(mlir::Type type,
                                                    uint64_t fieldID);
} // namespace FieldIdImpl
} // namespace hw
} // namespace norvex

#endif
