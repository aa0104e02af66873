// Target resolution on targets whose op has no typed value to descend into:
// field and index components are reported at the circuit instead of being
// looked up in a type that is not there.

#include "norvex/Dialect/FIRRTL/AnnoTarget.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/TargetPath.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

constexpr StringLiteral circuitText = R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %c.x = firrtl.instance "c" @Leaf(input x: !firrtl.UInt<1>)
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<4, UInt<8>>
    %d, %p = chirrtl.memoryport "p" read %cm : !chirrtl.CMemory<4, UInt<8>>
    firrtl.printf %clock, %en, "hi"() name "pr" : !firrtl.Clock, !firrtl.UInt<1>
  }
  firrtl.extmodule private @Leaf(input x: !firrtl.UInt<1>)
}
)mlir";

TEST(TargetPathReviewTest, ComponentsOfUntypedTargetsAreErrors) {
  MLIRContext context;
  DialectRegistry registry;
  norvex::registerAllDialects(registry);
  context.appendDialectRegistry(registry);
  context.loadAllAvailableDialects();
  auto module = parseSourceString<ModuleOp>(circuitText, &context);
  ASSERT_TRUE(module);
  auto circuit = *module->getBody()->getOps<CircuitOp>().begin();
  SymbolTable symTbl(circuit);
  CircuitTargetCache cache;

  struct Case {
    const char *text, *message;
  } cases[] = {
      // The instance has no port "nope", and as a whole it has no type.
      {"~Top|Top>c.nope", "cannot resolve field 'nope' in subtype ''"},
      {"~Top|Top>c[0]", "index access '0' into non-vector type ''"},
      {"~Top|Top>m.nope", "cannot resolve field 'nope' in subtype ''"},
      {"~Top|Top>m[1]", "index access '1' into non-vector type ''"},
      {"~Top|Top>pr.a", "cannot resolve field 'a' in subtype ''"},
      {"~Top|Top>pr[0]", "index access '0' into non-vector type ''"},
      {"~Top|Top>cm[0]", "index access '0' into non-vector type ''"},
      {"~Top|Top>p.a", "cannot resolve field 'a' in subtype ''"},
  };
  for (auto &c : cases) {
    std::vector<std::string> messages;
    ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
      messages.push_back(diag.str());
      EXPECT_EQ(diag.getLocation(), circuit.getLoc()) << c.text;
      return success();
    });
    EXPECT_FALSE(resolvePath(c.text, circuit, symTbl, cache)) << c.text;
    ASSERT_EQ(messages.size(), 1u) << c.text;
    EXPECT_EQ(messages[0], c.message) << c.text;
  }

  // The same names without components still resolve, to the ops.
  for (const char *text : {"~Top|Top>c", "~Top|Top>m", "~Top|Top>pr",
                           "~Top|Top>cm", "~Top|Top>p", "~Top|Top>c.x"})
    EXPECT_TRUE(resolvePath(text, circuit, symTbl, cache)) << text;
}

} // namespace
