//===- Passes.h - public interface of the FIRRTL pass library ---------------===//
//
// Declares the factory of every pass (and the options record of the passes
// that have options), the registration of all passes and dialects, and the
// annotation registry.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_PASSES_H
#define NORVEX_TRANSFORMS_PASSES_H

#include "mlir/IR/DialectRegistry.h"
#include "mlir/Pass/Pass.h"
#include "norvex/Transforms/AnnotationRegistry.h"
#include <memory>

namespace norvex {
namespace firrtl {

/// How much of a circuit's aggregates type lowering keeps whole: nothing,
/// one-dimensional vectors of two or more ground elements, vectors that hold
/// no bundle, or every passive aggregate.
namespace PreserveAggregate {
enum PreserveMode { None = 0, OneDimVec = 1, Vec = 2, All = 3 };
} // namespace PreserveAggregate

#define GEN_PASS_DECL
#include "norvex/Transforms/Passes.h.inc"

#define GEN_PASS_REGISTRATION
#include "norvex/Transforms/Passes.h.inc"

} // namespace firrtl

/// Register every dialect of the platform layer.
void registerAllDialects(mlir::DialectRegistry &registry);

/// Register every pass of the library for textual pipelines.
void registerAllPasses();

} // namespace norvex

namespace norvex::firrtl {
class MemOp;
struct FirMemory;
} // namespace norvex::firrtl

/// The shape summary of a memory. A data width that is not known reports
/// "'firrtl.mem' should have simple type and known width" on the memory and
/// gives dataWidth 0; so does a zero width, without a diagnostic. Callers
/// decide whether an unknown width fails them.
norvex::firrtl::FirMemory getSummary(norvex::firrtl::MemOp op);

#endif
