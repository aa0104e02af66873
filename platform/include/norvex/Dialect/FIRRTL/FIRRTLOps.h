#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLOPS_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/RegionKindInterface.h"
#include "mlir/IR/SymbolTable.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWOps.h"

#define GET_OP_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTL.h.inc"

#endif
