#ifndef NORVEX_SUPPORT_FIELDREF_H
#define NORVEX_SUPPORT_FIELDREF_H

#include "mlir/IR/Value.h"
#include "llvm/ADT/DenseMapInfo.h"
#include "llvm/ADT/Hashing.h"

namespace norvex {

/// A value plus a field ID into its (possibly aggregate) type. Field 0 is the
/// whole value; the numbering of sub-fields is fixed by the type.
class FieldRef {
public:
  FieldRef() = default;
  FieldRef(mlir::Value value, unsigned id) : value(value), id(id) {}

  mlir::Value getValue() const { return value; }
  unsigned getFieldID() const { return id; }

  /// The operation defining the value; for a block argument, the operation
  /// that owns the block (for example the module of a port).
  mlir::Operation *getDefiningOp() const {
    if (auto arg = llvm::dyn_cast<mlir::BlockArgument>(value))
      return arg.getOwner()->getParentOp();
    return value.getDefiningOp();
  }
  template <typename T> T getDefiningOp() const {
    return llvm::dyn_cast_or_null<T>(getDefiningOp());
  }

  /// A reference to the sub-field `offset` IDs below this one.
  FieldRef getSubField(unsigned offset) const {
    return FieldRef(value, id + offset);
  }

  mlir::Location getLoc() const { return value.getLoc(); }

  explicit operator bool() const { return bool(value); }
  bool operator==(const FieldRef &o) const {
    return value == o.value && id == o.id;
  }
  bool operator!=(const FieldRef &o) const { return !(*this == o); }
  bool operator<(const FieldRef &o) const {
    if (value.getAsOpaquePointer() != o.value.getAsOpaquePointer())
      return value.getAsOpaquePointer() < o.value.getAsOpaquePointer();
    return id < o.id;
  }

private:
  mlir::Value value;
  unsigned id = 0;
};

inline llvm::hash_code hash_value(const FieldRef &f) {
  return llvm::hash_combine(f.getValue().getAsOpaquePointer(), f.getFieldID());
}

} // namespace norvex

namespace llvm {
template <> struct DenseMapInfo<norvex::FieldRef> {
  static norvex::FieldRef getEmptyKey() {
    return norvex::FieldRef(DenseMapInfo<mlir::Value>::getEmptyKey(), 0);
  }
  static norvex::FieldRef getTombstoneKey() {
    return norvex::FieldRef(DenseMapInfo<mlir::Value>::getTombstoneKey(), 0);
  }
  static unsigned getHashValue(const norvex::FieldRef &f) {
    return hash_value(f);
  }
  static bool isEqual(const norvex::FieldRef &a, const norvex::FieldRef &b) {
    return a == b;
  }
};
} // namespace llvm

#endif
