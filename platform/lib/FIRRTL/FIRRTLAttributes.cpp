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

//===----------------------------------------------------------------------===//
// Port directions
//===----------------------------------------------------------------------===//

DenseBoolArrayAttr direction::packAttribute(MLIRContext *ctx,
                                            ArrayRef<Direction> dirs) {
  SmallVector<bool> bits;
  bits.reserve(dirs.size());
  for (Direction dir : dirs)
    bits.push_back(dir == Direction::Out);
  return DenseBoolArrayAttr::get(ctx, bits);
}

SmallVector<Direction> direction::unpackAttribute(DenseBoolArrayAttr dirs) {
  SmallVector<Direction> result;
  if (!dirs)
    return result;
  result.reserve(dirs.size());
  for (bool isOut : dirs.asArrayRef())
    result.push_back(get(isOut));
  return result;
}

//===----------------------------------------------------------------------===//
// MemoryInitAttr: `<"file", binary, inline>`
//===----------------------------------------------------------------------===//

Attribute MemoryInitAttr::parse(AsmParser &p, Type) {
  std::string filename;
  bool isBinary = false, isInline = false;
  if (p.parseLess() || p.parseString(&filename))
    return {};
  while (succeeded(p.parseOptionalComma())) {
    StringRef flag;
    auto loc = p.getCurrentLocation();
    if (p.parseKeyword(&flag))
      return {};
    if (flag == "binary" && !isBinary)
      isBinary = true;
    else if (flag == "inline" && !isInline)
      isInline = true;
    else {
      p.emitError(loc, "expected 'binary' or 'inline' once each");
      return {};
    }
  }
  if (p.parseGreater())
    return {};
  return MemoryInitAttr::get(p.getContext(), filename, isBinary, isInline);
}

void MemoryInitAttr::print(AsmPrinter &p) const {
  p << "<";
  p.printString(getFilename().getValue());
  if (getIsBinary())
    p << ", binary";
  if (getIsInline())
    p << ", inline";
  p << ">";
}

//===----------------------------------------------------------------------===//
// ParamDeclAttr: `<name: type [= value]>`
//===----------------------------------------------------------------------===//

// Numbers carry the parameter's type implicitly; other values print theirs.
static bool valueUsesParamType(Type type) {
  return isa<IntegerType, FloatType>(type);
}

Attribute ParamDeclAttr::parse(AsmParser &p, Type) {
  std::string name;
  Type type;
  Attribute value;
  if (p.parseLess() || p.parseKeywordOrString(&name) || p.parseColon() ||
      p.parseType(type))
    return {};
  if (succeeded(p.parseOptionalEqual())) {
    if (valueUsesParamType(type) ? p.parseAttribute(value, type)
                                 : p.parseAttribute(value))
      return {};
  }
  if (p.parseGreater())
    return {};
  return ParamDeclAttr::get(p.getContext(), StringAttr::get(p.getContext(), name),
                            type, value);
}

void ParamDeclAttr::print(AsmPrinter &p) const {
  p << "<";
  p.printKeywordOrString(getName().getValue());
  p << ": ";
  p.printType(getType());
  if (Attribute value = getValue()) {
    p << " = ";
    auto typed = dyn_cast<TypedAttr>(value);
    if (typed && typed.getType() == getType() && valueUsesParamType(getType()))
      p.printAttributeWithoutType(value);
    else
      p.printAttribute(value);
  }
  p << ">";
}
