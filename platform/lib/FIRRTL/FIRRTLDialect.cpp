#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWDialect.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

#include "norvex/Dialect/FIRRTL/FIRRTLDialect.cpp.inc"

void FIRRTLDialect::initialize() {
  registerTypes();
  registerAttributes();
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/FIRRTL/FIRRTL.cpp.inc"
      >();
}

Operation *FIRRTLDialect::materializeConstant(OpBuilder &builder,
                                              Attribute value, Type type,
                                              Location loc) {
  // Hardware constants: integers, clocks and resets, aggregates.
  if (auto *op = materializeHardwareConstant(builder, value, type, loc))
    return op;

  // Property constants. Each pair: StringAttr + StringType, IntegerAttr +
  // FIntegerType, BoolAttr + BoolType, FloatAttr + DoubleType.
  // TODO: create the property constant ops here once they exist.

  return nullptr;
}
