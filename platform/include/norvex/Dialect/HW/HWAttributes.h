#ifndef NORVEX_DIALECT_HW_HWATTRIBUTES_H
#define NORVEX_DIALECT_HW_HWATTRIBUTES_H

#include "mlir/IR/Attributes.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpImplementation.h"
#include "norvex/Dialect/HW/HWDialect.h"

#include "norvex/Dialect/HW/HWEnums.h.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/HW/HWAttributes.h.inc"

namespace norvex {
namespace hw {

/// Parses inner symbols in the form used inside operation syntax: `@s` (a
/// public symbol on field 0) or `[<@s, 0, public>, <@t, 2, private>]`.
mlir::ParseResult parseInnerSym(mlir::AsmParser &parser, InnerSymAttr &sym);

/// Prints inner symbols in the form read by `parseInnerSym`.
void printInnerSym(mlir::AsmPrinter &printer, InnerSymAttr sym);

/// The same, with the signature of an ODS `custom<InnerSym>($inner_sym)`
/// directive.
void printInnerSym(mlir::OpAsmPrinter &printer, mlir::Operation *op,
                   InnerSymAttr sym);

/// Parses the body of a file-like attribute, `<"text", flag, ...>`, where
/// every flag is one of `flagNames`, given at most once and in any order;
/// `flags[i]` is set when `flagNames[i]` was given.
mlir::ParseResult
parseStringWithFlags(mlir::AsmParser &parser, std::string &text,
                     llvm::ArrayRef<llvm::StringRef> flagNames,
                     llvm::MutableArrayRef<bool> flags);

/// Prints the form read by `parseStringWithFlags`: the flags that are set,
/// in the order given.
void printStringWithFlags(
    mlir::AsmPrinter &printer, llvm::StringRef text,
    llvm::ArrayRef<std::pair<llvm::StringRef, bool>> flags);

} // namespace hw
} // namespace norvex

#endif
