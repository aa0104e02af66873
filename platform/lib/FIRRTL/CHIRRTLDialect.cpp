#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "mlir/IR/DialectImplementation.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::chirrtl;

#include "norvex/Dialect/FIRRTL/CHIRRTLDialect.cpp.inc"
#include "norvex/Dialect/FIRRTL/CHIRRTLEnums.cpp.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/FIRRTL/CHIRRTLAttributes.cpp.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/FIRRTL/CHIRRTLTypes.cpp.inc"
#define GET_OP_CLASSES
#include "norvex/Dialect/FIRRTL/CHIRRTL.cpp.inc"

void CHIRRTLDialect::initialize() {
  registerTypes();
  registerAttributes();
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/FIRRTL/CHIRRTL.cpp.inc"
      >();
}

void CHIRRTLDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/FIRRTL/CHIRRTLTypes.cpp.inc"
      >();
}

void CHIRRTLDialect::registerAttributes() {}

Type CHIRRTLDialect::parseType(DialectAsmParser &parser) const {
  parser.emitError(parser.getNameLoc(), "unknown chirrtl type");
  return {};
}

void CHIRRTLDialect::printType(Type type, DialectAsmPrinter &os) const {}
