#ifndef NORVEX_DIALECT_EMIT_EMITDIALECT_H
#define NORVEX_DIALECT_EMIT_EMITDIALECT_H

#include "mlir/IR/Dialect.h"

#include "norvex/Dialect/Emit/EmitDialect.h.inc"

#endif
