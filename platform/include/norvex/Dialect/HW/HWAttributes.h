#ifndef NORVEX_DIALECT_HW_HWATTRIBUTES_H
#define NORVEX_DIALECT_HW_HWATTRIBUTES_H

#include "mlir/IR/Attributes.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "norvex/Dialect/HW/HWDialect.h"

#include "norvex/Dialect/HW/HWEnums.h.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/HW/HWAttributes.h.inc"

#endif
