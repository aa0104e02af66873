//===- FIRRTLInstanceGraph.cpp - the instance graph of a FIRRTL circuit ----===//

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"

using namespace norvex;
using namespace norvex::firrtl;

static CircuitOp findCircuit(mlir::Operation *op) {
  if (auto circuit = llvm::dyn_cast_or_null<CircuitOp>(op))
    return circuit;
  if (auto module = llvm::dyn_cast_or_null<mlir::ModuleOp>(op)) {
    auto circuits = module.getBody()->getOps<CircuitOp>();
    if (!circuits.empty())
      return *circuits.begin();
  }
  return {};
}

InstanceGraph::InstanceGraph(mlir::Operation *op) : circuit(findCircuit(op)) {
  if (!circuit)
    return;

  // All nodes first, in body order, so that records can refer to modules
  // defined further down; then the records of each module in body order,
  // which also fixes the order of every node's uses.
  llvm::SmallVector<igraph::InstanceGraphNode *> added;
  for (auto module : circuit.getBodyBlock()->getOps<FModuleLike>())
    added.push_back(addNode(
        llvm::cast<igraph::ModuleOpInterface>(module.getOperation())));
  for (auto *node : added)
    addInstancesOf(node);

  setTopLevelNode(lookupOrNull(circuit.getNameAttr()));
}
