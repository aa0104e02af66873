//===- InstancePath.cpp - instance paths through an instance graph ---------===//

#include "norvex/Support/InstancePath.h"
#include "llvm/ADT/SmallVector.h"
#include <algorithm>

using namespace norvex;
using namespace norvex::igraph;

InstancePath InstancePathCache::appendInstance(InstancePath path,
                                               InstanceOpInterface inst) {
  auto *storage = allocator.Allocate<InstanceOpInterface>(path.size() + 1);
  std::uninitialized_copy(path.begin(), path.end(), storage);
  new (storage + path.size()) InstanceOpInterface(inst);
  return InstancePath(storage, path.size() + 1);
}

InstancePath InstancePathCache::prependInstance(InstanceOpInterface inst,
                                                InstancePath path) {
  auto *storage = allocator.Allocate<InstanceOpInterface>(path.size() + 1);
  new (storage) InstanceOpInterface(inst);
  std::uninitialized_copy(path.begin(), path.end(), storage + 1);
  return InstancePath(storage, path.size() + 1);
}

InstancePathCache::PathList
InstancePathCache::getPaths(InstanceGraphNode *node, InstanceGraphNode *root,
                            llvm::SmallPtrSetImpl<InstanceGraphNode *> &onStack,
                            bool &complete) {
  // The root is reached by the empty path only, even when something inside
  // the hierarchy instantiates it again.
  if (node == root) {
    static const InstancePath emptyPath;
    return PathList(emptyPath);
  }

  auto cached = cache.find({node, root});
  if (cached != cache.end())
    return cached->second;

  onStack.insert(node);
  bool allComplete = true;
  llvm::SmallVector<InstancePath, 8> paths;
  for (auto *use : node->uses()) {
    auto *parent = use->getParent();
    if (onStack.contains(parent)) {
      allComplete = false;
      continue;
    }
    bool parentComplete = true;
    for (auto parentPath : getPaths(parent, root, onStack, parentComplete))
      paths.push_back(appendInstance(parentPath, use->getInstance()));
    allComplete &= parentComplete;
  }
  onStack.erase(node);

  auto *storage = allocator.Allocate<InstancePath>(paths.size());
  std::uninitialized_copy(paths.begin(), paths.end(), storage);
  PathList result(storage, paths.size());
  // A result that skipped a module on the stack is only valid for this stack.
  if (allComplete)
    cache.try_emplace({node, root}, result);
  complete &= allComplete;
  return result;
}

llvm::ArrayRef<InstancePath>
InstancePathCache::getRelativePaths(ModuleOpInterface module,
                                    InstanceGraphNode *ancestor) {
  auto *node = instanceGraph.lookup(module);
  if (!node || !ancestor)
    return {};
  llvm::SmallPtrSet<InstanceGraphNode *, 8> onStack;
  bool complete = true;
  return getPaths(node, ancestor, onStack, complete);
}

llvm::ArrayRef<InstancePath>
InstancePathCache::getAbsolutePaths(ModuleOpInterface module) {
  return getRelativePaths(module, instanceGraph.getTopLevelNode());
}

void InstancePathCache::replaceInstance(InstanceOpInterface oldInst,
                                        InstanceOpInterface newInst) {
  // Cached paths live in storage owned by this cache, so they are rewritten
  // where they are rather than re-allocated.
  for (auto &entry : cache)
    for (auto path : entry.second)
      for (auto &inst : path)
        if (inst == oldInst)
          const_cast<InstanceOpInterface &>(inst) = newInst;
}
