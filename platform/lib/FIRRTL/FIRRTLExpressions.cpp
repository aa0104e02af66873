//===- FIRRTLExpressions.cpp - expression ops -----------------------------===//
//
// The sub-element ops: type inference, builders and their bracket syntax
// `%b[name]`, `%v[3]`, `%v[%i]`, always followed by the full functional type.
//
//===----------------------------------------------------------------------===//

#include "FIRRTLExprUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

/// Report an inference failure at `loc` when there is one; returns the null
/// type.
static Type inferError(std::optional<Location> loc, const Twine &message) {
  if (loc)
    mlir::emitError(*loc, message);
  return {};
}

using exprutil::typeString;

/// A declared result is compatible with the inferred one when equal, or when
/// it only drops const that the inference gives.
static bool isCompatibleResult(Type inferred, Type actual) {
  // Besides equality, two weaker forms of the inferred type pass: the outermost const cleared, or
  // const cleared at every level. A mixture, such as keeping the outer const while dropping it on
  // one of several const fields, is refused.
  return exprutil::isCompatibleResult(
      inferred, actual, [](FIRRTLBaseType inferredBase, FIRRTLBaseType base) {
        return base == inferredBase.getConstType(false) ||
               base == inferredBase.getAllConstDroppedType();
      });
}

static bool areCompatibleResults(TypeRange inferred, TypeRange actual) {
  // All ops in this file have exactly one result, so any other count is a mismatch.
  return inferred.size() == 1 && actual.size() == 1 &&
         isCompatibleResult(inferred.front(), actual.front());
}

//===----------------------------------------------------------------------===//
// Result type rules
//===----------------------------------------------------------------------===//

static Type inferSubfieldType(Type input, uint32_t index,
                              std::optional<Location> loc) {
  auto bundle = type_dyn_cast<BundleType>(input);
  if (!bundle)
    return inferError(loc, "subfield input must be a bundle, got " +
                               typeString(input));
  // The index is unsigned, so only the upper bound needs a test: a bundle of three elements
  // accepts 0 to 2. Checking before the element lookup turns a bad index into a diagnostic instead
  // of an out-of-range access.
  if (index >= bundle.getNumElements())
    return inferError(loc, "subfield index " + Twine(index) +
                               " out of range for " + typeString(input));
  return bundle.getElementTypePreservingConst(index);
}

static Type inferSubindexType(Type input, uint32_t index,
                              std::optional<Location> loc) {
  auto vector = type_dyn_cast<FVectorType>(input);
  if (!vector)
    return inferError(loc, "subindex input must be a vector, got " +
                               typeString(input));
  if (index >= vector.getNumElements())
    return inferError(loc, "subindex index " + Twine(index) +
                               " out of range for " + typeString(input));
  return vector.getElementTypePreservingConst();
}

static Type inferSubaccessType(Type input, Type indexType,
                               std::optional<Location> loc) {
  auto vector = type_dyn_cast<FVectorType>(input);
  if (!vector)
    return inferError(loc, "subaccess input must be a vector, got " +
                               typeString(input));
  // The element is const only when both the vector and the index are.
  auto element = vector.getElementTypePreservingConst();
  // A changing index can make the selected value change even if the vector never does. A const
  // vector of four uint<8> gives uint<8> for a uint<2> index and const.uint<8> for a const.uint<2>
  // index. The index value is unknown here, so unlike the subindex rule this one has no range
  // check.
  auto index = type_dyn_cast<FIRRTLBaseType>(indexType);
  if (element.isConst() && index && !index.isConst())
    return element.getConstType(false);
  return element;
}

static Type inferOpenSubfieldType(Type input, uint32_t index,
                                  std::optional<Location> loc) {
  auto bundle = dyn_cast<OpenBundleType>(input);
  if (!bundle)
    return inferError(loc, "open.subfield input must be an open bundle, got " +
                               typeString(input));
  if (index >= bundle.getNumElements())
    return inferError(loc, "open.subfield index " + Twine(index) +
                               " out of range for " + typeString(input));
  return bundle.getElementTypePreservingConst(index);
}

static Type inferOpenSubindexType(Type input, uint32_t index,
                                  std::optional<Location> loc) {
  auto vector = dyn_cast<OpenVectorType>(input);
  if (!vector)
    return inferError(loc, "open.subindex input must be an open vector, got " +
                               typeString(input));
  if (index >= vector.getNumElements())
    return inferError(loc, "open.subindex index " + Twine(index) +
                               " out of range for " + typeString(input));
  return vector.getElementTypePreservingConst();
}

static Type inferRefSubType(Type input, uint32_t index,
                            std::optional<Location> loc) {
  auto ref = dyn_cast<RefType>(input);
  if (!ref)
    return inferError(loc, "ref.sub input must be a probe, got " +
                               typeString(input));
  // The probed type goes through the same rules as a direct access, and the result is wrapped in a
  // probe again. Index 2 of a probe of a vector of four uint<8> gives a probe of uint<8>.
  Type inner = ref.getType();
  Type element;
  if (type_isa<BundleType>(inner))
    element = inferSubfieldType(inner, index, loc);
  else if (type_isa<FVectorType>(inner))
    element = inferSubindexType(inner, index, loc);
  else
    return inferError(loc, "ref.sub input must probe an aggregate, got " +
                               typeString(input));
  // The inner rule has already reported the error, so nothing more is emitted.
  if (!element)
    return {};
  // Forceability and layer are carried over: a part of a probe has the same access rights and
  // layer as the whole.
  return RefType::get(cast<FIRRTLBaseType>(element), ref.getForceable(),
                      ref.getLayer());
}

// Bridges the rules above, which signal failure with a null type, to the LogicalResult that MLIR's
// inference interface expects. The diagnostic was emitted by the rule itself.
static LogicalResult pushInferred(Type type,
                                  SmallVectorImpl<Type> &inferredReturnTypes) {
  if (!type)
    return failure();
  inferredReturnTypes.push_back(type);
  return success();
}

//===----------------------------------------------------------------------===//
// Bracket syntax
//===----------------------------------------------------------------------===//

/// `%input[index] {attrs} : (T) -> R` or `%input[%index] : (T, Ti) -> R`. A
/// field name in the brackets is resolved once the input type is known.
static ParseResult parseSubElement(OpAsmParser &parser,
                                   OperationState &result,
                                   StringRef attrName = {}) {
  // An empty attrName selects the dynamic form, where the index is an SSA operand; otherwise the
  // index is stored as an attribute under that name. The text is read in full before the index is
  // interpreted, because the types that give it meaning come last.
  OpAsmParser::UnresolvedOperand input;
  Type inputType, resultType;
  if (parser.parseOperand(input) || parser.parseLSquare())
    return failure();
  auto indexLoc = parser.getCurrentLocation();
  std::string key;
  int64_t number = -1;
  OpAsmParser::UnresolvedOperand indexOperand;
  bool isOperand = false;
  // The optional result has three states: absent means the bracket holds no operand and the next
  // form is tried, while present can still mean a malformed operand.
  auto operandResult = parser.parseOptionalOperand(indexOperand);
  if (operandResult.has_value()) {
    if (failed(*operandResult))
      return failure();
    isOperand = true;
  } else if (parser.parseOptionalInteger(number).has_value()) {
    // parsed a number
  } else if (parser.parseKeywordOrString(&key)) {
    return failure();
  }
  if (parser.parseRSquare() ||
      parser.parseOptionalAttrDict(result.attributes) || parser.parseColon() ||
      parser.parseLParen() || parser.parseType(inputType))
    return failure();
  Type indexType;
  // The index type is written only in the dynamic form, as in `(T, Ti)`.
  if (isOperand && (parser.parseComma() || parser.parseType(indexType)))
    return failure();
  if (parser.parseRParen() || parser.parseArrow() ||
      parser.parseType(resultType) ||
      parser.resolveOperand(input, inputType, result.operands))
    return failure();
  result.addTypes(resultType);

  auto &builder = parser.getBuilder();
  // Rejects the form that belongs to the other kind of op: `%v[%i]` on an op with an index
  // attribute, or `%v[3]` on subaccess. Both cases are caught by one test, since an operand is
  // expected exactly when attrName is empty.
  if (isOperand != attrName.empty())
    return parser.emitError(indexLoc, isOperand ? "expected a constant index"
                                                : "expected an index value");
  // The input was resolved earlier, so the index becomes operand 1, the same order as in
  // SubaccessOp::build.
  if (isOperand)
    return parser.resolveOperand(indexOperand, indexType, result.operands);
  auto ui32 = builder.getIntegerType(32, false);
  if (!key.empty()) {
    std::optional<unsigned> index;
    // Names resolve only for plain and open bundles. A probe is neither, so ref.sub takes a number
    // even when it probes a bundle, which is also how it prints.
    if (auto bundle = type_dyn_cast<BundleType>(inputType))
      index = bundle.getElementIndex(key);
    else if (auto open = dyn_cast<OpenBundleType>(inputType))
      index = open.getElementIndex(key);
    else
      return parser.emitError(indexLoc, "field access into non-bundle type ")
             << inputType;
    if (!index)
      return parser.emitError(indexLoc, "unknown field '")
             << key << "' in " << inputType;
    number = *index;
  }
  // Catches literals such as `%v[-1]`. The upper bound is not tested here; the inference rules
  // compare the index with the element count.
  if (number < 0)
    return parser.emitError(indexLoc, "index must be non-negative");
  result.addAttribute(attrName, builder.getIntegerAttr(ui32, number));
  return success();
}

static void printSubElementTail(OpAsmPrinter &p, Operation *op,
                                StringRef indexAttr, Value input,
                                Type extraType = {}) {
  // The index attribute already appears in the brackets, so it is left out of the dictionary. The
  // subaccess printer passes an empty name because its index is an operand, and adds that
  // operand's type through extraType.
  p.printOptionalAttrDict(op->getAttrs(), {indexAttr});
  p << " : (" << input.getType();
  if (extraType)
    p << ", " << extraType;
  p << ") -> " << op->getResult(0).getType();
}

//===----------------------------------------------------------------------===//
// SubfieldOp
//===----------------------------------------------------------------------===//

LogicalResult SubfieldOp::inferReturnTypes(MLIRContext *,
                                           std::optional<Location> loc,
                                           Adaptor adaptor,
                                           SmallVectorImpl<Type> &results) {
  // Uses the same rule as the builders, so an op that was built and one that was parsed are held
  // to one definition of the result type.
  return pushInferred(inferSubfieldType(adaptor.getInput().getType(),
                                        adaptor.getFieldIndex(), loc),
                      results);
}

bool SubfieldOp::isCompatibleReturnTypes(TypeRange inferred,
                                         TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

void SubfieldOp::build(OpBuilder &builder, OperationState &state, Value input,
                       unsigned fieldIndex) {
  state.addOperands(input);
  state.addAttribute("fieldIndex",
                     builder.getIntegerAttr(builder.getIntegerType(32, false),
                                            fieldIndex));
  // The location is passed on, so a bad input type or index is reported as a diagnostic before the
  // assertion is reached.
  auto type = inferSubfieldType(input.getType(), fieldIndex, state.location);
  NORVEX_ASSERT(type, "invalid subfield");
  state.addTypes(type);
}

void SubfieldOp::build(OpBuilder &builder, OperationState &state, Value input,
                       StringRef fieldName) {
  // The name is turned into an index at once and only the index is stored. The input must be a
  // bundle, as the cast does not tolerate other types.
  auto index = type_cast<BundleType>(input.getType()).getElementIndex(fieldName);
  NORVEX_ASSERT(index, "no bundle field named " + fieldName);
  build(builder, state, input, *index);
}

StringRef SubfieldOp::getFieldName() {
  // The name is read from the input's type on each call, so it follows the type if the bundle's
  // fields are renamed, while fieldIndex keeps its position.
  return type_cast<BundleType>(getInput().getType())
      .getElementName(getFieldIndex());
}

bool SubfieldOp::isFieldFlipped() {
  // Reports the flip of this one field only; flips of enclosing bundles do not enter into it.
  return type_cast<BundleType>(getInput().getType())
      .getElement(getFieldIndex())
      .isFlip;
}

ParseResult SubfieldOp::parse(OpAsmParser &parser, OperationState &result) {
  return parseSubElement(parser, result, "fieldIndex");
}

void SubfieldOp::print(OpAsmPrinter &p) {
  p << ' ' << getInput() << '[';
  // A name that is not a valid bare keyword is printed in quotes. This keeps a field named "0"
  // apart from index 0: the parser reads a bare 0 as a number and the quoted form as a field name.
  p.printKeywordOrString(getFieldName());
  p << ']';
  printSubElementTail(p, *this, "fieldIndex", getInput());
}

//===----------------------------------------------------------------------===//
// SubindexOp, SubaccessOp
//===----------------------------------------------------------------------===//

LogicalResult SubindexOp::inferReturnTypes(MLIRContext *,
                                           std::optional<Location> loc,
                                           Adaptor adaptor,
                                           SmallVectorImpl<Type> &results) {
  return pushInferred(inferSubindexType(adaptor.getInput().getType(),
                                        adaptor.getIndex(), loc),
                      results);
}

bool SubindexOp::isCompatibleReturnTypes(TypeRange inferred,
                                         TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

void SubindexOp::build(OpBuilder &builder, OperationState &state, Value input,
                       unsigned index) {
  state.addOperands(input);
  state.addAttribute("index", builder.getIntegerAttr(
                                  builder.getIntegerType(32, false), index));
  // The index changes only the range check and not the result, since all elements of a vector
  // share one type.
  auto type = inferSubindexType(input.getType(), index, state.location);
  NORVEX_ASSERT(type, "invalid subindex");
  state.addTypes(type);
}

ParseResult SubindexOp::parse(OpAsmParser &parser, OperationState &result) {
  return parseSubElement(parser, result, "index");
}

void SubindexOp::print(OpAsmPrinter &p) {
  p << ' ' << getInput() << '[' << getIndex() << ']';
  printSubElementTail(p, *this, "index", getInput());
}

LogicalResult SubaccessOp::inferReturnTypes(MLIRContext *,
                                            std::optional<Location> loc,
                                            Adaptor adaptor,
                                            SmallVectorImpl<Type> &results) {
  // The index type takes part in the inference because its constness decides whether the result
  // may be const.
  return pushInferred(inferSubaccessType(adaptor.getInput().getType(),
                                         adaptor.getIndex().getType(), loc),
                      results);
}

bool SubaccessOp::isCompatibleReturnTypes(TypeRange inferred,
                                          TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

void SubaccessOp::build(OpBuilder &builder, OperationState &state, Value input,
                        Value index) {
  // The input must come first and the index second, matching the order in which the parser
  // resolves them. No index attribute is added.
  state.addOperands({input, index});
  auto type =
      inferSubaccessType(input.getType(), index.getType(), state.location);
  NORVEX_ASSERT(type, "invalid subaccess");
  state.addTypes(type);
}

ParseResult SubaccessOp::parse(OpAsmParser &parser, OperationState &result) {
  // Leaving out the attribute name selects the operand form of the bracket syntax.
  return parseSubElement(parser, result);
}

void SubaccessOp::print(OpAsmPrinter &p) {
  p << ' ' << getInput() << '[' << getIndex() << ']';
  printSubElementTail(p, *this, "", getInput(), getIndex().getType());
}

//===----------------------------------------------------------------------===//
// OpenSubfieldOp, OpenSubindexOp
//===----------------------------------------------------------------------===//

LogicalResult OpenSubfieldOp::inferReturnTypes(MLIRContext *,
                                               std::optional<Location> loc,
                                               Adaptor adaptor,
                                               SmallVectorImpl<Type> &results) {
  // Open aggregates can hold elements that are not hardware types, such as probes, so they have
  // their own type classes and their own rule, with the same bounds check as subfield.
  return pushInferred(inferOpenSubfieldType(adaptor.getInput().getType(),
                                            adaptor.getFieldIndex(), loc),
                      results);
}

bool OpenSubfieldOp::isCompatibleReturnTypes(TypeRange inferred,
                                             TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

void OpenSubfieldOp::build(OpBuilder &builder, OperationState &state,
                           Value input, unsigned fieldIndex) {
  state.addOperands(input);
  state.addAttribute("fieldIndex",
                     builder.getIntegerAttr(builder.getIntegerType(32, false),
                                            fieldIndex));
  auto type =
      inferOpenSubfieldType(input.getType(), fieldIndex, state.location);
  NORVEX_ASSERT(type, "invalid open.subfield");
  state.addTypes(type);
}

void OpenSubfieldOp::build(OpBuilder &builder, OperationState &state,
                           Value input, StringRef fieldName) {
  // Resolves the name against the open bundle type and hands over to the index overload, which
  // derives the result type.
  auto index = cast<OpenBundleType>(input.getType()).getElementIndex(fieldName);
  NORVEX_ASSERT(index, "no open bundle field named " + fieldName);
  build(builder, state, input, *index);
}

StringRef OpenSubfieldOp::getFieldName() {
  return cast<OpenBundleType>(getInput().getType())
      .getElementName(getFieldIndex());
}

bool OpenSubfieldOp::isFieldFlipped() {
  return cast<OpenBundleType>(getInput().getType())
      .getElement(getFieldIndex())
      .isFlip;
}

ParseResult OpenSubfieldOp::parse(OpAsmParser &parser,
                                  OperationState &result) {
  return parseSubElement(parser, result, "fieldIndex");
}

void OpenSubfieldOp::print(OpAsmPrinter &p) {
  p << ' ' << getInput() << '[';
  // The parser looks field names up in open bundles too, so the printed name reads back to the
  // same index.
  p.printKeywordOrString(getFieldName());
  p << ']';
  printSubElementTail(p, *this, "fieldIndex", getInput());
}

LogicalResult OpenSubindexOp::inferReturnTypes(MLIRContext *,
                                               std::optional<Location> loc,
                                               Adaptor adaptor,
                                               SmallVectorImpl<Type> &results) {
  return pushInferred(inferOpenSubindexType(adaptor.getInput().getType(),
                                            adaptor.getIndex(), loc),
                      results);
}

bool OpenSubindexOp::isCompatibleReturnTypes(TypeRange inferred,
                                             TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

void OpenSubindexOp::build(OpBuilder &builder, OperationState &state,
                           Value input, unsigned index) {
  state.addOperands(input);
  state.addAttribute("index", builder.getIntegerAttr(
                                  builder.getIntegerType(32, false), index));
  // As with subindex, the element type does not depend on the index, but an index equal to the
  // element count or above fails the rule.
  auto type = inferOpenSubindexType(input.getType(), index, state.location);
  NORVEX_ASSERT(type, "invalid open.subindex");
  state.addTypes(type);
}

ParseResult OpenSubindexOp::parse(OpAsmParser &parser,
                                  OperationState &result) {
  return parseSubElement(parser, result, "index");
}

void OpenSubindexOp::print(OpAsmPrinter &p) {
  p << ' ' << getInput() << '[' << getIndex() << ']';
  printSubElementTail(p, *this, "index", getInput());
}

//===----------------------------------------------------------------------===//
// RefSubOp
//===----------------------------------------------------------------------===//

LogicalResult RefSubOp::inferReturnTypes(MLIRContext *,
                                         std::optional<Location> loc,
                                         Adaptor adaptor,
                                         SmallVectorImpl<Type> &results) {
  return pushInferred(
      inferRefSubType(adaptor.getInput().getType(), adaptor.getIndex(), loc),
      results);
}

bool RefSubOp::isCompatibleReturnTypes(TypeRange inferred, TypeRange actual) {
  // The shared comparison also looks inside probes, so a declared probe whose inner type merely
  // drops const is accepted.
  return areCompatibleResults(inferred, actual);
}

void RefSubOp::build(OpBuilder &builder, OperationState &state, Value input,
                     unsigned index) {
  state.addOperands(input);
  state.addAttribute("index", builder.getIntegerAttr(
                                  builder.getIntegerType(32, false), index));
  // The input must be a probe of a bundle or vector; a probe of a ground type has no parts and
  // fails the rule.
  auto type = inferRefSubType(input.getType(), index, state.location);
  NORVEX_ASSERT(type, "invalid ref.sub");
  state.addTypes(type);
}

ParseResult RefSubOp::parse(OpAsmParser &parser, OperationState &result) {
  return parseSubElement(parser, result, "index");
}

void RefSubOp::print(OpAsmPrinter &p) {
  // The index is printed as a number for bundles as well, because the parser does not resolve
  // field names through a probe.
  p << ' ' << getInput() << '[' << getIndex() << ']';
  printSubElementTail(p, *this, "index", getInput());
}

//===----------------------------------------------------------------------===//
// Folding of static accesses
//===----------------------------------------------------------------------===//

namespace {
/// The element `index` of a constant aggregate, when the access's result
/// width is known (a constant of unknown width cannot be materialised).
OpFoldResult foldConstantElement(Type resultType, Attribute aggregate,
                                 uint64_t index) {
  // A constant aggregate is an array attribute with one entry per element. The attribute is null
  // when the input is not constant, and the fold then gives up.
  auto fields = llvm::dyn_cast_or_null<ArrayAttr>(aggregate);
  if (!fields || index >= fields.size())
    return {};
  auto base = type_dyn_cast<FIRRTLBaseType>(resultType);
  if (!base || base.getRecursiveTypeProperties().hasUninferredWidth)
    return {};
  // For a nested aggregate the entry is itself an array, so a chain of accesses can fold one level
  // at a time.
  return fields[index];
}

/// Operand `index` of a create op feeding the access, when its type is the
/// access's result type.
template <typename CreateOp>
OpFoldResult foldCreateElement(Value input, Type resultType, uint64_t index) {
  auto create = input.getDefiningOp<CreateOp>();
  if (!create || index >= create.getFields().size())
    return {};
  Value element = create.getFields()[index];
  // A fold must not change the type of the value it replaces. An operand that differs from the
  // access's result, for example only in const, is therefore not forwarded.
  return element.getType() == resultType ? OpFoldResult(element)
                                         : OpFoldResult();
}
} // namespace

OpFoldResult SubfieldOp::fold(FoldAdaptor adaptor) {
  // Forwarding the operand of a bundlecreate comes first, as it works for values that are not
  // constant and needs no new op. Only if that fails is the input tried as a constant.
  if (auto element = foldCreateElement<BundleCreateOp>(getInput(), getType(),
                                                       getFieldIndex()))
    return element;
  return foldConstantElement(getType(), adaptor.getInput(), getFieldIndex());
}

OpFoldResult SubindexOp::fold(FoldAdaptor adaptor) {
  // For a vectorcreate of (%x, %y), index 1 folds to %y, provided its type equals the result type.
  if (auto element =
          foldCreateElement<VectorCreateOp>(getInput(), getType(), getIndex()))
    return element;
  return foldConstantElement(getType(), adaptor.getInput(), getIndex());
}

OpFoldResult SubaccessOp::fold(FoldAdaptor adaptor) {
  // A null attribute means that the index is not a known constant, so the element cannot be chosen
  // at this point.
  auto index = llvm::dyn_cast_or_null<IntegerAttr>(adaptor.getIndex());
  if (!index)
    return {};
  // An index past the end reads an unspecified element: leave it alone.
  uint64_t numElements = type_cast<FVectorType>(getInput().getType())
                             .getNumElements();
  // The width test has to come first, because getZExtValue requires a value that fits in 64 bits.
  // With four elements, index 3 folds to the last entry, while index 5 leaves the op as it is.
  if (index.getValue().getActiveBits() > 64 ||
      index.getValue().getZExtValue() >= numElements)
    return {};
  // Only a constant aggregate folds; a dynamic access of a vectorcreate is
  // left for the passes that lower accesses.
  return foldConstantElement(getType(), adaptor.getInput(),
                             index.getValue().getZExtValue());
}
