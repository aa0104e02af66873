/*
 * Registers the object-model dialect's types, attributes and operations from generated lists and
 * turns folded attributes back into constant operations. The generated definitions are included
 * ahead of the registration calls, which need the complete storage classes.
 */
#include "norvex/Dialect/OM/OMDialect.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/OM/OMOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::om;

#include "norvex/Dialect/OM/OMDialect.cpp.inc"
#include "norvex/Dialect/OM/OMEnums.cpp.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/OM/OMTypes.cpp.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/OM/OMAttributes.cpp.inc"

void OMDialect::initialize() {
  registerTypes();
  registerAttributes();
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/OM/OM.cpp.inc"
      >();
}

void OMDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/OM/OMTypes.cpp.inc"
      >();
}

void OMDialect::registerAttributes() {
  addAttributes<
#define GET_ATTRDEF_LIST
#include "norvex/Dialect/OM/OMAttributes.cpp.inc"
      >();
}

Operation *OMDialect::materializeConstant(OpBuilder &builder, Attribute value,
                                          Type type, Location loc) {
  auto typed = dyn_cast<TypedAttr>(value);
  // A null result tells the folder that no constant could be built. An om::IntegerAttr, for
  // example, materializes only when the requested type is !om.Integer.
  if (!typed || typed.getType() != type)
    return nullptr;
  return ConstantOp::create(builder, loc, typed);
}

/// An object-model integer is always of type !om.Integer.
Type om::IntegerAttr::getType() const {
  return OMIntegerType::get(getContext());
}
