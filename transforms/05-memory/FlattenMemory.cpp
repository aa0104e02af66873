//===- FlattenMemory.cpp - aggregate memory data to one UInt --------------===//
//
// A memory whose data is a bundle or vector of integers and enumerations, a
// signed integer or an enumeration becomes a memory of one unsigned integer
// holding all leaves side by side, as a bit cast lays them out. Its mask has
// one bit per granule, the greatest common divisor of the leaf widths, so a
// leaf of width w is masked by w / granule copies of its own mask bit.
//
// The module keeps seeing the old port bundles: each port gets a wire of its
// old type named <memory>_<port>; address, enable, clock and write mode are
// passed on, data and masks go through bit casts.
//
//===----------------------------------------------------------------------===//

#include "FlattenMemory.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/StringSwitch.h"
#include <numeric>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_FLATTENMEMORY
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

/// The width of a leaf type, or -1 when it is not a leaf of known width.
static int64_t getLeafWidth(FIRRTLBaseType type) {
  if (type_isa<UIntType, SIntType, FEnumType>(type))
    return type.getBitWidthOrSentinel();
  return -1;
}

bool firrtl::flattenMemoryDataType(FIRRTLType type,
                                   SmallVectorImpl<FIRRTLBaseType> &leaves) {
  auto base = type_dyn_cast<FIRRTLBaseType>(type);
  if (!base)
    return false;
  // Explicit stack, children pushed last first so they pop in order.
  SmallVector<FIRRTLBaseType> stack{base};
  while (!stack.empty()) {
    FIRRTLBaseType t = stack.pop_back_val();
    if (auto bundle = type_dyn_cast<BundleType>(t)) {
      for (size_t i = bundle.getNumElements(); i-- > 0;)
        stack.push_back(bundle.getElementType(i));
      continue;
    }
    if (auto vector = type_dyn_cast<FVectorType>(t)) {
      for (size_t i = 0, e = vector.getNumElements(); i != e; ++i)
        stack.push_back(vector.getElementType());
      continue;
    }
    if (getLeafWidth(t) < 0)
      return false;
    leaves.push_back(t);
  }
  return true;
}

std::optional<FlatMemoryLayout> firrtl::getFlatMemoryLayout(FIRRTLType type) {
  SmallVector<FIRRTLBaseType> leaves;
  if (!flattenMemoryDataType(type, leaves))
    return std::nullopt;
  FlatMemoryLayout layout;
  for (auto leaf : leaves) {
    int64_t width = getLeafWidth(leaf);
    layout.widths.push_back(width);
    layout.totalWidth += width;
    if (width)
      layout.granule = std::gcd(layout.granule, width);
  }
  for (int64_t width : layout.widths)
    layout.maskCounts.push_back(layout.granule ? width / layout.granule : 0);

  // The leaves in bit-cast order, lowest bits first: a bundle puts its first
  // field in the most significant bits, a vector its element 0 in the least.
  SmallVector<FIRRTLBaseType> stack{type_cast<FIRRTLBaseType>(type)};
  while (!stack.empty()) {
    FIRRTLBaseType t = stack.pop_back_val();
    if (auto bundle = type_dyn_cast<BundleType>(t)) {
      for (size_t i = 0, e = bundle.getNumElements(); i != e; ++i)
        stack.push_back(bundle.getElementType(i));
      continue;
    }
    if (auto vector = type_dyn_cast<FVectorType>(t)) {
      for (size_t i = 0, e = vector.getNumElements(); i != e; ++i)
        stack.push_back(vector.getElementType());
      continue;
    }
    int64_t width = getLeafWidth(t);
    layout.lsbFirstMaskCounts.push_back(layout.granule ? width / layout.granule
                                                       : 0);
  }
  return layout;
}

SmallVector<unsigned>
firrtl::getFlatMaskSources(ArrayRef<int64_t> lsbFirstMaskCounts) {
  SmallVector<unsigned> sources;
  for (auto [bit, count] : llvm::enumerate(lsbFirstMaskCounts))
    for (int64_t i = 0; i < count; ++i)
      sources.push_back(bit);
  return sources;
}

namespace {

struct FlattenMemoryPass
    : public norvex::firrtl::impl::FlattenMemoryBase<FlattenMemoryPass> {
  void runOnOperation() override;

  static bool flattenType(FIRRTLType type,
                          SmallVectorImpl<FIRRTLBaseType> &leaves) {
    return flattenMemoryDataType(type, leaves);
  }

  norvex::PassCounter numFlattenedMemsCounter{
      numFlattenedMems, getArgumentName(), "num-flatten-mems"};

private:
  void flatten(MemOp mem);
};

} // namespace

/// Whether `name` is one of the fields that carry data or masks.
static bool isDataOrMaskField(StringRef name) {
  return llvm::StringSwitch<bool>(name)
      .Cases({"data", "mask", "wdata", "wmask", "rdata"}, true)
      .Default(false);
}

void FlattenMemoryPass::flatten(MemOp mem) {
  FIRRTLBaseType dataType = mem.getDataType();
  if (!dataType || type_isa<UIntType>(dataType))
    return;
  for (auto result : mem.getResults())
    if (isa<RefType>(result.getType()))
      return;
  for (auto portAnnos : mem.getPortAnnotations())
    for (auto anno : cast<ArrayAttr>(portAnnos))
      if (auto dict = dyn_cast<DictionaryAttr>(anno))
        if (dict.get("norvex.fieldID"))
          return;
  SmallVector<FIRRTLBaseType> leaves;
  if (!flattenType(dataType, leaves))
    return;
  auto layout = getFlatMemoryLayout(dataType);
  if (!layout || layout->totalWidth == 0)
    return;

  int64_t numLeaves = leaves.size();
  int64_t maskWidth = layout->maskWidth();
  // A mask carries one bit per leaf, or (after narrowing) one bit for the
  // whole word. A one-bit mask over several leaves is copied to every flat
  // mask bit; taking it apart leaf by leaf would read bits it does not have.
  // A mask of any other width has no known meaning per leaf: the memory is
  // left as it is.
  for (auto result : mem.getResults()) {
    auto bundle = type_cast<BundleType>(result.getType());
    for (auto element : bundle.getElements()) {
      if (element.name.getValue() != "mask" &&
          element.name.getValue() != "wmask")
        continue;
      auto width = getBitWidth(element.type);
      if (!width || (*width != numLeaves && *width != 1))
        return;
    }
  }

  auto *ctx = &getContext();
  ImplicitLocOpBuilder builder(mem.getLoc(), mem);
  auto flatType = UIntType::get(ctx, static_cast<int32_t>(layout->totalWidth));
  SmallVector<Type> portTypes;
  for (auto port : mem.getPorts())
    portTypes.push_back(MemOp::getTypeForPort(mem.getDepth(), flatType,
                                              port.kind, maskWidth));
  auto flat = MemOp::create(
      builder, portTypes, mem.getReadLatency(), mem.getWriteLatency(),
      mem.getDepth(), mem.getRuw(), mem.getPortNames().getValue(),
      mem.getName(), mem.getNameKind(), mem.getAnnotations(),
      mem.getPortAnnotations(), mem.getInnerSymAttr(), mem.getInitAttr(),
      mem.getPrefixAttr());

  auto sources = getFlatMaskSources(layout->lsbFirstMaskCounts);
  bool expandMask = llvm::any_of(layout->maskCounts,
                                 [](int64_t count) { return count != 1; });

  // The flat mask from a mask `v` of one bit per leaf: each flat bit, from
  // bit 0 up, concatenated above the ones before it.
  auto buildExpandedMask = [&](Value v, bool replicate) -> Value {
    DenseMap<unsigned, Value> bitOf;
    Value acc;
    for (unsigned source : sources) {
      Value bit;
      if (replicate) {
        bit = v;
      } else {
        Value &slot = bitOf[source];
        if (!slot)
          slot = BitsPrimOp::create(builder, v, source, source);
        bit = slot;
      }
      acc = acc ? Value(CatPrimOp::create(builder, ValueRange{bit, acc}))
                : bit;
    }
    return acc;
  };

  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    Value oldPort = mem.getResult(i);
    auto portType = type_cast<BundleType>(oldPort.getType());
    auto wire = WireOp::create(
        builder, portType, (mem.getName() + "_" + mem.getPortName(i)).str(),
        NameKindEnum::DroppableName, builder.getArrayAttr({}),
        hw::InnerSymAttr(), false);
    oldPort.replaceAllUsesWith(wire.getResult());
    Value newPort = flat.getResult(i);
    for (auto [index, element] : llvm::enumerate(portType.getElements())) {
      Value w = SubfieldOp::create(builder, wire.getResult(), index);
      Value n = SubfieldOp::create(builder, newPort, index);
      StringRef name = element.name.getValue();
      if (!isDataOrMaskField(name)) {
        emitConnect(builder, n, w);
        continue;
      }
      if (element.isFlip) {
        emitConnect(builder, w,
                    builder.createOrFold<BitCastOp>(w.getType(), n));
        continue;
      }
      auto wType = type_cast<FIRRTLBaseType>(w.getType());
      auto nType = type_cast<FIRRTLBaseType>(n.getType());
      int64_t wWidth = getBitWidth(wType).value_or(0);
      int64_t nWidth = getBitWidth(nType).value_or(0);
      Type castType = wWidth == nWidth
                          ? Type(nType)
                          : Type(UIntType::get(ctx, static_cast<int32_t>(
                                                        wWidth)));
      Value v = builder.createOrFold<BitCastOp>(castType, w);
      if (name == "mask" || name == "wmask") {
        bool replicate = wWidth == 1 && numLeaves != 1;
        if (replicate ? maskWidth != 1 : expandMask)
          v = buildExpandedMask(v, replicate);
      }
      emitConnect(builder, n, builder.createOrFold<BitCastOp>(nType, v));
    }
  }

  ++numFlattenedMemsCounter;
  mem.erase();
}

void FlattenMemoryPass::runOnOperation() {
  FModuleOp module = getOperation();
  for (Operation &top : llvm::make_early_inc_range(*module.getBodyBlock()))
    top.walk<WalkOrder::PostOrder>([&](MemOp mem) { flatten(mem); });
}
