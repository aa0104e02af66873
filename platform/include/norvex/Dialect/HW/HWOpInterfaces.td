#ifndef NORVEX_HW_HWOPINTERFACES_TD
#define NORVEX_HW_HWOPINTERFACES_TD

include "mlir/IR/OpBase.td"

// InnerSymbolOpInterface and CombDataFlow are defined here.

#endif
