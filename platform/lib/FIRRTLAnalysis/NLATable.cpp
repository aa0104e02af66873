//===- NLATable.cpp - the hierarchical paths through each module ----------===//

#include "norvex/Dialect/FIRRTL/NLATable.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static CircuitOp findCircuit(Operation *op) {
  if (auto circuit = dyn_cast_or_null<CircuitOp>(op))
    return circuit;
  if (auto module = dyn_cast_or_null<ModuleOp>(op)) {
    auto circuits = module.getBody()->getOps<CircuitOp>();
    if (!circuits.empty())
      return *circuits.begin();
  }
  return {};
}

/// The module an element of a namepath names (null for a malformed one).
static StringAttr getElementModule(Attribute element) {
  if (auto ref = dyn_cast<hw::InnerRefAttr>(element))
    return ref.getModule();
  if (auto ref = dyn_cast<FlatSymbolRefAttr>(element))
    return ref.getAttr();
  return {};
}

NLATable::NLATable(Operation *op) {
  auto circuit = findCircuit(op);
  if (!circuit)
    return;
  for (Operation &child : *circuit.getBodyBlock()) {
    if (auto module = dyn_cast<FModuleLike>(child))
      nameToModule.try_emplace(SymbolTable::getSymbolName(module), module);
    else if (auto nla = dyn_cast<hw::HierPathOp>(child))
      addNLA(nla);
  }
}

ArrayRef<hw::HierPathOp> NLATable::lookup(Operation *module) {
  return lookup(SymbolTable::getSymbolName(module));
}

ArrayRef<hw::HierPathOp> NLATable::lookup(StringAttr name) {
  auto it = nodeMap.find(name);
  if (it == nodeMap.end())
    return {};
  if (it->second.removed) {
    closeUp(name, /*force=*/true);
    it = nodeMap.find(name);
    if (it == nodeMap.end())
      return {};
  }
  return it->second.paths;
}

hw::HierPathOp NLATable::getNLA(StringAttr sym) { return symToOp.lookup(sym); }

FModuleLike NLATable::getModule(StringAttr name) {
  return nameToModule.lookup(name);
}

bool NLATable::isRegistered(hw::HierPathOp nla, StringAttr module) {
  auto it = registrations.find(nla);
  if (it == registrations.end())
    return false;
  return llvm::any_of(it->second,
                      [&](const auto &entry) { return entry.first == module; });
}

void NLATable::addToModule(hw::HierPathOp nla, StringAttr module) {
  auto &regs = registrations[nla];
  for (auto &entry : regs)
    if (entry.first == module)
      return;
  auto &list = nodeMap[module];
  regs.push_back({module, static_cast<unsigned>(list.paths.size())});
  list.paths.push_back(nla);
}

void NLATable::clearSlot(StringAttr module, unsigned slot) {
  auto it = nodeMap.find(module);
  if (it == nodeMap.end())
    return;
  it->second.paths[slot] = {};
  ++it->second.removed;
  closeUp(module, /*force=*/false);
}

void NLATable::closeUp(StringAttr module, bool force) {
  auto it = nodeMap.find(module);
  if (it == nodeMap.end())
    return;
  PathList &list = it->second;
  if (list.removed == list.paths.size()) {
    nodeMap.erase(it);
    return;
  }
  if (!force && 2 * list.removed <= list.paths.size())
    return;
  // Live paths move down in order; each has its slot for this module
  // updated, which costs in the modules that path is registered with.
  unsigned next = 0;
  for (unsigned i = 0, e = list.paths.size(); i < e; ++i) {
    auto nla = list.paths[i];
    if (!nla)
      continue;
    if (next != i) {
      for (auto &entry : registrations[nla])
        if (entry.first == module)
          entry.second = next;
      list.paths[next] = nla;
    }
    ++next;
  }
  list.paths.resize(next);
  list.removed = 0;
}

void NLATable::removeFromModule(hw::HierPathOp nla, StringAttr module) {
  auto it = registrations.find(nla);
  if (it == registrations.end())
    return;
  auto &regs = it->second;
  for (unsigned i = 0, e = regs.size(); i < e; ++i) {
    if (regs[i].first != module)
      continue;
    unsigned slot = regs[i].second;
    regs.erase(regs.begin() + i);
    if (regs.empty())
      registrations.erase(it);
    clearSlot(module, slot);
    return;
  }
}

void NLATable::addNLA(hw::HierPathOp nla) {
  symToOp[nla.getSymNameAttr()] = nla;
  for (Attribute element : nla.getNamepath())
    if (auto module = getElementModule(element))
      addToModule(nla, module);
}

void NLATable::addNLAtoModule(hw::HierPathOp nla, StringAttr module) {
  addToModule(nla, module);
}

void NLATable::erase(hw::HierPathOp nla, SymbolTable *symbolTable) {
  auto sym = symToOp.find(nla.getSymNameAttr());
  if (sym != symToOp.end() && sym->second == nla)
    symToOp.erase(sym);
  // Every module the path was registered with, also through
  // addNLAtoModule, is known to the path itself.
  auto it = registrations.find(nla);
  if (it != registrations.end()) {
    Registrations regs = std::move(it->second);
    registrations.erase(it);
    for (auto &[module, slot] : regs)
      clearSlot(module, slot);
  }
  if (symbolTable)
    symbolTable->remove(nla);
}

void NLATable::removeNLAsfromModule(const llvm::DenseSet<hw::HierPathOp> &nlas,
                                    StringAttr module) {
  for (auto nla : nlas)
    removeFromModule(nla, module);
}

void NLATable::renameModuleAndInnerRef(
    StringAttr newModule, StringAttr oldModule,
    const llvm::DenseMap<StringAttr, StringAttr> &innerSymRenames) {
  // The renames map symbols of the old module to symbols of the new one.
  // When both are the same module its symbols keep their meaning: mapping
  // them would send a reference to a symbol that happens to share its name
  // with a renamed one of the other module to the wrong target.
  if (newModule == oldModule)
    return;
  auto it = nodeMap.find(oldModule);
  if (it == nodeMap.end())
    return;
  SmallVector<hw::HierPathOp, 4> paths;
  for (auto nla : it->second.paths)
    if (nla)
      paths.push_back(nla);
  nodeMap.erase(it);

  for (auto nla : paths) {
    SmallVector<Attribute> namepath;
    for (Attribute element : nla.getNamepath()) {
      if (auto ref = dyn_cast<hw::InnerRefAttr>(element)) {
        if (ref.getModule() == oldModule) {
          StringAttr name = ref.getName();
          if (StringAttr renamed = innerSymRenames.lookup(name))
            name = renamed;
          element = hw::InnerRefAttr::get(newModule, name);
        }
      } else if (auto ref = dyn_cast<FlatSymbolRefAttr>(element)) {
        if (ref.getAttr() == oldModule)
          element = FlatSymbolRefAttr::get(newModule);
      }
      namepath.push_back(element);
    }
    nla.setNamepathAttr(ArrayAttr::get(nla.getContext(), namepath));
  }

  // The old list is gone as a whole; each path drops its entry for the old
  // module and joins the new one's list, in the old order.
  for (auto nla : paths) {
    auto &regs = registrations[nla];
    llvm::erase_if(regs,
                   [&](const auto &entry) { return entry.first == oldModule; });
    addToModule(nla, newModule);
  }
}

void NLATable::getInstanceNLAs(InstanceOp inst,
                               llvm::DenseSet<hw::HierPathOp> &nlas) {
  auto sym = inst.getInnerSymAttr();
  StringAttr instSym = sym ? sym.getSymName() : StringAttr();
  if (!instSym)
    return;
  auto parent = inst->getParentOfType<FModuleLike>();
  if (!parent)
    return;
  StringAttr parentName = SymbolTable::getSymbolName(parent);

  llvm::DenseSet<hw::HierPathOp> common;
  commonNLAs(parentName, inst.getModuleNameAttr().getAttr(), common);
  for (auto nla : common)
    if (nla.hasInnerSym(parentName, instSym))
      nlas.insert(nla);
}

void NLATable::commonNLAs(StringAttr modA, StringAttr modB,
                          llvm::DenseSet<hw::HierPathOp> &common) {
  for (auto nla : lookup(modA))
    if (isRegistered(nla, modB))
      common.insert(nla);
}
