//===- SFCCompat.cpp - late compatibility fixes of a module ---------------===//
//
// Late fixes of a module, after when expansion and reset inference, in four
// steps:
//
//   1. every full-reset annotation still on a port or an op is removed;
//   2. unless one was removed, a register with reset whose reset value is
//      driven only by invalid values becomes a register without reset (same
//      name, name kind, annotations, symbol and forceable flag);
//   3. every register with an asynchronous reset must be reset to a value
//      driven by constants (through wires, nodes, connects and casts); the
//      first that is not is reported and the pass fails, leaving the invalid
//      values in place;
//   4. every invalid value in use is replaced by a zero of its type, and
//      every invalid value is erased.
//
// An invalid value whose type has no zero form (analog, non-passive, or an
// aggregate or enum of unknown width) is left in place when it is used: it
// cannot be replaced by anything that means the same. An integer of unknown
// width does get a zero of its own type. A register that loses its reset
// keeps its discardable attributes.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/APSInt.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_SFCCOMPAT
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral fullResetAnnoClass =
    "norvex.FullResetAnnotation";

namespace {
struct SFCCompatPass : firrtl::impl::SFCCompatBase<SFCCompatPass> {
  void runOnOperation() override;
};
} // namespace

/// A zero of `type`, the type without aliases: a special constant for a
/// clock or reset, an integer constant for an integer, a bit cast of an
/// unsigned zero of the total width for an enum, bundle or vector. Null
/// when the type has no such form.
static Value makeAnonymousZero(OpBuilder &builder, Location loc,
                               FIRRTLBaseType type) {
  if (isa<ClockType, AsyncResetType, ResetType>(type))
    return SpecialConstantOp::create(builder, loc, type, false);
  if (auto intType = dyn_cast<IntType>(type)) {
    // An integer of unknown width still has a zero of its own type: the
    // value takes one bit and the type keeps its width open for inference.
    if (!intType.hasWidth())
      return ConstantOp::create(builder, loc, type, APInt(1, 0));
    return ConstantOp::create(builder, loc, type,
                              APInt(intType.getWidthOrSentinel(), 0));
  }
  if (isa<FEnumType, BundleType, FVectorType>(type)) {
    // A bit cast needs a passive result of known width without analog
    // leaves; any other aggregate has no zero that means the same.
    auto width = getBitWidth(type);
    if (!width || !type.isPassive() || isTypeInOut(type))
      return {};
    auto zero = ConstantOp::create(
        builder, loc, UIntType::get(builder.getContext(), int32_t(*width)),
        APInt(unsigned(*width), 0));
    return BitCastOp::create(builder, loc, type, zero);
  }
  return {};
}

/// A zero of `type`. A type alias gets the zero of the type it stands for,
/// bit cast back to the alias so that every use keeps its operand type.
static Value makeZero(OpBuilder &builder, Location loc, FIRRTLBaseType type) {
  auto alias = dyn_cast<BaseTypeAliasType>(type);
  if (!alias)
    return makeAnonymousZero(builder, loc, type);
  auto inner = alias.getAnonymousType();
  if (!getBitWidth(inner))
    return {};
  auto zero = makeAnonymousZero(builder, loc, inner);
  if (!zero)
    return {};
  return BitCastOp::create(builder, loc, type, zero);
}

/// Reports the first leaf of an asynchronous-reset register's reset value
/// that is not driven by a constant; fails then.
static LogicalResult checkAsyncResetValue(RegResetOp reg) {
  bool ok = walkDrivers(
      reg.getResetValue(), true, true, true,
      [&](const FieldRef &dst, const FieldRef &src) {
        if (isa_and_nonnull<ConstantOp, SpecialConstantOp, AggregateConstantOp,
                            InvalidValueOp>(src.getDefiningOp()))
          return true;
        // Emitted at the location rather than on the op, so that the
        // diagnostic carries exactly the one note below.
        auto diag = mlir::emitError(reg.getLoc())
                    << "register " << reg.getName()
                    << " has an async reset, but its reset value";
        auto [dstName, dstFound] = getFieldName(dst, false);
        if (dstFound)
          diag << " \"" << dstName << "\"";
        diag << " is not driven with a constant value through wires, nodes, "
                "or connects";
        auto [srcName, srcFound] = getFieldName(src, false);
        auto &note = diag.attachNote(src.getValue().getLoc());
        note << "reset driver is ";
        if (srcFound)
          note << "\"" << srcName << "\"";
        else
          note << "here";
        return false;
      });
  return LogicalResult::success(ok);
}

void SFCCompatPass::runOnOperation() {
  FModuleOp module = getOperation();
  auto *context = &getContext();
  auto fullResetClass = StringAttr::get(context, fullResetAnnoClass);
  auto isFullReset = [&](Annotation anno) {
    return anno.getClassAttr() == fullResetClass;
  };

  // Step 1: the full-reset annotations.
  bool removedAnno = AnnotationSet::removePortAnnotations(
      module, [&](unsigned, Annotation anno) { return isFullReset(anno); });
  module->walk([&](Operation *op) {
    removedAnno |= AnnotationSet::removeAnnotations(op, isFullReset);
  });
  bool changed = removedAnno;

  // Steps 2 and 3, in one post-order walk.
  SmallVector<InvalidValueOp> invalids;
  auto result = module.walk([&](Operation *op) -> WalkResult {
    if (auto invalid = dyn_cast<InvalidValueOp>(op)) {
      invalids.push_back(invalid);
      return WalkResult::advance();
    }
    auto reg = dyn_cast<RegResetOp>(op);
    if (!reg)
      return WalkResult::advance();

    bool onlyInvalid =
        !removedAnno && walkDrivers(reg.getResetValue(), true, true, false,
                                    [](const FieldRef &, const FieldRef &src) {
                                      return isa_and_nonnull<InvalidValueOp>(
                                          src.getDefiningOp());
                                    });
    if (onlyInvalid) {
      OpBuilder builder(reg);
      auto plain = RegOp::create(
          builder, reg.getLoc(), reg.getResult().getType(), reg.getClockVal(),
          reg.getName(), reg.getNameKind(), reg.getAnnotations(),
          reg.getInnerSymAttr(), reg.getForceable());
      // The discardable attributes go along (the random initialisation
      // offset numbered before this pass, SV attributes): the register is
      // the same register without its reset, and dropping them would lose
      // what earlier passes attached to it.
      plain->setDiscardableAttrs(reg->getDiscardableAttrDictionary());
      reg->replaceAllUsesWith(plain);
      reg->erase();
      changed = true;
      return WalkResult::advance();
    }

    if (type_isa<AsyncResetType>(reg.getResetSignal().getType()) &&
        failed(checkAsyncResetValue(reg)))
      return WalkResult::interrupt();
    return WalkResult::advance();
  });
  if (result.wasInterrupted())
    return signalPassFailure();

  // Step 4: the invalid values.
  for (auto invalid : invalids) {
    if (!invalid->use_empty()) {
      OpBuilder builder(invalid);
      auto zero = makeZero(builder, invalid.getLoc(),
                           type_cast<FIRRTLBaseType>(invalid.getType()));
      // An analog value, a non-passive aggregate and an aggregate or enum
      // of unknown width have no zero that means the same: the value stays
      // in place (and in use) rather than be replaced by something wrong.
      if (!zero)
        continue;
      invalid.replaceAllUsesWith(zero);
    }
    invalid->erase();
    changed = true;
  }

  if (invalids.empty() && !changed)
    markAllAnalysesPreserved();
}
