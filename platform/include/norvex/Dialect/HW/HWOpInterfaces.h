#ifndef NORVEX_DIALECT_HW_HWOPINTERFACES_H
#define NORVEX_DIALECT_HW_HWOPINTERFACES_H

#include "mlir/IR/OpDefinition.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Support/FieldRef.h"

#include "norvex/Dialect/HW/HWOpInterfaces.h.inc"

#endif
