//===- CheckCombLoops.cpp - reject combinational cycles --------------------===//
//
// A field that drives itself through connections and operations with no
// register in between is a combinational cycle. Modules are analysed children
// first: each module's body becomes a graph of fields with driven-by edges,
// which is searched for a cycle. The search also records, for every output
// port field, the ports that drive it combinationally; a parent uses that
// summary to turn an instance into edges between the instance's results. The
// first module with a cycle is reported and ends the pass. Nothing is changed.
//
//===----------------------------------------------------------------------===//

#include "CheckCombLoops.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/EquivalenceClasses.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SetVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_CHECKCOMBLOOPS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::combloops;

//===----------------------------------------------------------------------===//
// Search and report, independent of the IR
//===----------------------------------------------------------------------===//

bool combloops::findCycle(ArrayRef<Node> graph, const SearchHooks &hooks,
                          SmallVectorImpl<unsigned> &path) {
  size_t numNodes = graph.size();
  SmallVector<bool, 40> onStack(numNodes, false);
  llvm::BitVector visited(numNodes);
  // The nodes marked visited since the last reset, so that a reset costs the
  // size of the cone searched rather than of the graph.
  SmallVector<unsigned> visitedList;
  // A node may be pushed several times before it is visited.
  SmallVector<unsigned, 12> stack;

  auto buildPath = [&](unsigned closing) {
    // Follow each node's first on-stack driver from the closing driver back
    // round to it. The walk stops at a node it has already taken, so it ends
    // even if the flags do not form a simple chain.
    llvm::BitVector taken(numNodes);
    unsigned n = closing;
    while (!taken.test(n)) {
      auto it = llvm::find_if(graph[n].drivers,
                              [&](unsigned d) { return onStack[d]; });
      if (it == graph[n].drivers.end())
        break;
      path.push_back(n);
      taken.set(n);
      if (*it == closing)
        break;
      n = *it;
    }
  };

  for (unsigned root = 0; root < numNodes; ++root) {
    bool recording = hooks.isOutputPort(root);
    if (recording) {
      for (unsigned n : visitedList)
        visited.reset(n);
      visitedList.clear();
    }
    if (visited.test(root))
      continue;
    stack.push_back(root);
    while (!stack.empty()) {
      unsigned current = stack.back();
      if (!visited.test(current)) {
        visited.set(current);
        visitedList.push_back(current);
        onStack[current] = true;
        if (recording && current != root && hooks.record)
          hooks.record(root, current);
      } else {
        onStack[current] = false;
        stack.pop_back();
      }
      for (unsigned driver : graph[current].drivers) {
        if (!visited.test(driver)) {
          stack.push_back(driver);
        } else if (onStack[driver]) {
          buildPath(driver);
          return true;
        }
      }
    }
  }
  return false;
}

std::string combloops::formatCycleMessage(StringRef moduleName,
                                          ArrayRef<std::string> names) {
  std::string message = "detected combinational cycle in a FIRRTL module";
  auto firstNamed = llvm::find_if(
      names, [](const std::string &name) { return !name.empty(); });
  if (firstNamed == names.end()) {
    message += ", but unable to find names for any involved values.";
    return message;
  }
  // Start at the byte-wise smallest name; the earliest wins a tie.
  size_t start = firstNamed - names.begin();
  for (size_t i = start + 1, e = names.size(); i != e; ++i)
    if (!names[i].empty() && StringRef(names[i]) < StringRef(names[start]))
      start = i;

  message += ", sample path: ";
  message += moduleName;
  message += ".{";
  message += names[start];
  bool previousUnnamed = false;
  auto visit = [&](size_t i) {
    if (!names[i].empty()) {
      message += " <- ";
      message += names[i];
      previousUnnamed = false;
      return;
    }
    // A run of unnamed elements prints once.
    if (!previousUnnamed)
      message += " <- ...";
    previousUnnamed = true;
  };
  for (size_t i = start + 1, e = names.size(); i != e; ++i)
    visit(i);
  for (size_t i = 0; i <= start; ++i)
    visit(i);
  message += "}";
  return message;
}

//===----------------------------------------------------------------------===//
// Connectivity graph of one module
//===----------------------------------------------------------------------===//

namespace {

/// For each output port field of a module, the port fields that drive it
/// combinationally. Insertion-ordered, so that the edges an instance adds,
/// and with them the cycle found first, do not depend on pointer values.
using PortSet = llvm::SetVector<FieldRef>;
using ModuleSummary = llvm::MapVector<FieldRef, PortSet>;
using SummaryTable = llvm::DenseMap<Operation *, ModuleSummary>;

bool isForceableRef(Type type) {
  auto ref = dyn_cast<RefType>(type);
  return ref && ref.getForceable();
}

/// The hardware type a value carries: its own type, or the inner type of a
/// probe or a connect-only value; null for other (property) types.
FIRRTLBaseType getBaseType(Type type) {
  if (auto ref = dyn_cast<RefType>(type))
    return ref.getType();
  if (auto lhs = dyn_cast<LHSType>(type))
    return lhs.getType();
  return type_dyn_cast<FIRRTLBaseType>(type);
}

class DiscoverLoops {
public:
  DiscoverLoops(FModuleOp module, InstanceGraph &instanceGraph,
                const SummaryTable &portSummaries, ModuleSummary &summary)
      : module(module), instanceGraph(instanceGraph),
        portSummaries(portSummaries), summary(summary) {}

  void constructConnectivityGraph();
  LogicalResult dfsTraverse();

private:
  unsigned getOrAddNode(FieldRef ref);
  unsigned getOrAddNode(Value value);
  /// The node of `value` if it has one, without creating it.
  std::optional<unsigned> lookupNode(Value value) const;
  void addDrivenBy(unsigned driven, unsigned driver) {
    graph[driven].drivers.push_back(driver);
  }
  /// Adds the edge `driven` driven by `driver`, creating the driven node
  /// first, so that node numbering does not depend on evaluation order.
  void addDrivenBy(FieldRef driven, FieldRef driver) {
    unsigned drivenNode = getOrAddNode(driven);
    unsigned driverNode = getOrAddNode(driver);
    addDrivenBy(drivenNode, driverNode);
  }

  void handleOp(Operation *op);
  void recordDataflow(Value dst, Value src);
  void recordValueRefersToFieldRef(Value value, uint64_t fieldID,
                                   Value alias);
  void probesReferToSameData(Value a, Value b);
  void handleRefForce(Value dest, Value src);
  void handleInstance(StringAttr moduleName, ValueRange results);
  void processInstancePorts(FModuleOp child, ValueRange results);
  void addToPortPathsIfRWProbe(unsigned node, FieldRef outputField);
  void reportLoopFound(ArrayRef<unsigned> path, Location location);

  bool isPort(FieldRef ref) {
    auto arg = dyn_cast<BlockArgument>(ref.getValue());
    return arg && arg.getOwner() == module.getBodyBlock();
  }
  bool isOutputPort(FieldRef ref) {
    return isPort(ref) &&
           module.getPortDirection(
               cast<BlockArgument>(ref.getValue()).getArgNumber()) ==
               Direction::Out;
  }
  bool inProbeClass(unsigned node) const {
    return probeClasses.findLeader(node) != probeClasses.member_end();
  }

  FModuleOp module;
  InstanceGraph &instanceGraph;
  const SummaryTable &portSummaries;
  ModuleSummary &summary;

  SmallVector<Node, 64> graph;
  llvm::DenseMap<FieldRef, unsigned> nodeIndex;
  llvm::DenseMap<Value, SmallVector<FieldRef, 3>> fieldAliases;
  /// Read-write probes that refer to the same data.
  llvm::EquivalenceClasses<unsigned> probeClasses;
  /// For a probe class leader, the node of the data its probes refer to.
  llvm::DenseMap<unsigned, unsigned> probeTarget;
};

} // namespace

unsigned DiscoverLoops::getOrAddNode(FieldRef ref) {
  auto [it, inserted] = nodeIndex.try_emplace(ref, graph.size());
  if (inserted)
    graph.push_back(Node{ref, {}});
  return it->second;
}

unsigned DiscoverLoops::getOrAddNode(Value value) {
  auto it = fieldAliases.find(value);
  if (it != fieldAliases.end() && !it->second.empty())
    return getOrAddNode(it->second.front());
  return getOrAddNode(FieldRef(value, 0));
}

std::optional<unsigned> DiscoverLoops::lookupNode(Value value) const {
  FieldRef ref(value, 0);
  auto alias = fieldAliases.find(value);
  if (alias != fieldAliases.end() && !alias->second.empty())
    ref = alias->second.front();
  auto it = nodeIndex.find(ref);
  if (it == nodeIndex.end())
    return std::nullopt;
  return it->second;
}

void DiscoverLoops::constructConnectivityGraph() {
  Block *body = module.getBodyBlock();
  // Output port leaves take the first node indices.
  for (BlockArgument arg : body->getArguments()) {
    if (module.getPortDirection(arg.getArgNumber()) != Direction::Out)
      continue;
    auto type = type_dyn_cast<FIRRTLType>(arg.getType());
    if (!type)
      continue;
    walkGroundTypes(type, [&](uint64_t leaf, FIRRTLBaseType, bool) {
      getOrAddNode(FieldRef(arg, leaf));
    });
  }
  for (Operation &op : *body)
    op.walk<WalkOrder::PostOrder>([&](Operation *nested) { handleOp(nested); });
}

void DiscoverLoops::handleOp(Operation *op) {
  if (auto dataFlow = dyn_cast<hw::CombDataFlow>(op)) {
    for (auto [driven, driver] : dataFlow.computeDataFlow())
      addDrivenBy(driven, driver);
    return;
  }
  if (auto forceable = dyn_cast<Forceable>(op)) {
    if (auto node = dyn_cast<NodeOp>(op))
      recordDataflow(node.getResult(), node.getInput());
    if (forceable.isForceable() && !forceable.getDataRef().use_empty()) {
      Value ref = forceable.getDataRef();
      Value data = forceable.getDataRaw();
      recordDataflow(ref, data);
      unsigned refNode = getOrAddNode(ref);
      probeClasses.insert(refNode);
      probeTarget[probeClasses.getLeaderValue(refNode)] = getOrAddNode(data);
    }
    return;
  }
  if (auto send = dyn_cast<RefSendOp>(op)) {
    recordDataflow(send.getResult(), send.getBase());
    return;
  }
  if (auto define = dyn_cast<RefDefineOp>(op)) {
    recordDataflow(define.getDest(), define.getSrc());
    if (isForceableRef(define.getDest().getType()))
      probesReferToSameData(define.getSrc(), define.getDest());
    return;
  }
  if (auto force = dyn_cast<RefForceOp>(op)) {
    handleRefForce(force.getDest(), force.getSrc());
    return;
  }
  if (auto force = dyn_cast<RefForceInitialOp>(op)) {
    handleRefForce(force.getDest(), force.getSrc());
    return;
  }
  if (auto inst = dyn_cast<InstanceOp>(op)) {
    handleInstance(inst.getModuleNameAttr().getAttr(), inst->getResults());
    return;
  }
  if (auto choice = dyn_cast<InstanceChoiceOp>(op)) {
    // Every alternative may be chosen: their edges are combined.
    for (auto name : choice.getModuleNames().getAsRange<FlatSymbolRefAttr>())
      handleInstance(name.getAttr(), choice->getResults());
    return;
  }
  if (auto sub = dyn_cast<SubindexOp>(op)) {
    auto vector = type_cast<FVectorType>(sub.getInput().getType());
    recordValueRefersToFieldRef(sub.getInput(),
                                vector.getFieldID(sub.getIndex()),
                                sub.getResult());
    return;
  }
  if (auto sub = dyn_cast<SubfieldOp>(op)) {
    auto bundle = type_cast<BundleType>(sub.getInput().getType());
    recordValueRefersToFieldRef(sub.getInput(),
                                bundle.getFieldID(sub.getFieldIndex()),
                                sub.getResult());
    return;
  }
  if (auto sub = dyn_cast<SubaccessOp>(op)) {
    // A dynamic index may select any element.
    auto vector = type_cast<FVectorType>(sub.getInput().getType());
    for (size_t i = 0, e = vector.getNumElements(); i != e; ++i)
      recordValueRefersToFieldRef(sub.getInput(), vector.getFieldID(i),
                                  sub.getResult());
    return;
  }
  if (auto sub = dyn_cast<RefSubOp>(op)) {
    auto inner = cast<RefType>(sub.getInput().getType()).getType();
    uint64_t fieldID = 0;
    if (auto vector = type_dyn_cast<FVectorType>(inner))
      fieldID = vector.getFieldID(sub.getIndex());
    else if (auto bundle = type_dyn_cast<BundleType>(inner))
      fieldID = bundle.getFieldID(sub.getIndex());
    recordValueRefersToFieldRef(sub.getInput(), fieldID, sub.getResult());
    return;
  }
  if (isa<BundleCreateOp, VectorCreateOp>(op)) {
    Value result = op->getResult(0);
    Type type = result.getType();
    for (auto [i, operand] : llvm::enumerate(op->getOperands())) {
      uint64_t fieldID = 0;
      if (auto bundle = type_dyn_cast<BundleType>(type))
        fieldID = bundle.getFieldID(i);
      else if (auto vector = type_dyn_cast<FVectorType>(type))
        fieldID = vector.getFieldID(i);
      recordValueRefersToFieldRef(result, fieldID, operand);
    }
    return;
  }
  if (auto connect = dyn_cast<FConnectLike>(op)) {
    recordDataflow(connect.getDest(), connect.getSrc());
    return;
  }
  for (Value result : op->getResults())
    for (Value operand : op->getOperands())
      recordDataflow(result, operand);
}

void DiscoverLoops::recordDataflow(Value dst, Value src) {
  // Constants drive nothing that can loop back.
  if (Operation *op = src.getDefiningOp();
      op && op->hasTrait<OpTrait::ConstantLike>())
    return;
  SmallVector<FieldRef, 3> dstAliases, srcAliases;
  if (auto it = fieldAliases.find(dst); it != fieldAliases.end())
    dstAliases = it->second;
  if (auto it = fieldAliases.find(src); it != fieldAliases.end())
    srcAliases = it->second;
  // Nothing flows into a register, nor into an access that aliases nothing
  // (an access into a register).
  if (dstAliases.empty() &&
      isa_and_nonnull<RegOp, RegResetOp, SubaccessOp, SubfieldOp, SubindexOp,
                      RefSubOp>(dst.getDefiningOp()))
    return;

  FIRRTLBaseType dstType = getBaseType(dst.getType());
  FIRRTLBaseType srcType = getBaseType(src.getType());
  if (!dstType || !srcType) {
    addDrivenBy(FieldRef(dst, 0), FieldRef(src, 0));
    return;
  }

  SmallVector<std::pair<FieldRef, FieldRef>> pairs;
  if (dstAliases.empty() && srcAliases.empty()) {
    pairs.push_back({FieldRef(dst, 0), FieldRef(src, 0)});
  } else if (dstAliases.empty()) {
    for (FieldRef s : srcAliases)
      pairs.push_back({FieldRef(dst, 0), s});
  } else if (srcAliases.empty()) {
    for (FieldRef d : dstAliases)
      pairs.push_back({d, FieldRef(src, 0)});
  } else {
    for (FieldRef s : srcAliases)
      for (FieldRef d : dstAliases)
        pairs.push_back({d, s});
  }

  for (auto [d, s] : pairs) {
    if (!dstType.isGround()) {
      walkGroundTypes(dstType, [&](uint64_t k, FIRRTLBaseType, bool flip) {
        if (dstType == srcType) {
          // A flipped leaf flows from the destination to the source.
          if (flip)
            addDrivenBy(s.getSubField(k), d.getSubField(k));
          else
            addDrivenBy(d.getSubField(k), s.getSubField(k));
        } else if (!srcType.isGround()) {
          walkGroundTypes(srcType, [&](uint64_t j, FIRRTLBaseType, bool) {
            addDrivenBy(d.getSubField(k), s.getSubField(j));
          });
        } else {
          addDrivenBy(d.getSubField(k), s);
        }
      });
    }
    addDrivenBy(d, s);
  }
}

void DiscoverLoops::recordValueRefersToFieldRef(Value value, uint64_t fieldID,
                                                Value alias) {
  if (auto it = fieldAliases.find(value); it != fieldAliases.end()) {
    SmallVector<FieldRef, 3> composed;
    for (FieldRef ref : it->second)
      composed.push_back(ref.getSubField(fieldID));
    auto &aliases = fieldAliases[alias];
    aliases.append(composed.begin(), composed.end());
    return;
  }
  // Accesses into registers alias nothing, so nothing is recorded into them.
  if (isa_and_nonnull<SubaccessOp, SubindexOp, SubfieldOp, RegOp, RegResetOp>(
          value.getDefiningOp()))
    return;
  fieldAliases[alias].push_back(FieldRef(value, fieldID));
}

void DiscoverLoops::probesReferToSameData(Value a, Value b) {
  unsigned first = getOrAddNode(a);
  unsigned second = getOrAddNode(b);
  probeClasses.insert(first);
  probeClasses.insert(second);
  probeClasses.unionSets(first, second);
}

void DiscoverLoops::handleRefForce(Value dest, Value src) {
  recordDataflow(dest, src);
  // Forcing through a read-write probe makes the probed data depend on the
  // forced value.
  unsigned destNode = getOrAddNode(dest);
  if (!inProbeClass(destNode))
    return;
  auto it = probeTarget.find(probeClasses.getLeaderValue(destNode));
  if (it == probeTarget.end() || it->second == destNode)
    return;
  unsigned target = it->second;
  addDrivenBy(target, getOrAddNode(src));
}

void DiscoverLoops::handleInstance(StringAttr moduleName, ValueRange results) {
  // External and other modules contribute no edges.
  auto *node = instanceGraph.lookupOrNull(moduleName);
  if (!node)
    return;
  if (auto child = node->getModule<FModuleOp>())
    processInstancePorts(child, results);
}

void DiscoverLoops::processInstancePorts(FModuleOp child, ValueRange results) {
  auto found = portSummaries.find(child.getOperation());
  if (found == portSummaries.end())
    return;
  const ModuleSummary &childSummary = found->second;
  auto argNumber = [](FieldRef ref) {
    return cast<BlockArgument>(ref.getValue()).getArgNumber();
  };
  for (auto &[output, drivers] : childSummary) {
    unsigned outArg = argNumber(output);
    if (outArg >= results.size())
      continue;
    unsigned out = getOrAddNode(FieldRef(results[outArg], output.getFieldID()));
    bool outIsProbe = isForceableRef(results[outArg].getType());
    // Read-write probe ports that export one another's data are the same
    // probe: they join one class whose data is the port with the lowest
    // argument number.
    SmallVector<unsigned> equivalent;
    unsigned lowestArg = outArg;
    unsigned base = out;
    for (FieldRef driver : drivers) {
      if (driver == output)
        continue;
      unsigned driverArg = argNumber(driver);
      if (driverArg >= results.size())
        continue;
      unsigned s =
          getOrAddNode(FieldRef(results[driverArg], driver.getFieldID()));
      if (outIsProbe && isForceableRef(results[driverArg].getType())) {
        if (inProbeClass(s) && inProbeClass(out) &&
            probeClasses.getLeaderValue(s) == probeClasses.getLeaderValue(out))
          continue;
        auto back = childSummary.find(driver);
        if (back != childSummary.end() && back->second.contains(output)) {
          equivalent.push_back(s);
          if (driverArg < lowestArg) {
            lowestArg = driverArg;
            base = s;
          }
          continue;
        }
      }
      addDrivenBy(out, s);
    }
    if (equivalent.empty())
      continue;
    probeClasses.insert(out);
    for (unsigned member : equivalent) {
      probeClasses.insert(member);
      probeClasses.unionSets(member, out);
    }
    probeTarget[probeClasses.getLeaderValue(out)] = base;
    equivalent.push_back(out);
    for (unsigned member : equivalent)
      if (member != base)
        addDrivenBy(member, base);
  }
}

void DiscoverLoops::addToPortPathsIfRWProbe(unsigned node,
                                            FieldRef outputField) {
  auto forceable =
      dyn_cast_or_null<Forceable>(graph[node].ref.getDefiningOp());
  if (!forceable || !forceable.isForceable() ||
      forceable.getDataRef().use_empty())
    return;
  auto refNode = lookupNode(forceable.getDataRef());
  if (!refNode)
    return;
  auto leader = probeClasses.findLeader(*refNode);
  if (leader == probeClasses.member_end())
    return;
  for (auto it = leader; it != probeClasses.member_end(); ++it) {
    FieldRef member = graph[*it].ref;
    if (isPort(member))
      summary[outputField].insert(member);
  }
}

LogicalResult DiscoverLoops::dfsTraverse() {
  SearchHooks hooks;
  auto isOutput = [&](unsigned n) { return isOutputPort(graph[n].ref); };
  auto record = [&](unsigned root, unsigned n) {
    FieldRef outputField = graph[root].ref;
    if (isPort(graph[n].ref))
      summary[outputField].insert(graph[n].ref);
    addToPortPathsIfRWProbe(n, outputField);
  };
  hooks.isOutputPort = isOutput;
  hooks.record = record;
  SmallVector<unsigned> path;
  if (!findCycle(graph, hooks, path))
    return success();
  // The first element is the driver that closed the cycle.
  Location location = path.empty() ? module.getLoc()
                                   : graph[path.front()].ref.getValue().getLoc();
  reportLoopFound(path, location);
  return failure();
}

void DiscoverLoops::reportLoopFound(ArrayRef<unsigned> path,
                                    Location location) {
  SmallVector<std::string> names;
  for (unsigned n : path) {
    // A field of a value without a name is unnamed, whatever its path.
    auto [name, rootKnown] = getFieldName(graph[n].ref, /*nameSafe=*/false);
    names.push_back(rootKnown ? name : std::string());
  }
  bool anyNamed = llvm::any_of(
      names, [](const std::string &name) { return !name.empty(); });
  auto diag = mlir::emitError(
      module.getLoc(), formatCycleMessage(module.getModuleName(), names));
  if (!anyNamed)
    diag.attachNote(location) << "cycle detected here";
}

//===----------------------------------------------------------------------===//
// Pass driver
//===----------------------------------------------------------------------===//

namespace {
struct CheckCombLoopsPass
    : firrtl::impl::CheckCombLoopsBase<CheckCombLoopsPass> {
  void runOnOperation() override;
};
} // namespace

void CheckCombLoopsPass::runOnOperation() {
  auto &instanceGraph = getAnalysis<InstanceGraph>();
  // The circuit may name a main module it does not hold; with no top-level
  // module there is nothing reachable to check, so the circuit passes
  // unchanged rather than starting a walk from nothing.
  auto *top = instanceGraph.getTopLevelNode();
  if (!top) {
    markAllAnalysesPreserved();
    return;
  }
  SummaryTable portSummaries;
  // Children before parents, so that every instance finds its module's
  // summary complete. Modules the top does not reach are not checked.
  for (auto *node : llvm::post_order(top)) {
    auto module = node->getModule<FModuleOp>();
    if (!module)
      continue;
    ModuleSummary &summary = portSummaries[module.getOperation()];
    DiscoverLoops discover(module, instanceGraph, portSummaries, summary);
    discover.constructConnectivityGraph();
    if (failed(discover.dfsTraverse())) {
      signalPassFailure();
      return;
    }
  }
  markAllAnalysesPreserved();
}
