#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

#include "norvex/Dialect/FIRRTL/FIRRTLEnums.cpp.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.cpp.inc"

void FIRRTLDialect::registerAttributes() {
  addAttributes<
#define GET_ATTRDEF_LIST
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.cpp.inc"
      >();
}
