//===- PassCounters.h - testable shadows of pass statistics ----------------===//
//
// The installed MLIR is a Release build in which pass statistics are no-ops:
// they are declared and registered, but always read 0. Every statistic of a
// pass therefore has a shadow counter beside it, incremented together with it,
// so that tools and tests can still observe what a pass counted.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_PASSCOUNTERS_H
#define NORVEX_TRANSFORMS_PASSCOUNTERS_H

#include "mlir/Pass/Pass.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"
#include <atomic>
#include <cstdint>

namespace norvex {

/// A process-wide counter for the statistic `name` of the pass with textual
/// argument `pass`. All pass objects (and their clones) of one pass share it.
/// A pass declares it as a member beside the statistic:
///   norvex::PassCounter numFooCounter{numFoo, getArgumentName(), "num-foo"};
/// clonePass copy-constructs the pass, so a clone's counter is a copy: it
/// shares the value and stays bound to the statistic of the pass it was
/// cloned from (which the pass manager keeps alive for the clone's life).
class PassCounter {
public:
  PassCounter(mlir::Pass::Statistic &stat, llvm::StringRef pass,
              llvm::StringRef name);

  PassCounter &operator+=(uint64_t n) {
    stat += n;
    value->fetch_add(n, std::memory_order_relaxed);
    return *this;
  }
  PassCounter &operator++() { return *this += 1; }
  uint64_t getValue() const { return value->load(std::memory_order_relaxed); }

  /// The current value of a counter, 0 when none is registered by that name.
  static uint64_t lookup(llvm::StringRef pass, llvm::StringRef name);
  /// Print every registered counter, sorted by pass and name.
  static void printAll(llvm::raw_ostream &os);
  /// Reset every registered counter to 0.
  static void resetAll();

private:
  mlir::Pass::Statistic &stat;
  std::atomic<uint64_t> *value;
};

} // namespace norvex

#endif
