#ifndef NORVEX_DIALECT_HW_HWDIALECT_H
#define NORVEX_DIALECT_HW_HWDIALECT_H

#include "mlir/IR/Dialect.h"

#include "norvex/Dialect/HW/HWDialect.h.inc"

#endif
