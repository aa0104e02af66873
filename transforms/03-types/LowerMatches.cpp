//===- LowerMatches.cpp - turn matches into when chains ---------------------===//
//
// A match splits on the tag of an enumeration value, one region per case,
// each case block taking the case's payload as its single argument. It is
// replaced by a chain of when blocks: every case but the last tests its tag
// with an istag and reads its payload with a subtag at the start of its then
// block; the next case nests in the else block. The last case takes no test:
// its operations follow its subtag directly, in the innermost else block (or
// in place of the match when it has a single case). A match without cases
// is erased.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERMATCHES
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// Replace the payload argument of `block` by a subtag of `input` built at
/// the builder's position, and drop the argument.
void replacePayload(mlir::ImplicitLocOpBuilder &builder, mlir::Value input,
                    unsigned tag, mlir::Block *block) {
  auto subtag = SubtagOp::create(builder, input, tag);
  block->getArgument(0).replaceAllUsesWith(subtag.getResult());
  block->eraseArgument(0);
}

void lowerMatch(MatchOp match) {
  size_t numCases = match.getNumRegions();
  if (numCases == 0) {
    match->erase();
    return;
  }
  mlir::Value input = match.getInput();
  mlir::ImplicitLocOpBuilder builder(match.getLoc(), match);
  for (size_t i = 0; i + 1 < numCases; ++i) {
    unsigned tag = match.getFieldIndex(i);
    auto isTag = IsTagOp::create(builder, input, tag);
    auto when = WhenOp::create(builder, isTag.getResult(),
                               /*withElseRegion=*/true);
    // The case block takes the place of the empty then block.
    mlir::Region &thenRegion = when.getThenRegion();
    thenRegion.front().erase();
    thenRegion.getBlocks().splice(thenRegion.end(),
                                  match.getRegion(i).getBlocks());
    mlir::Block *caseBlock = &thenRegion.front();
    builder.setInsertionPointToStart(caseBlock);
    replacePayload(builder, input, tag, caseBlock);
    builder.setInsertionPointToEnd(when.getElseBlock());
  }

  // The last case needs no test: its operations follow its subtag.
  mlir::Block *lastBlock = match.getCaseBlock(numCases - 1);
  replacePayload(builder, input, match.getFieldIndex(numCases - 1), lastBlock);
  builder.getInsertionBlock()->getOperations().splice(
      builder.getInsertionPoint(), lastBlock->getOperations());
  match->erase();
}

struct LowerMatchesPass : impl::LowerMatchesBase<LowerMatchesPass> {
  void runOnOperation() override {
    // Post-order: a match nested in a case body is lowered before the match
    // that holds it.
    llvm::SmallVector<MatchOp> matches;
    getOperation().walk<mlir::WalkOrder::PostOrder>(
        [&](MatchOp match) { matches.push_back(match); });
    if (matches.empty())
      return markAllAnalysesPreserved();
    for (MatchOp match : matches)
      lowerMatch(match);
    markAnalysesPreserved<InstanceGraph>();
  }
};

} // namespace
