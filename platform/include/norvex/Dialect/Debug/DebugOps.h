#ifndef NORVEX_DIALECT_DEBUG_DEBUGOPS_H
#define NORVEX_DIALECT_DEBUG_DEBUGOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/Debug/DebugDialect.h"
#include "norvex/Dialect/Debug/DebugTypes.h"

#define GET_OP_CLASSES
#include "norvex/Dialect/Debug/Debug.h.inc"

#endif
