#ifndef NORVEX_DIALECT_HW_HWTYPEINTERFACES_H
#define NORVEX_DIALECT_HW_HWTYPEINTERFACES_H

#include "mlir/IR/Types.h"
#include <utility>

#include "norvex/Dialect/HW/HWTypeInterfaces.h.inc"

#endif
