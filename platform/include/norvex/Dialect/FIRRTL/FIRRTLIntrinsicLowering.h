//===- FIRRTLIntrinsicLowering.h - generic intrinsics to dedicated ops ----===//
//
// A table from intrinsic name to converter, filled by every loaded dialect
// that implements IntrinsicLoweringDialectInterface. `lower` turns each
// `firrtl.int.generic` of a module whose name has a converter into the
// operations the converter builds. The table is immutable once populated and
// may be read by several threads at once.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLINTRINSICLOWERING_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLINTRINSICLOWERING_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "mlir/IR/DialectInterface.h"
#include "llvm/ADT/StringMap.h"
#include <memory>
#include <optional>

namespace norvex {
namespace firrtl {

class FIRRTLDialect;

/// A generic intrinsic under conversion, with the checks converters share.
/// Every failed check reports "intrinsic '<name>' <reason>" on the op.
class GenericIntrinsic {
public:
  explicit GenericIntrinsic(GenericIntrinsicOp op) : op(op) {}

  mlir::InFlightDiagnostic emitError();

  mlir::LogicalResult hasNInputs(unsigned n);
  mlir::LogicalResult hasNInputsBetween(unsigned lo, unsigned hi);
  mlir::LogicalResult hasAtLeastNInputs(unsigned n);
  mlir::LogicalResult hasResult();
  mlir::LogicalResult hasNoResult();
  /// Every parameter of `required` is present and of the given kind, and no
  /// parameter outside `required` and `optional` is.
  enum class Kind { Integer, String, Dictionary };
  struct Param {
    llvm::StringRef name;
    Kind kind;
  };
  mlir::LogicalResult hasParams(llvm::ArrayRef<Param> required,
                                llvm::ArrayRef<Param> optional = {});

  /// The value of a parameter checked by hasParams, or nothing when absent.
  std::optional<int64_t> intParam(llvm::StringRef name);
  mlir::StringAttr stringParam(llvm::StringRef name);

  GenericIntrinsicOp op;
};

/// Checks and converts one intrinsic. `check` reports its own errors and
/// builds nothing; `convert` is only called after a successful `check`, with
/// the builder before the op; it returns the value replacing the op's
/// result (null when the op has none). The caller erases the op.
class IntrinsicConverter {
public:
  virtual ~IntrinsicConverter();
  virtual mlir::LogicalResult check(GenericIntrinsic gi) = 0;
  virtual mlir::Value convert(GenericIntrinsic gi, mlir::OpBuilder &builder) = 0;
};

class IntrinsicLowerings {
public:
  explicit IntrinsicLowerings(mlir::MLIRContext *context)
      : context(context) {}

  /// Registers `converter` for `name`; a name registered twice keeps the
  /// first converter.
  void add(llvm::StringRef name, std::unique_ptr<IntrinsicConverter> converter);
  template <typename Converter, typename... Args>
  void add(llvm::StringRef name, Args &&...args) {
    add(name, std::make_unique<Converter>(std::forward<Args>(args)...));
  }

  bool contains(llvm::StringRef name) const { return converters.count(name); }
  size_t size() const { return converters.size(); }
  mlir::MLIRContext *getContext() const { return context; }

  /// Converts every generic intrinsic of `module` whose name is known. An
  /// unknown name is an error unless `allowUnknown`. Every bad op is
  /// reported; any error gives failure. Otherwise the number converted.
  mlir::FailureOr<unsigned> lower(FModuleOp module,
                                  bool allowUnknown = false) const;

private:
  mlir::MLIRContext *context;
  llvm::StringMap<std::unique_ptr<IntrinsicConverter>> converters;
};

class IntrinsicLoweringDialectInterface
    : public mlir::DialectInterface::Base<IntrinsicLoweringDialectInterface> {
public:
  IntrinsicLoweringDialectInterface(mlir::Dialect *dialect) : Base(dialect) {}
  virtual void populateIntrinsicLowerings(IntrinsicLowerings &lowerings) const = 0;
};

struct IntrinsicLoweringInterfaceCollection
    : public mlir::DialectInterfaceCollection<IntrinsicLoweringDialectInterface> {
  using Base::Base;
  /// Lets every dialect of the collection add its converters.
  void populateIntrinsicLowerings(IntrinsicLowerings &lowerings) const;
};

/// Attaches the FIRRTL converters to the dialect (called at its set-up).
void addIntrinsicLoweringInterface(FIRRTLDialect &dialect);

} // namespace firrtl
} // namespace norvex

#endif
