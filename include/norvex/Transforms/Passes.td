//===- Passes.td - the FIRRTL transformation passes ------------------------===//
//
// Every pass of the library: argument, summary, anchor, dependent dialects,
// options and statistics. The pass bases (impl::<Pass>Base), the factories and
// the registration for textual pipelines are generated from this file.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_PASSES_TD
#define NORVEX_TRANSFORMS_PASSES_TD

include "mlir/Pass/PassBase.td"

#endif
