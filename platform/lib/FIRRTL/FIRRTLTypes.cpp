#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.cpp.inc"

void FIRRTLDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.cpp.inc"
      >();
}

Type FIRRTLDialect::parseType(DialectAsmParser &parser) const {
  parser.emitError(parser.getNameLoc(), "unknown firrtl type");
  return {};
}

void FIRRTLDialect::printType(Type type, DialectAsmPrinter &os) const {}
