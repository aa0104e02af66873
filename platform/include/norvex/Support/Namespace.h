#ifndef NORVEX_SUPPORT_NAMESPACE_H
#define NORVEX_SUPPORT_NAMESPACE_H

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/ADT/Twine.h"

namespace norvex {

/// A table of names in use. Each entry remembers the next numeric suffix to
/// try when its name is requested again while taken, so repeated requests for
/// one base name resume where the previous search stopped.
class Namespace {
public:
  Namespace() = default;
  virtual ~Namespace() = default;

  /// Mark a name as used. An existing entry keeps its counter.
  void add(llvm::StringRef name) { nextIndex.insert({name, 0}); }

  void clear() { nextIndex.clear(); }

  bool contains(llvm::StringRef name) const { return nextIndex.count(name); }

  /// A name not in use before the call, recorded as used: `name` itself if
  /// free, else `name_<n>` for the first free n at or after the stored
  /// counter of `name`.
  llvm::StringRef newName(const llvm::Twine &name) {
    llvm::SmallString<64> base;
    name.toVector(base);
    auto inserted = nextIndex.insert({base, 0});
    if (inserted.second)
      return inserted.first->getKey();

    llvm::SmallString<64> candidate(base);
    candidate.push_back('_');
    size_t prefixLen = candidate.size();
    while (true) {
      auto &counter = nextIndex[base];
      uint64_t n = counter++;
      candidate.resize(prefixLen);
      candidate.append(llvm::Twine(n).str());
      auto it = nextIndex.insert({candidate, 0});
      if (it.second)
        return it.first->getKey();
    }
  }

  /// A fresh name of the form `name_suffix`, else `name_<n>_suffix`, with the
  /// counter of the pair kept under the key `name_:suffix`.
  llvm::StringRef newName(const llvm::Twine &name, const llvm::Twine &suffix) {
    llvm::SmallString<64> base, suf;
    name.toVector(base);
    suffix.toVector(suf);
    llvm::SmallString<64> candidate(base);
    candidate.push_back('_');
    candidate.append(suf);
    auto inserted = nextIndex.insert({candidate, 0});
    if (inserted.second)
      return inserted.first->getKey();

    llvm::SmallString<64> key(base);
    key.append("_:");
    key.append(suf);
    nextIndex.insert({key, 0});
    while (true) {
      uint64_t n = nextIndex[key]++;
      candidate = base;
      candidate.push_back('_');
      candidate.append(llvm::Twine(n).str());
      candidate.push_back('_');
      candidate.append(suf);
      auto it = nextIndex.insert({candidate, 0});
      if (it.second)
        return it.first->getKey();
    }
  }

protected:
  llvm::StringMap<uint64_t> nextIndex;
};

} // namespace norvex

#endif
