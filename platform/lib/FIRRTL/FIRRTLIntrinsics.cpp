//===- FIRRTLIntrinsics.cpp - intrinsic ops -------------------------------===//
//
// The generic intrinsic and the dedicated intrinsic ops: result types,
// verifiers, folds and the custom assembly pieces.
//
//===----------------------------------------------------------------------===//

#include "FIRRTLExprUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::exprutil;

//===----------------------------------------------------------------------===//
// Custom directives
//===----------------------------------------------------------------------===//

ParseResult firrtl::parseIntrOpsParameters(OpAsmParser &parser,
                                           ArrayAttr &params) {
  // The clause is optional. Without the keyword the list stays empty and params becomes an empty
  // array rather than null, the same result as an explicit empty pair of brackets.
  SmallVector<Attribute> list;
  if (succeeded(parser.parseOptionalKeyword("parameters")) &&
      parser.parseCommaSeparatedList(
          OpAsmParser::Delimiter::Square, [&]() -> ParseResult {
            // Each entry is read in its bare form, without the dialect prefix, to match the
            // ParamDeclAttr::print call in printIntrOpsParameters. A null result fails the whole
            // list.
            auto param = ParamDeclAttr::parse(parser, Type());
            if (!param)
              return failure();
            list.push_back(param);
            return success();
          }))
    return failure();
  params = parser.getBuilder().getArrayAttr(list);
  return success();
}

void firrtl::printIntrOpsParameters(OpAsmPrinter &p, Operation *,
                                    ArrayAttr params) {
  // Null and empty both print nothing. The parser turns the missing clause back into an empty
  // array, so a null does not survive a round trip through text.
  if (!params || params.empty())
    return;
  p << " parameters [";
  llvm::interleaveComma(params, p, [&](Attribute attr) {
    // An entry of another attribute kind falls back to the generic attribute syntax, so an invalid
    // op can still be printed in a diagnostic.
    if (auto param = dyn_cast<ParamDeclAttr>(attr))
      param.print(p);
    else
      p.printAttribute(attr);
  });
  p << "]";
}

ParseResult firrtl::parseIntrOpsFullAttr(OpAsmParser &parser,
                                         AugmentedBundleTypeAttr &attr) {
  // A dialect attribute takes a `: type` that follows it as its own type,
  // whether or not a type is given here; the view's format never puts a
  // colon right after it.
  return parser.parseAttribute(attr, parser.getBuilder().getNoneType());
}

void firrtl::printIntrOpsFullAttr(OpAsmPrinter &p, Operation *,
                                  AugmentedBundleTypeAttr attr) {
  // This writes the complete attribute, dialect prefix included, because parseIntrOpsFullAttr
  // reads it back with the general attribute parser.
  p.printAttribute(attr);
}

//===----------------------------------------------------------------------===//
// GenericIntrinsicOp
//===----------------------------------------------------------------------===//

void GenericIntrinsicOp::build(OpBuilder &builder, OperationState &state,
                               Type resultType, StringRef intrinsic,
                               ValueRange operands, ArrayAttr parameters) {
  state.addOperands(operands);
  // The inherent attributes go straight into the op's typed properties instead of the discardable
  // attribute list.
  auto &props = state.getOrAddProperties<Properties>();
  props.intrinsic = builder.getStringAttr(intrinsic);
  // A null argument is stored as an empty array, so getParamNamed can iterate over the parameters
  // without a null check.
  props.parameters = parameters ? parameters : builder.getArrayAttr({});
  // A null result type builds the intrinsic with no result, for uses that are pure statements.
  if (resultType)
    state.addTypes(resultType);
}

// Linear search that returns the first parameter with this name, or null when there is none.
// Callers have to test the result before using it.
ParamDeclAttr GenericIntrinsicOp::getParamNamed(StringRef name) {
  for (auto attr : getParameters())
    if (auto param = dyn_cast<ParamDeclAttr>(attr);
        param && param.getName().getValue() == name)
      return param;
  return {};
}

//===----------------------------------------------------------------------===//
// Result types
//===----------------------------------------------------------------------===//

/// A fixed result type, const when every hardware operand is const.
static LogicalResult pushWithConst(FIRRTLBaseType type, ValueRange operands,
                                   SmallVectorImpl<Type> &results) {
  // The same flag is applied whatever the base type: a 1-bit UInt result becomes a const 1-bit
  // UInt if the operands qualify, and stays a plain one if a hardware operand is not const.
  results.push_back(type.getConstType(allHardwareConst(operands.getTypes())));
  return success();
}

static ClockType clockType(MLIRContext *ctx) { return ClockType::get(ctx); }
static UIntType uintType(MLIRContext *ctx, int32_t width) {
  return UIntType::get(ctx, width);
}

// TYPE is pasted into the body of inferReturnTypes, so an argument such as clockType(ctx) works
// because the parameter there is called ctx. Renaming that parameter breaks each use below. The
// second method lets areCompatibleResults decide how far a written result type may differ from the
// inferred one.
#define INFER_WITH_CONST(OP, TYPE)                                             \
  LogicalResult OP::inferReturnTypes(MLIRContext *ctx,                         \
                                     std::optional<Location>, Adaptor adaptor, \
                                     SmallVectorImpl<Type> &results) {         \
    return pushWithConst(TYPE, adaptor.getOperands(), results);                \
  }                                                                            \
  bool OP::isCompatibleReturnTypes(TypeRange inferred, TypeRange actual) {     \
    return areCompatibleResults(inferred, actual);                             \
  }

// These result types are fixed by the op and do not depend on operand widths: three clocks, three
// single bits, and 32 bits for the size.
INFER_WITH_CONST(ClockGateIntrinsicOp, clockType(ctx))
INFER_WITH_CONST(ClockInverterIntrinsicOp, clockType(ctx))
INFER_WITH_CONST(ClockDividerIntrinsicOp, clockType(ctx))
INFER_WITH_CONST(HasBeenResetIntrinsicOp, uintType(ctx, 1))
INFER_WITH_CONST(IsXIntrinsicOp, uintType(ctx, 1))
INFER_WITH_CONST(SizeOfIntrinsicOp, uintType(ctx, 32))
INFER_WITH_CONST(PlusArgsTestIntrinsicOp, uintType(ctx, 1))

#undef INFER_WITH_CONST

// Sequences and properties are never const.
#define INFER_LTL(OP)                                                          \
  LogicalResult OP::inferReturnTypes(MLIRContext *ctx,                         \
                                     std::optional<Location>, Adaptor,         \
                                     SmallVectorImpl<Type> &results) {         \
    results.push_back(uintType(ctx, 1));                                       \
    return success();                                                          \
  }                                                                            \
  bool OP::isCompatibleReturnTypes(TypeRange inferred, TypeRange actual) {     \
    return areCompatibleResults(inferred, actual);                             \
  }

INFER_LTL(LTLAndIntrinsicOp)
INFER_LTL(LTLOrIntrinsicOp)
INFER_LTL(LTLIntersectIntrinsicOp)
INFER_LTL(LTLConcatIntrinsicOp)
INFER_LTL(LTLUntilIntrinsicOp)
INFER_LTL(LTLImplicationIntrinsicOp)
INFER_LTL(LTLNotIntrinsicOp)
INFER_LTL(LTLEventuallyIntrinsicOp)
INFER_LTL(LTLDelayIntrinsicOp)
INFER_LTL(LTLRepeatIntrinsicOp)
INFER_LTL(LTLGoToRepeatIntrinsicOp)
INFER_LTL(LTLNonConsecutiveRepeatIntrinsicOp)
INFER_LTL(LTLPastIntrinsicOp)
INFER_LTL(LTLClockIntrinsicOp)

#undef INFER_LTL

//===----------------------------------------------------------------------===//
// Multiplexer cells
//===----------------------------------------------------------------------===//

/// The type of a multiplexer over values of types `a` and `b`: the same
/// shape, every integer leaf as wide as the wider of the two (unknown if
/// either is), const where both are. Null when the shapes differ.
static FIRRTLBaseType getMuxCommonType(FIRRTLBaseType a, FIRRTLBaseType b) {
  // Types are uniqued, so this is a cheap pointer comparison. It also returns the type untouched,
  // while the paths below rebuild it from its parts.
  if (a == b)
    return a;
  // This covers the outermost level; the recursive calls work out const for elements and fields on
  // their own.
  bool isConst = a.isConst() && b.isConst();
  if (auto intA = type_dyn_cast<IntType>(a)) {
    auto intB = type_dyn_cast<IntType>(b);
    // Signed and unsigned integers never mix, whatever their widths.
    if (!intB || intA.isSigned() != intB.isSigned())
      return {};
    // -1 stands for an unknown width. Widths 3 and 5 give 5, while 3 and unknown leave -1, since
    // the missing width could turn out to be the larger one.
    int32_t width = -1;
    if (intA.hasWidth() && intB.hasWidth())
      width = std::max(intA.getWidthOrSentinel(), intB.getWidthOrSentinel());
    return IntType::get(a.getContext(), intA.isSigned(), width, isConst);
  }
  if (auto vecA = type_dyn_cast<FVectorType>(a)) {
    auto vecB = type_dyn_cast<FVectorType>(b);
    // Length must match exactly; a shorter vector is not padded.
    if (!vecB || vecA.getNumElements() != vecB.getNumElements())
      return {};
    auto element =
        getMuxCommonType(vecA.getElementType(), vecB.getElementType());
    if (!element)
      return {};
    return FVectorType::get(element, vecA.getNumElements(), isConst);
  }
  if (auto bundleA = type_dyn_cast<BundleType>(a)) {
    auto bundleB = type_dyn_cast<BundleType>(b);
    if (!bundleB || bundleA.getNumElements() != bundleB.getNumElements())
      return {};
    SmallVector<BundleElement> elements;
    // Fields are paired by position, and name and flip must agree at each one. Bundles with the
    // same fields in another order therefore have no common type.
    for (size_t i = 0, e = bundleA.getNumElements(); i != e; ++i) {
      auto ea = bundleA.getElement(i), eb = bundleB.getElement(i);
      if (ea.name != eb.name || ea.isFlip != eb.isFlip)
        return {};
      auto type = getMuxCommonType(ea.type, eb.type);
      if (!type)
        return {};
      elements.emplace_back(ea.name, ea.isFlip, type);
    }
    return BundleType::get(a.getContext(), elements, isConst);
  }
  // Other kinds (clocks, resets, enums) must agree up to const.
  auto anonA = a.getAnonymousType(), anonB = b.getAnonymousType();
  // Const is dropped at all levels for the comparison, so a const clock and a plain clock still
  // match. The result is then const only if both sides were.
  if (anonA.getAllConstDroppedType() != anonB.getAllConstDroppedType())
    return {};
  return anonA.getConstType(isConst);
}

/// Infer the multiplexer result over `values`; non-const selection makes
/// every level of the result non-const.
static LogicalResult inferMuxType(StringRef opName, Value sel,
                                  ValueRange values,
                                  std::optional<Location> loc,
                                  SmallVectorImpl<Type> &results) {
  // Left fold over the values: widths 2, 7 and 4 go 2, then 7, then 7. It stays null until the
  // first value is seen, so values must not be empty; the callers pass two or four.
  FIRRTLBaseType common;
  for (Value value : values) {
    auto type = dyn_cast<FIRRTLBaseType>(value.getType());
    if (!type)
      return inferError(loc, opName + " operands must be hardware types, got " +
                                 typeString(value.getType()));
    if (!common) {
      common = type;
      continue;
    }
    auto next = getMuxCommonType(common, type);
    if (!next)
      return inferError(loc, opName + " operand types " + typeString(common) +
                                 " and " + typeString(type) +
                                 " have no common type");
    common = next;
  }
  auto selType = dyn_cast<FIRRTLBaseType>(sel.getType());
  // A result chosen by a non-const selector can change at run time even when all the inputs are
  // const, so const is removed from nested fields too.
  if (!selType || !selType.isConst())
    common = common.getAllConstDroppedType();
  results.push_back(common);
  return success();
}

LogicalResult Mux2CellIntrinsicOp::inferReturnTypes(
    MLIRContext *, std::optional<Location> loc, Adaptor adaptor,
    SmallVectorImpl<Type> &results) {
  // The order of the inputs has no effect on the inferred shape or width, but it decides which
  // pair of types an error message names.
  return inferMuxType("mux2cell", adaptor.getSel(),
                      {adaptor.getHigh(), adaptor.getLow()}, loc, results);
}

bool Mux2CellIntrinsicOp::isCompatibleReturnTypes(TypeRange inferred,
                                                  TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

OpFoldResult Mux2CellIntrinsicOp::fold(FoldAdaptor adaptor) {
  Type type = getType();
  // A fold has to return a value of exactly the result type. With inputs 3 and 5 bits wide the
  // result has 5 bits, so choosing the 3-bit input gives no fold.
  auto pick = [&](Value value) -> OpFoldResult {
    if (value.getType() == type)
      return value;
    return {};
  };
  // With the same value on both sides the selector does not matter and need not be constant.
  if (getHigh() == getLow())
    return pick(getHigh());
  // The adaptor holds null for a selector that is not constant. A constant zero takes low, and any
  // other value takes high.
  if (auto sel = dyn_cast_or_null<IntegerAttr>(adaptor.getSel()))
    return pick(sel.getValue().isZero() ? getLow() : getHigh());
  return {};
}

LogicalResult Mux4CellIntrinsicOp::inferReturnTypes(
    MLIRContext *, std::optional<Location> loc, Adaptor adaptor,
    SmallVectorImpl<Type> &results) {
  // type_cast asserts on a mismatch, so the selector must already be an integer type here.
  auto sel = type_cast<IntType>(adaptor.getSel().getType());
  // Two bits cover the four inputs, values 0 to 3. A narrower selector is accepted, and so is one
  // whose width is still unknown.
  if (sel.hasWidth() && sel.getWidthOrSentinel() > 2)
    return inferError(loc, "mux4cell selector must have at most 2 bits, got " +
                               typeString(sel));
  return inferMuxType(
      "mux4cell", adaptor.getSel(),
      {adaptor.getV3(), adaptor.getV2(), adaptor.getV1(), adaptor.getV0()}, loc,
      results);
}

bool Mux4CellIntrinsicOp::isCompatibleReturnTypes(TypeRange inferred,
                                                  TypeRange actual) {
  return areCompatibleResults(inferred, actual);
}

//===----------------------------------------------------------------------===//
// Temporal logic folds
//===----------------------------------------------------------------------===//

static bool isConstantOne(Attribute attr) {
  // The attribute is null when the operand is not constant, which counts as false. The test is on
  // the value 1 and not on the width.
  auto value = dyn_cast_or_null<IntegerAttr>(attr);
  return value && value.getValue().isOne();
}

// A constant true is the identity of the conjunction, so the other operand can replace the op. The
// type comparison is needed because an operand may differ from the result type, for instance by
// being const. A constant zero is not folded.
OpFoldResult LTLAndIntrinsicOp::fold(FoldAdaptor adaptor) {
  Type type = getType();
  if (isConstantOne(adaptor.getLhs()) && getRhs().getType() == type)
    return getRhs();
  if (isConstantOne(adaptor.getRhs()) && getLhs().getType() == type)
    return getLhs();
  return {};
}

OpFoldResult LTLImplicationIntrinsicOp::fold(FoldAdaptor adaptor) {
  // A true antecedent leaves just the consequent. Other constants are left alone, and the same
  // type condition as for the conjunction applies.
  if (isConstantOne(adaptor.getLhs()) && getRhs().getType() == getType())
    return getRhs();
  return {};
}

//===----------------------------------------------------------------------===//
// DPICallIntrinsicOp
//===----------------------------------------------------------------------===//

LogicalResult DPICallIntrinsicOp::verify() {
  // The names are optional as a whole, but once given there must be one for each input: two inputs
  // with a single name are rejected.
  if (auto names = getInputNamesAttr())
    if (names.size() != getInputs().size())
      return emitOpError("has ")
             << names.size() << " input names for " << getInputs().size()
             << " inputs";
  // The rule goes one way: a result without an output name is accepted.
  if (getOutputNameAttr() && !getResult())
    return emitOpError("has an output name but no result");
  return success();
}
