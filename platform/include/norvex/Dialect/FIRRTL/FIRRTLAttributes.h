#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLATTRIBUTES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLATTRIBUTES_H

#include "mlir/IR/BuiltinAttributes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"

#include "norvex/Dialect/FIRRTL/FIRRTLEnums.h.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h.inc"

#endif
