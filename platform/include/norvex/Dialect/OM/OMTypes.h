#ifndef NORVEX_DIALECT_OM_OMTYPES_H
#define NORVEX_DIALECT_OM_OMTYPES_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/BuiltinTypes.h"
#include "mlir/IR/Types.h"
#include "norvex/Dialect/OM/OMDialect.h"

#include "norvex/Dialect/OM/OMEnums.h.inc"

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/OM/OMTypes.h.inc"

#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/OM/OMAttributes.h.inc"

#endif
