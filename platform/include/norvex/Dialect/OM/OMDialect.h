#ifndef NORVEX_DIALECT_OM_OMDIALECT_H
#define NORVEX_DIALECT_OM_OMDIALECT_H

#include "mlir/IR/Dialect.h"

#include "norvex/Dialect/OM/OMDialect.h.inc"

#endif
