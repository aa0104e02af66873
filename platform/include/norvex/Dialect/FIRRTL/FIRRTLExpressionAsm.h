#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLEXPRESSIONASM_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLEXPRESSIONASM_H

// Custom assembly directives of the reference, property and intrinsic ops.

#include "mlir/IR/OpImplementation.h"
// Integer property values are returned as APSInt.
#include "llvm/ADT/APSInt.h"
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "norvex/Dialect/HW/HWAttributes.h"

namespace norvex::firrtl {
/// An inner reference written as a nested symbol reference: `@M::@s`.
mlir::ParseResult parseRefOpsInnerRef(mlir::OpAsmParser &parser,
                                      hw::InnerRefAttr &attr);
void printRefOpsInnerRef(mlir::OpAsmPrinter &p, mlir::Operation *op,
                         hw::InnerRefAttr attr);

/// The target of a cross-module reference: `@path`, `@path, "suffix"`,
/// `"suffix"` or nothing. An empty suffix is not printed.
mlir::ParseResult parseXMRTarget(mlir::OpAsmParser &parser,
                                 mlir::FlatSymbolRefAttr &ref,
                                 mlir::StringAttr &suffix);
void printXMRTarget(mlir::OpAsmPrinter &p, mlir::Operation *op,
                    mlir::FlatSymbolRefAttr ref, mlir::StringAttr suffix);

/// An augmented bundle written in full: `#firrtl.augmented_bundle<{...}>`.
mlir::ParseResult parseIntrOpsFullAttr(mlir::OpAsmParser &parser,
                                       AugmentedBundleTypeAttr &attr);
void printIntrOpsFullAttr(mlir::OpAsmPrinter &p, mlir::Operation *op,
                          AugmentedBundleTypeAttr attr);

/// An optional parameter list `parameters [<W: i32 = 8>, ...]`; absent means
/// the empty list.
mlir::ParseResult parseIntrOpsParameters(mlir::OpAsmParser &parser,
                                         mlir::ArrayAttr &params);
void printIntrOpsParameters(mlir::OpAsmPrinter &p, mlir::Operation *op,
                            mlir::ArrayAttr params);

/// A path target kind by keyword: `reference`, `instance`, ...
mlir::ParseResult parsePropOpsTargetKind(mlir::OpAsmParser &parser,
                                         TargetKindAttr &kind);
void printPropOpsTargetKind(mlir::OpAsmPrinter &p, mlir::Operation *op,
                            TargetKindAttr kind);
} // namespace norvex::firrtl

#endif
