// FIRRTL types: semantics, verifiers, textual form and type utilities.
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/ScopeExit.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Storage of bundle-like types
//===----------------------------------------------------------------------===//

static RecursiveTypeProperties leafProps(bool isConst) {
  // Value-initialization clears every flag, so a leaf starts passive and without references,
  // analog parts, aliases or uninferred parts. That is a neutral start for mergeProps, so
  // aggregates begin from it too and add only their own constness.
  RecursiveTypeProperties p{};
  p.isPassive = true;
  p.containsConst = isConst;
  return p;
}

// Passiveness needs every part to be passive, so it is ANDed. The other flags say that some part
// has the property, so they are ORed. A flag added to RecursiveTypeProperties needs a line here,
// or aggregates would lose it from their elements.
static void mergeProps(RecursiveTypeProperties &into,
                       RecursiveTypeProperties from) {
  into.isPassive &= from.isPassive;
  into.containsReference |= from.containsReference;
  into.containsAnalog |= from.containsAnalog;
  into.containsConst |= from.containsConst;
  into.containsTypeAlias |= from.containsTypeAlias;
  into.hasUninferredWidth |= from.hasUninferredWidth;
  into.hasUninferredReset |= from.hasUninferredReset;
}

namespace norvex {
namespace firrtl {
namespace detail {
/// Storage of a bundle or open bundle; besides the elements it keeps the
/// field ID of every element, the largest field ID and the recursive
/// properties, so that field-ID queries do not walk the element types.
template <typename Derived, typename ElementT>
struct BundleLikeStorage : public mlir::TypeStorage {
  using KeyTy = std::tuple<ArrayRef<ElementT>, bool>;

  BundleLikeStorage(ArrayRef<ElementT> elements, bool isConst,
                    ArrayRef<uint64_t> fieldIDs, uint64_t maxFieldID,
                    RecursiveTypeProperties props)
      : elements(elements), isConst(isConst), fieldIDs(fieldIDs),
        maxFieldID(maxFieldID), props(props) {}

  // The key holds only what identifies the type. Field IDs, the largest ID and the properties are
  // derived from it in construct, so they take no part in equality or hashing.
  KeyTy getAsKey() const { return KeyTy(elements, isConst); }
  bool operator==(const KeyTy &key) const { return key == getAsKey(); }
  static llvm::hash_code hashKey(const KeyTy &key) {
    return llvm::hash_combine(std::get<0>(key), std::get<1>(key));
  }

  // Builds the storage for a key that the context has not seen before. The elements are copied
  // into the allocator because the key only refers to the caller's array, which in this code is
  // often a local SmallVector.
  static Derived *construct(mlir::TypeStorageAllocator &allocator,
                            KeyTy &&key) {
    auto elements = allocator.copyInto(std::get<0>(key));
    bool isConst = std::get<1>(key);
    SmallVector<uint64_t> ids;
    ids.reserve(elements.size());
    // Before each step `id` is the last ID in use. For fields a: UInt, b: Bundle<c: UInt, d: UInt>
    // and e: UInt, a gets 1, b gets 2 and spans up to 4 with its two fields, and e gets 5. The
    // final value, 5, is the largest field ID. An empty bundle ends with 0.
    uint64_t id = 0;
    auto props = leafProps(isConst);
    for (auto &e : elements) {
      ids.push_back(id + 1);
      id += hw::FieldIdImpl::getMaxFieldID(e.type) + 1;
      mergeProps(props, e.type.getRecursiveTypeProperties());
      // A flip makes the bundle non-passive even if the field's own type is passive, which
      // mergeProps cannot tell from the type alone.
      if (e.isFlip)
        props.isPassive = false;
    }
    // The IDs were collected in a local vector, so they are copied into the allocator as well. The
    // storage lives as long as the context and must not point at stack memory.
    return new (allocator.allocate<Derived>())
        Derived(elements, isConst, allocator.copyInto(ArrayRef(ids)), id,
                props);
  }

  ArrayRef<ElementT> elements;
  bool isConst;
  // Entry i is the ID of element i itself. The entries are strictly increasing, which the binary
  // search in indexForFieldID relies on.
  ArrayRef<uint64_t> fieldIDs;
  // Equals the sum, over all elements, of the element's own largest ID plus one.
  uint64_t maxFieldID;
  RecursiveTypeProperties props;
};

// The derived type is passed to the base so that construct can allocate and return the final
// storage class. The closed and open kinds differ only in which element type they hold.
struct BundleTypeStorage
    : public BundleLikeStorage<BundleTypeStorage, BundleElement> {
  using BundleLikeStorage::BundleLikeStorage;
};
struct OpenBundleTypeStorage
    : public BundleLikeStorage<OpenBundleTypeStorage, OpenBundleElement> {
  using BundleLikeStorage::BundleLikeStorage;
};
} // namespace detail
} // namespace firrtl
} // namespace norvex

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.cpp.inc"

// Has to follow the storage classes and the generated type classes above, since addTypes needs
// complete definitions of both.
void FIRRTLDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.cpp.inc"
      >();
}

//===----------------------------------------------------------------------===//
// Type classes
//===----------------------------------------------------------------------===//

bool FIRRTLType::classof(Type type) {
  // Membership is decided by the owning dialect alone, so a type registered with FIRRTLDialect
  // belongs here without being listed.
  return llvm::isa<FIRRTLDialect>(type.getDialect());
}

// Hardware types are defined by exclusion: whatever belongs to the dialect and is not listed
// counts as one. A new type that is not a hardware type must be added to this list, or casts to
// FIRRTLBaseType would accept it.
bool FIRRTLBaseType::classof(Type type) {
  return FIRRTLType::classof(type) &&
         !llvm::isa<AnyRefType, ClassType, FIntegerType, StringType, PathType,
                    ListType, DoubleType, BoolType, RefType, LHSType,
                    OpenBundleType, OpenVectorType, FStringType, DomainType>(
             type);
}

// IntType is a common view of the two integer types, not a type of its own. Code that holds an
// IntType can thus cast to either UIntType or SIntType, and one of the two succeeds.
bool IntType::classof(Type type) { return llvm::isa<UIntType, SIntType>(type); }

// A new property type needs an entry here and in the exclusion list of FIRRTLBaseType::classof.
// The parser accepts only types from this list as elements of a List.
bool PropertyType::classof(Type type) {
  return llvm::isa<AnyRefType, FIntegerType, StringType, BoolType, DoubleType,
                   PathType, ListType, ClassType>(type);
}

//===----------------------------------------------------------------------===//
// Recursive properties
//===----------------------------------------------------------------------===//

RecursiveTypeProperties FIRRTLType::getRecursiveTypeProperties() const {
  // Bundles return the set computed when their storage was built, so the recursion stops there.
  // Vectors and enums have their set merged from their elements again on each call. Types without
  // a case, such as properties, count as non-const leaves.
  return llvm::TypeSwitch<FIRRTLType, RecursiveTypeProperties>(*this)
      .Case<UIntType, SIntType>([](auto t) {
        auto p = leafProps(t.getIsConst());
        p.hasUninferredWidth = !t.hasWidth();
        return p;
      })
      .Case<AnalogType>([](AnalogType t) {
        auto p = leafProps(t.getIsConst());
        p.containsAnalog = true;
        p.hasUninferredWidth = !t.hasWidth();
        return p;
      })
      .Case<ClockType, AsyncResetType>(
          [](auto t) { return leafProps(t.getIsConst()); })
      .Case<ResetType>([](ResetType t) {
        auto p = leafProps(t.getIsConst());
        // Reset is the leaf whose kind is still open, whereas Clock and AsyncReset leave nothing
        // to infer.
        p.hasUninferredReset = true;
        return p;
      })
      .Case<BundleType>(
          [](BundleType t) { return t.getImpl()->props; })
      .Case<OpenBundleType>(
          [](OpenBundleType t) { return t.getImpl()->props; })
      .Case<FVectorType, OpenVectorType>([](auto t) {
        auto p = leafProps(t.getIsConst());
        // The vector's own constness is already in the set, and the element adds its own, so a
        // non-const vector of const elements still reports containsConst.
        mergeProps(p, t.getElementType().getRecursiveTypeProperties());
        return p;
      })
      .Case<FEnumType>([](FEnumType t) {
        auto p = leafProps(t.getIsConst());
        for (auto &e : t.getElements())
          mergeProps(p, e.type.getRecursiveTypeProperties());
        return p;
      })
      .Case<BaseTypeAliasType>([](BaseTypeAliasType t) {
        // The alias passes on all flags of its inner type and adds its own. getAnonymousType reads
        // that flag to return types without aliases unchanged.
        auto p = t.getInnerType().getRecursiveTypeProperties();
        p.containsTypeAlias = true;
        return p;
      })
      .Case<RefType>([](RefType t) {
        auto p = t.getType().getRecursiveTypeProperties();
        // A reference is not a passive hardware value itself.
        p.isPassive = false;
        p.containsReference = true;
        return p;
      })
      .Case<LHSType>(
          [](LHSType t) { return t.getType().getRecursiveTypeProperties(); })
      .Default([](Type) { return leafProps(false); });
}

bool FIRRTLType::isGround() const {
  return type_isa<UIntType, SIntType, ClockType, ResetType, AsyncResetType,
                  AnalogType>(*this);
}

uint64_t FIRRTLType::getMaxFieldID() const {
  return hw::FieldIdImpl::getMaxFieldID(*this);
}

//===----------------------------------------------------------------------===//
// FIRRTLBaseType
//===----------------------------------------------------------------------===//

bool FIRRTLBaseType::isConst() const {
  // Looks at the outermost level only: a plain bundle with a const field is not const itself,
  // although containsConst is set for it. An alias answers for its inner type.
  return llvm::TypeSwitch<FIRRTLBaseType, bool>(*this)
      .Case<UIntType, SIntType, AnalogType, ClockType, ResetType,
            AsyncResetType, BundleType, FVectorType, FEnumType>(
          [](auto t) { return t.getIsConst(); })
      .Case<BaseTypeAliasType>(
          [](BaseTypeAliasType t) { return t.getInnerType().isConst(); })
      .Default([](Type) { return false; });
}

FIRRTLBaseType FIRRTLBaseType::getConstType(bool isConst) const {
  // Changes the outermost constness only. With false, const parts nested in an aggregate stay
  // const; getAllConstDroppedType is the one that reaches them.
  return llvm::TypeSwitch<FIRRTLBaseType, FIRRTLBaseType>(*this)
      .Case<UIntType, SIntType, AnalogType, ClockType, ResetType,
            AsyncResetType, BundleType, FVectorType, FEnumType>(
          [&](auto t) { return t.getConstType(isConst); })
      .Case<BaseTypeAliasType>([&](BaseTypeAliasType t) -> FIRRTLBaseType {
        auto inner = t.getInnerType().getConstType(isConst);
        if (inner == t.getInnerType())
          return t;
        return t.getModifiedType(inner);
      })
      .Default([](FIRRTLBaseType t) { return t; });
}

// Strips const at every depth, so const.Bundle<a: const.UInt<1>> becomes Bundle<a: UInt<1>>. The
// containsConst checks return the given type as it is when there is nothing to strip, which spares
// rebuilding whole subtrees. Flips, names and enum values are kept.
FIRRTLBaseType FIRRTLBaseType::getAllConstDroppedType() const {
  auto *ctx = getContext();
  return llvm::TypeSwitch<FIRRTLBaseType, FIRRTLBaseType>(*this)
      .Case<UIntType, SIntType, AnalogType, ClockType, ResetType,
            AsyncResetType>([](auto t) { return t.getConstType(false); })
      .Case<BundleType>([&](BundleType t) -> FIRRTLBaseType {
        if (!t.containsConst())
          return t;
        SmallVector<BundleElement> elems;
        for (auto &e : t.getElements())
          elems.emplace_back(e.name, e.isFlip, e.type.getAllConstDroppedType());
        return BundleType::get(ctx, elems, false);
      })
      .Case<FVectorType>([&](FVectorType t) -> FIRRTLBaseType {
        if (!t.containsConst())
          return t;
        return FVectorType::get(t.getElementType().getAllConstDroppedType(),
                                t.getNumElements(), false);
      })
      .Case<FEnumType>([&](FEnumType t) -> FIRRTLBaseType {
        if (!t.containsConst())
          return t;
        SmallVector<FEnumElement> elems;
        for (auto &e : t.getElements())
          elems.emplace_back(e.name, e.value, e.type.getAllConstDroppedType());
        return FEnumType::get(ctx, elems, false);
      })
      .Case<BaseTypeAliasType>([&](BaseTypeAliasType t) -> FIRRTLBaseType {
        if (!t.containsConst())
          return t;
        return t.getModifiedType(t.getInnerType().getAllConstDroppedType());
      })
      .Default([](FIRRTLBaseType t) { return t; });
}

// Clears flips at every depth while keeping constness: Bundle<flip a: Bundle<flip b: UInt<1>>>
// becomes Bundle<a: Bundle<b: UInt<1>>>.
FIRRTLBaseType FIRRTLBaseType::getPassiveType() const {
  // Enums leave through this return, since FEnumType::verify admits passive payloads only. That is
  // why the switch below has no case for them.
  if (isPassive())
    return *this;
  auto *ctx = getContext();
  return llvm::TypeSwitch<FIRRTLBaseType, FIRRTLBaseType>(*this)
      .Case<BundleType>([&](BundleType t) -> FIRRTLBaseType {
        SmallVector<BundleElement> elems;
        for (auto &e : t.getElements())
          elems.emplace_back(e.name, false, e.type.getPassiveType());
        return BundleType::get(ctx, elems, t.getIsConst());
      })
      .Case<FVectorType>([&](FVectorType t) -> FIRRTLBaseType {
        return FVectorType::get(t.getElementType().getPassiveType(),
                                t.getNumElements(), t.getIsConst());
      })
      .Case<BaseTypeAliasType>([&](BaseTypeAliasType t) -> FIRRTLBaseType {
        return t.getModifiedType(t.getInnerType().getPassiveType());
      })
      .Default([](FIRRTLBaseType t) { return t; });
}

// Removes aliases at every depth and keeps field names, flips, enum values and constness.
// areBaseTypesEquivalent compares the results, so that alias names play no part in equivalence.
FIRRTLBaseType FIRRTLBaseType::getAnonymousType() const {
  if (!containsTypeAlias())
    return *this;
  auto *ctx = getContext();
  return llvm::TypeSwitch<FIRRTLBaseType, FIRRTLBaseType>(*this)
      .Case<BundleType>([&](BundleType t) -> FIRRTLBaseType {
        SmallVector<BundleElement> elems;
        for (auto &e : t.getElements())
          elems.emplace_back(e.name, e.isFlip, e.type.getAnonymousType());
        return BundleType::get(ctx, elems, t.getIsConst());
      })
      .Case<FVectorType>([&](FVectorType t) -> FIRRTLBaseType {
        return FVectorType::get(t.getElementType().getAnonymousType(),
                                t.getNumElements(), t.getIsConst());
      })
      .Case<FEnumType>([&](FEnumType t) -> FIRRTLBaseType {
        SmallVector<FEnumElement> elems;
        for (auto &e : t.getElements())
          elems.emplace_back(e.name, e.value, e.type.getAnonymousType());
        return FEnumType::get(ctx, elems, t.getIsConst());
      })
      .Case<BaseTypeAliasType>(
          [&](BaseTypeAliasType t) { return t.getAnonymousType(); })
      .Default([](FIRRTLBaseType t) { return t; });
}

// Gives a width of zero or more, -1 if a width is not yet inferred, and -2 if the type has no
// single width at this level, as with bundles and vectors. getBitWidth sums up those two itself
// and turns either negative value into an empty optional.
int32_t FIRRTLBaseType::getBitWidthOrSentinel() const {
  return llvm::TypeSwitch<FIRRTLBaseType, int32_t>(*this)
      .Case<UIntType, SIntType, AnalogType>(
          [](auto t) { return t.getWidthOrSentinel(); })
      .Case<ClockType, ResetType, AsyncResetType>([](auto) { return 1; })
      .Case<FEnumType>([](FEnumType t) { return t.getBitWidthOrSentinel(); })
      .Case<BundleType, FVectorType>([](auto) { return -2; })
      .Case<BaseTypeAliasType>([](BaseTypeAliasType t) {
        return t.getInnerType().getBitWidthOrSentinel();
      })
      .Default([](Type) { return -2; });
}

bool FIRRTLBaseType::isResetType() const {
  if (type_isa<ResetType, AsyncResetType>(*this))
    return true;
  // The sentinel -1 passes the first test, so an uninferred UInt counts as a possible reset along
  // with UInt<1>. UInt<0> and anything wider than one bit do not.
  if (auto u = type_dyn_cast<UIntType>(*this))
    return u.getWidthOrSentinel() <= 1 && u.getWidthOrSentinel() != 0;
  return false;
}

//===----------------------------------------------------------------------===//
// Ground types
//===----------------------------------------------------------------------===//

static LogicalResult verifyWidth(function_ref<InFlightDiagnostic()> emitError,
                                 int32_t width) {
  // -1 is the stored form of an unknown width and passes; -2 and below are refused.
  if (width < -1)
    return emitError() << "invalid width " << width
                       << "; widths are non-negative or unknown";
  return success();
}

LogicalResult UIntType::verify(function_ref<InFlightDiagnostic()> emitError,
                               int32_t width, bool) {
  return verifyWidth(emitError, width);
}
LogicalResult SIntType::verify(function_ref<InFlightDiagnostic()> emitError,
                               int32_t width, bool) {
  return verifyWidth(emitError, width);
}
LogicalResult AnalogType::verify(function_ref<InFlightDiagnostic()> emitError,
                                 int32_t width, bool) {
  return verifyWidth(emitError, width);
}

// Translates the stored sentinel into an optional. Zero is a real width and stays present, so
// callers must test for presence, not for a nonzero value.
static std::optional<int32_t> widthOf(int32_t sentinel) {
  if (sentinel < 0)
    return std::nullopt;
  return sentinel;
}

std::optional<int32_t> UIntType::getWidth() const {
  return widthOf(getWidthOrSentinel());
}
std::optional<int32_t> SIntType::getWidth() const {
  return widthOf(getWidthOrSentinel());
}
std::optional<int32_t> AnalogType::getWidth() const {
  return widthOf(getWidthOrSentinel());
}

// Types are uniqued, so `get` would find this very type when the flag is unchanged; the shortcut
// merely saves the lookup. The width is passed on in its sentinel form, which keeps an unknown
// width unknown. The other ground types below work the same way.
UIntType UIntType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), getWidthOrSentinel(), c);
}
SIntType SIntType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), getWidthOrSentinel(), c);
}
AnalogType AnalogType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), getWidthOrSentinel(), c);
}
ClockType ClockType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), c);
}
ResetType ResetType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), c);
}
AsyncResetType AsyncResetType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), c);
}

IntType IntType::get(MLIRContext *ctx, bool isSigned, int32_t width,
                     bool isConst) {
  if (isSigned)
    return SIntType::get(ctx, width, isConst);
  return UIntType::get(ctx, width, isConst);
}

bool IntType::isSigned() const { return llvm::isa<SIntType>(*this); }

int32_t IntType::getWidthOrSentinel() const {
  if (auto s = llvm::dyn_cast<SIntType>(*this))
    return s.getWidthOrSentinel();
  // Whatever is not an SInt must be a UInt here, as IntType::classof admits just these two.
  return llvm::cast<UIntType>(*this).getWidthOrSentinel();
}

std::optional<int32_t> IntType::getWidth() const {
  return widthOf(getWidthOrSentinel());
}

IntType IntType::getConstType(bool c) const {
  if (auto s = llvm::dyn_cast<SIntType>(*this))
    return s.getConstType(c);
  return llvm::cast<UIntType>(*this).getConstType(c);
}

//===----------------------------------------------------------------------===//
// Field IDs shared by bundle-like and vector-like types
//===----------------------------------------------------------------------===//

namespace {
/// Pre-order numbering over a list of element types.
template <typename Range> struct FieldIDs {
  // The range is walked again on each query, so a query takes time linear in the number of
  // elements. ClassType uses this numbering, while bundles read the same numbering from their
  // storage.
  Range types;

  // Each element takes one ID for itself plus its own largest ID. As the numbering starts at 1,
  // the sum of these sizes is also the largest ID in use.
  uint64_t getMaxFieldID() const {
    uint64_t id = 0;
    for (Type t : types)
      id += hw::FieldIdImpl::getMaxFieldID(t) + 1;
    return id;
  }
  // Adds up the sizes of the elements before `index`. There is no range check: an index at or past
  // the end gives one more than the largest ID.
  uint64_t getFieldID(uint64_t index) const {
    uint64_t id = 1;
    uint64_t i = 0;
    for (Type t : types) {
      if (i++ == index)
        break;
      id += hw::FieldIdImpl::getMaxFieldID(t) + 1;
    }
    return id;
  }
  // Each element owns the IDs from `id` up to but excluding `next`. With element sizes 1, 3 and 1
  // the ranges start at 1, 2 and 5, so field ID 4 is below 5 and gives index 1.
  uint64_t getIndexForFieldID(uint64_t fieldID) const {
    NORVEX_ASSERT(fieldID != 0, "field ID 0 is the aggregate itself");
    uint64_t id = 1;
    uint64_t i = 0;
    for (Type t : types) {
      uint64_t next = id + hw::FieldIdImpl::getMaxFieldID(t) + 1;
      if (fieldID < next)
        return i;
      id = next;
      ++i;
    }
    // Reached for IDs beyond the last element's range, for which there is no index to return.
    llvm::report_fatal_error("norvex: field ID out of range");
  }
};
} // namespace

// Each element type is widened to Type, so FieldIDs works alike whatever static type the elements
// declare.
template <typename T> static auto elementTypes(T type) {
  return llvm::map_range(type.getElements(),
                         [](const auto &e) -> Type { return e.type; });
}

// decltype is needed because the range type contains a lambda and cannot be written out.
template <typename T> static auto bundleIDs(T type) {
  return FieldIDs<decltype(elementTypes(type))>{elementTypes(type)};
}

/// The element whose field-ID range holds `fieldID`, given the first field ID
/// of every element.
static uint64_t indexForFieldID(ArrayRef<uint64_t> fieldIDs,
                                uint64_t maxFieldID, uint64_t fieldID) {
  NORVEX_ASSERT(fieldID != 0, "field ID 0 is the aggregate itself");
  NORVEX_ASSERT(fieldID <= maxFieldID, "field ID out of range");
  // Finds the first element that starts after `fieldID`; the one before it holds the ID. With
  // first IDs 1, 2 and 5 and field ID 4, the search stops at index 2 and the result is 1. Field ID
  // 0 would step before the first element, which the first assertion rules out.
  auto it = llvm::upper_bound(fieldIDs, fieldID);
  return std::distance(fieldIDs.begin(), it) - 1;
}

static std::pair<uint64_t, bool> projectToChild(uint64_t fieldID,
                                                uint64_t childRoot,
                                                uint64_t childMax) {
  // The two parts are computed independently. If `fieldID` is below `childRoot` the unsigned
  // difference wraps, so the first value has a meaning only when the second is true. For a child
  // with root 2 and largest ID 2, the IDs 2 to 4 are inside, and 3 projects to 1.
  return {fieldID - childRoot,
          fieldID >= childRoot && fieldID <= childRoot + childMax};
}

// The type of the child at `index` of an aggregate; every element of a vector
// has the same type.
static Type childType(BundleType t, uint64_t i) { return t.getElementType(i); }
static Type childType(OpenBundleType t, uint64_t i) {
  return t.getElementType(i);
}
static Type childType(FVectorType t, uint64_t) { return t.getElementType(); }
static Type childType(OpenVectorType t, uint64_t) { return t.getElementType(); }
static Type childType(ClassType t, uint64_t i) { return t.getElement(i).type; }

// Field-ID queries that every aggregate answers the same way from its own
// numbering (getFieldID, getIndexForFieldID) and its child types.
template <typename T>
static std::pair<uint64_t, uint64_t>
aggregateIndexAndSubfieldID(T type, uint64_t fieldID) {
  // The second value is the ID relative to the child, where 0 is the child itself. With first IDs
  // 1, 2 and 5, field ID 4 gives index 1 and sub-ID 4 - 2 = 2.
  auto index = type.getIndexForFieldID(fieldID);
  return {index, fieldID - type.getFieldID(index)};
}

template <typename T>
static std::pair<Type, uint64_t> aggregateSubTypeByFieldID(T type,
                                                           uint64_t fieldID) {
  // ID 0 names the aggregate itself and has no child index; getIndexForFieldID asserts against it,
  // so it has to be handled first.
  if (fieldID == 0)
    return {type, 0};
  auto [index, sub] = type.getIndexAndSubfieldID(fieldID);
  // Goes down one level only. The returned ID is relative to the child, so a caller that wants a
  // deeper type has to continue from the child with it.
  return {childType(type, index), sub};
}

template <typename T>
static std::pair<uint64_t, bool>
aggregateProjectToChildFieldID(T type, uint64_t fieldID, uint64_t index) {
  // The index must name an existing child, since its first ID and its type are read without a
  // range check of their own here.
  return projectToChild(fieldID, type.getFieldID(index),
                        hw::FieldIdImpl::getMaxFieldID(childType(type, index)));
}

// Bundle-like types keep their numbering in the storage.
template <typename T> static uint64_t storedFieldID(T type, uint64_t index) {
  // Plain array access, so the index must be below the number of elements.
  return type.getImpl()->fieldIDs[index];
}
template <typename T>
static uint64_t storedIndexForFieldID(T type, uint64_t fieldID) {
  return indexForFieldID(type.getImpl()->fieldIDs, type.getImpl()->maxFieldID,
                         fieldID);
}

/// The element called `name`, if any.
template <typename T, typename Name>
static auto lookupElement(T type, Name name)
    -> std::optional<std::decay_t<decltype(type.getElements()[0])>> {
  // The optional holds a copy of the element, and a name that is not found gives an empty one.
  // Unnamed failure is not reported, so callers have to test the result.
  if (auto i = type.getElementIndex(name))
    return type.getElements()[*i];
  return std::nullopt;
}

// Elements of open aggregates may be types without a constness of their own
// (references, properties); those are left as they are.
static FIRRTLType withConst(FIRRTLType type) {
  // Open aggregates need their own mention because they are FIRRTL types but not FIRRTLBaseType.
  // The latter covers all hardware types, aliases included.
  return llvm::TypeSwitch<FIRRTLType, FIRRTLType>(type)
      .Case<FIRRTLBaseType, OpenBundleType, OpenVectorType>(
          [](auto t) { return t.getConstType(true); })
      .Default([](FIRRTLType t) { return t; });
}
static FIRRTLType withAllConstDropped(FIRRTLType type) {
  return llvm::TypeSwitch<FIRRTLType, FIRRTLType>(type)
      .Case<FIRRTLBaseType, OpenBundleType, OpenVectorType>(
          [](auto t) { return t.getAllConstDroppedType(); })
      .Default([](FIRRTLType t) { return t; });
}

//===----------------------------------------------------------------------===//
// BundleType
//===----------------------------------------------------------------------===//

template <typename Elements>
static LogicalResult
verifyUniqueNames(function_ref<InFlightDiagnostic()> emitError,
                  Elements elements, StringRef what) {
  // Names are StringAttrs, which the context uniques, so the set compares pointers rather than
  // characters. The first repeated name ends the check with an error.
  llvm::SmallDenseSet<StringAttr, 8> seen;
  for (auto &e : elements)
    if (!seen.insert(e.name).second)
      return emitError() << "duplicate field name '" << e.name.getValue()
                         << "' in " << what;
  return success();
}

// An empty bundle is accepted. Unique names matter because lookups by name return the first match.
LogicalResult BundleType::verify(function_ref<InFlightDiagnostic()> emitError,
                                 ArrayRef<BundleElement> elements, bool) {
  return verifyUniqueNames(emitError, elements, "bundle");
}

// Scans linearly. A StringAttr is compared by identity and a StringRef by its characters, so the
// attribute form is the cheaper one when a caller already has it.
template <typename T, typename E>
static std::optional<unsigned> findElement(ArrayRef<E> elements, T name) {
  for (auto [i, e] : llvm::enumerate(elements))
    if (e.name == name)
      return i;
  return std::nullopt;
}

// The array lives in the storage owned by the context, so the reference stays valid even after
// this type value goes out of scope.
ArrayRef<BundleElement> BundleType::getElements() const {
  return getImpl()->elements;
}
bool BundleType::getIsConst() const { return getImpl()->isConst; }

std::optional<unsigned> BundleType::getElementIndex(StringRef name) const {
  return findElement(getElements(), name);
}
std::optional<unsigned> BundleType::getElementIndex(StringAttr name) const {
  return findElement(getElements(), name);
}
std::optional<BundleElement> BundleType::getElement(StringRef name) const {
  return lookupElement(*this, name);
}
std::optional<BundleElement> BundleType::getElement(StringAttr name) const {
  return lookupElement(*this, name);
}
// Like the other accessors by index, this requires an index below the element count.
StringRef BundleType::getElementName(size_t index) const {
  return getElements()[index].name.getValue();
}
StringAttr BundleType::getElementNameAttr(size_t index) const {
  return getElements()[index].name;
}
FIRRTLBaseType BundleType::getElementType(size_t index) const {
  return getElements()[index].type;
}
// An unknown name gives a null type, which the caller has to test before use.
FIRRTLBaseType BundleType::getElementType(StringRef name) const {
  if (auto e = getElement(name))
    return e->type;
  return {};
}
// Elements are stored without the constness of the bundle around them. For const.Bundle<a:
// UInt<1>>, getElementType gives UInt<1> while this gives const.UInt<1>.
FIRRTLBaseType BundleType::getElementTypePreservingConst(size_t index) const {
  auto type = getElementType(index);
  return getIsConst() ? type.getConstType(true) : type;
}
// Only the flag of the bundle changes; the element list is reused as it is, so fields that are
// const themselves stay const.
BundleType BundleType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), getElements(), c);
}

// Read from the storage, so asking does not walk the elements again.
uint64_t BundleType::getMaxFieldID() const { return getImpl()->maxFieldID; }
uint64_t BundleType::getFieldID(uint64_t index) const {
  return storedFieldID(*this, index);
}
// A binary search over the stored IDs. The ID must lie between 1 and getMaxFieldID().
uint64_t BundleType::getIndexForFieldID(uint64_t fieldID) const {
  return storedIndexForFieldID(*this, fieldID);
}
std::pair<uint64_t, uint64_t>
BundleType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return aggregateIndexAndSubfieldID(*this, fieldID);
}
std::pair<Type, uint64_t>
BundleType::getSubTypeByFieldID(uint64_t fieldID) const {
  return aggregateSubTypeByFieldID(*this, fieldID);
}
Type BundleType::getFinalTypeByFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getFinalTypeByFieldID(*this, fieldID);
}
std::pair<uint64_t, bool>
BundleType::projectToChildFieldID(uint64_t fieldID, uint64_t index) const {
  return aggregateProjectToChildFieldID(*this, fieldID, index);
}

//===----------------------------------------------------------------------===//
// OpenBundleType
//===----------------------------------------------------------------------===//

LogicalResult
OpenBundleType::verify(function_ref<InFlightDiagnostic()> emitError,
                       ArrayRef<OpenBundleElement> elements, bool isConst) {
  // Null types have to be caught before the storage is built, because construct reads the
  // properties of each element's type.
  for (auto &e : elements)
    if (!e.type)
      return emitError() << "open bundle field '" << e.name.getValue()
                         << "' must have a FIRRTL type";
  return verifyUniqueNames(emitError, elements, "open bundle");
}

ArrayRef<OpenBundleElement> OpenBundleType::getElements() const {
  return getImpl()->elements;
}
bool OpenBundleType::getIsConst() const { return getImpl()->isConst; }

std::optional<unsigned> OpenBundleType::getElementIndex(StringRef name) const {
  return findElement(getElements(), name);
}
std::optional<unsigned> OpenBundleType::getElementIndex(StringAttr name) const {
  return findElement(getElements(), name);
}
std::optional<OpenBundleElement>
OpenBundleType::getElement(StringRef name) const {
  return lookupElement(*this, name);
}
std::optional<OpenBundleElement>
OpenBundleType::getElement(StringAttr name) const {
  return lookupElement(*this, name);
}
StringRef OpenBundleType::getElementName(size_t index) const {
  return getElements()[index].name.getValue();
}
StringAttr OpenBundleType::getElementNameAttr(size_t index) const {
  return getElements()[index].name;
}
// A field of an open bundle may be a reference or a property, so the static type is the wider
// FIRRTLType.
FIRRTLType OpenBundleType::getElementType(size_t index) const {
  return getElements()[index].type;
}
FIRRTLType OpenBundleType::getElementType(StringRef name) const {
  if (auto e = getElement(name))
    return e->type;
  return {};
}
FIRRTLType OpenBundleType::getElementTypePreservingConst(size_t index) const {
  auto type = getElementType(index);
  // Goes through withConst, since a reference or property field has no constness to set and is
  // returned unchanged.
  return getIsConst() ? withConst(type) : type;
}
OpenBundleType OpenBundleType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), getElements(), c);
}
OpenBundleType OpenBundleType::getAllConstDroppedType() const {
  // The flag comes from the stored properties, so a bundle without const parts returns at once.
  // Otherwise each field is rebuilt, with references and properties passed through as they are.
  if (!containsConst())
    return *this;
  SmallVector<OpenBundleElement> elems;
  for (auto &e : getElements())
    elems.emplace_back(e.name, e.isFlip, withAllConstDropped(e.type));
  return get(getContext(), elems, false);
}

uint64_t OpenBundleType::getMaxFieldID() const { return getImpl()->maxFieldID; }
uint64_t OpenBundleType::getFieldID(uint64_t index) const {
  return storedFieldID(*this, index);
}
uint64_t OpenBundleType::getIndexForFieldID(uint64_t fieldID) const {
  return storedIndexForFieldID(*this, fieldID);
}
std::pair<uint64_t, uint64_t>
OpenBundleType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return aggregateIndexAndSubfieldID(*this, fieldID);
}
std::pair<Type, uint64_t>
OpenBundleType::getSubTypeByFieldID(uint64_t fieldID) const {
  return aggregateSubTypeByFieldID(*this, fieldID);
}
Type OpenBundleType::getFinalTypeByFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getFinalTypeByFieldID(*this, fieldID);
}
std::pair<uint64_t, bool>
OpenBundleType::projectToChildFieldID(uint64_t fieldID, uint64_t index) const {
  return aggregateProjectToChildFieldID(*this, fieldID, index);
}

//===----------------------------------------------------------------------===//
// Vector-like types
//===----------------------------------------------------------------------===//

LogicalResult FVectorType::verify(function_ref<InFlightDiagnostic()> emitError,
                                  FIRRTLBaseType elementType, size_t, bool) {
  // Only a missing element type is refused; a length of zero is accepted.
  if (!elementType)
    return emitError() << "vector element type must be a hardware type";
  return success();
}

// The element is stored without the vector's constness, so a const vector of UInt<8> yields
// const.UInt<8> here and UInt<8> from getElementType.
FIRRTLBaseType FVectorType::getElementTypePreservingConst() const {
  auto type = getElementType();
  return getIsConst() ? type.getConstType(true) : type;
}
FVectorType FVectorType::getConstType(bool c) const {
  return c == getIsConst() ? *this
                           : get(getElementType(), getNumElements(), c);
}

// Every element has the same type, so each takes a block of equal size: one ID for itself plus its
// own largest ID. Vec<3, Bundle<a: UInt, b: UInt>> has blocks of 3 and a largest ID of 9. A vector
// of length zero gives 0.
template <typename T> static uint64_t vectorMaxFieldID(T type) {
  return type.getNumElements() *
         (hw::FieldIdImpl::getMaxFieldID(type.getElementType()) + 1);
}
// The blocks follow one another starting at 1, so with blocks of 3 the elements have the IDs 1, 4
// and 7.
template <typename T> static uint64_t vectorFieldID(T type, uint64_t index) {
  return 1 + index * (hw::FieldIdImpl::getMaxFieldID(type.getElementType()) + 1);
}
template <typename T>
static uint64_t vectorIndexForFieldID(T type, uint64_t fieldID) {
  NORVEX_ASSERT(fieldID != 0, "field ID 0 is the aggregate itself");
  NORVEX_ASSERT(fieldID <= vectorMaxFieldID(type), "field ID out of range");
  // Subtracting 1 lines the first block up with zero before dividing. With blocks of 3, field ID 5
  // gives (5 - 1) / 3 = 1; element 1 starts at ID 4, which leaves sub-ID 1.
  return (fieldID - 1) /
         (hw::FieldIdImpl::getMaxFieldID(type.getElementType()) + 1);
}

uint64_t FVectorType::getMaxFieldID() const { return vectorMaxFieldID(*this); }
uint64_t FVectorType::getFieldID(uint64_t index) const {
  return vectorFieldID(*this, index);
}
uint64_t FVectorType::getIndexForFieldID(uint64_t fieldID) const {
  return vectorIndexForFieldID(*this, fieldID);
}
std::pair<uint64_t, uint64_t>
FVectorType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return aggregateIndexAndSubfieldID(*this, fieldID);
}
std::pair<Type, uint64_t>
FVectorType::getSubTypeByFieldID(uint64_t fieldID) const {
  return aggregateSubTypeByFieldID(*this, fieldID);
}
Type FVectorType::getFinalTypeByFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getFinalTypeByFieldID(*this, fieldID);
}
std::pair<uint64_t, bool>
FVectorType::projectToChildFieldID(uint64_t fieldID, uint64_t index) const {
  return aggregateProjectToChildFieldID(*this, fieldID, index);
}

LogicalResult
OpenVectorType::verify(function_ref<InFlightDiagnostic()> emitError,
                       FIRRTLType elementType, size_t, bool) {
  if (!elementType)
    return emitError() << "open vector element type must be a FIRRTL type";
  return success();
}

FIRRTLType OpenVectorType::getElementTypePreservingConst() const {
  auto type = getElementType();
  // An element that is a reference or property keeps its type, since withConst changes only types
  // that have a constness.
  return getIsConst() ? withConst(type) : type;
}
OpenVectorType OpenVectorType::getConstType(bool c) const {
  return c == getIsConst() ? *this
                           : get(getElementType(), getNumElements(), c);
}
// Drops const from the vector and from everything inside its element type, while
// getConstType(false) would leave the element alone.
OpenVectorType OpenVectorType::getAllConstDroppedType() const {
  if (!containsConst())
    return *this;
  return get(withAllConstDropped(getElementType()), getNumElements(), false);
}

uint64_t OpenVectorType::getMaxFieldID() const {
  return vectorMaxFieldID(*this);
}
uint64_t OpenVectorType::getFieldID(uint64_t index) const {
  return vectorFieldID(*this, index);
}
uint64_t OpenVectorType::getIndexForFieldID(uint64_t fieldID) const {
  return vectorIndexForFieldID(*this, fieldID);
}
std::pair<uint64_t, uint64_t>
OpenVectorType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return aggregateIndexAndSubfieldID(*this, fieldID);
}
std::pair<Type, uint64_t>
OpenVectorType::getSubTypeByFieldID(uint64_t fieldID) const {
  return aggregateSubTypeByFieldID(*this, fieldID);
}
Type OpenVectorType::getFinalTypeByFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getFinalTypeByFieldID(*this, fieldID);
}
std::pair<uint64_t, bool>
OpenVectorType::projectToChildFieldID(uint64_t fieldID, uint64_t index) const {
  return aggregateProjectToChildFieldID(*this, fieldID, index);
}

//===----------------------------------------------------------------------===//
// FEnumType
//===----------------------------------------------------------------------===//

LogicalResult FEnumType::verify(function_ref<InFlightDiagnostic()> emitError,
                                ArrayRef<FEnumElement> elements, bool) {
  if (failed(verifyUniqueNames(emitError, elements, "enum")))
    return failure();
  llvm::SmallDenseSet<uint64_t, 8> values;
  for (auto &e : elements) {
    // The null test must come before getType. The width test means that each stored value has 32
    // bits, so getElementValue can narrow it to uint32_t without loss.
    if (!e.value || !e.value.getType().isUnsignedInteger(32))
      return emitError() << "enum variant '" << e.name.getValue()
                         << "' value must be a ui32 integer";
    // getIndexForValue returns the first variant with a given value, so a repeated value would
    // hide the later variant.
    if (!values.insert(e.value.getValue().getZExtValue()).second)
      return emitError() << "duplicate enum variant value "
                         << e.value.getValue().getZExtValue();
    // The null test comes first because isPassive reads the type. getPassiveType depends on this
    // rule when it returns enums unchanged.
    if (!e.type || !e.type.isPassive())
      return emitError() << "enum variant '" << e.name.getValue()
                         << "' payload must be a passive hardware type";
  }
  return success();
}

std::optional<unsigned> FEnumType::getElementIndex(StringRef name) const {
  return findElement(getElements(), name);
}
std::optional<unsigned> FEnumType::getElementIndex(StringAttr name) const {
  return findElement(getElements(), name);
}
std::optional<FEnumElement> FEnumType::getElement(StringRef name) const {
  return lookupElement(*this, name);
}
StringRef FEnumType::getElementName(size_t index) const {
  return getElements()[index].name.getValue();
}
StringAttr FEnumType::getElementNameAttr(size_t index) const {
  return getElements()[index].name;
}
IntegerAttr FEnumType::getElementValueAttr(size_t index) const {
  return getElements()[index].value;
}
uint32_t FEnumType::getElementValue(size_t index) const {
  return getElements()[index].value.getValue().getZExtValue();
}
FIRRTLBaseType FEnumType::getElementType(size_t index) const {
  return getElements()[index].type;
}
FIRRTLBaseType FEnumType::getElementTypePreservingConst(size_t index) const {
  auto type = getElementType(index);
  return getIsConst() ? type.getConstType(true) : type;
}
// Values may have gaps and appear in any order, so a value cannot be used as an index and the
// variants are searched. A value that no variant has gives an empty optional.
std::optional<unsigned> FEnumType::getIndexForValue(uint32_t value) const {
  for (auto [i, e] : llvm::enumerate(getElements()))
    if (e.value.getValue().getZExtValue() == value)
      return i;
  return std::nullopt;
}
// The tag must hold the largest value, not merely the number of variants. With the values 0 and 5,
// Log2_64(5) is 2, so the tag has 3 bits. Zero has no logarithm and is split off: an enum that is
// empty or has only a variant of value 0 needs no tag.
uint32_t FEnumType::getTagWidth() const {
  uint64_t maxValue = 0;
  for (auto &e : getElements())
    maxValue = std::max(maxValue, e.value.getValue().getZExtValue());
  return maxValue == 0 ? 0 : llvm::Log2_64(maxValue) + 1;
}
// Variants share the payload bits, so only the widest payload counts: values up to 5 with payloads
// of 8 and 4 bits give 3 + 8 = 11. One payload of unknown width makes the whole width unknown,
// even if another is known to be wide.
int32_t FEnumType::getBitWidthOrSentinel() const {
  int32_t payload = 0;
  for (auto &e : getElements()) {
    // Uses the free function because the sentinel method answers -2 for bundles and vectors, which
    // are allowed as payloads.
    auto w = getBitWidth(e.type);
    if (!w)
      return -1;
    payload = std::max<int32_t>(payload, *w);
  }
  return getTagWidth() + payload;
}
FEnumType FEnumType::getConstType(bool c) const {
  return c == getIsConst() ? *this : get(getContext(), getElements(), c);
}

//===----------------------------------------------------------------------===//
// BaseTypeAliasType
//===----------------------------------------------------------------------===//

FIRRTLBaseType BaseTypeAliasType::getAnonymousType() const {
  // The inner type can contain further aliases, so the request is passed on rather than returning
  // the inner type directly.
  return getInnerType().getAnonymousType();
}

// Keeps the alias name around the changed inner type, so aliases with the same name can wrap
// different types. Code must not treat the name alone as identifying the type. An unchanged inner
// type gives the same alias back.
FIRRTLBaseType BaseTypeAliasType::getModifiedType(FIRRTLBaseType inner) const {
  if (inner == getInnerType())
    return *this;
  return get(getName(), inner);
}

// An alias adds no level to the numbering; all its field IDs are those of the inner type.
uint64_t BaseTypeAliasType::getMaxFieldID() const {
  return hw::FieldIdImpl::getMaxFieldID(getInnerType());
}
std::pair<Type, uint64_t>
BaseTypeAliasType::getSubTypeByFieldID(uint64_t fieldID) const {
  // ID 0 is answered here so that the alias itself comes back. Passing it on would return the
  // inner type and lose the name. For deeper IDs the alias is bypassed.
  if (fieldID == 0)
    return {*this, 0};
  return hw::FieldIdImpl::getSubTypeByFieldID(getInnerType(), fieldID);
}
Type BaseTypeAliasType::getFinalTypeByFieldID(uint64_t fieldID) const {
  if (fieldID == 0)
    return *this;
  return hw::FieldIdImpl::getFinalTypeByFieldID(getInnerType(), fieldID);
}
std::pair<uint64_t, bool>
BaseTypeAliasType::projectToChildFieldID(uint64_t fieldID,
                                         uint64_t index) const {
  return hw::FieldIdImpl::projectToChildFieldID(getInnerType(), fieldID,
                                                index);
}
uint64_t BaseTypeAliasType::getIndexForFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getIndexForFieldID(getInnerType(), fieldID);
}
uint64_t BaseTypeAliasType::getFieldID(uint64_t index) const {
  return hw::FieldIdImpl::getFieldID(getInnerType(), index);
}
std::pair<uint64_t, uint64_t>
BaseTypeAliasType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getIndexAndSubfieldID(getInnerType(), fieldID);
}

//===----------------------------------------------------------------------===//
// RefType and LHSType: numbered like their inner type; the sub-elements of a
// reference are references.
//===----------------------------------------------------------------------===//

LogicalResult RefType::verify(function_ref<InFlightDiagnostic()> emitError,
                              FIRRTLBaseType type, bool, SymbolRefAttr) {
  // A null type has to be refused first, as the next check reads the type's properties.
  if (!type)
    return emitError() << "probe inner type must be a hardware type";
  if (!type.isPassive())
    return emitError() << "probe inner type must be passive, got "
                       << Type(type);
  return success();
}

// A sub-element of a reference is a reference of the same kind; likewise for
// left-hand-side types.
static Type rewrap(RefType ref, Type inner) {
  // The cast holds because a reference wraps a hardware type, and the children of hardware
  // aggregates are hardware types too. The forceable flag and the layer carry over to the
  // sub-reference.
  return RefType::get(llvm::cast<FIRRTLBaseType>(inner), ref.getForceable(),
                      ref.getLayer());
}
static Type rewrap(LHSType, Type inner) {
  return LHSType::get(llvm::cast<FIRRTLBaseType>(inner));
}

template <typename T>
static std::pair<Type, uint64_t> wrapperSubTypeByFieldID(T type,
                                                         uint64_t fieldID) {
  // ID 0 is the wrapper itself and is returned as it is, without being taken apart and rebuilt.
  if (fieldID == 0)
    return {type, 0};
  auto [sub, rest] =
      hw::FieldIdImpl::getSubTypeByFieldID(type.getType(), fieldID);
  // Looks up the child inside the wrapper and wraps it again. For Probe<Bundle<a: UInt<1>, b:
  // UInt<2>>>, field ID 2 finds UInt<2> with rest 0, and the result is Probe<UInt<2>>.
  return {rewrap(type, sub), rest};
}

template <typename T>
static Type wrapperFinalTypeByFieldID(T type, uint64_t fieldID) {
  if (fieldID == 0)
    return type;
  return rewrap(
      type, hw::FieldIdImpl::getFinalTypeByFieldID(type.getType(), fieldID));
}

uint64_t RefType::getMaxFieldID() const {
  return hw::FieldIdImpl::getMaxFieldID(getType());
}
std::pair<Type, uint64_t> RefType::getSubTypeByFieldID(uint64_t fieldID) const {
  return wrapperSubTypeByFieldID(*this, fieldID);
}
Type RefType::getFinalTypeByFieldID(uint64_t fieldID) const {
  return wrapperFinalTypeByFieldID(*this, fieldID);
}
std::pair<uint64_t, bool>
RefType::projectToChildFieldID(uint64_t fieldID, uint64_t index) const {
  return hw::FieldIdImpl::projectToChildFieldID(getType(), fieldID, index);
}
uint64_t RefType::getIndexForFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getIndexForFieldID(getType(), fieldID);
}
uint64_t RefType::getFieldID(uint64_t index) const {
  return hw::FieldIdImpl::getFieldID(getType(), index);
}
std::pair<uint64_t, uint64_t>
RefType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getIndexAndSubfieldID(getType(), fieldID);
}

uint64_t LHSType::getMaxFieldID() const {
  return hw::FieldIdImpl::getMaxFieldID(getType());
}
std::pair<Type, uint64_t> LHSType::getSubTypeByFieldID(uint64_t fieldID) const {
  return wrapperSubTypeByFieldID(*this, fieldID);
}
Type LHSType::getFinalTypeByFieldID(uint64_t fieldID) const {
  return wrapperFinalTypeByFieldID(*this, fieldID);
}
std::pair<uint64_t, bool>
LHSType::projectToChildFieldID(uint64_t fieldID, uint64_t index) const {
  return hw::FieldIdImpl::projectToChildFieldID(getType(), fieldID, index);
}
uint64_t LHSType::getIndexForFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getIndexForFieldID(getType(), fieldID);
}
uint64_t LHSType::getFieldID(uint64_t index) const {
  return hw::FieldIdImpl::getFieldID(getType(), index);
}
std::pair<uint64_t, uint64_t>
LHSType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getIndexAndSubfieldID(getType(), fieldID);
}

//===----------------------------------------------------------------------===//
// DomainType
//===----------------------------------------------------------------------===//

LogicalResult DomainType::verify(function_ref<InFlightDiagnostic()> emitError,
                                 FlatSymbolRefAttr name, ArrayAttr fields) {
  if (!name)
    return emitError() << "domain type needs the symbol of its domain";
  if (!fields)
    return emitError() << "domain type needs a field list";
  // TypePrinter casts each field to DomainFieldAttr without testing it, so the check has to be
  // made here.
  for (auto field : fields)
    if (!llvm::isa<DomainFieldAttr>(field))
      return emitError() << "domain fields must be #firrtl.domain_field "
                            "attributes";
  return success();
}

DomainType DomainType::getFromDomainOp(Operation *op) {
  auto *ctx = op->getContext();
  // The op must carry a symbol name, since it becomes the name of the domain type.
  auto name = op->getAttrOfType<StringAttr>(SymbolTable::getSymbolAttrName());
  auto fields = llvm::dyn_cast_or_null<ArrayAttr>(
      op->getAttrDictionary().get("fields"));
  // An op whose `fields` is absent or not an array yields an empty list rather than a null one,
  // which DomainType::verify would refuse.
  if (!fields)
    fields = ArrayAttr::get(ctx, {});
  return DomainType::get(ctx, FlatSymbolRefAttr::get(name), fields);
}

//===----------------------------------------------------------------------===//
// ClassType
//===----------------------------------------------------------------------===//

std::optional<unsigned> ClassType::getElementIndex(StringRef name) const {
  return findElement(getElements(), name);
}
std::optional<ClassElement> ClassType::getElement(StringRef name) const {
  return lookupElement(*this, name);
}

uint64_t ClassType::getMaxFieldID() const {
  // Classes have no numbering in their storage, so it is worked out from the element types on each
  // call. The results follow the same scheme as for bundles.
  return bundleIDs(*this).getMaxFieldID();
}
uint64_t ClassType::getFieldID(uint64_t index) const {
  return bundleIDs(*this).getFieldID(index);
}
uint64_t ClassType::getIndexForFieldID(uint64_t fieldID) const {
  return bundleIDs(*this).getIndexForFieldID(fieldID);
}
std::pair<uint64_t, uint64_t>
ClassType::getIndexAndSubfieldID(uint64_t fieldID) const {
  return aggregateIndexAndSubfieldID(*this, fieldID);
}
std::pair<Type, uint64_t>
ClassType::getSubTypeByFieldID(uint64_t fieldID) const {
  return aggregateSubTypeByFieldID(*this, fieldID);
}
Type ClassType::getFinalTypeByFieldID(uint64_t fieldID) const {
  return hw::FieldIdImpl::getFinalTypeByFieldID(*this, fieldID);
}
std::pair<uint64_t, bool>
ClassType::projectToChildFieldID(uint64_t fieldID, uint64_t index) const {
  return aggregateProjectToChildFieldID(*this, fieldID, index);
}

//===----------------------------------------------------------------------===//
// Textual form
//===----------------------------------------------------------------------===//

namespace {
/// Parses the FIRRTL notation of a type whose mnemonic has been read.
struct TypeParser {
  AsmParser &parser;
  // Start of the type's text. Errors found only once the type is complete are reported here, not
  // at the place the parser has reached by then.
  SMLoc loc;
  MLIRContext *ctx;

  InFlightDiagnostic emitError() { return parser.emitError(loc); }
  // The returned function captures `this`, so it must not outlive the parser object. It is handed
  // to getChecked, which uses it while verifying.
  std::function<InFlightDiagnostic()> errorFn() {
    return [this]() { return parser.emitError(loc); };
  }

  ParseResult parseName(StringAttr &name) {
    std::string text;
    // The string form admits names that are not plain keywords. TypePrinter::printName writes the
    // matching form, so any name can be read back.
    if (parser.parseKeywordOrString(&text))
      return failure();
    name = StringAttr::get(ctx, text);
    return success();
  }

  ParseResult parseWidth(int32_t &width) {
    // Without angle brackets the width is unknown: `UInt` gives -1, whereas `UInt<0>` gives a
    // known width of 0.
    width = -1;
    if (failed(parser.parseOptionalLess()))
      return success();
    auto widthLoc = parser.getCurrentLocation();
    // Read with 64 bits so that a number too large for int32_t can be reported instead of being
    // cut down by the assignment below.
    int64_t value;
    if (parser.parseInteger(value))
      return failure();
    if (value < 0 || value > INT32_MAX)
      return parser.emitError(widthLoc, "invalid width ")
             << value << "; widths are non-negative";
    width = value;
    return parser.parseGreater();
  }

  ParseResult parseBaseType(FIRRTLBaseType &result) {
    return parseNestedBaseType(parser, result);
  }

  ParseResult parseFIRRTLType(FIRRTLType &result) {
    // Taken before parsing, so that an error about the kind of type points at its first character.
    // Nested parsing also accepts types of other dialects, which are turned away here.
    auto typeLoc = parser.getCurrentLocation();
    Type type;
    if (parseNestedType(parser, type))
      return failure();
    result = llvm::dyn_cast<FIRRTLType>(type);
    if (!result)
      return parser.emitError(typeLoc, "expected a FIRRTL type, got ") << type;
    return success();
  }

  /// `[flip] name: T` fields of bundles and open bundles.
  template <typename Element, typename T>
  ParseResult parseFields(SmallVectorImpl<Element> &out,
                          function_ref<ParseResult(T &)> parseElt) {
    // The caller has consumed the `<`, and this function consumes the `>`. `Bundle<>` is valid and
    // has no fields.
    if (succeeded(parser.parseOptionalGreater()))
      return success();
    do {
      bool isFlip = false;
      StringAttr name;
      // What follows `flip` decides its role: `flip: T` is a field of that name, `flip a: T` flips
      // field a, and `flip flip: T` flips a field called flip.
      if (succeeded(parser.parseOptionalKeyword("flip"))) {
        // A field may itself be called "flip".
        if (succeeded(parser.parseOptionalColon())) {
          name = StringAttr::get(ctx, "flip");
        } else {
          isFlip = true;
          if (parseName(name) || parser.parseColon())
            return failure();
        }
      } else if (parseName(name) || parser.parseColon()) {
        return failure();
      }
      T type;
      if (parseElt(type))
        return failure();
      out.emplace_back(name, isFlip, type);
    } while (succeeded(parser.parseOptionalComma()));
    return parser.parseGreater();
  }

  Type parse(StringRef mnemonic) {
    // Nested types are parsed by nested calls, so the depth is counted per
    // thread across them.
    static thread_local unsigned depth = 0;
    // Bounds the recursion, so that very deep input ends in a diagnostic rather than exhausting
    // the stack.
    if (depth > kMaxTypeNestingDepth) {
      emitError() << "type nesting exceeds the limit of "
                  << kMaxTypeNestingDepth << " levels";
      return {};
    }
    // Counted after the check, because the early return above has no scope exit to undo the count.
    // From here on each way out lowers it again, failed parses included; otherwise an error would
    // shrink the limit for later types on this thread.
    ++depth;
    auto leave = llvm::make_scope_exit([] { --depth; });
    // MLIR keywords may contain dots, so `const.UInt` arrives as one word. A single prefix is
    // removed, so `const.const.UInt` ends as an unknown type.
    bool isConst = mnemonic.consume_front("const.");
    Type result = parseKind(mnemonic, isConst);
    // parseKind ignores the flag for kinds without constness, so `const.String` would silently
    // lose its prefix without this check. A null result has already been reported and gets no
    // second error.
    if (result && isConst &&
        !llvm::isa<FIRRTLBaseType, OpenBundleType, OpenVectorType>(result)) {
      emitError() << "only hardware types can be 'const'";
      return {};
    }
    return result;
  }

  // Returns null after an error has been reported. The getChecked calls run the verifier and also
  // give null when it fails, whereas `get` is used for kinds whose parts have been checked while
  // parsing.
  Type parseKind(StringRef mnemonic, bool isConst) {
    if (mnemonic == "UInt" || mnemonic == "SInt" || mnemonic == "Analog") {
      int32_t width;
      if (parseWidth(width))
        return {};
      if (mnemonic == "UInt")
        return UIntType::getChecked(errorFn(), ctx, width, isConst);
      if (mnemonic == "SInt")
        return SIntType::getChecked(errorFn(), ctx, width, isConst);
      return AnalogType::getChecked(errorFn(), ctx, width, isConst);
    }
    if (mnemonic == "Clock")
      return ClockType::get(ctx, isConst);
    if (mnemonic == "Reset")
      return ResetType::get(ctx, isConst);
    if (mnemonic == "AsyncReset")
      return AsyncResetType::get(ctx, isConst);

    if (mnemonic == "Bundle") {
      SmallVector<BundleElement> elems;
      if (parser.parseLess() ||
          parseFields<BundleElement, FIRRTLBaseType>(
              elems, [&](FIRRTLBaseType &t) { return parseBaseType(t); }))
        return {};
      return BundleType::getChecked(errorFn(), ctx, elems, isConst);
    }
    if (mnemonic == "OpenBundle") {
      SmallVector<OpenBundleElement> elems;
      if (parser.parseLess() ||
          parseFields<OpenBundleElement, FIRRTLType>(
              elems, [&](FIRRTLType &t) { return parseFIRRTLType(t); }))
        return {};
      return OpenBundleType::getChecked(errorFn(), ctx, elems, isConst);
    }
    // Both vector kinds start with the length, as in `Vec<4, UInt<8>>`. They differ in the element
    // parser: the closed kind accepts hardware types only, the open kind any FIRRTL type.
    if (mnemonic == "Vec" || mnemonic == "OpenVec") {
      uint64_t count;
      if (parser.parseLess() || parser.parseInteger(count) ||
          parser.parseComma())
        return {};
      if (mnemonic == "Vec") {
        FIRRTLBaseType elem;
        if (parseBaseType(elem) || parser.parseGreater())
          return {};
        return FVectorType::getChecked(errorFn(), elem, count, isConst);
      }
      FIRRTLType elem;
      if (parseFIRRTLType(elem) || parser.parseGreater())
        return {};
      return OpenVectorType::getChecked(errorFn(), elem, count, isConst);
    }
    if (mnemonic == "Enum") {
      SmallVector<FEnumElement> elems;
      if (parser.parseLess())
        return {};
      auto ui32 = IntegerType::get(ctx, 32, IntegerType::Unsigned);
      // Payload of a variant written without a type. The printer leaves out exactly this type, so
      // the two places must agree.
      auto noPayload = UIntType::get(ctx, 0);
      if (failed(parser.parseOptionalGreater())) {
        // A variant without an explicit value gets one more than the variant before it, starting
        // at 0. `A, B = 5, C` therefore gives the values 0, 5 and 6.
        uint64_t next = 0;
        do {
          StringAttr name;
          if (parseName(name))
            return {};
          uint64_t value = next;
          if (succeeded(parser.parseOptionalEqual())) {
            auto valueLoc = parser.getCurrentLocation();
            if (parser.parseInteger(value))
              return {};
            if (value > UINT32_MAX) {
              parser.emitError(valueLoc, "enum value does not fit in 32 bits");
              return {};
            }
          }
          FIRRTLBaseType payload = noPayload;
          if (succeeded(parser.parseOptionalColon()) && parseBaseType(payload))
            return {};
          elems.emplace_back(name, IntegerAttr::get(ui32, value), payload);
          next = value + 1;
        } while (succeeded(parser.parseOptionalComma()));
        if (parser.parseGreater())
          return {};
      }
      return FEnumType::getChecked(errorFn(), ctx, elems, isConst);
    }
    if (mnemonic == "Alias") {
      StringAttr name;
      FIRRTLBaseType inner;
      if (parser.parseLess() || parseName(name) || parser.parseEqual() ||
          parseBaseType(inner) || parser.parseGreater())
        return {};
      // An alias has no const flag of its own, so the prefix goes to the inner type.
      // `const.Alias<X = UInt<1>>` is stored, and printed again, as `Alias<X = const.UInt<1>>`.
      if (isConst)
        inner = inner.getConstType(true);
      return BaseTypeAliasType::get(name, inner);
    }
    if (mnemonic == "Probe" || mnemonic == "RWProbe") {
      FIRRTLBaseType inner;
      // Stays null if no layer is written, and the printer then leaves it out.
      SymbolRefAttr layer;
      if (parser.parseLess() || parseBaseType(inner))
        return {};
      if (succeeded(parser.parseOptionalComma()) &&
          parser.parseAttribute(layer))
        return {};
      if (parser.parseGreater())
        return {};
      return RefType::getChecked(errorFn(), inner, mnemonic == "RWProbe",
                                 layer);
    }
    if (mnemonic == "LHS") {
      FIRRTLBaseType inner;
      if (parser.parseLess() || parseBaseType(inner) || parser.parseGreater())
        return {};
      return LHSType::get(inner);
    }
    if (mnemonic == "FString")
      return FStringType::get(ctx);
    if (mnemonic == "Integer")
      return FIntegerType::get(ctx);
    if (mnemonic == "String")
      return StringType::get(ctx);
    if (mnemonic == "Bool")
      return BoolType::get(ctx);
    if (mnemonic == "Double")
      return DoubleType::get(ctx);
    if (mnemonic == "Path")
      return PathType::get(ctx);
    if (mnemonic == "AnyRef")
      return AnyRefType::get(ctx);
    if (mnemonic == "List") {
      FIRRTLType elem;
      if (parser.parseLess())
        return {};
      // Kept because the test for a property type comes after the element has been consumed, and
      // the error should point at the element.
      auto eltLoc = parser.getCurrentLocation();
      if (parseFIRRTLType(elem) || parser.parseGreater())
        return {};
      auto prop = llvm::dyn_cast<PropertyType>(elem);
      if (!prop) {
        parser.emitError(eltLoc, "list element must be a property type");
        return {};
      }
      return ListType::get(prop);
    }
    if (mnemonic == "Class") {
      FlatSymbolRefAttr name;
      SmallVector<ClassElement> elems;
      if (parser.parseLess() || parser.parseAttribute(name) ||
          parser.parseLParen())
        return {};
      // `Class<@C()>` is valid and has no elements. Otherwise each element needs an explicit
      // direction, which has no default.
      if (failed(parser.parseOptionalRParen())) {
        do {
          Direction dir;
          if (succeeded(parser.parseOptionalKeyword("input")))
            dir = Direction::In;
          else if (succeeded(parser.parseOptionalKeyword("output")))
            dir = Direction::Out;
          else {
            parser.emitError(parser.getCurrentLocation(),
                             "expected 'input' or 'output'");
            return {};
          }
          StringAttr elName;
          // Elements may have any type, including those of other dialects, so they are read with
          // parseNestedType and not narrowed to a FIRRTL type.
          Type elType;
          if (parseName(elName) || parser.parseColon() ||
              parseNestedType(parser, elType))
            return {};
          elems.emplace_back(elName, elType, dir);
        } while (succeeded(parser.parseOptionalComma()));
        if (parser.parseRParen())
          return {};
      }
      if (parser.parseGreater())
        return {};
      return ClassType::get(name, elems);
    }
    if (mnemonic == "Domain") {
      FlatSymbolRefAttr name;
      SmallVector<Attribute> fields;
      if (parser.parseLess() || parser.parseAttribute(name))
        return {};
      // Every field is introduced by a comma, the first one included, because the name comes
      // before it: `Domain<@D, a: String>`. A domain without fields is just `Domain<@D>`.
      while (succeeded(parser.parseOptionalComma())) {
        StringAttr fieldName;
        Type fieldType;
        if (parseName(fieldName) || parser.parseColon() ||
            parseNestedType(parser, fieldType))
          return {};
        fields.push_back(DomainFieldAttr::get(ctx, fieldName, fieldType));
      }
      if (parser.parseGreater())
        return {};
      return DomainType::getChecked(errorFn(), ctx, name,
                                    ArrayAttr::get(ctx, fields));
    }
    // parseFields consumes the `flip` of a field, so the word arrives here only where a type was
    // expected. It gets its own message because `unknown type` would be misleading.
    if (mnemonic == "flip") {
      emitError() << "'flip' is only allowed on bundle fields";
      return {};
    }
    emitError() << "unknown FIRRTL type '" << mnemonic << "'";
    return {};
  }
};

/// Prints the FIRRTL notation of a type, without the dialect prefix.
struct TypePrinter {
  AsmPrinter &p;

  void printName(StringAttr name) { p.printKeywordOrString(name.getValue()); }

  void printWidth(int32_t width) {
    // An unknown width prints nothing and a width of zero prints `<0>`, matching what parseWidth
    // reads.
    if (width >= 0)
      p << '<' << width << '>';
  }

  void print(Type type) {
    // The first matching case wins, so the alias has to stand before FIRRTLBaseType. isConst on an
    // alias answers for its inner type, and the prefix would then appear both on the alias and on
    // the type inside it.
    bool isConst = llvm::TypeSwitch<Type, bool>(type)
                       .Case<BaseTypeAliasType>([](auto) { return false; })
                       .Case<FIRRTLBaseType>([](auto t) { return t.isConst(); })
                       .Case<OpenBundleType, OpenVectorType>(
                           [](auto t) { return t.getIsConst(); })
                       .Default([](Type) { return false; });
    if (isConst)
      p << "const.";
    llvm::TypeSwitch<Type>(type)
        .Case<UIntType>([&](UIntType t) {
          p << "UInt";
          printWidth(t.getWidthOrSentinel());
        })
        .Case<SIntType>([&](SIntType t) {
          p << "SInt";
          printWidth(t.getWidthOrSentinel());
        })
        .Case<AnalogType>([&](AnalogType t) {
          p << "Analog";
          printWidth(t.getWidthOrSentinel());
        })
        .Case<ClockType>([&](auto) { p << "Clock"; })
        .Case<ResetType>([&](auto) { p << "Reset"; })
        .Case<AsyncResetType>([&](auto) { p << "AsyncReset"; })
        .Case<BundleType, OpenBundleType>([&](auto t) {
          p << (llvm::isa<OpenBundleType>(t) ? "OpenBundle<" : "Bundle<");
          llvm::interleaveComma(t.getElements(), p, [&](auto &e) {
            printField(e.name, e.isFlip, e.type);
          });
          p << '>';
        })
        .Case<FVectorType, OpenVectorType>([&](auto t) {
          p << (llvm::isa<OpenVectorType>(t) ? "OpenVec<" : "Vec<")
            << t.getNumElements() << ", ";
          printNestedType(p, t.getElementType());
          p << '>';
        })
        .Case<FEnumType>([&](FEnumType t) {
          p << "Enum<";
          // Repeats the parser's counting, so a value is written only where it breaks the
          // sequence: 0, 5, 6 prints as `A, B = 5, C`. Both sides must count alike, or the text
          // would read back as other values.
          uint64_t next = 0;
          auto noPayload = UIntType::get(t.getContext(), 0);
          llvm::interleaveComma(t.getElements(), p, [&](auto &e) {
            printName(e.name);
            uint64_t value = e.value.getValue().getZExtValue();
            if (value != next)
              p << " = " << value;
            next = value + 1;
            // A const UInt<0> is a different type from the default payload and is therefore
            // written out, which keeps its constness when read back.
            if (e.type != noPayload) {
              p << ": ";
              printNestedType(p, e.type);
            }
          });
          p << '>';
        })
        .Case<BaseTypeAliasType>([&](BaseTypeAliasType t) {
          p << "Alias<";
          printName(t.getName());
          p << " = ";
          printNestedType(p, t.getInnerType());
          p << '>';
        })
        .Case<RefType>([&](RefType t) {
          p << (t.getForceable() ? "RWProbe<" : "Probe<");
          printNestedType(p, t.getType());
          if (t.getLayer()) {
            p << ", ";
            p.printAttribute(t.getLayer());
          }
          p << '>';
        })
        .Case<LHSType>([&](LHSType t) {
          p << "LHS<";
          printNestedType(p, t.getType());
          p << '>';
        })
        .Case<FStringType>([&](auto) { p << "FString"; })
        .Case<FIntegerType>([&](auto) { p << "Integer"; })
        .Case<StringType>([&](auto) { p << "String"; })
        .Case<BoolType>([&](auto) { p << "Bool"; })
        .Case<DoubleType>([&](auto) { p << "Double"; })
        .Case<PathType>([&](auto) { p << "Path"; })
        .Case<AnyRefType>([&](auto) { p << "AnyRef"; })
        .Case<ListType>([&](ListType t) {
          p << "List<";
          printNestedType(p, t.getElementType());
          p << '>';
        })
        .Case<ClassType>([&](ClassType t) {
          p << "Class<";
          p.printAttribute(t.getNameAttr());
          p << '(';
          llvm::interleaveComma(t.getElements(), p, [&](auto &e) {
            p << (e.direction == Direction::Out ? "output " : "input ");
            printName(e.name);
            p << ": ";
            printNestedType(p, e.type);
          });
          p << ")>";
        })
        .Case<DomainType>([&](DomainType t) {
          p << "Domain<";
          p.printAttribute(t.getName());
          for (auto attr : t.getFields()) {
            // DomainType::verify has checked that each field is a DomainFieldAttr, so the cast
            // holds.
            auto field = llvm::cast<DomainFieldAttr>(attr);
            p << ", ";
            printName(field.getName());
            p << ": ";
            printNestedType(p, field.getType());
          }
          p << '>';
        })
        .Default([&](Type t) { p.printType(t); });
  }

  void printField(StringAttr name, bool isFlip, Type type) {
    if (isFlip)
      p << "flip ";
    printName(name);
    p << ": ";
    printNestedType(p, type);
  }
};
} // namespace

ParseResult firrtl::parseNestedType(AsmParser &parser, Type &result) {
  // Types of other dialects and builtin types keep their usual form.
  auto generic = parser.parseOptionalType(result);
  // The optional has a value as soon as the input looked like such a type, whether parsing it
  // worked or failed. Without a value nothing has been consumed, and a bare FIRRTL keyword is
  // expected next.
  if (generic.has_value())
    return *generic;
  auto loc = parser.getCurrentLocation();
  StringRef mnemonic;
  if (parser.parseKeyword(&mnemonic))
    return failure();
  TypeParser tp{parser, loc, parser.getContext()};
  result = tp.parse(mnemonic);
  // A null type means that TypeParser has reported an error already, so only the failure is passed
  // on.
  return success(result != nullptr);
}

ParseResult firrtl::parseNestedBaseType(AsmParser &parser,
                                        FIRRTLBaseType &result) {
  // Remembered so that the error below points at the type and not past it.
  auto loc = parser.getCurrentLocation();
  Type type;
  if (parseNestedType(parser, type))
    return failure();
  // Turns away references, properties and open aggregates along with types of other dialects, as
  // none of these is a FIRRTLBaseType.
  result = llvm::dyn_cast<FIRRTLBaseType>(type);
  if (!result)
    return parser.emitError(loc, "expected a hardware type, got ") << type;
  return success();
}

void firrtl::printNestedType(AsmPrinter &printer, Type type) {
  // Types of this dialect are printed without the dialect prefix and all others in full, which is
  // the distinction parseNestedType makes when reading.
  if (llvm::isa<FIRRTLType>(type)) {
    TypePrinter{printer}.print(type);
    return;
  }
  printer.printType(type);
}

Type FIRRTLDialect::parseType(DialectAsmParser &parser) const {
  auto loc = parser.getCurrentLocation();
  StringRef mnemonic;
  // Entry point for a type written with its dialect prefix, which MLIR has consumed by now. What
  // follows can only be a FIRRTL type, so the attempt that parseNestedType makes for other
  // dialects is not needed.
  if (parser.parseKeyword(&mnemonic))
    return {};
  TypeParser tp{parser, loc, parser.getContext()};
  return tp.parse(mnemonic);
}

void FIRRTLDialect::printType(Type type, DialectAsmPrinter &os) const {
  TypePrinter{os}.print(type);
}

//===----------------------------------------------------------------------===//
// Type utilities
//===----------------------------------------------------------------------===//

FIRRTLType firrtl::mapBaseTypeNullable(
    FIRRTLType type, function_ref<FIRRTLBaseType(FIRRTLBaseType)> fn) {
  // Applies `fn` to a hardware type, or to the one inside a reference or LHS type, which is then
  // wrapped again. If `fn` returns null, so does this function. Open aggregates, properties and
  // other types come back unchanged without a call to `fn`.
  return llvm::TypeSwitch<FIRRTLType, FIRRTLType>(type)
      .Case<FIRRTLBaseType>([&](FIRRTLBaseType base) { return fn(base); })
      .Case<RefType>([&](RefType ref) -> FIRRTLType {
        auto inner = fn(ref.getType());
        if (!inner)
          return {};
        // RefType::verify demands a passive inner type, so `fn` must not introduce flips when it
        // is applied to the contents of a reference.
        return RefType::get(inner, ref.getForceable(), ref.getLayer());
      })
      .Case<LHSType>([&](LHSType lhs) -> FIRRTLType {
        auto inner = fn(lhs.getType());
        if (!inner)
          return {};
        return LHSType::get(inner);
      })
      .Default([](FIRRTLType t) { return t; });
}

static bool areBaseTypesEquivalent(FIRRTLBaseType dst, FIRRTLBaseType src,
                                   bool dstOuterConst, bool srcOuterConst,
                                   bool sameWidths) {
  // Aliases are removed first because the isa and dyn_cast tests below look at the outer type only
  // and would not see a bundle behind an alias.
  dst = dst.getAnonymousType();
  src = src.getAnonymousType();
  // Constness builds up on the way down: a part is const if it or any aggregate around it is. The
  // outer flags carry that from one level to the next.
  bool dstConst = dstOuterConst || dst.isConst();
  bool srcConst = srcOuterConst || src.isConst();
  // A const destination needs a const source, while a non-const destination takes either.
  if (dstConst && !srcConst)
    return false;

  if (auto d = llvm::dyn_cast<BundleType>(dst)) {
    auto s = llvm::dyn_cast<BundleType>(src);
    if (!s || d.getNumElements() != s.getNumElements())
      return false;
    // Fields are matched by position, so the same fields in another order are not equivalent. The
    // count was compared first because zip stops at the shorter list.
    for (auto [de, se] : llvm::zip(d.getElements(), s.getElements())) {
      // For a flipped field the two sides trade places together with their const flags, so there
      // it is the source's field that may be const only if the destination's is.
      if (de.name != se.name || de.isFlip != se.isFlip)
        return false;
      // A flipped field is driven the other way round.
      bool ok = de.isFlip ? areBaseTypesEquivalent(se.type, de.type, srcConst,
                                                   dstConst, sameWidths)
                          : areBaseTypesEquivalent(de.type, se.type, dstConst,
                                                   srcConst, sameWidths);
      if (!ok)
        return false;
    }
    return true;
  }
  // All elements share one type, so a single comparison together with the length covers the
  // vector.
  if (auto d = llvm::dyn_cast<FVectorType>(dst)) {
    auto s = llvm::dyn_cast<FVectorType>(src);
    return s && d.getNumElements() == s.getNumElements() &&
           areBaseTypesEquivalent(d.getElementType(), s.getElementType(),
                                  dstConst, srcConst, sameWidths);
  }
  if (auto d = llvm::dyn_cast<FEnumType>(dst)) {
    auto s = llvm::dyn_cast<FEnumType>(src);
    if (!s || d.getNumElements() != s.getNumElements())
      return false;
    // Variants must agree in order, name and value as well as payload, since the value is what the
    // tag holds.
    for (auto [de, se] : llvm::zip(d.getElements(), s.getElements()))
      if (de.name != se.name || de.value != se.value ||
          !areBaseTypesEquivalent(de.type, se.type, dstConst, srcConst,
                                  sameWidths))
        return false;
    return true;
  }
  // A reset of not yet inferred kind connects with every reset kind, in
  // either direction; inference settles the kind later.
  if (llvm::isa<ResetType>(dst) || llvm::isa<ResetType>(src)) {
    // isResetType admits Reset, AsyncReset, UInt<1> and a UInt of unknown width. Reset thus
    // matches any of these, in either position, but not UInt<8> or Clock.
    if (!dst.isResetType() || !src.isResetType())
      return false;
  } else if (dst.getTypeID() != src.getTypeID()) {
    // The type ID tells UInt from SInt or Clock but knows nothing of widths, which are left to the
    // check below.
    return false;
  }
  // Bundles, vectors and enums have returned by now, so this compares ground types. Sentinels are
  // compared as plain numbers: two unknown widths are equal, while an unknown width differs from
  // 8. Without the flag, UInt<4> and UInt<8> are equivalent.
  if (sameWidths)
    return dst.getBitWidthOrSentinel() == src.getBitWidthOrSentinel();
  return true;
}

bool firrtl::areTypesEquivalent(FIRRTLType dst, FIRRTLType src,
                                bool dstOuterConst, bool srcOuterConst,
                                bool requireSameWidths) {
  auto d = llvm::dyn_cast<FIRRTLBaseType>(dst);
  auto s = llvm::dyn_cast<FIRRTLBaseType>(src);
  if (d && s)
    return areBaseTypesEquivalent(d, s, dstOuterConst, srcOuterConst,
                                  requireSameWidths);
  // The outer const flags are not passed on into a reference; each side is judged by its inner
  // type alone.
  if (auto dr = llvm::dyn_cast<RefType>(dst)) {
    auto sr = llvm::dyn_cast<RefType>(src);
    // A forceable reference may drive a plain one, not the reverse.
    return sr && (!dr.getForceable() || sr.getForceable()) &&
           areBaseTypesEquivalent(dr.getType(), sr.getType(), false, false,
                                  requireSameWidths);
  }
  // All other pairs, such as properties, open aggregates or LHS types, must be the very same type.
  return dst == src;
}

std::optional<int64_t> firrtl::getBitWidth(FIRRTLBaseType type,
                                           bool ignoreFlip) {
  (void)ignoreFlip; // Flipped fields count towards the width either way.
  // Adds up the whole type: Bundle<a: UInt<8>, flip b: UInt<4>> has 12 bits. An empty optional
  // means that the width is unknown, which is not the same as zero.
  return llvm::TypeSwitch<FIRRTLBaseType, std::optional<int64_t>>(type)
      .Case<BundleType>([&](BundleType t) -> std::optional<int64_t> {
        int64_t total = 0;
        for (auto &e : t.getElements()) {
          auto w = getBitWidth(e.type, ignoreFlip);
          // One field of unknown width leaves the total unknown, whatever the other fields add.
          if (!w)
            return std::nullopt;
          total += *w;
        }
        return total;
      })
      .Case<FVectorType>([&](FVectorType t) -> std::optional<int64_t> {
        auto w = getBitWidth(t.getElementType(), ignoreFlip);
        // Tested before multiplying, so even a vector of length zero has no known width if its
        // element has none.
        if (!w)
          return std::nullopt;
        return *w * int64_t(t.getNumElements());
      })
      .Case<BaseTypeAliasType>([&](BaseTypeAliasType t) {
        return getBitWidth(t.getInnerType(), ignoreFlip);
      })
      .Default([](FIRRTLBaseType t) -> std::optional<int64_t> {
        // Bundles, vectors and aliases are handled above, which leaves ground types and enums. An
        // enum calls back into this function for its payloads, so the recursion passes through
        // both functions.
        auto w = t.getBitWidthOrSentinel();
        if (w < 0)
          return std::nullopt;
        return w;
      });
}

bool firrtl::hasZeroBitWidth(FIRRTLType type) {
  auto base = llvm::dyn_cast<FIRRTLBaseType>(type);
  if (!base)
    return false;
  auto w = getBitWidth(base);
  // The optional is tested before its value, so an uninferred width does not count as zero. An
  // empty bundle and Vec<0, UInt<8>> do have zero width.
  return w && *w == 0;
}

bool firrtl::isTypeInOut(Type type) {
  auto t = llvm::dyn_cast<FIRRTLType>(type);
  // One analog part at any depth is enough. Types outside the dialect give false.
  return t && t.containsAnalog();
}

IntegerAttr firrtl::getIntZerosAttr(Type type) {
  auto intType = type_dyn_cast<IntType>(type);
  // The attribute needs a definite width, so an uninferred integer gives null just as a
  // non-integer does.
  if (!intType || !intType.hasWidth())
    return {};
  auto width = intType.getWidthOrSentinel();
  // The signedness is kept, giving si8 or ui8 for a width of 8, whereas lowerType makes signless
  // integers. A width of zero is allowed and yields a zero-width value.
  auto builtin = IntegerType::get(type.getContext(), width,
                                  intType.isSigned() ? IntegerType::Signed
                                                     : IntegerType::Unsigned);
  return IntegerAttr::get(builtin, APInt(width, 0));
}

// `fieldID` is the ID of `type` within the root, and the children's own IDs are added to it. In
// Bundle<a: UInt, flip b: Bundle<c: UInt, flip d: UInt>>, b has ID 2, so c is 2 + 1 = 3 and d is 2
// + 2 = 4. Flips combine by exclusive or: a is not flipped, c is, and d is not, because its two
// flips cancel.
static void walkGroundTypesImpl(
    FIRRTLBaseType type, uint64_t fieldID, bool isFlip,
    function_ref<void(uint64_t, FIRRTLBaseType, bool)> fn) {
  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    for (auto [i, e] : llvm::enumerate(bundle.getElements()))
      walkGroundTypesImpl(e.type, fieldID + bundle.getFieldID(i),
                          isFlip != e.isFlip, fn);
    return;
  }
  if (auto vector = type_dyn_cast<FVectorType>(type)) {
    // Each element is visited on its own although all share one type, since each has different
    // field IDs. A vector of length zero makes no call.
    for (size_t i = 0, e = vector.getNumElements(); i != e; ++i)
      walkGroundTypesImpl(vector.getElementType(),
                          fieldID + vector.getFieldID(i), isFlip, fn);
    return;
  }
  // Whatever is neither a bundle nor a vector is a leaf here. An enum is thus reported once as a
  // whole, without going into its payloads.
  fn(fieldID, type, isFlip);
}

void firrtl::walkGroundTypes(
    FIRRTLType type, function_ref<void(uint64_t, FIRRTLBaseType, bool)> fn) {
  // References and LHS types number their parts like the type inside, so the IDs passed to `fn`
  // are valid for the wrapper as well. `fn` receives the bare hardware types, though, not
  // references to them.
  FIRRTLBaseType base =
      llvm::TypeSwitch<FIRRTLType, FIRRTLBaseType>(type)
          .Case<FIRRTLBaseType>([](FIRRTLBaseType t) { return t; })
          .Case<RefType, LHSType>([](auto t) { return t.getType(); })
          .Default([](FIRRTLType) { return FIRRTLBaseType(); });
  // Properties, open aggregates and other types leave this null, and `fn` is then not called at
  // all. The walk starts at ID 0 and unflipped, so a lone ground type is reported with ID 0.
  if (base)
    walkGroundTypesImpl(base, 0, false, fn);
}
