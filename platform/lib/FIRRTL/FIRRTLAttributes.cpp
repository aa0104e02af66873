/*
 * Registers the FIRRTL attributes, converts port directions to and from a packed boolean array,
 * and defines the text of memory initialization and parameter declarations. The pack and unpack
 * functions use the same meaning for each bit, and each parser accepts what its printer writes for
 * ordinary values, so both halves of a pair have to change together. A parser that fails returns a
 * null attribute.
 */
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
  // Out is stored as true, in port order: two ports of which only the second is Out become [false,
  // true].
  for (Direction dir : dirs)
    bits.push_back(dir == Direction::Out);
  return DenseBoolArrayAttr::get(ctx, bits);
}

SmallVector<Direction> direction::unpackAttribute(DenseBoolArrayAttr dirs) {
  SmallVector<Direction> result;
  // A null attribute unpacks to an empty list, and the test must precede the size() call.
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
  bool flags[2];
  // The flags are uninitialized until this succeeds. They come back in the order of the names, so
  // flags[0] is binary and flags[1] is inline.
  if (hw::parseStringWithFlags(p, filename, {"binary", "inline"}, flags))
    return {};
  return MemoryInitAttr::get(p.getContext(), filename, flags[0], flags[1]);
}

void MemoryInitAttr::print(AsmPrinter &p) const {
  hw::printStringWithFlags(
      p, getFilename().getValue(),
      {{"binary", getIsBinary()}, {"inline", getIsInline()}});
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
    // Passing the type lets `<W: i32 = 8>` yield an i32 value without a suffix. For other
    // parameter types the value has to carry its own type.
    if (valueUsesParamType(type) ? p.parseAttribute(value, type)
                                 : p.parseAttribute(value))
      return {};
  }
  // Without an `=` the value is still null here, which stands for a declaration with no value.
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
    // The type is dropped only if the parser would supply the same one: the value must be typed,
    // match the parameter, and be a number type.
    if (typed && typed.getType() == getType() && valueUsesParamType(getType()))
      p.printAttributeWithoutType(value);
    else
      p.printAttribute(value);
  }
  p << ">";
}
