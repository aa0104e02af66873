#include "norvex/Dialect/HW/HWOps.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#define GET_OP_CLASSES
#include "norvex/Dialect/HW/HW.cpp.inc"
