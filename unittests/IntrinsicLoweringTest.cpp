// Generic intrinsics turned into dedicated ops by the FIRRTL converters:
// operands and attributes of each converter, the count, and the checks.

#include "norvex/Dialect/FIRRTL/FIRRTLIntrinsicLowering.h"
#include "TestSupport.h"
#include "mlir/IR/Diagnostics.h"
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Runs modules of generic intrinsic ops through a lowering table and compares the ops, counts and
// diagnostics that come out. A test first calls build, which wraps a body in a circuit with fixed
// ports, then lower, which converts the module in place, and then reads the ops now in the body.
// The table is filled once, in the constructor, and serves each lowering a test makes. The
// messages are state shared between lower and the test body, and they hold the output of the
// latest lowering only.
class IntrinsicLoweringTest : public test::CircuitTest {
protected:
  // The base class subobject is built before the members, so the context already exists when the
  // table takes its address. The converters must be registered here, before a test lowers
  // anything.
  IntrinsicLoweringTest() : table(&context) {
    IntrinsicLoweringInterfaceCollection(&context).populateIntrinsicLowerings(
        table);
  }

  // A module whose ports are %clk, %a, %b, %rst, %w, %sel, holding `body`.
  FModuleOp build(const std::string &body) {
    // The port order fixes the argument numbers that the expected operands use: %clk is 0, %a 1,
    // %b 2, %rst 3, %w 4 and %sel 5. A new port has to go at the end, or the numbers in the rows
    // shift.
    parse("firrtl.circuit \"M\" {\n"
          "  firrtl.module @M(input %clk: !firrtl.Clock, input %a: "
          "!firrtl.UInt<1>, input %b: !firrtl.UInt<1>, input %rst: "
          "!firrtl.AsyncReset, input %w: !firrtl.UInt<8>, input %sel: "
          "!firrtl.UInt<2>) {\n" +
          body + "\n  }\n}\n");
    // Without a parsed module the result is a null op, so callers assert on it before use.
    if (!module)
      return {};
    return *circuit().getBodyBlock()->getOps<FModuleOp>().begin();
  }

  // Runs `lower`, collecting the diagnostics' messages.
  mlir::FailureOr<unsigned> lower(FModuleOp m, bool allowUnknown = false) {
    // A test may lower twice, and its second check must not see messages of the first run.
    messages.clear();
    // The handler lives only for this call, so diagnostics from parsing or from a later verify do
    // not land in the list. Returning success marks a diagnostic as handled, which keeps it from
    // going on to other handlers.
    mlir::ScopedDiagnosticHandler handler(&context, [&](mlir::Diagnostic &d) {
      messages.push_back(d.str());
      return mlir::success();
    });
    return table.lower(m, allowUnknown);
  }

  // The printed form carries the type of an integer and the quotes of a string, so expected values
  // are written as "3 : i64" or "\"L\"".
  static std::string print(mlir::Attribute attr) {
    std::string text;
    llvm::raw_string_ostream os(text);
    attr.print(os);
    return text;
  }

  IntrinsicLowerings table;
  // Texts in the order they were emitted, without severity or location.
  std::vector<std::string> messages;
};

// The dedicated op expected, its operands as port numbers, and its
// attributes as printed ("" for absent).
struct ConvertRow {
  std::string opName;
  // Listed in the op's own operand order, and a port may repeat, as in {1, 4, 4}.
  std::vector<unsigned> operands;
  // Only the attributes named here are compared; one that is left out of the list is not checked
  // at all.
  std::vector<std::pair<const char *, const char *>> attrs;
};

// Each row is built in a circuit of its own, so the count must be exactly 1 and the first op of
// the body must be the converted one.
TEST_F(IntrinsicLoweringTest, EachConverterBuildsItsOp) {
  std::vector<std::pair<std::string, ConvertRow>> rows;
  // The generic text starts at the quoted intrinsic name. The loop below puts the op name in front
  // of it, and a result name where one is needed.
  auto add = [&](std::string generic, std::string op,
                 std::vector<unsigned> operands,
                 std::vector<std::pair<const char *, const char *>> attrs =
                     {}) {
    rows.push_back({generic, ConvertRow{op, operands, attrs}});
  };
  add("\"norvex_clock_gate\" %clk, %a : (!firrtl.Clock, !firrtl.UInt<1>) -> "
      "!firrtl.Clock",
      "firrtl.int.clockgate", {0, 1});
  // The third operand is optional. This row also shows that an EXTRA parameter does not stop this
  // converter, while norvex_is_x refuses one in ChecksReportOnTheOp.
  add("\"norvex_clock_gate\" parameters [<EXTRA: i32 = 1>] %clk, %a, %b : "
      "(!firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.Clock",
      "firrtl.int.clockgate", {0, 1, 2});
  add("\"norvex_clock_inverter\" %clk : (!firrtl.Clock) -> !firrtl.Clock",
      "firrtl.int.clockinverter", {0});
  // The parameter keeps its value and type but changes its name, from POW_2 to pow2.
  add("\"norvex_clock_divider\" parameters [<POW_2: i64 = 3>] %clk : "
      "(!firrtl.Clock) -> !firrtl.Clock",
      "firrtl.int.clockdivider", {0}, {{"pow2", "3 : i64"}});
  add("\"norvex_has_been_reset\" %clk, %rst : (!firrtl.Clock, "
      "!firrtl.AsyncReset) -> !firrtl.UInt<1>",
      "firrtl.int.hasbeenreset", {0, 3});
  add("\"norvex_is_x\" %w : (!firrtl.UInt<8>) -> !firrtl.UInt<1>",
      "firrtl.int.isx", {4});
  add("\"norvex_size_of\" %w : (!firrtl.UInt<8>) -> !firrtl.UInt<32>",
      "firrtl.int.sizeof", {4});
  add("\"norvex_plus_args_test\" parameters [<FORMAT: none = \"v=%d\">] : () "
      "-> !firrtl.UInt<1>",
      "firrtl.int.plusargs.test", {}, {{"formatString", "\"v=%d\""}});
  add("\"norvex_mux2_cell\" %a, %w, %w : (!firrtl.UInt<1>, !firrtl.UInt<8>, "
      "!firrtl.UInt<8>) -> !firrtl.UInt<8>",
      "firrtl.int.mux2cell", {1, 4, 4});
  add("\"norvex_mux4_cell\" %sel, %w, %w, %w, %w : (!firrtl.UInt<2>, "
      "!firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> "
      "!firrtl.UInt<8>",
      "firrtl.int.mux4cell", {5, 4, 4, 4, 4});
  // These six share one shape, so the suffix alone builds both names. Using two different ports
  // means that swapped operands would show up as {2, 1}.
  for (std::string op :
       {"and", "or", "intersect", "concat", "until", "implication"})
    add("\"norvex_ltl_" + op +
            "\" %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> "
            "!firrtl.UInt<1>",
        "firrtl.int.ltl." + op, {1, 2});
  add("\"norvex_ltl_not\" %a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.not", {1});
  add("\"norvex_ltl_eventually\" %a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.eventually", {1});
  // The clock comes second here, so {1, 0} also shows that operands keep their written order.
  add("\"norvex_ltl_clock\" %a, %clk : (!firrtl.UInt<1>, !firrtl.Clock) -> "
      "!firrtl.UInt<1>",
      "firrtl.int.ltl.clock", {1, 0});
  add("\"norvex_ltl_delay\" parameters [<DELAY: i64 = 2>, <LENGTH: i64 = 1>] "
      "%a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.delay", {1}, {{"delay", "2 : i64"}, {"length", "1 : i64"}});
  // A missing LENGTH must leave the attribute absent, not filled with a default.
  add("\"norvex_ltl_delay\" parameters [<DELAY: i64 = 2>] %a : "
      "(!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.delay", {1}, {{"delay", "2 : i64"}, {"length", ""}});
  add("\"norvex_ltl_repeat\" parameters [<BASE: i64 = 2>, <MORE: i64 = 4>] "
      "%a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.repeat", {1}, {{"base", "2 : i64"}, {"more", "4 : i64"}});
  add("\"norvex_ltl_go_to_repeat\" parameters [<BASE: i64 = 1>] %a : "
      "(!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.gotorepeat", {1}, {{"base", "1 : i64"}, {"more", ""}});
  // A MORE of 0 is a value of its own and must be kept as "0 : i64", unlike the row above, where
  // MORE is missing and the attribute is absent.
  add("\"norvex_ltl_non_consecutive_repeat\" parameters [<BASE: i64 = 1>, "
      "<MORE: i64 = 0>] %a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.nonconsecutiverepeat", {1},
      {{"base", "1 : i64"}, {"more", "0 : i64"}});
  add("\"norvex_ltl_past\" parameters [<DELAY: i64 = 5>] %a : "
      "(!firrtl.UInt<1>) -> !firrtl.UInt<1>",
      "firrtl.int.ltl.past", {1}, {{"delay", "5 : i64"}});
  // These ops have no result, so the type ends in "-> ()", which the loop below looks for.
  for (const char *kind : {"assert", "assume", "cover", "require", "ensure"}) {
    add(std::string("\"norvex_verif_") + kind +
            "\" parameters [<LABEL: none = \"L\">] %a, %b : "
            "(!firrtl.UInt<1>, !firrtl.UInt<1>) -> ()",
        std::string("firrtl.int.verif.") + kind, {1, 2},
        {{"label", "\"L\""}});
  }
  add("\"norvex_verif_assert\" %a : (!firrtl.UInt<1>) -> ()",
      "firrtl.int.verif.assert", {1}, {{"label", ""}});
  // Both parameters are renamed: FORMAT arrives as message and LABEL as name.
  add("\"norvex_unclocked_assume\" parameters [<FORMAT: none = \"x=%d\">, "
      "<LABEL: none = \"n\">] %a, %b, %w : (!firrtl.UInt<1>, !firrtl.UInt<1>, "
      "!firrtl.UInt<8>) -> ()",
      "firrtl.int.unclockedassume", {1, 2, 4},
      {{"message", "\"x=%d\""}, {"name", "\"n\""}});
  add("\"norvex_fpga_probe\" %clk, %w : (!firrtl.Clock, !firrtl.UInt<8>) -> "
      "()",
      "firrtl.int.fpgaprobe", {0, 4});
  // INPUT_NAMES is one string that is split at the semicolon, so "x;y" becomes an array of two
  // names.
  add("\"norvex_dpi_call\" parameters [<FUNCTION_NAME: none = \"f\">, "
      "<INPUT_NAMES: none = \"x;y\">, <OUTPUT_NAME: none = \"o\">] %a, %w, %b "
      ": (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<1>) -> "
      "!firrtl.UInt<8>",
      "firrtl.int.dpi.call", {1, 4, 2},
      {{"functionName", "\"f\""},
       {"inputNames", "[\"x\", \"y\"]"},
       {"outputName", "\"o\""}});
  // With IS_CLOCKED set, the clock leads the operands. No INPUT_NAMES means no inputNames
  // attribute, rather than an empty array.
  add("\"norvex_dpi_call\" parameters [<FUNCTION_NAME: none = \"g\">, "
      "<IS_CLOCKED: i64 = 1>] %clk, %a, %w : (!firrtl.Clock, "
      "!firrtl.UInt<1>, !firrtl.UInt<8>) -> ()",
      "firrtl.int.dpi.call", {0, 1, 4},
      {{"functionName", "\"g\""}, {"inputNames", ""}});
  // The INFO dictionary is expected back wrapped as an augmented bundle attribute, with its
  // entries unchanged.
  add("\"norvex_view\" parameters [<NAME: none = \"v\">, <INFO: none = "
      "{class = \"x\", defName = \"V\", elements = []}>, <YAML: none = "
      "\"v.yaml\">] %a, %w : (!firrtl.UInt<1>, !firrtl.UInt<8>) -> ()",
      "firrtl.int.view", {1, 4},
      {{"name", "\"v\""},
       {"yamlFile", "\"v.yaml\""},
       {"augmentedType",
        "#firrtl.augmented_bundle<{class = \"x\", defName = \"V\", "
        "elements = []}>"}});

  for (auto &[generic, row] : rows) {
    SCOPED_TRACE(generic);
    // The MLIR parser rejects a result name on an op that has no results, so "%x = " is added only
    // when the type does not end in "-> ()". An empty operand list, as in "() -> !firrtl.UInt<1>",
    // does not match this search.
    bool hasResult = generic.find("-> ()") == std::string::npos;
    FModuleOp m = build(std::string(hasResult ? "%x = " : "") +
                        "firrtl.int.generic " + generic);
    ASSERT_TRUE(m);
    auto count = lower(m);
    // The first message is streamed only if there is one, since a failure without diagnostics
    // would otherwise index an empty vector.
    ASSERT_TRUE(mlir::succeeded(count)) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(*count, 1u);
    EXPECT_TRUE(mlir::succeeded(mlir::verify(*module)));
    mlir::Operation *op = &m.getBodyBlock()->front();
    EXPECT_EQ(op->getName().getStringRef(), row.opName);
    std::vector<unsigned> operands;
    // The cast requires each operand to be a port of the module, so a converter that put another
    // op in between would stop the test here.
    for (mlir::Value v : op->getOperands())
      operands.push_back(llvm::cast<mlir::BlockArgument>(v).getArgNumber());
    EXPECT_EQ(operands, row.operands);
    for (auto [name, value] : row.attrs) {
      // An absent attribute is a null one and is turned into "", the value a row uses to demand
      // absence.
      mlir::Attribute attr = op->getAttr(name);
      EXPECT_EQ(attr ? print(attr) : "", value) << name;
    }
  }
}

// The generic op returns one bundle while the dedicated op has two separate results. The node is
// there as a user of the bundle, to show that its input is replaced.
TEST_F(IntrinsicLoweringTest, PlusArgsValueIsBundledAgain) {
  FModuleOp m = build(
      "%x = firrtl.int.generic \"norvex_plus_args_value\" parameters "
      "[<FORMAT: none = \"v=%d\">] : () -> !firrtl.Bundle<found: UInt<1>, "
      "result: UInt<8>>\n"
      "%n = firrtl.node \"n\" %x : !firrtl.Bundle<found: UInt<1>, result: "
      "UInt<8>>");
  ASSERT_TRUE(m);
  auto count = lower(m);
  ASSERT_TRUE(mlir::succeeded(count));
  // Two ops are created but one generic op is converted, and the count follows the latter.
  EXPECT_EQ(*count, 1u);
  ASSERT_TRUE(mlir::succeeded(mlir::verify(*module)));
  auto value = llvm::dyn_cast<PlusArgsValueIntrinsicOp>(
      &m.getBodyBlock()->front());
  ASSERT_TRUE(value);
  EXPECT_EQ(value.getFormatString(), "v=%d");
  // Stepping with getNextNode also pins the order: the value op, then the bundle built from its
  // results, then the old user.
  auto bundle = llvm::dyn_cast<BundleCreateOp>(value->getNextNode());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->getOperand(0), value.getFound());
  EXPECT_EQ(bundle->getOperand(1), value.getResult());
  auto node = llvm::dyn_cast<NodeOp>(bundle->getNextNode());
  ASSERT_TRUE(node);
  EXPECT_EQ(node.getInput(), bundle->getResult(0));
}

// Three ops form a chain in the module body, where each uses the result before it, and a fourth
// sits inside a when block. The expected 4 is therefore 3 + 1, and the lowering has to reach
// nested regions.
TEST_F(IntrinsicLoweringTest, CountsEveryConvertedOp) {
  FModuleOp m = build(
      "%x = firrtl.int.generic \"norvex_is_x\" %w : (!firrtl.UInt<8>) -> "
      "!firrtl.UInt<1>\n"
      "%y = firrtl.int.generic \"norvex_ltl_not\" %x : (!firrtl.UInt<1>) -> "
      "!firrtl.UInt<1>\n"
      "firrtl.int.generic \"norvex_verif_assert\" %y : (!firrtl.UInt<1>) -> "
      "()\n"
      "firrtl.when %a : !firrtl.UInt<1> {\n"
      "  firrtl.int.generic \"norvex_verif_cover\" %b : (!firrtl.UInt<1>) -> ()\n"
      "}");
  ASSERT_TRUE(m);
  auto count = lower(m);
  ASSERT_TRUE(mlir::succeeded(count));
  EXPECT_EQ(*count, 4u);
  EXPECT_TRUE(mlir::succeeded(mlir::verify(*module)));
  bool anyGeneric = false;
  // The walk visits nested regions too, so a generic op left inside the when block would be found.
  m.walk([&](GenericIntrinsicOp) { anyGeneric = true; });
  EXPECT_FALSE(anyGeneric);
  // Nothing left to convert.
  EXPECT_EQ(*lower(m), 0u);
}

TEST_F(IntrinsicLoweringTest, ChecksReportOnTheOp) {
  struct Row {
    const char *generic;
    const char *message;
  };
  // Most messages are written without the op prefix, which the loop adds. The i128 value is 2 to
  // the power 65, so its low 64 bits are all zero and plain truncation would read it as 0. The
  // last row passes the converter's own checks and fails only when the built op is verified.
  const Row rows[] = {
      {"%x = firrtl.int.generic \"norvex_ltl_and\" %a : (!firrtl.UInt<1>) -> "
       "!firrtl.UInt<1>",
       "intrinsic 'norvex_ltl_and' expects 2 operands"},
      {"%x = firrtl.int.generic \"norvex_clock_divider\" %clk : "
       "(!firrtl.Clock) -> !firrtl.Clock",
       "intrinsic 'norvex_clock_divider' missing parameter 'POW_2'"},
      {"%x = firrtl.int.generic \"norvex_is_x\" parameters [<X: i32 = 1>] "
       "%w : (!firrtl.UInt<8>) -> !firrtl.UInt<1>",
       "intrinsic 'norvex_is_x' unexpected parameter 'X'"},
      {"firrtl.int.generic \"norvex_is_x\" %w : (!firrtl.UInt<8>) -> ()",
       "intrinsic 'norvex_is_x' must have a result"},
      {"firrtl.int.generic \"norvex_clock_gate\" %clk : (!firrtl.Clock) -> "
       "()",
       "intrinsic 'norvex_clock_gate' expects 2 to 3 operands"},
      {"%x = firrtl.int.generic \"norvex_ltl_delay\" parameters [<DELAY: "
       "none = \"2\">] %a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>",
       "intrinsic 'norvex_ltl_delay' parameter 'DELAY' must be an integer"},
      {"%x = firrtl.int.generic \"norvex_plus_args_value\" parameters "
       "[<FORMAT: none = \"v\">] : () -> !firrtl.UInt<8>",
       "intrinsic 'norvex_plus_args_value' must return a bundle {found: "
       "UInt<1>, result}"},
      {"%x = firrtl.int.generic \"norvex_ltl_past\" parameters [<DELAY: i128 "
       "= 36893488147419103232>] %a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>",
       "intrinsic 'norvex_ltl_past' parameter 'DELAY' does not fit in 64 "
       "bits"},
      {"%x = firrtl.int.generic \"norvex_is_x\" %w : (!firrtl.UInt<8>) -> "
       "!firrtl.UInt<8>",
       "'firrtl.int.isx' op result #0 must be a 1-bit UInt, but got "
       "'!firrtl.UInt<8>'"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.generic);
    FModuleOp m = build(row.generic);
    ASSERT_TRUE(m);
    EXPECT_TRUE(mlir::failed(lower(m)));
    // Check failures are errors of the generic op; a built op that does not
    // verify reports its own error.
    std::string expected = row.message;
    // A leading quote marks a message that already names its op, here firrtl.int.isx.
    if (expected[0] != '\'')
      expected = "'firrtl.int.generic' op " + expected;
    // Comparing the whole vector also fails on a second diagnostic, so one bad op must give
    // exactly one message.
    EXPECT_EQ(messages, std::vector<std::string>{expected});
    // A refused op stays as it was.
    EXPECT_TRUE(llvm::isa<GenericIntrinsicOp>(m.getBodyBlock()->front()));
  }
}

// The first module mixes an unknown name, a wrong operand count and a valid op, to show that the
// first error does not end the run.
TEST_F(IntrinsicLoweringTest, EveryBadOpIsReportedAndUnknownNamesAreOptional) {
  FModuleOp m = build(
      "firrtl.int.generic \"nope\" %a : (!firrtl.UInt<1>) -> ()\n"
      "%x = firrtl.int.generic \"norvex_ltl_not\" %a, %b : (!firrtl.UInt<1>, "
      "!firrtl.UInt<1>) -> !firrtl.UInt<1>\n"
      "%y = firrtl.int.generic \"norvex_is_x\" %w : (!firrtl.UInt<8>) -> "
      "!firrtl.UInt<1>");
  ASSERT_TRUE(m);
  EXPECT_TRUE(mlir::failed(lower(m)));
  // Messages follow the order of the ops in the body.
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "'firrtl.int.generic' op unknown intrinsic 'nope'",
                "'firrtl.int.generic' op intrinsic 'norvex_ltl_not' expects 1 "
                "operands"}));

  // Allowed, an unknown name is left in place and is not counted.
  FModuleOp n = build(
      "firrtl.int.generic \"nope\" %a : (!firrtl.UInt<1>) -> ()\n"
      "%y = firrtl.int.generic \"norvex_is_x\" %w : (!firrtl.UInt<8>) -> "
      "!firrtl.UInt<1>");
  ASSERT_TRUE(n);
  // This run clears the two messages left by the failing one, so the empty list checked below
  // speaks for this module alone.
  auto count = lower(n, /*allowUnknown=*/true);
  ASSERT_TRUE(mlir::succeeded(count));
  EXPECT_EQ(*count, 1u);
  EXPECT_TRUE(messages.empty());
  // The unknown op must still be first in the body, with its name unchanged.
  auto generic = llvm::dyn_cast<GenericIntrinsicOp>(n.getBodyBlock()->front());
  ASSERT_TRUE(generic);
  EXPECT_EQ(generic.getIntrinsic(), "nope");
}

} // namespace
