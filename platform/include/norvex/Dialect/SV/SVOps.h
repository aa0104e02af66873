#ifndef NORVEX_DIALECT_SV_SVOPS_H
#define NORVEX_DIALECT_SV_SVOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/RegionKindInterface.h"
#include "mlir/IR/SymbolTable.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Dialect/HW/HWTypes.h"
#include "norvex/Dialect/SV/SVAttributes.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include <functional>

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/SV/SVTypes.h.inc"
#define GET_OP_CLASSES
#include "norvex/Dialect/SV/SV.h.inc"

#endif
