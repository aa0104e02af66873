//===- LowerXMR.cpp - probes to hierarchical references -------------------===//
//
// Removes every probe and reference port of a circuit. A dataflow phase
// visits the modules children-first and records, for every class of
// references that carry the same data, a chain of entries leading from the
// reader down to the probed declaration. Reads then become dereferences of a
// hierarchical path plus a textual suffix, forces and releases get a shared
// reference as destination, output reference ports of public modules become
// macros in a file of their own, and the reference ops, ports and instance
// results are removed.
//
//===----------------------------------------------------------------------===//

#include "XMRNames.h"
#include "norvex/Dialect/Emit/EmitOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/HierPathCache.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/Builders.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/EquivalenceClasses.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/TypeSwitch.h"
#include <memory>
#include <string>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERXMR
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using mlir::cast;
using mlir::dyn_cast;
using mlir::isa;

//===----------------------------------------------------------------------===//
// Suffixes and macro names
//===----------------------------------------------------------------------===//

void xmr::appendReferenceSuffix(SmallVectorImpl<char> &suffix, bool hasPath,
                                std::optional<StringRef> chainText,
                                ArrayRef<SuffixStep> steps) {
  // The optional text comes from the last entry of a chain, such as "Memory" for a memory or the
  // body of a verbatim expression. The dot separates it from a path, so with a path "Memory"
  // becomes ".Memory", and without one the text starts the reference.
  if (chainText) {
    if (hasPath)
      suffix.push_back('.');
    suffix.append(chainText->begin(), chainText->end());
  }
  // Steps arrive in the order the chain is walked, from the reader down, so the index applied last
  // comes first. Reversing restores source order: if field a is taken first and element 3 of it
  // second, the steps are [3, a] and the output is ".a[3]".
  for (const SuffixStep &step : llvm::reverse(steps)) {
    if (isa<FVectorType, OpenVectorType>(step.aggregate)) {
      suffix.push_back('[');
      auto index = std::to_string(step.index);
      suffix.append(index.begin(), index.end());
      suffix.push_back(']');
      continue;
    }
    // Bundle steps hold a field number, which is turned into the field's name because the emitted
    // text selects by name.
    StringRef name;
    if (auto bundle = dyn_cast<BundleType>(step.aggregate)) {
      if (step.index < bundle.getNumElements())
        name = bundle.getElementName(step.index);
    } else if (auto open = dyn_cast<OpenBundleType>(step.aggregate)) {
      if (step.index < open.getNumElements())
        name = open.getElement(step.index).name.getValue();
    } else {
      // A type that is neither vector nor bundle has no selector syntax, so its step adds nothing.
      continue;
    }
    suffix.push_back('.');
    suffix.append(name.begin(), name.end());
  }
}

// Builds "<prefix>_<port>". With prefix "ref_Ext" and port "p" the result is "ref_Ext_p", the form
// used to define the macro; with backTick it is "`ref_Ext_p", the form used to expand it. Both
// forms must come from here so that definitions and uses agree.
StringAttr xmr::getRefABIMacroForPort(FModuleLike module, size_t portIndex,
                                      StringRef prefix, bool backTick) {
  SmallString<128> name;
  if (backTick)
    name.push_back('`');
  name.append(prefix);
  name.push_back('_');
  name.append(module.getPortName(portIndex));
  return StringAttr::get(module->getContext(), name);
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

namespace {

/// Only a probed width of exactly 0 counts as zero width; an unknown width
/// passes.
bool isZeroWidth(Type type) {
  // Accepts a probe or a plain type: a probe is unwrapped first, so callers can pass the type of a
  // reference or of the data read from it.
  if (auto ref = dyn_cast<RefType>(type))
    type = ref.getType();
  auto base = dyn_cast<FIRRTLBaseType>(type);
  return base && base.getBitWidthOrSentinel() == 0;
}

/// One step of a chain: an inner reference that a path goes through, a
/// sub-reference index step, or nothing (a chain of a suffix only), plus the
/// index of the entry one level further down.
struct ReachingEntry {
  // Null for index steps and for entries that are text only; otherwise it becomes one element of
  // the hierarchical path.
  hw::InnerRefAttr ref;
  // Set only for index steps. The op is still needed when the chain is resolved, because its input
  // type tells whether the index selects a field or an element, so it must outlive the rewrites.
  RefSubOp sub;
  // An index and not a pointer, because the vector of entries reallocates as it grows. Unset on
  // the entry that ends the chain.
  std::optional<size_t> next;
};

/// The references of one module: its body and the shared `xmr.ref` results
/// of its forces and releases.
struct ModuleState {
  Block *body = nullptr;
  // Keyed by type, path and suffix, so forces and releases of one target within a module share a
  // single op, while the same target seen through a different reference type gets its own.
  llvm::DenseMap<std::tuple<Type, Attribute, Attribute>, Value> refOpCache;
  // Unset until the first reference is created; afterwards it lies just behind the newest one.
  std::optional<OpBuilder::InsertPoint> refOpInsertPoint;

  // Returns the reference for this type, path and suffix, creating it on first request. The
  // location of a shared op is that of the first requester. A null suffix stands for no suffix.
  Value getOrCreateXMRRefOp(Type type, FlatSymbolRefAttr path,
                            StringAttr suffix, Location loc,
                            OpBuilder &builder);
};

Value ModuleState::getOrCreateXMRRefOp(Type type, FlatSymbolRefAttr path,
                                       StringAttr suffix, Location loc,
                                       OpBuilder &builder) {
  auto key = std::make_tuple(type, Attribute(path), Attribute(suffix));
  auto it = refOpCache.find(key);
  if (it != refOpCache.end())
    return it->second;
  // The caller's insertion point is restored on return, since the op goes to the top of the module
  // and not to where the caller is building.
  OpBuilder::InsertionGuard guard(builder);
  if (refOpInsertPoint)
    builder.restoreInsertionPoint(*refOpInsertPoint);
  else
    builder.setInsertionPointToStart(body);
  // Placing the references at the start of the body lets each one dominate the forces and releases
  // that use it, wherever in the module they stand.
  auto ref = XMRRefOp::create(builder, loc, type, path,
                              suffix ? suffix.getValue() : StringRef());
  // Saving the point after the new op makes the next reference follow it, so the ops appear in
  // creation order and not reversed.
  refOpInsertPoint = builder.saveInsertionPoint();
  refOpCache.try_emplace(key, ref.getResult());
  return ref.getResult();
}

/// Everything one run collects; made fresh at the start of every run.
struct RunState {
  // Values that carry the same probe, joined by connects, casts, resolves and module inputs. An
  // entry recorded for one member is thereby found from all the others.
  llvm::EquivalenceClasses<Value> refClasses;
  SmallVector<ReachingEntry, 2> reachingEntries;
  // Keyed by the leader of a class, not by the value itself. Look up and store through leader(),
  // and move the entry whenever two classes merge.
  llvm::DenseMap<Value, size_t> reachingEntryOf;
  // Keyed by entry index. Only the text of the entry that ends a chain is read, so text belongs on
  // entries without a next.
  llvm::DenseMap<size_t, SmallString<128>> entrySuffix;
  // A MapVector, so that ports are erased in the order they were recorded and not in an order that
  // depends on pointer values.
  llvm::MapVector<Operation *, llvm::BitVector> portsToErase;
  // Filled in walk order and erased in reverse, so users normally go before the ops that define
  // their operands.
  SmallVector<Operation *, 6> deadOps;
  hw::InnerSymbolNamespaceCollection innerNamespaces;
  llvm::DenseSet<Operation *> instantiatedModules;
  llvm::DenseMap<Operation *, ModuleState> stateOfModule;
  // The path cache keeps a pointer to this namespace. It is declared before the cache and so
  // destroyed after it.
  CircuitNamespace circuitNamespace;
  std::unique_ptr<hw::HierPathCache> pathCache;
  // Collected during the dataflow phase and rewritten afterwards: a read of an input probe finds
  // its source only once the parent module has been visited.
  SmallVector<RefResolveOp, 6> resolves;
  SmallVector<Operation *, 6> forces;
  SmallVector<FModuleOp, 6> publicModules;
  // Index ops of the module being visited whose input may not have an entry yet; emptied before
  // the walk moves on to the next module.
  SmallVector<RefSubOp, 6> pendingSubRefs;
};

struct LowerXMRPass : firrtl::impl::LowerXMRBase<LowerXMRPass> {
  LowerXMRPass() = default;
  // A copy starts without state: the state of a run is never shared.
  LowerXMRPass(const LowerXMRPass &other) : LowerXMRBase(other) {}

  void runOnOperation() override;

private:
  // Dataflow.
  LogicalResult visitModule(FModuleOp module);
  LogicalResult visitOp(Operation *op);
  void handleSend(RefSendOp send);
  LogicalResult handleInstanceOp(InstanceOp inst);
  LogicalResult processPendingSubRefs();

  // Rewrites.
  LogicalResult handleRefResolve(RefResolveOp resolve);
  LogicalResult handleForceReleaseOp(Operation *op);
  LogicalResult handlePublicModuleRefPorts(FModuleOp module);
  void garbageCollect();

  // Helpers.
  Value leader(Value value) {
    // Inserts an unseen value as a class of its own, so any value can be asked for its leader.
    return state->refClasses.getOrInsertLeaderValue(value);
  }
  void unionRefs(Value a, Value b);
  size_t addReachingSendsEntry(Value value, hw::InnerRefAttr ref,
                               RefSubOp sub = {},
                               std::optional<size_t> next = std::nullopt);
  std::optional<size_t> getRemoteRefSend(Value value,
                                         bool errorIfNotFound = true);
  void setPortToRemove(Operation *op, size_t index, size_t numPorts);
  hw::InnerSymbolNamespace &getNamespace(FModuleLike module);
  // For a port the symbol goes on the module's argument; for any other value it goes on the
  // defining op.
  hw::InnerRefAttr getInnerRefTo(Value value);
  hw::InnerRefAttr getInnerRefTo(Operation *op);
  LogicalResult resolveReferencePath(Value ref, Location loc,
                                     FlatSymbolRefAttr &pathSymbol,
                                     SmallString<128> &suffix);

  // Held by pointer so that a run can replace or drop everything at once. It is null outside a
  // run.
  std::unique_ptr<RunState> state;
  InstanceGraph *instanceGraph = nullptr;
};

} // namespace

//===----------------------------------------------------------------------===//
// Helpers
//===----------------------------------------------------------------------===//

void LowerXMRPass::unionRefs(Value a, Value b) {
  // Leaders are taken before the merge because entries are filed under them; afterwards only one
  // of the two is still a leader.
  Value la = leader(a), lb = leader(b);
  if (la == lb)
    return;
  // The merged class keeps an entry that either side had; the first
  // operand's entry wins when both have one.
  std::optional<size_t> entry;
  if (auto it = state->reachingEntryOf.find(la);
      it != state->reachingEntryOf.end())
    entry = it->second;
  else if (auto it = state->reachingEntryOf.find(lb);
           it != state->reachingEntryOf.end())
    entry = it->second;
  // The merge may leave either side's leader in charge as far as the map is concerned, so the
  // entry is filed again under whatever leader(a) now returns.
  state->refClasses.unionSets(la, lb);
  if (entry)
    state->reachingEntryOf[leader(a)] = *entry;
}

size_t LowerXMRPass::addReachingSendsEntry(Value value, hw::InnerRefAttr ref,
                                           RefSubOp sub,
                                           std::optional<size_t> next) {
  size_t index = state->reachingEntries.size();
  // Filing under the leader gives the entry to the whole class at once. This matters for index
  // ops, whose results may already have been connected onward before their entry exists. An entry
  // the class already had is replaced.
  state->reachingEntryOf[leader(value)] = index;
  state->reachingEntries.push_back({ref, sub, next});
  return index;
}

std::optional<size_t> LowerXMRPass::getRemoteRefSend(Value value,
                                                     bool errorIfNotFound) {
  // A missing entry means that nothing seen so far says where the probe comes from. That is an
  // error for rewrites, but only a reason to wait for pending index ops, which turn the report
  // off.
  auto it = state->reachingEntryOf.find(leader(value));
  if (it != state->reachingEntryOf.end())
    return it->second;
  if (!errorIfNotFound)
    return std::nullopt;
  // A block argument has no defining op to report on, so the error goes to the owner and names the
  // port.
  if (auto arg = dyn_cast<BlockArgument>(value)) {
    Operation *owner = arg.getOwner()->getParentOp();
    auto module = dyn_cast_or_null<FModuleLike>(owner);
    StringRef name = module ? module.getPortName(arg.getArgNumber()) : "";
    owner->emitError("reference dataflow cannot be traced back to the remote "
                     "read op for module port '")
        << name << "'";
  } else {
    value.getDefiningOp()->emitOpError(
        "reference dataflow cannot be traced back to the remote read op");
  }
  signalPassFailure();
  return std::nullopt;
}

void LowerXMRPass::setPortToRemove(Operation *op, size_t index,
                                   size_t numPorts) {
  auto &bits = state->portsToErase[op];
  // The vector is sized on first use to the full port count, because the port-erasing calls expect
  // one bit per port.
  if (bits.size() < numPorts)
    bits.resize(numPorts);
  bits.set(index);
}

hw::InnerSymbolNamespace &LowerXMRPass::getNamespace(FModuleLike module) {
  return state->innerNamespaces.get(module.getOperation());
}

hw::InnerRefAttr LowerXMRPass::getInnerRefTo(Value value) {
  auto callback = [&](FModuleLike module) -> hw::InnerSymbolNamespace & {
    return getNamespace(module);
  };
  // Ports have no op of their own. Their symbol is addressed as an argument number of the module,
  // with field 0 meaning the whole port.
  if (auto arg = dyn_cast<BlockArgument>(value))
    return firrtl::getInnerRefTo(
        hw::InnerSymTarget(arg.getOwner()->getParentOp(), arg.getArgNumber(),
                           0),
        callback);
  return getInnerRefTo(value.getDefiningOp());
}

hw::InnerRefAttr LowerXMRPass::getInnerRefTo(Operation *op) {
  return firrtl::getInnerRefTo(
      op, [&](FModuleLike module) -> hw::InnerSymbolNamespace & {
        return getNamespace(module);
      });
}

LogicalResult LowerXMRPass::resolveReferencePath(Value ref, Location loc,
                                                 FlatSymbolRefAttr &pathSymbol,
                                                 SmallString<128> &suffix) {
  // Turns a reference into a path symbol and a suffix. The path stays null when the chain holds no
  // inner reference, so callers must handle a suffix alone. Fails with an error already reported
  // when the class has no entry.
  auto start = getRemoteRefSend(ref);
  if (!start)
    return failure();
  SmallVector<Attribute> path;
  SmallVector<xmr::SuffixStep> steps;
  size_t index = *start;
  // For a read in Top of a wire w inside Leaf, reached through instance c of Child and its
  // instance d, the entries are Top::c, Child::d and Leaf::w. The path collects them in that
  // order, from the outermost instance inwards. Index steps go to a separate list because they
  // belong behind the path.
  while (true) {
    ReachingEntry entry = state->reachingEntries[index];
    if (entry.ref)
      path.push_back(entry.ref);
    else if (entry.sub)
      steps.push_back({cast<RefType>(entry.sub.getInput().getType()).getType(),
                       entry.sub.getIndex()});
    // Entries only point at earlier ones, so the chain ends.
    if (!entry.next)
      break;
    index = *entry.next;
  }
  // After the loop, index names the last entry of the chain, the one that carries text if there is
  // any.
  std::optional<StringRef> text;
  if (auto it = state->entrySuffix.find(index); it != state->entrySuffix.end())
    text = it->second.str();
  xmr::appendReferenceSuffix(suffix, !path.empty(), text, steps);
  // The cache returns an existing path op for an equal list of references, so several reads of one
  // target share a path.
  if (!path.empty()) {
    auto hierPath = state->pathCache->getOrCreatePath(
        ArrayAttr::get(loc.getContext(), path), loc, "xmrPath");
    pathSymbol = FlatSymbolRefAttr::get(hierPath.getSymNameAttr());
  }
  return success();
}

//===----------------------------------------------------------------------===//
// Dataflow
//===----------------------------------------------------------------------===//

void LowerXMRPass::handleSend(RefSendOp send) {
  auto &deadOps = state->deadOps;
  // Nothing of zero width can be referenced in the output. The send is removed without an entry,
  // and the rewrites treat zero-width reads and forces on their own.
  if (isZeroWidth(send.getType())) {
    deadOps.push_back(send);
    return;
  }
  Value base = send.getBase();
  if (auto verbatim = base.getDefiningOp<VerbatimExprOp>()) {
    // The text can replace the expression only if it refers to no symbols, whose placeholders
    // would be lost. The send must also be its only user, because the expression is deleted with
    // it.
    if (verbatim.getSymbols().empty() && verbatim->hasOneUse()) {
      size_t k = addReachingSendsEntry(send.getResult(), {});
      // The text is copied into the map, so it outlives the verbatim op. That op is listed before
      // the send, and since removal runs backwards, the send goes first.
      state->entrySuffix[k] = verbatim.getText();
      deadOps.push_back(verbatim);
      deadOps.push_back(send);
      return;
    }
  }
  // A port can carry a symbol itself, so no node is needed.
  if (isa<BlockArgument>(base)) {
    addReachingSendsEntry(send.getResult(), getInnerRefTo(base));
    deadOps.push_back(send);
    return;
  }
  Operation *def = base.getDefiningOp();
  if (auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(def))
    if (symOp.getTargetResultIndex()) {
      addReachingSendsEntry(send.getResult(), getInnerRefTo(base));
      deadOps.push_back(send);
      return;
    }

  // Any other expression gets a node to carry the symbol.
  OpBuilder builder(def->getContext());
  // Directly behind the definition the node dominates the later uses that are redirected to it
  // below.
  builder.setInsertionPointAfter(def);
  auto [fieldName, rootKnown] =
      getFieldName(getFieldRefFromValue(base, /*lookThroughCasts=*/true),
                   /*nameSafe=*/true);
  // The name derives from the probed field where its root is known, such as "a_b_probe" for field
  // b of a. Otherwise the op's own name is used, and if it has none the node stays unnamed and its
  // name may be dropped.
  std::string name;
  if (rootKnown)
    name = fieldName + "_probe";
  else if (auto defName = def->getAttrOfType<StringAttr>("name"))
    name = (defName.getValue() + "_probe").str();
  auto node = NodeOp::create(
      builder, base.getLoc(), base, name,
      name.empty() ? NameKindEnum::DroppableName
                   : NameKindEnum::InterestingName,
      builder.getArrayAttr({}), hw::InnerSymAttr(), /*forceable=*/false);
  // Connections keep driving the value itself; every read goes through the
  // node.
  base.replaceUsesWithIf(node.getResult(), [&](OpOperand &use) {
    Operation *user = use.getOwner();
    if (user == node)
      return false;
    return !(isa<FConnectLike>(user) && use.getOperandNumber() == 0);
  });
  // The symbol goes on the node, so the path ends at the node and not at the expression.
  addReachingSendsEntry(send.getResult(), getInnerRefTo(node.getResult()));
  deadOps.push_back(send);
}

LogicalResult LowerXMRPass::handleInstanceOp(InstanceOp inst) {
  // Relies on the children-first walk: the output ports of the instantiated module must already
  // have their entries, as these are extended here by one step through the instance.
  auto *node = instanceGraph->lookupOrNull(inst.getModuleNameAttr().getAttr());
  Operation *target = node ? node->getModule().getOperation() : nullptr;
  size_t numResults = inst->getNumResults();

  if (auto ext = dyn_cast_or_null<FExtModuleOp>(target)) {
    // The body of an external module is unknown here, so its probes are reached through macros.
    // For external name Ext and port p the suffix is "`ref_Ext_p", appended behind the path to the
    // instance. This is the same naming that public modules use for the macros they define.
    std::string prefix = ("ref_" + ext.getExtModuleName()).str();
    for (size_t i = 0; i < numResults; ++i) {
      Value result = inst->getResult(i);
      if (!isa<RefType>(result.getType()))
        continue;
      size_t k = addReachingSendsEntry(result, getInnerRefTo(inst));
      state->entrySuffix[k] =
          xmr::getRefABIMacroForPort(ext, i, prefix, /*backTick=*/true)
              .getValue();
      setPortToRemove(inst, i, numResults);
      setPortToRemove(ext, i, numResults);
    }
    return success();
  }

  auto module = dyn_cast_or_null<FModuleOp>(target);
  // insert reports whether the module was new. It runs for every instance, even one without
  // reference ports, so that a second instance is recognised whatever the first one looked like.
  bool firstInstance = !module || state->instantiatedModules.insert(module).second;
  for (size_t i = 0; i < numResults; ++i) {
    Value result = inst->getResult(i);
    if (!isa<RefType>(result.getType()))
      continue;
    if (!module)
      return inst.emitOpError("cannot lower ext modules with RefType ports");
    setPortToRemove(inst, i, numResults);
    // An unused or zero-width result needs no entry, only its port removed. In particular, an
    // output that nothing reads may have no known source without causing an error.
    if (result.use_empty() || isZeroWidth(result.getType()))
      continue;
    Value arg = module.getBodyBlock()->getArgument(i);
    if (module.getPortDirection(i) == Direction::Out) {
      // The new entry keeps the child's chain as its tail, so the instances of one module each get
      // their own first step and share the rest.
      auto k = getRemoteRefSend(arg);
      if (!k)
        return failure();
      addReachingSendsEntry(result, getInnerRefTo(inst), {}, *k);
      continue;
    }
    // An input probe takes its data from the parent, so with two instances one port would have two
    // sources and the reads inside the module no single path. Outputs do not have this problem,
    // since each instance result has an entry of its own.
    if (!firstInstance)
      return module.emitOpError("multiply instantiated module with input "
                                "RefType port '")
             << module.getPortName(i) << "'";
    // No step is added for an input: the source lies in the parent or beyond, and its path does
    // not pass through this instance.
    unionRefs(arg, result);
  }
  return success();
}

LogicalResult LowerXMRPass::visitOp(Operation *op) {
  auto &deadOps = state->deadOps;
  // The first matching case wins, so an op that fits several is handled by the earliest one
  // listed.
  return TypeSwitch<Operation *, LogicalResult>(op)
      .Case<RefSendOp>([&](auto send) {
        handleSend(send);
        return success();
      })
      .Case<RWProbeOp>([&](auto probe) {
        // The probe already names its target by an inner reference, which becomes the entry as it
        // stands.
        if (!isZeroWidth(probe.getType()))
          addReachingSendsEntry(probe.getResult(), probe.getTarget());
        deadOps.push_back(probe);
        return success();
      })
      .Case<MemOp>([&](auto mem) {
        bool hasDebugPort = false;
        for (Value result : mem->getResults()) {
          if (!isa<RefType>(result.getType()))
            continue;
          hasDebugPort = true;
          // The symbol is put on the memory itself, and the suffix selects its storage, giving
          // "<path>.Memory".
          size_t k = addReachingSendsEntry(result, getInnerRefTo(mem));
          state->entrySuffix[k] = "Memory";
        }
        // This only marks the memory for rebuilding. The removal step looks at result types and
        // never reads these bits.
        if (hasDebugPort)
          state->portsToErase[mem].resize(1);
        return success();
      })
      .Case<InstanceOp>([&](auto inst) { return handleInstanceOp(inst); })
      .Case<InstanceChoiceOp>([&](auto choice) -> LogicalResult {
        // Reference ports are removed from every module, so the results of
        // an instance choice would no longer match its alternatives; such a
        // choice cannot be lowered.
        for (Type type : choice->getResultTypes())
          if (isa<RefType>(type))
            return choice.emitOpError(
                "cannot lower instance choices with RefType ports");
        return success();
      })
      .Case<FConnectLike>([&](auto connect) {
        Value src = connect.getSrc();
        // Only connects between references are dataflow here; connects of hardware values stay.
        if (!isa<RefType>(src.getType()))
          return success();
        deadOps.push_back(connect);
        if (!isZeroWidth(src.getType()))
          unionRefs(src, connect.getDest());
        return success();
      })
      .Case<RefSubOp>([&](auto sub) {
        // The input may get its source from a connect further down in the body, so the entry
        // cannot be made yet. It is added after the walk of the module.
        deadOps.push_back(sub);
        if (!isZeroWidth(sub.getType()))
          state->pendingSubRefs.push_back(sub);
        return success();
      })
      .Case<RefResolveOp>([&](auto resolve) {
        deadOps.push_back(resolve);
        if (!isZeroWidth(resolve.getType()))
          unionRefs(resolve.getRef(), resolve.getResult());
        // Zero-width reads are collected as well, without a class, because their results still
        // need a replacement value.
        state->resolves.push_back(resolve);
        return success();
      })
      .Case<RefCastOp>([&](auto cast) {
        deadOps.push_back(cast);
        if (!isZeroWidth(cast.getType()))
          unionRefs(cast.getInput(), cast.getResult());
        return success();
      })
      .Case<Forceable>([&](auto decl) {
        // A declaration that holds a probe, such as a wire of reference type, is only plumbing and
        // disappears once its connects are gone.
        if (isa<RefType>(decl.getDataRaw().getType())) {
          deadOps.push_back(decl);
          return success();
        }
        // A symbol is created only when the reference result of a forceable declaration is really
        // used.
        if (decl.isForceable() && !decl.getDataRef().use_empty() &&
            !isZeroWidth(decl.getDataRaw().getType()))
          addReachingSendsEntry(decl.getDataRef(), getInnerRefTo(decl));
        return success();
      })
      .Case<RefForceOp, RefForceInitialOp, RefReleaseOp, RefReleaseInitialOp>(
          [&](auto force) {
            // These ops are not listed as dead: they survive with a new destination.
            state->forces.push_back(force);
            return success();
          })
      .Default([](Operation *) { return success(); });
}

LogicalResult LowerXMRPass::processPendingSubRefs() {
  auto &pending = state->pendingSubRefs;
  // One index op may depend on another listed after it, so passes repeat as long as they make
  // progress. If s2 indexes a wire fed by s1 and comes first, the first pass resolves s1 and puts
  // s2 back, and the second resolves s2.
  while (!pending.empty()) {
    SmallVector<RefSubOp, 6> taken;
    std::swap(taken, pending);
    for (RefSubOp sub : taken) {
      auto k = getRemoteRefSend(sub.getInput(), /*errorIfNotFound=*/false);
      if (!k) {
        pending.push_back(sub);
        continue;
      }
      addReachingSendsEntry(sub.getResult(), {}, sub, *k);
    }
    // A pass that put everything back would do so again forever, so this ends the loop. An index
    // into an input probe ends here, since its source is not known until the parent is visited.
    if (pending.size() == taken.size()) {
      // The lookup is repeated with reporting on, to add the error that names the port or op at
      // which the trace stopped.
      RefSubOp first = pending.front();
      (void)getRemoteRefSend(first.getInput());
      first.emitError("indexing through probe of unknown origin (input probe?)")
              .attachNote(first.getInput().getLoc())
          << "indexing through this reference";
      return failure();
    }
  }
  return success();
}

LogicalResult LowerXMRPass::visitModule(FModuleOp module) {
  state->stateOfModule[module].body = module.getBodyBlock();
  if (SymbolTable::getSymbolVisibility(module) ==
      SymbolTable::Visibility::Public)
    state->publicModules.push_back(module);
  // Stops at the first failing op; that op has already reported its error.
  auto walk = module.walk<WalkOrder::PostOrder>([&](Operation *op) {
    return failed(visitOp(op)) ? WalkResult::interrupt()
                               : WalkResult::advance();
  });
  if (walk.wasInterrupted())
    return failure();
  // This must finish before any parent is visited, because a parent asks for the entries of this
  // module's output ports, and those may come from index ops.
  if (failed(processPendingSubRefs()))
    return failure();
  size_t numPorts = module.getNumPorts();
  for (size_t i = 0; i < numPorts; ++i)
    if (isa<RefType>(module.getPortType(i)))
      setPortToRemove(module, i, numPorts);
  return success();
}

//===----------------------------------------------------------------------===//
// Rewrites
//===----------------------------------------------------------------------===//

LogicalResult LowerXMRPass::handleRefResolve(RefResolveOp resolve) {
  OpBuilder builder(resolve);
  Type resultType = resolve.getType();
  auto width = getBitWidth(cast<FIRRTLBaseType>(resultType));
  if (width && *width == 0) {
    // A dereference of something without bits has no target, so the read becomes a zero constant
    // of width 0, cast to the result type so that aggregates work too.
    auto uint0 = UIntType::get(&getContext(), 0);
    auto zero = ConstantOp::create(builder, resolve.getLoc(), uint0,
                                   getIntZerosAttr(uint0).getValue());
    Value cast = builder.createOrFold<BitCastOp>(resolve.getLoc(), resultType,
                                                 zero.getResult());
    resolve.getResult().replaceAllUsesWith(cast);
    return success();
  }
  if (!getRemoteRefSend(resolve.getRef()))
    return failure();
  FlatSymbolRefAttr path;
  SmallString<128> suffix;
  if (failed(resolveReferencePath(resolve.getRef(), resolve.getLoc(), path,
                                  suffix)))
    return failure();
  // Built at the position of the read, so its result is available wherever the old one was. The
  // old op stays until garbageCollect removes it.
  auto deref =
      XMRDerefOp::create(builder, resolve.getLoc(), resultType, path, suffix);
  resolve.getResult().replaceAllUsesWith(deref.getResult());
  return success();
}

LogicalResult LowerXMRPass::handleForceReleaseOp(Operation *op) {
  OpOperand *dest =
      TypeSwitch<Operation *, OpOperand *>(op)
          .Case<RefForceOp, RefForceInitialOp, RefReleaseOp,
                RefReleaseInitialOp>(
              [](auto force) { return &force.getDestMutable(); })
          .Default([](Operation *) { return nullptr; });
  if (!dest)
    return op->emitError("unexpected operation kind");
  Value ref = dest->get();
  if (isZeroWidth(ref.getType())) {
    // Forcing or releasing nothing has no effect, and no path exists for it, so the op is erased
    // here.
    op->erase();
    return success();
  }
  OpBuilder builder(op);
  if (!getRemoteRefSend(ref))
    return failure();
  FlatSymbolRefAttr path;
  SmallString<128> suffix;
  if (failed(resolveReferencePath(ref, op->getLoc(), path, suffix)))
    return failure();
  // An empty suffix is passed as a null attribute, so that it always gives the same cache key.
  StringAttr suffixAttr =
      suffix.empty() ? StringAttr() : builder.getStringAttr(suffix);
  auto module = op->getParentOfType<FModuleOp>();
  auto &moduleState = state->stateOfModule[module];
  if (!moduleState.body)
    moduleState.body = module.getBodyBlock();
  Value xmrRef =
      moduleState.getOrCreateXMRRefOp(ref.getType(), path, suffixAttr,
                                      op->getLoc(), builder);
  // Besides naming the new target, this ends the force's use of the old probe, so the op or port
  // behind it can be removed later.
  dest->set(xmrRef);
  return success();
}

LogicalResult LowerXMRPass::handlePublicModuleRefPorts(FModuleOp module) {
  auto circuit = cast<CircuitOp>(module->getParentOp());
  OpBuilder builder(&getContext());
  // Macro declarations go to the start of the circuit; the file with the definitions is placed
  // before the module further down.
  builder.setInsertionPointToStart(circuit.getBodyBlock());
  Block *body = module.getBodyBlock();

  struct MacroRecord {
    StringAttr name;
    StringAttr text;
    ArrayAttr symbols;
  };
  // Collected first so that all macros of a module go into one file, and no file is made for a
  // module without reference outputs.
  SmallVector<MacroRecord, 2> records;
  SmallString<128> prefix;
  for (size_t i = 0, e = module.getNumPorts(); i < e; ++i) {
    auto refType = dyn_cast<RefType>(module.getPortType(i));
    if (!refType || isZeroWidth(refType) ||
        module.getPortDirection(i) != Direction::Out)
      continue;
    // The prefix is made at the first port that needs it, so a module name with a slash is
    // rejected only if a file would be written for it.
    if (prefix.empty()) {
      prefix = "ref_";
      prefix += module.getName();
      // The file is named after the module; a path separator in the name
      // would put it outside its output directory.
      if (module.getName().contains('/'))
        return module.emitError("output file name '")
               << prefix << ".sv' contains a path separator";
    }
    FlatSymbolRefAttr path;
    SmallString<128> suffix;
    if (failed(resolveReferencePath(body->getArgument(i), module.getLoc(),
                                    path, suffix)))
      return failure();
    SmallString<128> text;
    // The placeholder stands for the path symbol listed with the macro. A target in register r
    // behind field a gives "{{0}}.a"; a chain without a path gives the suffix alone and no
    // symbols.
    if (path)
      text = "{{0}}";
    text += suffix;
    // Without the backtick, as this names the macro being defined. Port p of module Top becomes
    // "ref_Top_p" in "ref_Top.sv".
    StringAttr name = xmr::getRefABIMacroForPort(module, i, prefix);
    sv::MacroDeclOp::create(builder, module.getLoc(), name);
    records.push_back({name, builder.getStringAttr(text),
                       path ? builder.getArrayAttr({path}) : ArrayAttr()});
  }
  if (records.empty())
    return success();
  builder.setInsertionPoint(module);
  emit::FileOp::create(builder, module.getLoc(), (prefix + ".sv").str(), [&] {
    for (auto &record : records)
      sv::MacroDefOp::create(builder, module.getLoc(),
                             FlatSymbolRefAttr::get(record.name),
                             record.text.getValue(), record.symbols);
  });
  return success();
}

void LowerXMRPass::garbageCollect() {
  // Must run after all rewrites, which still read index ops and reference types, and before ports
  // go, since these ops use the ports. Dropping uses first allows erasure even where a use comes
  // earlier in the body than its definition.
  for (Operation *op : llvm::reverse(state->deadOps)) {
    op->dropAllUses();
    op->erase();
  }
  for (auto &[op, bits] : state->portsToErase) {
    if (auto module = dyn_cast<FModuleOp>(op)) {
      module.erasePorts(bits);
    } else if (auto ext = dyn_cast<FExtModuleOp>(op)) {
      ext.erasePorts(bits);
    } else if (auto inst = dyn_cast<InstanceOp>(op)) {
      // Uses of the removed results are dropped first; the clone then takes over the uses of the
      // results that remain.
      for (unsigned i : bits.set_bits())
        inst->getResult(i).dropAllUses();
      inst.cloneWithErasedPortsAndReplaceUses(bits);
      inst->erase();
    } else if (auto mem = dyn_cast<MemOp>(op)) {
      // The results of an op cannot be removed in place, so the memory is rebuilt without its
      // debug ports. Types, names, annotations and kept results are appended together and must
      // stay in step, as old and new results are matched by position.
      OpBuilder builder(mem);
      SmallVector<Type> types;
      SmallVector<Attribute> names, annotations;
      SmallVector<Value> kept;
      for (auto [i, result] : llvm::enumerate(mem->getResults())) {
        if (isa<RefType>(result.getType())) {
          result.dropAllUses();
          continue;
        }
        types.push_back(result.getType());
        names.push_back(mem.getPortNameAttr(i));
        annotations.push_back(mem.getPortAnnotation(i));
        kept.push_back(result);
      }
      // The read-under-write behaviour is kept like every other attribute;
      // dropping it would change what the memory returns on a collision.
      auto newMem = MemOp::create(
          builder, mem.getLoc(), types, mem.getReadLatency(),
          mem.getWriteLatency(), mem.getDepth(), mem.getRuw(), names,
          mem.getName(), mem.getNameKind(), mem.getAnnotations(),
          builder.getArrayAttr(annotations), mem.getInnerSymAttr(),
          mem.getInitAttr(), mem.getPrefixAttr());
      for (auto [oldResult, newResult] :
           llvm::zip(kept, newMem->getResults()))
        oldResult.replaceAllUsesWith(newResult);
      mem->erase();
    }
  }
  // The state points at ops that have just been erased, so it is dropped at once.
  state.reset();
}

void LowerXMRPass::runOnOperation() {
  // Every run starts from empty state, whatever an earlier run (or the
  // run of the pass this one was cloned from) stopped with.
  state = std::make_unique<RunState>();
  CircuitOp circuit = getOperation();
  // Reserves the empty name, so that it is never handed out for a new symbol.
  state->circuitNamespace.add("");
  state->circuitNamespace.add(circuit);
  Block *body = circuit.getBodyBlock();
  // New path ops are inserted at the start of the circuit, under names that do not clash with its
  // existing symbols.
  state->pathCache = std::make_unique<hw::HierPathCache>(
      &state->circuitNamespace, OpBuilder::InsertPoint(body, body->begin()));
  instanceGraph = &getAnalysis<InstanceGraph>();

  // The walk callback cannot stop the traversal, so after a failure the flag makes it skip the
  // remaining modules.
  bool failedWalk = false;
  instanceGraph->walkPostOrder([&](igraph::InstanceGraphNode &node) {
    if (failedWalk)
      return;
    auto module = node.getModule<FModuleOp>();
    if (module && failed(visitModule(module)))
      failedWalk = true;
  });
  auto fail = [&] {
    signalPassFailure();
    state.reset();
  };
  if (failedWalk)
    return fail();

  // Rewriting starts only when every module has been visited, since sources of input probes become
  // known through parents. A failure leaves the circuit partly rewritten, and the pass is marked
  // as failed.
  for (RefResolveOp resolve : state->resolves)
    if (failed(handleRefResolve(resolve)))
      return fail();
  // The list holds pointers and the handler may erase the current op, so an op must not be touched
  // again after its turn.
  for (Operation *op : llvm::make_early_inc_range(state->forces))
    if (failed(handleForceReleaseOp(op)))
      return fail();
  for (FModuleOp module : state->publicModules)
    if (failed(handlePublicModuleRefPorts(module)))
      return fail();
  garbageCollect();
}
