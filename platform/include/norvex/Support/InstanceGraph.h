//===- InstanceGraph.h - generic module instantiation graph ----------------===//
//
// A graph whose nodes are module-like operations (igraph::ModuleOpInterface)
// and whose edges ("instance records") are instantiations
// (igraph::InstanceOpInterface). Each node keeps the records of the instances
// inside its module, in body walk order, and the records that instantiate it
// ("uses"), in the order they were created.
//
// The graph only stores pointers to operations: it never creates, moves or
// erases IR. Passes that change the instance hierarchy keep the graph in step
// through addModule, addInstance, replaceInstance and the erase methods.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_SUPPORT_INSTANCEGRAPH_H
#define NORVEX_SUPPORT_INSTANCEGRAPH_H

#include "norvex/Support/InstanceGraphInterface.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/GraphTraits.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/ilist.h"
#include "llvm/ADT/ilist_node.h"
#include "llvm/ADT/iterator.h"
#include "llvm/ADT/iterator_range.h"
#include "llvm/Support/Casting.h"
#include <cstddef>
#include <iterator>

namespace norvex {
namespace igraph {

namespace detail {
/// Adapts an iterator over objects into an iterator over their addresses, so
/// that intrusive lists of records and nodes can be walked as pointers (the
/// form llvm's graph algorithms expect).
template <typename It>
class AddressIterator
    : public llvm::mapped_iterator_base<AddressIterator<It>, It,
                                        typename It::pointer> {
  using Base = llvm::mapped_iterator_base<AddressIterator<It>, It,
                                          typename It::pointer>;

public:
  AddressIterator() : Base(It()) {}
  /*implicit*/ AddressIterator(It it) : Base(it) {}
  static typename It::pointer addrOf(typename It::reference ref) {
    return &ref;
  }
  typename It::pointer mapElement(typename It::reference ref) const {
    return addrOf(ref);
  }
};
} // namespace detail

class InstanceGraph;
class InstanceGraphNode;

/// One instantiation: an edge from the node of the module holding the
/// instance operation ("parent") to the node of the instantiated module
/// ("target"). An operation that may instantiate several modules (an instance
/// choice) has one record per module it names.
class InstanceRecord : public llvm::ilist_node<InstanceRecord> {
public:
  /// The instantiating operation.
  InstanceOpInterface getInstance() const { return instance; }
  /// The instantiating operation as T, or null when it is not a T.
  template <typename T>
  T getInstance() const {
    return llvm::dyn_cast_or_null<T>(
        InstanceOpInterface(instance).getOperation());
  }
  /// The node of the module that holds the instance.
  InstanceGraphNode *getParent() const { return parent; }
  /// The node of the instantiated module.
  InstanceGraphNode *getTarget() const { return target; }

  /// Remove this record from its parent's instances and its target's uses,
  /// and free it. The instance operation itself is left alone.
  void erase();

private:
  friend class InstanceGraph;
  friend class InstanceGraphNode;

  InstanceRecord(InstanceGraphNode *parent, InstanceOpInterface instance,
                 InstanceGraphNode *target)
      : parent(parent), instance(instance), target(target) {}
  InstanceRecord(const InstanceRecord &) = delete;
  InstanceRecord &operator=(const InstanceRecord &) = delete;

  InstanceGraphNode *parent;
  InstanceOpInterface instance;
  InstanceGraphNode *target;
  // Links of the target's use list (kept in creation order).
  InstanceRecord *prevUse = nullptr;
  InstanceRecord *nextUse = nullptr;
};

/// A module of the graph, with the records of its own instances and the
/// records that instantiate it.
class InstanceGraphNode : public llvm::ilist_node<InstanceGraphNode> {
  using RecordList = llvm::iplist<InstanceRecord>;

public:
  /// The module this node stands for.
  ModuleOpInterface getModule() const { return module; }
  template <typename T>
  T getModule() const {
    return llvm::dyn_cast_or_null<T>(ModuleOpInterface(module).getOperation());
  }

  //===--------------------------------------------------------------------===//
  // Instances inside this module (outgoing edges), in body walk order.

  using iterator = detail::AddressIterator<RecordList::iterator>;
  iterator begin() { return instanceList.begin(); }
  iterator end() { return instanceList.end(); }
  llvm::iterator_range<iterator> instances() { return {begin(), end()}; }
  bool noInstances() const { return instanceList.empty(); }

  /// Record that `instance` (an operation inside this module) instantiates
  /// `target`. The record is appended to this node's instances and to the
  /// target's uses.
  InstanceRecord *addInstance(InstanceOpInterface instance,
                              InstanceGraphNode *target);

  //===--------------------------------------------------------------------===//
  // Records that instantiate this module (incoming edges), in creation order.

  class UseIterator
      : public llvm::iterator_facade_base<UseIterator,
                                          std::forward_iterator_tag,
                                          InstanceRecord *, std::ptrdiff_t,
                                          InstanceRecord **, InstanceRecord *> {
  public:
    UseIterator() = default;
    explicit UseIterator(InstanceRecord *record) : current(record) {}
    InstanceRecord *operator*() const { return current; }
    using llvm::iterator_facade_base<
        UseIterator, std::forward_iterator_tag, InstanceRecord *,
        std::ptrdiff_t, InstanceRecord **, InstanceRecord *>::operator++;
    UseIterator &operator++() {
      current = current->nextUse;
      return *this;
    }
    bool operator==(const UseIterator &other) const {
      return current == other.current;
    }

  private:
    InstanceRecord *current = nullptr;
  };

  UseIterator usesBegin() const { return UseIterator(firstUse); }
  UseIterator usesEnd() const { return UseIterator(); }
  llvm::iterator_range<UseIterator> uses() const {
    return {usesBegin(), usesEnd()};
  }
  bool noUses() const { return numUses == 0; }
  bool hasOneUse() const { return numUses == 1; }
  size_t getNumUses() const { return numUses; }

private:
  friend class InstanceGraph;
  friend class InstanceRecord;

  explicit InstanceGraphNode(ModuleOpInterface module) : module(module) {}
  InstanceGraphNode(const InstanceGraphNode &) = delete;
  InstanceGraphNode &operator=(const InstanceGraphNode &) = delete;

  void appendUse(InstanceRecord *record);
  void removeUse(InstanceRecord *record);

  ModuleOpInterface module;
  RecordList instanceList;
  InstanceRecord *firstUse = nullptr;
  InstanceRecord *lastUse = nullptr;
  size_t numUses = 0;
};

/// The instantiation graph of a set of modules. Nodes are kept in the order
/// they were added (for a circuit: body order) and iterated in that order.
/// Dialect-specific subclasses populate the graph and pick the top-level node.
class InstanceGraph {
  using NodeList = llvm::iplist<InstanceGraphNode>;

public:
  InstanceGraph() = default;
  InstanceGraph(const InstanceGraph &) = delete;
  InstanceGraph &operator=(const InstanceGraph &) = delete;
  /// Frees every node and every record.
  virtual ~InstanceGraph();

  /// The node of the module named `name`; the module must be in the graph.
  InstanceGraphNode *lookup(mlir::StringAttr name);
  /// The node of the module named `name`, or null when there is none.
  InstanceGraphNode *lookupOrNull(mlir::StringAttr name);
  /// The node of `module`, or null when the module is not in the graph.
  InstanceGraphNode *lookup(ModuleOpInterface module);
  InstanceGraphNode *operator[](ModuleOpInterface module) {
    return lookup(module);
  }

  /// The root of the hierarchy, or null when there is none.
  InstanceGraphNode *getTopLevelNode() const { return topLevelNode; }

  /// Append a node for `module` and a record for every instance in its body
  /// whose instantiated module already has a node (instances of modules that
  /// are added later must be recorded with addInstance). The module must not
  /// be in the graph yet.
  virtual InstanceGraphNode *addModule(ModuleOpInterface module);

  /// Remove `node` from the graph and free it, after erasing its instance
  /// records. The node must have no uses. The module itself is left alone.
  virtual void erase(InstanceGraphNode *node);

  /// Make every record of `oldInst` refer to `newInst` instead. Records are
  /// rewritten in place (no list changes), so calls for distinct instances may
  /// run concurrently. Both must instantiate the same modules.
  virtual void replaceInstance(InstanceOpInterface oldInst,
                               InstanceOpInterface newInst);

  /// Make `record`, and every record of the same instance operation next to
  /// it in its parent's list (an instance choice has one per alternative,
  /// added together), refer to `newInst`. Unlike the form above this does not
  /// scan the parent's records, so replacing each of a parent's many
  /// instances stays linear overall.
  void replaceInstance(InstanceRecord *record, InstanceOpInterface newInst);

  /// Call `fn` once on every node, each after all nodes it (transitively)
  /// instantiates; traversals are started from the nodes in node order.
  void walkPostOrder(llvm::function_ref<void(InstanceGraphNode &)> fn);

  using iterator = detail::AddressIterator<NodeList::iterator>;
  iterator begin() { return nodes.begin(); }
  iterator end() { return nodes.end(); }
  size_t size() const { return nodes.size(); }
  bool empty() const { return nodes.empty(); }

protected:
  /// Append a node for `module` without looking at its body.
  InstanceGraphNode *addNode(ModuleOpInterface module);
  /// Add a record for every instance found (at any depth, in walk order) in
  /// the body of `node`'s module, one per referenced module that has a node.
  void addInstancesOf(InstanceGraphNode *node);

  void setTopLevelNode(InstanceGraphNode *node) { topLevelNode = node; }

private:
  NodeList nodes;
  llvm::DenseMap<mlir::Attribute, InstanceGraphNode *> nodeMap;
  InstanceGraphNode *topLevelNode = nullptr;
};

} // namespace igraph
} // namespace norvex

//===----------------------------------------------------------------------===//
// Graph traits, for llvm::post_order, depth_first, scc_iterator, ...
//===----------------------------------------------------------------------===//

template <>
struct llvm::GraphTraits<norvex::igraph::InstanceGraphNode *> {
  using NodeType = norvex::igraph::InstanceGraphNode;
  using NodeRef = NodeType *;

  static NodeRef getChild(const norvex::igraph::InstanceRecord *record) {
    return record->getTarget();
  }
  using ChildIteratorType =
      llvm::mapped_iterator<NodeType::iterator,
                            NodeRef (*)(const norvex::igraph::InstanceRecord *)>;

  static NodeRef getEntryNode(NodeRef node) { return node; }
  static ChildIteratorType child_begin(NodeRef node) {
    return {node->begin(), &getChild};
  }
  static ChildIteratorType child_end(NodeRef node) {
    return {node->end(), &getChild};
  }
};

template <>
struct llvm::GraphTraits<llvm::Inverse<norvex::igraph::InstanceGraphNode *>> {
  using NodeType = norvex::igraph::InstanceGraphNode;
  using NodeRef = NodeType *;

  static NodeRef getParent(norvex::igraph::InstanceRecord *record) {
    return record->getParent();
  }
  using ChildIteratorType =
      llvm::mapped_iterator<NodeType::UseIterator,
                            NodeRef (*)(norvex::igraph::InstanceRecord *)>;

  static NodeRef getEntryNode(llvm::Inverse<NodeRef> inverse) {
    return inverse.Graph;
  }
  static ChildIteratorType child_begin(NodeRef node) {
    return {node->usesBegin(), &getParent};
  }
  static ChildIteratorType child_end(NodeRef node) {
    return {node->usesEnd(), &getParent};
  }
};

template <>
struct llvm::GraphTraits<norvex::igraph::InstanceGraph *>
    : public llvm::GraphTraits<norvex::igraph::InstanceGraphNode *> {
  using nodes_iterator = norvex::igraph::InstanceGraph::iterator;

  static NodeRef getEntryNode(norvex::igraph::InstanceGraph *graph) {
    return graph->getTopLevelNode();
  }
  static nodes_iterator nodes_begin(norvex::igraph::InstanceGraph *graph) {
    return graph->begin();
  }
  static nodes_iterator nodes_end(norvex::igraph::InstanceGraph *graph) {
    return graph->end();
  }
};

#endif
