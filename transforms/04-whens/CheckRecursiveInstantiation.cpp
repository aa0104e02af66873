//===- CheckRecursiveInstantiation.cpp - reject recursive hierarchies ------===//
//
// A module may not (transitively) instantiate itself. Every strongly connected
// component of the instance graph that is reachable from the top-level module
// and forms a cycle is reported: one error at the first module of the
// component, with a note at each instance whose parent and target are both in
// the component.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/SCCIterator.h"
#include "llvm/ADT/SmallPtrSet.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_CHECKRECURSIVEINSTANTIATION
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;

namespace {

struct CheckRecursiveInstantiationPass
    : impl::CheckRecursiveInstantiationBase<CheckRecursiveInstantiationPass> {
  void runOnOperation() override;
};

/// A component is a cycle when it has several nodes or its single node
/// instantiates itself.
bool isCycle(llvm::ArrayRef<igraph::InstanceGraphNode *> component) {
  if (component.size() > 1)
    return true;
  auto *node = component.front();
  return llvm::any_of(*node, [&](igraph::InstanceRecord *record) {
    return record->getTarget() == node;
  });
}

void reportCycle(llvm::ArrayRef<igraph::InstanceGraphNode *> component) {
  llvm::SmallPtrSet<igraph::InstanceGraphNode *, 8> members(component.begin(),
                                                            component.end());
  // Emitted at the location rather than on the op, so that the diagnostic
  // carries exactly the notes below (no printout of the module).
  auto diag = mlir::emitError(component.front()->getModule()->getLoc(),
                              "recursive instantiation");
  for (auto *node : component)
    for (auto *record : *node) {
      auto *target = record->getTarget();
      if (!members.contains(target))
        continue;
      diag.attachNote(record->getInstance()->getLoc())
          << node->getModule().getModuleName() << " instantiates "
          << target->getModule().getModuleName() << " here";
    }
}

} // namespace

void CheckRecursiveInstantiationPass::runOnOperation() {
  auto &instanceGraph = getAnalysis<InstanceGraph>();
  // Only what the top-level module reaches is checked; without one there is
  // nothing to check.
  if (instanceGraph.getTopLevelNode()) {
    igraph::InstanceGraph *graph = &instanceGraph;
    for (auto it = llvm::scc_begin(graph); !it.isAtEnd(); ++it) {
      const auto &component = *it;
      if (!isCycle(component))
        continue;
      reportCycle(component);
      signalPassFailure();
    }
  }
  markAllAnalysesPreserved();
}
