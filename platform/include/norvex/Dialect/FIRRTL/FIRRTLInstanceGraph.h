//===- FIRRTLInstanceGraph.h - the instance graph of a FIRRTL circuit ------===//
//
// The generic instance graph built from a circuit: one node per module-like
// operation directly in the circuit body (in body order), one record per
// instance, per module an instance choice may select and per object. The
// top-level node is the module the circuit is named after.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLINSTANCEGRAPH_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLINSTANCEGRAPH_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Support/InstanceGraph.h"
#include "norvex/Support/InstancePath.h"
#include "llvm/Support/DOTGraphTraits.h"
#include "llvm/Support/GraphWriter.h"
#include <string>

namespace norvex {
namespace firrtl {

class InstanceGraph : public igraph::InstanceGraph {
public:
  /// Build the graph of `op`, which is either a circuit or a builtin module
  /// holding one (the first circuit of its body is used). Anything else gives
  /// an empty graph. This is the form MLIR's analysis manager constructs, so
  /// the graph is available through getAnalysis on both anchors.
  explicit InstanceGraph(mlir::Operation *op);

  /// The circuit the graph was built from (null when there was none).
  CircuitOp getCircuit() const { return circuit; }

  /// The top-level module, or null when the circuit names no module.
  FModuleLike getTopLevelModule() {
    auto *node = getTopLevelNode();
    return node ? node->getModule<FModuleLike>() : FModuleLike();
  }

private:
  CircuitOp circuit;
};

using InstancePathCache = igraph::InstancePathCache;
using InstancePath = igraph::InstancePath;

} // namespace firrtl
} // namespace norvex

// The circuit's graph traverses like the generic one.
template <>
struct llvm::GraphTraits<norvex::firrtl::InstanceGraph *>
    : public llvm::GraphTraits<norvex::igraph::InstanceGraph *> {};

// Written as DOT: one node per module labelled with its name, one edge per
// instance labelled with the instance's name.
template <>
struct llvm::DOTGraphTraits<norvex::firrtl::InstanceGraph *>
    : public llvm::DefaultDOTGraphTraits {
  using DefaultDOTGraphTraits::DefaultDOTGraphTraits;

  static std::string getNodeLabel(norvex::igraph::InstanceGraphNode *node,
                                  norvex::firrtl::InstanceGraph *) {
    if (auto module = node->getModule())
      return module.getModuleName().str();
    return "";
  }

  template <typename Iterator>
  static std::string getEdgeAttributes(const norvex::igraph::InstanceGraphNode *,
                                       Iterator it,
                                       norvex::firrtl::InstanceGraph *) {
    norvex::igraph::InstanceRecord *record = *it.getCurrent();
    auto inst = record->getInstance();
    if (!inst)
      return "";
    return "label=\"" + llvm::DOT::EscapeString(inst.getInstanceName().str()) +
           "\"";
  }
};

#endif
