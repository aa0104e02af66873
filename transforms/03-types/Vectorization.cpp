//===- Vectorization.cpp - element-wise bitwise operations ------------------===//
//
// A vector creation all of whose elements come from the same two-operand
// bitwise operation (or, and, xor) becomes one element-wise operation over
// two vector creations: one of the left operands and one of the right
// operands, both of the matched vector's type. The scalar operations stay;
// those left without uses are dead and the greedy driver removes them.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/PatternMatch.h"
#include "mlir/Rewrite/FrozenRewritePatternSet.h"
#include "mlir/Transforms/GreedyPatternRewriteDriver.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_VECTORIZATION
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// Rewrites a vector creation of `ScalarOp` results into an `ElementwiseOp`
/// over the vectors of their left and right operands.
template <typename ScalarOp, typename ElementwiseOp>
struct VectorCreateToLogicElementwise : public mlir::RewritePattern {
  explicit VectorCreateToLogicElementwise(mlir::MLIRContext *context)
      : RewritePattern(VectorCreateOp::getOperationName(), /*benefit=*/0,
                       context) {}

  mlir::LogicalResult
  matchAndRewrite(mlir::Operation *op,
                  mlir::PatternRewriter &rewriter) const override {
    auto create = mlir::cast<VectorCreateOp>(op);
    auto type = type_cast<FVectorType>(create.getType());
    if (type.getRecursiveTypeProperties().hasUninferredWidth ||
        !type_isa<UIntType>(type.getElementType()))
      return mlir::failure();

    llvm::SmallVector<mlir::Value> lhs, rhs;
    for (mlir::Value operand : create.getFields()) {
      auto scalar = operand.getDefiningOp<ScalarOp>();
      if (!scalar)
        return mlir::failure();
      lhs.push_back(scalar.getLhs());
      rhs.push_back(scalar.getRhs());
    }

    // The gathered operands become elements of vectors of the matched type,
    // so each must be a valid element of that type: a narrower operand (an
    // or of UInt<2> and UInt<4> feeding a UInt<4> vector) or a signed one
    // would make an invalid vector creation. Such a creation is left alone.
    for (mlir::Value value : llvm::concat<mlir::Value>(lhs, rhs))
      if (!VectorCreateOp::isElementOperandType(type, value.getType()))
        return mlir::failure();

    mlir::Location loc = create.getLoc();
    mlir::Value left = rewriter.createOrFold<VectorCreateOp>(loc, type, lhs);
    mlir::Value right = rewriter.createOrFold<VectorCreateOp>(loc, type, rhs);
    auto elementwise = ElementwiseOp::create(rewriter, loc, left, right);
    rewriter.replaceOp(create, elementwise->getResults());
    return mlir::success();
  }
};

struct VectorizationPass : impl::VectorizationBase<VectorizationPass> {
  void runOnOperation() override {
    mlir::MLIRContext *context = &getContext();
    mlir::RewritePatternSet patterns(context);
    patterns.add<VectorCreateToLogicElementwise<OrPrimOp, ElementwiseOrPrimOp>,
                 VectorCreateToLogicElementwise<AndPrimOp, ElementwiseAndPrimOp>,
                 VectorCreateToLogicElementwise<XorPrimOp, ElementwiseXorPrimOp>>(
        context);
    mlir::FrozenRewritePatternSet frozen(std::move(patterns));
    // Whether the driver converged or changed anything does not matter: the
    // pass never fails.
    for (mlir::Region &region : getOperation()->getRegions())
      (void)mlir::applyPatternsGreedily(region, frozen);
  }
};

} // namespace
