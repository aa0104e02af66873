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
#include "llvm/Support/ThreadPool.h"
#include <algorithm>
#include <atomic>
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

/// Runs `processModule(i)`, which returns a LogicalResult, for modules 0 to
/// `numModules` - 1 with their diagnostics held per module, releases them up
/// to and including the first module that failed, and returns that module's
/// index (`numModules` when none failed). Without threads the modules run in
/// order and stop at the first failure; with threads, workers of the
/// context's pool take modules in index order and skip those after a failure
/// already seen, so the report is the same either way. (A task group of the
/// pool rather than MLIR's parallel loop, whose own diagnostic handler would
/// release every module's reports.)
template <typename ProcessModule>
size_t forEachModuleUntilFailure(mlir::MLIRContext *context, size_t numModules,
                                 ProcessModule &&processModule) {
  std::atomic<size_t> firstFailure(numModules);
  ModuleDiagnostics diagnostics(context, numModules);
  auto processOne = [&](size_t i) {
    if (i > firstFailure.load())
      return;
    ModuleDiagnostics::Scope scope(&diagnostics, i);
    if (mlir::failed(processModule(i))) {
      size_t seen = firstFailure.load();
      while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
      }
    }
  };
  if (!context->isMultithreadingEnabled() || numModules <= 1) {
    for (size_t i = 0; i != numModules && firstFailure.load() == numModules;
         ++i)
      processOne(i);
  } else {
    std::atomic<size_t> next(0);
    auto worker = [&] {
      for (size_t i = next++; i < numModules; i = next++)
        processOne(i);
    };
    auto &pool = context->getThreadPool();
    llvm::ThreadPoolTaskGroup group(pool);
    size_t numTasks = std::min<size_t>(pool.getMaxConcurrency(), numModules);
    for (size_t k = 0; k != numTasks; ++k)
      group.async(worker);
    group.wait();
  }
  size_t first = firstFailure.load();
  diagnostics.release(first);
  return first;
}

} // namespace norvex

#endif // NORVEX_TRANSFORMS_MODULEDIAGNOSTICS_H
