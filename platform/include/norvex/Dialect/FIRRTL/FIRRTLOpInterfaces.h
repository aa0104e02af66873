#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLOPINTERFACES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLOPINTERFACES_H

#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Support/InstanceGraphInterface.h"

#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.h.inc"

#endif
