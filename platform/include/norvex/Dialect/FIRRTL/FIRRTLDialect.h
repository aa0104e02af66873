#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLDIALECT_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLDIALECT_H

#include "mlir/IR/Dialect.h"
#include "mlir/IR/DialectImplementation.h"

#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h.inc"

#endif
