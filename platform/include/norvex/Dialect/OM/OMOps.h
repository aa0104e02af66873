/*
 * Pulls in the MLIR and OM headers that the generated OM operation code builds on, then the
 * operation interfaces ahead of the operation classes.
 */
#ifndef NORVEX_DIALECT_OM_OMOPS_H
#define NORVEX_DIALECT_OM_OMOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/RegionKindInterface.h"
#include "mlir/IR/SymbolTable.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/OM/OMDialect.h"
#include "norvex/Dialect/OM/OMTypes.h"
#include <optional>

namespace norvex::om {
// Declared here so that the interface header included next can name this class before the op
// classes follow.
class ClassFieldsOp;
} // namespace norvex::om

#include "norvex/Dialect/OM/OMOpInterfaces.h.inc"

#define GET_OP_CLASSES
#include "norvex/Dialect/OM/OM.h.inc"

#endif
