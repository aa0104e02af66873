//===- XMRNames.h - suffixes and macro names of cross-module references ---===//
//
// The textual parts of a lowered reference: the suffix that follows its
// hierarchical path, and the macro names of reference ports.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_LAYERS_XMRNAMES_H
#define NORVEX_TRANSFORMS_LAYERS_XMRNAMES_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/SmallVector.h"
#include <optional>

namespace norvex::firrtl::xmr {

/// One index step into a probed aggregate: the aggregate's type and the
/// element (field) index taken.
struct SuffixStep {
  mlir::Type aggregate;
  unsigned index;
};

/// Append to `suffix` the text that follows a reference's path: the text
/// `chainText` of the chain's last entry (preceded by "." when there is a
/// path), then the index steps innermost first. `steps` lists them in the
/// order they were met from the reader down, so the last one is applied
/// first: "[i]" for a vector element, ".name" for a bundle field, nothing
/// for any other type.
void appendReferenceSuffix(llvm::SmallVectorImpl<char> &suffix, bool hasPath,
                           std::optional<llvm::StringRef> chainText,
                           llvm::ArrayRef<SuffixStep> steps);

/// The macro name of reference port `portIndex` of `module`:
/// `prefix` + "_" + port name, behind a back tick (a macro use) when
/// `backTick` is set.
mlir::StringAttr getRefABIMacroForPort(FModuleLike module, size_t portIndex,
                                       llvm::StringRef prefix,
                                       bool backTick = false);

} // namespace norvex::firrtl::xmr

#endif
