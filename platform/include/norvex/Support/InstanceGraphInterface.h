#ifndef NORVEX_SUPPORT_INSTANCEGRAPHINTERFACE_H
#define NORVEX_SUPPORT_INSTANCEGRAPHINTERFACE_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/SymbolTable.h"

#include "norvex/Support/InstanceGraphInterface.h.inc"

#endif
