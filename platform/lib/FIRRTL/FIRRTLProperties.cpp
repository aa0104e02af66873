//===- FIRRTLProperties.cpp - property, object and domain ops -------------===//
//
// Property constants, lists, paths, object accesses, property arithmetic,
// format-string values and domain construction: result types, verifiers,
// folds and the custom assembly pieces.
//
//===----------------------------------------------------------------------===//

#include "FIRRTLExprUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "mlir/IR/OpImplementation.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::exprutil;

//===----------------------------------------------------------------------===//
// Ops whose result type is fixed
//===----------------------------------------------------------------------===//

#define FIXED_RESULT_TYPE(OP, TYPE)                                            \
  LogicalResult OP::inferReturnTypes(MLIRContext *ctx,                         \
                                     std::optional<Location>, Adaptor,         \
                                     SmallVectorImpl<Type> &results) {         \
    results.push_back(TYPE::get(ctx));                                         \
    return success();                                                          \
  }

// Each expansion ignores the operands and attributes and cannot fail. An op whose result type
// depends on its input, such as ListConcatOp or ObjectSubfieldOp, therefore needs a hand-written
// inferReturnTypes instead of a line here.
FIXED_RESULT_TYPE(StringConstantOp, StringType)
FIXED_RESULT_TYPE(FIntegerConstantOp, FIntegerType)
FIXED_RESULT_TYPE(BoolConstantOp, BoolType)
FIXED_RESULT_TYPE(DoubleConstantOp, DoubleType)
FIXED_RESULT_TYPE(UnresolvedPathOp, PathType)
FIXED_RESULT_TYPE(PathOp, PathType)
FIXED_RESULT_TYPE(ObjectAnyRefCastOp, AnyRefType)
FIXED_RESULT_TYPE(IntegerAddOp, FIntegerType)
FIXED_RESULT_TYPE(IntegerMulOp, FIntegerType)
FIXED_RESULT_TYPE(IntegerShrOp, FIntegerType)
FIXED_RESULT_TYPE(IntegerShlOp, FIntegerType)
FIXED_RESULT_TYPE(StringConcatOp, StringType)
FIXED_RESULT_TYPE(PropEqOp, BoolType)
FIXED_RESULT_TYPE(BoolAndOp, BoolType)
FIXED_RESULT_TYPE(BoolOrOp, BoolType)
FIXED_RESULT_TYPE(BoolXorOp, BoolType)
FIXED_RESULT_TYPE(TimeOp, FStringType)
FIXED_RESULT_TYPE(HierarchicalModuleNameOp, FStringType)

#undef FIXED_RESULT_TYPE

//===----------------------------------------------------------------------===//
// Constants
//===----------------------------------------------------------------------===//

OpFoldResult StringConstantOp::fold(FoldAdaptor) { return getValueAttr(); }
// Returning the stored attribute is how MLIR learns that the result is a known constant, so folds
// of the users receive it in their adaptor.
OpFoldResult BoolConstantOp::fold(FoldAdaptor) { return getValueAttr(); }
OpFoldResult DoubleConstantOp::fold(FoldAdaptor) { return getValueAttr(); }
OpFoldResult FIntegerConstantOp::fold(FoldAdaptor) { return getValueAttr(); }

/// The value as a signed attribute; an unsigned value gains a zero sign bit.
static IntegerAttr getSignedIntegerAttr(MLIRContext *ctx,
                                        const llvm::APSInt &value) {
  // The copy to APInt loses the signedness flag, so the test below has to ask `value` and not
  // `bits`.
  APInt bits = value;
  // Without the extra bit a set top bit would turn into a sign: unsigned 8-bit 200 would read as
  // -56, while at 9 bits it stays 200. Signed values keep their width.
  if (value.isUnsigned())
    bits = bits.zext(bits.getBitWidth() + 1);
  return IntegerAttr::get(
      IntegerType::get(ctx, bits.getBitWidth(), IntegerType::Signed), bits);
}

void FIntegerConstantOp::build(OpBuilder &builder, OperationState &state,
                               const llvm::APSInt &value) {
  // The attribute is already signed at this point, so the overload below stores it as it is and
  // adds no second sign bit.
  build(builder, state, getSignedIntegerAttr(builder.getContext(), value));
}

// Stores whatever it is given as a signed attribute. For example, the 4-bit pattern 1111 becomes
// 15 at 5 bits when the type is unsigned, but stays -1 at 4 bits when it is signless.
void FIntegerConstantOp::build(OpBuilder &builder, OperationState &state,
                               IntegerAttr value) {
  // Signless values are read as signed, unsigned ones keep their magnitude.
  if (!value.getType().isSignedInteger())
    value = getSignedIntegerAttr(
        builder.getContext(),
        llvm::APSInt(value.getValue(), value.getType().isUnsignedInteger()));
  // This overload fills in the state by hand, so it must set both the property and the result
  // type; type inference is not called here.
  state.getOrAddProperties<Properties>().value = value;
  state.addTypes(FIntegerType::get(builder.getContext()));
}

/// `firrtl.integer -42`: the literal is stored at the smallest signed width
/// that holds it.
ParseResult FIntegerConstantOp::parse(OpAsmParser &parser,
                                      OperationState &result) {
  APInt value;
  auto loc = parser.getCurrentLocation();
  // The optional parse has three outcomes: no integer token at all, a token that fails to parse,
  // and success. The first must be ruled out before `*parsed` may be read.
  auto parsed = parser.parseOptionalInteger(value);
  if (!parsed.has_value())
    return parser.emitError(loc, "expected integer value");
  if (failed(*parsed) || parser.parseOptionalAttrDict(result.attributes))
    return failure();
  // The count includes the sign bit: -42 and 42 both need 7 bits (range -64 to 63), while 0 and -1
  // need one. The lower bound of 1 keeps a zero-width integer type from being built.
  unsigned width = std::max(1u, value.getSignificantBits());
  // The new width still covers the significant bits, so truncation removes nothing but copies of
  // the sign bit and the value is unchanged.
  value = value.sextOrTrunc(width);
  auto *ctx = parser.getContext();
  result.getOrAddProperties<Properties>().value = IntegerAttr::get(
      IntegerType::get(ctx, width, IntegerType::Signed), value);
  result.addTypes(FIntegerType::get(ctx));
  return success();
}

void FIntegerConstantOp::print(OpAsmPrinter &p) {
  p << ' ';
  // The signed form matters because the stored type is signed: the one-bit pattern 1 must print as
  // -1, which the parser then reads back as the same value.
  getValueAttr().getValue().print(p.getStream(), /*isSigned=*/true);
  // `value` is left out of the dictionary because the literal has already been printed.
  p.printOptionalAttrDict((*this)->getAttrs(), {"value"});
}

ParseResult DoubleConstantOp::parse(OpAsmParser &parser,
                                    OperationState &result) {
  llvm::APFloat value(0.0);
  // Parsing with double semantics gives the APFloat the same format as the Float64Type used for
  // the attribute below, which FloatAttr requires.
  if (parser.parseFloat(llvm::APFloat::IEEEdouble(), value) ||
      parser.parseOptionalAttrDict(result.attributes))
    return failure();
  auto *ctx = parser.getContext();
  result.getOrAddProperties<Properties>().value =
      FloatAttr::get(Float64Type::get(ctx), value);
  result.addTypes(DoubleType::get(ctx));
  return success();
}

/// The shortest decimal text that reads back as `value`, in the float
/// literal form (always with a decimal point); empty for NaN and infinities.
static std::string getShortestFloatText(double value) {
  // NaN and infinities have no decimal digits to search for; the empty string tells the printer to
  // take its other route.
  if (!std::isfinite(value))
    return {};
  // Precisions are tried from short to long, so the first match is the shortest: 0.1 already
  // succeeds at one digit. Seventeen significant digits are enough to identify any finite IEEE
  // double.
  for (int precision = 1; precision <= 17; ++precision) {
    // The longest text at 17 digits has a sign, the digits, a point and an exponent such as e-308,
    // about 24 characters, so 40 leaves room for the terminator.
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    // Reading the text back is the actual test of whether this precision loses anything; a
    // mismatch moves on to one more digit.
    if (std::strtod(buffer, nullptr) != value)
      continue;
    std::string text = buffer;
    // `%g` drops the point when no fraction is left, and a literal without one would lex as an
    // integer. The `.0` goes before the exponent if there is one: 5 gives `5` and then `5.0`,
    // while 100 gives `1e+02` and then `1.0e+02`.
    if (text.find('.') == std::string::npos) {
      auto exponent = text.find_first_of("eE");
      text.insert(exponent == std::string::npos ? text.size() : exponent,
                  ".0");
    }
    return text;
  }
  return {};
}

void DoubleConstantOp::print(OpAsmPrinter &p) {
  p << ' ';
  // An empty result selects the generic attribute printer, which is how non-finite values get
  // printed.
  std::string text =
      getShortestFloatText(getValueAttr().getValue().convertToDouble());
  if (!text.empty())
    p << text;
  else
    p.printAttributeWithoutType(getValueAttr());
  p.printOptionalAttrDict((*this)->getAttrs(), {"value"});
}

//===----------------------------------------------------------------------===//
// Lists
//===----------------------------------------------------------------------===//

LogicalResult ListCreateOp::verify() {
  // Element types must be identical; no conversion is considered. An empty list passes with any
  // element type because the loop has nothing to compare.
  auto element = cast<ListType>(getType()).getElementType();
  for (auto [i, value] : llvm::enumerate(getElements()))
    if (value.getType() != element)
      return emitOpError("element ")
             << i << " has type " << value.getType()
             << " but the list holds " << element;
  return success();
}

LogicalResult ListConcatOp::inferReturnTypes(MLIRContext *,
                                             std::optional<Location> loc,
                                             Adaptor adaptor,
                                             SmallVectorImpl<Type> &results) {
  auto lists = adaptor.getSubLists();
  // The result type is taken from the first operand, so with no operands there is nothing to infer
  // from, and `front()` below would be invalid.
  if (lists.empty())
    return inferError(loc, "list.concat needs at least one list");
  Type type = lists.front().getType();
  for (Value list : lists.drop_front())
    if (list.getType() != type)
      return inferError(loc, "list.concat operands must have one type, got " +
                                 typeString(type) + " and " +
                                 typeString(list.getType()));
  results.push_back(type);
  return success();
}

//===----------------------------------------------------------------------===//
// Paths and objects
//===----------------------------------------------------------------------===//

ParseResult firrtl::parsePropOpsTargetKind(OpAsmParser &parser,
                                           TargetKindAttr &kind) {
  // The location is taken before the keyword is consumed, so the error for an unknown kind points
  // at the keyword itself.
  auto loc = parser.getCurrentLocation();
  StringRef keyword;
  if (parser.parseKeyword(&keyword))
    return failure();
  auto value = symbolizeTargetKind(keyword);
  if (!value)
    return parser.emitError(loc, "unknown target kind '") << keyword << "'";
  kind = TargetKindAttr::get(parser.getContext(), *value);
  return success();
}

void firrtl::printPropOpsTargetKind(OpAsmPrinter &p, Operation *,
                                    TargetKindAttr kind) {
  // Prints the bare keyword, which is the spelling parsePropOpsTargetKind turns back into the enum
  // value.
  p << stringifyTargetKind(kind.getValue());
}

// Shared by type inference and the builder so that both apply the same checks and find the same
// element. The result points at the element held by the class type and is not a copy.
static FailureOr<const ClassElement *>
getObjectElement(Type input, uint32_t index, std::optional<Location> loc) {
  auto type = dyn_cast<ClassType>(input);
  if (!type)
    return inferError(loc, "object.subfield input must be an object, got " +
                               typeString(input));
  // The index is unsigned, so one upper bound is enough: a class with 3 elements accepts 0 to 2.
  if (index >= type.getNumElements())
    return inferError(loc, "object.subfield index " + Twine(index) +
                               " out of range for " + typeString(input));
  return &type.getElement(index);
}

LogicalResult ObjectSubfieldOp::inferReturnTypes(
    MLIRContext *, std::optional<Location> loc, Adaptor adaptor,
    SmallVectorImpl<Type> &results) {
  auto element =
      getObjectElement(adaptor.getInput().getType(), adaptor.getIndex(), loc);
  if (failed(element))
    return failure();
  results.push_back((*element)->type);
  return success();
}

void ObjectSubfieldOp::build(OpBuilder &builder, OperationState &state,
                             Value input, unsigned index) {
  state.addOperands(input);
  // The index is stored as an unsigned 32-bit attribute, set before the lookup so that the
  // property and the result type describe the same element.
  state.getOrAddProperties<Properties>().index =
      builder.getIntegerAttr(builder.getIntegerType(32, false), index);
  auto element = getObjectElement(input.getType(), index, state.location);
  // A builder has no way to return failure, so the caller must pass an object value and an index
  // within its class; the dereference below depends on it.
  NORVEX_ASSERT(succeeded(element), "invalid object.subfield");
  state.addTypes((*element)->type);
}

// Relies on the input being a class type and the index being in range, the two conditions
// getObjectElement checks when the type is inferred.
StringRef ObjectSubfieldOp::getFieldName() {
  return cast<ClassType>(getInput().getType())
      .getElement(getIndex())
      .name.getValue();
}

//===----------------------------------------------------------------------===//
// Property comparisons
//===----------------------------------------------------------------------===//

LogicalResult PropEqOp::verify() {
  // The result is a Bool whatever the operands are, so inference does not look at them and a type
  // mismatch has to be caught here.
  if (getLhs().getType() != getRhs().getType())
    return emitOpError("operands must have the same type, got ")
           << getLhs().getType() << " and " << getRhs().getType();
  return success();
}

//===----------------------------------------------------------------------===//
// Domains
//===----------------------------------------------------------------------===//

LogicalResult DomainCreateOp::verify() {
  auto type = cast<DomainType>(getType());
  auto fields = type.getFields();
  // The count is checked first because the loop below indexes `fields` by operand position.
  if (getFields().size() != fields.size())
    return emitOpError("has ")
           << getFields().size() << " operands but domain "
           << type.getName() << " has " << fields.size() << " fields";
  for (auto [i, value] : llvm::enumerate(getFields())) {
    // Operands match fields by position, not by name. An entry that is not a DomainFieldAttr has
    // no type to compare with and is passed over here; getDomainField reports it when that field
    // is read.
    auto field = dyn_cast<DomainFieldAttr>(fields[i]);
    if (field && value.getType() != field.getType())
      return emitOpError("operand ")
             << i << " has type " << value.getType() << " but field '"
             << field.getName().getValue() << "' has type " << field.getType();
  }
  return success();
}

LogicalResult DomainCreateAnonOp::verify() {
  auto type = cast<DomainType>(getType());
  // The domain is named both by the op's own attribute and by its result type, and the two must
  // agree.
  if (type.getName() != getDomainAttr())
    return emitOpError("domain ")
           << getDomainAttr() << " does not match the result type " << type;
  return success();
}

// Used by inference and the builder alike. It checks in order that the input is a domain, that the
// index is in range and that the entry is a proper field, since each step needs the one before.
static FailureOr<DomainFieldAttr>
getDomainField(Type input, uint32_t index, std::optional<Location> loc) {
  auto type = dyn_cast<DomainType>(input);
  if (!type)
    return inferError(loc, "domain.subfield input must be a domain, got " +
                               typeString(input));
  if (index >= type.getNumFields())
    return inferError(loc, "domain.subfield index " + Twine(index) +
                               " out of range for " + typeString(input));
  auto field = dyn_cast<DomainFieldAttr>(type.getFields()[index]);
  if (!field)
    return inferError(loc, "domain.subfield: malformed field list in " +
                               typeString(input));
  return field;
}

LogicalResult DomainSubfieldOp::inferReturnTypes(
    MLIRContext *, std::optional<Location> loc, Adaptor adaptor,
    SmallVectorImpl<Type> &results) {
  auto field = getDomainField(adaptor.getInput().getType(),
                              adaptor.getFieldIndex(), loc);
  if (failed(field))
    return failure();
  results.push_back(field->getType());
  return success();
}

void DomainSubfieldOp::build(OpBuilder &builder, OperationState &state,
                             Value input, unsigned fieldIndex) {
  state.addOperands(input);
  state.getOrAddProperties<Properties>().fieldIndex =
      builder.getIntegerAttr(builder.getIntegerType(32, false), fieldIndex);
  auto field = getDomainField(input.getType(), fieldIndex, state.location);
  // As with ObjectSubfieldOp, the caller must supply a valid domain and index, because `field` is
  // dereferenced right after.
  NORVEX_ASSERT(succeeded(field), "invalid domain.subfield");
  state.addTypes(field->getType());
}
