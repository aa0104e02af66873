#include "norvex/Dialect/HW/HWTypes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/HW/HWTypes.cpp.inc"

void HWDialect::registerTypes() {}
