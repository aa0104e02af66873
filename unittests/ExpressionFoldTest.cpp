// Folds of the aggregate-create, cast, multiplexer-cell, temporal-logic and
// property-constant ops. Constant operands are handed to the folders as
// attributes, the way the greedy driver and createOrFold do.

#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/Verifier.h"
#include "mlir/Parser/Parser.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {
// Checks what the folders of FIRRTL ops return, without running a pass. A test parses a small
// module body with parseBody, picks ops by their position in ops and hands fold the constants its
// operands are to have, so one op can be tried with several sets of constants. The answer is an
// existing value, a constant attribute, or nothing. The entries of ops and args point into module,
// so they are valid until module is replaced, and parseBody refills them after it has parsed the
// new text. Later tests use builder to create or materialize ops, and the last one checks which
// ops count as free of memory effects.
class ExpressionFold : public ::testing::Test {
protected:
  ExpressionFold() : builder(&ctx) {
    // Both dialects are loaded up front, because the parser rejects ops of a dialect that the
    // context does not know.
    ctx.loadDialect<FIRRTLDialect, hw::HWDialect>();
  }

  /// Parse a module body with the given ports; every op of the body is kept
  /// in `ops` in order.
  void parseBody(StringRef ports, StringRef body) {
    // The pieces are joined as a Twine, which refers to temporaries, so str() has to be called
    // within the same expression.
    std::string text = ("firrtl.circuit \"T\" { firrtl.module @T(" + ports +
                        ") {\n" + body + "\n} }")
                           .str();
    // The assignment destroys the module held before, and with it the ops that earlier pointers
    // refer to.
    module = parseSourceString<ModuleOp>(text, &ctx);
    ASSERT_TRUE(module) << text;
    ops.clear();
    module->walk([&](Operation *op) {
      // The walk also visits the enclosing modules and the circuit, which have regions and are
      // left out by this test. An op with a region inside the body would be left out too and shift
      // the positions after it.
      if (op->getDialect() && op->getNumRegions() == 0)
        ops.push_back(op);
    });
    auto circuit = *module->getOps<CircuitOp>().begin();
    FModuleOp fmodule = *circuit.getBodyBlock()->getOps<FModuleOp>().begin();
    // A view of the arguments owned by the body block, in port order: args[0] is the first port.
    args = fmodule.getBodyBlock()->getArguments();
  }

  /// Fold a single-result op with the given constant operands (null where
  /// not constant).
  OpFoldResult fold(Operation *op, ArrayRef<Attribute> constants = {}) {
    SmallVector<Attribute> operands(constants);
    // Fills up with null attributes, since a folder reads one entry per operand. A test can
    // therefore pass just the leading constants.
    operands.resize(op->getNumOperands());
    SmallVector<OpFoldResult> results;
    // Success without results means that the op was changed in place. It is returned as empty,
    // just like no fold, so a test of an in-place fold has to call the op's own fold.
    if (failed(op->fold(operands, results)) || results.empty())
      return {};
    return results.front();
  }

  // The type is explicitly unsigned, because attributes compare with their type: a signless 1
  // would differ from an unsigned 1.
  IntegerAttr u1(bool value) {
    return IntegerAttr::get(IntegerType::get(&ctx, 1, IntegerType::Unsigned),
                            value);
  }
  IntegerAttr u8(uint64_t value) {
    return IntegerAttr::get(IntegerType::get(&ctx, 8, IntegerType::Unsigned),
                            value);
  }

  // Declared first because builder is constructed from it. Members are destroyed in reverse order,
  // so module is gone before the context that its types and attributes live in.
  MLIRContext ctx;
  OpBuilder builder;
  OwningOpRef<ModuleOp> module;
  SmallVector<Operation *> ops;
  Block::BlockArgListType args;
};
} // namespace

//===----------------------------------------------------------------------===//
// Casts
//===----------------------------------------------------------------------===//

TEST_F(ExpressionFold, BitCastOfEqualTypeIsItsInput) {
  parseBody("input %x: !firrtl.UInt<8>",
            "%0 = firrtl.bitcast %x : (!firrtl.UInt<8>) -> !firrtl.UInt<8>\n"
            "%1 = firrtl.bitcast %x : (!firrtl.UInt<8>) -> !firrtl.SInt<8>");
  EXPECT_EQ(dyn_cast<Value>(fold(ops[0])), args[0]);
  // A replacement must have the type of the result, so equal width is not enough when the
  // signedness differs.
  EXPECT_FALSE(fold(ops[1]));
}

TEST_F(ExpressionFold, BitCastChainReadsTheFirstInputInPlace) {
  parseBody("input %x: !firrtl.UInt<8>",
            "%0 = firrtl.bitcast %x : (!firrtl.UInt<8>) -> "
            "!firrtl.Vec<2, UInt<4>>\n"
            "%1 = firrtl.bitcast %0 : (!firrtl.Vec<2, UInt<4>>) -> "
            "!firrtl.SInt<8>\n"
            "%2 = firrtl.bitcast %0 : (!firrtl.Vec<2, UInt<4>>) -> "
            "!firrtl.UInt<8>");
  // The outer cast now reads %x directly: folded in place, so the fold
  // succeeds without replacement values.
  auto outer = cast<BitCastOp>(ops[1]);
  // Calls the op directly, because the fixture's fold does not tell an in-place change from no
  // fold.
  SmallVector<OpFoldResult> results;
  EXPECT_TRUE(succeeded(outer->fold({Attribute()}, results)));
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(outer.getInput(), args[0]);
  // A round trip back to the original type is the original value.
  auto back = cast<BitCastOp>(ops[2]);
  EXPECT_EQ(dyn_cast<Value>(fold(back)), args[0]);
  // Returning a replacement does not rewrite the op: it still reads the vector in between.
  EXPECT_EQ(back.getInput(), ops[0]->getResult(0));
}

TEST_F(ExpressionFold, ConstCastFoldsOnlyWhenNothingIsDropped) {
  parseBody("input %x: !firrtl.const.UInt<8>",
            "%0 = firrtl.constcast %x : (!firrtl.const.UInt<8>) -> "
            "!firrtl.const.UInt<8>\n"
            "%1 = firrtl.constcast %x : (!firrtl.const.UInt<8>) -> "
            "!firrtl.UInt<8>");
  EXPECT_EQ(dyn_cast<Value>(fold(ops[0])), args[0]);
  // Dropping const gives another type, so %x cannot stand in for the result.
  EXPECT_FALSE(fold(ops[1]));
}

//===----------------------------------------------------------------------===//
// Aggregate creation
//===----------------------------------------------------------------------===//

TEST_F(ExpressionFold, CreateOfConstantsIsAnArray) {
  parseBody("input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<1>, input %c: "
            "!firrtl.UInt",
            "%0 = firrtl.bundlecreate %a, %b : (!firrtl.UInt<8>, "
            "!firrtl.UInt<1>) -> !firrtl.Bundle<x: UInt<8>, y: UInt<1>>\n"
            "%1 = firrtl.vectorcreate %a, %a : (!firrtl.UInt<8>, "
            "!firrtl.UInt<8>) -> !firrtl.Vec<2, UInt<8>>\n"
            "%2 = firrtl.bundlecreate %c : (!firrtl.UInt) -> "
            "!firrtl.Bundle<x: UInt>");
  // If the fold gave a value, the inner cast yields null, which the outer cast passes on for the
  // assertion below to report.
  auto bundle = dyn_cast_or_null<ArrayAttr>(
      dyn_cast<Attribute>(fold(ops[0], {u8(7), u1(true)})));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle, ArrayAttr::get(&ctx, {u8(7), u1(true)}));
  // The op uses %a twice but is given 1 and 2, which shows that the fold goes by the operand
  // attributes and keeps their order.
  auto vector = dyn_cast_or_null<ArrayAttr>(
      dyn_cast<Attribute>(fold(ops[1], {u8(1), u8(2)})));
  EXPECT_EQ(vector, ArrayAttr::get(&ctx, {u8(1), u8(2)}));
  // One operand not constant: no fold.
  EXPECT_FALSE(fold(ops[0], {u8(7), Attribute()}));
  // A result of unknown width never folds to a constant.
  auto unknownWidth = IntegerAttr::get(
      IntegerType::get(&ctx, 3, IntegerType::Unsigned), 5);
  // The operand is constant here, so it is the unknown width of the field that stops the fold.
  EXPECT_FALSE(fold(ops[2], {unknownWidth}));
}

TEST_F(ExpressionFold, CreateOfAllSubElementsIsTheSource) {
  parseBody(
      "input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, input %y: "
      "!firrtl.Bundle<a: UInt<1>, b: UInt<2>>, input %v: !firrtl.Vec<2, UInt<3>>",
      // 0-2: the fields of %x in order, rebuilt.
      "%0 = firrtl.subfield %x[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) "
      "-> !firrtl.UInt<1>\n"
      "%1 = firrtl.subfield %x[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) "
      "-> !firrtl.UInt<2>\n"
      "%2 = firrtl.bundlecreate %0, %1 : (!firrtl.UInt<1>, !firrtl.UInt<2>) "
      "-> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>\n"
      // 3-4: a field of another bundle mixed in.
      "%3 = firrtl.subfield %y[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) "
      "-> !firrtl.UInt<2>\n"
      "%4 = firrtl.bundlecreate %0, %3 : (!firrtl.UInt<1>, !firrtl.UInt<2>) "
      "-> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>\n"
      // 5: the same fields under other names: a different type.
      "%5 = firrtl.bundlecreate %0, %1 : (!firrtl.UInt<1>, !firrtl.UInt<2>) "
      "-> !firrtl.Bundle<p: UInt<1>, q: UInt<2>>\n"
      // 6-8: the elements of %v, in order and swapped.
      "%6 = firrtl.subindex %v[0] : (!firrtl.Vec<2, UInt<3>>) -> "
      "!firrtl.UInt<3>\n"
      "%7 = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<3>>) -> "
      "!firrtl.UInt<3>\n"
      "%8 = firrtl.vectorcreate %6, %7 : (!firrtl.UInt<3>, !firrtl.UInt<3>) "
      "-> !firrtl.Vec<2, UInt<3>>\n"
      "%9 = firrtl.vectorcreate %7, %6 : (!firrtl.UInt<3>, !firrtl.UInt<3>) "
      "-> !firrtl.Vec<2, UInt<3>>");
  EXPECT_EQ(dyn_cast<Value>(fold(ops[2])), args[0]);
  // The operand types equal those of %x, so the folder has to compare where each field comes from.
  EXPECT_FALSE(fold(ops[4]));
  EXPECT_FALSE(fold(ops[5]));
  EXPECT_EQ(dyn_cast<Value>(fold(ops[8])), args[2]);
  // Type and source are right, and the order of the indices alone rules this one out.
  EXPECT_FALSE(fold(ops[9]));
}

//===----------------------------------------------------------------------===//
// Multiplexer cell and temporal logic
//===----------------------------------------------------------------------===//

TEST_F(ExpressionFold, Mux2Cell) {
  parseBody("input %s: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %b: "
            "!firrtl.UInt<8>, input %n: !firrtl.UInt<4>",
            "%0 = firrtl.int.mux2cell %s, %a, %b : (!firrtl.UInt<1>, "
            "!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>\n"
            "%1 = firrtl.int.mux2cell %s, %a, %a : (!firrtl.UInt<1>, "
            "!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>\n"
            "%2 = firrtl.int.mux2cell %s, %n, %a : (!firrtl.UInt<1>, "
            "!firrtl.UInt<4>, !firrtl.UInt<8>) -> !firrtl.UInt<8>");
  Value a = args[1], b = args[2];
  // sel is the constant of the selector; fold leaves the two data operands null. A null expected
  // value means that no existing value is returned.
  struct Case {
    Operation *op;
    Attribute sel;
    Value expected;
  } cases[] = {
      {ops[0], u1(true), a},      // high for 1
      {ops[0], u1(false), b},     // low for 0
      {ops[0], Attribute(), {}},  // unknown selector
      {ops[1], Attribute(), a},   // both sides equal
      {ops[2], u1(false), a},     // low has the result type
      {ops[2], u1(true), {}},     // high is narrower than the result
  };
  for (auto [i, c] : llvm::enumerate(cases)) {
    OpFoldResult result = fold(c.op, {c.sel});
    // An empty result becomes a null Value, so rows without a fold are compared like the others.
    EXPECT_EQ(result ? dyn_cast<Value>(result) : Value(), c.expected)
        << "case " << i;
  }
}

TEST_F(ExpressionFold, LTLAndAndImplicationDropATrueOperand) {
  parseBody("input %p: !firrtl.UInt<1>, input %q: !firrtl.UInt<1>",
            "%0 = firrtl.int.ltl.and %p, %q : (!firrtl.UInt<1>, "
            "!firrtl.UInt<1>) -> !firrtl.UInt<1>\n"
            "%1 = firrtl.int.ltl.implication %p, %q : (!firrtl.UInt<1>, "
            "!firrtl.UInt<1>) -> !firrtl.UInt<1>");
  Value p = args[0], q = args[1];
  // A true operand of the conjunction gives the other side. For the implication this holds on the
  // left only: true implies q is q, but p implies true is not p. A false operand is not expected
  // to give back either side.
  struct Case {
    Operation *op;
    Attribute lhs, rhs;
    Value expected;
  } cases[] = {
      {ops[0], u1(true), {}, q},  {ops[0], {}, u1(true), p},
      {ops[0], u1(false), {}, {}}, {ops[0], {}, {}, {}},
      {ops[1], u1(true), {}, q},  {ops[1], {}, u1(true), {}},
  };
  for (auto [i, c] : llvm::enumerate(cases)) {
    OpFoldResult result = fold(c.op, {c.lhs, c.rhs});
    EXPECT_EQ(result ? dyn_cast<Value>(result) : Value(), c.expected)
        << "case " << i;
  }
}

TEST_F(ExpressionFold, LTLOpsCreatedWithAnExplicitType) {
  parseBody("input %p: !firrtl.UInt<1>", "");
  // The owner of a port argument is the module's body block, so the new ops are appended there.
  builder.setInsertionPointToEnd(args[0].getOwner());
  auto type = UIntType::get(&ctx, 1);
  // The result type is passed by the caller, and the next check makes sure that it is the one the
  // op gets.
  auto one = LTLAndIntrinsicOp::create(builder, builder.getUnknownLoc(), type,
                                       args[0], args[0]);
  EXPECT_EQ(one.getType(), type);
  auto implication = LTLImplicationIntrinsicOp::create(
      builder, builder.getUnknownLoc(), type, args[0], args[0]);
  EXPECT_EQ(implication.getType(), type);
}

//===----------------------------------------------------------------------===//
// Property constants
//===----------------------------------------------------------------------===//

TEST_F(ExpressionFold, PropertyConstantsFoldToTheirValue) {
  parseBody("", "%0 = firrtl.string \"x\"\n%1 = firrtl.integer -3\n"
                "%2 = firrtl.bool true\n%3 = firrtl.double 1.5");
  for (Operation *op : ops) {
    // The trait marks the op as a constant to generic folding code, which counts on its fold to
    // return the value.
    ASSERT_TRUE(op->hasTrait<OpTrait::ConstantLike>()) << op->getName().getStringRef().str();
    EXPECT_EQ(dyn_cast<Attribute>(fold(op)), op->getAttr("value"))
        << op->getName().getStringRef().str();
  }
}

TEST_F(ExpressionFold, IntegerPropertiesAreAlwaysSigned) {
  // This module owns the op built below. The later parseBody replaces it, so the checks on that op
  // have to come first.
  module = ModuleOp::create(builder.getUnknownLoc());
  builder.setInsertionPointToEnd(module->getBody());
  // An unsigned 255 keeps its value: it gains a sign bit.
  auto op = FIntegerConstantOp::create(builder, builder.getUnknownLoc(),
                                       llvm::APSInt(llvm::APInt(8, 255), true));
  auto type = cast<IntegerType>(op.getValueAttr().getType());
  EXPECT_TRUE(type.isSignedInteger());
  // 255 fills 8 bits, and the ninth holds the sign. Read as a signed 8-bit number it would be -1.
  EXPECT_EQ(type.getWidth(), 9u);
  EXPECT_EQ(op.getValue().getSExtValue(), 255);
  // The parser stores the smallest signed width.
  parseBody("", "%0 = firrtl.integer -3\n%1 = firrtl.integer 4");
  auto minus3 = cast<FIntegerConstantOp>(ops[0]).getValueAttr();
  // Three signed bits reach from -4 to 3, so -3 just fits, as 101.
  EXPECT_EQ(minus3.getType(), IntegerType::get(&ctx, 3, IntegerType::Signed));
  EXPECT_EQ(minus3.getValue().getSExtValue(), -3);
  auto four = cast<FIntegerConstantOp>(ops[1]).getValueAttr();
  // 4 is 100 in binary, which three signed bits would read as -4, so a fourth bit is needed.
  EXPECT_EQ(four.getType(), IntegerType::get(&ctx, 4, IntegerType::Signed));
}

TEST_F(ExpressionFold, PropertyConstantsAreMaterialized) {
  module = ModuleOp::create(builder.getUnknownLoc());
  builder.setInsertionPointToEnd(module->getBody());
  auto *dialect = ctx.getLoadedDialect<FIRRTLDialect>();
  auto loc = builder.getUnknownLoc();
  // Gives the op created at the builder's insertion point, or null when the dialect does not
  // accept the attribute for the type.
  auto materialize = [&](Attribute value, Type type) {
    return dialect->materializeConstant(builder, value, type, loc);
  };
  auto *string = materialize(builder.getStringAttr("s"), StringType::get(&ctx));
  ASSERT_TRUE(isa_and_nonnull<StringConstantOp>(string));
  EXPECT_EQ(cast<StringConstantOp>(string).getValue(), "s");
  auto *integer = materialize(builder.getI64IntegerAttr(-7),
                              FIntegerType::get(&ctx));
  ASSERT_TRUE(isa_and_nonnull<FIntegerConstantOp>(integer));
  // A signless value is read as signed.
  EXPECT_EQ(cast<FIntegerConstantOp>(integer).getValueAttr(),
            IntegerAttr::get(IntegerType::get(&ctx, 64, IntegerType::Signed),
                             -7));
  auto *boolean = materialize(builder.getBoolAttr(true), BoolType::get(&ctx));
  ASSERT_TRUE(isa_and_nonnull<BoolConstantOp>(boolean));
  EXPECT_TRUE(cast<BoolConstantOp>(boolean).getValue());
  // A single-precision value is stored as a double.
  auto *real = materialize(builder.getF32FloatAttr(0.5f), DoubleType::get(&ctx));
  ASSERT_TRUE(isa_and_nonnull<DoubleConstantOp>(real));
  // 0.5 is exact in both precisions, so an exact comparison is sound here.
  EXPECT_EQ(cast<DoubleConstantOp>(real).getValue().convertToDouble(), 0.5);
  // Verifies the four constants as they stand in the module, before the refused pairs are tried.
  EXPECT_TRUE(succeeded(verify(*module)));
  // Mismatched pairs are not materialized.
  EXPECT_FALSE(materialize(builder.getStringAttr("s"), BoolType::get(&ctx)));
  EXPECT_FALSE(materialize(builder.getBoolAttr(true), StringType::get(&ctx)));
  // Being a number is not enough: a float attribute is refused for an integer property.
  EXPECT_FALSE(materialize(builder.getF64FloatAttr(1.0), FIntegerType::get(&ctx)));
}

//===----------------------------------------------------------------------===//
// Effects: expressions may be removed when unused, statements never.
//===----------------------------------------------------------------------===//

TEST_F(ExpressionFold, ExpressionsArePureStatementsAreNot) {
  parseBody(
      "input %clk: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %a: "
      "!firrtl.UInt<8>, input %b: !firrtl.Bool",
      // Expressions.
      "%0 = firrtl.ref.send %a : (!firrtl.UInt<8>) -> !firrtl.Probe<UInt<8>>\n"
      "%1 = firrtl.verbatim.expr \"x\" : () -> !firrtl.UInt<1>\n"
      "%2 = firrtl.int.ltl.delay %en, 1 : (!firrtl.UInt<1>) -> "
      "!firrtl.UInt<1>\n"
      "%3, %4 = firrtl.int.plusargs.value \"V=%d\" : !firrtl.UInt<8>\n"
      "%5 = firrtl.string \"s\"\n"
      "%6 = firrtl.time : !firrtl.FString\n"
      // Statements and intrinsics whose meaning is not known.
      "firrtl.property_assert %b, \"m\" : !firrtl.Bool\n"
      "firrtl.int.verif.assert %en : !firrtl.UInt<1>\n"
      "firrtl.int.unclockedassume %en, %en, \"m\"() : !firrtl.UInt<1>, "
      "!firrtl.UInt<1>\n"
      "firrtl.int.fpgaprobe %clk, %a : !firrtl.Clock, !firrtl.UInt<8>\n"
      "%7 = firrtl.int.generic \"demo\" %a : (!firrtl.UInt<8>) -> "
      "!firrtl.UInt<8>\n"
      "%8 = firrtl.int.dpi.call \"f\"(%a) : (!firrtl.UInt<8>) -> "
      "!firrtl.UInt<8>\n"
      "firrtl.int.view \"v\", #firrtl.augmented_bundle<{}>, %a : "
      "!firrtl.UInt<8>");
  // Counts ops, not results: %3 and %4 come from one op. Six expressions and seven others make 13,
  // and a line added to the body has to be matched in this count and in the split at 6 below.
  ASSERT_EQ(ops.size(), 13u);
  for (Operation *op : ArrayRef(ops).take_front(6))
    EXPECT_TRUE(isMemoryEffectFree(op)) << op->getName().getStringRef().str();
  // An op that declares nothing about its effects is treated as having unknown ones and fails this
  // query too. The generic and DPI ops have results that nothing uses, and they still must not
  // look removable.
  for (Operation *op : ArrayRef(ops).drop_front(6))
    EXPECT_FALSE(isMemoryEffectFree(op)) << op->getName().getStringRef().str();
}
