//===- CheckLayers.cpp - modules that may not live under a layer ----------===//
//
// A module that holds layer blocks, or a companion module, must not be
// instantiated under a layer: neither inside a layer block nor inside a
// module that is itself under a layer. Modules are examined children first,
// so a parent found instantiating an offender while under a layer (the
// illegal set) is examined, and reported, after its child. Every offending
// module gets one error with a note at each offending place; all modules
// are looked at before the pass fails. Nothing is changed.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_CHECKLAYERS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::dyn_cast;
using mlir::isa;

namespace {

struct CheckLayersPass : impl::CheckLayersBase<CheckLayersPass> {
  void runOnOperation() override;
};

/// Whether some operation around `op` (within its module) is a layer block.
bool isInsideLayerBlock(mlir::Operation *op) {
  for (auto *parent = op->getParentOp(); parent && !isa<FModuleLike>(parent);
       parent = parent->getParentOp())
    if (isa<LayerBlockOp>(parent))
      return true;
  return false;
}

} // namespace

void CheckLayersPass::runOnOperation() {
  auto &graph = getAnalysis<InstanceGraph>();
  auto &info = getAnalysis<InstanceInfo>();

  llvm::SmallPtrSet<mlir::Operation *, 8> illegal;
  bool failed = false;

  graph.walkPostOrder([&](igraph::InstanceGraphNode &node) {
    auto module = node.getModule<FModuleOp>();
    if (!module || !info.anyInstanceUnderLayer(module))
      return;

    // The module's layer blocks, nested ones before those around them.
    llvm::SmallVector<LayerBlockOp> layerBlocks;
    module.walk([&](LayerBlockOp block) { layerBlocks.push_back(block); });

    bool companion =
        AnnotationSet(module.getOperation())
            .hasAnnotation(InstanceInfo::companionAnnoClass);
    if (!companion && !illegal.contains(module) && layerBlocks.empty())
      return;

    llvm::SmallVector<mlir::Operation *> underLayerBlock, inModuleUnderLayer;
    for (auto *use : node.uses()) {
      mlir::Operation *inst = use->getInstance().getOperation();
      if (isInsideLayerBlock(inst)) {
        underLayerBlock.push_back(inst);
        continue;
      }
      auto parent = use->getParent()->getModule();
      if (info.anyInstanceUnderLayer(parent)) {
        illegal.insert(parent.getOperation());
        inModuleUnderLayer.push_back(inst);
      }
    }

    if (layerBlocks.empty() && underLayerBlock.empty() &&
        inModuleUnderLayer.empty())
      return;

    failed = true;
    auto diag = module.emitOpError();
    if (companion)
      diag << "is a Vell Torin companion that ";
    diag << "either contains layerblocks or has at least one instance that is "
            "or contains a Vell Torin companion or layerblocks";
    for (auto block : layerBlocks)
      diag.attachNote(block.getLoc()) << "illegal layerblock here";
    for (auto *inst : underLayerBlock)
      diag.attachNote(inst->getLoc())
          << "illegal instantiation under a layerblock here";
    for (auto *inst : inModuleUnderLayer)
      diag.attachNote(inst->getLoc())
          << "illegal instantiation in a module under a layer here";
  });

  if (failed)
    return signalPassFailure();
  markAllAnalysesPreserved();
}
