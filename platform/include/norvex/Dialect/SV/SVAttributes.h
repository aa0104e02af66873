#ifndef NORVEX_DIALECT_SV_SVATTRIBUTES_H
#define NORVEX_DIALECT_SV_SVATTRIBUTES_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/Operation.h"
#include "norvex/Dialect/SV/SVDialect.h"

#include "norvex/Dialect/SV/SVEnums.h.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/SV/SVAttributes.h.inc"

namespace norvex {
namespace sv {

/// The name of the discardable attribute holding an op's SystemVerilog
/// attributes (an array of SVAttributeAttr).
inline llvm::StringRef getSVAttributesAttrName() { return "sv.attributes"; }

/// The SystemVerilog attributes of `op`, or null when it has none.
mlir::ArrayAttr getSVAttributes(mlir::Operation *op);

/// Replaces the SystemVerilog attributes of `op`; an empty list removes them.
void setSVAttributes(mlir::Operation *op, mlir::ArrayAttr attrs);
void setSVAttributes(mlir::Operation *op,
                     llvm::ArrayRef<SVAttributeAttr> attrs);

/// Appends to the SystemVerilog attributes of `op`.
void addSVAttributes(mlir::Operation *op,
                     llvm::ArrayRef<SVAttributeAttr> attrs);

} // namespace sv
} // namespace norvex

#endif
