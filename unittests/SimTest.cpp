//===- SimTest.cpp - DPI function types, declarations and calls -----------===//

#include "TestSupport.h"
#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "norvex/Dialect/Seq/SeqTypes.h"
#include "norvex/Dialect/Sim/SimOps.h"

using namespace mlir;
using namespace norvex;
using sim::DPIArgument;
using sim::DPIDirection;

namespace {

// Builds DPI function types, declarations and calls directly through a builder, in an empty
// builtin module and without parsing any text. The constructor prepares the context and places the
// builder at the end of the module body, so ops appear in the order of the statements that create
// them. One test needs only the context and checks types; the other fills the module and verifies
// it twice, first valid and then with a mismatched call added.
class SimTest : public ::testing::Test {
protected:
  SimTest() : builder(&context) {
    test::loadAllDialects(context);
    // The operand source below, test.value, belongs to no registered dialect, which MLIR accepts
    // only once the context allows it.
    context.allowUnregisteredDialects();
    module = ModuleOp::create(UnknownLoc::get(&context));
    builder.setInsertionPointToEnd(module->getBody());
  }

  // Makes an operand of any type from an op without inputs. The op is inserted at the builder's
  // current position, so call this before creating the op that uses the value, or the value would
  // not dominate its use.
  Value value(Type type) {
    OperationState state(builder.getUnknownLoc(), "test.value");
    state.addTypes(type);
    return builder.create(state)->getResult(0);
  }

  DPIArgument arg(StringRef name, Type type, DPIDirection direction) {
    return {builder.getStringAttr(name), type, direction};
  }

  // Declared first and so destroyed last: the module and its ops must go while the context they
  // belong to is still alive.
  MLIRContext context;
  OpBuilder builder;
  OwningOpRef<ModuleOp> module;
};

TEST_F(SimTest, FunctionTypesAreUniquedAndOrdered) {
  Type i8 = builder.getIntegerType(8), i1 = builder.getI1Type();
  auto type = sim::DPIFunctionType::get(
      &context, {arg("in_0", i8, DPIDirection::Input),
                 arg("out_0", i1, DPIDirection::Output),
                 arg("in_1", i1, DPIDirection::Input)});
  EXPECT_EQ(type, sim::DPIFunctionType::get(
                      &context, {arg("in_0", i8, DPIDirection::Input),
                                 arg("out_0", i1, DPIDirection::Output),
                                 arg("in_1", i1, DPIDirection::Input)}));
  // Each of name, type, direction and position tells types apart.
  for (auto other :
       {sim::DPIFunctionType::get(&context,
                                  {arg("in_1", i1, DPIDirection::Input),
                                   arg("out_0", i1, DPIDirection::Output),
                                   arg("in_0", i8, DPIDirection::Input)}),
        sim::DPIFunctionType::get(&context,
                                  {arg("x", i8, DPIDirection::Input),
                                   arg("out_0", i1, DPIDirection::Output),
                                   arg("in_1", i1, DPIDirection::Input)}),
        sim::DPIFunctionType::get(&context,
                                  {arg("in_0", i8, DPIDirection::Output),
                                   arg("out_0", i1, DPIDirection::Output),
                                   arg("in_1", i1, DPIDirection::Input)}),
        sim::DPIFunctionType::get(&context,
                                  {arg("in_0", i1, DPIDirection::Input),
                                   arg("out_0", i1, DPIDirection::Output),
                                   arg("in_1", i1, DPIDirection::Input)})})
    EXPECT_NE(type, other);
  // The two lists split the arguments by direction and keep their relative order: in_0, out_0,
  // in_1 gives inputs i8, i1 and output i1. The full argument list stays interleaved, with out_0
  // at index 1.
  EXPECT_EQ(type.getInputTypes(), (SmallVector<Type>{i8, i1}));
  EXPECT_EQ(type.getOutputTypes(), (SmallVector<Type>{i1}));
  EXPECT_EQ(type.getArguments()[1].name.getValue(), "out_0");

  // The replacer reaches the argument types.
  AttrTypeReplacer replacer;
  // Returning the type itself leaves it as it is: i8 becomes i16 and i1 stays. The replacer builds
  // a new function type, since types are immutable, and the argument names carry over.
  replacer.addReplacement([&](IntegerType t) -> Type {
    return t.getWidth() == 8 ? builder.getIntegerType(16) : t;
  });
  auto replaced = cast<sim::DPIFunctionType>(replacer.replace(type));
  EXPECT_EQ(replaced.getInputTypes(),
            (SmallVector<Type>{builder.getIntegerType(16), i1}));
  EXPECT_EQ(replaced.getArguments()[0].name.getValue(), "in_0");
}

TEST_F(SimTest, CreateFormsBuildVerifyingIR) {
  Type i8 = builder.getIntegerType(8), i1 = builder.getI1Type();
  Location loc = builder.getUnknownLoc();
  auto type = sim::DPIFunctionType::get(
      &context, {arg("in_0", i8, DPIDirection::Input),
                 arg("out_0", i1, DPIDirection::Output)});
  // One location for each of the two arguments of the type.
  auto locs = builder.getArrayAttr({loc, loc});
  // The symbol f_0 and the Verilog name f differ on purpose, so a mix-up of the two accessors
  // would show. The empty argument leaves the argument locations unset.
  auto f = sim::DPIFuncOp::create(builder, loc, "f_0", type, {},
                                  builder.getStringAttr("f"));
  SymbolTable::setSymbolVisibility(f, SymbolTable::Visibility::Private);
  auto g = sim::DPIFuncOp::create(builder, loc, builder.getStringAttr("g"),
                                  type, locs, {});
  EXPECT_EQ(f.getSymName(), "f_0");
  EXPECT_EQ(f.getVerilogName(), "f");
  EXPECT_FALSE(f.getArgumentLocs());
  EXPECT_EQ(g.getArgumentLocsAttr(), locs);
  EXPECT_FALSE(g.getVerilogName());
  EXPECT_EQ(g.getFunctionType(), type);

  Value a = value(i8), clock = value(seq::ClockType::get(&context)),
        enable = value(i1);
  // Both builders sit at the end of the same block, so ops made through either one are appended in
  // statement order.
  ImplicitLocOpBuilder implicit(loc, builder);
  auto full = sim::DPICallOp::create(implicit, TypeRange{i1},
                                     f.getSymNameAttr(), clock, enable, a);
  auto bare = sim::DPICallOp::create(builder, loc, TypeRange{i1}, "f_0", {},
                                     {}, ValueRange{a});
  // An enable without a clock: the accessors must keep the optional operands apart, so the enable
  // must not come back as the clock. The callee is given as a symbol reference here, and as a
  // string attribute and a plain string above.
  auto enabled = sim::DPICallOp::create(
      implicit, TypeRange{i1}, FlatSymbolRefAttr::get(g.getSymNameAttr()), {},
      enable, ValueRange{a});
  EXPECT_EQ(full.getClock(), clock);
  EXPECT_EQ(full.getEnable(), enable);
  EXPECT_EQ(full.getInputs().size(), 1u);
  EXPECT_FALSE(bare.getClock());
  EXPECT_FALSE(bare.getEnable());
  EXPECT_EQ(bare.getInputs().front(), a);
  EXPECT_FALSE(enabled.getClock());
  EXPECT_EQ(enabled.getEnable(), enable);
  EXPECT_EQ(enabled.getCallee(), "g");
  EXPECT_EQ(full.getNumResults(), 1u);
  // This has to run before the mismatched call is added, because that call stays in the module.
  EXPECT_TRUE(succeeded(verify(*module)));

  // A call whose types differ from its callee's fails verification.
  sim::DPICallOp::create(builder, loc, TypeRange{}, "f_0", {}, {},
                         ValueRange{a});
  // The call just added has no results while f_0 has one output, out_0; its i8 input does match.
  // The handler swallows the expected error and is installed only now, so errors from the first
  // verification are still reported.
  ScopedDiagnosticHandler quiet(&context, [](Diagnostic &) { return success(); });
  EXPECT_TRUE(failed(verify(*module)));
}

} // namespace
