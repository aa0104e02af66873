//===- WiringSolver.cpp - ports and connections for wiring problems --------===//
//
// Every wiring problem asks for a sink to be driven by a source that may live
// in another module. A problem whose two ends share a block is connected at
// once; one whose ends share a module is connected once the module is
// visited; any other gets a chain of new ports on each side, from the module
// of each end up to the deepest module that contains both, where the two
// chains are joined (a "U-turn"). Ports carry references (probes) unless the
// problem or the run asks for plain ports.
//
// The solver plans all ports first (checking every problem), then rewrites
// the modules leaves first, so that when a module is visited every child
// instance already has its new ports and the values to connect are known.
//
//===----------------------------------------------------------------------===//

#include "WiringProblem.h"

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Support/Assert.h"
#include "norvex/Transforms/AnnotationRegistry.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SetVector.h"
#include <memory>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// What the solver does to one module.
struct ModuleModifications {
  /// Ports to append, with the index of the problem each serves, in the
  /// order they were planned.
  SmallVector<std::pair<size_t, PortInfo>> plannedPorts;
  /// For each problem that passes through this module, the value here that
  /// carries its signal: the source or sink itself, or a new port of a child
  /// instance.
  llvm::DenseMap<size_t, Value> problemValues;
  /// Values to connect with the problemValues entry of the same problem,
  /// where the two sides of a problem meet.
  SmallVector<std::pair<size_t, Value>> uTurns;
};

class WiringSolver {
public:
  explicit WiringSolver(ApplyState &state) : state(state) {}

  LogicalResult run();

private:
  /// Make `dest` be driven by `src`, for problem `index`, at the end of a
  /// block both reach.
  LogicalResult connect(size_t index, Value src, Value dest,
                        ImplicitLocOpBuilder &builder);

  /// The types of the ports that carry `problem` on the source side and on
  /// the sink side; reported and failed when its ends cannot be joined.
  FailureOr<std::pair<Type, Type>> getPortTypes(const WiringProblem &problem);

  /// Plan the ports of one side of problem `index`, from the innermost
  /// instance of `path` outwards.
  LogicalResult addPorts(size_t index, igraph::InstancePath path, Value value,
                         Type type, Direction direction);

  /// Rewrite one planned module: add its ports, connect them, join its
  /// U-turns and give every instance of it the new ports.
  LogicalResult processModule(FModuleOp module, ModuleModifications &mods);

  /// Replace every stored value that is a result of `oldInst` by the result
  /// of `newInst` with the same number.
  void remapInstanceResults(Operation *oldInst, Operation *newInst,
                            ModuleModifications &parentMods);

  ModuleModifications &modsFor(Operation *module) {
    auto &entry = plans[module];
    if (!entry)
      entry = std::make_unique<ModuleModifications>();
    return *entry;
  }

  ApplyState &state;
  llvm::MapVector<Operation *, std::unique_ptr<ModuleModifications>> plans;
  llvm::DenseSet<Value> seenSinks;
  llvm::SetVector<Operation *> opsToErase;
  /// The node that took the place of each wire recorded for erasure.
  llvm::DenseMap<Operation *, NodeOp> wireNodes;
};

} // namespace

/// The module-like operation that holds `value`.
static Operation *getEnclosingModule(Value value) {
  Operation *op;
  if (auto arg = dyn_cast<BlockArgument>(value))
    op = arg.getOwner()->getParentOp();
  else
    op = value.getDefiningOp();
  if (!op || isa<FModuleLike>(op))
    return op;
  return op->getParentOfType<FModuleLike>();
}

/// The cast that stands in for a value still to be wired: an unrealized
/// conversion from a type to itself.
static UnrealizedConversionCastOp getPlaceholder(Value value) {
  auto cast = value.getDefiningOp<UnrealizedConversionCastOp>();
  if (!cast || cast->getNumOperands() != 1 || cast->getNumResults() != 1 ||
      cast->getOperand(0).getType() != cast->getResult(0).getType())
    return {};
  return cast;
}

/// Whether ops placed at the end of `b`'s block may read `a`: `a` is a block
/// argument, or is defined in a block that encloses `b`, before it.
static bool reaches(Value a, Value b) {
  if (isa<BlockArgument>(a))
    return true;
  if (isa<BlockArgument>(b))
    return false;
  Operation *ancestor =
      a.getParentBlock()->findAncestorOpInBlock(*b.getDefiningOp());
  return ancestor && a.getDefiningOp()->isBeforeInBlock(ancestor);
}

/// A type as text, without the quotes a diagnostic would put around it.
static std::string typeText(Type type) {
  std::string text;
  llvm::raw_string_ostream os(text);
  type.print(os);
  return text;
}

/// The error for a value that cannot travel through a reference.
static LogicalResult emitNotReferenceable(Value value) {
  return mlir::emitError(value.getLoc(), "Wiring Problem source type \"")
             << typeText(value.getType())
             << "\" must be a FIRRTL base type or a reference type when "
                "using references",
         failure();
}

/// The FIRRTL type of a problem's `end` (its "source" or "sink", as `role`
/// says); null, reported, when the type is not a FIRRTL one.
static FIRRTLType getEndType(Value end, StringRef role) {
  if (auto type = dyn_cast<FIRRTLType>(end.getType()))
    return type;
  mlir::emitError(end.getLoc(), "Wiring Problem " + role + " type \"")
      << typeText(end.getType()) << "\" must be a FIRRTL type";
  return {};
}

/// Whether the connection the solver makes lets a value of type `src` drive
/// one of type `dest`: equivalent hardware types (a connect), equal types
/// otherwise (a property assignment, a domain definition), and a reference
/// only from one a reference definition accepts.
static bool canDrive(FIRRTLType dest, FIRRTLType src) {
  if (isa<LHSType>(dest) || isa<LHSType>(src))
    return false;
  auto destRef = dyn_cast<RefType>(dest);
  auto srcRef = dyn_cast<RefType>(src);
  if (destRef || srcRef)
    return destRef && srcRef &&
           (destRef == srcRef ||
            destRef == RefType::get(srcRef.getType(), /*forceable=*/false,
                                    srcRef.getLayer()));
  auto destBase = dyn_cast<FIRRTLBaseType>(dest);
  auto srcBase = dyn_cast<FIRRTLBaseType>(src);
  if (destBase || srcBase)
    return destBase && srcBase && areTypesEquivalent(destBase, srcBase);
  return dest == src;
}

/// The error for ends whose types cannot be joined.
static LogicalResult emitTypeMismatch(const WiringProblem &problem) {
  auto diag = mlir::emitError(problem.source.getLoc(),
                              "Wiring Problem source type ")
              << typeText(problem.source.getType())
              << " does not match sink type "
              << typeText(problem.sink.getType());
  diag.attachNote(problem.sink.getLoc()) << "The sink is here.";
  return failure();
}

/// The name of a value with the path to its field, as targets write it.
static std::string getValueName(Value value) {
  return getFieldName(getFieldRefFromValue(value, /*lookThroughCasts=*/true),
                      /*nameSafe=*/false)
      .first;
}

/// The error for a problem whose sink may only be read: an input port of
/// its module, or a value of source flow like an output of an instance.
/// Nothing inside the module can drive such a sink.
static LogicalResult emitUndrivableSink(const WiringProblem &problem) {
  Value sink = problem.sink;
  auto diag = mlir::emitError(sink.getLoc(), "Wiring Problem sink \"")
              << getValueName(sink) << "\" cannot be driven: ";
  auto arg = dyn_cast<BlockArgument>(
      getFieldRefFromValue(sink, /*lookThroughCasts=*/true).getValue());
  auto module = arg ? dyn_cast<FModuleLike>(arg.getOwner()->getParentOp())
                    : FModuleLike();
  if (module)
    diag << "it is an input port of module \"" << module.getModuleName()
         << "\"";
  else
    diag << "it may only be read";
  diag.attachNote(problem.source.getLoc()) << "The source is here.";
  return failure();
}

/// Whether a connection of `src` to `dest` writes only values that may be
/// written. A field flipped in `dest`'s type is written the other way
/// round, into `src`, unless `dest` is passive and reads a flipped `src`
/// field by field. Analog fields are attached and have no direction.
static bool flowsAllow(Value dest, Value src) {
  auto writable = [](Flow flow) {
    return flow == Flow::Sink || flow == Flow::Duplex;
  };
  bool forward = false, backward = false;
  if (auto destBase = type_dyn_cast<FIRRTLBaseType>(dest.getType()))
    walkGroundTypes(destBase, [&](uint64_t, FIRRTLBaseType leaf, bool flip) {
      if (!type_isa<AnalogType>(leaf))
        (flip ? backward : forward) = true;
    });
  else
    forward = true;
  return (!forward || writable(foldFlow(dest))) &&
         (!backward || writable(swapFlow(foldFlow(src))));
}

/// Drive `dest`, of the passive form of `src`'s type, from `src` one ground
/// field at a time, flipped fields included.
static void connectFromPassiveView(ImplicitLocOpBuilder &builder, Value dest,
                                   Value src) {
  auto type = type_dyn_cast<FIRRTLBaseType>(src.getType());
  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    for (unsigned i = 0, e = bundle.getNumElements(); i != e; ++i) {
      Value destField = SubfieldOp::create(builder, dest, i);
      Value srcField = SubfieldOp::create(builder, src, i);
      connectFromPassiveView(builder, destField, srcField);
    }
    return;
  }
  if (auto vector = type_dyn_cast<FVectorType>(type)) {
    for (unsigned i = 0, e = vector.getNumElements(); i != e; ++i) {
      Value destElement = SubindexOp::create(builder, dest, i);
      Value srcElement = SubindexOp::create(builder, src, i);
      connectFromPassiveView(builder, destElement, srcElement);
    }
    return;
  }
  emitConnect(builder, dest, src);
}

/// A node of `src` that takes the place of `dest` when `dest` is an unused
/// wire that such a node can stand in for without any visible change; null
/// otherwise. The wire itself is left for the caller to erase.
static NodeOp replaceWireByNode(Value dest, Value src,
                                ImplicitLocOpBuilder &builder) {
  auto wire = dest.getDefiningOp<WireOp>();
  if (!wire || dest != wire.getResult() || !wire->use_empty() ||
      !wire.getDomains().empty() || src.getType() != dest.getType())
    return {};
  // Analog values are attached, never read into a node.
  auto srcType = type_dyn_cast<FIRRTLBaseType>(src.getType());
  if (!srcType || !srcType.isPassive() || srcType.containsAnalog())
    return {};
  OpBuilder::InsertionGuard guard(builder);
  auto node = NodeOp::create(builder, wire.getLoc(), src, wire.getName(),
                             wire.getNameKind(), wire.getAnnotationsAttr(),
                             wire.getInnerSymAttr(), wire.getForceable());
  node->setDiscardableAttrs(wire->getDiscardableAttrDictionary());
  return node;
}

LogicalResult WiringSolver::connect(size_t index, Value src, Value dest,
                                    ImplicitLocOpBuilder &builder) {
  // A placeholder is replaced by what it stands for; a placeholder sink
  // stands for the value that drives, so the roles swap.
  if (auto cast = getPlaceholder(dest)) {
    dest = cast->getOperand(0);
    opsToErase.insert(cast);
    std::swap(src, dest);
  } else if (auto cast = getPlaceholder(src)) {
    src = cast->getOperand(0);
    opsToErase.insert(cast);
  }

  // An input port or an instance output always drives. When both ends are
  // such values, neither can be driven.
  if (foldFlow(dest) == Flow::Source)
    std::swap(src, dest);
  if (!flowsAllow(dest, src)) {
    auto &problem = state.wiringProblems[index];
    if (foldFlow(dest) == Flow::Source)
      return emitUndrivableSink(problem);
    return mlir::emitError(problem.source.getLoc(), "Wiring Problem source \"")
               << getValueName(problem.source)
               << "\" cannot be wired: the fields its type flips cannot be "
                  "driven through it",
           failure();
  }

  Block *block;
  if (src.getParentBlock() == dest.getParentBlock())
    block = src.getParentBlock();
  else if (reaches(src, dest))
    block = dest.getParentBlock();
  else if (reaches(dest, src))
    block = src.getParentBlock();
  else {
    auto diag = mlir::emitError(
        src.getLoc(),
        "This value is involved with a Wiring Problem where the destination "
        "is in the same module but neither dominates the other, which is not "
        "supported.");
    diag.attachNote(dest.getLoc()) << "The destination is here.";
    return failure();
  }
  builder.setInsertionPointToEnd(block);

  bool srcIsRef = isa<RefType>(src.getType());
  bool destIsRef = isa<RefType>(dest.getType());
  if (destIsRef && !srcIsRef) {
    if (!type_dyn_cast<FIRRTLBaseType>(src.getType()))
      return emitNotReferenceable(src);
    src = RefSendOp::create(builder, src);
  } else if (srcIsRef && !destIsRef) {
    src = RefResolveOp::create(builder, src);
  }

  // An undriven, unused wire made to receive the signal becomes a node of
  // it. The node stands in for the wire everywhere it can be observed: same
  // name and name kind, annotations, inner symbol (which paths and probes
  // elsewhere name), forceability, location and any other attribute. A wire
  // the node cannot fully stand in for (of another type than the signal,
  // tied to domains, or analog) is kept and driven instead.
  if (auto node = replaceWireByNode(dest, src, builder)) {
    wireNodes[dest.getDefiningOp()] = node;
    opsToErase.insert(dest.getDefiningOp());
    return success();
  }

  // A flipped source carried through ports of its passive type is read
  // field by field; everything else connects as the types say. The ends
  // were checked in the problem's direction, but the flows may have turned
  // the connection round, so the connection is checked as it is made.
  auto srcBase = type_dyn_cast<FIRRTLBaseType>(src.getType());
  auto destBase = type_dyn_cast<FIRRTLBaseType>(dest.getType());
  bool passiveView = srcBase && destBase && !srcBase.isPassive() &&
                     destBase.isPassive() && srcBase != destBase;
  auto destType = dyn_cast<FIRRTLType>(dest.getType());
  auto srcType = passiveView ? FIRRTLType(srcBase.getPassiveType())
                             : dyn_cast<FIRRTLType>(src.getType());
  if (!destType || !srcType || !canDrive(destType, srcType))
    return emitTypeMismatch(state.wiringProblems[index]);
  if (passiveView)
    connectFromPassiveView(builder, dest, src);
  else
    emitConnect(builder, dest, src);
  return success();
}

FailureOr<std::pair<Type, Type>>
WiringSolver::getPortTypes(const WiringProblem &problem) {
  Value source = problem.source, sink = problem.sink;
  bool useRefs = !state.noRefTypePorts &&
                 problem.portStyle == WiringProblem::PortStyle::ReferencePreferred;
  if (!useRefs) {
    auto sourceType = getEndType(source, "source");
    if (!sourceType)
      return failure();
    auto sinkType = getEndType(sink, "sink");
    if (!sinkType)
      return failure();
    if (canDrive(sinkType, sourceType))
      return std::pair<Type, Type>(sourceType, sinkType);
    // References were wanted but are disabled: a flipped source still fits
    // a sink of its passive type.
    auto sourceBase = type_dyn_cast<FIRRTLBaseType>(sourceType);
    if (problem.portStyle == WiringProblem::PortStyle::ReferencePreferred &&
        sourceBase && canDrive(sinkType, sourceBase.getPassiveType()))
      return std::pair<Type, Type>(sourceBase.getPassiveType(), sinkType);
    return emitTypeMismatch(problem);
  }

  RefType sourceRef;
  if (auto base = type_dyn_cast<FIRRTLBaseType>(source.getType()))
    sourceRef = RefType::get(base.getPassiveType());
  else if (auto ref = dyn_cast<RefType>(source.getType()))
    sourceRef = ref;
  else
    return emitNotReferenceable(source);

  auto sinkType = getEndType(sink, "sink");
  if (!sinkType)
    return failure();
  FIRRTLBaseType sinkBase;
  if (auto lhs = dyn_cast<LHSType>(sinkType))
    sinkBase = lhs.getType();
  else if (auto ref = dyn_cast<RefType>(sinkType))
    sinkBase = ref.getType();
  else
    sinkBase = type_dyn_cast<FIRRTLBaseType>(sinkType);
  if (!sinkBase || !sinkBase.isPassive())
    return mlir::emitError(sink.getLoc(), "Wiring Problem sink type \"")
               << typeText(sink.getType())
               << "\" must be passive (no flips) when using references",
           failure();

  // The sink is driven by the data the reference carries, resolved, or by a
  // reference to it; directly from the source when both share a module.
  FIRRTLBaseType data = sourceRef.getType();
  bool fits;
  if (isa<RefType>(sinkType))
    fits = canDrive(sinkType, RefType::get(data)) &&
           (!isa<RefType>(source.getType()) ||
            canDrive(sinkType, sourceRef));
  else
    fits = canDrive(sinkType, data);
  if (!fits)
    return emitTypeMismatch(problem);
  return std::pair<Type, Type>(sourceRef, data);
}

LogicalResult WiringSolver::addPorts(size_t index, igraph::InstancePath path,
                                     Value value, Type type,
                                     Direction direction) {
  auto &problem = state.wiringProblems[index];
  auto &instanceGraph = state.instancePathCache.instanceGraph;
  auto *context = value.getContext();
  std::string childInstanceName, childPortName;
  bool innermost = true;
  for (auto instLike : llvm::reverse(path)) {
    auto emitPathError = [&](Operation *op, const Twine &message) {
      auto diag = mlir::emitError(op->getLoc(), message);
      diag.attachNote(problem.source.getLoc()) << "source here";
      diag.attachNote(problem.sink.getLoc()) << "sink here";
      return failure();
    };
    auto inst = dyn_cast<InstanceOp>(instLike.getOperation());
    if (!inst)
      return emitPathError(instLike.getOperation(),
                           "cannot wire port through this instance");
    auto *node = instanceGraph.lookupOrNull(inst.getModuleNameAttr().getAttr());
    auto module =
        node ? dyn_cast<FModuleOp>(node->getModule().getOperation()) : nullptr;
    if (!module)
      return emitPathError(inst, "cannot wire port through this instance");
    if (SymbolTable::getSymbolVisibility(module) ==
        SymbolTable::Visibility::Public)
      return emitPathError(module, "cannot wire port through this public module");

    std::string name;
    if (!innermost)
      name = childInstanceName + "_" + childPortName;
    else if (!problem.portNameHint.empty())
      name = problem.portNameHint;
    else
      name = getFieldName(getFieldRefFromValue(value, /*lookThroughCasts=*/true),
                          /*nameSafe=*/true)
                 .first +
             "__bore";
    StringRef portName = state.namespaceFor(module).newName(name);

    modsFor(module).plannedPorts.push_back(
        {index, PortInfo(StringAttr::get(context, portName), type, direction)});

    childInstanceName = inst.getInstanceName().str();
    childPortName = portName.str();
    innermost = false;
  }
  return success();
}

void WiringSolver::remapInstanceResults(Operation *oldInst, Operation *newInst,
                                        ModuleModifications &parentMods) {
  auto remap = [&](Value &value) {
    if (auto result = dyn_cast<OpResult>(value);
        result && result.getOwner() == oldInst)
      value = newInst->getResult(result.getResultNumber());
  };
  for (auto &entry : parentMods.problemValues)
    remap(entry.second);
  for (auto &uTurn : parentMods.uTurns)
    remap(uTurn.second);
  for (auto &problem : state.wiringProblems) {
    remap(problem.source);
    remap(problem.sink);
  }
}

LogicalResult WiringSolver::processModule(FModuleOp module,
                                          ModuleModifications &mods) {
  auto *context = module.getContext();
  unsigned numPorts = module.getNumPorts();

  // The new ports follow every existing one, in the order planned.
  SmallVector<std::pair<unsigned, PortInfo>> newPorts;
  for (auto &planned : mods.plannedPorts)
    newPorts.push_back({numPorts, planned.second});
  if (!newPorts.empty())
    module.insertPorts(newPorts);

  ImplicitLocOpBuilder builder(UnknownLoc::get(context), context);
  builder.setInsertionPointToStart(module.getBodyBlock());
  for (auto [k, planned] : llvm::enumerate(mods.plannedPorts)) {
    Value value = mods.problemValues.lookup(planned.first);
    NORVEX_ASSERT(value, "planned port without a value to connect");
    if (failed(connect(planned.first, value, module.getArgument(numPorts + k),
                       builder)))
      return failure();
  }
  for (auto &[index, value] : mods.uTurns) {
    Value other = mods.problemValues.lookup(index);
    NORVEX_ASSERT(other, "U-turn without the other end of its problem");
    if (failed(connect(index, other, value, builder)))
      return failure();
  }

  if (newPorts.empty())
    return success();

  // Give every instance of the module the same new ports; the parent then
  // carries the signals through the new results.
  auto *node = state.instancePathCache.instanceGraph.lookup(
      cast<igraph::ModuleOpInterface>(module.getOperation()));
  if (!node)
    return success();
  SmallVector<igraph::InstanceRecord *> uses(node->uses().begin(),
                                             node->uses().end());
  llvm::SmallPtrSet<Operation *, 4> replaced;
  for (auto *use : uses) {
    auto instance = dyn_cast<FInstanceLike>(use->getInstance().getOperation());
    if (!instance || !replaced.insert(instance).second)
      continue;
    auto parent = instance->getParentOfType<FModuleOp>();
    auto clone = instance.cloneWithInsertedPortsAndReplaceUses(newPorts);
    auto oldInst = cast<igraph::InstanceOpInterface>(instance.getOperation());
    auto newInst = cast<igraph::InstanceOpInterface>(clone.getOperation());
    state.instancePathCache.instanceGraph.replaceInstance(oldInst, newInst);
    state.instancePathCache.replaceInstance(oldInst, newInst);
    if (!parent) {
      instance->erase();
      continue;
    }
    auto &parentMods = modsFor(parent);
    remapInstanceResults(instance, clone, parentMods);
    instance->erase();
    for (auto [k, planned] : llvm::enumerate(mods.plannedPorts)) {
      Value result = clone->getResult(numPorts + k);
      auto [it, inserted] =
          parentMods.problemValues.try_emplace(planned.first, result);
      if (!inserted)
        parentMods.uTurns.push_back({planned.first, result});
    }
  }
  return success();
}

LogicalResult WiringSolver::run() {
  auto &problems = state.wiringProblems;
  if (problems.empty())
    return success();
  auto *context = state.circuit.getContext();

  // Phase 1: check every problem and plan its ports.
  for (size_t index = 0, e = problems.size(); index != e; ++index) {
    auto &problem = problems[index];
    Value source = problem.source, sink = problem.sink;

    if (!seenSinks.insert(sink).second) {
      auto diag = mlir::emitError(
          source.getLoc(),
          "This sink is involved with a Wiring Problem which is targeted by a "
          "source used by another Wiring Problem. (This is both illegal and "
          "should be impossible.)");
      diag.attachNote(source.getLoc()) << "The source is here";
      return failure();
    }

    Operation *sourceModule = getEnclosingModule(source);
    Operation *sinkModule = getEnclosingModule(sink);
    if (isa_and_nonnull<FExtModuleOp>(sourceModule) ||
        isa_and_nonnull<FExtModuleOp>(sinkModule)) {
      auto diag = mlir::emitError(
          source.getLoc(),
          "This source is involved with a Wiring Problem which includes an "
          "External Module port and External Module ports anre not "
          "supported.");
      diag.attachNote(sink.getLoc()) << "The sink is here.";
      return failure();
    }

    // Ends in one module are joined directly, but must still be ends that
    // the ports between two modules could join.
    if (sourceModule == sinkModule && failed(getPortTypes(problem)))
      return failure();

    if (source.getParentBlock() == sink.getParentBlock()) {
      ImplicitLocOpBuilder builder(UnknownLoc::get(context), context);
      builder.setInsertionPointToEnd(sink.getParentBlock());
      if (failed(connect(index, source, sink, builder)))
        return failure();
      continue;
    }

    if (sourceModule == sinkModule) {
      auto &mods = modsFor(sourceModule);
      mods.problemValues[index] = source;
      mods.uTurns.push_back({index, sink});
      continue;
    }

    auto emitMultiplyInstantiated = [&]() {
      auto diag = mlir::emitError(
          source.getLoc(),
          "This source is involved with a Wiring Problem where the source or "
          "the sink are multiply instantiated and this is not supported.");
      diag.attachNote(sink.getLoc()) << "The sink is here.";
      return failure();
    };
    auto sourceModuleLike =
        dyn_cast_or_null<igraph::ModuleOpInterface>(sourceModule);
    auto sinkModuleLike = dyn_cast_or_null<igraph::ModuleOpInterface>(sinkModule);
    if (!sourceModuleLike || !sinkModuleLike)
      return emitMultiplyInstantiated();
    auto sourcePaths = state.instancePathCache.getAbsolutePaths(sourceModuleLike);
    auto sinkPaths = state.instancePathCache.getAbsolutePaths(sinkModuleLike);
    if (sourcePaths.size() != 1 || sinkPaths.size() != 1)
      return emitMultiplyInstantiated();

    modsFor(sourceModule).problemValues[index] = source;
    modsFor(sinkModule).problemValues[index] = sink;

    // Below the deepest module that contains both ends, each end has its
    // own chain of instances.
    igraph::InstancePath sourcePath = sourcePaths[0], sinkPath = sinkPaths[0];
    size_t common = 0;
    while (common < sourcePath.size() && common < sinkPath.size() &&
           sourcePath[common] == sinkPath[common])
      ++common;
    sourcePath = sourcePath.drop_front(common);
    sinkPath = sinkPath.drop_front(common);

    auto portTypes = getPortTypes(problem);
    if (failed(portTypes))
      return failure();
    auto [sourceType, sinkType] = *portTypes;

    // Across modules the sink is driven through a new port of its own
    // module (an input port) or of a child instance (an output): both only
    // drive, so a sink that cannot be driven cannot be wired to.
    if (!getPlaceholder(sink) && foldFlow(sink) == Flow::Source)
      return emitUndrivableSink(problem);

    if (failed(addPorts(index, sourcePath, source, sourceType, Direction::Out)) ||
        failed(addPorts(index, sinkPath, sink, sinkType, Direction::In)))
      return failure();
  }

  // Phase 2: rewrite the modules, every module after all it instantiates.
  llvm::SmallPtrSet<Operation *, 16> visited;
  if (auto *top = state.instancePathCache.instanceGraph.getTopLevelNode()) {
    SmallVector<igraph::InstanceGraphNode *> order(llvm::post_order(top));
    for (auto *node : order) {
      Operation *module = node->getModule().getOperation();
      if (!visited.insert(module).second)
        continue;
      auto it = plans.find(module);
      auto fmodule = dyn_cast<FModuleOp>(module);
      if (it == plans.end() || !fmodule)
        continue;
      if (failed(processModule(fmodule, *it->second)))
        return failure();
    }
  }
  // A module the top does not reach can only hold problems whose ends share
  // the module (anything else needs an instance path); join them too.
  for (size_t i = 0; i < plans.size(); ++i) {
    Operation *module = plans.begin()[i].first;
    auto fmodule = dyn_cast<FModuleOp>(module);
    if (!fmodule || !visited.insert(module).second)
      continue;
    if (failed(processModule(fmodule, *plans.begin()[i].second)))
      return failure();
  }

  // Phase 3: drop the placeholders, then the wires that became nodes.
  for (Operation *op : opsToErase) {
    if (auto cast = dyn_cast<UnrealizedConversionCastOp>(op)) {
      cast->getResult(0).replaceAllUsesWith(cast->getOperand(0));
      cast->erase();
    }
  }
  for (Operation *op : opsToErase) {
    auto wire = dyn_cast<WireOp>(op);
    if (!wire)
      continue;
    // A wire that another problem went on to read after it became a node
    // stays: the node turns back into a connection driving the wire.
    if (!wire->use_empty()) {
      NodeOp node = wireNodes.lookup(wire);
      ImplicitLocOpBuilder builder(node.getLoc(), node);
      emitConnect(builder, wire.getResult(), node.getInput());
      node.getResult().replaceAllUsesWith(wire.getResult());
      node->erase();
      continue;
    }
    wire->erase();
  }
  return success();
}

LogicalResult firrtl::solveWiringProblems(ApplyState &state) {
  return WiringSolver(state).run();
}
