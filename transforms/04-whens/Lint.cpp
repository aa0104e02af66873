//===- Lint.cpp - report statically visible simulation failures ------------===//
//
// Reports two kinds of mistakes that can be seen without simulating, and
// leaves the circuit as it is:
//
// - an assertion that must fail as soon as simulation runs: it is always
//   enabled and its predicate is the constant zero or a reset converted to an
//   unsigned integer;
// - a cross-module dereference left in the design, outside any layer block
//   or ifdef, in a module that has an instance in the design.
//
// Each module is linted on its own by a Linter, all modules in parallel. The
// walk of a module never stops early, and no module stops the others, so every
// violation of the circuit is reported, in the same order whether the
// modules run in parallel or one after the other.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/Threading.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"
#include <atomic>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LINT
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// Lints one module. The instance information and the options are shared
/// read-only by the linters of all modules.
class Linter {
public:
  Linter(FModuleOp module, const InstanceInfo &instanceInfo,
         const LintOptions &options)
      : module(module), instanceInfo(instanceInfo), options(options) {}

  /// Reports every violation of the module; fails when there was one.
  LogicalResult lint();

private:
  void visit(Operation *op);
  void checkAssertPredicate(Operation *assertion, Value predicate);
  void checkXMRDeref(XMRDerefOp deref);
  bool isExemptDeref(XMRDerefOp deref);

  FModuleOp module;
  const InstanceInfo &instanceInfo;
  const LintOptions &options;
  bool failed = false;
};

struct LintPass : firrtl::impl::LintBase<LintPass> {
  using LintBase::LintBase;
  void runOnOperation() override;
};

} // namespace

/// Whether `value` is the result of an integer constant whose value is
/// `expected`. The constant may have any width (an unknown-width UInt holds
/// the literal at its own width), so the values are compared as integers
/// rather than bit patterns of one width.
static ConstantOp getConstantWithValue(Value value, uint64_t expected) {
  auto constant = value.getDefiningOp<ConstantOp>();
  if (!constant)
    return {};
  APInt bits = constant.getValue();
  if (bits.getActiveBits() > 64 || bits.getZExtValue() != expected)
    return {};
  return constant;
}

LogicalResult Linter::lint() {
  // Pre-order over the module body with an explicit stack of block ranges,
  // so that nesting depth costs no native stack. A when op is not entered:
  // whether its body runs is not static.
  SmallVector<std::pair<Block::iterator, Block::iterator>> stack;
  auto pushRegions = [&](Operation *op) {
    for (Region &region : llvm::reverse(op->getRegions()))
      for (Block &block : llvm::reverse(region))
        stack.push_back({block.begin(), block.end()});
  };
  pushRegions(module);
  while (!stack.empty()) {
    auto &top = stack.back();
    if (top.first == top.second) {
      stack.pop_back();
      continue;
    }
    Operation *op = &*top.first++;
    if (isa<WhenOp>(op))
      continue;
    visit(op);
    pushRegions(op);
  }
  return failure(failed);
}

void Linter::visit(Operation *op) {
  if (options.lintStaticAsserts) {
    if (auto assertion = dyn_cast<AssertOp>(op)) {
      // Only an assertion that is always enabled must fail.
      if (getConstantWithValue(assertion.getEnable(), 1))
        checkAssertPredicate(op, assertion.getPredicate());
      return;
    }
    if (auto assertion = dyn_cast<VerifAssertIntrinsicOp>(op)) {
      checkAssertPredicate(op, assertion.getProperty());
      return;
    }
  }
  if (options.lintXmrsInDesign)
    if (auto deref = dyn_cast<XMRDerefOp>(op))
      checkXMRDeref(deref);
}

void Linter::checkAssertPredicate(Operation *assertion, Value predicate) {
  if (auto constant = getConstantWithValue(predicate, 0)) {
    assertion->emitOpError("is guaranteed to fail simulation, as the predicate "
                           "is constant false")
            .attachNote(constant.getLoc())
        << "constant defined here";
    failed = true;
    return;
  }
  if (auto cast = predicate.getDefiningOp<AsUIntPrimOp>()) {
    Value input = cast.getInput();
    if (type_isa<ResetType, AsyncResetType>(input.getType())) {
      assertion->emitOpError("is guaranteed to fail simulation, as the "
                             "predicate is a reset signal")
              .attachNote(input.getLoc())
          << "reset signal defined here";
      failed = true;
    }
  }
}

/// Whether the instance is to be bound into its module from outside rather
/// than instantiated in it. The flag counts whether it is set as the
/// instance's own attribute or was attached as a discardable one.
static bool isLowerToBind(InstanceOp inst) {
  return inst.getLowerToBind() ||
         static_cast<bool>(inst->getDiscardableAttr("lowerToBind"));
}

bool Linter::isExemptDeref(XMRDerefOp deref) {
  // Under a layer block or an ifdef, at any depth, the dereference is only
  // emitted on request.
  for (Operation *parent = deref->getParentOp(); parent && parent != module;
       parent = parent->getParentOp())
    if (isa<LayerBlockOp, sv::IfDefOp>(parent))
      return true;
  // A module without an instance in the design puts nothing into it.
  if (!instanceInfo.anyInstanceInDesign(module))
    return true;
  // A value that only feeds bound instances ends up outside the design with
  // them. An unused dereference counts as such too.
  Value result = deref.getResult();
  return llvm::all_of(result.getUsers(), [&](Operation *user) {
    auto connect = dyn_cast<MatchingConnectOp>(user);
    if (!connect || connect.getSrc() != result)
      return false;
    auto inst = connect.getDest().getDefiningOp<InstanceOp>();
    return inst && isLowerToBind(inst);
  });
}

void Linter::checkXMRDeref(XMRDerefOp deref) {
  if (isExemptDeref(deref))
    return;
  deref.emitOpError("is in the design. (Did you forget to put it under a "
                    "layer?)")
          .attachNote(module.getLoc())
      << "op is instantiated in this module";
  failed = true;
}

void LintPass::runOnOperation() {
  CircuitOp circuit = getOperation();
  // One copy for the whole run, read by every module's linter.
  const InstanceInfo instanceInfo = getAnalysis<InstanceInfo>();
  const LintOptions options{lintStaticAsserts, lintXmrsInDesign};
  SmallVector<FModuleOp> modules(circuit.getBodyBlock()->getOps<FModuleOp>());

  // Every module is linted even after another one failed, which is why the
  // callback never fails: a failing callback would stop the remaining
  // modules. The parallel loop releases the diagnostics in module order, the
  // order a sequential run gives.
  std::atomic<bool> anyFailed(false);
  mlir::parallelForEach(&getContext(), modules, [&](FModuleOp module) {
    if (failed(Linter(module, instanceInfo, options).lint()))
      anyFailed = true;
  });

  if (anyFailed)
    return signalPassFailure();
  markAllAnalysesPreserved();
}
