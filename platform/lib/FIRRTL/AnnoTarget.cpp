//===- AnnoTarget.cpp - what an annotation is attached to -----------------===//

#include "norvex/Dialect/FIRRTL/AnnoTarget.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// AnnoTarget
//===----------------------------------------------------------------------===//

FModuleLike AnnoTarget::getModule() const {
  // A null target has no module, and a module is its own. For other operations the nearest
  // enclosing module-like is taken, which is null when there is none.
  if (!op)
    return {};
  if (auto module = llvm::dyn_cast<FModuleLike>(op))
    return module;
  return op->getParentOfType<FModuleLike>();
}

// The type is null when the target is null, has no single value to describe, or has a value whose
// type is not a FIRRTL type. Callers have to check the result.
FIRRTLType AnnoTarget::getType() const {
  if (!op)
    return {};
  if (isPort()) {
    if (auto module = llvm::dyn_cast<FModuleLike>(op))
      return llvm::dyn_cast<FIRRTLType>(module.getPortType(portNo));
    // On instances and memories port n is result n, so the index is checked against the result
    // count.
    if (portNo < op->getNumResults())
      return llvm::dyn_cast<FIRRTLType>(op->getResult(portNo).getType());
    return {};
  }
  // An op that can carry inner symbols names the fields of its target
  // result; instances and memories have none.
  if (auto symOp = llvm::dyn_cast<hw::InnerSymbolOpInterface>(op)) {
    auto result = symOp.getTargetResult();
    return result ? llvm::dyn_cast<FIRRTLType>(result.getType())
                  : FIRRTLType();
  }
  // Without a target result only a single-result operation has an unambiguous type. An instance
  // with three results, for example, yields null here and has to be asked port by port.
  if (op->getNumResults() == 1)
    return llvm::dyn_cast<FIRRTLType>(op->getResult(0).getType());
  return {};
}

AnnotationSet AnnoTarget::getAnnotations() const {
  if (isPort())
    return AnnotationSet::forPort(op, portNo);
  return AnnotationSet(op);
}

// Replaces the whole list on the port or operation. To add one annotation, read the set with
// getAnnotations, extend it and pass it back.
void AnnoTarget::setAnnotations(AnnotationSet annotations) const {
  if (isPort())
    annotations.applyToPort(op, portNo);
  else
    annotations.applyToOperation(op);
}

//===----------------------------------------------------------------------===//
// References for hierarchical paths
//===----------------------------------------------------------------------===//

/// `sym` with a public symbol named `name` added for field 0.
static hw::InnerSymAttr addFieldZeroSymbol(MLIRContext *context,
                                           hw::InnerSymAttr sym,
                                           StringAttr name) {
  // The existing properties are copied first, because the attribute is replaced as a whole and
  // symbols on other fields have to survive. The caller makes sure that field 0 has no symbol yet.
  SmallVector<hw::InnerSymPropertiesAttr> props;
  if (sym)
    props.append(sym.begin(), sym.end());
  props.push_back(hw::InnerSymPropertiesAttr::get(
      context, name, 0, StringAttr::get(context, "public")));
  return hw::InnerSymAttr::get(context, props);
}

// A module is referenced by its symbol alone, an operation inside it by module and inner symbol.
// This may change the IR: an operation without a symbol is given one, so `ns` has to cover the
// inner symbols of the enclosing module. A second call finds that symbol and returns the same
// reference.
Attribute OpAnnoTarget::getNLAReference(hw::InnerSymbolNamespace &ns) const {
  auto *op = getOp();
  if (auto module = llvm::dyn_cast<FModuleLike>(op))
    return FlatSymbolRefAttr::get(module.getModuleNameAttr());
  auto symOp = llvm::dyn_cast<hw::InnerSymbolOpInterface>(op);
  auto module = getModule();
  // Operations that cannot carry an inner symbol, or that sit outside a module, have no reference;
  // null tells the caller so.
  if (!symOp || !module)
    return {};
  auto *context = op->getContext();
  auto sym = symOp.getInnerSymAttr();
  // The attribute may be present and still give no name, when only other fields have symbols. The
  // name is then created and added beside them.
  StringAttr name = sym ? sym.getSymName() : StringAttr();
  if (!name) {
    StringRef base = "sym";
    if (auto opName = op->getAttrOfType<StringAttr>("name"))
      if (!opName.getValue().empty())
        base = opName.getValue();
    name = StringAttr::get(context, ns.newName(base));
    symOp.setInnerSymbolAttr(addFieldZeroSymbol(context, sym, name));
  }
  return hw::InnerRefAttr::get(module.getModuleNameAttr(), name);
}

// The module, instance and memory interfaces are tried in turn; for another kind of operation the
// name is null.
StringAttr PortAnnoTarget::getPortName() const {
  auto *op = getOp();
  if (auto module = llvm::dyn_cast<FModuleLike>(op))
    return module.getPortNameAttr(getPortNo());
  if (auto inst = llvm::dyn_cast<FInstanceLike>(op))
    return inst.getPortNameAttr(getPortNo());
  if (auto mem = llvm::dyn_cast<MemOp>(op))
    return mem.getPortNameAttr(getPortNo());
  return {};
}

// Only module ports have symbols of their own. For a port of an instance or memory the reference
// is that of the whole operation, so its ports share one reference and the port number is lost. As
// with operations, a missing symbol is created and stored on the module.
Attribute PortAnnoTarget::getNLAReference(hw::InnerSymbolNamespace &ns) const {
  auto module = llvm::dyn_cast<FModuleLike>(getOp());
  if (!module)
    return OpAnnoTarget(getOp()).getNLAReference(ns);
  auto *context = module->getContext();
  auto sym = module.getPortSymbolAttr(getPortNo());
  StringAttr name = sym ? sym.getSymName() : StringAttr();
  if (!name) {
    StringRef base = module.getPortName(getPortNo());
    if (base.empty())
      base = "sym";
    name = StringAttr::get(context, ns.newName(base));
    module.setPortSymbolAttr(getPortNo(),
                             addFieldZeroSymbol(context, sym, name));
  }
  return hw::InnerRefAttr::get(module.getModuleNameAttr(), name);
}

//===----------------------------------------------------------------------===//
// Diagnostics
//===----------------------------------------------------------------------===//

Diagnostic &norvex::firrtl::operator<<(Diagnostic &diag,
                                       const AnnoTarget &target) {
  if (!target)
    return diag << "<<Unknown Anno Target>>";
  if (auto port = target.dyn_cast<PortAnnoTarget>()) {
    // A port or operation without a name adds nothing to the message.
    if (auto name = port.getPortName())
      diag << name.getValue();
    return diag;
  }
  if (auto name = target.getOp()->getAttrOfType<StringAttr>("name"))
    diag << name.getValue();
  return diag;
}

//===----------------------------------------------------------------------===//
// AnnoTargetCache
//===----------------------------------------------------------------------===//

AnnoTargetCache::AnnoTargetCache(FModuleLike module) {
  // Ports go in before the body, and try_emplace keeps the first entry for a name. A port `a`
  // therefore hides a wire `a`, and among operations the first one visited wins.
  for (unsigned i = 0, e = module.getNumPorts(); i != e; ++i)
    insertPort(module, i);
  module->walk([&](Operation *op) {
    if (op != module.getOperation())
      insertOp(op);
  });
}

void AnnoTargetCache::insertPort(FModuleLike module, unsigned portNo) {
  auto name = module.getPortName(portNo);
  // An unnamed port cannot be looked up by name, and entering it would make unnamed ports compete
  // for the empty key.
  if (!name.empty())
    targets.try_emplace(name, PortAnnoTarget(module, portNo));
}

void AnnoTargetCache::insertOp(Operation *op) {
  // Only these kinds can be found by name. Other operations are skipped even if they have a "name"
  // attribute, so a new kind of named target has to be listed here.
  if (!llvm::isa<InstanceOp, MemOp, NodeOp, RegOp, RegResetOp, WireOp,
                 chirrtl::CombMemOp, chirrtl::SeqMemOp, chirrtl::MemoryPortOp,
                 chirrtl::MemoryDebugPortOp, PrintFOp, FPrintFOp>(op))
    return;
  auto name = op->getAttrOfType<StringAttr>("name");
  if (!name || name.getValue().empty())
    return;
  targets.try_emplace(name.getValue(), OpAnnoTarget(op));
}

//===----------------------------------------------------------------------===//
// CircuitTargetCache
//===----------------------------------------------------------------------===//

AnnoTargetCache &CircuitTargetCache::getOrCreateCacheFor(Operation *module) {
  // The table of a module is built on the first request by walking the whole module, and reused
  // afterwards. Operations created later have to be reported through insertOp to be found.
  auto it = targetCaches.find(module);
  if (it != targetCaches.end())
    return it->second;
  return targetCaches
      .try_emplace(module, AnnoTargetCache(llvm::cast<FModuleLike>(module)))
      .first->second;
}

void CircuitTargetCache::insertOp(Operation *op) {
  auto module = op->getParentOfType<FModuleOp>();
  if (!module)
    return;
  // A module without a table is left alone: its table, when first requested, is built from the
  // body and picks up `op` then. Creating one here would walk the module for nothing.
  auto it = targetCaches.find(module);
  if (it != targetCaches.end())
    it->second.insertOp(op);
}
