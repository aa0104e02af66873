//===- InferResets.cpp - reset kinds and full resets ------------*- C++ -*-===//
//
// Decides every abstract reset of a circuit as asynchronous or one-bit
// synchronous, and adds full resets where annotations ask for them. The run
// goes through seven phases in a fixed order:
//
//   1. trace the reset networks: every abstract reset joined with every
//      signal it is connected to (modules are collected in parallel, joined
//      sequentially in circuit order);
//   2. decide each network by the votes of its members and retype the IR;
//   3. read and check the full-reset annotations of every module;
//   4. walk the instance hierarchy to find each module's reset domain;
//   5. report modules in two domains and plan each module's reset port;
//   6. add the domain reset to registers and instances;
//   7. report module ports whose type stayed abstract.
//
//===----------------------------------------------------------------------===//

#include "InferResets.h"
#include "mlir/IR/Dominance.h"
#include "mlir/IR/Threading.h"
#include "mlir/IR/Verifier.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Support/Assert.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/TypeSwitch.h"
#include <deque>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_INFERRESETS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::resets;

static constexpr llvm::StringLiteral fullResetAnnoClass =
    "norvex.FullResetAnnotation";
static constexpr llvm::StringLiteral excludeFromFullResetAnnoClass =
    "norvex.ExcludeFromFullResetAnnotation";

//===----------------------------------------------------------------------===//
// Reset field IDs and type helpers
//===----------------------------------------------------------------------===//

unsigned resets::getMaxFieldID(FIRRTLBaseType type) {
  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    unsigned id = 0;
    for (auto &element : bundle.getElements())
      id += getMaxFieldID(element.type) + 1;
    return id;
  }
  if (auto vector = type_dyn_cast<FVectorType>(type))
    return getMaxFieldID(vector.getElementType()) + 1;
  return 0;
}

unsigned resets::getFieldID(BundleType bundle, unsigned index) {
  unsigned id = 1;
  for (unsigned i = 0; i < index; ++i)
    id += getMaxFieldID(bundle.getElementType(i)) + 1;
  return id;
}

unsigned resets::getIndexForFieldID(BundleType bundle, unsigned fieldID) {
  NORVEX_ASSERT(fieldID != 0, "field 0 is the whole bundle");
  unsigned base = 1;
  for (unsigned i = 0, e = bundle.getNumElements(); i < e; ++i) {
    unsigned size = getMaxFieldID(bundle.getElementType(i)) + 1;
    if (fieldID - base < size)
      return i;
    base += size;
  }
  return 0;
}

bool resets::isUselessVec(FIRRTLBaseType type, unsigned fieldID) {
  while (true) {
    if (type.isGround())
      return false;
    if (auto bundle = type_dyn_cast<BundleType>(type)) {
      if (fieldID == 0 || bundle.getNumElements() == 0)
        return false;
      unsigned index = getIndexForFieldID(bundle, fieldID);
      fieldID -= getFieldID(bundle, index);
      type = bundle.getElementType(index);
      continue;
    }
    if (auto vector = type_dyn_cast<FVectorType>(type)) {
      if (vector.getNumElements() == 0)
        return true;
      if (fieldID == 0)
        return false;
      fieldID -= 1;
      type = vector.getElementType();
      continue;
    }
    return false;
  }
}

FIRRTLBaseType resets::updateType(FIRRTLBaseType oldType, unsigned fieldID,
                                  FIRRTLBaseType resetType) {
  if (oldType.isGround())
    return resetType.getConstType(oldType.isConst());
  if (auto bundle = type_dyn_cast<BundleType>(oldType)) {
    if (fieldID == 0 || bundle.getNumElements() == 0)
      return {};
    unsigned index = getIndexForFieldID(bundle, fieldID);
    SmallVector<BundleElement> elements(bundle.getElements());
    auto newType = updateType(elements[index].type,
                              fieldID - getFieldID(bundle, index), resetType);
    if (!newType)
      return {};
    elements[index].type = newType;
    return BundleType::get(oldType.getContext(), elements, bundle.isConst());
  }
  if (auto vector = type_dyn_cast<FVectorType>(oldType)) {
    if (fieldID == 0)
      return {};
    auto newType =
        updateType(vector.getElementType(), fieldID - 1, resetType);
    if (!newType)
      return {};
    return FVectorType::get(newType, vector.getNumElements(),
                            vector.isConst());
  }
  return {};
}

/// The hardware type inside a value's type: the type itself, or the type a
/// probe or a left-hand-side type wraps. Null for other types.
static FIRRTLBaseType getInnerBaseType(Type type) {
  if (auto ref = dyn_cast<RefType>(type))
    return ref.getType();
  if (auto lhs = dyn_cast<LHSType>(type))
    return lhs.getType();
  return type_dyn_cast<FIRRTLBaseType>(type);
}

std::optional<std::string> resets::getDisplayName(Value value,
                                                  unsigned fieldID) {
  SmallString<32> name;
  if (auto arg = dyn_cast<BlockArgument>(value)) {
    auto module = dyn_cast<FModuleLike>(arg.getOwner()->getParentOp());
    if (!module)
      return std::nullopt;
    name += module.getPortName(arg.getArgNumber());
  } else {
    auto result = cast<OpResult>(value);
    auto *op = result.getOwner();
    unsigned number = result.getResultNumber();
    bool known =
        TypeSwitch<Operation *, bool>(op)
            .Case<InstanceOp, InstanceChoiceOp>([&](auto inst) {
              name += inst.getName();
              name += ".";
              name += inst.getPortName(number);
              return true;
            })
            .Case<MemOp>([&](MemOp mem) {
              name += mem.getName();
              name += ".";
              name += mem.getPortName(number);
              return true;
            })
            .Case<WireOp, NodeOp, RegOp, RegResetOp>([&](auto decl) {
              name += decl.getName();
              return true;
            })
            .Default([](Operation *) { return false; });
    if (!known)
      return std::nullopt;
  }

  auto type = getInnerBaseType(value.getType());
  while (fieldID != 0 && type) {
    if (auto bundle = type_dyn_cast<BundleType>(type)) {
      if (bundle.getNumElements() == 0)
        break;
      unsigned index = getIndexForFieldID(bundle, fieldID);
      if (!name.empty())
        name += ".";
      name += bundle.getElementName(index);
      fieldID -= getFieldID(bundle, index);
      type = bundle.getElementType(index);
      continue;
    }
    if (auto vector = type_dyn_cast<FVectorType>(type)) {
      name += "[]";
      fieldID -= 1;
      type = vector.getElementType();
      continue;
    }
    break;
  }
  return std::string(name);
}

namespace {

//===----------------------------------------------------------------------===//
// Reset networks
//===----------------------------------------------------------------------===//

/// One member of a reset network: a field of a value (reset field IDs) and
/// the leaf type it had where it was first traced.
struct ResetSignal {
  FieldRef field;
  FIRRTLBaseType type;
};

/// One connection inside a network, with the types seen at it.
struct ResetDrive {
  ResetSignal dst;
  ResetSignal src;
  Location loc;
};

/// Reset networks as equivalence classes over signals. Signals keep their
/// first-insertion order; a class keeps its member order (leader first, the
/// members of a class merged into it appended after its own), and its drive
/// list lives under its leader. Member and drive lists are linked lists, so a
/// merge costs the same whatever the sizes.
class ResetNetworks {
public:
  /// The index of the signal with this field, inserted with `type` if new.
  unsigned insert(FieldRef field, FIRRTLBaseType type) {
    auto [it, inserted] = indices.try_emplace(field, signals.size());
    if (inserted) {
      unsigned index = signals.size();
      signals.push_back({field, type});
      parent.push_back(index);
      nextMember.push_back(kNone);
      lastMember.push_back(index);
      firstDrive.push_back(kNone);
      lastDrive.push_back(kNone);
    }
    return it->second;
  }

  unsigned getLeader(unsigned index) {
    unsigned root = index;
    while (parent[root] != root)
      root = parent[root];
    while (parent[index] != root) {
      unsigned next = parent[index];
      parent[index] = root;
      index = next;
    }
    return root;
  }

  /// Merge the class of leader `src` into that of leader `dst`.
  void merge(unsigned dst, unsigned src) {
    parent[src] = dst;
    nextMember[lastMember[dst]] = src;
    lastMember[dst] = lastMember[src];
    if (firstDrive[src] == kNone)
      return;
    if (firstDrive[dst] == kNone)
      firstDrive[dst] = firstDrive[src];
    else
      nextDrive[lastDrive[dst]] = firstDrive[src];
    lastDrive[dst] = lastDrive[src];
    firstDrive[src] = lastDrive[src] = kNone;
  }

  void addDrive(unsigned leader, ResetDrive drive) {
    unsigned index = drives.size();
    drives.push_back(drive);
    nextDrive.push_back(kNone);
    if (firstDrive[leader] == kNone)
      firstDrive[leader] = index;
    else
      nextDrive[lastDrive[leader]] = index;
    lastDrive[leader] = index;
  }

  /// The members of the class of `leader`, in member order.
  SmallVector<unsigned> getMembers(unsigned leader) const {
    SmallVector<unsigned> members;
    for (unsigned i = leader; i != kNone; i = nextMember[i])
      members.push_back(i);
    return members;
  }

  /// The drives of the class of `leader`, in trace order.
  SmallVector<const ResetDrive *> getDrives(unsigned leader) const {
    SmallVector<const ResetDrive *> result;
    for (unsigned i = firstDrive[leader]; i != kNone; i = nextDrive[i])
      result.push_back(&drives[i]);
    return result;
  }

  bool isLeader(unsigned index) const { return parent[index] == index; }
  size_t size() const { return signals.size(); }
  const ResetSignal &getSignal(unsigned index) const { return signals[index]; }

  void clear() {
    indices.clear();
    signals.clear();
    parent.clear();
    nextMember.clear();
    lastMember.clear();
    firstDrive.clear();
    lastDrive.clear();
    drives.clear();
    nextDrive.clear();
  }

private:
  static constexpr unsigned kNone = ~0u;
  llvm::DenseMap<FieldRef, unsigned> indices;
  std::vector<ResetSignal> signals;
  std::vector<unsigned> parent, nextMember, lastMember, firstDrive, lastDrive;
  std::vector<ResetDrive> drives;
  std::vector<unsigned> nextDrive;
};

//===----------------------------------------------------------------------===//
// Reset domains
//===----------------------------------------------------------------------===//

/// One reset domain as seen from one module.
struct ResetDomain {
  bool rootedHere = false;
  /// The annotated reset in the root module.
  Value domainReset;
  StringAttr resetPortName;
  Type resetPortType;
  /// Set by planning: the reset inside this module, and the port carrying it.
  Value moduleReset;
  std::optional<unsigned> reusedPort;

  bool operator==(const ResetDomain &other) const {
    return rootedHere == other.rootedHere &&
           resetPortName == other.resetPortName &&
           resetPortType == other.resetPortType;
  }
};

/// The reset's name (port name, or the "name" of the defining op; null when
/// there is none) and the module holding it.
static std::pair<StringAttr, FModuleOp> getResetNameAndModule(Value reset) {
  if (auto arg = dyn_cast<BlockArgument>(reset)) {
    auto module = dyn_cast<FModuleOp>(arg.getOwner()->getParentOp());
    if (!module)
      return {};
    return {module.getPortNameAttr(arg.getArgNumber()), module};
  }
  auto *op = reset.getDefiningOp();
  return {op->getAttrOfType<StringAttr>("name"),
          op->getParentOfType<FModuleOp>()};
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

struct InferResetsPass : firrtl::impl::InferResetsBase<InferResetsPass> {
  void runOnOperation() override;

private:
  LogicalResult runOnOperationInner();

  // Tracing.
  void traceResets(CircuitOp circuit);
  void traceOp(Operation *op);
  void traceResets(Type dstType, Value dst, unsigned dstID, Type srcType,
                   Value src, unsigned srcID, Location loc);
  void traceInstance(FInstanceLike inst);

  // Kinds and types.
  LogicalResult inferAndUpdateResets();
  LogicalResult decideNetwork(unsigned leader);
  LogicalResult checkExternalInstances();
  void reportAbstractPorts(CircuitOp circuit, bool &failed);

  // Annotations and domains.
  LogicalResult collectAnnos(CircuitOp circuit);
  FailureOr<std::optional<Value>>
  collectAnnos(FModuleOp module, SmallVectorImpl<Diagnostic> &diags);
  void buildDomains(CircuitOp circuit);
  LogicalResult checkDomainConflicts();
  LogicalResult planPorts();

  // Implementation.
  LogicalResult implementFullResets();
  LogicalResult implementFullReset(Operation *op, FModuleOp module,
                                   Value reset);
  void moveResetDefinition(FModuleOp module, Value &reset,
                           ArrayRef<Operation *> ops);

  firrtl::InstanceGraph *instanceGraph = nullptr;
  std::shared_ptr<InstancePathCache> instancePathCache;
  std::shared_ptr<hw::InnerRefNamespace> innerRefNamespace;

  ResetNetworks networks;
  /// Results of operations erased while networks were updated; members with
  /// these values are gone and are skipped by later networks.
  llvm::DenseSet<Value> erasedValues;
  /// External modules whose port types were taken from an instance.
  llvm::SetVector<Operation *> touchedExtModules;

  llvm::MapVector<Operation *, Value> annotatedResets;
  /// The instance paths of the domain walk, as a tree: each step links to
  /// the path it extends, so a deep hierarchy costs one node per step.
  struct PathStep {
    const PathStep *parent;
    igraph::InstanceOpInterface inst;
  };
  std::deque<PathStep> pathSteps;
  /// The instances of a path, outermost first (built through the cache).
  InstancePath getPath(const PathStep *step);

  llvm::MapVector<Operation *,
                  SmallVector<std::pair<ResetDomain, const PathStep *>, 1>>
      domains;
};

} // namespace

//===----------------------------------------------------------------------===//
// Phase 1: tracing
//===----------------------------------------------------------------------===//

/// The module an instance-like op names with `nameAttr`, from the graph.
static Operation *lookupModule(firrtl::InstanceGraph &graph,
                               Attribute nameAttr) {
  StringAttr name;
  if (auto ref = dyn_cast<FlatSymbolRefAttr>(nameAttr))
    name = ref.getAttr();
  else
    name = dyn_cast<StringAttr>(nameAttr);
  auto *node = name ? graph.lookupOrNull(name) : nullptr;
  return node ? node->getModule().getOperation() : nullptr;
}

static bool hasUninferredResetType(Type type) {
  auto firrtlType = dyn_cast<FIRRTLType>(type);
  return firrtlType && firrtlType.hasUninferredReset();
}

void InferResetsPass::traceResets(CircuitOp circuit) {
  SmallVector<FModuleOp> modules(
      circuit.getBodyBlock()->getOps<FModuleOp>());
  std::vector<SmallVector<Operation *, 0>> lists(modules.size());

  // Collect, per module and in parallel, the operations touching a type with
  // an uninferred reset (post-order walk).
  mlir::parallelFor(&getContext(), 0, modules.size(), [&](size_t i) {
    modules[i].walk([&](Operation *op) {
      if (llvm::any_of(op->getResultTypes(), hasUninferredResetType) ||
          llvm::any_of(op->getOperandTypes(), hasUninferredResetType))
        lists[i].push_back(op);
    });
  });

  for (auto &list : lists)
    for (auto *op : list)
      traceOp(op);
}

void InferResetsPass::traceOp(Operation *op) {
  auto loc = op->getLoc();
  if (auto connect = dyn_cast<FConnectLike>(op)) {
    traceResets(connect.getDest().getType(), connect.getDest(), 0,
                connect.getSrc().getType(), connect.getSrc(), 0, loc);
    return;
  }
  if (auto inst = dyn_cast<FInstanceLike>(op)) {
    traceInstance(inst);
    return;
  }
  if (auto send = dyn_cast<RefSendOp>(op)) {
    auto base = send.getBase();
    auto baseType = type_dyn_cast<FIRRTLBaseType>(base.getType());
    auto refType = dyn_cast<RefType>(send.getResult().getType());
    if (baseType && refType)
      traceResets(refType.getType(), send.getResult(), 0,
                  baseType.getPassiveType(), base, 0, loc);
    return;
  }
  if (auto resolve = dyn_cast<RefResolveOp>(op)) {
    auto refType = dyn_cast<RefType>(resolve.getRef().getType());
    if (refType)
      traceResets(resolve.getResult().getType(), resolve.getResult(), 0,
                  refType.getType(), resolve.getRef(), 0, loc);
    return;
  }
  if (auto forceable = dyn_cast<Forceable>(op)) {
    if (auto node = dyn_cast<NodeOp>(op))
      traceResets(node.getResult().getType(), node.getResult(), 0,
                  node.getInput().getType(), node.getInput(), 0, loc);
    if (forceable.isForceable())
      traceResets(forceable.getDataType(), forceable.getData(), 0,
                  forceable.getDataType(), forceable.getDataRef(), 0, loc);
    return;
  }
  if (auto probe = dyn_cast<RWProbeOp>(op)) {
    auto refType = dyn_cast<RefType>(probe.getResult().getType());
    if (!refType)
      return;
    if (!innerRefNamespace) {
      auto &symbolTable = getAnalysis<SymbolTable>();
      auto &innerSymbols = getAnalysis<hw::InnerSymbolTableCollection>();
      innerRefNamespace.reset(
          new hw::InnerRefNamespace{symbolTable, innerSymbols});
    }
    auto target = innerRefNamespace->lookup(probe.getTarget());
    if (!target)
      return;
    auto ref = getFieldRefForTarget(target);
    if (!ref.getValue())
      return;
    traceResets(refType.getType(), probe.getResult(), 0,
                refType.getType().getPassiveType(), ref.getValue(),
                ref.getFieldID(), loc);
    return;
  }
  if (isa<UninferredResetCastOp, ConstCastOp, RefCastOp>(op)) {
    traceResets(op->getResult(0).getType(), op->getResult(0), 0,
                op->getOperand(0).getType(), op->getOperand(0), 0, loc);
    return;
  }
  if (auto invalid = dyn_cast<InvalidValueOp>(op)) {
    // Every use after the first reads an invalid value of its own, so the
    // uses can end up in different networks.
    if (!hasUninferredResetType(invalid.getType()) ||
        invalid->hasOneUse() || invalid->use_empty())
      return;
    SmallVector<OpOperand *> uses;
    for (auto &use : invalid->getUses())
      uses.push_back(&use);
    OpBuilder builder(invalid);
    for (auto *use : llvm::drop_begin(uses)) {
      auto copy =
          InvalidValueOp::create(builder, invalid.getLoc(), invalid.getType());
      use->set(copy);
    }
    return;
  }
  if (auto subfield = dyn_cast<SubfieldOp>(op)) {
    auto bundle = type_dyn_cast<BundleType>(subfield.getInput().getType());
    if (!bundle)
      return;
    unsigned index = subfield.getFieldIndex();
    traceResets(subfield.getResult().getType(), subfield.getResult(), 0,
                bundle.getElementType(index), subfield.getInput(),
                getFieldID(bundle, index), loc);
    return;
  }
  if (isa<SubindexOp, SubaccessOp>(op)) {
    auto input = op->getOperand(0);
    auto vector = type_dyn_cast<FVectorType>(input.getType());
    if (!vector)
      return;
    traceResets(op->getResult(0).getType(), op->getResult(0), 0,
                vector.getElementType(), input, 1, loc);
    return;
  }
  if (auto sub = dyn_cast<RefSubOp>(op)) {
    auto refType = dyn_cast<RefType>(sub.getInput().getType());
    if (!refType)
      return;
    unsigned id = 1;
    if (auto bundle = type_dyn_cast<BundleType>(refType.getType()))
      id = getFieldID(bundle, sub.getIndex());
    traceResets(sub.getResult().getType(), sub.getResult(), 0,
                sub.getResult().getType(), sub.getInput(), id, loc);
    return;
  }
}

void InferResetsPass::traceInstance(FInstanceLike inst) {
  for (auto nameAttr : inst.getReferencedModuleNamesAttr()) {
    auto module =
        dyn_cast_or_null<FModuleOp>(lookupModule(*instanceGraph, nameAttr));
    if (!module)
      return;
    for (auto result : inst->getResults()) {
      unsigned i = result.getResultNumber();
      if (i >= module.getNumPorts())
        break;
      auto arg = module.getArgument(i);
      if (module.getPortDirection(i) == Direction::Out)
        traceResets(result.getType(), result, 0, arg.getType(), arg, 0,
                    result.getLoc());
      else
        traceResets(arg.getType(), arg, 0, result.getType(), result, 0,
                    result.getLoc());
    }
  }
}

void InferResetsPass::traceResets(Type dstType, Value dst, unsigned dstID,
                                  Type srcType, Value src, unsigned srcID,
                                  Location loc) {
  // Aggregates are walked with an explicit stack, so deep types cannot
  // exhaust the native one.
  struct Item {
    Type dstType;
    Value dst;
    unsigned dstID;
    Type srcType;
    Value src;
    unsigned srcID;
  };
  SmallVector<Item> stack;
  stack.push_back({dstType, dst, dstID, srcType, src, srcID});
  while (!stack.empty()) {
    auto item = stack.pop_back_val();
    if (auto dstBundle = type_dyn_cast<BundleType>(item.dstType)) {
      auto srcBundle = type_dyn_cast<BundleType>(item.srcType);
      if (!srcBundle)
        continue;
      // Pushed in reverse so the elements are traced in order.
      SmallVector<Item> elements;
      for (unsigned i = 0, e = dstBundle.getNumElements(); i < e; ++i) {
        auto element = dstBundle.getElement(i);
        auto srcIndex = srcBundle.getElementIndex(element.name);
        if (!srcIndex)
          continue;
        auto srcElement = srcBundle.getElement(*srcIndex);
        unsigned dstFieldID = item.dstID + getFieldID(dstBundle, i);
        unsigned srcFieldID = item.srcID + getFieldID(srcBundle, *srcIndex);
        if (element.isFlip)
          elements.push_back({srcElement.type, item.src, srcFieldID,
                              element.type, item.dst, dstFieldID});
        else
          elements.push_back({element.type, item.dst, dstFieldID,
                              srcElement.type, item.src, srcFieldID});
      }
      stack.append(elements.rbegin(), elements.rend());
      continue;
    }
    if (auto dstVector = type_dyn_cast<FVectorType>(item.dstType)) {
      auto srcVector = type_dyn_cast<FVectorType>(item.srcType);
      if (!srcVector)
        continue;
      stack.push_back({dstVector.getElementType(), item.dst, item.dstID + 1,
                       srcVector.getElementType(), item.src, item.srcID + 1});
      continue;
    }
    if (auto dstRef = dyn_cast<RefType>(item.dstType)) {
      auto srcRef = dyn_cast<RefType>(item.srcType);
      if (!srcRef)
        continue;
      stack.push_back({dstRef.getType(), item.dst, item.dstID,
                       srcRef.getType(), item.src, item.srcID});
      continue;
    }

    // A leaf joins only when both sides are hardware and one is abstract.
    auto dstBase = type_dyn_cast<FIRRTLBaseType>(item.dstType);
    auto srcBase = type_dyn_cast<FIRRTLBaseType>(item.srcType);
    if (!dstBase || !srcBase)
      continue;
    if (!type_isa<ResetType>(dstBase) && !type_isa<ResetType>(srcBase))
      continue;
    ResetSignal dstSignal{FieldRef(item.dst, item.dstID), dstBase};
    ResetSignal srcSignal{FieldRef(item.src, item.srcID), srcBase};
    unsigned dstLeader =
        networks.getLeader(networks.insert(dstSignal.field, dstBase));
    unsigned srcLeader =
        networks.getLeader(networks.insert(srcSignal.field, srcBase));
    if (dstLeader != srcLeader)
      networks.merge(dstLeader, srcLeader);
    networks.addDrive(dstLeader, {dstSignal, srcSignal, loc});
  }
}

//===----------------------------------------------------------------------===//
// Phase 2: kinds and type update
//===----------------------------------------------------------------------===//

static bool isInvalidValue(Value value) {
  return value.getDefiningOp<InvalidValueOp>() != nullptr;
}

LogicalResult InferResetsPass::inferAndUpdateResets() {
  for (unsigned i = 0, e = networks.size(); i < e; ++i) {
    if (!networks.isLeader(i))
      continue;
    if (failed(decideNetwork(i)))
      return failure();
  }
  return checkExternalInstances();
}

/// Whether the result of `op` is retyped directly when it is a member of a
/// network; the results of every other operation are re-inferred.
static bool isRetypedDirectly(Operation *op) {
  return isa<RegResetOp, WireOp, RegOp, FInstanceLike, AsResetPrimOp,
             RWProbeOp, UninferredResetCastOp, RefCastOp, InvalidValueOp,
             ConstCastOp>(op);
}

LogicalResult InferResetsPass::decideNetwork(unsigned leader) {
  auto members = networks.getMembers(leader);
  // Members whose value was erased while an earlier network was updated are
  // no longer part of the IR.
  llvm::erase_if(members, [&](unsigned m) {
    return erasedValues.contains(networks.getSignal(m).field.getValue());
  });
  if (members.empty())
    return success();

  unsigned asyncVotes = 0, syncVotes = 0, invalidVotes = 0;
  for (unsigned m : members) {
    auto &signal = networks.getSignal(m);
    if (type_isa<AsyncResetType>(signal.type)) {
      ++asyncVotes;
      continue;
    }
    if (type_isa<UIntType>(signal.type)) {
      ++syncVotes;
      continue;
    }
    auto value = signal.field.getValue();
    auto base = getInnerBaseType(value.getType());
    if ((base && isUselessVec(base, signal.field.getFieldID())) ||
        isInvalidValue(value))
      ++invalidVotes;
  }

  auto drives = networks.getDrives(leader);
  auto findRoot = [&]() -> const ResetSignal & {
    llvm::DenseMap<FieldRef, unsigned> sinkCounts;
    for (auto *drive : drives)
      ++sinkCounts[drive->dst.field];
    unsigned root = members.front();
    unsigned best = ~0u;
    for (unsigned m : members) {
      auto &signal = networks.getSignal(m);
      if (isInvalidValue(signal.field.getValue()))
        continue;
      unsigned count = sinkCounts.lookup(signal.field);
      if (count < best) {
        best = count;
        root = m;
      }
    }
    return networks.getSignal(root);
  };

  if (asyncVotes == 0 && syncVotes == 0 && invalidVotes == 0) {
    auto &root = findRoot();
    auto diag = mlir::emitError(root.field.getValue().getLoc(),
                                "reset network never driven with concrete "
                                "type");
    for (unsigned m : members)
      diag.attachNote(networks.getSignal(m).field.getValue().getLoc())
          << "here: ";
    return failure();
  }

  if (asyncVotes != 0 && syncVotes != 0) {
    auto &root = findRoot();
    auto rootValue = root.field.getValue();
    auto diag = mlir::emitError(rootValue.getLoc(), "reset network");
    if (auto name = getDisplayName(rootValue, root.field.getFieldID()))
      diag << " \"" << *name << "\"";
    diag << " simultaneously connected to async and sync resets";
    bool majorityAsync = asyncVotes >= syncVotes;
    diag.attachNote(rootValue.getLoc())
        << "majority of connections to this reset are "
        << (majorityAsync ? "async" : "sync");
    for (auto *drive : drives) {
      bool anyAsync = type_isa<AsyncResetType>(drive->dst.type) ||
                      type_isa<AsyncResetType>(drive->src.type);
      bool anySync = type_isa<UIntType>(drive->dst.type) ||
                     type_isa<UIntType>(drive->src.type);
      if ((anyAsync && !majorityAsync) || (anySync && majorityAsync))
        diag.attachNote(drive->loc)
            << (type_isa<AsyncResetType>(drive->src.type) ? "async" : "sync")
            << " drive here:";
    }
    return failure();
  }

  FIRRTLBaseType resetType;
  if (asyncVotes != 0)
    resetType = AsyncResetType::get(&getContext());
  else
    resetType = UIntType::get(&getContext(), 1);

  llvm::SetVector<Operation *> worklist;
  llvm::SetVector<Operation *> changedModules;
  SmallVector<std::pair<FExtModuleOp, Operation *>> extInstances;

  auto enqueueUsers = [&](Value value) {
    for (auto *user : value.getUsers())
      worklist.insert(user);
  };
  // The op leaves the worklist before it is erased, so it is never visited
  // once freed.
  auto eraseOp = [&](Operation *op) {
    worklist.remove(op);
    for (auto result : op->getResults())
      erasedValues.insert(result);
    op->erase();
  };

  for (unsigned m : members) {
    auto &signal = networks.getSignal(m);
    auto value = signal.field.getValue();
    // A cast erased by an earlier member of this network.
    if (erasedValues.contains(value))
      continue;
    auto *defOp = value.getDefiningOp();
    if (defOp && !isRetypedDirectly(defOp))
      continue;

    Type oldType = value.getType();
    Type newType;
    if (auto base = type_dyn_cast<FIRRTLBaseType>(oldType)) {
      newType = updateType(base, signal.field.getFieldID(), resetType);
    } else if (auto ref = dyn_cast<RefType>(oldType)) {
      if (auto inner =
              updateType(ref.getType(), signal.field.getFieldID(), resetType))
        newType = RefType::get(inner, ref.getForceable(), ref.getLayer());
    }
    if (!newType || newType == oldType)
      continue;
    value.setType(newType);
    enqueueUsers(value);

    if (auto arg = dyn_cast<BlockArgument>(value)) {
      changedModules.insert(arg.getOwner()->getParentOp());
      continue;
    }
    if (auto inst = dyn_cast<FInstanceLike>(defOp)) {
      for (auto nameAttr : inst.getReferencedModuleNamesAttr()) {
        if (auto ext = dyn_cast_or_null<FExtModuleOp>(
                lookupModule(*instanceGraph, nameAttr)))
          extInstances.push_back({ext, inst});
      }
      continue;
    }
    if (auto cast = dyn_cast<UninferredResetCastOp>(defOp)) {
      cast.getResult().replaceAllUsesWith(cast.getInput());
      eraseOp(cast);
      continue;
    }
    if (auto asReset = dyn_cast<AsResetPrimOp>(defOp)) {
      Value replacement = asReset.getInput();
      if (type_isa<AsyncResetType>(resetType)) {
        OpBuilder builder(asReset);
        replacement = AsAsyncResetPrimOp::create(builder, asReset.getLoc(),
                                                 asReset.getInput());
      }
      asReset.getResult().replaceAllUsesWith(replacement);
      eraseOp(asReset);
      continue;
    }
  }

  // Re-infer the results of every operation whose operands changed type.
  while (!worklist.empty()) {
    auto *op = worklist.pop_back_val();
    if (auto infer = dyn_cast<InferTypeOpInterface>(op)) {
      SmallVector<Type, 2> types;
      if (failed(infer.inferReturnTypes(
              op->getContext(), op->getLoc(), op->getOperands(),
              op->getRawDictionaryAttrs(), op->getPropertiesStorage(),
              op->getRegions(), types)))
        return failure();
      for (auto [result, type] : llvm::zip(op->getResults(), types)) {
        if (result.getType() == type)
          continue;
        result.setType(type);
        enqueueUsers(result);
      }
      continue;
    }
    if (auto cast = dyn_cast<UninferredResetCastOp>(op)) {
      enqueueUsers(cast.getResult());
      cast.getResult().replaceAllUsesWith(cast.getInput());
      eraseOp(cast);
    }
  }

  for (auto *op : changedModules) {
    auto module = dyn_cast<FModuleOp>(op);
    if (!module)
      continue;
    SmallVector<Attribute> types;
    for (auto arg : module.getArguments())
      types.push_back(TypeAttr::get(arg.getType()));
    module.setPortTypesAttr(ArrayAttr::get(&getContext(), types));
  }
  for (auto [ext, inst] : extInstances) {
    SmallVector<Attribute> types;
    for (auto type : inst->getResultTypes())
      types.push_back(TypeAttr::get(type));
    ext.setPortTypesAttr(ArrayAttr::get(&getContext(), types));
    touchedExtModules.insert(ext);
  }
  return success();
}

/// An external module takes its port types from one instance; every other
/// instance must then agree with it, or it no longer matches its module.
LogicalResult InferResetsPass::checkExternalInstances() {
  bool failed = false;
  for (auto *op : touchedExtModules) {
    auto ext = cast<FExtModuleOp>(op);
    auto *node = instanceGraph->lookup(ext.getModuleNameAttr());
    Operation *first = nullptr;
    for (auto *record : node->uses()) {
      auto *inst = record->getInstance().getOperation();
      if (!first) {
        first = inst;
        continue;
      }
      if (inst->getResultTypes() == first->getResultTypes())
        continue;
      auto diag = inst->emitError("external module '")
                  << ext.getModuleName()
                  << "' is instantiated with conflicting reset types";
      diag.attachNote(first->getLoc()) << "conflicting instance here";
      failed = true;
      break;
    }
  }
  return failure(failed);
}

void InferResetsPass::reportAbstractPorts(CircuitOp circuit, bool &failed) {
  for (auto module : circuit.getBodyBlock()->getOps<FModuleLike>()) {
    for (size_t i = 0, e = module.getNumPorts(); i < e; ++i) {
      auto type = module.getPortType(i);
      bool abstract = isa<ResetType>(type);
      if (auto ref = dyn_cast<RefType>(type))
        abstract = isa<ResetType>(ref.getType());
      if (auto lhs = dyn_cast<LHSType>(type))
        abstract = isa<ResetType>(lhs.getType());
      if (!abstract)
        continue;
      auto diag = mlir::emitError(module.getPortLocation(i), "a port \"")
                  << module.getPortName(i)
                  << "\" with abstract reset type was unable to be inferred "
                     "by InferResets (is this a top-level port?)";
      diag.attachNote(module.getLoc())
          << "the module with this uninferred reset port was defined here";
      failed = true;
    }
  }
}

//===----------------------------------------------------------------------===//
// Phase 3: full-reset annotations
//===----------------------------------------------------------------------===//

namespace {
/// The reset annotations of one module: a set of (annotation, location).
using ResetAnnoList = llvm::SetVector<std::pair<Attribute, Location>>;
} // namespace

/// Check the annotations of one value (a port, wire or node). Accepted
/// full-reset annotations make the value the module's reset and stay;
/// rejected ones and exclusions are removed.
static bool checkResetAnnotation(Annotation anno, Value value, bool &failed,
                                 Value &reset, ResetAnnoList &list,
                                 SmallVectorImpl<Diagnostic> &diags) {
  auto emitError = [&](Location loc, const Twine &message) -> Diagnostic & {
    diags.emplace_back(loc, DiagnosticSeverity::Error);
    return diags.back() << message;
  };
  if (anno.isClass(fullResetAnnoClass)) {
    auto loc = value.getLoc();
    auto kind = anno.getMember<StringAttr>("resetType");
    if (!kind) {
      emitError(loc, "'FullResetAnnotation' requires resetType == "
                     "'sync' | 'async', but got no resetType");
      failed = true;
      return true;
    }
    bool isSync = kind.getValue() == "sync";
    bool isAsync = kind.getValue() == "async";
    if (!isSync && !isAsync) {
      emitError(loc, "'FullResetAnnotation' requires resetType == "
                     "'sync' | 'async', but got resetType == ")
          << kind.getValue();
      failed = true;
      return true;
    }
    // The type is tested as it is: an alias does not stand for its target.
    auto type = value.getType();
    bool matches = false;
    if (isSync) {
      auto uint = dyn_cast<UIntType>(type);
      matches = uint && uint.getWidthOrSentinel() == 1;
    } else {
      matches = isa<AsyncResetType>(type);
    }
    if (!matches) {
      emitError(loc, "'FullResetAnnotation' with resetType == '")
          << kind.getValue() << "' must target " << kind.getValue()
          << " reset, but targets " << type;
      failed = true;
      return true;
    }
    reset = value;
    list.insert({anno.getDict(), loc});
    return false;
  }
  if (anno.isClass(excludeFromFullResetAnnoClass)) {
    emitError(value.getLoc(), "'ExcludeFromFullResetAnnotation' cannot target "
                              "port/wire/node; must target module instead");
    failed = true;
    return true;
  }
  return false;
}

FailureOr<std::optional<Value>>
InferResetsPass::collectAnnos(FModuleOp module,
                              SmallVectorImpl<Diagnostic> &diags) {
  auto emitError = [&](Location loc, const Twine &message) -> Diagnostic & {
    diags.emplace_back(loc, DiagnosticSeverity::Error);
    return diags.back() << message;
  };
  bool excluded = false;
  bool failed = false;
  Value reset;
  ResetAnnoList list;

  AnnotationSet::removeAnnotations(module, [&](Annotation anno) {
    if (anno.isClass(excludeFromFullResetAnnoClass)) {
      excluded = true;
      list.insert({anno.getDict(), module.getLoc()});
      return true;
    }
    if (anno.isClass(fullResetAnnoClass)) {
      emitError(module.getLoc(), "''FullResetAnnotation' cannot target "
                                 "module; must target port or wire/node "
                                 "instead");
      failed = true;
      return true;
    }
    return false;
  });
  if (failed)
    return failure();

  AnnotationSet::removePortAnnotations(
      module, [&](unsigned index, Annotation anno) {
        return checkResetAnnotation(anno, module.getArgument(index), failed,
                                    reset, list, diags);
      });
  if (failed)
    return failure();

  module.getBody().walk([&](Operation *op) {
    if (isa<WireOp, NodeOp>(op)) {
      AnnotationSet::removeAnnotations(op, [&](Annotation anno) {
        return checkResetAnnotation(anno, op->getResult(0), failed, reset,
                                    list, diags);
      });
      return;
    }
    if (AnnotationSet::hasAnnotation(op, fullResetAnnoClass,
                                     excludeFromFullResetAnnoClass)) {
      emitError(op->getLoc(), "reset annotations must target module, port, or "
                              "wire/node");
      failed = true;
    }
  });
  if (failed)
    return failure();

  if (!excluded && !reset)
    return std::optional<Value>();
  if (list.size() <= 1)
    return std::optional<Value>(reset);

  auto &diag = emitError(module.getLoc(), "multiple reset annotations on "
                                          "module '")
               << module.getModuleName() << "'";
  for (auto &[anno, loc] : list)
    diag.attachNote(loc) << "conflicting "
                         << Annotation(anno).getClassAttr() << ":";
  return failure();
}

LogicalResult InferResetsPass::collectAnnos(CircuitOp circuit) {
  SmallVector<FModuleOp> modules(circuit.getBodyBlock()->getOps<FModuleOp>());
  SmallVector<FailureOr<std::optional<Value>>> results(modules.size(),
                                                       failure());
  // The modules are checked in parallel, each keeping its diagnostics. They
  // are then given in module order up to the first module that failed, as a
  // sequential check stopping there would give them, so the report does not
  // depend on which tasks happened to run before the failure was seen.
  std::vector<SmallVector<Diagnostic, 0>> diags(modules.size());
  mlir::parallelFor(&getContext(), 0, modules.size(), [&](size_t i) {
    results[i] = collectAnnos(modules[i], diags[i]);
  });
  auto &engine = getContext().getDiagEngine();
  for (auto [i, module] : llvm::enumerate(modules)) {
    for (auto &diag : diags[i])
      engine.emit(std::move(diag));
    if (failed(results[i]))
      return failure();
  }
  for (auto [module, reset] : llvm::zip(modules, results))
    if (*reset)
      annotatedResets[module] = **reset;
  return success();
}

//===----------------------------------------------------------------------===//
// Phases 4 and 5: domains, conflicts and port planning
//===----------------------------------------------------------------------===//

void InferResetsPass::buildDomains(CircuitOp circuit) {
  // Each uninstantiated module starts a walk down the hierarchy. The walk keeps its own stack; a module already on the
  // current path is not entered again. Paths are kept as steps linked to the
  // path they extend and are spelled out only for a report, so a deep
  // hierarchy does not store every prefix of every path.
  struct Frame {
    igraph::InstanceGraphNode *node;
    const PathStep *path;
    Value reset;
    igraph::InstanceGraphNode::iterator next;
    /// Some instance below was not entered because its module was already
    /// on the path; the walk of this module was then incomplete.
    bool cut = false;
  };
  llvm::SmallPtrSet<igraph::InstanceGraphNode *, 8> onPath;
  // A module entered with a given reset records the same domains below it
  // on every path: only the first path on which a domain is met is kept, so
  // walking the same module with the same reset again adds nothing. Such a
  // repeated walk is skipped once the first one has finished without a cut;
  // a DAG has as many instance paths as the product of its fan-outs.
  llvm::DenseSet<std::pair<igraph::InstanceGraphNode *, Value>> walked;
  auto resetBelow = [&](igraph::InstanceGraphNode *node, Value parentReset) {
    auto it = annotatedResets.find(node->getModule().getOperation());
    return it != annotatedResets.end() ? it->second : parentReset;
  };

  auto enter = [&](SmallVectorImpl<Frame> &stack,
                   igraph::InstanceGraphNode *node, const PathStep *path,
                   Value parentReset) {
    auto module = cast<FModuleOp>(node->getModule().getOperation());
    Value reset = parentReset;
    bool rootedHere = false;
    auto it = annotatedResets.find(module);
    if (it != annotatedResets.end()) {
      rootedHere = true;
      reset = it->second;
    }
    auto &list = domains[module];
    if (reset) {
      ResetDomain domain;
      domain.rootedHere = rootedHere;
      domain.domainReset = reset;
      domain.resetPortName = getResetNameAndModule(reset).first;
      domain.resetPortType = reset.getType();
      if (llvm::none_of(list, [&](auto &entry) {
            return entry.first == domain;
          }))
        list.push_back({domain, path});
    }
    onPath.insert(node);
    stack.push_back({node, path, reset, node->begin()});
  };

  for (auto *node : *instanceGraph) {
    if (!node->noUses() || !isa<FModuleOp>(node->getModule().getOperation()))
      continue;
    SmallVector<Frame> stack;
    enter(stack, node, nullptr, Value());
    while (!stack.empty()) {
      auto &frame = stack.back();
      if (frame.next == frame.node->end()) {
        onPath.erase(frame.node);
        if (frame.cut) {
          if (stack.size() > 1)
            stack[stack.size() - 2].cut = true;
        } else {
          walked.insert({frame.node, frame.reset});
        }
        stack.pop_back();
        continue;
      }
      auto *record = *frame.next;
      ++frame.next;
      auto *child = record->getTarget();
      if (!isa<FModuleOp>(child->getModule().getOperation()))
        continue;
      if (onPath.contains(child)) {
        frame.cut = true;
        continue;
      }
      if (walked.contains({child, resetBelow(child, frame.reset)}))
        continue;
      pathSteps.push_back({frame.path, record->getInstance()});
      Value reset = frame.reset;
      enter(stack, child, &pathSteps.back(), reset);
    }
  }
}

InstancePath InferResetsPass::getPath(const PathStep *step) {
  SmallVector<igraph::InstanceOpInterface> reversed;
  for (; step; step = step->parent)
    reversed.push_back(step->inst);
  InstancePath path;
  for (auto inst : llvm::reverse(reversed))
    path = instancePathCache->appendInstance(path, inst);
  return path;
}

LogicalResult InferResetsPass::checkDomainConflicts() {
  bool failed = false;
  for (auto &[op, list] : domains) {
    if (list.size() < 2)
      continue;
    auto module = cast<FModuleOp>(op);
    auto diag = module.emitError("module '")
                << module.getModuleName()
                << "' instantiated in different reset domains";
    llvm::SmallPtrSet<void *, 4> described;
    for (auto &[domain, step] : list) {
      auto path = getPath(step);
      auto loc = path.empty() ? module.getLoc() : path.back()->getLoc();
      auto &note = diag.attachNote(loc);
      if (path.empty()) {
        note << "root instance";
      } else {
        note << "instance '";
        llvm::interleave(
            path,
            [&](igraph::InstanceOpInterface inst) {
              note << inst.getInstanceNameAttr().getValue();
            },
            [&] { note << "/"; });
        note << "'";
      }
      auto [name, holder] = getResetNameAndModule(domain.domainReset);
      StringRef holderName = holder ? holder.getModuleName() : "";
      StringRef resetName = name ? name.getValue() : "";
      note << " is in reset domain rooted at '" << resetName
           << "' of module '" << holderName << "'";
      if (described.insert(domain.domainReset.getAsOpaquePointer()).second)
        diag.attachNote(domain.domainReset.getLoc())
            << "reset domain '" << resetName << "' of module '" << holderName
            << "' declared here:";
    }
    failed = true;
  }
  return failure(failed);
}

LogicalResult InferResetsPass::planPorts() {
  bool failed = false;
  for (auto &[op, list] : domains) {
    if (list.empty())
      continue;
    auto module = cast<FModuleOp>(op);
    auto &domain = list.back().first;
    if (domain.rootedHere) {
      domain.moduleReset = domain.domainReset;
      if (auto arg = dyn_cast<BlockArgument>(domain.domainReset))
        if (arg.getOwner()->getParentOp() == module)
          domain.reusedPort = arg.getArgNumber();
      continue;
    }
    std::optional<unsigned> port;
    for (unsigned i = 0, e = module.getNumPorts(); i < e; ++i)
      if (module.getPortNameAttr(i) == domain.resetPortName) {
        port = i;
        break;
      }
    if (!port)
      continue;
    auto portType = module.getPortType(*port);
    if (portType != domain.resetPortType) {
      auto diag = mlir::emitError(module.getPortLocation(*port), "module '")
                  << module.getModuleName()
                  << "' is in reset domain requiring port '"
                  << (domain.resetPortName ? domain.resetPortName.getValue()
                                           : StringRef())
                  << "' to have type " << domain.resetPortType
                  << ", but has type " << portType;
      diag.attachNote(domain.domainReset.getLoc()) << "reset domain rooted here";
      failed = true;
      continue;
    }
    domain.reusedPort = *port;
    domain.moduleReset = module.getArgument(*port);
  }
  return failure(failed);
}

//===----------------------------------------------------------------------===//
// Phase 6: implementation
//===----------------------------------------------------------------------===//

using ZeroCache = llvm::DenseMap<Type, Value>;

/// The zero of `type`, built at the builder's position.
static Value createZeroValue(ImplicitLocOpBuilder &builder,
                             FIRRTLBaseType type, ZeroCache &cache) {
  type = type.getConstType(true);
  if (auto it = cache.find(type); it != cache.end())
    return it->second;
  auto *context = type.getContext();
  auto zeroBit = [&]() {
    return createZeroValue(builder, UIntType::get(context, 1, true), cache);
  };
  Value value =
      TypeSwitch<FIRRTLBaseType, Value>(type)
          .Case<ClockType>([&](auto) {
            return AsClockPrimOp::create(builder, zeroBit());
          })
          .Case<AsyncResetType>([&](auto) {
            return AsAsyncResetPrimOp::create(builder, zeroBit());
          })
          .Case<SIntType, UIntType>([&](auto intType) {
            int32_t width = intType.getWidthOrSentinel();
            return ConstantOp::create(
                builder, type,
                APInt::getZero(width < 0 ? 1 : unsigned(width)));
          })
          .Case<FEnumType>([&](FEnumType enumType) -> Value {
            auto elements = enumType.getElements();
            if (!elements.empty() && elements[0].value.getValue().isZero()) {
              auto payload = createZeroValue(builder, elements[0].type, cache);
              return FEnumCreateOp::create(builder, enumType,
                                           elements[0].name.getValue(),
                                           payload);
            }
            auto width = getBitWidth(enumType);
            unsigned bits = width ? unsigned(*width) : 0;
            auto raw = ConstantOp::create(
                builder, UIntType::get(context, bits, true), APInt(bits, 0));
            return BitCastOp::create(builder, enumType, raw);
          })
          .Case<BundleType>([&](BundleType bundle) -> Value {
            auto wire = WireOp::create(builder, bundle, "",
                                       NameKindEnum::DroppableName,
                                       builder.getArrayAttr({}),
                                       hw::InnerSymAttr(), false);
            for (unsigned i = 0, e = bundle.getNumElements(); i < e; ++i) {
              auto zero = createZeroValue(
                  builder, bundle.getElementTypePreservingConst(i), cache);
              auto field = SubfieldOp::create(builder, wire.getResult(), i);
              emitConnect(builder, field, zero);
            }
            return wire.getResult();
          })
          .Case<FVectorType>([&](FVectorType vector) -> Value {
            auto wire = WireOp::create(builder, vector, "",
                                       NameKindEnum::DroppableName,
                                       builder.getArrayAttr({}),
                                       hw::InnerSymAttr(), false);
            auto zero = createZeroValue(
                builder, vector.getElementTypePreservingConst(), cache);
            for (unsigned i = 0, e = vector.getNumElements(); i < e; ++i) {
              auto element = SubindexOp::create(builder, wire.getResult(), i);
              emitConnect(builder, element, zero);
            }
            return wire.getResult();
          })
          .Case<ResetType, AnalogType>([&](auto) {
            return InvalidValueOp::create(builder, type);
          })
          .Default([&](auto) -> Value {
            // Aliases were looked through by the cases above.
            if (auto alias = dyn_cast<BaseTypeAliasType>(type))
              return createZeroValue(builder, alias.getInnerType(), cache);
            return {};
          });
  // Every hardware type kind has a zero value.
  NORVEX_ASSERT(value, "no zero value for a hardware type");
  cache[type] = value;
  return value;
}

/// Put `reset ? resetValue : source` in front of every connection to
/// `target` or to one of its fields. True when a connection was rewritten.
static bool insertResetMux(ImplicitLocOpBuilder &builder, Value target,
                           Value reset, Value resetValue) {
  bool changed = false;
  SmallVector<OpOperand *> uses;
  for (auto &use : target.getUses())
    uses.push_back(&use);
  for (auto *use : uses) {
    auto *user = use->getOwner();
    builder.setInsertionPoint(user);
    if (isa<ConnectOp, MatchingConnectOp>(user)) {
      auto connect = cast<FConnectLike>(user);
      if (connect.getDest() != target)
        continue;
      auto mux = MuxPrimOp::create(builder, reset, resetValue,
                                   connect.getSrc());
      user->setOperand(1, mux);
      changed = true;
      continue;
    }
    Operation *part = nullptr;
    Value result;
    if (auto subfield = dyn_cast<SubfieldOp>(user)) {
      auto op = SubfieldOp::create(builder, resetValue,
                                   subfield.getFieldIndex());
      part = op;
      result = subfield.getResult();
    } else if (auto subindex = dyn_cast<SubindexOp>(user)) {
      auto op = SubindexOp::create(builder, resetValue, subindex.getIndex());
      part = op;
      result = subindex.getResult();
    } else if (auto subaccess = dyn_cast<SubaccessOp>(user)) {
      if (subaccess.getInput() != target)
        continue;
      auto op = SubaccessOp::create(builder, resetValue, subaccess.getIndex());
      part = op;
      result = subaccess.getResult();
    } else {
      continue;
    }
    if (insertResetMux(builder, result, reset, part->getResult(0)))
      changed = true;
    else
      part->erase();
  }
  return changed;
}

void InferResetsPass::moveResetDefinition(FModuleOp module, Value &reset,
                                          ArrayRef<Operation *> ops) {
  auto *resetOp = reset.getDefiningOp();
  DominanceInfo dominance(module);
  // The reset must dominate every collected op, not only the first: a reset
  // defined inside a block that holds the first op would otherwise be moved
  // within that block, out of reach of the ops outside it.
  bool dominatesAll = llvm::all_of(ops, [&](Operation *op) {
    return op == resetOp || dominance.properlyDominates(resetOp, op);
  });
  if (dominatesAll)
    return;

  // The block that dominates the reset and every op, and the earliest of
  // their ancestors in it: the reset goes just before that one.
  Block *common = resetOp->getBlock();
  for (auto *op : ops)
    common = dominance.findNearestCommonDominator(common, op->getBlock());
  if (!common)
    return;
  Operation *target = common->findAncestorOpInBlock(*resetOp);
  for (auto *op : ops) {
    auto *ancestor = common->findAncestorOpInBlock(*op);
    if (ancestor && (!target || ancestor->isBeforeInBlock(target)))
      target = ancestor;
  }
  if (!target)
    return;

  // A node whose input would not be defined at the new position becomes a
  // wire declared there, still driven by the node. The input is tested
  // against the position itself: an input produced by the first op (or by
  // any op after the position) must not be overtaken.
  if (auto node = dyn_cast<NodeOp>(resetOp)) {
    if (!dominance.properlyDominates(node.getInput(), target)) {
      OpBuilder builder(node->getBlock(), node->getBlock()->begin());
      auto wire = WireOp::create(
          builder, node.getLoc(), node.getResult().getType(), node.getName(),
          node.getNameKind(), node.getAnnotationsAttr(),
          node.getInnerSymAttr(), node.getForceable());
      node.getResult().replaceAllUsesWith(wire.getResult());
      if (node.getRef())
        node.getRef().replaceAllUsesWith(wire.getRef());
      node.removeInnerSymAttr();
      node.setName("");
      node.setNameKind(NameKindEnum::DroppableName);
      node.setAnnotationsAttr(builder.getArrayAttr({}));
      builder.setInsertionPointAfter(node);
      emitConnect(builder, node.getLoc(), wire.getResult(), node.getResult());
      resetOp = wire;
      reset = wire.getResult();
      if (target == node.getOperation() ||
          target == common->findAncestorOpInBlock(*node)) {
        // The wire's own ancestor is the earliest point.
        target = common->findAncestorOpInBlock(*wire);
      }
    }
  }
  if (target != resetOp)
    resetOp->moveBefore(target);
}

/// How an instantiated module receives the full reset: nothing to drive, an
/// existing port, or a new port 0 of a given name and type.
struct ResetPortPlan {
  enum Kind { None, Reused, NewPort } kind = None;
  unsigned port = 0;
  StringAttr name;
  Type type;
  bool operator==(const ResetPortPlan &o) const {
    return kind == o.kind && port == o.port && name == o.name &&
           type == o.type;
  }
};

LogicalResult InferResetsPass::implementFullReset(Operation *op,
                                                  FModuleOp module,
                                                  Value reset) {
  ImplicitLocOpBuilder builder(op->getLoc(), op);
  if (auto inst = dyn_cast<FInstanceLike>(op)) {
    auto planFor = [&](Attribute nameAttr) {
      ResetPortPlan plan;
      auto child =
          dyn_cast_or_null<FModuleOp>(lookupModule(*instanceGraph, nameAttr));
      if (!child)
        return plan;
      auto it = domains.find(child);
      if (it == domains.end() || it->second.empty())
        return plan;
      auto &domain = it->second.back().first;
      if (domain.moduleReset) {
        if (domain.reusedPort) {
          plan.kind = ResetPortPlan::Reused;
          plan.port = *domain.reusedPort;
          plan.type = domain.resetPortType;
        }
        return plan;
      }
      plan.kind = ResetPortPlan::NewPort;
      plan.name = domain.resetPortName;
      plan.type = domain.resetPortType;
      return plan;
    };
    auto names = inst.getReferencedModuleNamesAttr();
    if (names.empty())
      return success();
    auto plan = planFor(names[0]);
    // The clone and the connection follow the first module's plan; every
    // alternative of an instance choice must be planned alike, or the
    // instance would match only some of its modules.
    for (auto name : llvm::drop_begin(names)) {
      if (planFor(name) == plan)
        continue;
      inst->emitError("instance choice '")
          << inst->getAttrOfType<StringAttr>("name").getValue()
          << "' selects modules that receive the full reset differently";
      return failure();
    }
    if (plan.kind == ResetPortPlan::None)
      return success();

    Value port;
    if (plan.kind == ResetPortPlan::Reused) {
      port = inst->getResult(plan.port);
    } else {
      PortInfo info(plan.name, plan.type, Direction::In, {},
                    UnknownLoc::get(&getContext()));
      auto clone = inst.cloneWithInsertedPortsAndReplaceUses({{0, info}});
      instanceGraph->replaceInstance(
          cast<igraph::InstanceOpInterface>(inst.getOperation()),
          cast<igraph::InstanceOpInterface>(clone.getOperation()));
      inst->erase();
      op = clone;
      port = clone->getResult(0);
    }
    builder.setInsertionPointAfter(op);
    Value driver = reset;
    if (!driver) {
      if (type_isa<AsyncResetType>(plan.type))
        driver = SpecialConstantOp::create(builder, plan.type,
                                           builder.getBoolAttr(false));
      else
        driver = ConstantOp::create(builder, UIntType::get(&getContext(), 1),
                                    APInt(1, 0));
    }
    emitConnect(builder, port, driver);
    return success();
  }

  if (auto reg = dyn_cast<RegOp>(op)) {
    ZeroCache cache;
    auto type = type_cast<FIRRTLBaseType>(reg.getResult().getType());
    auto zero = createZeroValue(builder, type, cache);
    auto newReg = RegResetOp::create(
        builder, reg.getResult().getType(), reg.getClockVal(), reset, zero,
        reg.getName(), reg.getNameKind(), reg.getAnnotationsAttr(),
        reg.getInnerSymAttr(), reg.getForceable());
    reg.getResult().replaceAllUsesWith(newReg.getResult());
    if (reg.getRef())
      reg.getRef().replaceAllUsesWith(newReg.getRef());
    reg.erase();
    return success();
  }

  if (auto reg = dyn_cast<RegResetOp>(op)) {
    if (type_isa<AsyncResetType>(reg.getResetSignal().getType()) ||
        type_isa<UIntType>(reset.getType()))
      return mlir::verify(reg, /*verifyRecursively=*/false);

    // A synchronous reset in an asynchronous domain: the old reset becomes
    // a multiplexer in front of every next value.
    auto oldReset = reg.getResetSignal();
    auto oldValue = reg.getResetValue();
    insertResetMux(builder, reg.getResult(), oldReset, oldValue);
    builder.setInsertionPointAfter(reg);
    auto mux = MuxPrimOp::create(builder, oldReset, oldValue, reg.getResult());
    emitConnect(builder, reg.getResult(), mux);
    builder.setInsertionPoint(reg);
    ZeroCache cache;
    auto zero = createZeroValue(
        builder, type_cast<FIRRTLBaseType>(reg.getResult().getType()), cache);
    reg.getResetSignalMutable().assign(reset);
    reg.getResetValueMutable().assign(zero);
    return success();
  }
  return success();
}

LogicalResult InferResetsPass::implementFullResets() {
  bool failed = false;
  auto markerAnno = DictionaryAttr::get(
      &getContext(), {NamedAttribute(StringAttr::get(&getContext(), "class"),
                                     StringAttr::get(&getContext(),
                                                     fullResetAnnoClass))});
  // Handled from a copy of the list: the module's own changes (new port,
  // spilt node) are not written back, so instances elsewhere see the plan.
  SmallVector<std::pair<Operation *, std::optional<ResetDomain>>> work;
  for (auto &[op, list] : domains)
    work.push_back(
        {op, list.empty() ? std::nullopt
                          : std::optional<ResetDomain>(list.back().first)});

  for (auto &[op, domain] : work) {
    auto module = cast<FModuleOp>(op);
    if (!domain) {
      SmallVector<Operation *> insts;
      module.walk([&](FInstanceLike inst) { insts.push_back(inst); });
      for (auto *inst : insts)
        if (mlir::failed(implementFullReset(inst, module, Value())))
          failed = true;
      continue;
    }

    AnnotationSet annos(module);
    annos.addAnnotations(ArrayRef<Attribute>{markerAnno});
    annos.applyToOperation(module);

    Value reset = domain->moduleReset;
    if (!reset) {
      PortInfo info(domain->resetPortName, domain->resetPortType,
                    Direction::In, {}, domain->domainReset.getLoc());
      module.insertPorts({{0, info}});
      reset = module.getArgument(0);
    }

    SmallVector<Operation *> ops;
    module.walk([&](Operation *nested) {
      if (isa<FInstanceLike, RegOp, RegResetOp>(nested))
        ops.push_back(nested);
    });

    if (!isa<BlockArgument>(reset) && !ops.empty())
      moveResetDefinition(module, reset, ops);

    for (auto *nested : ops)
      if (mlir::failed(implementFullReset(nested, module, reset)))
        failed = true;
  }
  return failure(failed);
}

//===----------------------------------------------------------------------===//
// Driver
//===----------------------------------------------------------------------===//

LogicalResult InferResetsPass::runOnOperationInner() {
  auto circuit = getOperation();
  instanceGraph = &getAnalysis<firrtl::InstanceGraph>();
  instancePathCache = std::make_shared<InstancePathCache>(*instanceGraph);

  traceResets(circuit);
  if (failed(inferAndUpdateResets()))
    return failure();
  if (failed(collectAnnos(circuit)))
    return failure();
  buildDomains(circuit);
  if (failed(checkDomainConflicts()))
    return failure();
  if (failed(planPorts()))
    return failure();

  bool failedAny = failed(implementFullResets());
  reportAbstractPorts(circuit, failedAny);
  return failure(failedAny);
}

void InferResetsPass::runOnOperation() {
  if (failed(runOnOperationInner()))
    signalPassFailure();
  networks.clear();
  erasedValues.clear();
  touchedExtModules.clear();
  annotatedResets.clear();
  domains.clear();
  pathSteps.clear();
  instancePathCache.reset();
  innerRefNamespace.reset();
  instanceGraph = nullptr;
  markAnalysesPreserved<firrtl::InstanceGraph>();
}
