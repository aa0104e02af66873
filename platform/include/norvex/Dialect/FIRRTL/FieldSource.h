//===- FieldSource.h - the root and field path of module values -*- C++ -*-===//
//
// For every value of a module that is a declaration result or a sub-element
// of one, the declaration value it is taken from (its root), the flow of the
// value and the path of field indices from the root down to it. Bundle fields
// contribute their index, vector elements their index, and dynamic vector
// accesses -1. Flipped bundle fields swap source and sink.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_FIELDSOURCE_H
#define NORVEX_DIALECT_FIRRTL_FIELDSOURCE_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallVector.h"
#include <optional>

namespace norvex {
namespace firrtl {

class FieldSource {
public:
  struct PathNode {
    PathNode(mlir::Value root, Flow flow, llvm::ArrayRef<int64_t> path)
        : src(root), flow(flow), path(path.begin(), path.end()) {}
    /// The declaration value the path starts at.
    mlir::Value src;
    Flow flow;
    /// Field indices from `src` down to the value; -1 for a dynamic index.
    llvm::SmallVector<int64_t, 4> path;

    bool isRoot() const { return path.empty(); }
    bool isSrcWritable() const { return flow != Flow::Source; }
    bool isSrcTransparent() const { return flow != Flow::Sink; }
  };

  /// Analyses `op`, which is expected to be an FModuleOp; any other
  /// operation gives an empty analysis.
  explicit FieldSource(mlir::Operation *op);

  /// The node of `v`, or nothing when the analysis does not track it.
  std::optional<PathNode> nodeForValue(mlir::Value v) const;

private:
  void makeNode(mlir::Value root, Flow flow);
  void visitSubElement(mlir::Value input, mlir::Value result, int64_t index,
                       bool flip);

  llvm::DenseMap<mlir::Value, unsigned> index;
  std::vector<PathNode> nodes;
};

} // namespace firrtl
} // namespace norvex

#endif
