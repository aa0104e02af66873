//===- NLATable.h - the hierarchical paths through each module --*- C++ -*-===//
//
// Indexes the hw.hierpath ops directly in a circuit body: for each module the
// paths whose namepath names it (in circuit order, then in the order they
// were added), and each path by its symbol. The table only records pointers;
// passes that create, erase or rewrite paths keep it in step through its
// methods. Each path knows where it is registered, so adding, removing,
// erasing and renaming cost (amortised) in the number of modules the path is
// registered with, not in the length of the modules' lists.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_NLATABLE_H
#define NORVEX_DIALECT_FIRRTL_NLATABLE_H

#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {

class NLATable {
public:
  /// Builds the table of `op`, a circuit or a builtin module holding one (the
  /// first circuit of its body). Anything else gives an empty table.
  explicit NLATable(mlir::Operation *op);

  /// The paths naming `module` (a module-like, by its symbol name), in the
  /// order they were registered. Slots left by removals are closed up here,
  /// so the list is contiguous.
  llvm::ArrayRef<hw::HierPathOp> lookup(mlir::Operation *module);
  /// The paths naming the module called `name`.
  llvm::ArrayRef<hw::HierPathOp> lookup(mlir::StringAttr name);

  /// The path with symbol `sym`, or null.
  hw::HierPathOp getNLA(mlir::StringAttr sym);

  /// The module-like called `name` directly in the circuit, or null.
  FModuleLike getModule(mlir::StringAttr name);

  /// Register `nla` by its symbol and with every module its namepath names.
  void addNLA(hw::HierPathOp nla);

  /// Register `nla` with `module` only (not by its symbol).
  void addNLAtoModule(hw::HierPathOp nla, mlir::StringAttr module);

  /// Unregister `nla` everywhere; with a symbol table, also remove it from
  /// that table. The op itself is kept (the caller erases it).
  void erase(hw::HierPathOp nla, mlir::SymbolTable *symbolTable = nullptr);

  /// Unregister the paths of `nlas` from `module`.
  void removeNLAsfromModule(const llvm::DenseSet<hw::HierPathOp> &nlas,
                            mlir::StringAttr module);

  /// In every path naming `oldModule`, refer to `newModule` instead and
  /// rename the inner symbols of its elements through `innerSymRenames`
  /// (names without an entry are kept); the paths are then registered with
  /// `newModule` instead of `oldModule`. Nothing changes when both name the
  /// same module: its symbols are not the old module's.
  void renameModuleAndInnerRef(
      mlir::StringAttr newModule, mlir::StringAttr oldModule,
      const llvm::DenseMap<mlir::StringAttr, mlir::StringAttr>
          &innerSymRenames);

  /// Add to `nlas` the paths that pass through `inst`: those naming both its
  /// parent module and the module it instantiates and holding the element
  /// @Parent::@instSym. Nothing is added for an instance without a symbol.
  void getInstanceNLAs(InstanceOp inst, llvm::DenseSet<hw::HierPathOp> &nlas);

  /// Add to `common` the paths registered with `modA` that are also
  /// registered with `modB`.
  void commonNLAs(mlir::StringAttr modA, mlir::StringAttr modB,
                  llvm::DenseSet<hw::HierPathOp> &common);

private:
  /// The paths of one module in registration order; a removed path leaves a
  /// null slot until the list is closed up.
  struct PathList {
    llvm::SmallVector<hw::HierPathOp, 4> paths;
    unsigned removed = 0;
  };
  /// Where a path is registered: the module and the slot in its list.
  using Registrations =
      llvm::SmallVector<std::pair<mlir::StringAttr, unsigned>, 4>;

  void addToModule(hw::HierPathOp nla, mlir::StringAttr module);
  void removeFromModule(hw::HierPathOp nla, mlir::StringAttr module);
  bool isRegistered(hw::HierPathOp nla, mlir::StringAttr module);
  /// Clear the slot of `nla` in the list of `module`; the list is closed up
  /// once half of it is empty (always with `force`).
  void clearSlot(mlir::StringAttr module, unsigned slot);
  void closeUp(mlir::StringAttr module, bool force);

  llvm::DenseMap<mlir::StringAttr, PathList> nodeMap;
  llvm::DenseMap<mlir::Operation *, Registrations> registrations;
  llvm::DenseMap<mlir::StringAttr, hw::HierPathOp> symToOp;
  llvm::DenseMap<mlir::StringAttr, FModuleLike> nameToModule;
};

} // namespace firrtl
} // namespace norvex

#endif
