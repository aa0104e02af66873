#include "norvex/Dialect/HW/HWTypeInterfaces.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWTypeInterfaces.cpp.inc"
