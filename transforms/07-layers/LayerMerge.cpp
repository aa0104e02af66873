//===- LayerMerge.cpp - one layer block per layer and place ---------------===//
//
// The layer blocks of one layer that stand in the same place of a module
// are joined into the last of them, so that lowering makes one bound module
// or one ifdef region per place and layer. Blocks are met from last to
// first (nested blocks before the blocks around them); each block whose
// place already has a survivor moves its contents to the survivor's front,
// so the survivor ends up holding everything in program order.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/PatternMatch.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallVector.h"
#include <map>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LAYERMERGE
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::isa;

namespace {

struct LayerMergePass : impl::LayerMergeBase<LayerMergePass> {
  void runOnOperation() override;

  norvex::PassCounter numMergedCounter{numMerged, getArgumentName(),
                                       "num-merged"};
};

/// Where a layer block stands: its layer, the nearest block around it that
/// is not the body of a layer block, and the layers of the layer blocks in
/// between (its own first, then outwards).
///
/// Two blocks of one layer are merged only when their places are equal. A
/// key of the layer alone would let a block inside a `when` or a match case
/// trade contents with one outside it, and a block of A::C standing directly
/// in a region absorb one nested in a block of A, both of which break
/// dominance. With the enclosing chain in the key, nested blocks still merge
/// when the blocks around them do.
using Place = std::pair<mlir::Block *, llvm::SmallVector<mlir::Attribute, 4>>;

Place placeOf(LayerBlockOp block) {
  Place place;
  place.second.push_back(block.getLayerNameAttr());
  mlir::Block *where = block->getBlock();
  while (auto outer = llvm::dyn_cast_or_null<LayerBlockOp>(where->getParentOp())) {
    place.second.push_back(outer.getLayerNameAttr());
    where = outer->getBlock();
  }
  place.first = where;
  return place;
}

struct PlaceLess {
  bool operator()(const Place &a, const Place &b) const {
    if (a.first != b.first)
      return a.first < b.first;
    return std::lexicographical_compare(
        a.second.begin(), a.second.end(), b.second.begin(), b.second.end(),
        [](mlir::Attribute x, mlir::Attribute y) {
          return x.getAsOpaquePointer() < y.getAsOpaquePointer();
        });
  }
};

/// Appends the layer blocks in `block` to `blocks`, the last operation
/// first and every operation after what is nested in it.
void collectBackwards(mlir::Block *block,
                      llvm::SmallVectorImpl<LayerBlockOp> &blocks) {
  for (auto &op : llvm::reverse(*block)) {
    for (auto &region : llvm::reverse(op.getRegions()))
      for (auto &inner : llvm::reverse(region))
        collectBackwards(&inner, blocks);
    if (auto layerBlock = llvm::dyn_cast<LayerBlockOp>(op))
      blocks.push_back(layerBlock);
  }
}

} // namespace

void LayerMergePass::runOnOperation() {
  FModuleOp module = getOperation();

  // Layer blocks from the last to the first, each after everything nested
  // in it.
  llvm::SmallVector<LayerBlockOp> blocks;
  collectBackwards(module.getBodyBlock(), blocks);

  // The map only decides which blocks merge; the survivors it holds are
  // never erased, and its order is never iterated.
  std::map<Place, LayerBlockOp, PlaceLess> survivors;
  mlir::IRRewriter rewriter(module.getContext());
  for (auto block : blocks) {
    auto [it, inserted] = survivors.try_emplace(placeOf(block), block);
    if (inserted)
      continue;
    LayerBlockOp survivor = it->second;
    mlir::Block *into = survivor.getBody();
    rewriter.inlineBlockBefore(block.getBody(), into, into->begin());
    rewriter.eraseOp(block);
    ++numMergedCounter;
  }
}
