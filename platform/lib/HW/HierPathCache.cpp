//===- HierPathCache.cpp - shared hierarchical paths ----------------------===//

#include "norvex/Dialect/HW/HierPathCache.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

// ns is kept as a pointer and asked for each new name, so it must outlive the cache.
HierPathCache::HierPathCache(Namespace *ns, OpBuilder::InsertPoint insertionPoint)
    : ns(ns), insertionPoint(insertionPoint) {
  // Paths already in the block are reused. If two share a namepath, try_emplace keeps the first.
  if (Block *block = insertionPoint.getBlock())
    for (auto path : block->getOps<HierPathOp>())
      cache.try_emplace(path.getNamepathAttr(), path);
}

HierPathOp HierPathCache::getOrCreatePath(ArrayAttr namepath, Location loc,
                                          StringRef nameHint) {
  return getOrCreatePath(namepath, loc, insertionPoint, nameHint);
}

HierPathOp HierPathCache::getOrCreatePath(ArrayAttr namepath, Location loc,
                                          OpBuilder::InsertPoint at,
                                          StringRef nameHint) {
  // A miss inserts a null entry that is filled in below. On a hit the location, insertion point
  // and name hint have no effect, and the existing operation stays where it is.
  auto &entry = cache[namepath];
  if (entry)
    return entry;

  OpBuilder builder(loc.getContext());
  builder.restoreInsertionPoint(at);
  auto path = HierPathOp::create(
      builder, loc, builder.getStringAttr(ns->newName(nameHint)), namepath);
  SymbolTable::setSymbolVisibility(path, SymbolTable::Visibility::Private);
  entry = path;
  return path;
}
