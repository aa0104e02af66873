#ifndef NORVEX_DIALECT_SV_SVDIALECT_H
#define NORVEX_DIALECT_SV_SVDIALECT_H

#include "mlir/IR/Dialect.h"

#include "norvex/Dialect/SV/SVDialect.h.inc"

#endif
