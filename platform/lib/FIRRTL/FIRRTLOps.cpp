// Generated definitions of every FIRRTL operation. Hand-written methods,
// verifiers and custom assembly live in the FIRRTL*.cpp file of the op group.
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "mlir/IR/OpImplementation.h"
#include "norvex/Support/BodyRegion.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

#define GET_OP_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTL.cpp.inc"
