//===- RegisterOptimizer.cpp - remove registers that never change ----------===//
//
// A register of the module body whose only connect feeds it back to itself,
// drives it from a constant, or (for a register with a constant reset value)
// from that reset value always holds the same value. Its readers read that
// value instead: the reset value, the constant, or an invalid value for a
// register that only holds itself. The register and its connect are erased.
//
// A register is left alone when it is marked don't-touch, is forceable,
// carries annotations, has no whole-value connect or several, or is also
// written through a sub-field or sub-index: such a field connect is a second
// write, and after the rewrite it would drive a constant or an invalid value.
// A register fed by a constant of another type (a narrower one, as a connect
// allows) is left alone too: its readers expect the register's type.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/Dominance.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "SubElementWrites.h"
#include "llvm/ADT/SmallVector.h"
#include <memory>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_REGISTEROPTIMIZER
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::cast;
using mlir::dyn_cast;
using mlir::isa;

namespace {

class RegisterOptimizer {
public:
  explicit RegisterOptimizer(FModuleOp module) : module(module) {}

  /// Returns whether anything was erased.
  bool run();

private:
  /// The single connect of a register that may be optimised, or null.
  template <typename RegTy> FConnectLike getCandidateConnect(RegTy reg);
  void handleRegReset(RegResetOp reg);
  void handleReg(RegOp reg);
  mlir::DominanceInfo &getDominance() {
    if (!dominance)
      dominance = std::make_unique<mlir::DominanceInfo>(module);
    return *dominance;
  }

  FModuleOp module;
  llvm::SmallVector<mlir::Operation *> toErase;
  /// Constants to move to the top of the body once the walk is done. A move
  /// invalidates the order of the whole block, and the next dominance query
  /// would renumber it: moving as they are found costs the size of the body
  /// per register.
  llvm::SmallVector<mlir::Operation *> toHoist;
  std::unique_ptr<mlir::DominanceInfo> dominance;
};

template <typename RegTy>
FConnectLike RegisterOptimizer::getCandidateConnect(RegTy reg) {
  mlir::Value result = reg.getResult();
  if (hasDontTouch(result) || reg.getForceable())
    return {};
  if (auto annotations = reg.getAnnotations(); annotations && !annotations.empty())
    return {};
  FConnectLike connect = getSingleConnectUserOf(result);
  if (!connect)
    return {};
  // A register also written through one of its fields does not hold the
  // value of its whole-value connect alone.
  if (hasSubElementWrite(result))
    return {};
  return connect;
}

void RegisterOptimizer::handleRegReset(RegResetOp reg) {
  FConnectLike connect = getCandidateConnect(reg);
  if (!connect)
    return;
  mlir::Value resetValue = reg.getResetValue();
  if (resetValue.getType() != reg.getResult().getType())
    return;
  mlir::Value source = connect.getSrc();
  if ((source != reg.getResult() && source != resetValue) ||
      !isConstant(resetValue))
    return;
  reg.getResult().replaceAllUsesWith(resetValue);
  toErase.push_back(reg);
  toErase.push_back(connect);
}

void RegisterOptimizer::handleReg(RegOp reg) {
  FConnectLike connect = getCandidateConnect(reg);
  if (!connect)
    return;
  mlir::Value result = reg.getResult();
  mlir::Value source = connect.getSrc();

  if (source == result) {
    mlir::OpBuilder builder(reg);
    auto invalid = InvalidValueOp::create(builder, reg.getLoc(), result.getType());
    result.replaceAllUsesWith(invalid.getResult());
    toErase.push_back(connect);
    toErase.push_back(reg);
    return;
  }

  if (!isConstant(source))
    return;
  // A connect may drive the register from a constant of another width (or
  // of a const type); that constant cannot stand in for the register at its
  // readers, so the register stays.
  if (source.getType() != result.getType())
    return;

  if (auto constant = source.getDefiningOp<ConstantOp>()) {
    toHoist.push_back(constant);
    result.replaceAllUsesWith(source);
    toErase.push_back(connect);
    toErase.push_back(reg);
    return;
  }

  mlir::Operation *sourceOp = source.getDefiningOp();
  auto &dom = getDominance();
  bool dominatesAll = true;
  for (mlir::Operation *user : result.getUsers()) {
    if (user == connect.getOperation() || user == sourceOp)
      continue;
    if (!dom.properlyDominates(source, user)) {
      dominatesAll = false;
      break;
    }
  }
  if (dominatesAll) {
    result.replaceAllUsesWith(source);
    toErase.push_back(connect);
    toErase.push_back(reg);
    return;
  }

  // The constant is defined after some reader: an unnamed wire driven by the
  // connect stands in for the register.
  mlir::OpBuilder builder(reg);
  auto wire = WireOp::create(builder, reg.getLoc(), result.getType(), "",
                             NameKindEnum::DroppableName,
                             builder.getArrayAttr({}), hw::InnerSymAttr(),
                             /*forceable=*/false);
  result.replaceAllUsesWith(wire.getResult());
  toErase.push_back(reg);
}

bool RegisterOptimizer::run() {
  for (mlir::Operation &op : *module.getBodyBlock()) {
    if (auto regReset = dyn_cast<RegResetOp>(op))
      handleRegReset(regReset);
    else if (auto reg = dyn_cast<RegOp>(op))
      handleReg(reg);
  }
  // In the order found, each to the front, as if moved during the walk.
  for (mlir::Operation *constant : toHoist)
    constant->moveBefore(&module.getBodyBlock()->front());
  for (mlir::Operation *op : toErase)
    op->erase();
  return !toErase.empty();
}

struct RegisterOptimizerPass
    : impl::RegisterOptimizerBase<RegisterOptimizerPass> {
  void runOnOperation() override {
    RegisterOptimizer optimizer(getOperation());
    if (!optimizer.run())
      markAllAnalysesPreserved();
  }
};

} // namespace
