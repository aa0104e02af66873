//===- DriverTable.h - scoped table of the drivers of sink fields -*- C++ -*-===//
//
// When expansion tracks, for every sink field of a body, the operation that
// currently drives it. The table is a stack of scopes: the module scope at
// the bottom and one scope per when branch being expanded above it. Each
// scope maps a field to its driver, or to null for a field that is declared
// but not driven yet, and keeps its keys in insertion order, which is the
// order of merging and of the final report.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_WHENS_DRIVERTABLE_H
#define NORVEX_TRANSFORMS_WHENS_DRIVERTABLE_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Support/Assert.h"
#include "norvex/Support/FieldRef.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {

class DriverTable {
public:
  /// One scope: field to driving operation (null: declared, not driven), in
  /// insertion order.
  using Scope = llvm::MapVector<FieldRef, mlir::Operation *>;

  /// Where a key was found: the scope holding it, its depth (0 is the
  /// outermost scope) and its entry.
  struct Found {
    Scope *scope = nullptr;
    unsigned depth = 0;
    mlir::Operation **driver = nullptr;
    explicit operator bool() const { return scope != nullptr; }
  };

  /// A table holding the one (module) scope.
  DriverTable() { scopes.emplace_back(); }

  unsigned getNumScopes() const { return scopes.size(); }
  Scope &innermost() { return scopes.back(); }

  void push() { scopes.emplace_back(); }
  /// Remove the innermost scope and hand it back. The module scope stays.
  Scope pop() {
    NORVEX_ASSERT(scopes.size() > 1, "popping the module scope");
    Scope scope = std::move(scopes.back());
    scopes.pop_back();
    return scope;
  }

  /// The innermost scope that holds `key`, searching outward.
  Found find(FieldRef key) {
    for (unsigned i = scopes.size(); i-- > 0;) {
      auto it = scopes[i].find(key);
      if (it != scopes[i].end())
        return {&scopes[i], i, &it->second};
    }
    return {};
  }

  /// Set the driver of `key` in the innermost scope: a new key goes to the
  /// end, a present one keeps its position.
  void set(FieldRef key, mlir::Operation *driver) {
    innermost()[key] = driver;
  }

  /// Record `connect` as the driver of `key` in the innermost scope. A new
  /// key is appended. A static single connect replaces the driver and leaves
  /// the old one in place; any other connect erases the previous driver from
  /// the IR. True exactly when a previous driver was erased.
  bool recordConnect(FieldRef key, FConnectLike connect) {
    auto [it, inserted] = innermost().insert({key, connect.getOperation()});
    if (inserted)
      return false;
    mlir::Operation *previous = it->second;
    it->second = connect.getOperation();
    if (connect.hasStaticSingleConnectBehavior() || !previous ||
        previous == connect.getOperation())
      return false;
    previous->erase();
    return true;
  }

private:
  llvm::SmallVector<Scope, 3> scopes;
};

} // namespace firrtl
} // namespace norvex

#endif
