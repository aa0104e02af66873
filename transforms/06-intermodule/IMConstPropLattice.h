//===- IMConstPropLattice.h - lattice of inter-module constants -*- C++ -*-===//
//
// The value a field is known to carry: nothing yet (unknown), one constant,
// or several (overdefined). Values only move up that order.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_IMCONSTPROPLATTICE_H
#define NORVEX_TRANSFORMS_IMCONSTPROPLATTICE_H

#include "mlir/IR/Attributes.h"
#include "llvm/ADT/PointerIntPair.h"

namespace norvex {
namespace firrtl {

class LatticeValue {
  enum Kind : unsigned { Unknown = 0, Constant = 1, Overdefined = 2 };

public:
  LatticeValue() : valueAndKind(nullptr, Unknown) {}
  /// A constant; a null attribute gives unknown.
  explicit LatticeValue(mlir::Attribute attr)
      : valueAndKind(attr, attr ? Constant : Unknown) {}

  static LatticeValue getOverdefined() {
    LatticeValue result;
    result.valueAndKind.setInt(Overdefined);
    return result;
  }

  bool isUnknown() const { return valueAndKind.getInt() == Unknown; }
  bool isConstant() const { return valueAndKind.getInt() == Constant; }
  bool isOverdefined() const { return valueAndKind.getInt() == Overdefined; }

  /// The constant's attribute; null unless constant.
  mlir::Attribute getValue() const { return valueAndKind.getPointer(); }

  /// Merge `rhs` into this value: unknown adds nothing, an overdefined value
  /// stays, an equal constant stays, a different constant makes it
  /// overdefined, and an unknown value takes `rhs`. Returns whether this
  /// value changed.
  bool mergeIn(LatticeValue rhs) {
    if (rhs.isUnknown() || isOverdefined() || *this == rhs)
      return false;
    if (isUnknown()) {
      *this = rhs;
      return true;
    }
    *this = getOverdefined();
    return true;
  }

  bool operator==(const LatticeValue &other) const {
    return valueAndKind == other.valueAndKind;
  }
  bool operator!=(const LatticeValue &other) const {
    return !(*this == other);
  }

private:
  llvm::PointerIntPair<mlir::Attribute, 2, unsigned> valueAndKind;
};

} // namespace firrtl
} // namespace norvex

#endif
