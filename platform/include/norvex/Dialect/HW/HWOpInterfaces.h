#ifndef NORVEX_DIALECT_HW_HWOPINTERFACES_H
#define NORVEX_DIALECT_HW_HWOPINTERFACES_H

#include "mlir/IR/OpDefinition.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Support/FieldRef.h"
#include "llvm/ADT/SmallVector.h"
#include <optional>

namespace norvex {
namespace hw {

class InnerSymbolOpInterface;

namespace detail {
/// Checks that the fields named by an op's inner symbols exist in its target
/// result (only field 0 for an op without a target result).
mlir::LogicalResult verifyInnerSymAttr(InnerSymbolOpInterface op);
/// Checks that the inner symbols under an inner symbol table are unique.
mlir::LogicalResult verifyInnerSymbolTable(mlir::Operation *op);
} // namespace detail

/// Marks an operation (a module-like) whose ports and body form one inner
/// symbol table; the verifier checks that every inner symbol in it is unique.
/// Declared in ODS as the trait `InnerSymbolTable`.
template <typename ConcreteType>
class InnerSymbolTableTrait
    : public mlir::OpTrait::TraitBase<ConcreteType, InnerSymbolTableTrait> {
public:
  static mlir::LogicalResult verifyRegionTrait(mlir::Operation *op) {
    return detail::verifyInnerSymbolTable(op);
  }
};

} // namespace hw
} // namespace norvex

#include "norvex/Dialect/HW/HWOpInterfaces.h.inc"

#endif
