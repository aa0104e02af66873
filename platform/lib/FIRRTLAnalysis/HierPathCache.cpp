//===- HierPathCache.cpp - shared hierarchical paths of a circuit ---------===//

#include "norvex/Dialect/FIRRTL/HierPathCache.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

HierPathCache::HierPathCache(CircuitOp circuit, SymbolTable &symbolTable)
    : circuit(circuit), symbolTable(symbolTable),
      circuitNamespace(circuit.getOperation()) {
  // The first of several equal paths is the one handed out.
  for (auto path : circuit.getBodyBlock()->getOps<hw::HierPathOp>())
    cache.try_emplace(path.getNamepathAttr(), path);
}

hw::HierPathOp HierPathCache::getOpFor(ArrayAttr namepath) {
  // The reference into the map is filled in at the end, so nothing in between may insert into
  // `cache`: growth would leave it dangling. Attributes are uniqued, so equal namepaths share one
  // entry.
  auto &entry = cache[namepath];
  if (entry)
    return entry;

  OpBuilder builder(circuit.getContext());
  // New paths go to the front of the circuit body, each after the one created before, which keeps
  // them in creation order.
  if (lastCreated)
    builder.setInsertionPointAfter(lastCreated);
  else
    builder.setInsertionPointToStart(circuit.getBodyBlock());
  auto path = hw::HierPathOp::create(
      builder, circuit.getLoc(),
      builder.getStringAttr(circuitNamespace.newName("nla")), namepath);
  SymbolTable::setSymbolVisibility(path, SymbolTable::Visibility::Private);
  symbolTable.insert(path);
  lastCreated = path;
  entry = path;
  return path;
}
