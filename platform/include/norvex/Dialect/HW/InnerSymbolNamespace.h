#ifndef NORVEX_DIALECT_HW_INNERSYMBOLNAMESPACE_H
#define NORVEX_DIALECT_HW_INNERSYMBOLNAMESPACE_H

#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Support/Namespace.h"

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

} // namespace hw
} // namespace norvex

#endif
