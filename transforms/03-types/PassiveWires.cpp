//===- PassiveWires.cpp - give wires passive types -------------------------===//
//
// Re-emits every connection into a destination of non-passive hardware type
// field by field, each field flowing in its own direction, and then retypes
// every non-passive wire, and every value derived from it through its users,
// to the passive form of its type.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_PASSIVEWIRES
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// A hardware type that has a flipped field somewhere inside.
bool isNonPassiveHW(Type type) {
  auto base = dyn_cast<FIRRTLBaseType>(type);
  return base && !base.isPassive();
}

struct PassiveWiresPass
    : public firrtl::impl::PassiveWiresBase<PassiveWiresPass> {
  void runOnOperation() override;
};

} // namespace

void PassiveWiresPass::runOnOperation() {
  // Every operation of the body, each after the operations nested in it,
  // gathered with an explicit stack so that deep nesting cannot exhaust the
  // call stack.
  SmallVector<Operation *> order, stack;
  for (Operation &top : *getOperation().getBodyBlock())
    stack.push_back(&top);
  while (!stack.empty()) {
    Operation *op = stack.pop_back_val();
    order.push_back(op);
    for (Region &region : op->getRegions())
      for (Block &block : region)
        for (Operation &nested : block)
          stack.push_back(&nested);
  }

  SmallVector<Operation *> worklist;
  for (Operation *op : llvm::reverse(order)) {
    if (auto wire = dyn_cast<WireOp>(op)) {
      if (isNonPassiveHW(wire.getResult().getType()))
        worklist.push_back(wire);
      continue;
    }
    if (!isa<ConnectOp, MatchingConnectOp>(op))
      continue;
    Value dst = op->getOperand(0);
    if (!isNonPassiveHW(dst.getType()))
      continue;
    OpBuilder builder(op);
    emitConnect(builder, op->getLoc(), dst, op->getOperand(1));
    op->erase();
  }

  while (!worklist.empty()) {
    Operation *op = worklist.pop_back_val();
    // A user without results (an operation reading the value for its effect)
    // has nothing to retype; it is left as it is.
    if (op->getNumResults() == 0)
      continue;
    Value result = op->getResult(0);
    if (!isNonPassiveHW(result.getType()))
      continue;
    for (Operation *user : result.getUsers())
      worklist.push_back(user);
    result.setType(cast<FIRRTLBaseType>(result.getType()).getPassiveType());
  }
}
