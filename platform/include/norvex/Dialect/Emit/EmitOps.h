#ifndef NORVEX_DIALECT_EMIT_EMITOPS_H
#define NORVEX_DIALECT_EMIT_EMITOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/RegionKindInterface.h"
#include "norvex/Dialect/Emit/EmitDialect.h"
#include <functional>

#define GET_OP_CLASSES
#include "norvex/Dialect/Emit/Emit.h.inc"

#endif
