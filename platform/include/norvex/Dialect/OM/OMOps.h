#ifndef NORVEX_DIALECT_OM_OMOPS_H
#define NORVEX_DIALECT_OM_OMOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "norvex/Dialect/OM/OMDialect.h"

#define GET_OP_CLASSES
#include "norvex/Dialect/OM/OM.h.inc"

#endif
