/*
 * Checks which visitor hook an operation reaches when it is dispatched by its kind. Bare ops are
 * built from registered names, handed to a visitor and destroyed again. One visitor records the
 * hook in three name lists, the other returns a different number for each hook. A listed kind
 * without an overload ends in the unhandled hook, and an op outside the lists ends in the invalid
 * hook. The dialects are loaded before any op is built, because the context resolves the op's kind
 * from its name.
 */
#include "norvex/Dialect/FIRRTL/FIRRTLVisitors.h"
#include "TestSupport.h"
#include <set>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// Records which hook every dispatched op reached. AddPrimOp and ConnectOp
/// have overloads of their own to show that overloads win over the default.
struct RecordingVisitor : public FIRRTLVisitor<RecordingVisitor, void> {
  using FIRRTLVisitor::visitDecl;
  using FIRRTLVisitor::visitExpr;
  using FIRRTLVisitor::visitStmt;

  std::vector<std::string> handled, unhandled, invalid;

  void visitExpr(AddPrimOp op) { handled.push_back("add"); }
  void visitStmt(ConnectOp op) { handled.push_back("connect"); }
  void visitUnhandledOp(Operation *op) {
    unhandled.push_back(op->getName().getStringRef().str());
  }
  void visitInvalidOp(Operation *op) {
    invalid.push_back(op->getName().getStringRef().str());
  }
};

/// A bare op of the given kind: no operands, results or regions. Dispatch
/// looks only at the op's kind, so the op need not verify.
Operation *makeBare(MLIRContext &ctx, StringRef name) {
  OperationState state(UnknownLoc::get(&ctx), name);
  // The op is created outside any block, so nothing owns it and the caller has to destroy it.
  return Operation::create(state);
}

} // namespace

TEST(FIRRTLVisitor, DispatchesEveryKnownKindExactlyOnce) {
  MLIRContext ctx;
  test::loadAllDialects(ctx);

  std::vector<std::string> kinds;
#define NAME_OF(OP) kinds.push_back(OP::getOperationName().str());
  NORVEX_FIRRTL_EXPR_KINDS(NAME_OF, NAME_OF)
  NORVEX_FIRRTL_STMT_KINDS(NAME_OF, NAME_OF)
  NORVEX_FIRRTL_DECL_KINDS(NAME_OF, NAME_OF)
#undef NAME_OF
  ASSERT_EQ(kinds.size(), 158u);
  // The set drops repeated names, so an equal size means that no op stands in two lists or twice
  // in one.
  EXPECT_EQ(std::set<std::string>(kinds.begin(), kinds.end()).size(), 158u);

  RecordingVisitor visitor;
  for (auto &kind : kinds) {
    Operation *op = makeBare(ctx, kind);
    visitor.dispatchVisitor(op);
    op->destroy();
  }
  // The expression list is collected before the statement list, which puts "add" ahead of
  // "connect". The other 158 - 2 = 156 kinds fall through to the unhandled hook.
  EXPECT_EQ(visitor.handled, (std::vector<std::string>{"add", "connect"}));
  EXPECT_EQ(visitor.unhandled.size(), 156u);
  EXPECT_TRUE(visitor.invalid.empty());
}

TEST(FIRRTLVisitor, OpsOutsideTheKindsAreInvalid) {
  MLIRContext ctx;
  test::loadAllDialects(ctx);

  RecordingVisitor visitor;
  for (StringRef name :
       {IntegerShlOp::getOperationName(), DomainCreateAnonOp::getOperationName(),
        PropertyAssertOp::getOperationName(), CircuitOp::getOperationName(),
        FModuleOp::getOperationName(),
        chirrtl::SeqMemOp::getOperationName()}) {
    Operation *op = makeBare(ctx, name);
    visitor.dispatchVisitor(op);
    op->destroy();
  }
  EXPECT_EQ(visitor.invalid.size(), 6u);
  EXPECT_TRUE(visitor.unhandled.empty());
}

namespace {
struct MemoryVisitor : public chirrtl::CHIRRTLVisitor<MemoryVisitor, int>,
                       public FIRRTLVisitor<MemoryVisitor, int> {
  using chirrtl::CHIRRTLVisitor<MemoryVisitor, int>::visitCHIRRTL;
  using FIRRTLVisitor<MemoryVisitor, int>::dispatchVisitor;
  // The result tells the route: 1 is this overload, 2 a known kind without one (CombMemOp,
  // WireOp), 3 an op outside the kinds (CircuitOp).
  int visitCHIRRTL(chirrtl::SeqMemOp) { return 1; }
  int visitUnhandledOp(Operation *) { return 2; }
  int visitInvalidOp(Operation *) { return 3; }
};
} // namespace

TEST(FIRRTLVisitor, CHIRRTLExtensionFallsBackToFIRRTLDispatch) {
  MLIRContext ctx;
  test::loadAllDialects(ctx);

  MemoryVisitor visitor;
  auto run = [&](StringRef name) {
    Operation *op = makeBare(ctx, name);
    int r = visitor.dispatchCHIRRTLVisitor(op);
    op->destroy();
    return r;
  };
  EXPECT_EQ(run(chirrtl::SeqMemOp::getOperationName()), 1);
  EXPECT_EQ(run(chirrtl::CombMemOp::getOperationName()), 2);
  EXPECT_EQ(run(WireOp::getOperationName()), 2);
  EXPECT_EQ(run(CircuitOp::getOperationName()), 3);
}
