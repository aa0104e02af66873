//===- MergeConnections.cpp - merge element connects into aggregate ones ---===//
//
// When expansion leaves an aggregate driven element by element. Once every
// element of an aggregate has been driven by a matching connect, the element
// connects are replaced by one connect of the whole aggregate: from the
// source aggregate itself when element i comes from element i of one value of
// the same type, or from a bundle or vector built of the element sources
// when they are all constant or invalid (or always, with aggressive merging).
// The connects created this way are visited next, so an inner aggregate that
// merges can complete its enclosing one in the same run.
//
// An aggregate merges only when every element is driven by exactly one
// connect: with an element driven twice, the element connects do not say
// what drives the aggregate, so they are left as they are.
//
// Afterwards every cat, bitcast, constant, invalid value, sub-field or
// sub-index without users is erased, users before what they use, so a chain
// of them goes in one walk.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/Builders.h"
#include "mlir/IR/Iterators.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_MERGECONNECTIONS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::cast;
using mlir::dyn_cast;
using mlir::isa;

namespace {

/// The element connects seen so far for one aggregate destination.
struct ParentEntry {
  bool initialized = false;
  /// Some element was connected more than once: never merged.
  bool duplicate = false;
  /// Number of distinct slots filled.
  unsigned filled = 0;
  llvm::SmallVector<MatchingConnectOp, 6> slots;
};

/// Number of elements of a bundle or vector type; 0 for other types.
unsigned getNumElements(mlir::Type type) {
  if (auto bundle = type_dyn_cast<BundleType>(type))
    return bundle.getNumElements();
  if (auto vector = type_dyn_cast<FVectorType>(type))
    return vector.getNumElements();
  return 0;
}

/// The aggregate and index of a sub-field or sub-index access, if `value` is
/// one.
std::optional<std::pair<mlir::Value, unsigned>>
getElementAccess(mlir::Value value) {
  if (auto subfield = value.getDefiningOp<SubfieldOp>())
    return std::make_pair(subfield.getInput(), subfield.getFieldIndex());
  if (auto subindex = value.getDefiningOp<SubindexOp>())
    return std::make_pair(subindex.getInput(), subindex.getIndex());
  return std::nullopt;
}

/// A constant, an invalid value, or a bitcast of a constant.
bool isConstantSource(mlir::Value value) {
  mlir::Operation *op = value.getDefiningOp();
  if (!op)
    return false;
  if (isa<ConstantOp, InvalidValueOp>(op))
    return true;
  if (auto cast = dyn_cast<BitCastOp>(op))
    return isConstant(cast.getInput());
  return false;
}

/// Whether `value` can be used by an op of `block`: it is defined in that
/// block or in one enclosing it.
bool isVisibleIn(mlir::Value value, mlir::Block *block) {
  mlir::Region *defRegion = value.getParentRegion();
  for (mlir::Region *region = block->getParent(); region;
       region = region->getParentRegion())
    if (region == defRegion)
      return true;
  return false;
}

class MergeConnection {
public:
  MergeConnection(FModuleOp module, bool aggressive)
      : module(module), aggressive(aggressive) {}

  /// Returns whether anything changed.
  bool run();

private:
  /// Processes one matching connect; returns the op to visit next.
  mlir::Operation *process(MatchingConnectOp connect);
  /// The merged value for `parent` from the connects in `slots`, or null.
  mlir::Value getMergedValue(mlir::OpBuilder &builder,
                             MatchingConnectOp connect, mlir::Value parent,
                             llvm::ArrayRef<MatchingConnectOp> slots);
  void removeDeadOps();

  FModuleOp module;
  bool aggressive;
  bool changed = false;
  llvm::DenseMap<FieldRef, ParentEntry> table;
};

bool MergeConnection::run() {
  // Program order, nested blocks before the ops after their holder. The
  // stack holds the ops still to visit, each followed by its successors.
  llvm::SmallVector<mlir::Operation *> stack;
  auto pushBlock = [&](mlir::Block &block) {
    if (!block.empty())
      stack.push_back(&block.front());
  };
  pushBlock(*module.getBodyBlock());
  while (!stack.empty()) {
    mlir::Operation *op = stack.pop_back_val();
    if (op->getNumRegions()) {
      if (mlir::Operation *next = op->getNextNode())
        stack.push_back(next);
      for (mlir::Region &region : llvm::reverse(op->getRegions()))
        for (mlir::Block &block : llvm::reverse(region))
          pushBlock(block);
      continue;
    }
    mlir::Operation *next;
    if (auto connect = dyn_cast<MatchingConnectOp>(op))
      next = process(connect);
    else
      next = op->getNextNode();
    if (next)
      stack.push_back(next);
  }
  removeDeadOps();
  return changed;
}

mlir::Operation *MergeConnection::process(MatchingConnectOp connect) {
  mlir::Value dest = connect.getDest();
  auto type = type_dyn_cast<FIRRTLBaseType>(dest.getType());
  if (!type || !type.isPassive() || !getBitWidth(type))
    return connect->getNextNode();

  FieldRef destRef = getFieldRefFromValue(dest);
  mlir::Value root = destRef.getValue();
  if (!root || root.getDefiningOp<MemOp>() || root == dest)
    return connect->getNextNode();

  auto access = getElementAccess(dest);
  if (!access)
    return connect->getNextNode();
  auto [parent, index] = *access;

  ParentEntry &entry = table[getFieldRefFromValue(parent)];
  if (!entry.initialized) {
    entry.initialized = true;
    entry.slots.assign(getNumElements(parent.getType()), MatchingConnectOp());
  }
  if (entry.duplicate || index >= entry.slots.size())
    return connect->getNextNode();
  // An element connected twice leaves the aggregate without one driver per
  // element; its connects are never merged (and the slots, some of which may
  // have been erased by an earlier merge, are not looked at again).
  if (entry.slots[index]) {
    entry.duplicate = true;
    return connect->getNextNode();
  }
  entry.slots[index] = connect;
  if (++entry.filled != entry.slots.size())
    return connect->getNextNode();

  auto parentType = type_dyn_cast<FIRRTLBaseType>(parent.getType());
  if (!parentType || !parentType.isPassive())
    return connect->getNextNode();
  changed = true;

  llvm::SmallVector<MatchingConnectOp, 6> slots(entry.slots.begin(),
                                                 entry.slots.end());
  // Everything created stands right after this connect, in creation order,
  // and is visited next.
  mlir::OpBuilder builder(connect->getContext());
  builder.setInsertionPointAfter(connect);
  mlir::Value merged = getMergedValue(builder, connect, parent, slots);
  if (!merged)
    return connect->getNextNode();

  if (parentType.hasUninferredWidth())
    ConnectOp::create(builder, connect.getLoc(), parent, merged);
  else
    MatchingConnectOp::create(builder, connect.getLoc(), parent, merged);
  mlir::Operation *next = connect->getNextNode();
  connect.erase();
  return next;
}

mlir::Value
MergeConnection::getMergedValue(mlir::OpBuilder &builder,
                                MatchingConnectOp connect, mlir::Value parent,
                                llvm::ArrayRef<MatchingConnectOp> slots) {
  // Sources and locations are read before any slot connect is erased.
  llvm::SmallVector<mlir::Value, 6> sources;
  llvm::SmallVector<mlir::Location, 6> locs;
  for (auto slot : slots) {
    sources.push_back(slot.getSrc());
    locs.push_back(slot.getLoc());
  }

  auto eraseOtherSlots = [&] {
    for (auto slot : slots)
      if (slot != connect)
        slot.erase();
  };

  // Same source aggregate: element i of one value S of the parent's type.
  mlir::Value same;
  if (!sources.empty())
    if (auto first = getElementAccess(sources.front());
        first && first->second == 0 &&
        first->first.getType() == parent.getType()) {
      same = first->first;
      for (auto [i, source] : llvm::enumerate(sources)) {
        auto access = getElementAccess(source);
        if (!access || access->first != same || access->second != i) {
          same = {};
          break;
        }
      }
    }
  if (same) {
    eraseOtherSlots();
    return same;
  }

  if (!aggressive && !llvm::all_of(sources, isConstantSource))
    return {};
  // The built aggregate stands after the processed connect: every element
  // source must be visible there, which a source defined inside another
  // block (a layer block, say) is not.
  mlir::Block *block = connect->getBlock();
  if (!llvm::all_of(sources,
                    [&](mlir::Value v) { return isVisibleIn(v, block); }))
    return {};
  eraseOtherSlots();

  mlir::Location loc = builder.getFusedLoc(locs);
  if (type_isa<FVectorType>(parent.getType()))
    return builder.createOrFold<VectorCreateOp>(loc, parent.getType(),
                                                sources);
  return builder.createOrFold<BundleCreateOp>(loc, parent.getType(), sources);
}

void MergeConnection::removeDeadOps() {
  module.walk<mlir::WalkOrder::PostOrder, mlir::ReverseIterator>(
      [&](mlir::Operation *op) {
        if (!isa<CatPrimOp, BitCastOp, ConstantOp, InvalidValueOp, SubfieldOp,
                 SubindexOp>(op))
          return;
        if (!op->use_empty())
          return;
        op->erase();
        changed = true;
      });
}

struct MergeConnectionsPass
    : impl::MergeConnectionsBase<MergeConnectionsPass> {
  using MergeConnectionsBase::MergeConnectionsBase;
  void runOnOperation() override {
    MergeConnection worker(getOperation(), enableAggressiveMerging);
    if (!worker.run())
      markAllAnalysesPreserved();
  }
};

} // namespace
