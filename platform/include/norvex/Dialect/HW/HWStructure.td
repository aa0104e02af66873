#ifndef NORVEX_HW_HWSTRUCTURE_TD
#define NORVEX_HW_HWSTRUCTURE_TD

include "norvex/Dialect/HW/HWDialect.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"
include "mlir/IR/SymbolInterfaces.td"

// HierPathOp is defined here.

#endif
