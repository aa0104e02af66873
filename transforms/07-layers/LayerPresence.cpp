//===- LayerPresence.cpp - fix layers as always or never present ----------===//
//
// The circuit's enable and disable lists (and its default specialisation)
// decide, per layer path, whether a layer is always present or never:
//  - an enabled layer stops being a layer: its blocks become ordinary code
//    of their parents, its nested layers move up to its place under names
//    joining the enabled ancestors' names and their own with "_";
//  - a disabled layer goes with everything that belongs to it: its
//    declaration, its blocks and their contents, modules enabled under it,
//    and the ports, wires, instance ports and probe operations coloured
//    with it; hierarchical paths through anything removed go too, and the
//    non-local annotations that used them;
//  - any other layer stays, renamed where an enabled ancestor went away.
//
// Blocks are visited from their last operation to their first, so that the
// users of a value are met before its definition; every operation that
// stays is moved before an insertion point, which keeps the order and lets
// the contents of an enabled layer block move out into its parent. Module
// bodies are specialised in parallel; each task collects the inner symbols
// it removed, and the sets are joined afterwards.
//
//===----------------------------------------------------------------------===//

#include "../ModuleDiagnostics.h"
#include "LayerNames.h"
#include "mlir/IR/Threading.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/Parallel.h"
#include <string>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_SPECIALIZELAYERS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::Attribute;
using mlir::cast;
using mlir::dyn_cast;
using mlir::isa;
using mlir::SymbolRefAttr;

using layers::LayerSpecializationTable;

static std::optional<LayerSpecialization>
lookupSpecialization(SymbolRefAttr path, const LayerSpecializationTable &table,
                     std::optional<LayerSpecialization> defaultSpecialization) {
  auto it = table.find(path);
  if (it != table.end())
    return it->second;
  return defaultSpecialization;
}

//===----------------------------------------------------------------------===//
// The rewrite
//===----------------------------------------------------------------------===//

namespace {

using RemovedSet = llvm::DenseSet<Attribute>;

/// What one task of the module step gives back.
struct TaskResult {
  RemovedSet removed;
  bool failed = false;
};

/// A position in a block; moving an operation before it makes the moved
/// operation the new position. Moving the operations of a block from last
/// to first keeps their order.
struct InsertionPoint {
  mlir::Block *block;
  mlir::Block::iterator pos;

  static InsertionPoint atEnd(mlir::Block *block) {
    return {block, block->end()};
  }
  void moveBefore(mlir::Operation *op) {
    op->moveBefore(block, pos);
    pos = op->getIterator();
  }
};

/// Puts an inner reference for every entry of `sym` under `module` into
/// `removed`.
void recordInnerSym(RemovedSet &removed, mlir::StringAttr module,
                    hw::InnerSymAttr sym) {
  if (!sym)
    return;
  for (auto prop : sym)
    removed.insert(hw::InnerRefAttr::get(module, prop.getName()));
}

void recordRemovedInnerSyms(RemovedSet &removed, mlir::StringAttr module,
                            mlir::Block *block) {
  for (auto &op : *block)
    op.walk([&](hw::InnerSymbolOpInterface symOp) {
      recordInnerSym(removed, module, symOp.getInnerSymAttr());
    });
}

struct SpecializeLayers {
  const LayerSpecializationTable &table;
  std::optional<LayerSpecialization> defaultSpecialization;
  /// The modules erased for their layers, for the instances left pointing
  /// at them.
  const llvm::DenseSet<mlir::StringAttr> &erasedModules;

  std::optional<LayerSpecialization> lookup(SymbolRefAttr path) const {
    return lookupSpecialization(path, table, defaultSpecialization);
  }

  /// nullopt when the reference is erased; a null reference when the
  /// layer is always present.
  std::optional<SymbolRefAttr> specializeLayerRef(SymbolRefAttr ref) const {
    auto result = layers::specializeLayerRef(ref, table, defaultSpecialization);
    if (result.erased)
      return std::nullopt;
    return result.ref;
  }

  /// A list of enabled layers: nullopt when any element is erased, else
  /// the replacements in order, always-present layers dropped.
  std::optional<mlir::ArrayAttr> specializeEnableLayers(mlir::ArrayAttr list) {
    llvm::SmallVector<Attribute> result;
    for (auto ref : list.getAsRange<SymbolRefAttr>()) {
      auto specialized = specializeLayerRef(ref);
      if (!specialized)
        return std::nullopt;
      if (*specialized)
        result.push_back(*specialized);
    }
    return mlir::ArrayAttr::get(list.getContext(), result);
  }

  /// The specialised probe type of `type`: nullopt when its colour is
  /// erased; other types come back as they are.
  std::optional<mlir::Type> specializeType(mlir::Type type) {
    auto ref = dyn_cast<RefType>(type);
    if (!ref || !ref.getLayer())
      return type;
    auto layer = specializeLayerRef(ref.getLayer());
    if (!layer)
      return std::nullopt;
    if (*layer == ref.getLayer())
      return type;
    return RefType::get(ref.getType(), ref.getForceable(), *layer);
  }

  /// Gives `value` its specialised type; false when its colour is erased
  /// (the value is then left alone).
  bool specializeValue(mlir::Value value) {
    auto type = specializeType(value.getType());
    if (!type)
      return false;
    if (*type != value.getType())
      value.setType(*type);
    return true;
  }

  void specializeBlock(mlir::Block *block, InsertionPoint &ip,
                       TaskResult &task, mlir::StringAttr module);
  void specializeOp(FInstanceLike inst, InsertionPoint &ip, TaskResult &task);
  void specializeModulePorts(FModuleLike module, RemovedSet &removed);
  void specializeLayer(LayerOp layer, mlir::Operation *before,
                       const std::string &prefix,
                       llvm::SmallVectorImpl<mlir::FlatSymbolRefAttr> &stack);
};

} // namespace

void SpecializeLayers::specializeBlock(mlir::Block *block, InsertionPoint &ip,
                                       TaskResult &task,
                                       mlir::StringAttr module) {
  RemovedSet &removed = task.removed;
  mlir::Operation *op = block->empty() ? nullptr : &block->back();
  while (op) {
    mlir::Operation *prev = op->getPrevNode();

    if (auto layerBlock = dyn_cast<LayerBlockOp>(op)) {
      SymbolRefAttr name = layerBlock.getLayerNameAttr();
      auto spec = lookup(name);
      // A block whose own layer stays but which lies under a disabled one
      // goes as well.
      std::optional<SymbolRefAttr> newName;
      if (!spec) {
        newName = specializeLayerRef(name);
        if (!newName)
          spec = LayerSpecialization::Disable;
      }
      if (spec == LayerSpecialization::Disable) {
        recordRemovedInnerSyms(removed, module, layerBlock.getBody());
        layerBlock.erase();
      } else if (spec == LayerSpecialization::Enable) {
        specializeBlock(layerBlock.getBody(), ip, task, module);
        layerBlock.erase();
      } else {
        if (*newName && *newName != name)
          layerBlock.setLayerNameAttr(*newName);
        auto inner = InsertionPoint::atEnd(layerBlock.getBody());
        specializeBlock(layerBlock.getBody(), inner, task, module);
        ip.moveBefore(op);
      }
    } else if (auto when = dyn_cast<WhenOp>(op)) {
      for (auto &region : when->getRegions())
        for (auto &inner : region) {
          auto innerIp = InsertionPoint::atEnd(&inner);
          specializeBlock(&inner, innerIp, task, module);
        }
      ip.moveBefore(op);
    } else if (auto match = dyn_cast<MatchOp>(op)) {
      for (auto &region : match->getRegions())
        for (auto &inner : region) {
          auto innerIp = InsertionPoint::atEnd(&inner);
          specializeBlock(&inner, innerIp, task, module);
        }
      ip.moveBefore(op);
    } else if (auto inst = dyn_cast<FInstanceLike>(op);
               inst && isa<InstanceOp, InstanceChoiceOp>(op)) {
      specializeOp(inst, ip, task);
    } else if (auto wire = dyn_cast<WireOp>(op)) {
      // A value still used after its users were specialised is kept as it
      // is: erasing it would leave those users without a definition.
      if (!specializeValue(wire.getResult()) && wire->use_empty()) {
        recordInnerSym(removed, module, wire.getInnerSymAttr());
        wire.erase();
      } else {
        ip.moveBefore(op);
      }
    } else if (auto define = dyn_cast<RefDefineOp>(op)) {
      if (!specializeType(define.getDest().getType()))
        define.erase();
      else
        ip.moveBefore(op);
    } else if (isa<RefSubOp, RefCastOp>(op)) {
      if (!specializeValue(op->getResult(0)) && op->use_empty())
        op->erase();
      else
        ip.moveBefore(op);
    } else {
      ip.moveBefore(op);
    }

    op = prev;
  }
}

void SpecializeLayers::specializeOp(FInstanceLike inst, InsertionPoint &ip,
                                    TaskResult &task) {
  mlir::Operation *op = inst.getOperation();

  // An instance of a module that the specialisation erased would be left
  // naming nothing. Such an instance stands outside every removed block
  // (or it would be gone already): the design enables the module's layers
  // there, which the specialisation contradicts.
  for (auto name :
       inst.getReferencedModuleNamesAttr().getAsRange<mlir::StringAttr>())
    if (erasedModules.contains(name)) {
      op->emitOpError("instantiates ")
          << mlir::FlatSymbolRefAttr::get(name)
          << ", which layer specialization removes";
      task.failed = true;
    }

  llvm::BitVector erasures(op->getNumResults());
  for (auto result : op->getResults())
    if (!specializeValue(result) && result.use_empty())
      erasures.set(result.getResultNumber());
  if (erasures.any()) {
    auto clone = inst.cloneWithErasedPortsAndReplaceUses(erasures);
    op->erase();
    op = clone.getOperation();
  }

  if (auto layers = op->getAttrOfType<mlir::ArrayAttr>("layers");
      layers && !layers.empty()) {
    // An instance still enabling a disabled layer stands where that layer
    // cannot be (its block or module would be gone); it keeps the layers
    // that remain.
    llvm::SmallVector<Attribute> result;
    for (auto ref : layers.getAsRange<SymbolRefAttr>())
      if (auto specialized = specializeLayerRef(ref); specialized && *specialized)
        result.push_back(*specialized);
    auto newLayers = mlir::ArrayAttr::get(op->getContext(), result);
    if (newLayers != layers)
      op->setAttr("layers", newLayers);
  }
  ip.moveBefore(op);
}

void SpecializeLayers::specializeModulePorts(FModuleLike module,
                                             RemovedSet &removed) {
  size_t numPorts = module.getNumPorts();
  auto *body = isa<FModuleOp>(module.getOperation())
                   ? cast<FModuleOp>(module.getOperation()).getBodyBlock()
                   : nullptr;
  llvm::BitVector erasures(numPorts);
  llvm::SmallVector<Attribute> types;
  bool changed = false;
  for (size_t i = 0; i < numPorts; ++i) {
    mlir::Type type = module.getPortType(i);
    auto newType = specializeType(type);
    if (!newType) {
      // A port still used in the body keeps its type (see the wires).
      if (!body || body->getArgument(i).use_empty()) {
        erasures.set(i);
        recordInnerSym(removed, module.getModuleNameAttr(),
                       module.getPortSymbolAttr(i));
        changed = true;
      }
      newType = type;
    } else if (*newType != type) {
      changed = true;
    }
    types.push_back(mlir::TypeAttr::get(*newType));
  }
  if (!changed)
    return;
  module.setPortTypesAttr(mlir::ArrayAttr::get(module.getContext(), types));
  module.erasePorts(erasures);
  if (body)
    for (auto arg : body->getArguments())
      arg.setType(module.getPortType(arg.getArgNumber()));
}

void SpecializeLayers::specializeLayer(
    LayerOp layer, mlir::Operation *before, const std::string &prefix,
    llvm::SmallVectorImpl<mlir::FlatSymbolRefAttr> &stack) {
  mlir::StringAttr name = layer.getSymNameAttr();
  stack.push_back(mlir::FlatSymbolRefAttr::get(name));
  auto path = SymbolRefAttr::get(stack.front().getAttr(),
                                 llvm::ArrayRef(stack).drop_front());
  auto spec = lookup(path);
  auto children = llvm::to_vector(layer.getBodyBlock()->getOps<LayerOp>());

  if (spec == LayerSpecialization::Disable) {
    layer.erase();
  } else if (spec == LayerSpecialization::Enable) {
    std::string childPrefix = prefix + name.getValue().str() + "_";
    for (auto child : children)
      specializeLayer(child, before, childPrefix, stack);
    layer.erase();
  } else {
    if (!prefix.empty()) {
      layer.setSymNameAttr(
          mlir::StringAttr::get(layer.getContext(),
                                prefix + name.getValue().str()));
      layer->moveBefore(before);
    }
    for (auto child : children)
      specializeLayer(child, child, "", stack);
  }
  stack.pop_back();
}

//===----------------------------------------------------------------------===//
// The pass
//===----------------------------------------------------------------------===//

namespace {

struct SpecializeLayersPass
    : impl::SpecializeLayersBase<SpecializeLayersPass> {
  void runOnOperation() override;
};

/// Drops the annotations whose non-local path was erased from one
/// module-like: its own, its ports', and those of everything inside it.
struct AnnotationCleaner {
  const llvm::DenseSet<mlir::StringAttr> &removedPaths;

  bool isRemoved(Annotation anno) const {
    auto path = anno.getMember<mlir::FlatSymbolRefAttr>("norvex.nonlocal");
    return path && removedPaths.contains(path.getAttr());
  }

  void cleanPorts(mlir::Operation *op, size_t numPorts) const {
    auto portAnnos = op->getAttrOfType<mlir::ArrayAttr>("portAnnotations");
    if (!portAnnos || portAnnos.empty())
      return;
    for (size_t i = 0; i < numPorts; ++i) {
      auto annos = AnnotationSet::forPort(op, i);
      if (annos.empty())
        continue;
      if (annos.removeAnnotations(
              [&](Annotation anno) { return isRemoved(anno); }))
        annos.applyToPort(op, i);
    }
  }

  void clean(mlir::Operation *op) const {
    AnnotationSet::removeAnnotations(
        op, [&](Annotation anno) { return isRemoved(anno); });
  }

  void operator()(FModuleLike module) const {
    clean(module);
    cleanPorts(module, module.getNumPorts());
    module->walk([&](mlir::Operation *op) {
      if (op == module.getOperation())
        return;
      clean(op);
      if (auto mem = dyn_cast<MemOp>(op))
        cleanPorts(op, mem->getNumResults());
    });
  }
};

} // namespace

void SpecializeLayersPass::runOnOperation() {
  CircuitOp circuit = getOperation();
  auto *context = &getContext();
  mlir::SymbolTableCollection symbolTables;

  // The configuration. Each list counts as work even when empty, and is
  // consumed by the run.
  LayerSpecializationTable table;
  bool hasWork = false;
  if (auto enable = circuit.getEnableLayersAttr()) {
    hasWork = true;
    circuit.removeEnableLayersAttr();
    for (auto ref : enable.getAsRange<SymbolRefAttr>()) {
      if (!symbolTables.lookupSymbolIn(circuit, ref)) {
        circuit.emitError("unknown layer ") << ref;
        return signalPassFailure();
      }
      table[ref] = LayerSpecialization::Enable;
    }
  }
  if (auto disable = circuit.getDisableLayersAttr()) {
    hasWork = true;
    circuit.removeDisableLayersAttr();
    for (auto ref : disable.getAsRange<SymbolRefAttr>()) {
      if (!symbolTables.lookupSymbolIn(circuit, ref)) {
        circuit.emitError("unknown layer ") << ref;
        return signalPassFailure();
      }
      auto [it, inserted] =
          table.try_emplace(ref, LayerSpecialization::Disable);
      if (!inserted && it->second != LayerSpecialization::Disable) {
        circuit.emitError("layer ") << ref << " both enabled and disabled";
        return signalPassFailure();
      }
    }
  }
  std::optional<LayerSpecialization> defaultSpecialization =
      circuit.getDefaultLayerSpecialization();
  if (defaultSpecialization)
    hasWork = true;
  if (!hasWork)
    return markAllAnalysesPreserved();

  llvm::DenseSet<mlir::StringAttr> erasedModules;
  SpecializeLayers worker{table, defaultSpecialization, erasedModules};

  // Layers and module-likes, in body order.
  RemovedSet removed;
  llvm::SmallVector<FModuleLike> worklist;
  for (auto &op : llvm::make_early_inc_range(*circuit.getBodyBlock())) {
    if (auto layer = dyn_cast<LayerOp>(op)) {
      llvm::SmallVector<mlir::FlatSymbolRefAttr> stack;
      worker.specializeLayer(layer, layer, "", stack);
      continue;
    }
    if (!isa<FModuleOp, FExtModuleOp>(op))
      continue;
    auto module = cast<FModuleLike>(op);
    if (auto ext = dyn_cast<FExtModuleOp>(op)) {
      llvm::SmallVector<Attribute> known;
      for (auto ref : ext.getKnownLayersAttr().getAsRange<SymbolRefAttr>())
        if (auto specialized = worker.specializeLayerRef(ref);
            specialized && *specialized)
          known.push_back(*specialized);
      auto newKnown = mlir::ArrayAttr::get(context, known);
      if (newKnown != ext.getKnownLayersAttr())
        ext.setKnownLayersAttr(newKnown);
    }
    auto layers = worker.specializeEnableLayers(module.getLayersAttr());
    if (!layers) {
      auto name = module.getModuleNameAttr();
      removed.insert(mlir::FlatSymbolRefAttr::get(name));
      erasedModules.insert(name);
      if (auto body = dyn_cast<FModuleOp>(op))
        recordRemovedInnerSyms(removed, name, body.getBodyBlock());
      op.erase();
      continue;
    }
    if (*layers != module.getLayersAttr())
      module.setLayersAttr(*layers);
    worklist.push_back(module);
  }

  // Module bodies and ports, in parallel; each module's diagnostics are
  // released in module order.
  ModuleDiagnostics diagnostics(context, worklist.size());
  std::atomic<bool> failed{false};
  auto runOne = [&](size_t index) {
    ModuleDiagnostics::Scope scope(&diagnostics, index);
    TaskResult task;
    FModuleLike module = worklist[index];
    if (auto body = dyn_cast<FModuleOp>(module.getOperation())) {
      auto ip = InsertionPoint::atEnd(body.getBodyBlock());
      worker.specializeBlock(body.getBodyBlock(), ip, task,
                             module.getModuleNameAttr());
    }
    worker.specializeModulePorts(module, task.removed);
    if (task.failed)
      failed = true;
    return std::move(task.removed);
  };
  auto merge = [](RemovedSet a, RemovedSet b) {
    if (a.size() < b.size())
      std::swap(a, b);
    a.insert(b.begin(), b.end());
    return a;
  };
  if (context->isMultithreadingEnabled() && worklist.size() > 1) {
    llvm::SmallVector<size_t> indices(worklist.size());
    for (size_t i = 0; i < indices.size(); ++i)
      indices[i] = i;
    removed = merge(std::move(removed),
                    llvm::parallelTransformReduce(indices.begin(),
                                                  indices.end(), RemovedSet(),
                                                  merge, runOne));
  } else {
    for (size_t i = 0; i < worklist.size(); ++i) {
      auto local = runOne(i);
      removed.insert(local.begin(), local.end());
    }
  }
  diagnostics.release(worklist.size());
  if (failed)
    return signalPassFailure();

  // Hierarchical paths through anything removed. A path may name a port of
  // an erased module; port symbols of erased modules are not recorded, so
  // an inner reference into an erased module counts as removed too.
  llvm::DenseSet<mlir::StringAttr> removedPaths;
  for (auto path : llvm::make_early_inc_range(
           circuit.getBodyBlock()->getOps<hw::HierPathOp>())) {
    bool dead = llvm::any_of(path.getNamepath(), [&](Attribute element) {
      if (removed.contains(element))
        return true;
      auto ref = dyn_cast<hw::InnerRefAttr>(element);
      return ref && erasedModules.contains(ref.getModule());
    });
    if (!dead)
      continue;
    removedPaths.insert(path.getSymNameAttr());
    path.erase();
  }

  if (removedPaths.empty())
    return;
  llvm::SmallVector<FModuleLike> modules;
  for (auto &op : *circuit.getBodyBlock())
    if (isa<FModuleOp, FExtModuleOp, FIntModuleOp, FMemModuleOp>(op))
      modules.push_back(cast<FModuleLike>(op));
  AnnotationCleaner cleaner{removedPaths};
  if (context->isMultithreadingEnabled() && modules.size() > 1)
    mlir::parallelForEach(context, modules, [&](FModuleLike module) {
      cleaner(module);
    });
  else
    for (auto module : modules)
      cleaner(module);
}
