//===- DropConst.cpp - remove the const modifier from types -----------------===//
//
// Removes const from every hardware type of a circuit: the port types of
// every module-like operation, and the block arguments and results of every
// operation inside modules. Const casts have nothing left to cast and are
// removed, their users reading the cast's input.
//
// Port types are rewritten first, on the calling thread; the module bodies
// are then walked in parallel, each task touching only its own module.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/Threading.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_DROPCONST
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// The type without const at any level, or null when `type` holds no const
/// (or is not a hardware type or a probe of one).
mlir::Type convertType(mlir::Type type) {
  if (auto base = mlir::dyn_cast<FIRRTLBaseType>(type)) {
    auto dropped = base.getAllConstDroppedType();
    return dropped != base ? dropped : mlir::Type();
  }
  if (auto ref = mlir::dyn_cast<RefType>(type)) {
    auto probed = ref.getType();
    auto dropped = probed.getAllConstDroppedType();
    if (dropped && dropped != probed)
      return RefType::get(dropped, ref.getForceable(), ref.getLayer());
  }
  return {};
}

void dropConstFromPorts(FModuleLike module) {
  bool changed = false;
  llvm::SmallVector<mlir::Attribute> types;
  for (mlir::Attribute attr : module.getPortTypes()) {
    auto type = mlir::cast<mlir::TypeAttr>(attr).getValue();
    if (mlir::Type converted = convertType(type)) {
      types.push_back(mlir::TypeAttr::get(converted));
      changed = true;
    } else {
      types.push_back(attr);
    }
  }
  if (changed)
    module.setPortTypesAttr(mlir::ArrayAttr::get(module->getContext(), types));
}

void dropConstFromBody(FModuleOp module) {
  // Post-order: the module itself comes last, so its port arguments are
  // retyped after everything inside it.
  module->walk<mlir::WalkOrder::PostOrder>([](mlir::Operation *op) {
    if (auto cast = mlir::dyn_cast<ConstCastOp>(op)) {
      cast.getResult().replaceAllUsesWith(cast.getInput());
      cast->erase();
      return;
    }
    for (mlir::Region &region : op->getRegions())
      for (mlir::Block &block : region)
        for (mlir::BlockArgument arg : block.getArguments())
          if (mlir::Type converted = convertType(arg.getType()))
            arg.setType(converted);
    for (mlir::OpResult result : op->getResults())
      if (mlir::Type converted = convertType(result.getType()))
        result.setType(converted);
  });
}

struct DropConstPass : impl::DropConstBase<DropConstPass> {
  void runOnOperation() override {
    CircuitOp circuit = getOperation();
    for (auto module : circuit.getBodyBlock()->getOps<FModuleLike>())
      dropConstFromPorts(module);

    auto modules = llvm::to_vector(circuit.getBodyBlock()->getOps<FModuleOp>());
    mlir::parallelForEach(&getContext(), modules, dropConstFromBody);

    markAnalysesPreserved<InstanceGraph>();
  }
};

} // namespace
