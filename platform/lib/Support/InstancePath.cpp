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

void InstancePathCache::placeInstance(InstanceOpInterface *slot,
                                      InstanceOpInterface inst) {
  new (slot) InstanceOpInterface(inst);
  if (inst)
    slotsOf[inst.getOperation()].push_back(slot);
}

InstancePath InstancePathCache::extendPath(InstancePath path,
                                           InstanceOpInterface inst) {
  size_t size = path.size();
  // Nothing was stored after `path` yet: it grows in place, and both paths
  // share the prefix.
  if (size && path.data() + size == blockNext && blockNext != blockEnd) {
    placeInstance(blockNext++, inst);
    return InstancePath(path.data(), size + 1);
  }
  if (size_t(blockEnd - blockNext) < size + 1) {
    // Twice the copy, so that copying whenever a block fills stays linear.
    size_t capacity = std::max<size_t>(1024, 2 * (size + 1));
    blockNext = allocator.Allocate<InstanceOpInterface>(capacity);
    blockEnd = blockNext + capacity;
  }
  auto *storage = blockNext;
  blockNext += size + 1;
  for (size_t i = 0; i != size; ++i)
    placeInstance(storage + i, path[i]);
  placeInstance(storage + size, inst);
  return InstancePath(storage, size + 1);
}

InstancePathCache::PathList
InstancePathCache::getPaths(InstanceGraphNode *start, InstanceGraphNode *root) {
  // The root is reached by the empty path only, even when something inside
  // the hierarchy instantiates it again.
  static const InstancePath emptyPath;
  if (start == root)
    return PathList(emptyPath);
  auto cached = cache.find({start, root});
  if (cached != cache.end())
    return cached->second;

  // One frame per module being expanded, innermost last. A frame collects,
  // per use in use order, every path of the use's parent extended by the
  // use's instance; a parent still to be expanded gets a frame of its own,
  // and the waiting frame takes up its result when it is done.
  struct Frame {
    InstanceGraphNode *node;
    InstanceGraphNode::UseIterator next;
    llvm::SmallVector<InstancePath, 4> paths;
    bool complete = true;
    InstanceOpInterface waiting = {};
  };
  llvm::SmallVector<Frame, 8> stack;
  llvm::SmallPtrSet<InstanceGraphNode *, 8> onStack;
  auto enter = [&](InstanceGraphNode *node) {
    stack.push_back(Frame{node, node->usesBegin(), {}, true, {}});
    onStack.insert(node);
  };

  enter(start);
  PathList result;
  bool resultComplete = true, returning = false;
  while (true) {
    Frame &frame = stack.back();
    if (returning) {
      for (auto path : result)
        frame.paths.push_back(extendPath(path, frame.waiting));
      frame.complete &= resultComplete;
      returning = false;
    }

    InstanceGraphNode *parentToExpand = nullptr;
    while (frame.next != frame.node->usesEnd()) {
      auto *use = *frame.next;
      ++frame.next;
      auto *parent = use->getParent();
      if (onStack.contains(parent)) {
        frame.complete = false;
        continue;
      }
      PathList parentPaths;
      if (parent == root) {
        parentPaths = PathList(emptyPath);
      } else if (auto it = cache.find({parent, root}); it != cache.end()) {
        parentPaths = it->second;
      } else {
        frame.waiting = use->getInstance();
        parentToExpand = parent;
        break;
      }
      for (auto path : parentPaths)
        frame.paths.push_back(extendPath(path, use->getInstance()));
    }
    if (parentToExpand) {
      enter(parentToExpand); // `frame` is not used past this point.
      continue;
    }

    auto *storage = allocator.Allocate<InstancePath>(frame.paths.size());
    std::uninitialized_copy(frame.paths.begin(), frame.paths.end(), storage);
    result = PathList(storage, frame.paths.size());
    resultComplete = frame.complete;
    // A result that skipped a module on the stack is only valid for this
    // stack.
    if (resultComplete)
      cache.try_emplace({frame.node, root}, result);
    onStack.erase(frame.node);
    stack.pop_back();
    if (stack.empty())
      return result;
    returning = true;
  }
}

llvm::ArrayRef<InstancePath>
InstancePathCache::getRelativePaths(ModuleOpInterface module,
                                    InstanceGraphNode *ancestor) {
  auto *node = instanceGraph.lookup(module);
  if (!node || !ancestor)
    return {};
  return getPaths(node, ancestor);
}

llvm::ArrayRef<InstancePath>
InstancePathCache::getAbsolutePaths(ModuleOpInterface module) {
  return getRelativePaths(module, instanceGraph.getTopLevelNode());
}

void InstancePathCache::replaceInstance(InstanceOpInterface oldInst,
                                        InstanceOpInterface newInst) {
  if (!oldInst || oldInst == newInst)
    return;
  auto it = slotsOf.find(oldInst.getOperation());
  if (it == slotsOf.end())
    return;
  // Paths live in storage owned by this cache, so they are rewritten where
  // they are rather than re-allocated.
  std::vector<InstanceOpInterface *> slots = std::move(it->second);
  slotsOf.erase(it);
  for (auto *slot : slots)
    *slot = newInst;
  if (!newInst)
    return;
  auto &moved = slotsOf[newInst.getOperation()];
  moved.insert(moved.end(), slots.begin(), slots.end());
}
