/*
 * Registers the SV dialect's attributes, types and operations, and holds their generated
 * definitions, including the operation classes. The definitions precede the registration code
 * because the templates there need complete types.
 */
#include "norvex/Dialect/SV/SVDialect.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::sv;

#include "norvex/Dialect/SV/SVDialect.cpp.inc"
#include "norvex/Dialect/SV/SVEnums.cpp.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/SV/SVAttributes.cpp.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/SV/SVTypes.cpp.inc"
#define GET_OP_CLASSES
#include "norvex/Dialect/SV/SV.cpp.inc"

void SVDialect::initialize() {
  registerAttributes();
  registerTypes();
  // The same generated file is included twice: the macro set beforehand selects class definitions
  // above and a comma-separated list of names here.
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/SV/SV.cpp.inc"
      >();
}

void SVDialect::registerAttributes() {
  addAttributes<
#define GET_ATTRDEF_LIST
#include "norvex/Dialect/SV/SVAttributes.cpp.inc"
      >();
}

void SVDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/SV/SVTypes.cpp.inc"
      >();
}
