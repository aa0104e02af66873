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
  return it->second;
}

hw::HierPathOp NLATable::getNLA(StringAttr sym) { return symToOp.lookup(sym); }

FModuleLike NLATable::getModule(StringAttr name) {
  return nameToModule.lookup(name);
}

void NLATable::addToModule(hw::HierPathOp nla, StringAttr module) {
  auto &list = nodeMap[module];
  if (!llvm::is_contained(list, nla))
    list.push_back(nla);
}

void NLATable::removeFromModule(hw::HierPathOp nla, StringAttr module) {
  auto it = nodeMap.find(module);
  if (it == nodeMap.end())
    return;
  llvm::erase(it->second, nla);
  if (it->second.empty())
    nodeMap.erase(it);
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
  auto it = symToOp.find(nla.getSymNameAttr());
  if (it != symToOp.end() && it->second == nla)
    symToOp.erase(it);
  // A path may have been registered with modules its namepath does not name
  // (addNLAtoModule), so every list is searched.
  SmallVector<StringAttr> emptied;
  for (auto &entry : nodeMap) {
    llvm::erase(entry.second, nla);
    if (entry.second.empty())
      emptied.push_back(entry.first);
  }
  for (auto name : emptied)
    nodeMap.erase(name);
  if (symbolTable)
    symbolTable->remove(nla);
}

void NLATable::removeNLAsfromModule(const llvm::DenseSet<hw::HierPathOp> &nlas,
                                    StringAttr module) {
  auto it = nodeMap.find(module);
  if (it == nodeMap.end())
    return;
  llvm::erase_if(it->second,
                 [&](hw::HierPathOp nla) { return nlas.contains(nla); });
  if (it->second.empty())
    nodeMap.erase(it);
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
  SmallVector<hw::HierPathOp, 4> paths(it->second.begin(), it->second.end());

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

  for (auto nla : paths) {
    removeFromModule(nla, oldModule);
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
  auto other = lookup(modB);
  for (auto nla : lookup(modA))
    if (llvm::is_contained(other, nla))
      common.insert(nla);
}
