//===- ConversionPatternSet.h - patterns bound to one type converter ------===//
//
// A rewrite-pattern list for dialect conversion that carries the type
// converter every pattern is built with. Adding a pattern class constructs it
// with (converter, context, extra arguments...); adding a function for an
// operation class wraps it into a one-operation conversion pattern.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_SUPPORT_CONVERSIONPATTERNSET_H
#define NORVEX_SUPPORT_CONVERSIONPATTERNSET_H

#include "mlir/IR/PatternMatch.h"
#include "mlir/Transforms/DialectConversion.h"
#include <functional>
#include <type_traits>
#include <utility>

namespace norvex {

/// A conversion pattern of benefit 1 on `OpTy` whose rewrite is a function
/// of the operation, its adaptor (the converted operands) and the rewriter.
template <typename OpTy>
class FunctionConversionPattern : public mlir::OpConversionPattern<OpTy> {
public:
  using Adaptor = typename mlir::OpConversionPattern<OpTy>::OpAdaptor;
  using Function = std::function<llvm::LogicalResult(
      OpTy, Adaptor, mlir::ConversionPatternRewriter &)>;

  FunctionConversionPattern(const mlir::TypeConverter &typeConverter,
                            mlir::MLIRContext *context, Function function)
      : mlir::OpConversionPattern<OpTy>(typeConverter, context,
                                        /*benefit=*/1),
        function(std::move(function)) {}

  llvm::LogicalResult
  matchAndRewrite(OpTy op, Adaptor adaptor,
                  mlir::ConversionPatternRewriter &rewriter) const override {
    return function(op, adaptor, rewriter);
  }

private:
  Function function;
};

class ConversionPatternSet : public mlir::RewritePatternSet {
public:
  ConversionPatternSet(mlir::MLIRContext *context,
                       const mlir::TypeConverter &typeConverter)
      : mlir::RewritePatternSet(context), typeConverter(typeConverter) {}

  /// Adds each pattern class `Ts`, constructed with the bound converter, the
  /// context and `args`.
  template <typename... Ts, typename... Args,
            typename = std::enable_if_t<
                sizeof...(Ts) != 0 &&
                (std::is_base_of_v<mlir::RewritePattern, Ts> && ...)>>
  ConversionPatternSet &add(Args &&...args) {
    (addPattern<Ts>(args...), ...);
    return *this;
  }

  /// Adds a pattern on `OpTy` that calls `function(op, adaptor, rewriter)`.
  template <typename OpTy,
            typename = std::enable_if_t<
                !std::is_base_of_v<mlir::RewritePattern, OpTy>>>
  ConversionPatternSet &
  add(std::function<llvm::LogicalResult(OpTy, typename OpTy::Adaptor,
                                        mlir::ConversionPatternRewriter &)>
          function) {
    mlir::RewritePatternSet::add(
        std::make_unique<FunctionConversionPattern<OpTy>>(
            typeConverter, getContext(), std::move(function)));
    return *this;
  }

  /// Adds an already built pattern.
  ConversionPatternSet &add(std::unique_ptr<mlir::RewritePattern> pattern) {
    mlir::RewritePatternSet::add(std::move(pattern));
    return *this;
  }

  const mlir::TypeConverter &getTypeConverter() const { return typeConverter; }

private:
  template <typename T, typename... Args>
  void addPattern(Args &...args) {
    mlir::RewritePatternSet::add(mlir::RewritePattern::create<T>(
        typeConverter, getContext(), args...));
  }

  const mlir::TypeConverter &typeConverter;
};

} // namespace norvex

#endif // NORVEX_SUPPORT_CONVERSIONPATTERNSET_H
