#ifndef NORVEX_SUPPORT_BODYREGION_H
#define NORVEX_SUPPORT_BODYREGION_H

#include "mlir/IR/Builders.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/OperationSupport.h"
#include <functional>

namespace norvex {

/// Parse a region that always holds one block: an empty `{}` gets its block,
/// so the op's body accessors never meet an empty region.
inline mlir::ParseResult parseBlockRegion(mlir::OpAsmParser &parser,
                                          mlir::Region &region) {
  if (parser.parseRegion(region))
    return mlir::failure();
  if (region.empty())
    region.emplaceBlock();
  return mlir::success();
}

/// Add a region with its one block to an op being built; `bodyCtor`, when
/// given, fills the block with the builder placed in it. The builder's
/// insertion point is restored afterwards.
inline void buildBlockRegion(mlir::OpBuilder &builder,
                             mlir::OperationState &state,
                             const std::function<void()> &bodyCtor = {}) {
  mlir::OpBuilder::InsertionGuard guard(builder);
  builder.createBlock(state.addRegion());
  if (bodyCtor)
    bodyCtor();
}

} // namespace norvex

#endif // NORVEX_SUPPORT_BODYREGION_H
