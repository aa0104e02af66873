//===- Dedup.h - pieces of module deduplication ------------------*- C++ -*-===//
//
// The parts of the deduplication pass that are useful on their own: the
// structural hasher that reduces a module to a digest that ignores names,
// the fusion of source locations of merged operations, the printing of
// attribute values in the explanation of a failed must-deduplicate request,
// and the map from each module name to the survivor that stands for it.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_INTERMODULE_DEDUP_H
#define NORVEX_TRANSFORMS_INTERMODULE_DEDUP_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "mlir/IR/Location.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/SHA256.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace norvex {
namespace firrtl {
namespace dedup {

/// Names the hasher compares against, built once per run and shared
/// read-only by every hashing task.
struct StructuralHasherSharedConstants {
  explicit StructuralHasherSharedConstants(mlir::MLIRContext *context);

  mlir::StringAttr portTypesAttr;
  mlir::StringAttr moduleNameAttr;
  mlir::StringAttr moduleNamesAttr;
  mlir::StringAttr portNamesAttr;
  /// Attributes that do not enter the digest.
  llvm::DenseSet<mlir::StringAttr> nonessentialAttributes;
};

/// What hashing one module yields.
struct ModuleInfo {
  /// The SHA-256 digest of the module's structure.
  std::array<uint8_t, 32> structuralHash{};
  /// The modules and classes the module names (instance targets, classes of
  /// objects and class types), in the order met, duplicates kept.
  std::vector<mlir::StringAttr> referredModuleNames;
  /// The operations carrying a flat symbol reference or a class type, which
  /// must be revisited once modules have been merged.
  std::vector<mlir::Operation *> symbolSensitiveOps;
};

/// Reduces one module to a digest that is equal for modules whose bodies,
/// port types and essential attributes are equal up to names, inner
/// symbols, annotations, locations and the names of bundle fields. Every
/// value enters the SHA-256 as eight little-endian bytes; interned objects
/// enter by their address, so digests compare only within one run. The walk
/// keeps its own stack: deep nesting does not deepen the native one.
class StructuralHasher {
public:
  explicit StructuralHasher(const StructuralHasherSharedConstants &constants)
      : constants(constants) {}

  /// Hash `module` and hand out its digest and the two lists. A hasher is
  /// used for one module only.
  ModuleInfo getModuleInfo(mlir::Operation *module);

private:
  void populateInnerSymIDTable(mlir::Operation *module);
  void update(mlir::Operation *op);
  void updateOpPost(mlir::Operation *op);
  void updateBlockPost(mlir::Block *block);
  void update(mlir::Type type);
  void update(mlir::Operation *op, mlir::DictionaryAttr dict);
  bool hasFlatSymbolRef(mlir::Attribute attr);

  void feed(uint64_t value);
  void feedIdentity(const void *pointer) {
    feed(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)));
  }
  unsigned getID(void *object);
  unsigned finalizeID(void *object);

  const StructuralHasherSharedConstants &constants;
  llvm::DenseMap<void *, unsigned> idTable;
  unsigned nextID = 0;
  llvm::DenseMap<mlir::StringAttr, std::pair<uint64_t, uint64_t>>
      innerSymTable;
  /// Whether an attribute value holds a flat symbol reference, per value.
  llvm::DenseMap<mlir::Attribute, bool> symbolSearchCache;
  std::vector<mlir::StringAttr> referredModuleNames;
  std::vector<mlir::Operation *> symbolSensitiveOps;
  llvm::SHA256 sha;
  uint64_t counter = 0;
  bool symbolSensitive = false;
};

/// The operations of `module` that the hasher would record as symbol
/// sensitive, found without hashing: for modules that are never merged but
/// whose instances and class types must still follow the merges.
std::vector<mlir::Operation *>
collectSymbolSensitiveOps(mlir::Operation *module,
                          const StructuralHasherSharedConstants &constants);

/// The location of an operation that now stands for two: the distinct
/// locations of both, `to` first (fused locations contribute their parts),
/// with at most the first eight ".fir" locations met, repeats counted, and
/// no unknown location outside a fused one.
mlir::Location mergeLoc(mlir::MLIRContext *context, mlir::Location to,
                        mlir::Location from);

/// An attribute value as the explanation of a failed deduplication prints
/// it: integers as "0x" and upper-case hexadecimal digits (a negative signed
/// value as "0x-" and its magnitude), everything else in its textual form.
std::string prettyPrint(mlir::Attribute attr);

/// For every module name, the survivor that stands for it. Names are kept in
/// groups that share a survivor, so that making another module the survivor
/// of a group is one update, whatever the size of the group.
class SurvivorMap {
public:
  /// `name` stands for itself, in a group of its own.
  void addSurvivor(mlir::StringAttr name);
  /// `name` now stands for the survivor of `survivor`'s group.
  void mergeInto(mlir::StringAttr name, mlir::StringAttr survivor);
  /// The group of `oldSurvivor` gets `newSurvivor` (which joins it) as its
  /// survivor: every name that stood for the old one stands for the new one.
  void replaceSurvivor(mlir::StringAttr oldSurvivor,
                       mlir::StringAttr newSurvivor);
  /// The survivor standing for `name`, or null when the name is unknown.
  mlir::StringAttr lookup(mlir::StringAttr name) const;
  bool contains(mlir::StringAttr name) const { return groupOf.count(name); }

private:
  llvm::DenseMap<mlir::StringAttr, unsigned> groupOf;
  llvm::SmallVector<mlir::StringAttr> survivors;
};

} // namespace dedup
} // namespace firrtl
} // namespace norvex

#endif
