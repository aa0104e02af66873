//===- EliminateWires.cpp - turn singly written wires into nodes -----------===//
//
// A wire of the module body that is written exactly once, by a connect that
// comes before every other use of the wire, is only a name for the connected
// value: it becomes a node of that value, placed where the connect was, with
// the wire's name, name kind, annotations, inner symbol, forceability and
// SystemVerilog attributes. Only wires standing directly in the module body
// are looked at. All wires are classified before any is rewritten; the
// statistics count the erased wires and, by reason, the kept ones.
//
// A wire is kept (and counted) when
//  - its type is not a passive hardware type, or differs from the type of
//    the connected value (type issues);
//  - it has no whole-value connect, several, or is also written through a
//    sub-field or sub-index (complex writes);
//  - some use other than the connect's destination is not properly dominated
//    by the connect, the connect's own source included (dominance issues).
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/Dominance.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/SV/SVAttributes.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "SubElementWrites.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_ELIMINATEWIRES
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::cast;
using mlir::dyn_cast;
using mlir::isa;

namespace {

struct EliminateWiresPass
    : impl::EliminateWiresBase<EliminateWiresPass> {
  void runOnOperation() override;

  norvex::PassCounter numErasedWiresCounter{numErasedWires, getArgumentName(),
                                            "num-erased-wires"};
  norvex::PassCounter numComplexWiresCounter{
      numComplexWires, getArgumentName(), "num-complex-wires"};
  norvex::PassCounter numNotDominatingWiresCounter{
      numNotDominatingWires, getArgumentName(), "num-not-dominating-wires"};
  norvex::PassCounter numNotPassiveWiresCounter{
      numNotPassiveWires, getArgumentName(), "num-not-passive-wires"};
};

void EliminateWiresPass::runOnOperation() {
  FModuleOp module = getOperation();
  auto &dominance = getAnalysis<mlir::DominanceInfo>();

  // Phase 1: classify every wire of the body.
  llvm::SmallVector<std::pair<WireOp, FConnectLike>> worklist;
  for (auto wire : module.getBodyBlock()->getOps<WireOp>()) {
    mlir::Value data = wire.getResult();
    auto type = type_dyn_cast<FIRRTLBaseType>(data.getType());
    if (!type || !type.isPassive()) {
      ++numNotPassiveWiresCounter;
      continue;
    }

    FConnectLike connect = getSingleConnectUserOf(data);
    // A write through a sub-field or sub-index is a second write: the wire
    // does not hold the whole connected value, and a node in its place
    // would leave that field connect driving a node.
    if (!connect || hasSubElementWrite(data)) {
      ++numComplexWiresCounter;
      continue;
    }

    // A connect may drive a wire from a value of another width (or of a
    // const type); a node of that value could not stand in for the wire's
    // uses.
    if (connect.getSrc().getType() != data.getType()) {
      ++numNotPassiveWiresCounter;
      continue;
    }

    // Only the connect's destination operand is exempt. Its source may read
    // the wire itself (`w <= w`, or an expression of w): the connect does
    // not dominate itself, so such a wire is kept rather than becoming a
    // node that reads itself.
    bool dominated = true;
    for (mlir::Value result : wire->getResults()) {
      for (mlir::OpOperand &use : result.getUses()) {
        mlir::Operation *user = use.getOwner();
        if (user == connect.getOperation() && use.get() == connect.getDest() &&
            use.getOperandNumber() == 0)
          continue;
        if (!dominance.properlyDominates(connect.getOperation(), user)) {
          dominated = false;
          break;
        }
      }
      if (!dominated)
        break;
    }
    if (!dominated) {
      ++numNotDominatingWiresCounter;
      continue;
    }
    worklist.emplace_back(wire, connect);
  }

  // Phase 2: rewrite the collected wires.
  for (auto [wire, connect] : worklist) {
    mlir::OpBuilder builder(connect);
    auto node = NodeOp::create(builder, wire.getLoc(), connect.getSrc(),
                               wire.getName(), wire.getNameKind(),
                               wire.getAnnotations(), wire.getInnerSymAttr(),
                               wire.getForceable());
    if (auto attrs = sv::getSVAttributes(wire))
      sv::setSVAttributes(node, attrs);
    for (auto [from, to] : llvm::zip(wire->getResults(), node->getResults()))
      from.replaceAllUsesWith(to);
    wire.erase();
    connect.erase();
    ++numErasedWiresCounter;
  }
}

} // namespace
