/*
 * Registers the dialect's types, attributes, operations and intrinsic lowering interface, and
 * turns constant attributes back into ops. When a fold yields an attribute, MLIR asks the dialect
 * for an op producing it at a given type; hardware constants are tried first, then property
 * constants, each picked by pairing the attribute kind with the type. A null result means that no
 * constant op fits that pair.
 */
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/FIRRTL/FIRRTLIntrinsicLowering.h"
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
  addIntrinsicLoweringInterface(*this);
}

Operation *FIRRTLDialect::materializeConstant(OpBuilder &builder,
                                              Attribute value, Type type,
                                              Location loc) {
  // Hardware constants: integers, clocks and resets, aggregates.
  if (auto *op = materializeHardwareConstant(builder, value, type, loc))
    return op;

  // Property constants.
  if (auto string = dyn_cast<StringAttr>(value)) {
    if (isa<StringType>(type))
      return StringConstantOp::create(builder, loc, string);
    return nullptr;
  }
  // In MLIR a BoolAttr is also an i1 IntegerAttr, so the type test belongs in this condition: a
  // boolean wanted as FIntegerType falls through to the integer case.
  if (auto boolean = dyn_cast<BoolAttr>(value); boolean && isa<BoolType>(type))
    return BoolConstantOp::create(builder, loc, boolean);
  if (auto integer = dyn_cast<IntegerAttr>(value);
      integer && isa<FIntegerType>(type))
    return FIntegerConstantOp::create(builder, loc, integer);
  if (auto real = dyn_cast<FloatAttr>(value); real && isa<DoubleType>(type)) {
    // The op stores an f64; other float widths convert.
    if (!real.getType().isF64())
      real = builder.getF64FloatAttr(real.getValueAsDouble());
    return DoubleConstantOp::create(builder, loc, real);
  }
  return nullptr;
}
