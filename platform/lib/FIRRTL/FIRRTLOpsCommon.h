//===- FIRRTLOpsCommon.h - clauses shared by FIRRTL ops ------*- C++ -*-===//
//
// Parsing and printing of the optional clauses that declarations, CHIRRTL
// memories and instance-likes write the same way:
//   `droppable`, `sym ...`, `annotations [...]`, `init #firrtl.meminit<...>`
//   and `prefix "P"`.
// Each parser adds its attribute to the operation state; each printer writes
// the clause with a leading space, or nothing when the attribute is absent or
// empty.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_LIB_FIRRTL_FIRRTLOPSCOMMON_H
#define NORVEX_LIB_FIRRTL_FIRRTLOPSCOMMON_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"

namespace norvex {
namespace firrtl {
namespace detail {

/// The attributes every declaration builder sets alike: "name", "nameKind",
/// "annotations" (an empty array when null), "inner_sym" (left out when
/// empty) and, when `forceable`, "forceable".
void buildDeclAttrs(mlir::OpBuilder &builder, mlir::OperationState &state,
                    llvm::StringRef name, NameKindEnum nameKind,
                    mlir::ArrayAttr annotations, hw::InnerSymAttr innerSym,
                    bool forceable);

/// The name string right after the op name, as "name".
mlir::ParseResult parseDeclName(mlir::OpAsmParser &parser,
                                mlir::OperationState &result);
void printDeclHead(mlir::OpAsmPrinter &p, mlir::Operation *op);

/// `[droppable]` as "nameKind"; without the keyword the name is interesting.
mlir::ParseResult parseNameKindClause(mlir::OpAsmParser &parser,
                                      mlir::OperationState &result);
void printNameKindClause(mlir::OpAsmPrinter &p, mlir::Operation *op);

/// `[sym <inner symbols>]` as "inner_sym".
mlir::ParseResult parseSymClause(mlir::OpAsmParser &parser,
                                 mlir::OperationState &result);
void printSymClause(mlir::OpAsmPrinter &p, mlir::Operation *op);

/// `[annotations [...]]` as `attrName`; an empty array when absent.
mlir::ParseResult
parseAnnotationsClause(mlir::OpAsmParser &parser, mlir::OperationState &result,
                       llvm::StringRef attrName = "annotations");
void printAnnotationsClause(mlir::OpAsmPrinter &p, mlir::Operation *op,
                            llvm::StringRef attrName = "annotations");

/// `[init <attr>] [prefix "P"]` of memories, as "init" and "prefix".
mlir::ParseResult parseMemInitClauses(mlir::OpAsmParser &parser,
                                      mlir::OperationState &result);
void printMemInitClauses(mlir::OpAsmPrinter &p, mlir::Operation *op);

} // namespace detail
} // namespace firrtl
} // namespace norvex

#endif
