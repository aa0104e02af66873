//===- InstancePath.h - instance paths through an instance graph -----------===//
//
// An instance path is a list of instance operations, outermost first, that
// leads from a root module (the top-level module for absolute paths) down to a
// module. InstancePathCache enumerates and memoizes them.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_SUPPORT_INSTANCEPATH_H
#define NORVEX_SUPPORT_INSTANCEPATH_H

#include "norvex/Support/InstanceGraph.h"
#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/Support/Allocator.h"
#include <utility>
#include <vector>

namespace norvex {
namespace igraph {

/// A path of instances, outermost first. The storage belongs to the
/// InstancePathCache that produced it.
using InstancePath = llvm::ArrayRef<InstanceOpInterface>;

/// Enumerates the instance paths to a module. Every record kind of the graph
/// is followed (instances, every alternative of an instance choice, objects).
///
/// The paths to a module are ordered by its uses (in use order) and, for each
/// use, by the paths to the use's parent, each extended by the use's instance.
/// The root has exactly one path, the empty one; a module the root does not
/// reach has none. A module already being expanded further up is not entered
/// again, so recursive designs terminate (their paths then skip the cycle).
/// The enumeration keeps its own stack, so the depth of the hierarchy is not
/// limited by the machine stack.
///
/// A path to a module shares its storage with the path to the parent it
/// extends where it can, so a chain of N modules needs storage for N
/// instances, not N * N / 2.
class InstancePathCache {
public:
  explicit InstancePathCache(InstanceGraph &instanceGraph)
      : instanceGraph(instanceGraph) {}

  /// Every path from the top-level module to `module`.
  llvm::ArrayRef<InstancePath> getAbsolutePaths(ModuleOpInterface module);

  /// Every path from the module of `ancestor` to `module`.
  llvm::ArrayRef<InstancePath> getRelativePaths(ModuleOpInterface module,
                                                InstanceGraphNode *ancestor);

  /// `path` extended at its inner end by `inst`.
  InstancePath appendInstance(InstancePath path, InstanceOpInterface inst);
  /// `path` extended at its outer end by `inst`.
  InstancePath prependInstance(InstanceOpInterface inst, InstancePath path);

  /// Make every path this cache enumerated that goes through `oldInst` go
  /// through `newInst` instead, in place (paths handed out earlier see the
  /// change). Costs the number of places `oldInst` occupies, not the size of
  /// the cache. Paths built by appendInstance and prependInstance are not
  /// rewritten.
  void replaceInstance(InstanceOpInterface oldInst,
                       InstanceOpInterface newInst);

  InstanceGraph &instanceGraph;

private:
  using PathList = llvm::ArrayRef<InstancePath>;
  using CacheKey = std::pair<InstanceGraphNode *, InstanceGraphNode *>;

  /// The paths from `root` to `node`. Results that skipped a module being
  /// expanded (a cycle) depend on the modules being expanded and are not
  /// cached.
  PathList getPaths(InstanceGraphNode *node, InstanceGraphNode *root);

  /// `path` extended by `inst`, for a path enumerated by this cache. Reuses
  /// the storage of `path` when nothing was placed after it yet. Records
  /// where `inst` (and every copied instance) was stored.
  InstancePath extendPath(InstancePath path, InstanceOpInterface inst);
  /// A slot of path storage, with its position remembered for
  /// replaceInstance.
  void placeInstance(InstanceOpInterface *slot, InstanceOpInterface inst);

  llvm::BumpPtrAllocator allocator;
  llvm::DenseMap<CacheKey, PathList> cache;

  /// Storage of enumerated paths: the free part of the current block.
  InstanceOpInterface *blockNext = nullptr;
  InstanceOpInterface *blockEnd = nullptr;
  /// Where each instance occurs in the storage of enumerated paths.
  llvm::DenseMap<mlir::Operation *, std::vector<InstanceOpInterface *>>
      slotsOf;
};

} // namespace igraph
} // namespace norvex

#endif
