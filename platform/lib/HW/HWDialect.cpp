#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWOps.h"

using namespace mlir;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWDialect.cpp.inc"

void HWDialect::initialize() {
  registerAttributes();
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/HW/HW.cpp.inc"
      >();
}
