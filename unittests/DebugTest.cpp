//===- DebugTest.cpp - building debug scopes, variables and aggregates ----===//

#include "TestSupport.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/Debug/DebugOps.h"

using namespace mlir;
using namespace norvex;

namespace {

// Gives each test its own context and an empty module, then builds debug ops into it through one
// shared builder and checks their operands and types. Ops are appended at the end of the module
// body, so an operand has to be created before the op that uses it, or verification of the module
// fails. The context is declared first because the builder, location and module depend on it;
// members are destroyed in reverse, so the module goes before its context.
class DebugTest : public ::testing::Test {
protected:
  DebugTest() : builder(&context) {
    test::loadAllDialects(context);
    // Needed for `test.value`, which stands in as a source of operands of arbitrary type.
    context.allowUnregisteredDialects();
    module = ModuleOp::create(UnknownLoc::get(&context));
    builder.setInsertionPointToEnd(module->getBody());
    loc = builder.getUnknownLoc();
  }

  /// A value of type `type` from an unregistered op.
  Value value(Type type) {
    OperationState state(loc, "test.value");
    state.addTypes(type);
    return builder.create(state)->getResult(0);
  }

  MLIRContext context;
  OpBuilder builder;
  Location loc = UnknownLoc::get(&context);
  OwningOpRef<ModuleOp> module;
};

TEST_F(DebugTest, CreateFormsBuildVerifyingIR) {
  Value i8 = value(builder.getIntegerType(8));
  auto outer = debug::ScopeOp::create(builder, loc, builder.getStringAttr("u0"),
                                      builder.getStringAttr("Child"));
  auto inner = debug::ScopeOp::create(builder, loc, "u1", "Leaf", outer);
  // An omitted parent reads back as a null Value, not as an error.
  EXPECT_EQ(outer.getParentScope(), Value());
  EXPECT_EQ(inner.getParentScope(), outer.getResult());
  EXPECT_EQ(inner.getInstanceName(), "u1");
  EXPECT_EQ(inner.getModuleName(), "Leaf");
  EXPECT_TRUE(isa<debug::ScopeType>(inner.getType()));

  auto var = debug::VariableOp::create(builder, loc, "io", i8);
  auto scoped = debug::VariableOp::create(builder, loc,
                                          builder.getStringAttr("x"), i8, inner);
  EXPECT_EQ(var.getScope(), Value());
  EXPECT_EQ(scoped.getScope(), inner.getResult());

  auto array = debug::ArrayOp::create(builder, loc, ValueRange{i8, i8});
  // Zero fields pair with an empty name array; the struct below pairs three values with "a", "b"
  // and "c" by position.
  auto empty = debug::StructOp::create(builder, loc, ValueRange{},
                                       builder.getArrayAttr({}));
  auto fields = debug::StructOp::create(
      builder, loc, ValueRange{i8, array, empty},
      ArrayRef<StringRef>{"a", "b", "c"});
  EXPECT_TRUE(isa<debug::ArrayType>(array.getType()));
  EXPECT_TRUE(isa<debug::StructType>(fields.getType()));
  EXPECT_EQ(fields.getNames().size(), 3u);
  EXPECT_TRUE(succeeded(verify(*module)));

  // The scopes and the aggregates have no effects (unused ones are dropped);
  // a variable is kept.
  EXPECT_TRUE(isMemoryEffectFree(outer));
  EXPECT_TRUE(isMemoryEffectFree(array));
  EXPECT_TRUE(isMemoryEffectFree(fields));
  EXPECT_FALSE(isMemoryEffectFree(var));
}

TEST_F(DebugTest, ScopesAreSettable) {
  Value i1 = value(builder.getI1Type());
  auto top = debug::ScopeOp::create(builder, loc, "u0", "Child");
  auto child = debug::ScopeOp::create(builder, loc, "u1", "Leaf");
  auto var = debug::VariableOp::create(builder, loc, "x", i1);

  // Both ops were built without a scope, so assigning adds the optional operand afterwards. `top`
  // precedes `child`, which keeps dominance intact.
  child.getParentScopeMutable().assign(top);
  var.getScopeMutable().assign(child);
  // On a scope op, getScope reads the same operand that getParentScopeMutable sets.
  EXPECT_EQ(child.getScope(), top.getResult());
  EXPECT_EQ(var.getScope(), child.getResult());
  EXPECT_TRUE(succeeded(verify(*module)));

  // Clearing removes the operand altogether, and the variable still verifies without it.
  var.getScopeMutable().clear();
  EXPECT_EQ(var.getScope(), Value());
  EXPECT_TRUE(succeeded(verify(*module)));
}

} // namespace
