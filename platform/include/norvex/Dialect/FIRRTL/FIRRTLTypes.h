#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLTYPES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLTYPES_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/BuiltinTypes.h"
#include "mlir/IR/Types.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h.inc"

#endif
