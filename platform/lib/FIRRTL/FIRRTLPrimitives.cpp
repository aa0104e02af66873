//===- FIRRTLPrimitives.cpp - primitive operations -------------------------===//
//
// Result type inference and folding of the FIRRTL primitive ops.
//
// Inference works on operand types alone, so width inference can evaluate the
// same rules: a result width that depends on an unknown operand width is
// unknown, and the result is const iff every operand is.
//
// Folds produce IntegerAttrs typed ui<w>/si<w> by the result type, BoolAttrs
// for clock and reset results, or an existing value of exactly the result
// type. Nothing folds into an attribute while the result width is unknown.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/APSInt.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Shared helpers
//===----------------------------------------------------------------------===//

bool firrtl::isCompatiblePrimResult(TypeRange inferred, TypeRange actual) {
  // Both sides must hold exactly one type, because a primitive op has a single result to compare
  // against its inferred type.
  if (inferred.size() != 1 || actual.size() != 1)
    return false;
  if (inferred.front() == actual.front())
    return true;
  auto inferredBase = dyn_cast<FIRRTLBaseType>(inferred.front());
  auto actualBase = dyn_cast<FIRRTLBaseType>(actual.front());
  if (!inferredBase || !actualBase)
    return false;
  // The declared type may be less const than the inferred one, either at the outermost level or at
  // every level, since dropping const gives up a guarantee without changing the value. The reverse
  // is refused: an inferred `UInt<4>` does not match a declared `const UInt<4>`, and a different
  // width never matches.
  return actualBase == inferredBase.getConstType(false) ||
         actualBase == inferredBase.getAllConstDroppedType();
}

bool firrtl::isPrimOneBitCastable(Type type) {
  if (type_isa<ResetType, AsyncResetType>(type))
    return true;
  auto intType = type_dyn_cast<IntType>(type);
  // An unknown width is the sentinel -1, so `<= 1` with zero excluded accepts exactly the widths 1
  // and unknown. Unknown has to pass because it may still turn out to be 1 once widths are
  // inferred.
  return intType && intType.getWidthOrSentinel() <= 1 &&
         intType.getWidthOrSentinel() != 0;
}

namespace {
/// Collects an inference error for an op, emitted at `loc` when there is
/// one; converts to a null type so it can be returned directly.
class InferError {
public:
  // Without a location no diagnostic is created and each later `<<` does nothing. Callers can
  // therefore try a rule silently and still see the failure as a null result.
  InferError(std::optional<Location> loc, StringRef opName) {
    if (loc) {
      diag.emplace(mlir::emitError(*loc));
      *diag << "'" << opName << "' op ";
    }
  }
  template <typename T> InferError &operator<<(T &&value) {
    if (diag)
      *diag << std::forward<T>(value);
    return *this;
  }
  // Null is the failure value of every `inferReturnType` here, so a caller tests the returned type
  // and needs no separate status.
  operator FIRRTLType() const { return {}; }

private:
  // An in-flight diagnostic reports itself when it is destroyed, so the message goes out when the
  // temporary InferError dies at the end of the full expression. Helpers that return a bool or an
  // IntType rely on this: they build the message, discard it with `(void)` and return their own
  // failure value.
  std::optional<InFlightDiagnostic> diag;
};
} // namespace

static bool isConstType(Type type) {
  auto base = type_dyn_cast<FIRRTLBaseType>(type);
  return base && base.isConst();
}

/// Sum or other combination of widths, unknown (-1) when any input is.
static int64_t knownOr(std::initializer_list<int32_t> widths, int64_t value) {
  // Callers compute `value` before this test, possibly from -1 sentinels, and such a meaningless
  // number is dropped here. An add with widths 4 and -1 passes in 4 + 1 = 5 and gets -1 back.
  for (auto w : widths)
    if (w < 0)
      return -1;
  return value;
}

/// A UInt or SInt result; widths above the type's limit are an error.
static FIRRTLType intResult(MLIRContext *context, bool isSigned, int64_t width,
                            bool isConst, std::optional<Location> loc,
                            StringRef opName) {
  // Callers add and multiply widths in 64 bits, so an excess shows up at this test instead of
  // wrapping. The narrowing to 32 bits below depends on it.
  if (width > std::numeric_limits<int32_t>::max())
    return InferError(loc, opName) << "result width " << width << " too large";
  return IntType::get(context, isSigned, width < 0 ? -1 : int32_t(width),
                      isConst);
}

static FIRRTLType uintResult(MLIRContext *context, int64_t width, bool isConst,
                             std::optional<Location> loc, StringRef opName) {
  return intResult(context, false, width, isConst, loc, opName);
}

/// Both operands must be integers; with `sameKind` also of equal signedness.
static bool getIntOperands(Type lhs, Type rhs, bool sameKind,
                           std::optional<Location> loc, StringRef opName,
                           IntType &lhsInt, IntType &rhsInt) {
  // Both out-parameters are assigned even when a check fails and may then be null, so the returned
  // bool has to be tested before they are used.
  lhsInt = type_dyn_cast<IntType>(lhs);
  rhsInt = type_dyn_cast<IntType>(rhs);
  if (!lhsInt || !rhsInt) {
    (void)(InferError(loc, opName)
           << "operands must be uint or sint, got " << lhs << " and " << rhs);
    return false;
  }
  if (sameKind && lhsInt.isSigned() != rhsInt.isSigned()) {
    (void)(InferError(loc, opName)
           << "operands must have the same signedness, got " << lhs << " and "
           << rhs);
    return false;
  }
  return true;
}

//===----------------------------------------------------------------------===//
// Binary ops
//===----------------------------------------------------------------------===//

namespace {
// One entry stands for a width rule, not for an op. The macro list further down maps each op to
// its rule, so ops that grow alike, such as add and sub, share one case.
enum class BinaryRule { AddSub, Mul, Div, Rem, Bitwise, Compare };
} // namespace

static FIRRTLType inferBinary(BinaryRule rule, Type lhs, Type rhs,
                              std::optional<Location> loc, StringRef opName) {
  IntType l, r;
  // Bitwise ops are the ones that may mix uint and sint, since they combine bit patterns and yield
  // a uint. Under the other rules both operands have the same signedness, which is why the sign of
  // the left one can stand for both below.
  if (!getIntOperands(lhs, rhs, rule != BinaryRule::Bitwise, loc, opName, l, r))
    return {};
  auto *context = lhs.getContext();
  int32_t wl = l.getWidthOrSentinel(), wr = r.getWidthOrSentinel();
  bool isConst = l.isConst() && r.isConst();
  bool isSigned = l.isSigned();
  switch (rule) {
  case BinaryRule::AddSub:
    // The extra bit holds the carry or borrow. Widths 4 and 6 give 7: the largest unsigned sum, 15
    // + 63 = 78, fits in 7 bits, and so does the smallest signed one, -8 + -32 = -40.
    return intResult(context, isSigned,
                     knownOr({wl, wr}, int64_t(std::max(wl, wr)) + 1), isConst,
                     loc, opName);
  case BinaryRule::Mul:
    // A product needs the bits of both operands: 15 * 15 = 225 fits in 4 + 4 = 8 unsigned bits,
    // and -8 * -8 = 64 fits in 8 signed bits.
    return intResult(context, isSigned, knownOr({wl, wr}, int64_t(wl) + wr),
                     isConst, loc, opName);
  case BinaryRule::Div:
    // Just the dividend width matters, so an unknown divisor width leaves the result known. A
    // quotient is no larger in magnitude than its dividend, but a signed one can need one more
    // bit: -8 / -1 = 8 does not fit in 4 signed bits and takes 5.
    return intResult(context, isSigned,
                     knownOr({wl}, int64_t(wl) + (isSigned ? 1 : 0)), isConst,
                     loc, opName);
  case BinaryRule::Rem:
    // A remainder is smaller in magnitude than the divisor and no larger than the dividend, so the
    // narrower of the two widths holds it. For 13 % 5 with widths 4 and 3 the result 3 fits in 3
    // bits.
    return intResult(context, isSigned, knownOr({wl, wr}, std::min(wl, wr)),
                     isConst, loc, opName);
  case BinaryRule::Bitwise:
    return uintResult(context, knownOr({wl, wr}, std::max(wl, wr)), isConst,
                      loc, opName);
  case BinaryRule::Compare:
    // The width is passed without `knownOr`, so a comparison is one bit wide even while its
    // operand widths are unknown.
    return uintResult(context, 1, isConst, loc, opName);
  }
  return {};
}

#define BINARY_INFERENCE(OP, RULE)                                             \
  FIRRTLType OP::inferReturnType(Type lhs, Type rhs,                           \
                                 std::optional<Location> loc) {                \
    return inferBinary(BinaryRule::RULE, lhs, rhs, loc, getOperationName());   \
  }
BINARY_INFERENCE(AddPrimOp, AddSub)
BINARY_INFERENCE(SubPrimOp, AddSub)
BINARY_INFERENCE(MulPrimOp, Mul)
BINARY_INFERENCE(DivPrimOp, Div)
BINARY_INFERENCE(RemPrimOp, Rem)
BINARY_INFERENCE(AndPrimOp, Bitwise)
BINARY_INFERENCE(OrPrimOp, Bitwise)
BINARY_INFERENCE(XorPrimOp, Bitwise)
BINARY_INFERENCE(LEQPrimOp, Compare)
BINARY_INFERENCE(LTPrimOp, Compare)
BINARY_INFERENCE(GEQPrimOp, Compare)
BINARY_INFERENCE(GTPrimOp, Compare)
BINARY_INFERENCE(EQPrimOp, Compare)
BINARY_INFERENCE(NEQPrimOp, Compare)
#undef BINARY_INFERENCE

/// Dynamic shifts: an integer shifted by a UInt amount.
static bool getShiftOperands(Type lhs, Type rhs, std::optional<Location> loc,
                             StringRef opName, IntType &l, UIntType &r) {
  l = type_dyn_cast<IntType>(lhs);
  if (!l) {
    (void)(InferError(loc, opName)
           << "shifted operand must be uint or sint, got " << lhs);
    return false;
  }
  // Requiring a uint rules out negative amounts, so the shift rules and folds can treat the amount
  // as a plain count.
  r = type_dyn_cast<UIntType>(rhs);
  if (!r) {
    (void)(InferError(loc, opName)
           << "shift amount must be uint, got " << rhs);
    return false;
  }
  return true;
}

FIRRTLType DShlPrimOp::inferReturnType(Type lhs, Type rhs,
                                       std::optional<Location> loc) {
  IntType l;
  UIntType r;
  if (!getShiftOperands(lhs, rhs, loc, getOperationName(), l, r))
    return {};
  int32_t wl = l.getWidthOrSentinel(), wr = r.getWidthOrSentinel();
  int64_t width = -1;
  // The test for 32 or more comes first and keeps `1 << wr` within 64 bits. A 4-bit value shifted
  // by a 3-bit amount gives 4 + 8 - 1 = 11 bits, because the largest amount, 7, moves bit 3 to bit
  // 10. If either width is unknown, the result stays at -1.
  if (wl >= 0 && wr >= 0) {
    // Every amount the shift operand can hold must fit: wl + 2^wr - 1.
    if (wr >= 32 ||
        int64_t(wl) + (int64_t(1) << wr) - 1 >
            std::numeric_limits<int32_t>::max())
      return InferError(loc, getOperationName())
             << "shift amount too large: " << rhs << " shifts " << lhs
             << " beyond the largest width";
    width = int64_t(wl) + (int64_t(1) << wr) - 1;
  }
  return intResult(lhs.getContext(), l.isSigned(), width,
                   l.isConst() && r.isConst(), loc, getOperationName());
}

static FIRRTLType inferDynamicShift(Type lhs, Type rhs,
                                    std::optional<Location> loc,
                                    StringRef opName) {
  IntType l;
  UIntType r;
  if (!getShiftOperands(lhs, rhs, loc, opName, l, r))
    return {};
  // The result keeps the width of the shifted operand, so an unknown amount width does not make it
  // unknown. A left shift under this rule drops the bits that leave the top.
  return intResult(lhs.getContext(), l.isSigned(), l.getWidthOrSentinel(),
                   l.isConst() && r.isConst(), loc, opName);
}


static FIRRTLType inferElementwise(Type lhs, Type rhs,
                                   std::optional<Location> loc,
                                   StringRef opName) {
  auto lv = type_dyn_cast<FVectorType>(lhs);
  auto rv = type_dyn_cast<FVectorType>(rhs);
  if (!lv || !rv || !type_isa<IntType>(lv.getElementType()) ||
      !type_isa<IntType>(rv.getElementType()))
    return InferError(loc, opName) << "operands must be vectors of uint or "
                                      "sint, got "
                                   << lhs << " and " << rhs;
  // Lengths have to match exactly because elements are paired by position; there is no padding of
  // the shorter vector.
  if (lv.getNumElements() != rv.getNumElements())
    return InferError(loc, opName)
           << "operands must have the same length, got " << lhs << " and "
           << rhs;
  auto le = type_cast<IntType>(lv.getElementTypePreservingConst());
  auto re = type_cast<IntType>(rv.getElementTypePreservingConst());
  // Const can sit on the vector or on its elements, and the two are tracked apart. Each is kept
  // when both operands have it at the same level.
  bool vectorConst = lv.isConst() && rv.isConst();
  bool elementConst = le.isConst() && re.isConst();
  int32_t wl = le.getWidthOrSentinel(), wr = re.getWidthOrSentinel();
  // A const vector already makes its elements const.
  auto element = UIntType::get(lhs.getContext(),
                               knownOr({wl, wr}, std::max(wl, wr)),
                               elementConst && !vectorConst);
  // The result element is a uint of the larger element width even for sint operands, as with the
  // scalar bitwise ops.
  return FVectorType::get(element, lv.getNumElements(), vectorConst);
}

#define BINARY_INFERENCE_WITH(OP, INFER)                                       \
  FIRRTLType OP::inferReturnType(Type lhs, Type rhs,                           \
                                 std::optional<Location> loc) {                \
    return INFER(lhs, rhs, loc, getOperationName());                           \
  }
BINARY_INFERENCE_WITH(DShlwPrimOp, inferDynamicShift)
BINARY_INFERENCE_WITH(DShrPrimOp, inferDynamicShift)
BINARY_INFERENCE_WITH(ElementwiseOrPrimOp, inferElementwise)
BINARY_INFERENCE_WITH(ElementwiseAndPrimOp, inferElementwise)
BINARY_INFERENCE_WITH(ElementwiseXorPrimOp, inferElementwise)
#undef BINARY_INFERENCE_WITH

//===----------------------------------------------------------------------===//
// Concatenation
//===----------------------------------------------------------------------===//

FIRRTLType CatPrimOp::inferReturnType(MLIRContext *context, TypeRange inputs,
                                      std::optional<Location> loc) {
  // Concatenating nothing gives a plain zero-width value.
  int64_t width = 0;
  // An empty operand list is not const. Otherwise this starts out true and one operand that is not
  // const clears it for good.
  bool isConst = !inputs.empty();
  for (auto type : inputs) {
    auto input = type_dyn_cast<IntType>(type);
    if (!input)
      return InferError(loc, getOperationName())
             << "operands must be uint or sint, got " << type;
    isConst &= input.isConst();
    // Once an unknown width has been met the total stays at -1, but the loop goes on so that the
    // remaining operands still have their types and const flags checked.
    if (width >= 0)
      width = input.hasWidth() ? width + input.getWidthOrSentinel() : -1;
  }
  return uintResult(context, width, isConst, loc, getOperationName());
}

//===----------------------------------------------------------------------===//
// Unary ops
//===----------------------------------------------------------------------===//

static IntType getIntOperand(Type input, std::optional<Location> loc,
                             StringRef opName) {
  auto intType = type_dyn_cast<IntType>(input);
  if (!intType)
    (void)(InferError(loc, opName)
           << "operand must be uint or sint, got " << input);
  return intType;
}

FIRRTLType NegPrimOp::inferReturnType(Type input,
                                      std::optional<Location> loc) {
  auto in = getIntOperand(input, loc, getOperationName());
  if (!in)
    return {};
  int32_t w = in.getWidthOrSentinel();
  // The result is signed even for a uint operand, and the extra bit covers both extremes: -(-8) =
  // 8 needs 5 signed bits, and so does -15 from a 4-bit uint.
  return intResult(input.getContext(), true, knownOr({w}, int64_t(w) + 1),
                   in.isConst(), loc, getOperationName());
}

FIRRTLType CvtPrimOp::inferReturnType(Type input,
                                      std::optional<Location> loc) {
  auto in = getIntOperand(input, loc, getOperationName());
  if (!in)
    return {};
  int32_t w = in.getWidthOrSentinel();
  // A uint gains a zero sign bit so that its top bit is not read as a minus: 15 in 4 bits becomes
  // 01111 in 5. A sint already has its sign bit and keeps its width.
  return intResult(input.getContext(), true,
                   knownOr({w}, int64_t(w) + (in.isSigned() ? 0 : 1)),
                   in.isConst(), loc, getOperationName());
}

FIRRTLType NotPrimOp::inferReturnType(Type input,
                                      std::optional<Location> loc) {
  auto in = getIntOperand(input, loc, getOperationName());
  if (!in)
    return {};
  // Inverting works on the bit pattern, so a sint operand also gives a uint of the same width.
  return uintResult(input.getContext(), in.getWidthOrSentinel(), in.isConst(),
                    loc, getOperationName());
}

// A reduction yields one bit whatever the operand width, so its result width is known even while
// the operand width is not.
#define REDUCTION_INFERENCE(OP)                                                \
  FIRRTLType OP::inferReturnType(Type input, std::optional<Location> loc) {    \
    auto in = getIntOperand(input, loc, getOperationName());                   \
    if (!in)                                                                   \
      return {};                                                               \
    return uintResult(input.getContext(), 1, in.isConst(), loc,                \
                      getOperationName());                                     \
  }
REDUCTION_INFERENCE(AndRPrimOp)
REDUCTION_INFERENCE(OrRPrimOp)
REDUCTION_INFERENCE(XorRPrimOp)
#undef REDUCTION_INFERENCE

/// asUInt/asSInt: integers keep their width, clocks and resets are one bit.
static FIRRTLType inferIntCast(Type input, bool isSigned,
                               std::optional<Location> loc, StringRef opName) {
  if (auto in = type_dyn_cast<IntType>(input))
    return intResult(input.getContext(), isSigned, in.getWidthOrSentinel(),
                     in.isConst(), loc, opName);
  if (type_isa<ClockType, ResetType, AsyncResetType>(input))
    return intResult(input.getContext(), isSigned, 1, isConstType(input), loc,
                     opName);
  return InferError(loc, opName)
         << "operand must be uint, sint, clock, reset or asyncreset, got "
         << input;
}

FIRRTLType AsUIntPrimOp::inferReturnType(Type input,
                                         std::optional<Location> loc) {
  return inferIntCast(input, false, loc, getOperationName());
}

FIRRTLType AsSIntPrimOp::inferReturnType(Type input,
                                         std::optional<Location> loc) {
  return inferIntCast(input, true, loc, getOperationName());
}

/// asClock/asAsyncReset/asReset: a one-bit operand becomes a `ResultType`,
/// const when the operand is.
template <typename ResultType>
static FIRRTLType inferOneBitCast(Type input, std::optional<Location> loc,
                                  StringRef opName) {
  // Clocks are not accepted as operands here, unlike in asUInt and asSInt, so turning a clock into
  // a reset takes an integer cast first.
  if (!isPrimOneBitCastable(input))
    return InferError(loc, opName)
           << "operand must be a 1-bit uint or sint, reset or asyncreset, got "
           << input;
  return ResultType::get(input.getContext(), isConstType(input));
}

FIRRTLType AsClockPrimOp::inferReturnType(Type input,
                                          std::optional<Location> loc) {
  return inferOneBitCast<ClockType>(input, loc, getOperationName());
}

FIRRTLType AsAsyncResetPrimOp::inferReturnType(Type input,
                                               std::optional<Location> loc) {
  return inferOneBitCast<AsyncResetType>(input, loc, getOperationName());
}

FIRRTLType AsResetPrimOp::inferReturnType(Type input,
                                          std::optional<Location> loc) {
  return inferOneBitCast<ResetType>(input, loc, getOperationName());
}

//===----------------------------------------------------------------------===//
// Bit extraction, padding and static shifts
//===----------------------------------------------------------------------===//

FIRRTLType BitsPrimOp::inferReturnType(Type input, uint32_t hi, uint32_t lo,
                                       std::optional<Location> loc) {
  auto in = getIntOperand(input, loc, getOperationName());
  if (!in)
    return {};
  // This order has to hold before `hi - lo + 1` is formed, and it makes the smallest extraction
  // one bit wide.
  if (hi < lo)
    return InferError(loc, getOperationName())
           << "high bit " << hi << " must not be below low bit " << lo;
  // The range can be checked against a known width alone. With an unknown one the op is accepted,
  // and its result width is still known because it comes from `hi` and `lo`: bits 5 down to 2 give
  // 4.
  if (in.hasWidth() && int64_t(hi) >= in.getWidthOrSentinel())
    return InferError(loc, getOperationName())
           << "high bit " << hi << " out of range for " << input;
  return uintResult(input.getContext(), int64_t(hi) - lo + 1, in.isConst(),
                    loc, getOperationName());
}

/// head and tail: the amount may not exceed a known input width.
static IntType getAmountOperand(Type input, uint32_t amount,
                                std::optional<Location> loc, StringRef opName) {
  auto in = getIntOperand(input, loc, opName);
  // An amount equal to the width is allowed: head then takes every bit and tail leaves a
  // zero-width value. A null from the operand check passes through, so callers need one test for
  // both kinds of failure.
  if (in && in.hasWidth() && int64_t(amount) > in.getWidthOrSentinel()) {
    (void)(InferError(loc, opName) << "amount " << amount
                                   << " larger than the width of " << input);
    return {};
  }
  return in;
}

FIRRTLType HeadPrimOp::inferReturnType(Type input, uint32_t amount,
                                       std::optional<Location> loc) {
  auto in = getAmountOperand(input, amount, loc, getOperationName());
  if (!in)
    return {};
  // The width is the amount itself, so it is known even when the input width is not.
  return uintResult(input.getContext(), amount, in.isConst(), loc,
                    getOperationName());
}

FIRRTLType TailPrimOp::inferReturnType(Type input, uint32_t amount,
                                       std::optional<Location> loc) {
  auto in = getAmountOperand(input, amount, loc, getOperationName());
  if (!in)
    return {};
  int32_t w = in.getWidthOrSentinel();
  // The check in `getAmountOperand` keeps this difference from going negative for a known width.
  // Without it, a negative result would be taken for an unknown width instead of an error.
  return uintResult(input.getContext(), knownOr({w}, int64_t(w) - amount),
                    in.isConst(), loc, getOperationName());
}

FIRRTLType PadPrimOp::inferReturnType(Type input, uint32_t amount,
                                      std::optional<Location> loc) {
  auto in = getIntOperand(input, loc, getOperationName());
  if (!in)
    return {};
  int32_t w = in.getWidthOrSentinel();
  // Padding never narrows: an amount of 4 on an 8-bit input leaves 8 bits, and an amount of 12
  // gives 12.
  return intResult(input.getContext(), in.isSigned(),
                   knownOr({w}, std::max<int64_t>(w, amount)), in.isConst(),
                   loc, getOperationName());
}

FIRRTLType ShlPrimOp::inferReturnType(Type input, uint32_t amount,
                                      std::optional<Location> loc) {
  auto in = getIntOperand(input, loc, getOperationName());
  if (!in)
    return {};
  int32_t w = in.getWidthOrSentinel();
  return intResult(input.getContext(), in.isSigned(),
                   knownOr({w}, int64_t(w) + amount), in.isConst(), loc,
                   getOperationName());
}

FIRRTLType ShrPrimOp::inferReturnType(Type input, uint32_t amount,
                                      std::optional<Location> loc) {
  auto in = getIntOperand(input, loc, getOperationName());
  if (!in)
    return {};
  int32_t w = in.getWidthOrSentinel();
  // A signed value keeps at least its sign bit.
  int64_t least = in.isSigned() ? 1 : 0;
  // Shifting a 4-bit value right by 6 gives width -2 before clamping, which becomes 0 for a uint
  // and 1 for a sint. The clamp also keeps a negative difference from being read as an unknown
  // width.
  return intResult(input.getContext(), in.isSigned(),
                   knownOr({w}, std::max(int64_t(w) - amount, least)),
                   in.isConst(), loc, getOperationName());
}

//===----------------------------------------------------------------------===//
// Muxes
//===----------------------------------------------------------------------===//

/// The common type of two mux inputs: equal shape, the larger width at each
/// leaf. `highOuter`/`lowOuter` say whether an enclosing level of that input
/// is const; `parentConst` whether the enclosing level of the result is (its
/// elements then need no flag of their own). Null when the shapes differ.
static FIRRTLBaseType muxCommonType(FIRRTLBaseType high, FIRRTLBaseType low,
                                    bool highOuter, bool lowOuter,
                                    bool parentConst) {
  auto *context = high.getContext();
  // Const on an enclosing level applies to all that it contains, so the flag passed down is
  // combined with the one on this level.
  bool highConst = highOuter || high.isConst();
  bool lowConst = lowOuter || low.isConst();
  bool levelConst = highConst && lowConst;
  // The flag is written at the outermost level where both inputs are const. For a const bundle
  // with field `a: UInt<4>` against a plain bundle with field `a: const UInt<8>`, the bundle level
  // is not const on both sides, but the field is, so the result is a plain bundle with `a: const
  // UInt<8>`.
  bool flag = levelConst && !parentConst;

  if (auto h = type_dyn_cast<IntType>(high)) {
    auto l = type_dyn_cast<IntType>(low);
    if (!l || l.isSigned() != h.isSigned())
      return {};
    int32_t wh = h.getWidthOrSentinel(), wl = l.getWidthOrSentinel();
    return IntType::get(context, h.isSigned(),
                        knownOr({wh, wl}, std::max(wh, wl)), flag);
  }
  if (type_isa<ClockType>(high) && type_isa<ClockType>(low))
    return ClockType::get(context, flag);
  // The reset kinds do not mix: a reset against an asyncreset falls through every case and ends as
  // null.
  if (type_isa<ResetType>(high) && type_isa<ResetType>(low))
    return ResetType::get(context, flag);
  if (type_isa<AsyncResetType>(high) && type_isa<AsyncResetType>(low))
    return AsyncResetType::get(context, flag);
  if (auto h = type_dyn_cast<BundleType>(high)) {
    auto l = type_dyn_cast<BundleType>(low);
    if (!l || l.getNumElements() != h.getNumElements())
      return {};
    SmallVector<BundleElement> elements;
    for (size_t i = 0, e = h.getNumElements(); i != e; ++i) {
      auto he = h.getElement(i), le = l.getElement(i);
      // Fields are matched by position, and each pair has to agree in name and flip. The same
      // fields in another order count as a different shape.
      if (he.name != le.name || he.isFlip != le.isFlip)
        return {};
      // This level's const state is handed on for each input and for the result, so a field inside
      // a const result bundle does not get a redundant flag of its own.
      auto type =
          muxCommonType(he.type, le.type, highConst, lowConst, levelConst);
      if (!type)
        return {};
      elements.emplace_back(he.name, he.isFlip, type);
    }
    return BundleType::get(context, elements, flag);
  }
  if (auto h = type_dyn_cast<FVectorType>(high)) {
    auto l = type_dyn_cast<FVectorType>(low);
    if (!l || l.getNumElements() != h.getNumElements())
      return {};
    auto type = muxCommonType(h.getElementType(), l.getElementType(),
                              highConst, lowConst, levelConst);
    if (!type)
      return {};
    return FVectorType::get(type, h.getNumElements(), flag);
  }
  if (auto h = type_dyn_cast<FEnumType>(high)) {
    auto l = type_dyn_cast<FEnumType>(low);
    // Enums are compared as a whole once their outer const is removed. Their variants are not
    // widened the way integer leaves and the elements of aggregates are.
    if (!l || h.getConstType(false) != l.getConstType(false))
      return {};
    return h.getConstType(flag);
  }
  return {};
}

FIRRTLType MuxPrimOp::inferReturnType(Type sel, Type high, Type low,
                                      std::optional<Location> loc) {
  auto selType = type_dyn_cast<UIntType>(sel);
  // A zero-width selector is rejected, while the unknown sentinel -1 passes both tests.
  if (!selType || selType.getWidthOrSentinel() == 0 ||
      selType.getWidthOrSentinel() > 1)
    return InferError(loc, getOperationName())
           << "selector must be UInt<1> or UInt of unknown width, got " << sel;
  auto h = type_dyn_cast<FIRRTLBaseType>(high);
  auto l = type_dyn_cast<FIRRTLBaseType>(low);
  if (!h || !l || !h.isPassive() || !l.isPassive() || h.containsAnalog() ||
      l.containsAnalog())
    return InferError(loc, getOperationName())
           << "inputs must be passive non-analog hardware types, got " << high
           << " and " << low;
  // Equal types need no merging and keep their const flags exactly as written. The helper starts
  // with no enclosing const on either side.
  FIRRTLBaseType common =
      h == l ? h : muxCommonType(h, l, false, false, false);
  if (!common)
    return InferError(loc, getOperationName())
           << "inputs must have the same shape, got " << high << " and "
           << low;
  // With a selector that is not const no part of the result is.
  if (!selType.isConst())
    common = common.getAllConstDroppedType();
  // The result is const just where both inputs are const and the selector is too, since a selector
  // that varies makes the chosen value vary.
  return common;
}

FIRRTLType MultibitMuxOp::inferReturnType(Type index, TypeRange inputs,
                                          std::optional<Location> loc) {
  auto indexType = type_dyn_cast<UIntType>(index);
  if (!indexType)
    return InferError(loc, getOperationName())
           << "index must be uint, got " << index;
  if (inputs.empty())
    return InferError(loc, getOperationName()) << "needs at least one input";
  auto first = type_dyn_cast<FIRRTLBaseType>(inputs.front());
  if (!first || !first.isPassive())
    return InferError(loc, getOperationName())
           << "inputs must be passive hardware types, got " << inputs.front();
  bool allSame = true;
  for (auto type : inputs.drop_front()) {
    auto input = type_dyn_cast<FIRRTLBaseType>(type);
    // Const is ignored in this comparison but widths are not. Unlike the two-way mux, inputs of 4
    // and 8 bits are an error here rather than being widened to 8.
    if (!input || input.getAllConstDroppedType() !=
                      first.getAllConstDroppedType())
      return InferError(loc, getOperationName())
             << "inputs must have the same type, got " << inputs.front()
             << " and " << type;
    allSame &= input == first;
  }
  // When the inputs differ in const, the result drops it at every level instead of working out
  // which parts they share. An index that is not const has the same effect.
  if (!allSame || !indexType.isConst())
    return first.getAllConstDroppedType();
  return first;
}

//===----------------------------------------------------------------------===//
// Constant evaluation helpers
//===----------------------------------------------------------------------===//

/// Extend (by `isSigned`) or truncate to `width`; zero-width values extend
/// to zero.
static APInt extOrTrunc(const APInt &value, unsigned width, bool isSigned) {
  // Zero-width values have no sign bit to extend from, so they are handled before the APInt calls.
  // A target width of zero likewise gives the empty value.
  if (width == 0 || value.getBitWidth() == 0)
    return APInt(width, 0);
  return isSigned ? value.sextOrTrunc(width) : value.zextOrTrunc(width);
}

/// The value of a constant operand of type `type`, at the operand's width
/// when known (else at the attribute's own width), signed by the operand
/// type. Clock and reset operands are one unsigned bit.
static std::optional<APSInt> getConstant(Attribute attr, Type type) {
  // A BoolAttr is also an IntegerAttr, so the clock and reset constants produced by the folds
  // below pass this test when used as operands.
  auto intAttr = dyn_cast_or_null<IntegerAttr>(attr);
  if (!intAttr)
    return std::nullopt;
  bool isSigned = false;
  int32_t width;
  if (auto intType = type_dyn_cast<IntType>(type)) {
    isSigned = intType.isSigned();
    width = intType.getWidthOrSentinel();
  } else if (type_isa<ClockType, ResetType, AsyncResetType>(type)) {
    width = 1;
  } else {
    return std::nullopt;
  }
  APInt value = intAttr.getValue();
  // Extension follows the sign of the attribute's own type, while the sign of the returned value
  // follows the operand type. An si3 attribute holding -3, bits 101, read at width 5 becomes
  // 11101; a ui3 attribute with the same bits becomes 00101.
  if (width >= 0 && unsigned(width) != value.getBitWidth())
    value = extOrTrunc(value, width, intAttr.getType().isSignedInteger());
  // The second argument of APSInt means unsigned, hence the negation.
  return APSInt(value, !isSigned);
}

static int32_t getKnownWidth(Type type) {
  // Types that are not integers also give -1, so a negative answer means that no integer width is
  // known, not that the type is an integer awaiting inference.
  if (auto intType = type_dyn_cast<IntType>(type))
    return intType.getWidthOrSentinel();
  return -1;
}

/// An attribute for `value` as a constant of the integer result type (which
/// has a known width), truncated or extended by `valueSigned`.
static IntegerAttr getResultAttr(Type resultType, const APInt &value,
                                 bool valueSigned) {
  auto intType = type_cast<IntType>(resultType);
  // The width must be known: a sentinel of -1 would turn into a huge unsigned number here. Callers
  // test for it first or have a result type whose width is fixed by the inference rule.
  unsigned width = intType.getWidthOrSentinel();
  auto type = IntegerType::get(resultType.getContext(), width,
                               intType.isSigned() ? IntegerType::Signed
                                                  : IntegerType::Unsigned);
  return IntegerAttr::get(type, extOrTrunc(value, width, valueSigned));
}

/// The result type is an integer of known width.
static bool hasKnownResultWidth(Type type) { return getKnownWidth(type) >= 0; }

/// `value` when its type is exactly the result type.
static OpFoldResult ifSameType(Value value, Value result) {
  // The comparison is exact, const flags included. Replacing a result by a value of another type
  // would break the users of the op, so a mere difference in const prevents the fold.
  if (value && value.getType() == result.getType())
    return value;
  return {};
}

/// Fold a binary op with two constant operands. The callback receives both
/// values extended (each by its own signedness) to a width that holds every
/// operand and the result exactly; its result is truncated to the result
/// width. The callback may refuse (division by zero).
static OpFoldResult
foldBinaryConstants(Operation *op, Attribute lhsAttr, Attribute rhsAttr,
                    function_ref<std::optional<APInt>(const APInt &,
                                                      const APInt &, bool)>
                        calc) {
  Value lhs = op->getOperand(0), rhs = op->getOperand(1);
  Value result = op->getResult(0);
  if (!hasKnownResultWidth(result.getType()))
    return {};
  auto l = getConstant(lhsAttr, lhs.getType());
  auto r = getConstant(rhsAttr, rhs.getType());
  if (!l || !r)
    return {};
  // The spare bit leaves room above the widest of the operands and the result. For -8 / -1 with
  // 4-bit operands and a 5-bit result the work is done in 6 bits, where 8 is representable, so the
  // signed division does not overflow.
  unsigned width = std::max({l->getBitWidth(), r->getBitWidth(),
                             unsigned(getKnownWidth(result.getType()))}) +
                   1;
  APInt a = extOrTrunc(*l, width, l->isSigned());
  APInt b = extOrTrunc(*r, width, r->isSigned());
  // The sign handed on is that of the left operand. Dynamic shifts need this, because their amount
  // is unsigned even when the shifted value is signed.
  auto value = calc(a, b, l->isSigned());
  if (!value)
    return {};
  // The working width exceeds the result width, so this conversion truncates. A 4-bit unsigned 3 -
  // 5 is 111110 in 6 bits and becomes 11110, which is 30, in the 5-bit result.
  return getResultAttr(result.getType(), *value, true);
}

/// Fold a one-operand integer op with a constant operand of known width.
static OpFoldResult
foldUnaryConstant(Operation *op, Attribute attr,
                  function_ref<APInt(const APSInt &)> calc) {
  Value input = op->getOperand(0), result = op->getResult(0);
  // The operand width is checked separately because some results, such as those of the reductions,
  // have a known width regardless. The constant 11 is all ones at width 2 but not at width 3, so
  // folding before the width is settled could give the wrong answer.
  if (!hasKnownResultWidth(result.getType()) ||
      getKnownWidth(input.getType()) < 0)
    return {};
  auto value = getConstant(attr, input.getType());
  if (!value)
    return {};
  // If the computed value is narrower than the result, it is extended by the sign of the operand.
  // Pad relies on this for its actual widening.
  return getResultAttr(result.getType(), calc(*value), value->isSigned());
}

//===----------------------------------------------------------------------===//
// Folds of binary ops
//===----------------------------------------------------------------------===//

/// An APInt operation of one signedness, e.g. &APInt::sdiv or &APInt::ult.
using APIntBinary = APInt (APInt::*)(const APInt &) const;
using APIntPredicate = bool (APInt::*)(const APInt &) const;

/// A computation for foldBinaryConstants that ignores signedness.
template <typename Fn> static auto withAnySign(Fn fn) {
  return [fn](const APInt &a, const APInt &b, bool) {
    return std::optional<APInt>(fn(a, b));
  };
}

/// div/rem of constants by the operands' signedness; a zero divisor is left.
static OpFoldResult foldDivision(Operation *op, Attribute lhsAttr,
                                 Attribute rhsAttr, APIntBinary signedOp,
                                 APIntBinary unsignedOp) {
  return foldBinaryConstants(
      op, lhsAttr, rhsAttr,
      [=](const APInt &a, const APInt &b,
          bool isSigned) -> std::optional<APInt> {
        // Refusing leaves the op in place. APInt division by zero must not be reached, and no
        // constant is invented for it.
        if (b.isZero())
          return std::nullopt;
        return (a.*(isSigned ? signedOp : unsignedOp))(b);
      });
}

namespace {
enum class BitwiseKind { And, Or, Xor };
} // namespace

/// and/or/xor: constant operands, and the identities with 0, all ones and
/// equal operands.
static OpFoldResult foldBitwise(Operation *op, Attribute lhsAttr,
                                Attribute rhsAttr, BitwiseKind kind) {
  Value lhs = op->getOperand(0), rhs = op->getOperand(1);
  Value result = op->getResult(0);
  if (lhs == rhs) {
    if (kind != BitwiseKind::Xor) {
      // A sint operand fails this type test because the result is a uint. The code then goes on to
      // the constant folds instead of returning a value of the wrong type.
      if (auto same = ifSameType(lhs, result))
        return same;
    } else if (hasKnownResultWidth(result.getType())) {
      // `x ^ x` is zero for every `x`, so no operand constant is needed, but the attribute still
      // has to have a known width.
      return getResultAttr(result.getType(), APInt(1, 0), false);
    }
  }
  auto folded = foldBinaryConstants(
      op, lhsAttr, rhsAttr,
      [&](const APInt &a, const APInt &b, bool) -> std::optional<APInt> {
        switch (kind) {
        case BitwiseKind::And:
          return a & b;
        case BitwiseKind::Or:
          return a | b;
        case BitwiseKind::Xor:
          return a ^ b;
        }
        return std::nullopt;
      });
  if (folded)
    return folded;
  // One constant operand. A zero is zero at every width, so the identities
  // returning the other operand hold even while widths are unknown; all ones
  // is judged at the result width.
  int32_t width = getKnownWidth(result.getType());
  // Each operand takes a turn as the constant, so the identities hold on both sides. Two usable
  // constants have already been folded above when the result width is known.
  for (auto [constAttr, constValue, other] :
       {std::make_tuple(lhsAttr, lhs, rhs), std::make_tuple(rhsAttr, rhs, lhs)}) {
    auto c = getConstant(constAttr, constValue.getType());
    if (!c)
      continue;
    bool isZero = c->getBitWidth() == 0 || c->isZero();
    // The constant is widened first: a sint -1 of 2 bits becomes 1111 at width 4 and counts as all
    // ones, while a uint 3 of 2 bits becomes 0011 and does not. The test on `width` leaves out
    // unknown and zero-width results.
    bool isOnes = width > 0 && extOrTrunc(*c, width, c->isSigned()).isAllOnes();
    switch (kind) {
    case BitwiseKind::And:
      // Unlike the identities that return the other operand, this one creates a new attribute and
      // so needs the result width.
      if (isZero && width >= 0)
        return getResultAttr(result.getType(), APInt(1, 0), false);
      if (isOnes)
        return ifSameType(other, result);
      break;
    case BitwiseKind::Or:
      if (isZero)
        return ifSameType(other, result);
      if (isOnes)
        return getResultAttr(result.getType(), APInt::getAllOnes(width),
                             false);
      break;
    case BitwiseKind::Xor:
      if (isZero)
        return ifSameType(other, result);
      break;
    }
  }
  return {};
}

/// Comparisons of constants; eq/neq of a value with itself.
static OpFoldResult
foldCompare(Operation *op, Attribute lhsAttr, Attribute rhsAttr,
            std::optional<bool> sameOperandResult,
            function_ref<bool(const APInt &, const APInt &, bool)> compare) {
  // Eq passes true and neq passes false, so comparing a value with itself folds without any
  // constant. The orderings pass no value and are folded from constants alone. No width check is
  // needed because a comparison result is one bit by inference.
  if (sameOperandResult && op->getOperand(0) == op->getOperand(1))
    return getResultAttr(op->getResult(0).getType(),
                         APInt(1, *sameOperandResult), false);
  return foldBinaryConstants(
      op, lhsAttr, rhsAttr,
      [&](const APInt &a, const APInt &b, bool isSigned) {
        // Both values arrive at one common width, extended by their own signs, so a 2-bit 3 and a
        // 4-bit 3 compare equal.
        return std::optional<APInt>(APInt(1, compare(a, b, isSigned)));
      });
}

/// lt/leq/gt/geq of constants by the operands' signedness.
static OpFoldResult foldOrdering(Operation *op, Attribute lhsAttr,
                                 Attribute rhsAttr, APIntPredicate signedPred,
                                 APIntPredicate unsignedPred) {
  return foldCompare(op, lhsAttr, rhsAttr, std::nullopt,
                     [=](const APInt &a, const APInt &b, bool isSigned) {
                       return (a.*(isSigned ? signedPred : unsignedPred))(b);
                     });
}

/// The shift amount of a dynamic shift, clamped to `width`.
static unsigned getShiftAmount(const APInt &amount, unsigned width) {
  // The clamp keeps the amount within what APInt shifts accept and also handles amounts too large
  // for an unsigned int. Shifting by the full width clears the value, or fills it with the sign in
  // an arithmetic shift.
  return unsigned(amount.getLimitedValue(width));
}

/// dshl/dshlw of constants; the result width tells the two apart.
static OpFoldResult foldDynamicShiftLeft(Operation *op, Attribute lhsAttr,
                                         Attribute rhsAttr) {
  return foldBinaryConstants(op, lhsAttr, rhsAttr,
                             withAnySign([](const APInt &a, const APInt &b) {
                               // The shift is done at the working width and the caller truncates
                               // it. Shifting a 4-bit 5 left by 2 gives 20: a wide enough dshl
                               // result keeps it, while the 4-bit dshlw result keeps the low bits
                               // 0100, which is 4.
                               return a.shl(getShiftAmount(b, a.getBitWidth()));
                             }));
}

/// dshr of constants: arithmetic for a signed operand, logical otherwise.
static OpFoldResult foldDynamicShiftRight(Operation *op, Attribute lhsAttr,
                                          Attribute rhsAttr) {
  return foldBinaryConstants(
      op, lhsAttr, rhsAttr,
      [](const APInt &a, const APInt &b, bool isSigned) {
        unsigned amount = getShiftAmount(b, a.getBitWidth());
        // A 4-bit sint -8 shifted right by 1 gives -4, whereas a uint with the same bits, 8, gives
        // 4.
        return std::optional<APInt>(isSigned ? a.ashr(amount)
                                             : a.lshr(amount));
      });
}

/// Element-wise bitwise ops over two constant integer vectors.
static OpFoldResult foldElementwise(Operation *op, Attribute lhsAttr,
                                    Attribute rhsAttr, BitwiseKind kind) {
  auto lhsArray = dyn_cast_or_null<ArrayAttr>(lhsAttr);
  auto rhsArray = dyn_cast_or_null<ArrayAttr>(rhsAttr);
  if (!lhsArray || !rhsArray)
    return {};
  auto lhsType = type_cast<FVectorType>(op->getOperand(0).getType());
  auto rhsType = type_cast<FVectorType>(op->getOperand(1).getType());
  auto resultType = type_cast<FVectorType>(op->getResult(0).getType());
  Type element = resultType.getElementType();
  int32_t width = getKnownWidth(element);
  // Vector constants are arrays with one entry per element. Both lengths are checked before the
  // arrays are walked in pairs, since `llvm::zip` would otherwise stop at the shorter one.
  if (width < 0 || lhsArray.size() != resultType.getNumElements() ||
      rhsArray.size() != resultType.getNumElements())
    return {};
  SmallVector<Attribute> fields;
  for (auto [l, r] : llvm::zip(lhsArray, rhsArray)) {
    auto a = getConstant(l, lhsType.getElementType());
    auto b = getConstant(r, rhsType.getElementType());
    // One element that is not a usable constant gives up the whole fold; a partly constant vector
    // has no attribute form here.
    if (!a || !b)
      return {};
    // Each element is extended by its own sign to the result width before the operation. A 2-bit
    // sint -1 enters a 4-bit result as 1111, and a 2-bit uint 3 as 0011.
    APInt x = extOrTrunc(*a, width, a->isSigned());
    APInt y = extOrTrunc(*b, width, b->isSigned());
    APInt value = kind == BitwiseKind::And  ? x & y
                  : kind == BitwiseKind::Or ? x | y
                                            : x ^ y;
    fields.push_back(getResultAttr(element, value, false));
  }
  return ArrayAttr::get(op->getContext(), fields);
}

/// Each binary op's fold: its folder, called with the op, both operands'
/// constants and the folder's own arguments.
#define BINARY_FOLD(OP, FOLDER, ...)                                           \
  OpFoldResult OP::fold(FoldAdaptor adaptor) {                                 \
    return FOLDER(*this, adaptor.getLhs(), adaptor.getRhs(), ##__VA_ARGS__);   \
  }
// Add, sub and mul need no signed and unsigned versions: once both operands are extended by their
// own signs to the working width, the low bits of the result are the same either way. Division,
// remainder and the orderings do depend on the sign and so pass a pair of APInt methods.
BINARY_FOLD(AddPrimOp, foldBinaryConstants, withAnySign(std::plus<>()))
BINARY_FOLD(SubPrimOp, foldBinaryConstants, withAnySign(std::minus<>()))
BINARY_FOLD(MulPrimOp, foldBinaryConstants, withAnySign(std::multiplies<>()))
BINARY_FOLD(DivPrimOp, foldDivision, &APInt::sdiv, &APInt::udiv)
BINARY_FOLD(RemPrimOp, foldDivision, &APInt::srem, &APInt::urem)
BINARY_FOLD(AndPrimOp, foldBitwise, BitwiseKind::And)
BINARY_FOLD(OrPrimOp, foldBitwise, BitwiseKind::Or)
BINARY_FOLD(XorPrimOp, foldBitwise, BitwiseKind::Xor)
BINARY_FOLD(LEQPrimOp, foldOrdering, &APInt::sle, &APInt::ule)
BINARY_FOLD(LTPrimOp, foldOrdering, &APInt::slt, &APInt::ult)
BINARY_FOLD(GEQPrimOp, foldOrdering, &APInt::sge, &APInt::uge)
BINARY_FOLD(GTPrimOp, foldOrdering, &APInt::sgt, &APInt::ugt)
BINARY_FOLD(EQPrimOp, foldCompare, true,
            [](const APInt &a, const APInt &b, bool) { return a == b; })
BINARY_FOLD(NEQPrimOp, foldCompare, false,
            [](const APInt &a, const APInt &b, bool) { return a != b; })
BINARY_FOLD(DShlPrimOp, foldDynamicShiftLeft)
BINARY_FOLD(DShlwPrimOp, foldDynamicShiftLeft)
BINARY_FOLD(DShrPrimOp, foldDynamicShiftRight)
BINARY_FOLD(ElementwiseOrPrimOp, foldElementwise, BitwiseKind::Or)
BINARY_FOLD(ElementwiseAndPrimOp, foldElementwise, BitwiseKind::And)
BINARY_FOLD(ElementwiseXorPrimOp, foldElementwise, BitwiseKind::Xor)
#undef BINARY_FOLD

//===----------------------------------------------------------------------===//
// Folds of cat and the unary ops
//===----------------------------------------------------------------------===//

OpFoldResult CatPrimOp::fold(FoldAdaptor adaptor) {
  // A cat of one uint is that uint. A single sint has another type than the result and has to be a
  // constant to fold.
  if (getInputs().size() == 1)
    if (auto same = ifSameType(getInputs().front(), getResult()))
      return same;
  if (!hasKnownResultWidth(getType()))
    return {};
  // The first operand lands in the most significant bits.
  APInt value = APInt::getZero(0);
  for (auto [input, attr] : llvm::zip(getInputs(), adaptor.getInputs())) {
    auto c = getConstant(attr, input.getType());
    if (!c)
      return {};
    // Zero-width pieces add nothing and are skipped, which also lets the empty starting value be
    // replaced by the first real operand. The 2-bit 10 followed by the 3-bit 001 gives 10001,
    // which is 17.
    value = value.getBitWidth() == 0 ? APInt(*c)
            : c->getBitWidth() == 0  ? value
                                     : value.concat(*c);
  }
  return getResultAttr(getType(), value, false);
}

OpFoldResult NegPrimOp::fold(FoldAdaptor adaptor) {
  return foldUnaryConstant(*this, adaptor.getInput(), [](const APSInt &v) {
    // The value is widened before it is negated, since -8 has no positive counterpart in 4 bits:
    // 11000 in 5 bits negates to 01000, which is 8.
    return -extOrTrunc(v, v.getBitWidth() + 1, v.isSigned());
  });
}

OpFoldResult CvtPrimOp::fold(FoldAdaptor adaptor) {
  return foldUnaryConstant(*this, adaptor.getInput(), [](const APSInt &v) {
    // The extra bit turns a 4-bit uint 15 into 01111, which still reads as 15 in the signed
    // result. For a sint the result is no wider than the operand, so the extra copy of the sign is
    // cut off again.
    return extOrTrunc(v, v.getBitWidth() + 1, v.isSigned());
  });
}

OpFoldResult NotPrimOp::fold(FoldAdaptor adaptor) {
  // Two inversions cancel when the innermost value is already a uint. For a sint the bits would be
  // the same but the type would not.
  if (auto inner = getInput().getDefiningOp<NotPrimOp>())
    if (auto same = ifSameType(inner.getInput(), getResult()))
      return same;
  return foldUnaryConstant(*this, adaptor.getInput(),
                           [](const APSInt &v) { return ~APInt(v); });
}

OpFoldResult AndRPrimOp::fold(FoldAdaptor adaptor) {
  return foldUnaryConstant(*this, adaptor.getInput(), [](const APSInt &v) {
    // The and of no bits is true, so a zero-width operand gives 1. The or and xor reductions below
    // give 0 for it.
    return APInt(1, v.getBitWidth() == 0 || v.isAllOnes());
  });
}

OpFoldResult OrRPrimOp::fold(FoldAdaptor adaptor) {
  return foldUnaryConstant(*this, adaptor.getInput(), [](const APSInt &v) {
    return APInt(1, v.getBitWidth() != 0 && !v.isZero());
  });
}

OpFoldResult XorRPrimOp::fold(FoldAdaptor adaptor) {
  return foldUnaryConstant(*this, adaptor.getInput(), [](const APSInt &v) {
    // The result is the parity: 1011 has three set bits and gives 1, while 1001 has two and gives
    // 0.
    return APInt(1, v.getBitWidth() != 0 && (v.popcount() & 1));
  });
}

/// asUInt/asSInt: the same bits under the other signedness.
static OpFoldResult foldIntCast(Operation *op, Attribute attr) {
  Value input = op->getOperand(0), result = op->getResult(0);
  if (auto same = ifSameType(input, result))
    return same;
  if (!hasKnownResultWidth(result.getType()))
    return {};
  auto value = getConstant(attr, input.getType());
  if (!value)
    return {};
  // Bits are copied without sign extension, because a cast keeps the width. The 3-bit sint -3,
  // bits 101, becomes the uint 5.
  return getResultAttr(result.getType(), *value, false);
}

OpFoldResult AsUIntPrimOp::fold(FoldAdaptor adaptor) {
  return foldIntCast(*this, adaptor.getInput());
}

OpFoldResult AsSIntPrimOp::fold(FoldAdaptor adaptor) {
  return foldIntCast(*this, adaptor.getInput());
}

/// asClock/asReset/asAsyncReset of a constant bit.
static OpFoldResult foldBitCast(Operation *op, Attribute attr) {
  Value input = op->getOperand(0);
  // An integer of unknown width waits until inference has settled it. Reset operands are one bit
  // by nature and need no such check.
  if (type_isa<IntType>(input.getType()) && getKnownWidth(input.getType()) < 0)
    return {};
  auto value = getConstant(attr, input.getType());
  if (!value)
    return {};
  // The constant is a BoolAttr because clocks and resets have no integer type to hold it. Reading
  // bit 0 also works for a 1-bit sint, where a set bit means -1.
  return BoolAttr::get(op->getContext(),
                       value->getBitWidth() != 0 && (*value)[0]);
}

OpFoldResult AsClockPrimOp::fold(FoldAdaptor adaptor) {
  return foldBitCast(*this, adaptor.getInput());
}
OpFoldResult AsAsyncResetPrimOp::fold(FoldAdaptor adaptor) {
  return foldBitCast(*this, adaptor.getInput());
}
OpFoldResult AsResetPrimOp::fold(FoldAdaptor adaptor) {
  return foldBitCast(*this, adaptor.getInput());
}

OpFoldResult BitsPrimOp::fold(FoldAdaptor adaptor) {
  auto inputType = type_cast<IntType>(getInput().getType());
  // Taking every bit is the identity for a uint. The input width has to be known, because
  // otherwise `hi` could lie below or above the real top bit.
  if (inputType.isUnsigned() && getLo() == 0 && inputType.hasWidth() &&
      int64_t(getHi()) + 1 == inputType.getWidthOrSentinel())
    if (auto same = ifSameType(getInput(), getResult()))
      return same;
  // The extracted bits of a constant are known even when the input width is
  // not: the value is sign- or zero-extended to reach them.
  auto value = getConstant(adaptor.getInput(), inputType);
  if (!value)
    return {};
  // For a constant 101 of an unknown-width sint and bits 5 down to 2, the value is extended to 6
  // bits as 111101, and the extracted bits are 1111. For a known width, inference has kept `hi` in
  // range, so nothing is extended.
  unsigned needed = std::max(value->getBitWidth(), getHi() + 1);
  APInt wide = extOrTrunc(*value, needed, value->isSigned());
  return getResultAttr(getType(),
                       wide.extractBits(getHi() - getLo() + 1, getLo()), false);
}

OpFoldResult HeadPrimOp::fold(FoldAdaptor adaptor) {
  return foldUnaryConstant(*this, adaptor.getInput(), [&](const APSInt &v) {
    unsigned amount = getAmount();
    // Extracting zero bits is not something `extractBits` accepts, so an empty head is made
    // directly.
    if (amount == 0)
      return APInt::getZero(0);
    // The offset counts from the low end: the top 2 bits of 10110 start at bit 5 - 2 = 3 and give
    // 10.
    return v.extractBits(amount, v.getBitWidth() - amount);
  });
}

OpFoldResult TailPrimOp::fold(FoldAdaptor adaptor) {
  if (getAmount() == 0)
    if (auto same = ifSameType(getInput(), getResult()))
      return same;
  return foldUnaryConstant(*this, adaptor.getInput(), [&](const APSInt &v) {
    // Dropping the top bits is a plain truncation: removing 2 from 10110 leaves 110, which is 6.
    // Inference has ensured that the amount does not exceed the width.
    return extOrTrunc(v, v.getBitWidth() - getAmount(), false);
  });
}

OpFoldResult PadPrimOp::fold(FoldAdaptor adaptor) {
  // Padding is an identity only once the input width is known: with an
  // unknown width, input and result share the type UInt/SInt while the pad
  // may still widen the value after width inference.
  auto inputType = type_cast<IntType>(getInput().getType());
  if (inputType.hasWidth())
    if (auto same = ifSameType(getInput(), getResult()))
      return same;
  // The value goes back unchanged, and the conversion to the result type does the padding by the
  // operand's sign. The 3-bit sint 101 padded to 5 bits becomes 11101, which is still -3.
  return foldUnaryConstant(*this, adaptor.getInput(),
                           [](const APSInt &v) { return APInt(v); });
}

OpFoldResult ShlPrimOp::fold(FoldAdaptor adaptor) {
  if (getAmount() == 0)
    if (auto same = ifSameType(getInput(), getResult()))
      return same;
  return foldUnaryConstant(*this, adaptor.getInput(), [&](const APSInt &v) {
    unsigned width = v.getBitWidth() + getAmount();
    // The value is widened by the amount before the shift so that no set bit is lost: 11 shifted
    // by 2 is first 0011 and then 1100, which is 12.
    return extOrTrunc(v, width, v.isSigned()).shl(getAmount());
  });
}

OpFoldResult ShrPrimOp::fold(FoldAdaptor adaptor) {
  if (getAmount() == 0)
    if (auto same = ifSameType(getInput(), getResult()))
      return same;
  return foldUnaryConstant(*this, adaptor.getInput(), [&](const APSInt &v) {
    if (v.getBitWidth() == 0)
      return APInt(1, 0);
    // The amount may exceed the width, and APInt does not shift that far. Clamping to the width
    // gives the same value: zero for a uint and copies of the sign for a sint.
    unsigned amount = std::min(getAmount(), v.getBitWidth());
    // The result is then cut to the inferred width. A 4-bit sint -8 shifted by 6 becomes 1111 and
    // ends as the single bit 1, which is -1, while a uint ends with zero width.
    return APInt(v.isSigned() ? v.ashr(amount) : v.lshr(amount));
  });
}

//===----------------------------------------------------------------------===//
// Folds of the muxes
//===----------------------------------------------------------------------===//

/// The constant `attr` of type `from` as a constant of the wider type `to`
/// (same shape, every leaf width known): integer leaves are extended by their
/// signedness, clock and reset leaves kept. Null when not possible.
static Attribute convertConstant(Attribute attr, Type from, Type to) {
  if (type_isa<IntType>(to)) {
    if (!hasKnownResultWidth(to))
      return {};
    auto value = getConstant(attr, from);
    if (!value)
      return {};
    return getResultAttr(to, *value, value->isSigned());
  }
  // Clock and reset leaves have no width to change, so their attribute is passed on untouched. The
  // check rejects null and constants of another kind.
  if (type_isa<ClockType, ResetType, AsyncResetType>(to))
    return isa_and_nonnull<IntegerAttr>(attr) ? attr : Attribute();
  auto array = dyn_cast_or_null<ArrayAttr>(attr);
  if (!array)
    return {};
  SmallVector<Attribute> fields;
  if (auto toBundle = type_dyn_cast<BundleType>(to)) {
    auto fromBundle = type_dyn_cast<BundleType>(from);
    if (!fromBundle || array.size() != toBundle.getNumElements())
      return {};
    // Fields are converted by position, which relies on both bundles having the same fields in the
    // same order, as the mux inference requires. One field that cannot be converted gives up the
    // whole constant.
    for (size_t i = 0, e = array.size(); i != e; ++i) {
      fields.push_back(convertConstant(array[i], fromBundle.getElementType(i),
                                       toBundle.getElementType(i)));
      if (!fields.back())
        return {};
    }
  } else if (auto toVector = type_dyn_cast<FVectorType>(to)) {
    auto fromVector = type_dyn_cast<FVectorType>(from);
    if (!fromVector || array.size() != toVector.getNumElements())
      return {};
    for (auto field : array) {
      fields.push_back(convertConstant(field, fromVector.getElementType(),
                                       toVector.getElementType()));
      if (!fields.back())
        return {};
    }
  } else {
    // An aggregate constant for any other target type, such as an enum, is not converted.
    return {};
  }
  return ArrayAttr::get(attr.getContext(), fields);
}

/// The selected input of a mux: itself when its type is the result type, or
/// its constant brought to the result type.
static OpFoldResult foldSelected(Value selected, Attribute selectedAttr,
                                 Value result) {
  if (auto same = ifSameType(selected, result))
    return same;
  // An input narrower than the result can be used as a constant but not as a value, since no op
  // may be created during a fold. If the input is no constant either, null comes back and the mux
  // stays.
  return convertConstant(selectedAttr, selected.getType(), result.getType());
}

OpFoldResult MuxPrimOp::fold(FoldAdaptor adaptor) {
  // With the same value on both sides the selector does not matter and need not be a constant.
  if (getHigh() == getLow())
    if (auto same = ifSameType(getHigh(), getResult()))
      return same;
  auto sel = getConstant(adaptor.getSel(), getSel().getType());
  if (!sel)
    return {};
  // The selector counts as set when it is not zero, and a constant selector is enough to decide:
  // the other input may be unknown.
  if (!sel->isZero())
    return foldSelected(getHigh(), adaptor.getHigh(), getResult());
  return foldSelected(getLow(), adaptor.getLow(), getResult());
}

OpFoldResult MultibitMuxOp::fold(FoldAdaptor adaptor) {
  auto inputs = getInputs();
  if (inputs.empty())
    return {};
  if (llvm::all_equal(inputs))
    if (auto same = ifSameType(inputs.front(), getResult()))
      return same;
  auto index = getConstant(adaptor.getIndex(), getIndex().getType());
  // The test for active bits comes first because `getZExtValue` cannot read a value wider than 64
  // bits. An index past the last input leaves the op unfolded rather than picking one for it.
  if (!index || index->getActiveBits() > 32 ||
      index->getZExtValue() >= inputs.size())
    return {};
  // Inputs are listed from the highest index down.
  size_t k = inputs.size() - 1 - index->getZExtValue();
  // With four inputs and index 1, `k` is 4 - 1 - 1 = 2, the second from the end. The same position
  // picks both the value and its constant, so the two stay in step.
  return foldSelected(inputs[k], adaptor.getInputs()[k], getResult());
}
