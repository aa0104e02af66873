#include "norvex/Dialect/HW/HWOpInterfaces.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWOpInterfaces.cpp.inc"
