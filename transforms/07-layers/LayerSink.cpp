//===- LayerSink.cpp - move logic into the layer blocks that need it ------===//
//
// Logic that only feeds layer blocks moves into them, so that it exists only
// when the layer is enabled, and logic that feeds nothing goes. First the
// modules with effects that must stay are found, children first. Then, per
// module and in parallel:
//  1. the layer blocks of every block move behind its other operations;
//  2. every operation gets a demand, the innermost block that still holds
//     every place its results are needed: output ports demand their drivers
//     in the module body, effectful operations demand their own block, and
//     demand flows from users to definitions and from declarations to the
//     connects that drive them. A demand descends from an operation's block
//     only through layer blocks; two demands meet at their nearest common
//     ancestor;
//  3. walking backwards, an operation without demand is erased, a constant
//     or probe-forming operation gets a copy in every other block that uses
//     it, and any other operation moves to the start of its demanded block.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/Threading.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallVector.h"
#include <atomic>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LAYERSINK
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::Block;
using mlir::dyn_cast;
using mlir::isa;
using mlir::Operation;

//===----------------------------------------------------------------------===//
// Effects
//===----------------------------------------------------------------------===//

namespace {

class EffectInfo {
public:
  explicit EffectInfo(InstanceGraph &graph) {
    graph.walkPostOrder([&](igraph::InstanceGraphNode &node) {
      if (auto module = node.getModule<FModuleLike>())
        if (moduleIsEffectful(module))
          effectfulModules.insert(module.getModuleNameAttr());
    });
  }

  bool effectful(Operation *op) const {
    if (!AnnotationSet(op).empty() || hasDontTouch(op))
      return true;
    if (auto named = dyn_cast<FNamableOp>(op); named && !named.hasDroppableName())
      return true;
    if (op->getNumRegions() != 0)
      return true;
    if (auto inst = dyn_cast<InstanceOp>(op))
      return effectfulModules.contains(inst.getModuleNameAttr().getAttr());
    if (auto choice = dyn_cast<InstanceChoiceOp>(op))
      return llvm::any_of(
          choice.getReferencedModuleNamesAttr().getAsRange<mlir::StringAttr>(),
          [&](mlir::StringAttr name) { return effectfulModules.contains(name); });
    if (isa<FConnectLike>(op))
      return false;
    if (isa<WireOp, RegResetOp, RegOp, MemOp, NodeOp>(op))
      return false;
    if (mlir::isMemoryEffectFree(op) ||
        mlir::hasSingleEffect<mlir::MemoryEffects::Allocate>(op))
      return false;
    return !mlir::hasSingleEffect<mlir::MemoryEffects::Read>(op);
  }

private:
  bool moduleIsEffectful(FModuleLike module) const {
    if (auto annos = module.getAnnotationsAttr(); annos && !annos.empty())
      return true;
    if (auto portAnnos = module.getPortAnnotationsAttr())
      for (auto annos : portAnnos)
        if (auto array = dyn_cast<mlir::ArrayAttr>(annos); array && !array.empty())
          return true;
    if (auto body = dyn_cast<FModuleOp>(module.getOperation()))
      return body.getBody()
          .walk([&](Operation *op) {
            return effectful(op) ? mlir::WalkResult::interrupt()
                                 : mlir::WalkResult::advance();
          })
          .wasInterrupted();
    return !isa<FMemModuleOp>(module.getOperation());
  }

  llvm::DenseSet<mlir::StringAttr> effectfulModules;
};

//===----------------------------------------------------------------------===//
// Demand
//===----------------------------------------------------------------------===//

/// The block of the operation owning `block`, or null at the module body.
Block *parentBlock(Block *block) {
  Operation *owner = block->getParentOp();
  if (!owner || isa<FModuleOp>(owner))
    return nullptr;
  return owner->getBlock();
}

/// Whether `block` lies inside (strictly) a region nested in `outer`'s.
bool isNestedIn(Block *block, Block *outer) {
  return outer->getParent()->isProperAncestor(block->getParent());
}

struct DemandInfo {
  llvm::DenseMap<Operation *, Block *> demands;
  llvm::SmallVector<Operation *> worklist;

  void update(Operation *op, Block *demand) {
    auto &stored = demands.try_emplace(op, nullptr).first->second;
    if (!demand)
      return;
    Block *own = op->getBlock();
    if (demand != own && !isNestedIn(demand, own))
      demand = own;
    // A demand descends from the operation's block only through layer
    // blocks: any other region on the way raises it to the block holding
    // that region's operation.
    for (Block *b = demand; b != own; b = b->getParentOp()->getBlock())
      if (!isa<LayerBlockOp, FModuleOp>(b->getParentOp()))
        demand = b->getParentOp()->getBlock();

    Block *merged = nullptr;
    if (!stored) {
      merged = demand;
    } else {
      for (Block *b = stored; b; b = parentBlock(b))
        if (b == demand || isNestedIn(demand, b)) {
          merged = b;
          break;
        }
    }
    if (merged == stored)
      return;
    stored = merged;
    worklist.push_back(op);
  }

  void updateConnects(mlir::Value value, Block *demand) {
    llvm::SmallVector<mlir::Value> stack{value};
    while (!stack.empty()) {
      mlir::Value current = stack.pop_back_val();
      for (Operation *user : current.getUsers()) {
        if (auto connect = dyn_cast<FConnectLike>(user)) {
          if (connect.getDest() == current)
            update(user, demand);
          continue;
        }
        if (isa<SubfieldOp, SubindexOp, SubaccessOp, ObjectSubfieldOp>(user))
          for (auto result : user->getResults())
            stack.push_back(result);
      }
    }
  }
};

/// Visits the operations of `block` from last to first, each after the
/// blocks of its own regions.
template <typename Fn>
void walkBwd(Block *block, Fn &fn) {
  Operation *op = block->empty() ? nullptr : &block->back();
  while (op) {
    Operation *prev = op->getPrevNode();
    for (auto &region : op->getRegions())
      for (auto &inner : region)
        walkBwd(&inner, fn);
    fn(op);
    op = prev;
  }
}

//===----------------------------------------------------------------------===//
// One module
//===----------------------------------------------------------------------===//

struct ModuleLayerSink {
  FModuleOp module;
  const EffectInfo &effects;
  bool changed = false;
  bool erasedInstance = false;

  void run();
  void moveLayersToBack(Block *block);
  void sink(DemandInfo &info, Operation *op);
};

void ModuleLayerSink::moveLayersToBack(Block *block) {
  for (auto &op : *block)
    for (auto &region : op.getRegions())
      for (auto &inner : region)
        moveLayersToBack(&inner);

  // The last operation that is not a layer block; layer blocks before it
  // move, in their order, to just behind it.
  Operation *anchor = nullptr;
  for (Operation *op = block->empty() ? nullptr : &block->back(); op;) {
    Operation *prev = op->getPrevNode();
    if (!isa<LayerBlockOp>(op)) {
      if (!anchor)
        anchor = op;
    } else if (anchor) {
      op->moveAfter(anchor);
      changed = true;
    }
    op = prev;
  }
}

void ModuleLayerSink::sink(DemandInfo &info, Operation *op) {
  auto it = info.demands.find(op);
  Block *demand = it == info.demands.end() ? nullptr : it->second;
  if (!demand) {
    // Whatever used the results has no demand either and is gone already.
    if (!op->use_empty())
      return;
    if (isa<InstanceOp, InstanceChoiceOp>(op))
      erasedInstance = true;
    op->erase();
    changed = true;
    return;
  }

  if (op->hasTrait<mlir::OpTrait::ConstantLike>() ||
      isa<RefSubOp, RefCastOp, RefSendOp, RefResolveOp>(op)) {
    llvm::SmallDenseMap<Block *, Operation *> copies;
    for (auto &use : llvm::make_early_inc_range(op->getUses())) {
      Block *where = use.getOwner()->getBlock();
      if (where == op->getBlock())
        continue;
      auto &copy = copies[where];
      if (!copy) {
        mlir::OpBuilder builder(where, where->begin());
        copy = builder.clone(*op);
      }
      use.set(copy->getResult(
          mlir::cast<mlir::OpResult>(use.get()).getResultNumber()));
      changed = true;
    }
    if (mlir::isOpTriviallyDead(op)) {
      op->erase();
      changed = true;
    }
    return;
  }

  if (demand == op->getBlock())
    return;
  op->moveBefore(demand, demand->begin());
  changed = true;
}

void ModuleLayerSink::run() {
  Block *body = module.getBodyBlock();
  moveLayersToBack(body);

  DemandInfo info;
  for (auto arg : body->getArguments())
    if (module.getPortDirection(arg.getArgNumber()) == Direction::Out)
      info.updateConnects(arg, body);
  module.getBody().walk([&](Operation *op) {
    if (effects.effectful(op))
      info.update(op, op->getBlock());
  });

  while (!info.worklist.empty()) {
    Operation *op = info.worklist.pop_back_val();
    Block *demand = info.demands.lookup(op);
    for (auto operand : op->getOperands())
      if (auto *def = operand.getDefiningOp())
        info.update(def, demand);
    if (isa<WireOp, RegResetOp, RegOp, MemOp, ObjectOp>(op)) {
      for (auto result : op->getResults())
        info.updateConnects(result, demand);
    } else if (auto inst = dyn_cast<FInstanceLike>(op);
               inst && isa<InstanceOp, InstanceChoiceOp>(op)) {
      for (auto result : op->getResults())
        if (inst.getPortDirection(result.getResultNumber()) == Direction::In)
          info.updateConnects(result, demand);
    }
  }

  auto fn = [&](Operation *op) { sink(info, op); };
  walkBwd(body, fn);
}

//===----------------------------------------------------------------------===//
// The pass
//===----------------------------------------------------------------------===//

struct LayerSinkPass : impl::LayerSinkBase<LayerSinkPass> {
  void runOnOperation() override;
};

} // namespace

void LayerSinkPass::runOnOperation() {
  auto &graph = getAnalysis<InstanceGraph>();
  EffectInfo effects(graph);

  llvm::SmallVector<FModuleOp> modules(
      getOperation().getBodyBlock()->getOps<FModuleOp>());
  std::atomic<bool> changed{false}, erasedInstance{false};
  mlir::parallelForEach(&getContext(), modules, [&](FModuleOp module) {
    ModuleLayerSink worker{module, effects};
    worker.run();
    if (worker.changed)
      changed.exchange(true);
    if (worker.erasedInstance)
      erasedInstance.exchange(true);
  });

  if (!changed)
    return markAllAnalysesPreserved();
  // The instance graph holds a record for every instance; once one is
  // erased, a kept graph would hand later passes a dangling operation, so
  // it stays valid only while every instance survived.
  if (!erasedInstance)
    markAnalysesPreserved<InstanceGraph>();
}
