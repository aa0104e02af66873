/*
 * Defines the CHIRRTL dialect: it registers the generated types and operations, checks memory
 * types, and reads and writes their text. The registration lists come from generated include
 * files. parseType picks a type by its keyword and builds a memory type through the checked path,
 * so the rules in verify also hold for parsed text. printType writes the same spelling back, so a
 * change to one must be matched in the other.
 */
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

LogicalResult
CMemoryType::verify(function_ref<InFlightDiagnostic()> emitError,
                    firrtl::FIRRTLBaseType elementType, uint64_t) {
  // The null test has to come first, since isPassive() is called on the value next. The element
  // count is unnamed and unchecked, so zero passes here.
  if (!elementType)
    return emitError() << "memory element type must be a hardware type";
  if (!elementType.isPassive())
    return emitError() << "memory element type must be passive, got "
                       << Type(elementType);
  return success();
}

// Types are written `CMemory<n, T>` and `CMemoryPort`; the element type uses
// the FIRRTL notation without its dialect prefix.
Type CHIRRTLDialect::parseType(DialectAsmParser &parser) const {
  auto loc = parser.getCurrentLocation();
  StringRef mnemonic;
  if (parser.parseKeyword(&mnemonic))
    return {};
  if (mnemonic == "CMemoryPort")
    return CMemoryPortType::get(getContext());
  if (mnemonic == "CMemory") {
    uint64_t count;
    firrtl::FIRRTLBaseType elem;
    // `CMemory<16, uint<8>>` gives count 16 and element type uint<8>. The text puts the count
    // first, while the type takes the element first.
    if (parser.parseLess() || parser.parseInteger(count) ||
        parser.parseComma() || firrtl::parseNestedBaseType(parser, elem) ||
        parser.parseGreater())
      return {};
    // getChecked reports a broken rule at the keyword's position and returns a null type.
    return CMemoryType::getChecked([&] { return parser.emitError(loc); },
                                   elem, count);
  }
  parser.emitError(loc, "unknown CHIRRTL type '") << mnemonic << "'";
  return {};
}

void CHIRRTLDialect::printType(Type type, DialectAsmPrinter &os) const {
  if (auto mem = llvm::dyn_cast<CMemoryType>(type)) {
    os << "CMemory<" << mem.getNumElements() << ", ";
    firrtl::printNestedType(os, mem.getElementType());
    os << '>';
    return;
  }
  if (llvm::isa<CMemoryPortType>(type)) {
    os << "CMemoryPort";
    return;
  }
  NORVEX_ASSERT(false, "unknown CHIRRTL type");
}
