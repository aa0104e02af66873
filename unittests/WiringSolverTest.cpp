// The wiring solver driven directly with problems no annotation can make:
// values whose types cannot travel through the ports, and a source that is a
// result (or the pending U-turn end) of an instance the solver replaces.

#include "../transforms/01-annotations/WiringProblem.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "TestSupport.h"
#include "norvex/Transforms/AnnotationRegistry.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/Verifier.h"
#include "llvm/Support/raw_ostream.h"
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::firrtl;

namespace {

class WiringSolverTest : public ::testing::Test {
protected:
  WiringSolverTest() { test::loadAllDialects(context); }

  /// Parse `text`, whose circuit is the first op of the module.
  CircuitOp parse(llvm::StringRef text) {
    module = mlir::parseSourceString<mlir::ModuleOp>(text, &context);
    EXPECT_TRUE(module);
    return llvm::cast<CircuitOp>(module->getBody()->front());
  }

  /// The value of the op named `name` in module `moduleName` (its result
  /// `result`), or the module port of that name.
  mlir::Value find(CircuitOp circuit, llvm::StringRef moduleName,
                   llvm::StringRef name, unsigned result = 0) {
    auto fmodule = circuit.lookupSymbol<FModuleOp>(moduleName);
    EXPECT_TRUE(fmodule);
    for (unsigned i = 0, e = fmodule.getNumPorts(); i != e; ++i)
      if (fmodule.getPortName(i) == name)
        return fmodule.getArgument(i);
    mlir::Value found;
    fmodule.walk([&](mlir::Operation *op) {
      if (auto opName = op->getAttrOfType<mlir::StringAttr>("name"))
        if (opName.getValue() == name)
          found = op->getResult(result);
    });
    EXPECT_TRUE(found) << name.str();
    return found;
  }

  /// Solve `problems` in `circuit`; diagnostics are collected as text, notes
  /// indented.
  bool solve(CircuitOp circuit, std::vector<WiringProblem> problems,
             bool noRefTypePorts = false) {
    mlir::ScopedDiagnosticHandler handler(&context, [&](mlir::Diagnostic &d) {
      diagnostics.push_back(d.str());
      for (auto &note : d.getNotes())
        diagnostics.push_back("  " + note.str());
      return mlir::success();
    });
    mlir::SymbolTable symbolTable(circuit);
    firrtl::InstanceGraph instanceGraph(circuit);
    igraph::InstancePathCache pathCache(instanceGraph);
    auto queue = [](mlir::DictionaryAttr) {};
    ApplyState state(circuit, symbolTable, queue, pathCache, noRefTypePorts);
    state.wiringProblems = std::move(problems);
    return mlir::succeeded(solveWiringProblems(state));
  }

  mlir::MLIRContext context;
  mlir::OwningOpRef<mlir::ModuleOp> module;
  std::vector<std::string> diagnostics;
};

// A source in S, a sink in K, both below the top: the checks of the port
// types, one case per row.
TEST_F(WiringSolverTest, ValuesThatCannotTravelAreRefused) {
  static constexpr llvm::StringLiteral circuitText = R"(
    firrtl.circuit "T" {
      firrtl.module @T() {
        %s.str = firrtl.instance "s" @S(input str: !firrtl.String)
        %k.ostr = firrtl.instance "k" @K(output ostr: !firrtl.String)
      }
      firrtl.module private @S(input %str: !firrtl.String) {
        %u = firrtl.wire "u" : !firrtl.UInt<1>
        %b = firrtl.wire "b" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
        %i = builtin.unrealized_conversion_cast %u : !firrtl.UInt<1> to i1 {name = "i"}
      }
      firrtl.module private @K(output %ostr: !firrtl.String) {
        %u = firrtl.wire "u" : !firrtl.UInt<1>
        %f = firrtl.wire "f" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
        %i = builtin.unrealized_conversion_cast %u : !firrtl.UInt<1> to i1 {name = "i"}
        %s = firrtl.wire "s" : !firrtl.SInt<1>
        %p = firrtl.wire "p" : !firrtl.Probe<UInt<2>>
      }
    })";
  struct Case {
    const char *source, *sink;
    WiringProblem::PortStyle style;
    bool noRefTypePorts;
    const char *error;
    const char *note = nullptr;
  };
  using Style = WiringProblem::PortStyle;
  const Case cases[] = {
      // Plain ports need FIRRTL types on both ends.
      {"i", "u", Style::PlainPorts, false,
       "Wiring Problem source type \"i1\" must be a FIRRTL type"},
      {"u", "i", Style::PlainPorts, false,
       "Wiring Problem sink type \"i1\" must be a FIRRTL type"},
      // References disabled by the run fall back to plain ports.
      {"i", "u", Style::ReferencePreferred, true,
       "Wiring Problem source type \"i1\" must be a FIRRTL type"},
      // A reference carries only hardware into a passive sink.
      {"b", "f", Style::ReferencePreferred, false,
       "Wiring Problem sink type \"!firrtl.Bundle<a: UInt<1>, flip b: "
       "UInt<1>>\" must be passive (no flips) when using references"},
      {"str", "ostr", Style::ReferencePreferred, false,
       "Wiring Problem source type \"!firrtl.String\" must be a FIRRTL "
       "base type or a reference type when using references"},
      {"u", "ostr", Style::ReferencePreferred, false,
       "Wiring Problem sink type \"!firrtl.String\" must be passive (no "
       "flips) when using references"},
      {"u", "i", Style::ReferencePreferred, false,
       "Wiring Problem sink type \"i1\" must be a FIRRTL type"},
      // What a reference carries must still fit the sink it drives.
      {"u", "s", Style::ReferencePreferred, false,
       "Wiring Problem source type !firrtl.UInt<1> does not match sink type "
       "!firrtl.SInt<1>",
       "The sink is here."},
      {"u", "p", Style::ReferencePreferred, false,
       "Wiring Problem source type !firrtl.UInt<1> does not match sink type "
       "!firrtl.Probe<UInt<2>>",
       "The sink is here."},
  };
  for (const Case &c : cases) {
    diagnostics.clear();
    auto circuit = parse(circuitText);
    WiringProblem problem;
    problem.source = find(circuit, "S", c.source);
    problem.sink = find(circuit, "K", c.sink);
    problem.portStyle = c.style;
    EXPECT_FALSE(solve(circuit, {problem}, c.noRefTypePorts)) << c.error;
    std::vector<std::string> expected = {c.error};
    if (c.note)
      expected.push_back(std::string("  ") + c.note);
    EXPECT_EQ(diagnostics, expected);
  }
}

// The signal of problem 1 starts at an output of instance c, whose module
// gets a port for problem 0: the solver replaces c and must carry problem 1
// on from the new instance's result.
TEST_F(WiringSolverTest, SourceOnReplacedInstanceFollowsTheClone) {
  auto circuit = parse(R"(
    firrtl.circuit "T" {
      firrtl.module @T() {
        %c.out = firrtl.instance "c" @C(output out: !firrtl.UInt<2>)
        firrtl.instance "k" @K()
      }
      firrtl.module private @C(output %out: !firrtl.UInt<2>) {
        %x = firrtl.wire "x" : !firrtl.UInt<1>
      }
      firrtl.module private @K() {
        %y = firrtl.wire "y" : !firrtl.UInt<1>
        %z = firrtl.wire "z" : !firrtl.UInt<2>
      }
    })");
  WiringProblem first, second;
  first.source = find(circuit, "C", "x");
  first.sink = find(circuit, "K", "y");
  second.source = find(circuit, "T", "c");
  second.sink = find(circuit, "K", "z");
  ASSERT_TRUE(solve(circuit, {first, second}, /*noRefTypePorts=*/true));
  EXPECT_TRUE(diagnostics.empty());
  ASSERT_TRUE(mlir::succeeded(mlir::verify(circuit)));

  std::string top;
  llvm::raw_string_ostream os(top);
  circuit.lookupSymbol<FModuleOp>("T").print(os);
  EXPECT_NE(top.find("%c.out, %c.x__bore = firrtl.instance \"c\" @C(output "
                     "out: !firrtl.UInt<2>, output x__bore: !firrtl.UInt<1>)"),
            std::string::npos)
      << top;
  EXPECT_NE(top.find("firrtl.matchingconnect %k.z__bore, %c.out"),
            std::string::npos)
      << top;
  EXPECT_NE(top.find("firrtl.matchingconnect %k.y__bore, %c.x__bore"),
            std::string::npos)
      << top;
}

// Problem 0 joins a wire of T to the input of instance c, which sits in a
// when block: a U-turn in T, joined only when T is visited. Problem 1 gives
// C a port first, so c is replaced in between; the U-turn must drive the
// replacement's input.
TEST_F(WiringSolverTest, PendingUTurnOnReplacedInstanceFollowsTheClone) {
  auto circuit = parse(R"(
    firrtl.circuit "T" {
      firrtl.module @T(input %cond: !firrtl.UInt<1>) {
        %a = firrtl.wire "a" : !firrtl.UInt<2>
        firrtl.instance "k" @K()
        firrtl.when %cond : !firrtl.UInt<1> {
          %c.in = firrtl.instance "c" @C(input in: !firrtl.UInt<2>)
        }
      }
      firrtl.module private @C(input %in: !firrtl.UInt<2>) {
        %x = firrtl.wire "x" : !firrtl.UInt<1>
      }
      firrtl.module private @K() {
        %y = firrtl.wire "y" : !firrtl.UInt<1>
      }
    })");
  WiringProblem first, second;
  first.source = find(circuit, "T", "a");
  first.sink = find(circuit, "T", "c");
  second.source = find(circuit, "C", "x");
  second.sink = find(circuit, "K", "y");
  ASSERT_TRUE(solve(circuit, {first, second}, /*noRefTypePorts=*/true))
      << (diagnostics.empty() ? "" : diagnostics[0]);
  EXPECT_TRUE(diagnostics.empty());
  ASSERT_TRUE(mlir::succeeded(mlir::verify(circuit)));

  std::string top;
  llvm::raw_string_ostream os(top);
  circuit.lookupSymbol<FModuleOp>("T").print(os);
  EXPECT_NE(top.find("%c.in, %c.x__bore = firrtl.instance \"c\" @C(input "
                     "in: !firrtl.UInt<2>, output x__bore: !firrtl.UInt<1>)\n"
                     "    firrtl.matchingconnect %c.in, %a"),
            std::string::npos)
      << top;
}

} // namespace
