/*
 * Keeps named 64-bit counters for the whole process in one map, keyed by pass and counter name
 * joined with a space. Constructing a counter finds or creates its entry and keeps a pointer to
 * the atomic, so objects with equal names share one value. The mutex guards the map, while the
 * values themselves are atomics.
 */
#include "norvex/Transforms/PassCounters.h"
#include "llvm/ADT/StringMap.h"
#include <map>
#include <memory>
#include <mutex>
#include <string>

using namespace norvex;

namespace {
struct Registry {
  std::mutex mutex;
  // Ordered so that printing is deterministic. Counters are never removed, so
  // pointers handed out stay valid for the life of the process.
  std::map<std::string, std::unique_ptr<std::atomic<uint64_t>>> counters;
};
Registry &getRegistry() {
  static Registry registry;
  return registry;
}
std::string keyFor(llvm::StringRef pass, llvm::StringRef name) {
  return (pass + " " + name).str();
}
} // namespace

PassCounter::PassCounter(mlir::Pass::Statistic &stat, llvm::StringRef pass,
                         llvm::StringRef name)
    : stat(stat) {
  auto &reg = getRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto &slot = reg.counters[keyFor(pass, name)];
  if (!slot)
    slot = std::make_unique<std::atomic<uint64_t>>(0);
  value = slot.get();
}

uint64_t PassCounter::lookup(llvm::StringRef pass, llvm::StringRef name) {
  auto &reg = getRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Uses find, not the subscript operator, which would insert a null pointer that printing and
  // resetting would then dereference.
  auto it = reg.counters.find(keyFor(pass, name));
  return it == reg.counters.end() ? 0 : it->second->load();
}

void PassCounter::printAll(llvm::raw_ostream &os) {
  auto &reg = getRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  os << "===- pass counters -===\n";
  for (auto &entry : reg.counters)
    os << entry.first << " = " << entry.second->load() << "\n";
}

void PassCounter::resetAll() {
  auto &reg = getRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Zeroes the values in place; clearing the map would leave existing counter objects with
  // dangling pointers.
  for (auto &entry : reg.counters)
    entry.second->store(0);
}
