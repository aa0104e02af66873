//===- RandomizeRegisterInit.cpp - random initialisation offsets ----------===//
//
// Every module has one stream of random initialisation bits shared by all of
// its registers. Each register gets "firrtl.random_init_start", the offset
// (a ui64) at which its initial value starts in that stream: registers are
// packed back to back in the order they appear in the text (a register in a
// nested region is numbered where it stands), each taking its total width.
// The offset starts again at 0 in every module; an existing attribute is
// overwritten, so running the pass again gives the same numbering.
//
// A register whose width is not inferred yet has no size in the stream, and
// every offset after it would be meaningless: each such register is reported
// and the pass fails rather than hand out made-up offsets.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Transforms/Passes.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_RANDOMIZEREGISTERINIT
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral randomInitStartAttr =
    "firrtl.random_init_start";

namespace {
struct RandomizeRegisterInitPass
    : firrtl::impl::RandomizeRegisterInitBase<RandomizeRegisterInitPass> {
  void runOnOperation() override;
};
} // namespace

/// Number the registers of `module`; fails when a register's width is not
/// known (each such register is reported).
static LogicalResult createRandomizationAttributes(FModuleOp module) {
  Builder builder(module.getContext());
  auto ui64 = builder.getIntegerType(64, /*isSigned=*/false);
  int64_t offset = 0;
  bool failed = false;
  // The default walk is post-order: the ops of a nested region come before
  // the op that holds them, and the ops of a block in order.
  module.walk([&](Operation *op) {
    if (!isa<RegOp, RegResetOp>(op))
      return;
    auto type = type_cast<FIRRTLBaseType>(op->getResult(0).getType());
    auto width = getBitWidth(type);
    // Without a width the register has no place in the stream, and neither
    // has anything after it: report it instead of counting it as some size.
    if (!width) {
      op->emitOpError("has a type of uninferred width ")
          << type << "; its random initialization bits cannot be laid out";
      failed = true;
      return;
    }
    op->setAttr(randomInitStartAttr,
                builder.getIntegerAttr(ui64, static_cast<uint64_t>(offset)));
    offset += *width;
  });
  return LogicalResult::failure(failed);
}

void RandomizeRegisterInitPass::runOnOperation() {
  if (failed(createRandomizationAttributes(getOperation())))
    signalPassFailure();
}
