#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.cpp.inc"
