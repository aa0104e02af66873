//===- FIRRTLReferences.cpp - aggregates, enums, casts and probes ---------===//
//
// Aggregate creation, enumeration ops, casts, probe ops and cross-module
// references: verifiers, result type inference and folds.
//
//===----------------------------------------------------------------------===//

#include "FIRRTLExprUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "mlir/IR/OpImplementation.h"
#include "llvm/ADT/STLExtras.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::exprutil;

//===----------------------------------------------------------------------===//
// Shared helpers
//===----------------------------------------------------------------------===//

bool exprutil::onlyDropsConst(FIRRTLBaseType in, FIRRTLBaseType out) {
  // A null type on either side counts as a mismatch, so the method calls below can rely on both
  // being set.
  if (!in || !out)
    return false;
  // Comparing with every const stripped settles kind, widths, field names and element counts at
  // once. The casts of `out` and the loops that reuse the input's element count below depend on
  // this.
  if (in.getAllConstDroppedType() != out.getAllConstDroppedType())
    return false;
  // Const may go away but not appear: `const uint<4>` to `uint<4>` passes this test, and the
  // reverse fails. It looks at the outermost const; the recursion below applies the same rule at
  // every nested level.
  if (out.isConst() && !in.isConst())
    return false;
  // A field can gain const while the bundle itself has none, as in `{a: uint<1>}` to `{a: const
  // uint<1>}`, so each field is compared on its own.
  if (auto inBundle = type_dyn_cast<BundleType>(in)) {
    auto outBundle = type_cast<BundleType>(out);
    for (size_t i = 0, e = inBundle.getNumElements(); i != e; ++i)
      if (!onlyDropsConst(inBundle.getElementType(i),
                          outBundle.getElementType(i)))
        return false;
    return true;
  }
  if (auto inVector = type_dyn_cast<FVectorType>(in))
    return onlyDropsConst(inVector.getElementType(),
                          type_cast<FVectorType>(out).getElementType());
  if (auto inEnum = type_dyn_cast<FEnumType>(in)) {
    auto outEnum = type_cast<FEnumType>(out);
    for (size_t i = 0, e = inEnum.getNumElements(); i != e; ++i)
      if (!onlyDropsConst(inEnum.getElementType(i), outEnum.getElementType(i)))
        return false;
  }
  // Ground types arrive here once the checks at the top have passed, as do enumerations whose
  // variants all passed.
  return true;
}

// Tries three cases in order: identical types, probes, and hardware types. The rule for hardware
// types is a parameter, so the handling of probes is shared whichever rule a caller chooses.
bool exprutil::isCompatibleResult(
    Type inferred, Type actual,
    function_ref<bool(FIRRTLBaseType, FIRRTLBaseType)> isCompatibleBase) {
  if (inferred == actual)
    return true;
  if (auto inferredRef = dyn_cast<RefType>(inferred)) {
    auto actualRef = dyn_cast<RefType>(actual);
    // Forceability and layer must match exactly; the probed types are the part that may differ,
    // and the recursive call judges them with the same rule.
    return actualRef && actualRef.getForceable() == inferredRef.getForceable() &&
           actualRef.getLayer() == inferredRef.getLayer() &&
           isCompatibleResult(inferredRef.getType(), actualRef.getType(),
                              isCompatibleBase);
  }
  // A type that is neither a probe nor a hardware type, such as a string property, becomes null
  // here and so is accepted on exact equality alone.
  auto inferredBase = dyn_cast<FIRRTLBaseType>(inferred);
  auto actualBase = dyn_cast<FIRRTLBaseType>(actual);
  return inferredBase && actualBase &&
         isCompatibleBase(inferredBase, actualBase);
}

// The argument order carries the direction of the rule: an inferred `const uint<1>` may be
// declared as `uint<1>`, but an inferred `uint<1>` may not be declared const.
bool exprutil::isCompatibleResult(Type inferred, Type actual) {
  return isCompatibleResult(inferred, actual, onlyDropsConst);
}

// Types that are not hardware are skipped. `const uint<1>` with a string gives true, while a
// string alone or an empty range gives false.
bool exprutil::allHardwareConst(TypeRange types) {
  bool any = false;
  for (Type type : types) {
    auto base = dyn_cast<FIRRTLBaseType>(type);
    if (!base)
      continue;
    if (!base.isConst())
      return false;
    // Separates "all hardware types were const" from "there were no hardware types", which would
    // otherwise both reach the end of the loop.
    any = true;
  }
  return any;
}

// Decides whether an operand may fill an aggregate slot of type `element`; used for bundle fields,
// vector elements and enumeration payloads.
bool exprutil::matchesElementType(FIRRTLBaseType element, Type operand) {
  auto base = dyn_cast<FIRRTLBaseType>(operand);
  if (!base)
    return false;
  if (base == element)
    return true;
  if (base.getAllConstDroppedType() != element.getAllConstDroppedType())
    return false;
  // The types are equal apart from const here. A plain slot takes either kind, so `const uint<8>`
  // may fill `uint<8>`, but a const slot needs an operand that is const at its outermost level.
  return !element.isConst() || base.isConst();
}

//===----------------------------------------------------------------------===//
// Custom directives
//===----------------------------------------------------------------------===//

ParseResult firrtl::parseRefOpsInnerRef(OpAsmParser &parser,
                                        hw::InnerRefAttr &attr) {
  auto loc = parser.getCurrentLocation();
  SymbolRefAttr ref;
  if (parser.parseAttribute(ref))
    return failure();
  // Exactly one nested part is needed: `@M` has none and `@A::@B::@c` has two, so both are
  // rejected. With one, the root is the module and the leaf is the name, as the next statement
  // assumes.
  if (ref.getNestedReferences().size() != 1)
    return parser.emitError(loc, "expected an inner reference @module::@name");
  attr = hw::InnerRefAttr::get(ref.getRootReference(), ref.getLeafReference());
  return success();
}

// Writes the two symbols joined by `::`, the spelling parseRefOpsInnerRef reads as a symbol
// reference with one nested part.
void firrtl::printRefOpsInnerRef(OpAsmPrinter &p, Operation *,
                                 hw::InnerRefAttr attr) {
  p.printSymbolName(attr.getModuleRef().getValue());
  p << "::";
  p.printSymbolName(attr.getName().getValue());
}

// Accepts four forms: `@path`, `@path, "suffix"`, `"suffix"` alone, and nothing. On success
// `suffix` is set in every form, possibly to the empty string, while `ref` stays untouched in the
// last two.
ParseResult firrtl::parseXMRTarget(OpAsmParser &parser, FlatSymbolRefAttr &ref,
                                   StringAttr &suffix) {
  SymbolRefAttr symbol;
  auto loc = parser.getCurrentLocation();
  // No value means that the next token does not start a symbol, which is not an error: parsing
  // goes on to look for a lone suffix.
  auto parsed = parser.parseOptionalAttribute(symbol);
  if (parsed.has_value()) {
    if (failed(*parsed))
      return failure();
    // A nested reference such as `@a::@b` parses as a symbol but is not flat, so the cast gives
    // null and is reported.
    ref = dyn_cast<FlatSymbolRefAttr>(symbol);
    if (!ref)
      return parser.emitError(loc,
                              "expected a flat symbol reference to a path");
    if (failed(parser.parseOptionalComma())) {
      suffix = parser.getBuilder().getStringAttr("");
      return success();
    }
    // Once the comma has been consumed the string is required, so this uses the mandatory parse
    // and not the optional one.
    std::string text;
    if (parser.parseString(&text))
      return failure();
    suffix = parser.getBuilder().getStringAttr(text);
    return success();
  }
  std::string text;
  if (succeeded(parser.parseOptionalString(&text))) {
    suffix = parser.getBuilder().getStringAttr(text);
    return success();
  }
  suffix = parser.getBuilder().getStringAttr("");
  return success();
}

void firrtl::printXMRTarget(OpAsmPrinter &p, Operation *,
                            FlatSymbolRefAttr ref, StringAttr suffix) {
  // A null suffix and an empty one print alike, as nothing, and the parser turns that back into an
  // empty string. The comma appears when both parts are present, matching what the parser expects.
  bool hasSuffix = suffix && !suffix.getValue().empty();
  if (ref) {
    p.printAttributeWithoutType(ref);
    if (hasSuffix)
      p << ", ";
  }
  if (hasSuffix)
    p.printAttributeWithoutType(suffix);
}

//===----------------------------------------------------------------------===//
// BundleCreateOp, VectorCreateOp
//===----------------------------------------------------------------------===//

/// Whether every constant operand is known and the result has no unknown
/// width, so the aggregate folds to the array of its field constants.
static OpFoldResult foldCreateOfConstants(Operation *op,
                                          ArrayRef<Attribute> fields) {
  auto type = cast<FIRRTLBaseType>(op->getResult(0).getType());
  if (type.hasUninferredWidth())
    return {};
  // A null entry stands for an operand that is not a known constant. With no operands the test
  // holds trivially, so an empty aggregate folds to an empty array.
  if (!llvm::all_of(fields, [](Attribute attr) { return bool(attr); }))
    return {};
  return ArrayAttr::get(op->getContext(), fields);
}

/// The value x when operand i is `SubOp(x, i)` for every i, with one x whose
/// type equals the result type; else null.
template <typename SubOp>
static Value foldCreateOfSubs(Operation *op, OperandRange fields) {
  // With no operands there is no source to find, and `source` would still be null when its type is
  // read at the end.
  if (fields.empty())
    return {};
  Value source;
  for (auto [i, field] : llvm::enumerate(fields)) {
    auto sub = field.template getDefiningOp<SubOp>();
    // In the first round `source` is null, so the input is compared with itself and passes; each
    // later operand must then read from that same value.
    if (!sub || sub.getInput() != (source ? source : sub.getInput()))
      return {};
    uint64_t index;
    // SubfieldOp exposes its index under a different accessor name than the other sub-op, so the
    // choice has to be made at compile time for each instantiation to compile.
    if constexpr (std::is_same_v<SubOp, SubfieldOp>)
      index = sub.getFieldIndex();
    else
      index = sub.getIndex();
    // Order matters: creating from `x[1], x[0]` swaps the elements, so it stops at the first
    // operand, where 1 is not 0.
    if (index != i)
      return {};
    source = sub.getInput();
  }
  // The loop proves that the operands are the leading elements of the source, not that they are
  // all of them. Taking elements 0 and 1 of a 3-element vector passes the loop but builds a
  // 2-element vector, which this test rejects.
  if (source.getType() != op->getResult(0).getType())
    return {};
  return source;
}

LogicalResult BundleCreateOp::verify() {
  auto bundle = type_cast<BundleType>(getType());
  // The count comes first because the loop uses the operand position as the field index of the
  // bundle type.
  if (getFields().size() != bundle.getNumElements())
    return emitOpError("has ")
           << getFields().size() << " operands but the bundle has "
           << bundle.getNumElements() << " fields";
  for (auto [i, field] : llvm::enumerate(getFields())) {
    auto element = bundle.getElementTypePreservingConst(i);
    if (!matchesElementType(element, field.getType()))
      return emitOpError("operand ")
             << i << " has type " << field.getType() << " but field '"
             << bundle.getElementName(i) << "' has type " << element;
  }
  return success();
}

// Reusing an existing value is tried first; the constant array is the fallback when the operands
// do not all come from one bundle.
OpFoldResult BundleCreateOp::fold(FoldAdaptor adaptor) {
  if (Value source = foldCreateOfSubs<SubfieldOp>(*this, getFields()))
    return source;
  return foldCreateOfConstants(*this, adaptor.getFields());
}

// Holds the element rule in one place; verify calls it for each operand.
bool VectorCreateOp::isElementOperandType(FVectorType type, Type operand) {
  return matchesElementType(type.getElementTypePreservingConst(), operand);
}

LogicalResult VectorCreateOp::verify() {
  auto vector = type_cast<FVectorType>(getType());
  if (getFields().size() != vector.getNumElements())
    return emitOpError("has ")
           << getFields().size() << " operands but the vector has "
           << vector.getNumElements() << " elements";
  // Used for the error text; the test itself goes through isElementOperandType, which derives the
  // same type again.
  auto element = vector.getElementTypePreservingConst();
  for (auto [i, field] : llvm::enumerate(getFields()))
    if (!isElementOperandType(vector, field.getType()))
      return emitOpError("operand ")
             << i << " has type " << field.getType()
             << " but the element type is " << element;
  return success();
}

OpFoldResult VectorCreateOp::fold(FoldAdaptor adaptor) {
  if (Value source = foldCreateOfSubs<SubindexOp>(*this, getFields()))
    return source;
  return foldCreateOfConstants(*this, adaptor.getFields());
}

//===----------------------------------------------------------------------===//
// Enumerations
//===----------------------------------------------------------------------===//

static UIntType getUIntLike(MLIRContext *ctx, int32_t width, bool isConst) {
  return UIntType::get(ctx, width, isConst);
}

// Convenience form that looks the variant up by name. The op stores the index, so the name must
// exist in the type; `*index` is read right after the assertion.
void FEnumCreateOp::build(OpBuilder &builder, OperationState &state, Type type,
                          StringRef fieldName, Value input) {
  auto index = type_cast<FEnumType>(type).getElementIndex(fieldName);
  NORVEX_ASSERT(index, "no enumeration variant named " + fieldName);
  build(builder, state, type, input, *index);
}

StringRef FEnumCreateOp::getFieldName() {
  return type_cast<FEnumType>(getType()).getElementName(getFieldIndex());
}

LogicalResult FEnumCreateOp::verify() {
  auto type = type_cast<FEnumType>(getType());
  // This must come before the payload lookup and before getFieldName in the later message, as both
  // index the variant list with this value.
  if (getFieldIndex() >= type.getNumElements())
    return emitOpError("variant index ")
           << getFieldIndex() << " out of range for " << getType();
  auto payload = type.getElementTypePreservingConst(getFieldIndex());
  if (!matchesElementType(payload, getInput().getType()))
    return emitOpError("input type ")
           << getInput().getType() << " does not match the payload type "
           << payload << " of variant '" << getFieldName() << "'";
  return success();
}

// Common check for istag and subtag; `opName` serves the wording of the errors. On success the
// returned enumeration is known to contain the variant, so callers may index it directly.
static FailureOr<FEnumType> getEnumForIndex(Type input, uint32_t index,
                                            StringRef opName,
                                            std::optional<Location> loc) {
  auto type = type_dyn_cast<FEnumType>(input);
  if (!type)
    return inferError(loc, opName + " input must be an enumeration, got " +
                               typeString(input));
  if (index >= type.getNumElements())
    return inferError(loc, opName + " variant index " + Twine(index) +
                               " out of range for " + typeString(input));
  return type;
}

LogicalResult IsTagOp::inferReturnTypes(MLIRContext *ctx,
                                        std::optional<Location> loc,
                                        Adaptor adaptor,
                                        SmallVectorImpl<Type> &results) {
  auto type = getEnumForIndex(adaptor.getInput().getType(),
                              adaptor.getFieldIndex(), "istag", loc);
  if (failed(type))
    return failure();
  // The answer is a single bit, and it is const exactly when the enumeration is, since testing a
  // const value gives a const result.
  results.push_back(getUIntLike(ctx, 1, type->isConst()));
  return success();
}

// Replaces MLIR's default, which demands that declared and inferred types be equal. The other
// isCompatibleReturnTypes hooks here do the same.
bool IsTagOp::isCompatibleReturnTypes(TypeRange inferred, TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

void IsTagOp::build(OpBuilder &builder, OperationState &state, Value input,
                    unsigned fieldIndex) {
  state.addOperands(input);
  state.getOrAddProperties<Properties>().fieldIndex =
      builder.getIntegerAttr(builder.getIntegerType(32, false), fieldIndex);
  auto type = type_cast<FEnumType>(input.getType());
  // The result type depends on the enumeration's constness and not on the variant, so no variant
  // lookup is needed to build it.
  state.addTypes(getUIntLike(builder.getContext(), 1, type.isConst()));
}

LogicalResult SubtagOp::inferReturnTypes(MLIRContext *,
                                         std::optional<Location> loc,
                                         Adaptor adaptor,
                                         SmallVectorImpl<Type> &results) {
  auto type = getEnumForIndex(adaptor.getInput().getType(),
                              adaptor.getFieldIndex(), "subtag", loc);
  if (failed(type))
    return failure();
  // Unlike istag, the result type varies with the variant: it is the payload type of the one
  // selected.
  results.push_back(type->getElementTypePreservingConst(adaptor.getFieldIndex()));
  return success();
}

bool SubtagOp::isCompatibleReturnTypes(TypeRange inferred, TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

void SubtagOp::build(OpBuilder &builder, OperationState &state, Value input,
                     unsigned fieldIndex) {
  state.addOperands(input);
  state.getOrAddProperties<Properties>().fieldIndex =
      builder.getIntegerAttr(builder.getIntegerType(32, false), fieldIndex);
  // Calls the same helper as inferReturnTypes so that a built op gets the type inference would
  // give. An invalid input or index trips the assertion, since a builder cannot report failure.
  auto type = getEnumForIndex(input.getType(), fieldIndex, "subtag",
                              state.location);
  NORVEX_ASSERT(succeeded(type), "invalid subtag");
  state.addTypes(type->getElementTypePreservingConst(fieldIndex));
}

LogicalResult TagExtractOp::inferReturnTypes(MLIRContext *ctx,
                                             std::optional<Location> loc,
                                             Adaptor adaptor,
                                             SmallVectorImpl<Type> &results) {
  auto type = type_dyn_cast<FEnumType>(adaptor.getInput().getType());
  if (!type)
    return inferError(loc, "tagextract input must be an enumeration, got " +
                               typeString(adaptor.getInput().getType()));
  // The width comes from the enumeration's tag, not from its payloads, and constness carries over
  // from the input.
  results.push_back(getUIntLike(ctx, type.getTagWidth(), type.isConst()));
  return success();
}

bool TagExtractOp::isCompatibleReturnTypes(TypeRange inferred,
                                           TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

//===----------------------------------------------------------------------===//
// Casts
//===----------------------------------------------------------------------===//

LogicalResult BitCastOp::verify() {
  // Applied to input and result alike. Both must pass before the widths are compared, because
  // `*getBitWidth` below reads an optional that this check has shown to be set.
  auto check = [&](FIRRTLBaseType type, StringRef what) -> LogicalResult {
    if (!type.isPassive())
      return emitOpError() << what << " must be passive, got " << type;
    if (!getBitWidth(type))
      return emitOpError() << what << " must have a known width, got " << type;
    return success();
  };
  auto in = cast<FIRRTLBaseType>(getInput().getType());
  auto out = cast<FIRRTLBaseType>(getType());
  if (failed(check(in, "input")) || failed(check(out, "result")))
    return failure();
  auto inWidth = *getBitWidth(in), outWidth = *getBitWidth(out);
  // Total width is what has to agree, not structure: a bundle of `uint<3>` and `uint<5>` may be
  // cast to `uint<8>`.
  if (inWidth != outWidth)
    return emitOpError("input width ")
           << inWidth << " does not match result width " << outWidth;
  return success();
}

OpFoldResult BitCastOp::fold(FoldAdaptor) {
  if (getInput().getType() == getType())
    return getInput();
  // A chain of casts only depends on its first input.
  if (auto inner = getInput().getDefiningOp<BitCastOp>()) {
    // A cast from A to B and back to A reduces to the original value with no cast left.
    if (inner.getInput().getType() == getType())
      return inner.getInput();
    // Otherwise the op skips the inner cast and reads its input directly. Returning the op's own
    // result tells MLIR that it was changed in place, so longer chains shrink one step per fold.
    // The widths still match because each cast in the chain preserves them.
    getInputMutable().assign(inner.getInput());
    return getResult();
  }
  return {};
}

LogicalResult ConstCastOp::verify() {
  // Identical types pass too; such a cast does nothing, and the fold below removes it.
  if (!onlyDropsConst(cast<FIRRTLBaseType>(getInput().getType()),
                      cast<FIRRTLBaseType>(getType())))
    return emitOpError("result type ")
           << getType() << " is not the input type " << getInput().getType()
           << " with const removed";
  return success();
}

OpFoldResult ConstCastOp::fold(FoldAdaptor) {
  if (getInput().getType() == getType())
    return getInput();
  return {};
}

LogicalResult UninferredResetCastOp::verify() {
  auto in = cast<FIRRTLBaseType>(getInput().getType());
  auto out = cast<FIRRTLBaseType>(getType());
  if (in == out)
    return success();
  bool inAbstract = type_isa<ResetType>(in);
  bool outAbstract = type_isa<ResetType>(out);
  // One side must be the abstract reset type and the other a type that counts as a reset; either
  // direction is allowed. A cast between two different concrete reset kinds falls through to the
  // error.
  if ((inAbstract && out.isResetType()) || (outAbstract && in.isResetType()))
    return success();
  return emitOpError("must cast between an uninferred reset and a reset kind, "
                     "got ")
         << in << " to " << out;
}

LogicalResult UnsafeDomainCastOp::inferReturnTypes(
    MLIRContext *, std::optional<Location>, Adaptor adaptor,
    SmallVectorImpl<Type> &results) {
  // The result repeats the input's type exactly, so the cast has no effect on the hardware type.
  results.push_back(adaptor.getInput().getType());
  return success();
}

bool UnsafeDomainCastOp::isCompatibleReturnTypes(TypeRange inferred,
                                                 TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

LogicalResult HWStructCastOp::verify() {
  Type in = getInput().getType(), out = getType();
  bool inBundle = type_isa<BundleType>(in), outBundle = type_isa<BundleType>(out);
  // Equal flags mean that both sides are bundles or neither is, and in both cases there is no
  // bundle-to-struct conversion to make.
  if (inBundle == outBundle)
    return emitOpError("must cast between a bundle and a hardware struct, got ")
           << in << " to " << out;
  // Exactly one side is a bundle at this point, so this picks the remaining one, whichever
  // direction the cast goes.
  Type other = inBundle ? out : in;
  if (isa<FIRRTLType>(other))
    return emitOpError("the non-bundle side must be a hardware struct, got ")
           << other;
  return success();
}

//===----------------------------------------------------------------------===//
// Probes
//===----------------------------------------------------------------------===//

LogicalResult RefSendOp::inferReturnTypes(MLIRContext *,
                                          std::optional<Location> loc,
                                          Adaptor adaptor,
                                          SmallVectorImpl<Type> &results) {
  auto base = dyn_cast<FIRRTLBaseType>(adaptor.getBase().getType());
  if (!base)
    return inferError(loc, "ref.send input must be a hardware type, got " +
                               typeString(adaptor.getBase().getType()));
  // The probe covers the passive form of the type, so a bundle with flipped fields is probed as if
  // no field were flipped.
  results.push_back(RefType::get(base.getPassiveType()));
  return success();
}

bool RefSendOp::isCompatibleReturnTypes(TypeRange inferred, TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

LogicalResult RefResolveOp::inferReturnTypes(MLIRContext *,
                                             std::optional<Location> loc,
                                             Adaptor adaptor,
                                             SmallVectorImpl<Type> &results) {
  auto ref = dyn_cast<RefType>(adaptor.getRef().getType());
  if (!ref)
    return inferError(loc, "ref.resolve input must be a probe, got " +
                               typeString(adaptor.getRef().getType()));
  // Undoes the wrapping done by ref.send: the result is the type inside the probe.
  results.push_back(ref.getType());
  return success();
}

bool RefResolveOp::isCompatibleReturnTypes(TypeRange inferred,
                                           TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

LogicalResult RefCastOp::verify() {
  auto in = cast<RefType>(getInput().getType());
  auto out = cast<RefType>(getType());
  // The restriction runs one way: a forceable probe may be cast to a read-only one, but the
  // ability to force cannot be gained by a cast.
  if (out.getForceable() && !in.getForceable())
    return emitOpError("cannot make a non-forceable probe forceable");
  // The probed types follow the same rule as ConstCastOp, so a probe of `const uint<1>` may become
  // a probe of `uint<1>` but not the reverse.
  if (!onlyDropsConst(in.getType(), out.getType()))
    return emitOpError("probed type ")
           << out.getType() << " is not the input's probed type "
           << in.getType() << " (const may only be dropped)";
  return success();
}
