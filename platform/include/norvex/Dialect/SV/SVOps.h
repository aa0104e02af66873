#ifndef NORVEX_DIALECT_SV_SVOPS_H
#define NORVEX_DIALECT_SV_SVOPS_H

#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/RegionKindInterface.h"
#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/SV/SVDialect.h"

#include "norvex/Dialect/SV/SVEnums.h.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/SV/SVAttributes.h.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/SV/SVTypes.h.inc"
#define GET_OP_CLASSES
#include "norvex/Dialect/SV/SV.h.inc"

#endif
