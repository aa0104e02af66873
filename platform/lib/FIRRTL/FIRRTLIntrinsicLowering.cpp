//===- FIRRTLIntrinsicLowering.cpp - generic intrinsics to dedicated ops --===//

#include "norvex/Dialect/FIRRTL/FIRRTLIntrinsicLowering.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Verifier.h"
#include <functional>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Checks
//===----------------------------------------------------------------------===//

InFlightDiagnostic GenericIntrinsic::emitError() {
  // The diagnostic is returned still open, so a caller streams the rest of the sentence after the
  // quoted intrinsic name. Returned from a function yielding LogicalResult, it converts to
  // failure, which lets each check below report and fail in one statement.
  return op.emitOpError("intrinsic '") << op.getIntrinsic() << "' ";
}

LogicalResult GenericIntrinsic::hasNInputs(unsigned n) {
  if (op->getNumOperands() == n)
    return success();
  return emitError() << "expects " << n << " operands";
}

// Both bounds are inclusive: with 1 and 2, an op of one or two operands passes and one of zero or
// three is refused.
LogicalResult GenericIntrinsic::hasNInputsBetween(unsigned lo, unsigned hi) {
  unsigned n = op->getNumOperands();
  if (n >= lo && n <= hi)
    return success();
  return emitError() << "expects " << lo << " to " << hi << " operands";
}

LogicalResult GenericIntrinsic::hasAtLeastNInputs(unsigned n) {
  if (op->getNumOperands() >= n)
    return success();
  return emitError() << "expects at least " << n << " operands";
}

LogicalResult GenericIntrinsic::hasResult() {
  if (op->getNumResults())
    return success();
  return emitError() << "must have a result";
}

LogicalResult GenericIntrinsic::hasNoResult() {
  if (!op->getNumResults())
    return success();
  return emitError() << "must not have a result";
}

// Works in three passes: required parameters must be present and of the right kind, optional ones
// are checked only if present, and then every parameter on the op must be named in one of the two
// lists. It stops at the first problem, so one call reports at most one error.
LogicalResult GenericIntrinsic::hasParams(ArrayRef<Param> required,
                                          ArrayRef<Param> optional) {
  // A declaration without a value fails for every kind, because the casts accept null and answer
  // false. The width test counts signed bits: 2^63 - 1 needs 64 and passes, while 2^63 held in a
  // 65-bit attribute needs 65 and is refused.
  auto checkKind = [&](const Param &p, ParamDeclAttr decl) -> LogicalResult {
    Attribute value = decl.getValue();
    bool ok = p.kind == Kind::String    ? isa_and_nonnull<StringAttr>(value)
              : p.kind == Kind::Integer ? isa_and_nonnull<IntegerAttr>(value)
                                        : isa_and_nonnull<DictionaryAttr>(value);
    // Integer parameters become 64-bit attributes; wider values are refused
    // rather than truncated.
    if (ok && p.kind == Kind::Integer &&
        cast<IntegerAttr>(value).getValue().getSignificantBits() > 64)
      return emitError() << "parameter '" << p.name
                         << "' does not fit in 64 bits";
    if (ok)
      return success();
    return emitError() << "parameter '" << p.name << "' must be "
                       << (p.kind == Kind::String    ? "a string"
                           : p.kind == Kind::Integer ? "an integer"
                                                     : "a dictionary");
  };
  for (const Param &p : required) {
    auto decl = op.getParamNamed(p.name);
    if (!decl)
      return emitError() << "missing parameter '" << p.name << "'";
    if (failed(checkKind(p, decl)))
      return failure();
  }
  for (const Param &p : optional)
    if (auto decl = op.getParamNamed(p.name))
      if (failed(checkKind(p, decl)))
        return failure();
  // This pass catches misspelled or unsupported names. With both lists empty it refuses any
  // parameter at all, which is how intrinsics without parameters are checked.
  for (Attribute attr : op.getParameters()) {
    auto decl = dyn_cast<ParamDeclAttr>(attr);
    if (!decl)
      return emitError() << "has a malformed parameter";
    StringRef name = decl.getName().getValue();
    auto known = [&](const Param &p) { return p.name == name; };
    if (!llvm::any_of(required, known) && !llvm::any_of(optional, known))
      return emitError() << "unexpected parameter '" << name << "'";
  }
  return success();
}

// Gives nullopt both for a missing parameter and for one that isn't an integer. The value is
// sign-extended from its stored width and must fit in 64 signed bits, so hasParams has to have
// accepted the parameter before this is called.
std::optional<int64_t> GenericIntrinsic::intParam(StringRef name) {
  auto decl = op.getParamNamed(name);
  if (!decl)
    return std::nullopt;
  if (auto value = dyn_cast_or_null<IntegerAttr>(decl.getValue()))
    return value.getValue().getSExtValue();
  return std::nullopt;
}

// A null attribute means the parameter is missing or not a string. Converters pass that null on as
// an absent optional attribute.
StringAttr GenericIntrinsic::stringParam(StringRef name) {
  auto decl = op.getParamNamed(name);
  return decl ? dyn_cast_or_null<StringAttr>(decl.getValue()) : StringAttr();
}

//===----------------------------------------------------------------------===//
// The table
//===----------------------------------------------------------------------===//

IntrinsicConverter::~IntrinsicConverter() = default;

// The first converter registered under a name stays; a later one for the same name doesn't replace
// it.
void IntrinsicLowerings::add(StringRef name,
                             std::unique_ptr<IntrinsicConverter> converter) {
  converters.try_emplace(name, std::move(converter));
}

// Handles each generic op on its own and goes on after a failure, so one run reports problems in
// several ops. Ops converted before or after a failing one stay converted even when the whole call
// returns failure; the count is returned only if nothing failed.
FailureOr<unsigned> IntrinsicLowerings::lower(FModuleOp module,
                                              bool allowUnknown) const {
  // The ops are gathered before any is touched, because the loop below inserts and erases ops,
  // which would disturb a walk in progress.
  SmallVector<GenericIntrinsicOp> ops;
  module.walk([&](GenericIntrinsicOp op) { ops.push_back(op); });
  unsigned count = 0;
  bool failedAny = false;
  for (GenericIntrinsicOp op : ops) {
    auto it = converters.find(op.getIntrinsic());
    if (it == converters.end()) {
      // With allowUnknown set, an op without a converter is left in place, isn't counted and
      // doesn't make the call fail.
      if (!allowUnknown) {
        op.emitOpError("unknown intrinsic '") << op.getIntrinsic() << "'";
        failedAny = true;
      }
      continue;
    }
    GenericIntrinsic gi(op);
    // The check must come first and must emit its own error, as nothing is added here. Converters
    // index operands, read result types and cast parameters on the strength of it.
    if (failed(it->second->check(gi))) {
      failedAny = true;
      continue;
    }
    OpBuilder builder(op);
    // Remembers the neighbour in front of the op so that whatever the converter inserts can be
    // found afterwards. It is null when the op is first in its block.
    Operation *before = op->getPrevNode();
    Value replacement = it->second->convert(gi, builder);
    // Operand and result types are left to the dedicated op's verifier: a
    // built op that does not verify is reported and taken back, and the
    // generic op stays.
    SmallVector<Operation *> built;
    // Collects the ops now standing between the remembered neighbour and the generic op, in
    // creation order. A converter must therefore insert at the builder's position, or its ops
    // escape verification and removal. If it built nothing, the start is the generic op itself and
    // the list stays empty.
    for (Operation *cur = before ? before->getNextNode() : &op->getBlock()->front();
         cur != op.getOperation(); cur = cur->getNextNode())
      built.push_back(cur);
    // Verification runs before the uses of the generic result are redirected, so taking the new
    // ops back leaves the users of the old result untouched.
    if (llvm::any_of(built, [](Operation *newOp) {
          return failed(mlir::verify(newOp, /*verifyRecursively=*/false));
        })) {
      // Goes backwards so that users are erased before the ops that define their operands, as with
      // a bundle built from the results of the op in front of it. An op that still has uses can't
      // be erased, hence the uses are dropped first.
      for (Operation *newOp : llvm::reverse(built)) {
        newOp->dropAllUses();
        newOp->erase();
      }
      failedAny = true;
      continue;
    }
    // Only result 0 is redirected. Converters for ops without a result return a null value, which
    // is never looked at here.
    if (op->getNumResults()) {
      NORVEX_ASSERT(replacement, "a converter must replace the result");
      op->getResult(0).replaceAllUsesWith(replacement);
    }
    // The generic op can go only now, after its result has lost its users.
    op->erase();
    ++count;
  }
  if (failedAny)
    return failure();
  return count;
}

// Since the first registration of a name wins, the order of the collection decides which dialect
// supplies the converter when two offer the same name.
void IntrinsicLoweringInterfaceCollection::populateIntrinsicLowerings(
    IntrinsicLowerings &lowerings) const {
  for (const IntrinsicLoweringDialectInterface &iface : *this)
    iface.populateIntrinsicLowerings(lowerings);
}

//===----------------------------------------------------------------------===//
// The FIRRTL converters
//===----------------------------------------------------------------------===//

namespace {

using Param = GenericIntrinsic::Param;
using Kind = GenericIntrinsic::Kind;
constexpr Kind Int = Kind::Integer, Str = Kind::String;

/// A converter made of two functions.
struct FnConverter : IntrinsicConverter {
  using CheckFn = std::function<LogicalResult(GenericIntrinsic &)>;
  using ConvertFn = std::function<Value(GenericIntrinsic &, OpBuilder &)>;
  FnConverter(CheckFn checkFn, ConvertFn convertFn)
      : checkFn(std::move(checkFn)), convertFn(std::move(convertFn)) {}
  // The wrapper is taken by value and handed on by reference, so the function works on this call's
  // copy of it.
  LogicalResult check(GenericIntrinsic gi) override { return checkFn(gi); }
  Value convert(GenericIntrinsic gi, OpBuilder &b) override {
    return convertFn(gi, b);
  }
  CheckFn checkFn;
  ConvertFn convertFn;
};

// Turns an integer parameter of any accepted width into a 64-bit attribute. A missing parameter
// gives a null attribute rather than zero, so the dedicated op can tell "not given" from "given as
// 0".
IntegerAttr i64Param(GenericIntrinsic &gi, OpBuilder &b, StringRef name) {
  auto value = gi.intParam(name);
  return value ? b.getI64IntegerAttr(*value) : IntegerAttr();
}

// An index past the end gives a null value, which stands for an optional operand left out. With a
// single operand on a verification intrinsic, operand(gi, 1) is null and no enable is passed.
Value operand(GenericIntrinsic &gi, unsigned i) {
  return i < gi.op->getNumOperands() ? gi.op->getOperand(i) : Value();
}

/// An expression intrinsic without attributes: `n` operands, a result.
template <typename Op>
void addPlain(IntrinsicLowerings &table, StringRef name, unsigned n) {
  // Operands are forwarded in their original order through the generic builder, with the result
  // type taken from the generic op. That suits only ops that can be built from operands and one
  // result type without attributes.
  table.add<FnConverter>(
      name,
      [n](GenericIntrinsic &gi) {
        // The conjunction stops at the first failing check, so an op with several faults gets one
        // error from here.
        return success(succeeded(gi.hasNInputs(n)) &&
                       succeeded(gi.hasResult()) &&
                       succeeded(gi.hasParams({})));
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        return Op::create(b, gi.op.getLoc(), TypeRange{gi.op.getType(0)},
                          gi.op->getOperands(), ArrayRef<NamedAttribute>{})
            ->getResult(0);
      });
}

/// A sequence intrinsic of one operand and a required and an optional
/// integer parameter (delay/length, base/more).
template <typename Op>
void addLTLCount(IntrinsicLowerings &table, StringRef name, StringRef first,
                 StringRef second) {
  // The lambdas copy the StringRefs, not the characters behind them, so the names must outlive the
  // table. The callers pass string literals, which do.
  table.add<FnConverter>(
      name,
      [=](GenericIntrinsic &gi) {
        // The second name is listed only if there is one; with an empty name the intrinsic accepts
        // just the first parameter and any other is refused as unexpected.
        SmallVector<Param> optional;
        if (!second.empty())
          optional.push_back({second, Int});
        return success(succeeded(gi.hasNInputs(1)) &&
                       succeeded(gi.hasResult()) &&
                       succeeded(gi.hasParams({{first, Int}}, optional)));
      },
      [=](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        // The past op is built with one parameter less than the others. The choice has to be made
        // at compile time, because an ordinary branch would require both calls to compile for
        // every op type.
        if constexpr (std::is_same_v<Op, LTLPastIntrinsicOp>)
          return Op::create(b, gi.op.getLoc(), gi.op.getType(0),
                            operand(gi, 0), i64Param(gi, b, first));
        else
          return Op::create(b, gi.op.getLoc(), gi.op.getType(0),
                            operand(gi, 0), i64Param(gi, b, first),
                            i64Param(gi, b, second));
      });
}

/// A verification intrinsic: property, optional enable, optional label.
template <typename Op>
void addVerif(IntrinsicLowerings &table, StringRef name) {
  // There is no result to replace, so the conversion returns a null value, and hasNoResult makes
  // sure the lowering never needs one. An absent label reaches the op as a null attribute.
  table.add<FnConverter>(
      name,
      [](GenericIntrinsic &gi) {
        return success(succeeded(gi.hasNInputsBetween(1, 2)) &&
                       succeeded(gi.hasNoResult()) &&
                       succeeded(gi.hasParams({}, {{"LABEL", Str}})));
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        Op::create(b, gi.op.getLoc(), operand(gi, 0), operand(gi, 1),
                   gi.stringParam("LABEL"));
        return {};
      });
}

struct FIRRTLIntrinsicLoweringInterface : IntrinsicLoweringDialectInterface {
  using IntrinsicLoweringDialectInterface::IntrinsicLoweringDialectInterface;
  void populateIntrinsicLowerings(IntrinsicLowerings &table) const override;
};

} // namespace

// Fills the table with one converter per intrinsic name. The check function of an entry has to
// establish everything its convert function relies on, since the two share nothing but the op.
void FIRRTLIntrinsicLoweringInterface::populateIntrinsicLowerings(
    IntrinsicLowerings &table) const {
  // The clock gate comes from black boxes whose parameters are forwarded
  // as they are, so its parameters are not looked at.
  table.add<FnConverter>(
      "norvex_clock_gate",
      [](GenericIntrinsic &gi) {
        // The third operand is optional and becomes a null value in the conversion when only two
        // are given.
        return success(succeeded(gi.hasNInputsBetween(2, 3)) &&
                       succeeded(gi.hasResult()));
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        return ClockGateIntrinsicOp::create(b, gi.op.getLoc(),
                                            gi.op.getType(0), operand(gi, 0),
                                            operand(gi, 1), operand(gi, 2));
      });
  // The number is the exact operand count the intrinsic must have, not a minimum.
  addPlain<ClockInverterIntrinsicOp>(table, "norvex_clock_inverter", 1);
  table.add<FnConverter>(
      "norvex_clock_divider",
      [](GenericIntrinsic &gi) {
        // POW_2 is required, so the attribute built from it below can't be null.
        return success(succeeded(gi.hasNInputs(1)) &&
                       succeeded(gi.hasResult()) &&
                       succeeded(gi.hasParams({{"POW_2", Int}})));
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        return ClockDividerIntrinsicOp::create(b, gi.op.getLoc(),
                                               gi.op.getType(0), operand(gi, 0),
                                               i64Param(gi, b, "POW_2"));
      });
  addPlain<HasBeenResetIntrinsicOp>(table, "norvex_has_been_reset", 2);
  addPlain<IsXIntrinsicOp>(table, "norvex_is_x", 1);
  addPlain<SizeOfIntrinsicOp>(table, "norvex_size_of", 1);
  table.add<FnConverter>(
      "norvex_plus_args_test",
      [](GenericIntrinsic &gi) {
        return success(succeeded(gi.hasNInputs(0)) &&
                       succeeded(gi.hasResult()) &&
                       succeeded(gi.hasParams({{"FORMAT", Str}})));
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        return PlusArgsTestIntrinsicOp::create(b, gi.op.getLoc(),
                                               gi.op.getType(0),
                                               gi.stringParam("FORMAT"));
      });
  // The generic form has one result, a bundle of the found flag and the
  // value; the dedicated op yields them apart, so they are bundled again.
  table.add<FnConverter>(
      "norvex_plus_args_value",
      [](GenericIntrinsic &gi) -> LogicalResult {
        // The result must be known to exist before its type is read below, so these checks come
        // first.
        if (failed(gi.hasNInputs(0)) || failed(gi.hasResult()) ||
            failed(gi.hasParams({{"FORMAT", Str}})))
          return failure();
        auto bundle = type_dyn_cast<BundleType>(gi.op.getType(0));
        auto isUInt1 = [](FIRRTLBaseType type) {
          auto uint = type_dyn_cast<UIntType>(type);
          return uint && uint.getWidthOrSentinel() == 1;
        };
        // The element count is tested before the elements are read. Names, order and direction
        // must match exactly: {found: UInt<1>, result: UInt<32>} passes, while the same fields in
        // reverse order or a flipped field are refused. The type of the result field is left open
        // here.
        if (!bundle || bundle.getNumElements() != 2 ||
            bundle.getElement(0).name.getValue() != "found" ||
            bundle.getElement(1).name.getValue() != "result" ||
            bundle.getElement(0).isFlip || bundle.getElement(1).isFlip ||
            !isUInt1(bundle.getElement(0).type))
          return gi.emitError()
                 << "must return a bundle {found: UInt<1>, result}";
        return success();
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        auto bundle = type_cast<BundleType>(gi.op.getType(0));
        // The two field types of the bundle become the two result types of the dedicated op, so
        // the pieces match when they are put together again.
        auto value = PlusArgsValueIntrinsicOp::create(
            b, gi.op.getLoc(), bundle.getElement(0).type,
            bundle.getElement(1).type, gi.stringParam("FORMAT"));
        // The values are given in field order, found then result. This converter builds two ops,
        // and the lowering verifies both and removes both if either is rejected.
        return BundleCreateOp::create(
            b, gi.op.getLoc(), bundle,
            ValueRange{value.getFound(), value.getResult()});
      });
  addPlain<Mux2CellIntrinsicOp>(table, "norvex_mux2_cell", 3);
  addPlain<Mux4CellIntrinsicOp>(table, "norvex_mux4_cell", 5);

  addPlain<LTLAndIntrinsicOp>(table, "norvex_ltl_and", 2);
  addPlain<LTLOrIntrinsicOp>(table, "norvex_ltl_or", 2);
  addPlain<LTLIntersectIntrinsicOp>(table, "norvex_ltl_intersect", 2);
  addPlain<LTLConcatIntrinsicOp>(table, "norvex_ltl_concat", 2);
  addPlain<LTLUntilIntrinsicOp>(table, "norvex_ltl_until", 2);
  addPlain<LTLImplicationIntrinsicOp>(table, "norvex_ltl_implication", 2);
  addPlain<LTLNotIntrinsicOp>(table, "norvex_ltl_not", 1);
  addPlain<LTLEventuallyIntrinsicOp>(table, "norvex_ltl_eventually", 1);
  addPlain<LTLClockIntrinsicOp>(table, "norvex_ltl_clock", 2);
  // The first name is required and the second optional. A delay without LENGTH is passed on with a
  // null length, which leaves its meaning to the op.
  addLTLCount<LTLDelayIntrinsicOp>(table, "norvex_ltl_delay", "DELAY",
                                   "LENGTH");
  addLTLCount<LTLRepeatIntrinsicOp>(table, "norvex_ltl_repeat", "BASE",
                                    "MORE");
  addLTLCount<LTLGoToRepeatIntrinsicOp>(table, "norvex_ltl_go_to_repeat",
                                        "BASE", "MORE");
  addLTLCount<LTLNonConsecutiveRepeatIntrinsicOp>(
      table, "norvex_ltl_non_consecutive_repeat", "BASE", "MORE");
  // No second parameter exists here, so only DELAY is accepted.
  addLTLCount<LTLPastIntrinsicOp>(table, "norvex_ltl_past", "DELAY", "");

  // These five share their check and conversion and differ only in the op that is built.
  addVerif<VerifAssertIntrinsicOp>(table, "norvex_verif_assert");
  addVerif<VerifAssumeIntrinsicOp>(table, "norvex_verif_assume");
  addVerif<VerifCoverIntrinsicOp>(table, "norvex_verif_cover");
  addVerif<VerifRequireIntrinsicOp>(table, "norvex_verif_require");
  addVerif<VerifEnsureIntrinsicOp>(table, "norvex_verif_ensure");

  table.add<FnConverter>(
      "norvex_unclocked_assume",
      [](GenericIntrinsic &gi) {
        // Operands 0 and 1 must be there; any further ones are the values that go with FORMAT.
        // With exactly two, dropping them in the conversion leaves an empty range.
        return success(succeeded(gi.hasAtLeastNInputs(2)) &&
                       succeeded(gi.hasNoResult()) &&
                       succeeded(gi.hasParams({{"FORMAT", Str}},
                                              {{"LABEL", Str}})));
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        // Unlike the verification intrinsics above, a missing label is replaced by a default
        // string attribute instead of being passed as null.
        StringAttr label = gi.stringParam("LABEL");
        UnclockedAssumeIntrinsicOp::create(
            b, gi.op.getLoc(), operand(gi, 0), operand(gi, 1),
            gi.stringParam("FORMAT"), gi.op->getOperands().drop_front(2),
            label ? label : b.getStringAttr(""));
        return {};
      });
  table.add<FnConverter>(
      "norvex_fpga_probe",
      [](GenericIntrinsic &gi) {
        return success(succeeded(gi.hasNInputs(2)) &&
                       succeeded(gi.hasNoResult()) &&
                       succeeded(gi.hasParams({})));
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        FPGAProbeIntrinsicOp::create(b, gi.op.getLoc(), operand(gi, 0),
                                     operand(gi, 1));
        return {};
      });
  // Operands: the clock when IS_CLOCKED is 1, the enable, then the inputs.
  table.add<FnConverter>(
      "norvex_dpi_call",
      [](GenericIntrinsic &gi) -> LogicalResult {
        // Parameter kinds are settled first, because IS_CLOCKED decides how the operands are
        // counted.
        if (failed(gi.hasParams({{"FUNCTION_NAME", Str}},
                                {{"IS_CLOCKED", Int},
                                 {"INPUT_NAMES", Str},
                                 {"OUTPUT_NAME", Str}})))
          return failure();
        // A missing IS_CLOCKED means unclocked. The conversion repeats this default, and the two
        // must stay in step or the operands would be split differently from how they were checked.
        auto clocked = gi.intParam("IS_CLOCKED").value_or(0);
        if (clocked != 0 && clocked != 1)
          return gi.emitError() << "parameter 'IS_CLOCKED' must be 0 or 1";
        // The enable is mandatory, and a clocked call needs the clock in front of it. This also
        // keeps the subtraction that counts the inputs from wrapping below zero.
        if (failed(gi.hasAtLeastNInputs(clocked ? 2 : 1)))
          return failure();
        // Names are separated by semicolons and must match the inputs one to one: a clocked call
        // with four operands has two inputs, so "a;b" fits. Empty pieces count too, making "a;b;"
        // three names. Splitting yields at least one piece, so a call without inputs has to leave
        // the parameter out.
        if (auto names = gi.stringParam("INPUT_NAMES")) {
          SmallVector<StringRef> parts;
          names.getValue().split(parts, ';');
          unsigned inputs = gi.op->getNumOperands() - (clocked ? 2 : 1);
          if (parts.size() != inputs)
            return gi.emitError() << "has " << parts.size()
                                  << " input names for " << inputs
                                  << " inputs";
        }
        // The reverse is allowed: a result may go without an output name.
        if (gi.stringParam("OUTPUT_NAME") && !gi.op->getNumResults())
          return gi.emitError() << "has an output name but no result";
        return success();
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        bool clocked = gi.intParam("IS_CLOCKED").value_or(0) == 1;
        // Index of the enable. Clocked, the clock is operand 0, the enable 1 and the inputs start
        // at 2; unclocked, the enable is 0 and the inputs start at 1.
        unsigned first = clocked ? 1 : 0;
        // Stays null when no names were given, which keeps that case apart from a list of names.
        ArrayAttr inputNames;
        if (auto names = gi.stringParam("INPUT_NAMES")) {
          SmallVector<StringRef> parts;
          names.getValue().split(parts, ';');
          inputNames = b.getStrArrayAttr(parts);
        }
        // A null type tells the builder that the call returns nothing. Reading type 0 without the
        // test would go past the end of the result list.
        Type resultType =
            gi.op->getNumResults() ? gi.op.getType(0) : Type();
        auto call = DPICallIntrinsicOp::create(
            b, gi.op.getLoc(), resultType, gi.stringParam("FUNCTION_NAME"),
            inputNames, gi.stringParam("OUTPUT_NAME"),
            clocked ? operand(gi, 0) : Value(), operand(gi, first),
            gi.op->getOperands().drop_front(first + 1));
        // The null value is returned only for a call without a result, where the lowering doesn't
        // ask for a replacement.
        return call->getNumResults() ? call->getResult(0) : Value();
      });
  // INFO holds the augmented bundle description as a dictionary, which the
  // view op carries unchanged.
  table.add<FnConverter>(
      "norvex_view",
      [](GenericIntrinsic &gi) -> LogicalResult {
        // The number of operands isn't restricted here, and the conversion forwards them all in
        // order. INFO must be a dictionary, as the conversion casts it without testing.
        if (failed(gi.hasNoResult()) ||
            failed(gi.hasParams({{"NAME", Str}, {"INFO", Kind::Dictionary}},
                                {{"YAML", Str}})))
          return failure();
        return success();
      },
      [](GenericIntrinsic &gi, OpBuilder &b) -> Value {
        // INFO is read directly because no helper returns dictionary parameters; the check has
        // made sure that it is present. YAML may be missing and is then passed as null.
        auto info = gi.op.getParamNamed("INFO").getValue();
        ViewIntrinsicOp::create(
            b, gi.op.getLoc(), gi.stringParam("NAME"), gi.stringParam("YAML"),
            AugmentedBundleTypeAttr::get(b.getContext(),
                                         cast<DictionaryAttr>(info)),
            gi.op->getOperands());
        return {};
      });
}

// The interface class is local to this file, so other code attaches these converters to the
// dialect through this function. Once attached, they are reached through the interface collection.
void norvex::firrtl::addIntrinsicLoweringInterface(FIRRTLDialect &dialect) {
  dialect.addInterfaces<FIRRTLIntrinsicLoweringInterface>();
}
