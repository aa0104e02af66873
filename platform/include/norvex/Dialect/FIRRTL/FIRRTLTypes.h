#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLTYPES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLTYPES_H

#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/BuiltinTypes.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/Types.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"
#include "norvex/Support/Assert.h"
#include "llvm/ADT/Hashing.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include <optional>

namespace norvex {
namespace firrtl {

class BundleType;
class FVectorType;
class FEnumType;
class BaseTypeAliasType;
class RefType;
class ClassType;
namespace detail {
struct BundleTypeStorage;
struct OpenBundleTypeStorage;
} // namespace detail

/// Properties of a type and everything nested in it. The flags are laid out
/// in this order; `getBits()` packs them with isPassive as bit 0.
struct RecursiveTypeProperties {
  /// No flipped field anywhere, and not a reference.
  bool isPassive : 1;
  /// A probe type occurs somewhere.
  bool containsReference : 1;
  /// An analog type occurs somewhere.
  bool containsAnalog : 1;
  /// Some level is const.
  bool containsConst : 1;
  /// A type alias occurs somewhere.
  bool containsTypeAlias : 1;
  /// Some integer or analog width is still unknown.
  bool hasUninferredWidth : 1;
  /// An abstract (not yet inferred) reset occurs somewhere.
  bool hasUninferredReset : 1;

  uint8_t getBits() const {
    return uint8_t(isPassive) | uint8_t(containsReference) << 1 |
           uint8_t(containsAnalog) << 2 | uint8_t(containsConst) << 3 |
           uint8_t(containsTypeAlias) << 4 | uint8_t(hasUninferredWidth) << 5 |
           uint8_t(hasUninferredReset) << 6;
  }
};

/// Any type of the FIRRTL dialect.
class FIRRTLType : public mlir::Type {
public:
  using mlir::Type::Type;
  static bool classof(mlir::Type type);

  RecursiveTypeProperties getRecursiveTypeProperties() const;
  bool isPassive() const { return getRecursiveTypeProperties().isPassive; }
  bool containsReference() const {
    return getRecursiveTypeProperties().containsReference;
  }
  bool containsAnalog() const {
    return getRecursiveTypeProperties().containsAnalog;
  }
  bool containsConst() const {
    return getRecursiveTypeProperties().containsConst;
  }
  bool containsTypeAlias() const {
    return getRecursiveTypeProperties().containsTypeAlias;
  }
  bool hasUninferredWidth() const {
    return getRecursiveTypeProperties().hasUninferredWidth;
  }
  bool hasUninferredReset() const {
    return getRecursiveTypeProperties().hasUninferredReset;
  }
  /// UInt, SInt, Clock, Reset, AsyncReset or Analog (through aliases).
  bool isGround() const;
  /// The largest field ID inside the type; 0 for every leaf type.
  uint64_t getMaxFieldID() const;
};

/// A hardware type: every FIRRTL type except references, LHS, open
/// aggregates, format strings, domains and property types. Aliases are base
/// types.
class FIRRTLBaseType : public FIRRTLType {
public:
  using FIRRTLType::FIRRTLType;
  static bool classof(mlir::Type type);

  bool isConst() const;
  /// This type with the const flag of its outermost level set or cleared.
  FIRRTLBaseType getConstType(bool isConst) const;
  /// This type with the const flag cleared at every level.
  FIRRTLBaseType getAllConstDroppedType() const;
  /// This type with every flip removed, at every level.
  FIRRTLBaseType getPassiveType() const;
  /// This type with every alias removed, at every level.
  FIRRTLBaseType getAnonymousType() const;
  /// Width of a ground or enum type (-1 if unknown); -2 for aggregates.
  int32_t getBitWidthOrSentinel() const;
  /// Reset, AsyncReset, or a UInt of width 1 or unknown width.
  bool isResetType() const;
};

/// View of UInt and SInt.
class IntType : public FIRRTLBaseType {
public:
  using FIRRTLBaseType::FIRRTLBaseType;
  static bool classof(mlir::Type type);

  static IntType get(mlir::MLIRContext *context, bool isSigned,
                     int32_t widthOrSentinel = -1, bool isConst = false);
  bool isSigned() const;
  bool isUnsigned() const { return !isSigned(); }
  int32_t getWidthOrSentinel() const;
  std::optional<int32_t> getWidth() const;
  bool hasWidth() const { return getWidthOrSentinel() >= 0; }
  IntType getConstType(bool isConst) const;
};

/// Types of the object model: integers, strings, booleans, doubles, paths,
/// lists, object references and class types.
class PropertyType : public FIRRTLType {
public:
  using FIRRTLType::FIRRTLType;
  static bool classof(mlir::Type type);
};

/// One field of a bundle.
struct BundleElement {
  mlir::StringAttr name;
  bool isFlip;
  FIRRTLBaseType type;

  BundleElement(mlir::StringAttr name, bool isFlip, FIRRTLBaseType type)
      : name(name), isFlip(isFlip), type(type) {}
  bool operator==(const BundleElement &o) const {
    return name == o.name && isFlip == o.isFlip && type == o.type;
  }
  bool operator!=(const BundleElement &o) const { return !(*this == o); }
};

/// One field of an open bundle; its type may be any FIRRTL type.
struct OpenBundleElement {
  mlir::StringAttr name;
  bool isFlip;
  FIRRTLType type;

  OpenBundleElement(mlir::StringAttr name, bool isFlip, FIRRTLType type)
      : name(name), isFlip(isFlip), type(type) {}
  bool operator==(const OpenBundleElement &o) const {
    return name == o.name && isFlip == o.isFlip && type == o.type;
  }
  bool operator!=(const OpenBundleElement &o) const { return !(*this == o); }
};

/// One variant of an enum: its name, its tag value (ui32) and its payload
/// (UInt<0> when the variant carries no data).
struct FEnumElement {
  mlir::StringAttr name;
  mlir::IntegerAttr value;
  FIRRTLBaseType type;

  FEnumElement(mlir::StringAttr name, mlir::IntegerAttr value,
               FIRRTLBaseType type)
      : name(name), value(value), type(type) {}
  bool operator==(const FEnumElement &o) const {
    return name == o.name && value == o.value && type == o.type;
  }
  bool operator!=(const FEnumElement &o) const { return !(*this == o); }
};

/// Direction of a port: In 0, Out 1.
enum class Direction : bool { In = false, Out = true };

/// One port of a class, as seen by the objects of the class.
struct ClassElement {
  mlir::StringAttr name;
  mlir::Type type;
  Direction direction;

  ClassElement(mlir::StringAttr name, mlir::Type type, Direction direction)
      : name(name), type(type), direction(direction) {}
  bool operator==(const ClassElement &o) const {
    return name == o.name && type == o.type && direction == o.direction;
  }
  bool operator!=(const ClassElement &o) const { return !(*this == o); }
};

inline llvm::hash_code hash_value(const BundleElement &e) {
  return llvm::hash_combine(e.name, e.isFlip, e.type);
}
inline llvm::hash_code hash_value(const OpenBundleElement &e) {
  return llvm::hash_combine(e.name, e.isFlip, e.type);
}
inline llvm::hash_code hash_value(const FEnumElement &e) {
  return llvm::hash_combine(e.name, e.value, e.type);
}
inline llvm::hash_code hash_value(const ClassElement &e) {
  return llvm::hash_combine(e.name, e.type, e.direction);
}

//===----------------------------------------------------------------------===//
// Textual form helpers: nested FIRRTL types are written without the
// `!firrtl.` prefix (also inside other dialects' types, e.g. CHIRRTL).
//===----------------------------------------------------------------------===//

/// How deeply FIRRTL types may nest in the textual form: a type inside more
/// than this many enclosing FIRRTL types (bundles, vectors, probes, ...) is a
/// parse error. The utilities, verifiers and printers over types recurse on
/// their nesting; the limit keeps every type the parser accepts well within
/// the stack.
constexpr unsigned kMaxTypeNestingDepth = 256;

/// Parse a nested type: a FIRRTL type without prefix, or any type starting
/// with `!` or a builtin keyword.
mlir::ParseResult parseNestedType(mlir::AsmParser &parser, mlir::Type &result);
/// Parse a nested type that must be a FIRRTL base type.
mlir::ParseResult parseNestedBaseType(mlir::AsmParser &parser,
                                      FIRRTLBaseType &result);
/// Print a nested type; FIRRTL types drop their prefix.
void printNestedType(mlir::AsmPrinter &printer, mlir::Type type);

} // namespace firrtl
} // namespace norvex

// Element records carry a name attribute and a nested type; expose both to
// MLIR's sub-element walker and replacer.
namespace mlir {
template <>
struct AttrTypeSubElementHandler<norvex::firrtl::BundleElement> {
  static void walk(const norvex::firrtl::BundleElement &param,
                   AttrTypeImmediateSubElementWalker &walker) {
    walker.walk(param.name);
    walker.walk(param.type);
  }
  static norvex::firrtl::BundleElement
  replace(const norvex::firrtl::BundleElement &param,
          AttrSubElementReplacements &attrRepls,
          TypeSubElementReplacements &typeRepls) {
    return {llvm::cast<StringAttr>(attrRepls.take_front(1)[0]), param.isFlip,
            llvm::cast<norvex::firrtl::FIRRTLBaseType>(
                typeRepls.take_front(1)[0])};
  }
};
template <>
struct AttrTypeSubElementHandler<norvex::firrtl::OpenBundleElement> {
  static void walk(const norvex::firrtl::OpenBundleElement &param,
                   AttrTypeImmediateSubElementWalker &walker) {
    walker.walk(param.name);
    walker.walk(param.type);
  }
  static norvex::firrtl::OpenBundleElement
  replace(const norvex::firrtl::OpenBundleElement &param,
          AttrSubElementReplacements &attrRepls,
          TypeSubElementReplacements &typeRepls) {
    return {llvm::cast<StringAttr>(attrRepls.take_front(1)[0]), param.isFlip,
            llvm::cast<norvex::firrtl::FIRRTLType>(
                typeRepls.take_front(1)[0])};
  }
};
template <>
struct AttrTypeSubElementHandler<norvex::firrtl::FEnumElement> {
  static void walk(const norvex::firrtl::FEnumElement &param,
                   AttrTypeImmediateSubElementWalker &walker) {
    walker.walk(param.name);
    walker.walk(param.value);
    walker.walk(param.type);
  }
  static norvex::firrtl::FEnumElement
  replace(const norvex::firrtl::FEnumElement &param,
          AttrSubElementReplacements &attrRepls,
          TypeSubElementReplacements &typeRepls) {
    auto attrs = attrRepls.take_front(2);
    return {llvm::cast<StringAttr>(attrs[0]), llvm::cast<IntegerAttr>(attrs[1]),
            llvm::cast<norvex::firrtl::FIRRTLBaseType>(
                typeRepls.take_front(1)[0])};
  }
};
template <>
struct AttrTypeSubElementHandler<norvex::firrtl::ClassElement> {
  static void walk(const norvex::firrtl::ClassElement &param,
                   AttrTypeImmediateSubElementWalker &walker) {
    walker.walk(param.name);
    walker.walk(param.type);
  }
  static norvex::firrtl::ClassElement
  replace(const norvex::firrtl::ClassElement &param,
          AttrSubElementReplacements &attrRepls,
          TypeSubElementReplacements &typeRepls) {
    return {llvm::cast<StringAttr>(attrRepls.take_front(1)[0]),
            typeRepls.take_front(1)[0], param.direction};
  }
};
} // namespace mlir

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h.inc"

namespace norvex {
namespace firrtl {

//===----------------------------------------------------------------------===//
// Alias-aware type tests and casts.
//
// A BaseTypeAliasType stands for its inner type: `type_isa` is true when the
// type, or the inner type of any chain of aliases around it, is one of the
// targets; `type_cast` strips aliases until it reaches the target kind.
// Types of other dialects are never looked through.
//===----------------------------------------------------------------------===//

template <typename... Ts> bool type_isa(mlir::Type type) {
  if (llvm::isa<Ts...>(type))
    return true;
  if (auto alias = llvm::dyn_cast<BaseTypeAliasType>(type))
    return type_isa<Ts...>(alias.getInnerType());
  return false;
}

template <typename... Ts> bool type_isa_and_nonnull(mlir::Type type) {
  return type && type_isa<Ts...>(type);
}

template <typename T> T type_cast(mlir::Type type) {
  if (llvm::isa<T>(type))
    return llvm::cast<T>(type);
  auto alias = llvm::dyn_cast<BaseTypeAliasType>(type);
  NORVEX_ASSERT(alias, "type_cast to an incompatible type");
  return type_cast<T>(alias.getInnerType());
}

template <typename T> T type_dyn_cast(mlir::Type type) {
  if (type_isa<T>(type))
    return type_cast<T>(type);
  return {};
}

template <typename T> T type_dyn_cast_or_null(mlir::Type type) {
  if (type && type_isa<T>(type))
    return type_cast<T>(type);
  return {};
}

//===----------------------------------------------------------------------===//
// Type utilities.
//===----------------------------------------------------------------------===//

/// Apply `fn` to the hardware type of `type`: the type itself for a base
/// type, the inner type of a RefType or LHSType (which is then rebuilt around
/// the result). Returns null when `fn` does; other types are returned
/// unchanged.
FIRRTLType
mapBaseTypeNullable(FIRRTLType type,
                    llvm::function_ref<FIRRTLBaseType(FIRRTLBaseType)> fn);

/// Whether a value of type `src` may drive one of type `dst`: same structure
/// (field names and flips in order, vector lengths, ground kinds, enum
/// variants; an uninferred Reset matches any reset kind: AsyncReset, Reset,
/// UInt<1> or UInt), widths ignored unless `requireSameWidths`. Const is ignored
/// except that a const destination requires a const source; the outer flags
/// say whether the types sit inside a const aggregate.
bool areTypesEquivalent(FIRRTLType dst, FIRRTLType src,
                        bool dstOuterConst = false, bool srcOuterConst = false,
                        bool requireSameWidths = false);

/// Total bit width of a hardware type; none while any width is unknown.
/// Flipped fields count like the others.
std::optional<int64_t> getBitWidth(FIRRTLBaseType type,
                                   bool ignoreFlip = false);

/// The type has a known total width of zero.
bool hasZeroBitWidth(FIRRTLType type);

/// The type is or contains an analog type.
bool isTypeInOut(mlir::Type type);

/// A zero of the given known-width integer type, typed ui<w> or si<w>; null
/// for other types.
mlir::IntegerAttr getIntZerosAttr(mlir::Type type);

/// Call `fn(fieldID, leafType, isFlip)` for every leaf (ground or enum) of the
/// type in field-ID order. References and LHS types walk their inner type;
/// other non-hardware types have no leaves.
void walkGroundTypes(
    FIRRTLType type,
    llvm::function_ref<void(uint64_t, FIRRTLBaseType, bool)> fn);

} // namespace firrtl
} // namespace norvex

#endif
