//===- SVEmitOpsTest.cpp - building SV and Emit ops -------------------------===//
//
// The create forms that passes use to build macros, includes, verbatim text,
// interfaces and output files give IR that verifies and reads back as built.
//
//===----------------------------------------------------------------------===//

#include "TestSupport.h"
#include "norvex/Dialect/Emit/EmitOps.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Dialect/HW/HWTypes.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"

using namespace mlir;
using namespace norvex;

namespace {

// Each test starts from a freshly parsed circuit holding one module, Top, with an 8-bit port. It
// adds ops through builders whose insertion point it moves by hand, reads the accessors back and
// ends by verifying the whole module. The insertion point decides nesting: an op lands wherever
// the builder in use was last placed, so moving a statement can put its op into another region.
class SVEmitOpsTest : public test::CircuitTest {
protected:
  // A failed parse is a fatal failure, and GoogleTest then skips the test body, so the tests can
  // use the module without checking it.
  void SetUp() override {
    parse(R"(
      firrtl.circuit "Top" {
        firrtl.module @Top(input %a: !firrtl.UInt<8>) {}
      }
    )");
  }

  /// Verifies the module; on failure the diagnostic is printed.
  void expectVerifies() {
    // Returning success marks a diagnostic as handled, so it goes no further than this string and
    // shows up only as the message of the failed expectation.
    std::string message;
    ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
      message += diag.str() + "\n";
      return success();
    });
    EXPECT_TRUE(succeeded(verify(*module))) << message;
  }
};

TEST_F(SVEmitOpsTest, MacrosIncludesAndFiles) {
  auto circuit = this->circuit();
  Location loc = circuit.getLoc();
  // The insertion point stays just in front of Top, so the declarations and the first file come
  // before it, in the order they are created.
  auto builder = OpBuilder::atBlockBegin(circuit.getBodyBlock());

  // Declarations: no arguments and no Verilog name by default.
  auto plain = sv::MacroDeclOp::create(builder, loc, "layer_A");
  EXPECT_FALSE(plain.getArgs());
  EXPECT_FALSE(plain.getVerilogName());
  EXPECT_EQ(plain.getMacroIdentifier(), "layer_A");
  auto renamed = sv::MacroDeclOp::create(builder, loc, str("layers_Top_A_0"),
                                         ArrayAttr(), str("layers_Top_A"));
  // The identifier is the Verilog name if there is one and the symbol name otherwise: symbol
  // layers_Top_A_0 gives layers_Top_A here, while layer_A above stands for itself.
  EXPECT_EQ(renamed.getMacroIdentifier(), "layers_Top_A");

  // An output file gets its body without a callback; everything below is
  // built inside it.
  auto file = emit::FileOp::create(builder, loc, "layers-Top-A.sv");
  // Fatal, because the next lines use the body block, which a region without blocks does not have.
  // The check after it is a different one: the block exists but holds no ops.
  ASSERT_FALSE(file.getBody().empty());
  EXPECT_TRUE(file.getBodyBlock()->empty());
  builder.setInsertionPointToEnd(file.getBodyBlock());

  // References go by symbol name, layers_Top_A_0, and not by the Verilog name.
  auto guard = FlatSymbolRefAttr::get(renamed.getSymNameAttr());
  auto ifdef = sv::IfDefOp::create(builder, loc, guard, {}, {});
  // This call gives an else block whether or not the op already has one. The definition, the error
  // and the include below all land in it.
  builder.setInsertionPointToEnd(ifdef.getOrCreateElseBlock());
  // A definition without text defines the macro empty.
  auto def = sv::MacroDefOp::create(builder, loc, guard);
  EXPECT_EQ(def.getFormatString(), "");
  EXPECT_TRUE(def.getSymbols().empty());
  auto error = sv::MacroErrorOp::create(builder, loc, "A not enabled");
  EXPECT_EQ(error.getMessage(), "A not enabled");
  // The cast and the lookup by number below pin the numbering from both sides: 0 is Local and 1 is
  // System.
  auto include = sv::IncludeOp::create(
      builder, loc, static_cast<sv::IncludeStyle>(0), "layers-Top-B.sv");
  EXPECT_EQ(include.getStyle(), sv::IncludeStyle::Local);
  EXPECT_EQ(sv::symbolizeIncludeStyle(1), sv::IncludeStyle::System);

  // A definition with text and symbols, in a file filled by its callback.
  builder.setInsertionPointToEnd(circuit.getBodyBlock());
  // The parsed Top has no inner symbol x. The reference serves as an attribute for the symbol
  // list, and the verification at the end is expected to pass with it.
  auto path = hw::InnerRefAttr::get(str("Top"), str("x"));
  // Declared outside the callback so it can be inspected afterwards. It is null until the callback
  // assigns it, so the check that it is set also shows that the callback ran.
  sv::MacroDefOp textDef;
  auto refFile = emit::FileOp::create(builder, loc, str("ref_Top.sv"), [&] {
    textDef = sv::MacroDefOp::create(builder, loc, FlatSymbolRefAttr::get(
                                                       plain.getSymNameAttr()),
                                     "{{0}}.x", builder.getArrayAttr({path}));
  });
  ASSERT_TRUE(textDef);
  EXPECT_EQ(textDef->getBlock(), refFile.getBodyBlock());
  EXPECT_EQ(textDef.getFormatString(), "{{0}}.x");
  EXPECT_EQ(textDef.getSymbols()[0], path);

  // The forms without a location, on a builder that carries one.
  ImplicitLocOpBuilder implicit(loc, builder);
  // The implicit builder is a copy with its own insertion point. The callback has to build through
  // it, since it is the one the file is created with; an op made through the first builder would
  // miss the new body.
  auto json = emit::FileOp::create(implicit, "black-boxes.json", [&] {
    emit::VerbatimOp::create(implicit, "[]");
  });
  ASSERT_EQ(json.getBodyBlock()->getOperations().size(), 1u);
  EXPECT_EQ(cast<emit::VerbatimOp>(json.getBodyBlock()->front()).getText(),
            "[]");
  expectVerifies();
}

TEST_F(SVEmitOpsTest, VerbatimForms) {
  auto circuit = this->circuit();
  // Top is the only op of the parsed circuit and so the last one. It has to be fetched before
  // anything is appended behind it.
  auto top = cast<firrtl::FModuleOp>(circuit.getBodyBlock()->back());
  Location loc = circuit.getLoc();
  auto builder = OpBuilder::atBlockEnd(circuit.getBodyBlock());

  auto twine = sv::VerbatimOp::create(builder, loc, Twine("a") + "b");
  EXPECT_EQ(twine.getFormatString(), "ab");
  EXPECT_TRUE(twine.getSubstitutions().empty());
  EXPECT_TRUE(twine.getSymbols().empty());

  std::string text = "{{0}}";
  auto symbols = builder.getArrayAttr({FlatSymbolRefAttr::get(str("Top"))});
  // The text is a std::string variable here, a Twine above and a literal below, and each has to
  // select a create form.
  auto listed = sv::VerbatimOp::create(builder, loc, text, {}, symbols);
  EXPECT_EQ(listed.getSymbols(), symbols);

  ImplicitLocOpBuilder implicit(loc, builder);
  // This moves only the copy; the first builder stays at the end of the circuit. The op that takes
  // the port must be inside Top, because the port is an argument of that body block and cannot be
  // used outside it.
  implicit.setInsertionPointToEnd(top.getBodyBlock());
  Value port = top.getArgument(0);
  auto ref = hw::InnerRefAttr::get(str("Top"), str("view"));
  // Two placeholders face one operand and one symbol: {{0}} is meant for the port, and {{1}}, past
  // the single operand, for the reference.
  auto assign = sv::VerbatimOp::create(implicit, "assign {{1}}.a = {{0}};",
                                       ValueRange{port},
                                       implicit.getArrayAttr({ref}));
  EXPECT_EQ(assign.getSubstitutions().size(), 1u);
  EXPECT_EQ(assign->getLoc(), loc);
  sv::VerbatimOp::create(implicit, Twine("// ") + "line");
  expectVerifies();
}

TEST_F(SVEmitOpsTest, Interfaces) {
  auto circuit = this->circuit();
  auto top = cast<firrtl::FModuleOp>(circuit.getBodyBlock()->back());
  Location loc = circuit.getLoc();
  auto builder = OpBuilder::atBlockEnd(circuit.getBodyBlock());

  // The body exists without a callback.
  auto iface = sv::InterfaceOp::create(builder, loc, "View", {});
  ASSERT_FALSE(iface.getBody().empty());
  iface.setComment("VCS coverage exclude_file");
  builder.setInsertionPointToEnd(iface.getBodyBlock());
  auto signal = sv::InterfaceSignalOp::create(builder, loc, "a",
                                              builder.getIntegerType(8));
  EXPECT_EQ(signal.getType(), builder.getIntegerType(8));
  // From the outside in, this is three elements of two i1 values each.
  auto nested = hw::UnpackedArrayType::get(
      hw::UnpackedArrayType::get(builder.getIntegerType(1), 2), 3);
  auto vector = sv::InterfaceSignalOp::create(builder, loc, "v", nested);
  EXPECT_EQ(vector.getType(), nested);
  sv::VerbatimOp::create(builder, loc, "// b");

  // The interface stands behind Top in the circuit. The instance type names it by symbol, so a use
  // may come before the definition.
  builder.setInsertionPointToStart(top.getBodyBlock());
  auto type = sv::InterfaceType::get(
      &context, FlatSymbolRefAttr::get(iface.getSymNameAttr()));
  auto sym = hw::InnerSymAttr::get(str("__Top_View__"));
  auto instance =
      sv::InterfaceInstanceOp::create(builder, loc, type, "Top", sym, false);
  EXPECT_FALSE(instance.getDoNotPrint());
  EXPECT_EQ(instance.getInterfaceType(), type);
  // A null inner symbol attribute leaves this instance without an inner symbol, and the last
  // argument sets the flag read back below.
  auto hidden = sv::InterfaceInstanceOp::create(builder, loc, type, str("v"),
                                                hw::InnerSymAttr(), true);
  EXPECT_TRUE(hidden.getDoNotPrint());
  ImplicitLocOpBuilder implicit(loc, builder);
  auto viewInstance = sv::InterfaceInstanceOp::create(
      implicit, type, "view", hw::InnerSymAttr::get(str("view")), false);
  EXPECT_EQ(viewInstance->getLoc(), loc);

  // The inner symbol names the instance's result.
  auto named = cast<hw::InnerSymbolOpInterface>(instance.getOperation());
  EXPECT_EQ(named.getInnerNameAttr(), str("__Top_View__"));
  EXPECT_EQ(named.getTargetResult(), instance.getResult());
  expectVerifies();
}

} // namespace
