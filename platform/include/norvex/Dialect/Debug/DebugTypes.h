#ifndef NORVEX_DIALECT_DEBUG_DEBUGTYPES_H
#define NORVEX_DIALECT_DEBUG_DEBUGTYPES_H

#include "mlir/IR/Types.h"
#include "norvex/Dialect/Debug/DebugDialect.h"

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/Debug/DebugTypes.h.inc"

#endif
