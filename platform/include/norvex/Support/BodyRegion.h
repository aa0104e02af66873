#ifndef NORVEX_SUPPORT_BODYREGION_H
#define NORVEX_SUPPORT_BODYREGION_H

#include "mlir/IR/Builders.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/OperationSupport.h"
#include <functional>

namespace norvex {

/// The deepest nesting of regions the custom parsers of these dialects
/// accept. Parsing recurses once per nested region (and printing after it),
/// so unbounded nesting would overflow the stack; this many levels stay well
/// inside a default 8 MB thread stack, in this library's driver and in the
/// stock mlir-opt alike.
inline constexpr unsigned kMaxRegionNesting = 2048;

/// Parse a region like `parser.parseRegion`, refusing to open more than
/// kMaxRegionNesting regions inside each other on this thread ("region
/// nesting exceeds the limit of 2048 levels"). Every custom parser of a
/// region-holding op goes through here.
inline mlir::ParseResult
parseNestedRegion(mlir::OpAsmParser &parser, mlir::Region &region,
                  llvm::ArrayRef<mlir::OpAsmParser::Argument> arguments = {},
                  bool enableNameShadowing = false) {
  static thread_local unsigned depth = 0;
  if (depth >= kMaxRegionNesting)
    return parser.emitError(parser.getCurrentLocation())
           << "region nesting exceeds the limit of " << kMaxRegionNesting
           << " levels";
  ++depth;
  mlir::ParseResult result =
      parser.parseRegion(region, arguments, enableNameShadowing);
  --depth;
  return result;
}

/// Parse a region that always holds one block: an empty `{}` gets its block,
/// so the op's body accessors never meet an empty region.
inline mlir::ParseResult parseBlockRegion(mlir::OpAsmParser &parser,
                                          mlir::Region &region) {
  if (parseNestedRegion(parser, region))
    return mlir::failure();
  if (region.empty())
    region.emplaceBlock();
  return mlir::success();
}

/// Print a region parsed by parseBlockRegion (the `custom<BlockRegion>`
/// directive of declarative assembly formats).
inline void printBlockRegion(mlir::OpAsmPrinter &printer, mlir::Operation *,
                             mlir::Region &region) {
  printer.printRegion(region);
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
