//===- FieldLowering.cpp - peeling aggregates into their fields ------------===//
//
// Field peeling under the preservation modes, and the transfer of inner
// symbols, annotations and domain indices from a split value to its pieces.
//
//===----------------------------------------------------------------------===//

#include "FieldLowering.h"
#include "mlir/IR/Diagnostics.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/STLExtras.h"
#include <tuple>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Field peeling
//===----------------------------------------------------------------------===//

/// A FIRRTL type that describes hardware: every type of the dialect except
/// probes, connect destinations, open aggregates, format strings, domains and
/// the property types. Exact kinds; aliases are hardware types.
static bool isHardwareType(Type type) {
  if (!isa<FIRRTLType>(type))
    return false;
  return !isa<AnyRefType, ClassType, FIntegerType, StringType, PathType,
              ListType, DoubleType, BoolType, RefType, LHSType, OpenBundleType,
              OpenVectorType, FStringType, DomainType>(type);
}

bool firrtl::isOneDimVectorType(Type type) {
  if (type_isa<BundleType>(type))
    return false;
  // Only the immediate element counts, so a vector of vectors is not one-dimensional. A vector of
  // zero or one ground elements also fails and is therefore split under OneDimVec.
  if (auto vector = type_dyn_cast<FVectorType>(type))
    return vector.getElementType().isGround() && vector.getNumElements() >= 2;
  return true;
}

bool firrtl::containsBundleType(Type type) {
  if (type_isa<BundleType>(type))
    return true;
  // Recursion follows the element type only, so the cost depends on the nesting depth and not on
  // the number of elements.
  if (auto vector = type_dyn_cast<FVectorType>(type))
    return containsBundleType(vector.getElementType());
  return false;
}

/// Whether a hardware type stays whole under `mode` (not none).
static bool isPreserved(FIRRTLType type, PreserveAggregate::PreserveMode mode) {
  auto props = type.getRecursiveTypeProperties();
  // These conditions come before the mode, so a flip, an analog or a zero-width part makes every
  // mode refuse. Refusing a ground type is harmless: peelType then finds neither bundle nor vector
  // and still returns false.
  if (!props.isPassive || props.containsAnalog || hasZeroBitWidth(type))
    return false;
  switch (mode) {
  case PreserveAggregate::None:
    return false;
  case PreserveAggregate::OneDimVec:
    return isOneDimVectorType(type);
  case PreserveAggregate::Vec:
    return !containsBundleType(type);
  default:
    return true;
  }
}

bool firrtl::peelType(Type type, SmallVectorImpl<FlatBundleFieldEntry> &fields,
                      PreserveAggregate::PreserveMode mode) {
  if (auto ref = dyn_cast<RefType>(type)) {
    if (ref.getForceable())
      return false;
    // From here on the probed type is split like a plain value, and the else branch with the mode
    // test is skipped. The entries do not record that they came from a probe, so the caller has to
    // remember it.
    type = ref.getType();
  } else if (mode != PreserveAggregate::None && isHardwareType(type) &&
             isPreserved(cast<FIRRTLType>(type), mode)) {
    return false;
  }

  // The pieces of a const aggregate are const: they stand for the values its
  // sub-field and sub-index accesses have, which carry the const flag.
  if (type_isa<BundleType>(type)) {
    auto bundle = type_cast<BundleType>(type);
    // A bundle without elements appends nothing yet still returns true, so callers must go by the
    // return value and not by whether `fields` grew.
    for (size_t i = 0, e = bundle.getNumElements(); i != e; ++i) {
      auto element = bundle.getElement(i);
      llvm::SmallString<16> suffix("_");
      suffix += element.name.getValue();
      fields.push_back({bundle.getElementTypePreservingConst(i), i,
                        static_cast<unsigned>(bundle.getFieldID(i)), suffix,
                        element.isFlip});
    }
    return true;
  }
  if (type_isa<FVectorType>(type)) {
    auto vector = type_cast<FVectorType>(type);
    for (size_t i = 0, e = vector.getNumElements(); i != e; ++i) {
      llvm::SmallString<16> suffix("_");
      suffix += std::to_string(i);
      fields.push_back({vector.getElementTypePreservingConst(), i,
                        static_cast<unsigned>(vector.getFieldID(i)), suffix,
                        false});
    }
    return true;
  }
  return false;
}

//===----------------------------------------------------------------------===//
// Inner symbols
//===----------------------------------------------------------------------===//

LogicalResult
firrtl::partitionSymbols(hw::InnerSymAttr sym, Type parentType,
                         SmallVectorImpl<hw::InnerSymAttr> &newSyms,
                         Location errorLoc) {
  // `newSyms` is left exactly as it was passed in here, so it has one slot per element only when
  // there was a symbol to distribute.
  if (!sym || sym.empty())
    return success();

  if (!isHardwareType(parentType)) {
    Type inner;
    if (auto lhs = dyn_cast<LHSType>(parentType))
      inner = lhs.getType();
    else if (auto ref = dyn_cast<RefType>(parentType))
      inner = ref.getType();
    // Connect destinations and probes are unwrapped to the type they carry; every other
    // non-hardware type leaves `inner` null and is rejected.
    if (!inner)
      return mlir::emitError(errorLoc,
                             "unable to partition symbol on unsupported type ")
             << parentType;
    parentType = inner;
  }

  if (!isa<BundleType, FVectorType>(parentType))
    return mlir::emitError(errorLoc,
                           "unable to partition symbol on unsupported type ")
           << parentType;
  auto fieldIDType = cast<hw::FieldIDTypeInterface>(parentType);

  // (element index, field ID relative to the element, entry).
  SmallVector<std::tuple<uint64_t, uint64_t, hw::InnerSymPropertiesAttr>>
      records;
  for (auto prop : sym) {
    // Field ID 0 names the aggregate itself, which no piece can stand for. One such entry fails
    // the whole call, and since `newSyms` is resized only after this loop, it is still unchanged
    // then.
    if (prop.getFieldID() == 0)
      return mlir::emitError(errorLoc, "unable to lower due to symbol ")
             << prop.getName().getValue()
             << " with target not preserved by lowering";
    auto [index, relative] =
        fieldIDType.getIndexAndSubfieldID(prop.getFieldID());
    records.emplace_back(index, relative, prop);
  }
  // Grouping below needs equal indices to be adjacent. Entries (2,0), (0,1), (0,0) sort to (0,0),
  // (0,1), (2,0); stability keeps the original order of entries that share a target.
  llvm::stable_sort(records, [](const auto &a, const auto &b) {
    if (std::get<0>(a) != std::get<0>(b))
      return std::get<0>(a) < std::get<0>(b);
    return std::get<1>(a) < std::get<1>(b);
  });

  size_t numElements = 0;
  if (auto bundle = dyn_cast<BundleType>(parentType))
    numElements = bundle.getNumElements();
  else
    numElements = cast<FVectorType>(parentType).getNumElements();
  // Only slots added by this resize start out null, so the vector should be passed in empty; an
  // element without entries keeps whatever its slot held.
  newSyms.resize(numElements);

  auto *context = parentType.getContext();
  for (size_t i = 0, e = records.size(); i != e;) {
    uint64_t index = std::get<0>(records[i]);
    SmallVector<hw::InnerSymPropertiesAttr> props;
    // The inner loop advances the outer index past one element's run. Each slot is assigned once,
    // with the complete list; in unsorted records a later run would overwrite an earlier one.
    for (; i != e && std::get<0>(records[i]) == index; ++i) {
      auto prop = std::get<2>(records[i]);
      props.push_back(hw::InnerSymPropertiesAttr::get(
          context, prop.getName(), std::get<1>(records[i]),
          prop.getSymVisibility()));
    }
    if (index < newSyms.size())
      newSyms[index] = hw::InnerSymAttr::get(context, props);
  }
  return success();
}

//===----------------------------------------------------------------------===//
// Annotations
//===----------------------------------------------------------------------===//

static constexpr llvm::StringLiteral fieldIDKey = "norvex.fieldID";

/// The low 32 bits of an integer attribute's value.
static uint32_t getLow32(IntegerAttr attr) {
  // APInt can only truncate to a smaller width, hence the test. Truncating first also keeps
  // getZExtValue within 64 bits for very wide attributes. A 40-bit value of 2^32 + 5 yields 5, and
  // an 8-bit -1 yields 255.
  const auto &value = attr.getValue();
  if (value.getBitWidth() > 32)
    return static_cast<uint32_t>(value.trunc(32).getZExtValue());
  return static_cast<uint32_t>(value.getZExtValue());
}

ArrayAttr firrtl::filterAnnotations(MLIRContext *context,
                                    ArrayAttr annotations,
                                    const FlatBundleFieldEntry &field) {
  SmallVector<Attribute> kept;
  // A null list gives an empty array, so the result is never null.
  if (!annotations)
    return ArrayAttr::get(context, kept);
  uint64_t maxID = hw::FieldIdImpl::getMaxFieldID(field.type);
  for (auto attr : annotations) {
    auto dict = dyn_cast<DictionaryAttr>(attr);
    // Without a dictionary there is no field ID to test, so the attribute is copied unchanged to
    // each piece.
    if (!dict) {
      kept.push_back(attr);
      continue;
    }
    // A missing key reads as 0, meaning the whole value, and skips the range test below.
    uint32_t fieldID = 0;
    if (auto id = dict.getAs<IntegerAttr>(fieldIDKey))
      fieldID = getLow32(id);
    NamedAttrList members(dict);
    members.erase(fieldIDKey);
    if (fieldID != 0) {
      // A piece owns the IDs from its own up to `maxID` further. With field.fieldID 3 and maxID 2,
      // IDs 3 to 5 stay: 3 loses its key and now means the whole piece, 4 becomes 1 and 5 becomes
      // 2. The sum is formed in 64 bits, so it cannot wrap.
      if (fieldID < field.fieldID || fieldID > field.fieldID + maxID)
        continue;
      if (fieldID != field.fieldID)
        members.set(fieldIDKey,
                    IntegerAttr::get(IntegerType::get(context, 32),
                                     fieldID - field.fieldID));
    }
    kept.push_back(members.getDictionary(context));
  }
  return ArrayAttr::get(context, kept);
}

//===----------------------------------------------------------------------===//
// Domain indices
//===----------------------------------------------------------------------===//

DomainLoweringHelper::DomainLoweringHelper(MLIRContext *context,
                                           ArrayRef<Type> oldTypes)
    : context(context) {
  // Positions are stored in ascending order; computeDomainMap relies on this to pair the k-th old
  // domain port with the k-th new one.
  for (auto [i, type] : llvm::enumerate(oldTypes))
    if (isa<DomainType>(type))
      oldDomainPorts.push_back(i);
}

void DomainLoweringHelper::computeDomainMap(ArrayRef<Type> newTypes) {
  // Clearing first lets the map be recomputed for another port list. If the old ports are a
  // two-field bundle and two domains, oldDomainPorts is {1, 2}; after the split the domains sit at
  // 2 and 3, giving 1 to 2 and 2 to 3.
  domainMap.clear();
  size_t k = 0;
  for (auto [p, type] : llvm::enumerate(newTypes)) {
    if (!isa<DomainType>(type))
      continue;
    if (k < oldDomainPorts.size())
      domainMap[oldDomainPorts[k]] = p;
    ++k;
  }
}

// Needs computeDomainMap to have run for the new port list. The new array replaces the caller's
// attribute through the reference, and the caller must store it back on the operation.
void DomainLoweringHelper::rewriteDomain(Attribute &domains) const {
  auto array = dyn_cast_or_null<ArrayAttr>(domains);
  if (!array)
    return;
  auto ui32 = IntegerType::get(context, 32, IntegerType::Unsigned);
  SmallVector<Attribute> rewritten;
  for (auto element : array) {
    // The array keeps its length: an element that is no integer, or whose old index has no
    // mapping, is written as 0.
    unsigned newIndex = 0;
    if (auto index = dyn_cast<IntegerAttr>(element)) {
      auto old = getLow32(index);
      auto it = domainMap.find(old);
      if (it != domainMap.end())
        newIndex = it->second;
    }
    rewritten.push_back(IntegerAttr::get(ui32, newIndex));
  }
  domains = ArrayAttr::get(context, rewritten);
}
