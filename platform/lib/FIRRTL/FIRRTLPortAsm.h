//===- FIRRTLPortAsm.h - textual form of port lists -------------*- C++ -*-===//
//
// Port lists of module-likes and instance-likes:
//   `(input %a: T, output b: U sym @s domains [0] annotations [...] loc(...))`
// Ports of bodies are SSA block arguments; ports of declarations without a
// body (and of instances) are written by name.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_LIB_FIRRTL_FIRRTLPORTASM_H
#define NORVEX_LIB_FIRRTL_FIRRTLPORTASM_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"

namespace norvex {
namespace firrtl {
namespace detail {

struct ParsedPort {
  mlir::StringAttr name;
  mlir::Type type;
  Direction direction = Direction::In;
  hw::InnerSymAttr sym;
  mlir::ArrayAttr domains;
  mlir::ArrayAttr annotations;
  mlir::Location loc;
  mlir::OpAsmParser::Argument arg;
  explicit ParsedPort(mlir::Location loc) : loc(loc) {}
};

/// Parse a parenthesized port list. With `hasSSANames`, ports are block
/// arguments (`%name`); otherwise names are bare identifiers or strings.
/// `allowSymbols` accepts the `sym` clause.
mlir::ParseResult parsePortList(mlir::OpAsmParser &parser, bool hasSSANames,
                                llvm::SmallVectorImpl<ParsedPort> &ports);

/// Print a port list. `args` are the block arguments of a body (empty for
/// ports written by name).
void printPortList(mlir::OpAsmPrinter &p, mlir::Operation *op,
                   mlir::ArrayRef<bool> directions, mlir::ArrayAttr names,
                   llvm::ArrayRef<mlir::Type> types, mlir::ArrayAttr symbols,
                   mlir::ArrayAttr domainInfo, mlir::ArrayAttr annotations,
                   mlir::ArrayAttr locations,
                   mlir::Block::BlockArgListType args);

/// The seven port attributes built from parsed ports; "portSymbols",
/// "portAnnotations" and "domainInfo" are empty when no port has any.
void addPortAttributes(mlir::OperationState &state,
                       llvm::ArrayRef<ParsedPort> ports,
                       bool withTypesAndSymbols = true);

} // namespace detail
} // namespace firrtl
} // namespace norvex

#endif
