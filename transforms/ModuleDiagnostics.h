//===- ModuleDiagnostics.h - per-module diagnostics in module order -------===//
//
// Passes that work on the modules of a circuit in parallel hold back the
// diagnostics of each module and release them in module order, up to and
// including the first module that failed. The result is the same whether the
// modules run one after the other (stopping at the first failure) or in
// parallel, where later modules may already have reported when an earlier
// one fails.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_MODULEDIAGNOSTICS_H
#define NORVEX_TRANSFORMS_MODULEDIAGNOSTICS_H

#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/MLIRContext.h"
#include <vector>

namespace norvex {

class ModuleDiagnostics {
public:
  ModuleDiagnostics(mlir::MLIRContext *context, size_t numModules)
      : context(context), perModule(numModules),
        handler(context, [this](mlir::Diagnostic &diag) -> mlir::LogicalResult {
          if (current().owner != this)
            return mlir::failure();
          perModule[current().index].push_back(std::move(diag));
          return mlir::success();
        }) {}

  /// Routes the diagnostics of the calling thread to module `index` while
  /// the guard lives.
  struct Scope {
    Scope(ModuleDiagnostics *owner, size_t index) {
      current().owner = owner;
      current().index = index;
    }
    ~Scope() { current().owner = nullptr; }
  };

  /// Emits the held diagnostics of modules 0 to `lastModule`, in order.
  void release(size_t lastModule) {
    auto &engine = context->getDiagEngine();
    std::vector<std::vector<mlir::Diagnostic>> held = std::move(perModule);
    for (size_t i = 0; i <= lastModule && i < held.size(); ++i)
      for (auto &diag : held[i])
        engine.emit(std::move(diag));
  }

private:
  struct Current {
    ModuleDiagnostics *owner = nullptr;
    size_t index = 0;
  };
  static Current &current() {
    static thread_local Current value;
    return value;
  }

  mlir::MLIRContext *context;
  std::vector<std::vector<mlir::Diagnostic>> perModule;
  mlir::ScopedDiagnosticHandler handler;
};

} // namespace norvex

#endif // NORVEX_TRANSFORMS_MODULEDIAGNOSTICS_H
