#ifndef NORVEX_DIALECT_SIM_SIMOPS_H
#define NORVEX_DIALECT_SIM_SIMOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/Seq/SeqTypes.h"
#include "norvex/Dialect/Sim/SimDialect.h"
#include "norvex/Dialect/Sim/SimTypes.h"

#define GET_OP_CLASSES
#include "norvex/Dialect/Sim/Sim.h.inc"

#endif
