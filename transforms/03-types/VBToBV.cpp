//===- VBToBV.cpp - vectors of bundles become bundles of vectors ----------===//
//
// Rewrites every module body so that no vector has a bundle as its element:
// each vector dimension enclosing a bundle sinks below the bundle's fields,
// down to the leaves. Ports and operations are never retyped in place. New
// ports are added next to the old ones, changed operations are rebuilt next
// to the old ones, every access path is rebuilt on the new values (field
// steps first, element steps after), and the old operations and ports are
// removed once the module has been visited.
//
//===----------------------------------------------------------------------===//

#include "VBToBV.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "mlir/IR/Threading.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLVisitors.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseSet.h"
#include <atomic>
#include <tuple>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_VBTOBV
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral fieldIDKey = "norvex.fieldID";

//===----------------------------------------------------------------------===//
// Conversions
//===----------------------------------------------------------------------===//

FIRRTLType VBToBVConverter::convertType(FIRRTLType type) {
  auto it = cache.find(type);
  if (it != cache.end() && it->second)
    return cast<FIRRTLType>(it->second);
  if (auto base = dyn_cast<FIRRTLBaseType>(type))
    return convertType(base);
  if (auto ref = dyn_cast<RefType>(type)) {
    auto result = RefType::get(convertType(ref.getType()), ref.getForceable(),
                               ref.getLayer());
    cache[type] = result;
    return result;
  }
  return type;
}

FIRRTLBaseType VBToBVConverter::convertType(FIRRTLBaseType type) {
  auto it = cache.find(type);
  if (it != cache.end() && it->second)
    return cast<FIRRTLBaseType>(it->second);
  llvm::SmallVector<unsigned, 12> dims;
  auto result = convertType(type, dims);
  cache[type] = result;
  return result;
}

FIRRTLBaseType
VBToBVConverter::convertType(FIRRTLBaseType type,
                             llvm::SmallVectorImpl<unsigned> &dims) {
  if (auto vector = type_dyn_cast<FVectorType>(type)) {
    dims.push_back(vector.getNumElements());
    auto result = convertType(vector.getElementType(), dims);
    dims.pop_back();
    return result;
  }
  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    llvm::SmallVector<BundleElement> fields;
    for (auto field : bundle.getElements())
      fields.emplace_back(field.name, field.isFlip,
                          convertType(field.type, dims));
    return BundleType::get(context, fields, false);
  }
  for (unsigned dim : llvm::reverse(dims))
    type = FVectorType::get(type, dim, false);
  return type;
}

bool VBToBVConverter::mapFieldID(Type oldType, Type newType, uint64_t fieldID,
                                 llvm::SmallVectorImpl<uint64_t> &out) {
  if (fieldID == 0) {
    out.push_back(0);
    return true;
  }
  // Split the ID along the old type into bundle and vector indices. An ID
  // that reaches anything but a bundle or vector with ID left over (a
  // non-zero ID on a probe, or one past the end of the type) has no place in
  // the new type; the caller keeps it as it was instead of looping on it.
  llvm::SmallVector<uint64_t> bundleIndices, vectorIndices;
  Type current = oldType;
  uint64_t rest = fieldID;
  while (rest != 0) {
    if (auto bundle = type_dyn_cast<BundleType>(current)) {
      if (rest > bundle.getMaxFieldID())
        return false;
      auto [index, sub] = bundle.getIndexAndSubfieldID(rest);
      bundleIndices.push_back(index);
      current = bundle.getElementType(index);
      rest = sub;
    } else if (auto vector = type_dyn_cast<FVectorType>(current)) {
      if (rest > vector.getMaxFieldID())
        return false;
      auto [index, sub] = vector.getIndexAndSubfieldID(rest);
      vectorIndices.push_back(index);
      current = vector.getElementType();
      rest = sub;
    } else {
      return false;
    }
  }

  // Re-base the bundle part in the new type.
  Type reached = newType;
  uint64_t id = 0;
  for (auto index : bundleIndices) {
    auto bundle = type_dyn_cast<BundleType>(reached);
    if (!bundle || index >= bundle.getNumElements())
      return false;
    id += bundle.getFieldID(index);
    reached = bundle.getElementType(index);
  }

  llvm::SmallVector<std::pair<Type, uint64_t>> targets;
  if (type_isa<BundleType>(reached) && !vectorIndices.empty())
    explodeFieldID(reached, id, targets);
  else
    targets.emplace_back(reached, id);

  for (auto [type, targetID] : targets) {
    for (auto index : vectorIndices) {
      auto vector = type_dyn_cast<FVectorType>(type);
      if (!vector)
        return false;
      targetID += vector.getFieldID(index);
      type = vector.getElementType();
    }
    out.push_back(targetID);
  }
  return true;
}

void VBToBVConverter::explodeFieldID(
    Type type, uint64_t fieldID,
    llvm::SmallVectorImpl<std::pair<Type, uint64_t>> &out) {
  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    for (size_t i = 0, e = bundle.getNumElements(); i < e; ++i)
      explodeFieldID(bundle.getElementType(i), fieldID + bundle.getFieldID(i),
                     out);
    return;
  }
  out.emplace_back(type, fieldID);
}

ArrayAttr VBToBVConverter::fixAnnotations(Type oldType, Type newType,
                                          ArrayAttr annotations) {
  llvm::SmallVector<Attribute> result;
  auto i64 = IntegerType::get(context, 64);
  for (auto attr : annotations) {
    Annotation anno(attr);
    if (!anno) {
      result.push_back(attr);
      continue;
    }
    auto fieldID = anno.getFieldID();
    llvm::SmallVector<uint64_t> ids;
    // An annotation whose ID does not lie within the old type's aggregates is
    // kept unchanged.
    if (fieldID == 0 || !mapFieldID(oldType, newType, fieldID, ids)) {
      result.push_back(attr);
      continue;
    }
    for (auto id : ids) {
      Annotation copy(anno.getDict());
      copy.setMember(fieldIDKey, IntegerAttr::get(i64, id));
      result.push_back(copy.getAttr());
    }
  }
  return ArrayAttr::get(context, result);
}

Attribute VBToBVConverter::convertConstant(Type oldType, Attribute value) {
  auto array = dyn_cast<ArrayAttr>(value);
  if (!array)
    return value;
  if (auto bundle = type_dyn_cast<BundleType>(oldType)) {
    llvm::SmallVector<Attribute> entries;
    for (auto [i, entry] : llvm::enumerate(array.getValue()))
      entries.push_back(i < bundle.getNumElements()
                            ? convertConstant(bundle.getElementType(i), entry)
                            : entry);
    return ArrayAttr::get(context, entries);
  }
  if (auto vector = type_dyn_cast<FVectorType>(oldType)) {
    auto oldElement = vector.getElementType();
    auto newElement = convertType(oldElement);
    if (newElement == oldElement) {
      if (auto bundle = type_dyn_cast<BundleType>(oldElement))
        return convertBundleInVectorConstant(bundle, array.getValue());
    }
    llvm::SmallVector<Attribute> entries;
    for (auto entry : array)
      entries.push_back(convertConstant(oldElement, entry));
    if (auto bundle = type_dyn_cast<BundleType>(newElement))
      return convertBundleInVectorConstant(bundle, entries);
    return ArrayAttr::get(context, entries);
  }
  return value;
}

Attribute VBToBVConverter::convertBundleInVectorConstant(
    BundleType type, llvm::ArrayRef<Attribute> elements) {
  size_t numFields = type.getNumElements();
  llvm::SmallVector<llvm::SmallVector<Attribute>> lists(numFields);
  for (auto element : elements) {
    auto entries = dyn_cast<ArrayAttr>(element);
    for (size_t k = 0; k < numFields; ++k)
      lists[k].push_back(entries && k < entries.size() ? entries[k] : element);
  }
  llvm::SmallVector<Attribute> result;
  for (auto &list : lists)
    result.push_back(ArrayAttr::get(context, list));
  return ArrayAttr::get(context, result);
}

//===----------------------------------------------------------------------===//
// Visitor
//===----------------------------------------------------------------------===//

static ImplicitLocOpBuilder builderAfter(Value value) {
  ImplicitLocOpBuilder builder(value.getLoc(), value.getContext());
  builder.setInsertionPointAfterValue(value);
  return builder;
}

static ImplicitLocOpBuilder builderAt(Operation *op) {
  return ImplicitLocOpBuilder(op->getLoc(), op);
}

namespace {

/// The replacement of one operand: a single value, or the leaves of a bundle
/// that no longer exists as one value.
struct RepairedOperand {
  llvm::SmallVector<Value, 6> values;
  bool exploded = false;
};

class Visitor : public FIRRTLVisitor<Visitor, LogicalResult> {
public:
  Visitor(MLIRContext *context, const llvm::DenseSet<StringAttr> &modules)
      : context(context), converter(context), convertedModules(modules) {}

  LogicalResult run(FModuleOp module);

  using FIRRTLVisitor<Visitor, LogicalResult>::visitExpr;
  using FIRRTLVisitor<Visitor, LogicalResult>::visitStmt;
  using FIRRTLVisitor<Visitor, LogicalResult>::visitDecl;

  LogicalResult visitInvalidOp(Operation *op) {
    op->emitError("invalid operation operation");
    return failure();
  }
  LogicalResult visitUnhandledOp(Operation *op);

  LogicalResult visitExpr(AggregateConstantOp op);
  LogicalResult visitExpr(SubfieldOp op) { return queue(op); }
  LogicalResult visitExpr(SubindexOp op) { return queue(op); }
  LogicalResult visitExpr(SubaccessOp op) { return queue(op); }
  LogicalResult visitExpr(RefSubOp op) { return queue(op); }
  LogicalResult visitExpr(VectorCreateOp op);
  LogicalResult visitExpr(RefResolveOp op);
  LogicalResult visitStmt(ConnectOp op) { return visitConnect(op); }
  LogicalResult visitStmt(MatchingConnectOp op) { return visitConnect(op); }

private:
  LogicalResult queue(Operation *op) {
    toErase.push_back(op);
    return success();
  }
  template <typename OpTy> LogicalResult visitConnect(OpTy op);
  template <typename OpTy>
  void emitExplodedConnect(ImplicitLocOpBuilder &builder, Type type,
                           llvm::ArrayRef<Value> dest,
                           llvm::ArrayRef<Value> src);
  LogicalResult visitBlocks(Operation *op);
  LogicalResult keepInstancePorts(Operation *op);
  bool instantiatesUnconverted(Operation *op);
  FailureOr<hw::InnerSymAttr> fixInnerSym(Type oldType, Type newType,
                                          hw::InnerSymAttr sym, Location loc);

  Value lookup(Value value) {
    // Values the map never saw (block arguments of nested regions, such as
    // match payloads) stand for themselves. Where such a value's type changes
    // under the conversion, the rebuilt access paths need the new type: the
    // value is then read through a wire of the converted type.
    auto it = valueMap.find(value);
    if (it != valueMap.end() && it->second)
      return it->second;
    Value result = value;
    if (auto type = type_dyn_cast<FIRRTLBaseType>(value.getType()))
      if (isa<BlockArgument>(value) && converter.convertType(type) != type) {
        auto builder = builderAfter(value);
        result = bridge(builder, value, /*output=*/true, "");
      }
    valueMap[value] = result;
    return result;
  }
  Value bridge(ImplicitLocOpBuilder &builder, Value value, bool output,
               llvm::StringRef name);
  Type convert(Type type) {
    if (auto firrtlType = dyn_cast<FIRRTLType>(type))
      return converter.convertType(firrtlType);
    return type;
  }

  bool keepsOldType(Value root, Value current);
  RepairedOperand rebuildInOrder(Value value, Value root);
  RepairedOperand fixOperand(Value value);
  RepairedOperand fixRefOperand(Value value);
  Value fixROperand(Value value);
  Value getSubfield(Value value, unsigned index);
  Value getSubindex(Value value, unsigned index);
  Value getRefSub(Value value, unsigned index);
  void explode(Value value, llvm::SmallVectorImpl<Value> &out);
  void explodeRef(Value value, llvm::SmallVectorImpl<Value> &out);
  Value emitBundleCreate(ImplicitLocOpBuilder &builder, Type type,
                         llvm::ArrayRef<Value> leaves);
  Value sinkVecDimIntoOperands(ImplicitLocOpBuilder &builder,
                               FIRRTLBaseType elementType,
                               llvm::ArrayRef<Value> operands);

  MLIRContext *context;
  VBToBVConverter converter;
  const llvm::DenseSet<StringAttr> &convertedModules;
  llvm::SmallVector<Operation *, 6> toErase;
  llvm::DenseMap<Value, Value> valueMap;
  llvm::DenseMap<std::pair<Value, unsigned>, Value> subfieldCache;
  llvm::DenseMap<std::pair<Value, unsigned>, Value> subindexCache;
  llvm::DenseMap<std::tuple<Operation *, Value, Value>, Value> subaccessCache;
  llvm::DenseMap<std::pair<Value, unsigned>, Value> refSubCache;
};

} // namespace

Value Visitor::getSubfield(Value value, unsigned index) {
  auto &slot = subfieldCache[{value, index}];
  if (!slot) {
    auto builder = builderAfter(value);
    slot = SubfieldOp::create(builder, value, index);
  }
  return slot;
}

Value Visitor::getSubindex(Value value, unsigned index) {
  auto &slot = subindexCache[{value, index}];
  if (!slot) {
    auto builder = builderAfter(value);
    slot = SubindexOp::create(builder, value, index);
  }
  return slot;
}

Value Visitor::getRefSub(Value value, unsigned index) {
  auto &slot = refSubCache[{value, index}];
  if (!slot) {
    auto builder = builderAfter(value);
    slot = RefSubOp::create(builder, value, index);
  }
  return slot;
}

void Visitor::explode(Value value, llvm::SmallVectorImpl<Value> &out) {
  if (auto bundle = type_dyn_cast<BundleType>(value.getType())) {
    for (size_t i = 0, e = bundle.getNumElements(); i < e; ++i)
      explode(getSubfield(value, i), out);
    return;
  }
  out.push_back(value);
}

void Visitor::explodeRef(Value value, llvm::SmallVectorImpl<Value> &out) {
  auto ref = type_dyn_cast<RefType>(value.getType());
  auto bundle = ref ? type_dyn_cast<BundleType>(ref.getType()) : BundleType();
  if (!bundle) {
    out.push_back(value);
    return;
  }
  for (size_t i = 0, e = bundle.getNumElements(); i < e; ++i) {
    auto builder = builderAfter(value);
    explodeRef(RefSubOp::create(builder, value, i), out);
  }
}

/// Whether the replacement of `root` still has the old type although that
/// type changes under the conversion (a probe result of an external module's
/// instance, or a value read from one). Its access paths are then still
/// written against the old type.
bool Visitor::keepsOldType(Value root, Value current) {
  if (current.getType() != root.getType())
    return false;
  auto type = dyn_cast<FIRRTLType>(root.getType());
  return type && converter.convertType(type) != type;
}

/// Rebuilds the access path from `root` to `value` step by step in its own
/// order, on the old type.
RepairedOperand Visitor::rebuildInOrder(Value value, Value root) {
  llvm::SmallVector<Operation *> path;
  for (Value v = value; v != root; v = v.getDefiningOp()->getOperand(0))
    path.push_back(v.getDefiningOp());
  Value current = lookup(root);
  for (auto *op : llvm::reverse(path)) {
    if (auto subfield = dyn_cast<SubfieldOp>(op)) {
      current = getSubfield(current, subfield.getFieldIndex());
    } else if (auto subindex = dyn_cast<SubindexOp>(op)) {
      current = getSubindex(current, subindex.getIndex());
    } else if (auto refSub = dyn_cast<RefSubOp>(op)) {
      current = getRefSub(current, refSub.getIndex());
    } else {
      auto subaccess = cast<SubaccessOp>(op);
      Value index = fixROperand(subaccess.getIndex());
      auto &slot = subaccessCache[{op, current, index}];
      if (!slot) {
        ImplicitLocOpBuilder builder(current.getLoc(), op);
        slot = SubaccessOp::create(builder, current, index);
      }
      current = slot;
    }
  }
  RepairedOperand result;
  result.values.push_back(current);
  return result;
}

RepairedOperand Visitor::fixOperand(Value value) {
  if (type_isa<RefType>(value.getType()))
    return fixRefOperand(value);

  // Walk up the access path; both lists run from the value towards the root.
  llvm::SmallVector<Operation *> fields, elements;
  Value root = value;
  while (auto *def = root.getDefiningOp()) {
    if (auto subfield = dyn_cast<SubfieldOp>(def)) {
      fields.push_back(def);
      root = subfield.getInput();
    } else if (isa<SubindexOp, SubaccessOp>(def)) {
      elements.push_back(def);
      root = def->getOperand(0);
    } else {
      break;
    }
  }

  Value current = lookup(root);
  if (keepsOldType(root, current))
    return rebuildInOrder(value, root);
  for (auto *op : llvm::reverse(fields))
    current = getSubfield(current, cast<SubfieldOp>(op).getFieldIndex());

  RepairedOperand result;
  if (type_isa<BundleType>(current.getType()) && !elements.empty()) {
    explode(current, result.values);
    result.exploded = true;
    if (result.values.empty())
      return result;
  } else {
    result.values.push_back(current);
  }

  for (auto &leaf : result.values) {
    for (auto *op : llvm::reverse(elements)) {
      if (auto subindex = dyn_cast<SubindexOp>(op)) {
        leaf = getSubindex(leaf, subindex.getIndex());
        continue;
      }
      auto subaccess = cast<SubaccessOp>(op);
      Value index = fixROperand(subaccess.getIndex());
      auto &slot = subaccessCache[{op, leaf, index}];
      if (!slot) {
        ImplicitLocOpBuilder builder(leaf.getLoc(), op);
        slot = SubaccessOp::create(builder, leaf, index);
      }
      leaf = slot;
    }
  }
  return result;
}

RepairedOperand Visitor::fixRefOperand(Value value) {
  llvm::SmallVector<unsigned> fields, elements;
  // Each step remembers which list it went to, so that the order of the
  // field steps and of the element steps is kept.
  Value root = value;
  while (auto sub = root.getDefiningOp<RefSubOp>()) {
    auto probed = type_cast<RefType>(sub.getInput().getType()).getType();
    if (type_isa<BundleType>(probed))
      fields.push_back(sub.getIndex());
    else if (type_isa<FVectorType>(probed))
      elements.push_back(sub.getIndex());
    else
      sub.emitError("unknown aggregate type");
    root = sub.getInput();
  }

  Value current = lookup(root);
  if (keepsOldType(root, current))
    return rebuildInOrder(value, root);
  for (auto index : llvm::reverse(fields))
    current = getRefSub(current, index);

  RepairedOperand result;
  auto ref = type_dyn_cast<RefType>(current.getType());
  if (ref && type_isa<BundleType>(ref.getType()) && !elements.empty()) {
    explodeRef(current, result.values);
    result.exploded = true;
    if (result.values.empty())
      return result;
  } else {
    result.values.push_back(current);
  }

  for (auto &leaf : result.values)
    for (auto index : llvm::reverse(elements))
      leaf = getRefSub(leaf, index);
  return result;
}

Value Visitor::fixROperand(Value value) {
  auto repaired = fixOperand(value);
  if (!repaired.exploded)
    return repaired.values.front();
  auto builder = builderAfter(value);
  return emitBundleCreate(builder, convert(value.getType()), repaired.values);
}

Value Visitor::emitBundleCreate(ImplicitLocOpBuilder &builder, Type type,
                                llvm::ArrayRef<Value> leaves) {
  size_t next = 0;
  // Walk the type with an explicit stack: each frame is a bundle and the
  // values built for its fields so far.
  struct Frame {
    BundleType bundle;
    llvm::SmallVector<Value> operands;
  };
  auto takeLeaf = [&]() -> Value {
    NORVEX_ASSERT(next < leaves.size(), "too few leaves for the bundle");
    return leaves[next++];
  };
  auto top = type_dyn_cast<BundleType>(type);
  if (!top)
    return takeLeaf();
  llvm::SmallVector<Frame> stack;
  stack.push_back({top, {}});
  while (true) {
    auto &frame = stack.back();
    if (frame.operands.size() == frame.bundle.getNumElements()) {
      Value built = BundleCreateOp::create(
          builder, type_cast<BundleType>(frame.bundle), frame.operands);
      stack.pop_back();
      if (stack.empty())
        return built;
      stack.back().operands.push_back(built);
      continue;
    }
    auto fieldType = frame.bundle.getElementType(frame.operands.size());
    if (auto inner = type_dyn_cast<BundleType>(fieldType)) {
      stack.push_back({inner, {}});
      continue;
    }
    frame.operands.push_back(takeLeaf());
  }
}

template <typename OpTy>
void Visitor::emitExplodedConnect(ImplicitLocOpBuilder &builder, Type type,
                                  llvm::ArrayRef<Value> dest,
                                  llvm::ArrayRef<Value> src) {
  size_t next = 0;
  auto walk = [&](auto &self, Type current, bool flip) -> void {
    if (auto bundle = type_dyn_cast<BundleType>(current)) {
      for (auto field : bundle.getElements())
        self(self, field.type, flip ^ field.isFlip);
      return;
    }
    if (next >= dest.size() || next >= src.size())
      return;
    Value d = dest[next], s = src[next];
    ++next;
    if (flip)
      OpTy::create(builder, s, d);
    else
      OpTy::create(builder, d, s);
  };
  walk(walk, type, false);
}

template <typename OpTy> LogicalResult Visitor::visitConnect(OpTy op) {
  auto builder = builderAt(op);
  Type destType = convert(op.getDest().getType());
  auto dest = fixOperand(op.getDest());
  auto src = fixOperand(op.getSrc());

  // A value that keeps its old type (read from a probe that keeps its type)
  // connected with a value of the converted type: the old side is read or
  // driven through a wire of the converted type, leaf by leaf, so that both
  // sides of the connection agree.
  auto keepsOld = [&](const RepairedOperand &side) {
    if (side.exploded)
      return false;
    auto type = type_dyn_cast<FIRRTLBaseType>(side.values[0].getType());
    return type && converter.convertType(type) != type;
  };
  bool oldDest = keepsOld(dest), oldSrc = keepsOld(src);
  if (oldSrc && !oldDest)
    src.values[0] = bridge(builder, src.values[0], /*output=*/true, "");
  else if (oldDest && !oldSrc)
    dest.values[0] = bridge(builder, dest.values[0], /*output=*/false, "");

  if (!dest.exploded && !src.exploded) {
    if (dest.values[0] == op.getDest() && src.values[0] == op.getSrc())
      return success();
    OpTy::create(builder, dest.values[0], src.values[0]);
    return queue(op);
  }
  if (dest.exploded && src.exploded) {
    emitExplodedConnect<OpTy>(builder, destType, dest.values, src.values);
    return queue(op);
  }
  if (dest.exploded) {
    llvm::SmallVector<Value> leaves;
    explode(src.values[0], leaves);
    emitExplodedConnect<OpTy>(builder, destType, dest.values, leaves);
    return queue(op);
  }
  auto base = type_dyn_cast<FIRRTLBaseType>(destType);
  if (base && base.isPassive()) {
    OpTy::create(builder, dest.values[0],
                 emitBundleCreate(builder, destType, src.values));
    return queue(op);
  }
  llvm::SmallVector<Value> leaves;
  explode(dest.values[0], leaves);
  emitExplodedConnect<OpTy>(builder, destType, leaves, src.values);
  return queue(op);
}

Value Visitor::sinkVecDimIntoOperands(ImplicitLocOpBuilder &builder,
                                      FIRRTLBaseType elementType,
                                      llvm::ArrayRef<Value> operands) {
  auto bundle = type_dyn_cast<BundleType>(elementType);
  if (!bundle)
    return VectorCreateOp::create(
        builder, FVectorType::get(elementType, operands.size(), false),
        operands);
  llvm::SmallVector<BundleElement> elements;
  llvm::SmallVector<Value> fields;
  for (size_t i = 0, e = bundle.getNumElements(); i < e; ++i) {
    llvm::SmallVector<Value> subfields;
    for (auto operand : operands)
      subfields.push_back(getSubfield(operand, i));
    auto value =
        sinkVecDimIntoOperands(builder, bundle.getElementType(i), subfields);
    elements.emplace_back(bundle.getElementNameAttr(i), false,
                          type_cast<FIRRTLBaseType>(value.getType()));
    fields.push_back(value);
  }
  return BundleCreateOp::create(
      builder, BundleType::get(context, elements, false), fields);
}

LogicalResult Visitor::visitExpr(VectorCreateOp op) {
  auto type = op.getType();
  auto newType = convert(type);
  llvm::SmallVector<Value> operands;
  bool changed = false;
  for (auto operand : op.getOperands()) {
    operands.push_back(fixROperand(operand));
    changed |= operands.back() != operand;
  }
  if (newType != type) {
    auto builder = builderAt(op);
    auto element =
        converter.convertType(type_cast<FVectorType>(type).getElementType());
    valueMap[op.getResult()] =
        sinkVecDimIntoOperands(builder, element, operands);
    return queue(op);
  }
  if (!changed) {
    valueMap[op.getResult()] = op.getResult();
    return success();
  }
  auto builder = builderAt(op);
  valueMap[op.getResult()] = VectorCreateOp::create(builder, type, operands);
  return queue(op);
}

LogicalResult Visitor::visitExpr(AggregateConstantOp op) {
  auto type = op.getType();
  auto newType = convert(type);
  if (newType == type) {
    valueMap[op.getResult()] = op.getResult();
    return success();
  }
  auto builder = builderAt(op);
  auto fields =
      cast<ArrayAttr>(converter.convertConstant(type, op.getFields()));
  valueMap[op.getResult()] =
      AggregateConstantOp::create(builder, newType, fields);
  return queue(op);
}

LogicalResult Visitor::visitExpr(RefResolveOp op) {
  auto builder = builderAt(op);
  auto ref = fixRefOperand(op.getRef());
  if (ref.exploded) {
    llvm::SmallVector<Value> values;
    for (auto probe : ref.values)
      values.push_back(RefResolveOp::create(builder, probe));
    valueMap[op.getResult()] =
        emitBundleCreate(builder, convert(op.getType()), values);
    return queue(op);
  }
  if (ref.values[0] == op.getRef()) {
    valueMap[op.getResult()] = op.getResult();
    return success();
  }
  valueMap[op.getResult()] = RefResolveOp::create(builder, ref.values[0]);
  return queue(op);
}

/// Whether `op` instantiates a module whose ports this pass does not convert
/// (an external, intrinsic or memory module).
bool Visitor::instantiatesUnconverted(Operation *op) {
  if (auto inst = dyn_cast<InstanceOp>(op))
    return !convertedModules.contains(inst.getModuleNameAttr().getAttr());
  if (auto choice = dyn_cast<InstanceChoiceOp>(op))
    return llvm::any_of(
        choice.getReferencedModuleNamesAttr(), [&](Attribute name) {
          auto ref = dyn_cast<FlatSymbolRefAttr>(name);
          auto str = ref ? ref.getAttr() : dyn_cast<StringAttr>(name);
          return !convertedModules.contains(str);
        });
  return false;
}

/// Whether `op` is a memory with a debug port (a probe result).
static bool hasDebugPort(Operation *op) {
  if (!isa<MemOp>(op))
    return false;
  return llvm::any_of(op->getResultTypes(),
                      [](Type type) { return type_isa<RefType>(type); });
}

/// A wire of the converted type of `value`, connected to `value` leaf by
/// leaf in each leaf's direction: `output` tells whether the unflipped leaves
/// of `value` are read (flow out of it) or driven.
Value Visitor::bridge(ImplicitLocOpBuilder &builder, Value value, bool output,
                      llvm::StringRef name) {
  auto oldType = type_cast<FIRRTLBaseType>(value.getType());
  auto newType = converter.convertType(oldType);
  auto wire =
      WireOp::create(builder, newType, name, NameKindEnum::DroppableName,
                     builder.getArrayAttr({}), hw::InnerSymAttr(), false);
  Value wireValue = wire.getResult();

  // Visit the leaves of the old type with their field IDs and flips.
  struct Leaf {
    FIRRTLBaseType type;
    uint64_t id;
    bool flip;
  };
  llvm::SmallVector<Leaf> worklist{{oldType, 0, false}};
  llvm::SmallVector<Leaf> leaves;
  while (!worklist.empty()) {
    auto leaf = worklist.pop_back_val();
    if (auto bundle = type_dyn_cast<BundleType>(leaf.type)) {
      for (size_t i = bundle.getNumElements(); i-- > 0;)
        worklist.push_back({bundle.getElementType(i),
                            leaf.id + bundle.getFieldID(i),
                            leaf.flip != bundle.getElement(i).isFlip});
    } else if (auto vector = type_dyn_cast<FVectorType>(leaf.type)) {
      for (size_t i = vector.getNumElements(); i-- > 0;)
        worklist.push_back({vector.getElementType(),
                            leaf.id + vector.getFieldID(i), leaf.flip});
    } else {
      leaves.push_back(leaf);
    }
  }
  for (auto &leaf : leaves) {
    llvm::SmallVector<uint64_t> ids;
    if (!converter.mapFieldID(oldType, newType, leaf.id, ids) ||
        ids.size() != 1)
      continue;
    Value from = getValueByFieldID(builder, value, leaf.id);
    Value to = getValueByFieldID(builder, wireValue, ids.front());
    // A leaf flows out of `value` when it is unflipped in a read value or
    // flipped in a driven one.
    if (output != leaf.flip)
      emitConnect(builder, to, from);
    else
      emitConnect(builder, from, to);
  }
  return wireValue;
}

/// The ports of an external, intrinsic or memory module keep their types, so
/// the instance keeps its result types too. Each result whose type would
/// change gets a wire of the converted type instead, connected to the result
/// leaf by leaf in each leaf's direction, and the rest of the body reads and
/// drives the wire.
LogicalResult Visitor::keepInstancePorts(Operation *op) {
  auto directions = op->getAttrOfType<DenseBoolArrayAttr>("portDirections");
  auto names = op->getAttrOfType<ArrayAttr>("portNames");
  auto instName = op->getAttrOfType<StringAttr>("name");
  ImplicitLocOpBuilder builder(op->getLoc(), op->getContext());
  builder.setInsertionPointAfter(op);
  for (auto result : op->getResults()) {
    valueMap[result] = result;
    auto oldType = type_dyn_cast<FIRRTLBaseType>(result.getType());
    if (!oldType)
      continue;
    auto newType = converter.convertType(oldType);
    if (newType == oldType)
      continue;
    unsigned index = result.getResultNumber();
    bool output = directions && index < directions.size() &&
                  directions.asArrayRef()[index];
    std::string name = instName ? instName.getValue().str() : "";
    if (names && index < names.size())
      if (auto portName = dyn_cast<StringAttr>(names[index]))
        name += "_" + portName.getValue().str();
    valueMap[result] = bridge(builder, result, output, name);
  }
  return success();
}

/// Inner symbols of the fields of a converted value, re-targeted as
/// annotations are. A symbol on a bundle inside a vector would have to name
/// several fields of the new type, which one symbol cannot do.
FailureOr<hw::InnerSymAttr> Visitor::fixInnerSym(Type oldType, Type newType,
                                                 hw::InnerSymAttr sym,
                                                 Location loc) {
  if (!sym || sym.empty() || oldType == newType)
    return sym;
  llvm::SmallVector<hw::InnerSymPropertiesAttr> props;
  bool changed = false;
  for (auto prop : sym.getProps()) {
    llvm::SmallVector<uint64_t> ids;
    if (prop.getFieldID() == 0 ||
        !converter.mapFieldID(oldType, newType, prop.getFieldID(), ids)) {
      props.push_back(prop);
      continue;
    }
    if (ids.size() != 1) {
      mlir::emitError(loc) << "inner symbol " << prop.getName().getValue()
                           << " cannot follow the vector-of-bundle conversion";
      return failure();
    }
    changed |= ids.front() != prop.getFieldID();
    props.push_back(hw::InnerSymPropertiesAttr::get(
        context, prop.getName(), ids.front(), prop.getSymVisibility()));
  }
  if (!changed)
    return sym;
  return hw::InnerSymAttr::get(context, props);
}

LogicalResult Visitor::visitUnhandledOp(Operation *op) {
  // A memory's debug port probes the whole memory, a vector of the data: its
  // conversion would sink the memory's depth into the data's bundles, while
  // the data ports take the converted data type itself, and the memory would
  // no longer agree with its own data type. A memory with a debug port keeps
  // every port type instead, as an instance of an unconverted module does:
  // the data ports are read and driven through wires of the converted types,
  // and the debug port's users keep their access paths on the old type.
  bool keepPorts = instantiatesUnconverted(op) || hasDebugPort(op);
  llvm::SmallVector<Value> operands;
  llvm::SmallVector<Type> types;
  bool changed = false;
  for (auto operand : op->getOperands()) {
    operands.push_back(fixROperand(operand));
    changed |= operands.back() != operand;
  }
  for (auto result : op->getResults()) {
    types.push_back(keepPorts ? result.getType() : convert(result.getType()));
    changed |= types.back() != result.getType();
  }

  if (keepPorts && !changed) {
    if (failed(keepInstancePorts(op)))
      return failure();
    return visitBlocks(op);
  }

  if (!changed) {
    for (auto result : op->getResults())
      valueMap[result] = result;
    return visitBlocks(op);
  }

  // Symbols first, so that a failing module has not been rebuilt further.
  hw::InnerSymAttr newSym;
  auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(op);
  std::optional<size_t> target =
      symOp ? symOp.getTargetResultIndex() : std::nullopt;
  if (symOp && target && *target < op->getNumResults()) {
    auto fixed = fixInnerSym(op->getResult(*target).getType(), types[*target],
                             symOp.getInnerSymAttr(), op->getLoc());
    if (failed(fixed))
      return failure();
    newSym = *fixed;
  }

  // A probe that keeps its old type cannot define one of the converted type:
  // no wire carries a probe leaf by leaf.
  if (auto define = dyn_cast<RefDefineOp>(op)) {
    auto dest = type_dyn_cast<RefType>(operands[0].getType());
    auto src = type_dyn_cast<RefType>(operands[1].getType());
    if (dest && src && dest.getType() != src.getType())
      return define.emitOpError("cannot define a probe of type ")
             << dest << " from a probe of type " << src
             << " that keeps its type under the vector-of-bundle conversion";
  }

  OpBuilder builder(op);
  Operation *clone = builder.clone(*op);
  clone->setOperands(operands);
  // Rebuilt aggregates are never const while leaves keep their const flag,
  // so a leaf read out of a former const aggregate is no longer const. An
  // operation whose result types follow from its operands (a node of such a
  // leaf, arithmetic on it) takes the types its new operands give, so that
  // it stays valid.
  if (auto infer = dyn_cast<InferTypeOpInterface>(clone)) {
    llvm::SmallVector<Type> inferred;
    if (succeeded(infer.inferReturnTypes(
            context, clone->getLoc(), clone->getOperands(),
            clone->getRawDictionaryAttrs(), clone->getPropertiesStorage(),
            clone->getRegions(), inferred)) &&
        inferred.size() == types.size())
      types = inferred;
  }
  for (auto [result, type] : llvm::zip(clone->getResults(), types))
    result.setType(type);
  for (auto [oldResult, newResult] :
       llvm::zip(op->getResults(), clone->getResults()))
    valueMap[oldResult] = newResult;

  if (auto portAnnos = op->getAttrOfType<ArrayAttr>("portAnnotations")) {
    llvm::SmallVector<Attribute> fixed;
    for (auto [i, entry] : llvm::enumerate(portAnnos.getValue())) {
      auto annos = dyn_cast<ArrayAttr>(entry);
      if (!annos || i >= op->getNumResults()) {
        fixed.push_back(entry);
        continue;
      }
      fixed.push_back(converter.fixAnnotations(op->getResult(i).getType(),
                                               types[i], annos));
    }
    clone->setAttr("portAnnotations", ArrayAttr::get(context, fixed));
  } else if (clone->getNumResults() == 1) {
    if (auto annos = clone->getAttrOfType<ArrayAttr>("annotations"))
      AnnotationSet(
          converter.fixAnnotations(op->getResult(0).getType(), types[0], annos),
          context)
          .applyToOperation(clone);
  }
  if (newSym)
    cast<hw::InnerSymbolOpInterface>(clone).setInnerSymbolAttr(newSym);

  toErase.push_back(op);
  return visitBlocks(clone);
}

LogicalResult Visitor::visitBlocks(Operation *op) {
  for (auto &region : op->getRegions())
    for (auto &block : region) {
      // Operations created while visiting are already in their final form.
      llvm::SmallVector<Operation *> ops;
      for (auto &nested : block)
        ops.push_back(&nested);
      for (auto *nested : ops)
        if (failed(dispatchVisitor(nested)))
          return failure();
    }
  return success();
}

LogicalResult Visitor::run(FModuleOp module) {
  auto ports = module.getPorts();
  size_t numPorts = ports.size();
  llvm::BitVector oldPorts(numPorts * 2);
  llvm::SmallVector<std::pair<unsigned, PortInfo>> newPorts;
  for (auto [i, port] : llvm::enumerate(ports)) {
    auto oldType = dyn_cast<FIRRTLType>(port.type);
    if (!oldType)
      continue;
    auto newType = converter.convertType(oldType);
    if (newType == oldType)
      continue;
    auto sym = fixInnerSym(oldType, newType, port.sym, port.loc);
    if (failed(sym))
      return failure();
    PortInfo newPort = port;
    newPort.type = newType;
    newPort.sym = *sym;
    newPort.annotations =
        AnnotationSet(converter.fixAnnotations(oldType, newType,
                                               port.annotations.getArrayAttr()),
                      context);
    oldPorts.set(i + newPorts.size());
    newPorts.emplace_back(i + 1, newPort);
  }
  module.insertPorts(newPorts);

  auto *body = module.getBodyBlock();
  for (size_t j = 0, e = body->getNumArguments(); j < e; ++j)
    valueMap[body->getArgument(j)] =
        oldPorts.test(j) ? body->getArgument(j + 1) : body->getArgument(j);

  llvm::SmallVector<Operation *> ops;
  for (auto &op : *body)
    ops.push_back(&op);
  for (auto *op : ops)
    if (failed(dispatchVisitor(op)))
      return failure();

  for (auto *op : llvm::reverse(toErase))
    op->erase();
  oldPorts.resize(body->getNumArguments());
  module.erasePorts(oldPorts);
  return success();
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

namespace {
struct VBToBVPass : firrtl::impl::VBToBVBase<VBToBVPass> {
  void runOnOperation() override;
};
} // namespace

void VBToBVPass::runOnOperation() {
  auto circuit = getOperation();
  llvm::SmallVector<FModuleOp> modules;
  llvm::DenseSet<StringAttr> names;
  for (auto module : circuit.getBodyBlock()->getOps<FModuleOp>()) {
    modules.push_back(module);
    names.insert(module.getModuleNameAttr());
  }

  // Every module is visited even after one has failed, so that the same
  // diagnostics come out whether the modules run in parallel or in turn.
  std::atomic<bool> failedAny(false);
  mlir::parallelForEach(&getContext(), modules, [&](FModuleOp module) {
    Visitor visitor(&getContext(), names);
    if (failed(visitor.run(module)))
      failedAny = true;
  });
  if (failedAny)
    signalPassFailure();
}
