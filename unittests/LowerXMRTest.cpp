// Reference suffixes, reference-port macro names, and the reference lowering
// pass reused across runs.

#include "07-layers/XMRNames.h"
#include "TestSupport.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/ADT/SmallString.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Checks reference suffixes and port macro names by calling the naming helpers directly, then runs
// the reference lowering pass on whole circuits. The run test lowers a good circuit with a new
// pass manager, makes a second manager fail on another circuit, and then requires that second
// manager to produce the same text for the good circuit. State kept from the failed run would show
// up as a difference or an error.
class XMRNamesTest : public test::CircuitTest {};

TEST_F(XMRNamesTest, SuffixTable) {
  auto uint = UIntType::get(&context, 2);
  auto vec = FVectorType::get(uint, 3);
  auto bundle = BundleType::get(
      &context, {BundleElement(str("a"), false, vec),
                 BundleElement(str("b"), false, uint)});
  // `hasPath` decides whether text is preceded by a dot: "FOO" stays bare without a path, but
  // "Memory" becomes ".Memory" after one. The type in each step picks the syntax: a bundle adds a
  // field name, a vector adds a bracketed index, and a ground type adds nothing, whatever its
  // index.
  struct Case {
    bool hasPath;
    std::optional<StringRef> text;
    std::vector<xmr::SuffixStep> steps;
    const char *expected;
  };
  // Steps are listed reader-side first and applied innermost first.
  std::vector<Case> cases = {
      {true, std::nullopt, {}, ""},
      {false, StringRef("FOO"), {}, "FOO"},
      {true, StringRef("Memory"), {}, ".Memory"},
      {true, StringRef("`ref_X_q"), {}, ".`ref_X_q"},
      {true, std::nullopt, {{vec, 2}, {bundle, 0}}, ".a[2]"},
      {true, std::nullopt, {{bundle, 1}}, ".b"},
      {true, StringRef("Memory"), {{vec, 1}}, ".Memory[1]"},
      {false, StringRef("V"), {{vec, 0}}, "V[0]"},
      {true, std::nullopt, {{uint, 5}}, ""},
  };
  // For the steps {vec, 2}, {bundle, 0}, the last one is applied first: field 0 of the bundle
  // gives ".a", then the vector index gives "[2]", hence ".a[2]".
  for (auto &c : cases) {
    SCOPED_TRACE(c.expected);
    // The helper appends to the buffer it is given, so each case needs a new one.
    SmallString<128> suffix;
    xmr::appendReferenceSuffix(suffix, c.hasPath, c.text, c.steps);
    EXPECT_EQ(suffix.str(), c.expected);
  }
}

TEST_F(XMRNamesTest, MacroNameOfPort) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.extmodule @Ext(output q: !firrtl.Probe<UInt<1>>, output "r s": !firrtl.Probe<UInt<1>>) attributes {defname = "X"}
  firrtl.module @Top() {}
}
)mlir");
  auto ext = *circuit().getBodyBlock()->getOps<FExtModuleOp>().begin();
  // The name is the given prefix, an underscore and the port name.
  EXPECT_EQ(xmr::getRefABIMacroForPort(ext, 0, "ref_X").getValue(),
            "ref_X_q");
  // The extra flag puts a backtick in front, the form that uses a macro. The space in the port
  // name is kept as it is.
  EXPECT_EQ(xmr::getRefABIMacroForPort(ext, 1, "ref_X", true).getValue(),
            "`ref_X_r s");
}

// A circuit that fails in the last phase, after the dataflow phase collected
// everything, and one that lowers cleanly.
const char *failingCircuit = R"mlir(
firrtl.circuit "a/b" {
  firrtl.module @"a/b"(input %x: !firrtl.UInt<1>, output %p: !firrtl.Probe<UInt<1>>, output %o: !firrtl.UInt<1>) {
    %0 = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %p, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
    %1 = firrtl.ref.resolve %0 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %1 : !firrtl.UInt<1>
  }
}
)mlir";

// The probe crosses two boundaries: @Child sends %x out through %p, and @Top both resolves it
// through the instance and forwards it to its own output %q.
const char *goodCircuit = R"mlir(
firrtl.circuit "Top" {
  firrtl.module private @Child(input %x: !firrtl.UInt<1>, output %p: !firrtl.Probe<UInt<1>>) {
    %0 = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %p, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
  }
  firrtl.module @Top(input %x: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>, output %q: !firrtl.Probe<UInt<1>>) {
    %c.x, %c.p = firrtl.instance "c" @Child(input x: !firrtl.UInt<1>, output p: !firrtl.Probe<UInt<1>>)
    firrtl.matchingconnect %c.x, %x : !firrtl.UInt<1>
    %0 = firrtl.ref.resolve %c.p : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<1>
    firrtl.ref.define %q, %c.p : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
  }
}
)mlir";

// All runs of a test share this context but parse their own modules, so results are compared as
// printed text, not as operations.
class LowerXMRRunsTest : public ::testing::Test {
protected:
  LowerXMRRunsTest() { test::loadAllDialects(context); }

  std::string print(ModuleOp module) {
    std::string text;
    llvm::raw_string_ostream os(text);
    module.print(os);
    return text;
  }

  // Lowers a newly parsed module in place with a pass manager of its own, so no earlier run can
  // influence the text. The source must parse, since the module is dereferenced directly.
  std::string freshRun(const char *source) {
    auto module = parseSourceString<ModuleOp>(source, &context);
    PassManager pm(&context);
    pm.nest<CircuitOp>().addPass(createLowerXMR());
    EXPECT_TRUE(succeeded(pm.run(*module)));
    return print(*module);
  }

  MLIRContext context;
};

TEST_F(LowerXMRRunsTest, FailedRunLeavesNothingForTheNext) {
  std::string expected = freshRun(goodCircuit);
  // Shows that the pass really rewrote the circuit; otherwise two untouched modules would compare
  // equal below.
  EXPECT_NE(expected.find("xmr.deref"), std::string::npos);

  // This one manager, with the pass it holds, serves both the failing and the good run.
  PassManager pm(&context);
  pm.nest<CircuitOp>().addPass(createLowerXMR());
  {
    auto failing = parseSourceString<ModuleOp>(failingCircuit, &context);
    ASSERT_TRUE(failing);
    std::vector<std::string> errors;
    // Returning success marks each diagnostic as handled, so it is collected instead of printed.
    // The handler is removed at the end of this block, where the failing module is destroyed too.
    ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
      errors.push_back(diag.str());
      return success();
    });
    EXPECT_TRUE(failed(pm.run(*failing)));
    // Comparing the whole vector also requires that this is the only diagnostic. The slash comes
    // from the circuit name "a/b", which becomes part of the file name.
    EXPECT_EQ(errors, std::vector<std::string>{
                          "output file name 'ref_a/b.sv' contains a path "
                          "separator"});
  }
  // The failed circuit is gone; a run on another circuit must not touch
  // anything the failed run collected.
  auto good = parseSourceString<ModuleOp>(goodCircuit, &context);
  ASSERT_TRUE(good);
  EXPECT_TRUE(succeeded(pm.run(*good)));
  EXPECT_EQ(print(*good), expected);
  EXPECT_TRUE(succeeded(verify(*good)));
}

} // namespace
