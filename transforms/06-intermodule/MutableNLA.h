//===- MutableNLA.h - an editable shadow of a hierarchical path -*- C++ -*-===//
//
// While modules are copied into their parents, the hierarchical paths through
// them go stale: a module on a path merges into its parent, an inner symbol
// gets a new name in the module that receives it, and the root of a path may
// be copied into one or more new roots. A MutableNLA records these events for
// one path without touching the path operation; applyUpdates then writes the
// final form back into the circuit once (in place, one copy per new root, or
// not at all).
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_INTERMODULE_MUTABLENLA_H
#define NORVEX_TRANSFORMS_INTERMODULE_MUTABLENLA_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {

class MutableNLA {
public:
  MutableNLA() = default;
  /// A shadow of `pathOp`. `circuitNames`, shared by every shadow of a run,
  /// supplies fresh symbol names for the copies of re-rooted paths.
  MutableNLA(hw::HierPathOp pathOp, CircuitNamespace *circuitNames);

  /// The module `module` on the path has been copied into its parent along
  /// the path, so its element merges into the one before it.
  void collapseModule(mlir::StringAttr module);
  void collapseModule(FModuleLike module) {
    collapseModule(module.getModuleNameAttr());
  }

  /// The module `module` has been flattened into its parent: it and every
  /// element below it merge into the element before it.
  void flattenModule(mlir::StringAttr module);
  void flattenModule(FModuleLike module) {
    flattenModule(module.getModuleNameAttr());
  }

  /// The path's root module has been copied into `module`, which becomes a
  /// new root. Returns the symbol name of the path rooted there: the path's
  /// own name for the first new root, a fresh one after that.
  mlir::StringAttr reTop(mlir::StringAttr module);
  mlir::StringAttr reTop(FModuleLike module) {
    return reTop(module.getModuleNameAttr());
  }

  /// The path's root module is gone; only copies for new roots are written.
  void retire() { retired = true; }

  /// In `module`, the path's symbol is now `sym`. The first name recorded
  /// for a module is kept.
  void recordRename(mlir::StringAttr module, mlir::StringAttr sym) {
    newSymbolNames.try_emplace(module, sym);
  }

  /// In the copy of the path named `rootPath` (one of the new roots), the
  /// root element's symbol is now `sym`. Several copies of one root can land
  /// in the same module, each under its own symbol, so this per-copy record
  /// is consulted before the per-module one. The first name recorded for a
  /// copy is kept.
  void recordRootRename(mlir::StringAttr rootPath, mlir::StringAttr sym) {
    rootSymbolNames.try_emplace(rootPath, sym);
  }

  /// Mark the path as one that targets its leaf module only (no port or
  /// operation annotation of the leaf uses it), so that merging the leaf away
  /// leaves nothing to point at.
  void markModuleOnly() { targetsModuleOnly = true; }

  /// Whether the path is (or will be, after re-rooting) rooted at `module`.
  bool isRootedAt(mlir::StringAttr module) const;

  bool isRetired() const { return retired; }
  bool isModuleOnly() const { return targetsModuleOnly; }
  /// Whether the path still leaves its root module: some element after the
  /// root has not merged.
  bool leavesRoot() const;
  llvm::ArrayRef<hw::InnerRefAttr> getNewRoots() const { return newRoots; }
  const llvm::DenseSet<mlir::StringAttr> &getNewRootModules() const {
    return newRootModules;
  }
  hw::HierPathOp getHierPathOp() const { return pathOp; }

  /// Write the recorded changes back into the circuit. Leaves an untouched
  /// path as the same operation; otherwise replaces it by the rewritten
  /// path(s), or erases it when no root is left.
  void applyUpdates();

private:
  /// Create, before the path operation, the path rooted at `root` under the
  /// symbol name `sym`.
  hw::HierPathOp writePath(mlir::OpBuilder &builder, mlir::StringAttr root,
                           mlir::StringAttr sym);
  /// Whether element `i` still stands on its own. Bits past the last element
  /// read as cleared.
  bool kept(unsigned i) const {
    return i < keptElements.size() && keptElements.test(i);
  }
  /// The recorded new symbol in `module`, else `fallback`.
  mlir::StringAttr symbolIn(mlir::StringAttr module,
                            mlir::StringAttr fallback) const {
    auto it = newSymbolNames.find(module);
    return it == newSymbolNames.end() ? fallback : it->second;
  }

  hw::HierPathOp pathOp;
  CircuitNamespace *circuitNames = nullptr;
  /// Module name -> index of its element; the first occurrence wins.
  llvm::DenseMap<mlir::StringAttr, unsigned> moduleIndex;
  llvm::BitVector keptElements;
  bool retired = false;
  bool targetsModuleOnly = false;
  llvm::SmallVector<hw::InnerRefAttr> newRoots;
  llvm::DenseSet<mlir::StringAttr> newRootModules;
  unsigned length = 0;
  /// Receiving module -> new name of the path's symbol there.
  llvm::DenseMap<mlir::StringAttr, mlir::StringAttr> newSymbolNames;
  /// Name of a re-rooted copy -> its root element's symbol.
  llvm::DenseMap<mlir::StringAttr, mlir::StringAttr> rootSymbolNames;
};

} // namespace firrtl
} // namespace norvex

#endif
