#ifndef NORVEX_DIALECT_DEBUG_DEBUGDIALECT_H
#define NORVEX_DIALECT_DEBUG_DEBUGDIALECT_H

#include "mlir/IR/Dialect.h"

#include "norvex/Dialect/Debug/DebugDialect.h.inc"

#endif
