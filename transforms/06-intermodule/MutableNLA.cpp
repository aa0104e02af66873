//===- MutableNLA.cpp - an editable shadow of a hierarchical path ---------===//

#include "MutableNLA.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/SymbolTable.h"

using namespace norvex;
using namespace norvex::firrtl;
using namespace mlir;

MutableNLA::MutableNLA(hw::HierPathOp pathOp, CircuitNamespace *circuitNames)
    : pathOp(pathOp), circuitNames(circuitNames) {
  auto namepath = pathOp.getNamepath();
  length = namepath.size();
  keptElements.resize(length, true);
  for (unsigned i = 0; i != length; ++i)
    moduleIndex.try_emplace(pathOp.modPart(i), i);
}

// A module that is not on the path maps to element 0, whose bit is never
// read, so events for it change nothing.
void MutableNLA::collapseModule(StringAttr module) {
  unsigned i = moduleIndex[module];
  keptElements.reset(i);
  if (i + 1 == length && targetsModuleOnly)
    retired = true;
}

void MutableNLA::flattenModule(StringAttr module) {
  unsigned i = moduleIndex[module];
  keptElements.reset(i, length);
  if (targetsModuleOnly)
    retired = true;
}

StringAttr MutableNLA::reTop(StringAttr module) {
  StringAttr name = pathOp.getSymNameAttr();
  if (!newRoots.empty())
    name = StringAttr::get(pathOp.getContext(),
                           circuitNames->newName(name.getValue()));
  newRoots.push_back(hw::InnerRefAttr::get(module, name));
  newRootModules.insert(module);
  moduleIndex.try_emplace(module, 0);
  retired = true;
  return name;
}

bool MutableNLA::isRootedAt(StringAttr module) const {
  return hw::HierPathOp(pathOp).root() == module ||
         newRootModules.contains(module);
}

bool MutableNLA::leavesRoot() const {
  for (unsigned i = 1; i < length; ++i)
    if (keptElements.test(i))
      return true;
  return false;
}

void MutableNLA::applyUpdates() {
  if (retired && newRoots.empty()) {
    pathOp->erase();
    pathOp = {};
    return;
  }
  // An empty namepath (unverified input) has nothing to rewrite.
  if (length == 0 ||
      (keptElements.all() && newRoots.empty() && newSymbolNames.empty()))
    return;

  OpBuilder builder(pathOp);
  if (!retired)
    writePath(builder, pathOp.root(), pathOp.getSymNameAttr());
  for (auto root : newRoots)
    writePath(builder, root.getModule(), root.getName());
  pathOp->erase();
  pathOp = {};
}

hw::HierPathOp MutableNLA::writePath(OpBuilder &builder, StringAttr root,
                                     StringAttr sym) {
  SmallVector<Attribute> namepath;
  // `last` holds the module of the element being written while the elements
  // after it merge into it; it is cleared once that element is appended.
  StringAttr last = root;
  // For a one-element path bit 1 lies past the end and reads as cleared, so
  // the root stays pending and the single element is written below from the
  // root and its (possibly renamed) symbol, instead of reading out of range.
  if (kept(1)) {
    auto rootSym = rootSymbolNames.lookup(sym);
    if (!rootSym)
      rootSym = symbolIn(root, pathOp.refPart(0));
    namepath.push_back(hw::InnerRefAttr::get(root, rootSym));
    last = {};
  }
  for (unsigned i = 1; i + 1 < length; ++i) {
    if (!last)
      last = pathOp.modPart(i);
    if (kept(i + 1)) {
      namepath.push_back(
          hw::InnerRefAttr::get(last, symbolIn(last, pathOp.refPart(i))));
      last = {};
    }
  }
  if (!last)
    last = pathOp.modPart(length - 1);
  if (auto ref = symbolIn(last, pathOp.refPart(length - 1)))
    namepath.push_back(hw::InnerRefAttr::get(last, ref));
  else
    namepath.push_back(FlatSymbolRefAttr::get(last));

  auto newPath = hw::HierPathOp::create(builder, UnknownLoc::get(
                                                     builder.getContext()),
                                        sym, builder.getArrayAttr(namepath));
  SymbolTable::setSymbolVisibility(newPath,
                                   SymbolTable::getSymbolVisibility(pathOp));
  return newPath;
}
