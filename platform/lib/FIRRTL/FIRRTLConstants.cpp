//===- FIRRTLConstants.cpp - hardware constants ----------------------------===//
//
// Integer, clock/reset and aggregate constants: builders, textual form,
// verifiers, folds, and the materialization of folded attributes.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/APSInt.h"
#include "llvm/ADT/SmallString.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

/// Extend (by `isSigned`) or truncate to `width`; zero-width values extend
/// to zero.
static APInt extOrTrunc(const APInt &value, unsigned width, bool isSigned) {
  if (width == 0 || value.getBitWidth() == 0)
    return APInt(width, 0);
  // The 3-bit pattern 101 widened to 8 bits becomes 11111101 (-3) if signed and 00000101 (5) if
  // not. Narrowing just drops the high bits.
  return isSigned ? value.sextOrTrunc(width) : value.zextOrTrunc(width);
}

// The sign is part of the attribute's type (si or ui), which the verifier and the printer both
// rely on.
static IntegerType getValueType(MLIRContext *context, unsigned width,
                                bool isSigned) {
  return IntegerType::get(context, width,
                          isSigned ? IntegerType::Signed
                                   : IntegerType::Unsigned);
}

/// The value attribute of a constant of type `type` for a value that is
/// signed by `valueSigned`: at the type's width when known (extended by
/// `valueSigned`, or truncated), else at the value's own width.
static IntegerAttr getConstantAttr(IntType type, const APInt &value,
                                   bool valueSigned) {
  // The sentinel is converted to unsigned only when the width is known, since a negative one would
  // turn into a huge width.
  unsigned width = type.hasWidth() ? unsigned(type.getWidthOrSentinel())
                                   : value.getBitWidth();
  // The type decides the sign of the attribute, while valueSigned only decides how the bits are
  // extended. The two may differ.
  return IntegerAttr::get(
      getValueType(type.getContext(), width, type.isSigned()),
      extOrTrunc(value, width, valueSigned));
}

/// The attribute for a parsed literal (a two's complement value) as a
/// constant of `type`: it must fit the known width (unsigned types take no
/// negative values); an unknown width takes the literal's minimal width.
static IntegerAttr getLiteralAttr(IntType type, const APInt &literal,
                                  function_ref<InFlightDiagnostic()> emitError) {
  // Read before any resizing, because the sign is the top bit of the literal as it was parsed.
  bool isNegative = literal.isNegative();
  if (type.isUnsigned() && isNegative) {
    emitError() << "negative value for unsigned type " << type;
    return {};
  }
  // Signed values need room for a sign bit and unsigned ones do not. 8 needs 5 bits as signed but
  // 4 as unsigned, while -8 needs 4 signed bits.
  unsigned needed = type.isSigned() ? literal.getSignificantBits()
                                    : literal.getActiveBits();
  if (type.hasWidth()) {
    // Zero is let through separately because getSignificantBits() gives 1 for it, which would
    // reject a zero in a zero-width signed type.
    if (!literal.isZero() && needed > unsigned(type.getWidthOrSentinel())) {
      emitError() << "value does not fit in " << type;
      return {};
    }
    // Sign extension is right for unsigned types too: a negative literal was rejected above, so
    // the top bit is 0.
    return getConstantAttr(type, literal, true);
  }
  // Unsigned zero has no active bits, so the minimum of 1 keeps it from becoming a zero-width
  // value. For an unsigned type without a width, 5 is stored as ui3 and 0 as ui1.
  unsigned width = std::max(needed, 1u);
  return IntegerAttr::get(
      getValueType(type.getContext(), width, type.isSigned()),
      extOrTrunc(literal, width, true));
}

static void printIntegerAttr(OpAsmPrinter &p, IntegerAttr attr) {
  SmallString<16> text;
  // The attribute's type chooses the reading of the bits: 1111 prints as -1 for si4 and as 15 for
  // ui4.
  attr.getValue().toString(text, 10, attr.getType().isSignedInteger());
  p << text;
}

//===----------------------------------------------------------------------===//
// ConstantOp
//===----------------------------------------------------------------------===//

void ConstantOp::build(OpBuilder &builder, OperationState &state, Type type,
                       const APInt &value) {
  // A plain APInt carries no sign, so the bits are extended by the sign of the target type.
  auto intType = cast<IntType>(type);
  build(builder, state, type,
        getConstantAttr(intType, value, intType.isSigned()));
}

void ConstantOp::build(OpBuilder &builder, OperationState &state, Type type,
                       const APSInt &value) {
  // An APSInt knows its own sign, and that decides the extension. An unsigned 4-bit 15 built as an
  // 8-bit signed constant stays 15, where the APInt overload would extend 1111 to -1.
  build(builder, state, type,
        getConstantAttr(cast<IntType>(type), value, value.isSigned()));
}

void ConstantOp::build(OpBuilder &builder, OperationState &state,
                       const APSInt &value) {
  // The type takes both sign and width from the value, so nothing is extended or cut.
  auto type = IntType::get(builder.getContext(), value.isSigned(),
                           value.getBitWidth());
  build(builder, state, type, getConstantAttr(type, value, value.isSigned()));
}

LogicalResult ConstantOp::verify() {
  auto type = cast<IntType>(getType());
  auto valueType = dyn_cast<IntegerType>(getValueAttr().getType());
  // Signless integer types fail for either sign, because both queries want an explicit one. A
  // value type that is not an integer gives null, and the early return then protects the width
  // check below.
  bool signMatches =
      valueType && (type.isSigned() ? valueType.isSignedInteger()
                                    : valueType.isUnsignedInteger());
  if (!signMatches)
    return emitOpError("value must be typed ")
           << (type.isSigned() ? "si" : "ui") << "<N> for " << type;
  // A type without a width accepts a value of any width. With a known width the match must be
  // exact, with no implicit extension.
  if (type.hasWidth() &&
      valueType.getWidth() != unsigned(type.getWidthOrSentinel()))
    return emitOpError("value width ")
           << valueType.getWidth() << " does not match " << type;
  return success();
}

// Returning the op's own attribute is how the folder recognizes a constant.
// materializeHardwareConstant turns such attributes back into ops.
OpFoldResult ConstantOp::fold(FoldAdaptor) { return getValueAttr(); }

ParseResult ConstantOp::parse(OpAsmParser &parser, OperationState &result) {
  APInt literal;
  Type type;
  // Taken at the literal, so type and range errors point there even though they are found only
  // after the type is read.
  auto loc = parser.getCurrentLocation();
  if (parser.parseInteger(literal) ||
      parser.parseOptionalAttrDict(result.attributes) || parser.parseColon() ||
      parser.parseType(type))
    return failure();
  // Tested before the cast to IntType below, which would assert on another type.
  if (!isa<UIntType, SIntType>(type))
    return parser.emitError(loc, "constant must be uint or sint, got ")
           << type;
  // The literal cannot be converted any earlier, since its range and sign depend on the type
  // written after it.
  auto attr = getLiteralAttr(cast<IntType>(type), literal,
                             [&] { return parser.emitError(loc); });
  if (!attr)
    return failure();
  // The value is stored in the op's properties, not in the attribute list filled by the optional
  // dictionary.
  result.getOrAddProperties<Properties>().value = attr;
  result.addTypes(type);
  return success();
}

void ConstantOp::print(OpAsmPrinter &p) {
  p << ' ';
  printIntegerAttr(p, getValueAttr());
  p.printOptionalAttrDict((*this)->getAttrs(), {"value"});
  p << " : " << getType();
}

//===----------------------------------------------------------------------===//
// SpecialConstantOp
//===----------------------------------------------------------------------===//

OpFoldResult SpecialConstantOp::fold(FoldAdaptor) { return getValueAttr(); }

//===----------------------------------------------------------------------===//
// AggregateConstantOp
//===----------------------------------------------------------------------===//

/// Check `attr` against `type`, reporting the first mismatch.
static LogicalResult
checkAggregateFields(Type type, Attribute attr,
                     function_ref<InFlightDiagnostic()> emitError) {
  // Checks the length along with the kind, so the callers can index the array with the type's
  // element numbers.
  auto expectArray = [&](size_t size) -> ArrayAttr {
    auto array = dyn_cast<ArrayAttr>(attr);
    if (!array || array.size() != size) {
      emitError() << "expected an array of " << size << " fields for " << type
                  << ", got " << attr;
      return {};
    }
    return array;
  };
  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    auto array = expectArray(bundle.getNumElements());
    if (!array)
      return failure();
    // Each bundle field is checked against its own type, and the first failure ends the walk, so
    // only one error is reported.
    for (size_t i = 0, e = bundle.getNumElements(); i != e; ++i)
      if (failed(checkAggregateFields(bundle.getElementType(i), array[i],
                                      emitError)))
        return failure();
    return success();
  }
  if (auto vector = type_dyn_cast<FVectorType>(type)) {
    auto array = expectArray(vector.getNumElements());
    if (!array)
      return failure();
    // The elements of a vector share one type, so only the attribute changes from step to step.
    for (auto element : array)
      if (failed(checkAggregateFields(vector.getElementType(), element,
                                      emitError)))
        return failure();
    return success();
  }
  // Clock and reset leaves are one bit wide. An integer leaf of unknown width keeps its negative
  // sentinel, which switches off the width check below.
  int32_t width;
  if (auto intType = type_dyn_cast<IntType>(type))
    width = intType.getWidthOrSentinel();
  else if (type_isa<ClockType, ResetType, AsyncResetType>(type))
    width = 1;
  else
    return emitError() << "unsupported field type " << type;
  // The type test is needed because an IntegerAttr can also be of index type. A BoolAttr passes it
  // as a one-bit integer.
  auto intAttr = dyn_cast<IntegerAttr>(attr);
  if (!intAttr || !isa<IntegerType>(intAttr.getType()))
    return emitError() << "expected an integer for " << type << ", got "
                       << attr;
  if (width >= 0 && intAttr.getValue().getBitWidth() != unsigned(width))
    return emitError() << "value " << attr << " does not have the width of "
                       << type;
  return success();
}

LogicalResult AggregateConstantOp::verify() {
  // The lambda delays emitOpError() until a mismatch is found, so a valid op creates no
  // diagnostic.
  return checkAggregateFields(getType(), getFieldsAttr(),
                              [&] { return emitOpError(); });
}

OpFoldResult AggregateConstantOp::fold(FoldAdaptor) { return getFieldsAttr(); }

// Walks down attribute and type together, because the array alone does not say how field IDs are
// divided among its elements.
Attribute AggregateConstantOp::getAttributeFromFieldID(uint64_t fieldID) {
  Attribute attr = getFieldsAttr();
  Type type = getType();
  // ID 0 means the value reached so far, so 0 at the start returns the whole field list. Each step
  // picks one element and goes on with the ID left over inside it. An ID that leads below a leaf
  // fails the array cast.
  while (fieldID != 0) {
    auto array = cast<ArrayAttr>(attr);
    if (auto bundle = type_dyn_cast<BundleType>(type)) {
      auto [index, sub] = bundle.getIndexAndSubfieldID(fieldID);
      attr = array[index];
      type = bundle.getElementType(index);
      fieldID = sub;
    } else {
      // Whatever is not a bundle must be a vector here, and type_cast asserts that.
      auto vector = type_cast<FVectorType>(type);
      auto [index, sub] = vector.getIndexAndSubfieldID(fieldID);
      attr = array[index];
      type = vector.getElementType();
      fieldID = sub;
    }
  }
  return attr;
}

/// Parse `[f, ...]` where each field is a nested list, an integer or a
/// boolean. Integers are kept as two's complement literals until the type is
/// known; booleans become BoolAttrs.
static ParseResult parseFieldList(OpAsmParser &parser, Attribute &result) {
  SmallVector<Attribute> fields;
  auto *context = parser.getContext();
  // Tries the forms in turn: the optional parsers consume nothing if they do not match, so the
  // next form starts at the same token.
  auto parseField = [&]() -> ParseResult {
    if (succeeded(parser.parseOptionalKeyword("true"))) {
      fields.push_back(BoolAttr::get(context, true));
      return success();
    }
    if (succeeded(parser.parseOptionalKeyword("false"))) {
      fields.push_back(BoolAttr::get(context, false));
      return success();
    }
    APInt literal;
    auto intResult = parser.parseOptionalInteger(literal);
    // No value means that the next token is not an integer. A value holding a failure means that
    // an integer was begun but is malformed, so no other form is tried.
    if (intResult.has_value()) {
      if (failed(*intResult))
        return failure();
      // Literals are two's complement; store them as signless integers of
      // a width that is not i1, so they cannot be mistaken for booleans.
      unsigned width = std::max(literal.getBitWidth(), 2u);
      fields.push_back(IntegerAttr::get(IntegerType::get(context, width),
                                        literal.sext(width)));
      return success();
    }
    Attribute nested;
    // The last form left is a nested list, so any other token is reported by this call as a
    // missing bracket.
    if (parseFieldList(parser, nested))
      return failure();
    fields.push_back(nested);
    return success();
  };
  // The square delimiter also accepts `[]`, which gives an empty array.
  if (parser.parseCommaSeparatedList(OpAsmParser::Delimiter::Square,
                                     parseField))
    return failure();
  result = ArrayAttr::get(context, fields);
  return success();
}

/// Give the parsed literals of `attr` the types of the leaves of `type`.
static Attribute typeFields(Type type, Attribute attr,
                            function_ref<InFlightDiagnostic()> emitError) {
  // Null when the attribute is a leaf. Both the list and the leaf paths below test it.
  auto array = dyn_cast<ArrayAttr>(attr);
  auto typeList = [&](size_t size,
                      function_ref<Type(size_t)> elementType) -> Attribute {
    if (!array || array.size() != size) {
      emitError() << "expected " << size << " fields for " << type;
      return {};
    }
    SmallVector<Attribute> fields;
    // Builds a new array, since attributes are immutable. One failed element drops the whole list,
    // and its error has already been reported.
    for (size_t i = 0; i != size; ++i) {
      auto field = typeFields(elementType(i), array[i], emitError);
      if (!field)
        return {};
      fields.push_back(field);
    }
    return ArrayAttr::get(type.getContext(), fields);
  };
  if (auto bundle = type_dyn_cast<BundleType>(type))
    return typeList(bundle.getNumElements(),
                    [&](size_t i) { return bundle.getElementType(i); });
  if (auto vector = type_dyn_cast<FVectorType>(type))
    return typeList(vector.getNumElements(),
                    [&](size_t) { return vector.getElementType(); });
  // The type is a leaf from here on, so a list in the text is nested deeper than the type.
  if (array) {
    emitError() << "unexpected field list for " << type;
    return {};
  }
  // Passed on without looking at the type. The verifier later holds it to a width of one bit
  // wherever the width is known.
  if (isa<BoolAttr>(attr))
    return attr;
  // parseFieldList produces only arrays, booleans and integers, and the first two are handled
  // above, so this cast holds.
  auto literal = cast<IntegerAttr>(attr).getValue();
  if (auto intType = type_dyn_cast<IntType>(type))
    return getLiteralAttr(intType, literal, emitError);
  if (type_isa<ClockType, ResetType, AsyncResetType>(type)) {
    // Only 0 and 1 are accepted. The sign is tested as well because -1 has to be refused and not
    // cut down to 1.
    if (literal.isNegative() || literal.getActiveBits() > 1) {
      emitError() << "value does not fit in " << type;
      return {};
    }
    // Stored as ui1, not as a signless i1, so it prints as 0 or 1 where a BoolAttr prints as true
    // or false.
    return IntegerAttr::get(getValueType(type.getContext(), 1, false),
                            literal.trunc(1));
  }
  emitError() << "unsupported field type " << type;
  return {};
}

ParseResult AggregateConstantOp::parse(OpAsmParser &parser,
                                       OperationState &result) {
  Attribute fields;
  Type type;
  auto loc = parser.getCurrentLocation();
  if (parseFieldList(parser, fields) ||
      parser.parseOptionalAttrDict(result.attributes) || parser.parseColon() ||
      parser.parseType(type))
    return failure();
  // The second pass over the fields, needed because the type follows the list in the text. Errors
  // point to the start of the list.
  auto typed = typeFields(type, fields, [&] { return parser.emitError(loc); });
  if (!typed)
    return failure();
  // The cast holds because the parsed text is a list and typeFields turns a list into another list
  // or fails.
  result.getOrAddProperties<Properties>().fields = cast<ArrayAttr>(typed);
  result.addTypes(type);
  return success();
}

static void printFields(OpAsmPrinter &p, Attribute attr) {
  if (auto array = dyn_cast<ArrayAttr>(attr)) {
    p << '[';
    llvm::interleaveComma(array, p,
                          [&](Attribute field) { printFields(p, field); });
    p << ']';
    return;
  }
  // Must come before the integer case: a BoolAttr is also an IntegerAttr and would otherwise print
  // as a number.
  if (auto boolAttr = dyn_cast<BoolAttr>(attr)) {
    p << (boolAttr.getValue() ? "true" : "false");
    return;
  }
  if (auto intAttr = dyn_cast<IntegerAttr>(attr)) {
    printIntegerAttr(p, intAttr);
    return;
  }
  p.printAttribute(attr);
}

void AggregateConstantOp::print(OpAsmPrinter &p) {
  p << ' ';
  printFields(p, getFieldsAttr());
  p.printOptionalAttrDict((*this)->getAttrs(), {"fields"});
  p << " : " << getType();
}

//===----------------------------------------------------------------------===//
// Materialization
//===----------------------------------------------------------------------===//

Operation *firrtl::materializeHardwareConstant(OpBuilder &builder,
                                               Attribute value, Type type,
                                               Location loc) {
  // Covers BoolAttr too, since it is a one-bit IntegerAttr.
  if (auto intAttr = dyn_cast<IntegerAttr>(value)) {
    if (isa<UIntType, SIntType>(type)) {
      auto intType = cast<IntType>(type);
      // The attribute is rebuilt at the result type's width and sign, so the new op passes its
      // verifier. The bits 1000 become -8 for an 8-bit signed type and 8 for an unsigned one.
      return ConstantOp::create(
          builder, loc, type,
          getConstantAttr(intType, intAttr.getValue(), intType.isSigned()));
    }
    if (isa<ClockType, ResetType, AsyncResetType>(type)) {
      const APInt &bits = intAttr.getValue();
      // Bit 0 is the value. The width is tested first because a zero-width integer has no bit to
      // read, and it counts as false.
      return SpecialConstantOp::create(
          builder, loc, type,
          builder.getBoolAttr(bits.getBitWidth() != 0 && bits[0]));
    }
    return nullptr;
  }
  // A null result tells the caller that no constant op can represent this attribute at this type.
  if (auto array = dyn_cast<ArrayAttr>(value)) {
    if (!isa<BundleType, FVectorType>(type))
      return nullptr;
    // Only a field list that matches the type makes a valid op.
    ScopedDiagnosticHandler quiet(builder.getContext(),
                                  [](Diagnostic &) { return success(); });
    // The handler above returns success, which marks each diagnostic as handled and keeps it from
    // the user. It stays active until the end of this block.
    if (failed(checkAggregateFields(type, array, [&] {
          return mlir::emitError(loc);
        })))
      return nullptr;
    return AggregateConstantOp::create(builder, loc, type, array);
  }
  return nullptr;
}
