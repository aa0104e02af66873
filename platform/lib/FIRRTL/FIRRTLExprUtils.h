//===- FIRRTLExprUtils.h - helpers of the expression op groups -*- C++ -*-===//
//
// Shared by the reference, property and intrinsic op implementations: result
// type compatibility under the const rules and inference diagnostics.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_LIB_FIRRTL_FIRRTLEXPRUTILS_H
#define NORVEX_LIB_FIRRTL_FIRRTLEXPRUTILS_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/Support/raw_ostream.h"

namespace norvex::firrtl::exprutil {

/// Report an inference failure at `loc` when there is one; always fails.
inline mlir::LogicalResult inferError(std::optional<mlir::Location> loc,
                                      const llvm::Twine &message) {
  if (loc)
    mlir::emitError(*loc, message);
  return mlir::failure();
}

inline std::string typeString(mlir::Type type) {
  std::string text;
  llvm::raw_string_ostream os(text);
  os << type;
  return text;
}

/// Whether `out` is `in` with const cleared at some (possibly no) levels:
/// the same shape, and no level of `out` is const where `in` is not.
bool onlyDropsConst(FIRRTLBaseType in, FIRRTLBaseType out);

/// A declared result is compatible with the inferred one when equal, or when
/// it only drops const that the inference gives (also inside a probe).
bool isCompatibleResult(mlir::Type inferred, mlir::Type actual);

/// The same comparison with `isCompatibleBase` deciding between the inferred
/// and the declared hardware type (at the top or inside a probe).
bool isCompatibleResult(
    mlir::Type inferred, mlir::Type actual,
    llvm::function_ref<bool(FIRRTLBaseType, FIRRTLBaseType)> isCompatibleBase);

inline bool areCompatibleResults(mlir::TypeRange inferred,
                                 mlir::TypeRange actual) {
  if (inferred.size() != actual.size())
    return false;
  for (auto [i, a] : llvm::zip(inferred, actual))
    if (!isCompatibleResult(i, a))
      return false;
  return true;
}

/// True when every hardware-typed value among `types` is const (and there is
/// at least one); non-hardware types are ignored.
bool allHardwareConst(mlir::TypeRange types);

/// Whether an operand of type `operand` may stand for an element declared
/// with type `element`: equal up to const, and a const element needs a const
/// operand.
bool matchesElementType(FIRRTLBaseType element, mlir::Type operand);

} // namespace norvex::firrtl::exprutil

#endif
