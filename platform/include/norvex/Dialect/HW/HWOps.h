#ifndef NORVEX_DIALECT_HW_HWOPS_H
#define NORVEX_DIALECT_HW_HWOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/SymbolTable.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Dialect/HW/HWTypes.h"

#define GET_OP_CLASSES
#include "norvex/Dialect/HW/HW.h.inc"

#endif
