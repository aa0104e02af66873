//===- CheckCombLoops.h - combinational cycle search helpers ----*- C++ -*-===//
//
// The pieces of the combinational cycle check that do not need the IR: the
// driven-by graph of one module, its iterative depth-first search and the
// rendering of a cycle's sample path. The pass builds the graph from a module
// body and supplies the port tests and summary recording as callbacks.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_CHECKCOMBLOOPS_H
#define NORVEX_TRANSFORMS_CHECKCOMBLOOPS_H

#include "mlir/IR/Block.h"
#include "norvex/Support/FieldRef.h"
#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include <string>

namespace norvex {
namespace firrtl {
namespace combloops {

/// A field of a value and the indices of the nodes that drive it, in the
/// order the edges were added (duplicates kept).
struct Node {
  FieldRef ref;
  llvm::SmallVector<unsigned, 12> drivers;
};

/// What the search needs to know about the nodes beyond their edges.
struct SearchHooks {
  /// Whether the node is a field of an output port: such a node starts a
  /// fresh search whose visits are recorded.
  llvm::function_ref<bool(unsigned node)> isOutputPort;
  /// Called for every node other than `root` that a recorded search from the
  /// output-port node `root` visits, in visit order. May be null.
  llvm::function_ref<void(unsigned root, unsigned node)> record;
};

/// Searches the graph for a cycle of driven-by edges with an explicit stack.
/// Returns false when there is none. Otherwise fills `path` with the cycle,
/// each element driven by the next and the last by the first; the first
/// element is the driver that closed the cycle.
bool findCycle(llvm::ArrayRef<Node> graph, const SearchHooks &hooks,
               llvm::SmallVectorImpl<unsigned> &path);

/// The message of a cycle whose elements (each driven by the next) have the
/// given names, an empty name for an unnamed element: the sample path starts
/// and ends at the smallest name. When nothing is named, the message says so
/// and the caller attaches a note at the value that closed the cycle.
std::string formatCycleMessage(llvm::StringRef moduleName,
                               llvm::ArrayRef<std::string> names);

} // namespace combloops
} // namespace firrtl
} // namespace norvex

#endif
