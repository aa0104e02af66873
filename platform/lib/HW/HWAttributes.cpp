#include "norvex/Dialect/HW/HWAttributes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWEnums.cpp.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/HW/HWAttributes.cpp.inc"

void HWDialect::registerAttributes() {
  addAttributes<
#define GET_ATTRDEF_LIST
#include "norvex/Dialect/HW/HWAttributes.cpp.inc"
      >();
}

Attribute InnerRefAttr::parse(AsmParser &p, Type) {
  SymbolRefAttr ref;
  if (p.parseLess() || p.parseAttribute(ref) || p.parseGreater())
    return {};
  if (ref.getNestedReferences().size() != 1) {
    p.emitError(p.getNameLoc(), "inner reference must be @module::@name");
    return {};
  }
  return InnerRefAttr::get(ref.getRootReference(), ref.getLeafReference());
}

void InnerRefAttr::print(AsmPrinter &p) const {
  p << "<";
  p.printSymbolName(getModuleRef().getValue());
  p << "::";
  p.printSymbolName(getName().getValue());
  p << ">";
}
