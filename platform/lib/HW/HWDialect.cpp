/*
 * Registers the HW attributes, types and operations with the dialect and turns folded integer
 * values back into constant operations.
 */
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWOps.h"

using namespace mlir;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWDialect.cpp.inc"

void HWDialect::initialize() {
  registerAttributes();
  registerTypes();
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/HW/HW.cpp.inc"
      >();
}

Operation *HWDialect::materializeConstant(OpBuilder &builder, Attribute value,
                                          Type type, Location loc) {
  auto attr = llvm::dyn_cast<IntegerAttr>(value);
  // ConstantOp needs an integer attribute whose type equals the result type; null tells the folder
  // that no constant can be built.
  if (attr && llvm::isa<IntegerType>(type) && attr.getType() == type)
    return ConstantOp::create(builder, loc, attr);
  return nullptr;
}
