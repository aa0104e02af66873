#ifndef NORVEX_DIALECT_HW_INNERSYMBOLNAMESPACE_H
#define NORVEX_DIALECT_HW_INNERSYMBOLNAMESPACE_H

#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Support/Namespace.h"
#include "llvm/ADT/DenseMap.h"
#include <memory>

namespace norvex {
namespace hw {

/// A namespace for new inner symbols of one module-like. It starts out
/// holding the empty name and every inner symbol already under the module
/// (ports and operations, every field), so a new name never collides with an
/// existing symbol and is never empty.
class InnerSymbolNamespace : public Namespace {
public:
  InnerSymbolNamespace() = default;
  explicit InnerSymbolNamespace(mlir::Operation *module) { add(module); }

  using Namespace::add;

  /// Adds the empty name and every inner symbol under `module`.
  void add(mlir::Operation *module) {
    Namespace::add("");
    (void)InnerSymbolTable::walkSymbols(
        module, [&](mlir::StringAttr name, const InnerSymTarget &) {
          Namespace::add(name.getValue());
          return mlir::success();
        });
  }
};

/// The inner-symbol namespaces of many module-likes. The namespace of a
/// module is seeded from the module's inner symbols on its first request and
/// afterwards returned as it stands, holding every name handed out since.
/// References stay valid while other modules are added. Not thread-safe.
class InnerSymbolNamespaceCollection {
public:
  InnerSymbolNamespace &get(mlir::Operation *module) {
    auto &slot = namespaces[module];
    if (!slot)
      slot = std::make_unique<InnerSymbolNamespace>(module);
    return *slot;
  }
  InnerSymbolNamespace &operator[](mlir::Operation *module) {
    return get(module);
  }

private:
  // Held by pointer so that growing the map moves no namespace.
  llvm::DenseMap<mlir::Operation *, std::unique_ptr<InnerSymbolNamespace>>
      namespaces;
};

} // namespace hw
} // namespace norvex

#endif
