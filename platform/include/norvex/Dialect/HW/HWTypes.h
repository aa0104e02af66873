#ifndef NORVEX_DIALECT_HW_HWTYPES_H
#define NORVEX_DIALECT_HW_HWTYPES_H

#include "mlir/IR/BuiltinTypes.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/HW/HWTypes.h.inc"

#endif
