//===- InstanceInfo.cpp - where modules are instantiated ------------------===//

#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SmallPtrSet.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static bool hasAnnotationOfClass(Operation *op, StringRef annoClass) {
  for (DictionaryAttr anno : AnnotationSet(op))
    if (auto cls = anno.getAs<StringAttr>("class"))
      if (cls.getValue() == annoClass)
        return true;
  return false;
}

/// Whether a unit flag is set, looking at the inherent attribute first and
/// then at a discardable one of the same name.
static bool hasFlag(Operation *op, StringRef name) {
  if (auto inherent = op->getInherentAttr(name); inherent && *inherent)
    return true;
  return static_cast<bool>(op->getDiscardableAttr(name));
}

static bool isUnderLayer(Operation *inst) {
  return inst->getParentOfType<LayerBlockOp>() || hasFlag(inst, "doNotPrint");
}

static bool leavesDesign(igraph::InstanceRecord *record) {
  Operation *inst = record->getInstance().getOperation();
  return isUnderLayer(inst) || hasFlag(inst, "lowerToBind") ||
         hasAnnotationOfClass(record->getTarget()->getModule().getOperation(),
                              InstanceInfo::companionAnnoClass);
}

static bool isPropertyTyped(Type type) { return isa<PropertyType>(type); }

/// Whether the module itself (ignoring what it instantiates) has a property
/// port or an op with a property operand or result.
static bool hasOwnProperties(Operation *module) {
  if (auto moduleLike = dyn_cast<FModuleLike>(module))
    for (size_t i = 0, e = moduleLike.getNumPorts(); i != e; ++i)
      if (isPropertyTyped(moduleLike.getPortType(i)))
        return true;
  auto result = module->walk([](Operation *op) {
    if (llvm::any_of(op->getResultTypes(), isPropertyTyped) ||
        llvm::any_of(op->getOperandTypes(), isPropertyTyped))
      return WalkResult::interrupt();
    return WalkResult::advance();
  });
  return result.wasInterrupted();
}

InstanceInfo::InstanceInfo(Operation *op) {
  InstanceGraph graph(op);
  compute(graph);
}

// The analysis manager is anchored at the op, so its instance graph is the
// op's.
InstanceInfo::InstanceInfo(Operation *, AnalysisManager &am) {
  compute(am.getAnalysis<InstanceGraph>());
}

void InstanceInfo::compute(InstanceGraph &graph) {
  for (auto *node : graph) {
    if (hasAnnotationOfClass(node->getModule().getOperation(), dutAnnoClass)) {
      dut = node->getModule().getOperation();
      break;
    }
  }
  auto *top = graph.getTopLevelNode();
  effectiveDut = dut ? dut : (top ? top->getModule().getOperation() : nullptr);

  // Path facts, top-down: every module after all the modules that reach it
  // from the top, so that a module's facts combine those of its parents
  // extended by the instance. A use whose parent is not done yet closes a
  // cycle; its paths would revisit a module and are not counted.
  if (top) {
    llvm::SmallPtrSet<igraph::InstanceGraphNode *, 16> done;
    for (auto *node :
         llvm::ReversePostOrderTraversal<igraph::InstanceGraphNode *>(top)) {
      Operation *module = node->getModule().getOperation();
      ModuleFacts result;
      if (node == top) {
        // The one empty path: it holds no instance.
        bool isTheDut = module == dut;
        bool isTheEffectiveDut = module == effectiveDut;
        result.underDut = result.inDesign = {isTheDut, isTheDut};
        result.underEffectiveDut = result.inEffectiveDesign = {
            isTheEffectiveDut, isTheEffectiveDut};
      } else {
        PathFacts initial{false, true};
        result.underDut = result.underEffectiveDut = result.inDesign =
            result.inEffectiveDesign = result.underLayer = initial;
        auto combine = [](PathFacts &into, PathFacts from) {
          into.any |= from.any;
          into.all &= from.all;
        };
        bool hasPath = false;
        for (auto *use : node->uses()) {
          if (!done.count(use->getParent()))
            continue;
          hasPath = true;
          const ModuleFacts &parent =
              facts[use->getParent()->getModule().getOperation()];
          bool leaves = leavesDesign(use);
          bool layer = isUnderLayer(use->getInstance().getOperation());
          PathFacts none{false, false};
          combine(result.underDut, parent.underDut);
          combine(result.underEffectiveDut, parent.underEffectiveDut);
          combine(result.inDesign, leaves ? none : parent.inDesign);
          combine(result.inEffectiveDesign,
                  leaves ? none : parent.inEffectiveDesign);
          combine(result.underLayer,
                  layer ? PathFacts{true, true} : parent.underLayer);
        }
        if (!hasPath)
          result = ModuleFacts();
        // Every path of the DUT passes through it, and what lies above the
        // DUT does not take it out of the design.
        if (hasPath && module == dut)
          result.underDut = result.inDesign = {true, true};
        if (hasPath && module == effectiveDut)
          result.underEffectiveDut = result.inEffectiveDesign = {true, true};
      }
      facts[module] = result;
      done.insert(node);
    }
  }

  // Properties, bottom-up over every module (reachable or not).
  graph.walkPostOrder([&](igraph::InstanceGraphNode &node) {
    Operation *module = node.getModule().getOperation();
    bool contains = hasOwnProperties(module);
    for (auto *record : node.instances()) {
      if (contains)
        break;
      auto it = facts.find(record->getTarget()->getModule().getOperation());
      contains = it != facts.end() && it->second.containsProperties;
    }
    facts[module].containsProperties = contains;
  });
}

const InstanceInfo::ModuleFacts *
InstanceInfo::lookup(igraph::ModuleOpInterface module) const {
  if (!module)
    return nullptr;
  auto it = facts.find(module.getOperation());
  return it == facts.end() ? nullptr : &it->second;
}

bool InstanceInfo::isDut(igraph::ModuleOpInterface module) const {
  return dut && module && module.getOperation() == dut;
}

bool InstanceInfo::isEffectiveDut(igraph::ModuleOpInterface module) const {
  return effectiveDut && module && module.getOperation() == effectiveDut;
}

#define NORVEX_PATH_QUERY(name, field, which)                                  \
  bool InstanceInfo::name(igraph::ModuleOpInterface module) const {            \
    auto *found = lookup(module);                                              \
    return found && found->field.which;                                        \
  }

NORVEX_PATH_QUERY(anyInstanceUnderDut, underDut, any)
NORVEX_PATH_QUERY(allInstancesUnderDut, underDut, all)
NORVEX_PATH_QUERY(anyInstanceUnderEffectiveDut, underEffectiveDut, any)
NORVEX_PATH_QUERY(allInstancesUnderEffectiveDut, underEffectiveDut, all)
NORVEX_PATH_QUERY(anyInstanceInDesign, inDesign, any)
NORVEX_PATH_QUERY(allInstancesInDesign, inDesign, all)
NORVEX_PATH_QUERY(anyInstanceInEffectiveDesign, inEffectiveDesign, any)
NORVEX_PATH_QUERY(allInstancesInEffectiveDesign, inEffectiveDesign, all)
NORVEX_PATH_QUERY(anyInstanceUnderLayer, underLayer, any)
NORVEX_PATH_QUERY(allInstancesUnderLayer, underLayer, all)

#undef NORVEX_PATH_QUERY

bool InstanceInfo::isInstanceUnderLayer(InstanceOp inst) {
  return isUnderLayer(inst.getOperation());
}

bool InstanceInfo::moduleContainsProperties(
    igraph::ModuleOpInterface module) const {
  auto *found = lookup(module);
  return found && found->containsProperties;
}
