//===- InstanceGraph.cpp - generic module instantiation graph --------------===//

#include "norvex/Support/InstanceGraph.h"
#include "norvex/Support/Assert.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SmallPtrSet.h"

using namespace norvex;
using namespace norvex::igraph;

//===----------------------------------------------------------------------===//
// InstanceRecord
//===----------------------------------------------------------------------===//

void InstanceRecord::erase() {
  // Unlinking comes first because it reads the record's neighbour links, which are gone once the
  // record is freed.
  target->removeUse(this);
  // Removing the record from its parent's list frees it.
  parent->instanceList.erase(this);
}

//===----------------------------------------------------------------------===//
// InstanceGraphNode
//===----------------------------------------------------------------------===//

InstanceRecord *InstanceGraphNode::addInstance(InstanceOpInterface instance,
                                               InstanceGraphNode *target) {
  NORVEX_ASSERT(target, "instance record without a target");
  // The record sits in two lists: this node's instanceList, which owns it, and the target's use
  // list, which merely links it.
  auto *record = new InstanceRecord(this, instance, target);
  instanceList.push_back(record);
  target->appendUse(record);
  return record;
}

// Appends at the tail, so uses are met in the order in which they were added.
void InstanceGraphNode::appendUse(InstanceRecord *record) {
  record->prevUse = lastUse;
  record->nextUse = nullptr;
  if (lastUse)
    lastUse->nextUse = record;
  else
    firstUse = record;
  lastUse = record;
  ++numUses;
}

void InstanceGraphNode::removeUse(InstanceRecord *record) {
  // A record without a predecessor is the head and one without a successor is the tail, so
  // firstUse or lastUse moves instead of a neighbour's link. Removing the sole use leaves both
  // null.
  if (record->prevUse)
    record->prevUse->nextUse = record->nextUse;
  else
    firstUse = record->nextUse;
  if (record->nextUse)
    record->nextUse->prevUse = record->prevUse;
  else
    lastUse = record->prevUse;
  record->prevUse = record->nextUse = nullptr;
  --numUses;
}

//===----------------------------------------------------------------------===//
// InstanceGraph
//===----------------------------------------------------------------------===//

// Nodes and records are owned by the intrusive lists, which free them. Records
// do not unlink themselves on destruction, so the order does not matter.
InstanceGraph::~InstanceGraph() = default;

// Gives null for an unknown name, whereas lookup by name asserts.
InstanceGraphNode *InstanceGraph::lookupOrNull(mlir::StringAttr name) {
  return nodeMap.lookup(name);
}

InstanceGraphNode *InstanceGraph::lookup(mlir::StringAttr name) {
  auto *node = lookupOrNull(name);
  NORVEX_ASSERT(node, "instance graph has no module named '" +
                          (name ? name.getValue() : "") + "'");
  return node;
}

InstanceGraphNode *InstanceGraph::lookup(ModuleOpInterface module) {
  if (!module)
    return nullptr;
  auto *node = lookupOrNull(module.getModuleNameAttr());
  // The name alone is not enough: another module op may carry the same name, and its node must not
  // be returned for this one.
  if (!node || node->getModule() != module)
    return nullptr;
  return node;
}

// Enters the node in both the name map and the owning list, but records no instances.
InstanceGraphNode *InstanceGraph::addNode(ModuleOpInterface module) {
  auto name = module.getModuleNameAttr();
  NORVEX_ASSERT(name, "module without a name added to the instance graph");
  auto *node = new InstanceGraphNode(module);
  auto inserted = nodeMap.try_emplace(name, node).second;
  NORVEX_ASSERT(inserted, "module '" + name.getValue() +
                              "' is already in the instance graph");
  nodes.push_back(node);
  return node;
}

void InstanceGraph::addInstancesOf(InstanceGraphNode *node) {
  node->getModule()->walk([&](InstanceOpInterface instance) {
    auto names = instance.getReferencedModuleNamesAttr();
    if (!names)
      return;
    // An instance may refer to several modules and gets one record for each name that has a node.
    // Names without a node are skipped, so targets must be added before this runs.
    for (auto name : names.getAsRange<mlir::StringAttr>())
      if (auto *target = lookupOrNull(name))
        node->addInstance(instance, target);
  });
}

InstanceGraphNode *InstanceGraph::addModule(ModuleOpInterface module) {
  // The node comes first so that a module instantiating itself finds its own entry. Instances of
  // this module in nodes added earlier are not picked up.
  auto *node = addNode(module);
  addInstancesOf(node);
  return node;
}

void InstanceGraph::erase(InstanceGraphNode *node) {
  NORVEX_ASSERT(node->noUses(),
                "erasing an instance graph node that is still instantiated");
  // Erasing the node's own records also takes them out of their targets' use lists, which would
  // otherwise point to freed memory.
  while (!node->instanceList.empty())
    node->instanceList.front().erase();
  if (topLevelNode == node)
    topLevelNode = nullptr;
  // The module may already have been renamed; find the map entry by value.
  auto it = nodeMap.find(node->getModule().getModuleNameAttr());
  // After a rename the name may be absent or lead to another module's node, hence the comparison
  // with `node`.
  if (it == nodeMap.end() || it->second != node)
    it = llvm::find_if(nodeMap,
                       [&](auto &entry) { return entry.second == node; });
  if (it != nodeMap.end())
    nodeMap.erase(it);
  // This frees the node, so it has to come after the map search that still reads it.
  nodes.erase(node);
}

void InstanceGraph::replaceInstance(InstanceOpInterface oldInst,
                                    InstanceOpInterface newInst) {
  // The records of an instance live in the node of its enclosing module.
  // Prefer the new op (it is in the IR); the old one may already be detached.
  InstanceGraphNode *parent = nullptr;
  for (auto op : {newInst.getOperation(), oldInst.getOperation()}) {
    if (auto module = op->getParentOfType<ModuleOpInterface>())
      if ((parent = lookup(module)))
        break;
  }
  // With neither op inside a module known to the graph, there are no records to update.
  if (!parent)
    return;
  for (auto *record : *parent)
    if (record->instance == oldInst)
      record->instance = newInst;
}

void InstanceGraph::replaceInstance(InstanceRecord *record,
                                    InstanceOpInterface newInst) {
  // A copy is needed: the first step of the loop overwrites record->instance, and the remaining
  // comparisons still need the old op.
  auto oldInst = record->instance;
  auto &list = record->parent->instanceList;
  // Records of one operation are added in one go, so they are adjacent.
  for (auto it = record->getIterator();; --it) {
    if (it->instance != oldInst)
      break;
    it->instance = newInst;
    // Checked before the iterator steps back, as there is nothing in front of the first record.
    // For instances a, b, b, b, c and the middle b, this loop rewrites the second and first b and
    // stops at a; the next loop rewrites the third and stops at c.
    if (it == list.begin())
      break;
  }
  for (auto it = std::next(record->getIterator());
       it != list.end() && it->instance == oldInst; ++it)
    it->instance = newInst;
}

void InstanceGraph::walkPostOrder(
    llvm::function_ref<void(InstanceGraphNode &)> fn) {
  // Shared by the traversals from every root, so a node reachable from several of them is passed
  // to `fn` once. Using all nodes as roots also covers modules that the top level does not reach.
  llvm::SmallPtrSet<InstanceGraphNode *, 16> visited;
  for (auto *root : *this)
    for (auto *node : llvm::post_order_ext(root, visited))
      fn(*node);
}
