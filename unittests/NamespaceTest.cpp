// Name generators: the plain namespace, and the seeded ones (a circuit
// namespace holds the symbol names of the ops directly in a circuit body, an
// inner symbol namespace the inner symbols of one module and always the empty
// name).

#include "norvex/Support/Namespace.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

TEST(Namespace, SuffixesCountPerBaseName) {
  Namespace ns;
  EXPECT_EQ(ns.newName("a"), "a");
  EXPECT_EQ(ns.newName("a"), "a_0");
  EXPECT_EQ(ns.newName("a"), "a_1");
  // A handed-out suffixed name collides like any other, with its own counter.
  EXPECT_EQ(ns.newName("a_0"), "a_0_0");
  // The empty name is an ordinary name in an unseeded namespace.
  EXPECT_EQ(ns.newName(""), "");
  EXPECT_EQ(ns.newName(""), "_0");
}

TEST(Namespace, SeededNamesAreSkippedAndCountersKept) {
  Namespace ns;
  ns.add("a");
  ns.add("a_0");
  EXPECT_EQ(ns.newName("a"), "a_1");
  // Seeding again never resets a counter: the next try resumes at 2.
  ns.add("a");
  EXPECT_EQ(ns.newName("a"), "a_2");
}

TEST(Namespace, PairFormAndItsKey) {
  Namespace ns;
  EXPECT_EQ(ns.newName("mem", "ext"), "mem_ext");
  EXPECT_EQ(ns.newName("mem", "ext"), "mem_0_ext");
  EXPECT_EQ(ns.newName("mem", "ext"), "mem_1_ext");
  // The pair counter lives under the ordinary key "mem_:ext" (counter 2).
  EXPECT_TRUE(ns.contains("mem_:ext"));
  EXPECT_EQ(ns.newName("mem_:ext"), "mem_:ext_2");
}

namespace {

struct SeededNamespace : ::testing::Test {
  SeededNamespace() {
    context.loadDialect<FIRRTLDialect, hw::HWDialect>();
    context.allowUnregisteredDialects();
  }

  CircuitOp parse(StringRef text) {
    module = parseSourceString<ModuleOp>(text, &context);
    EXPECT_TRUE(module);
    return module ? *module->getBody()->getOps<CircuitOp>().begin()
                  : CircuitOp();
  }

  MLIRContext context;
  OwningOpRef<ModuleOp> module;
};

TEST_F(SeededNamespace, CircuitNamespaceTakesTopLevelStringSymbolsOnly) {
  auto circuit = parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {}
  firrtl.extmodule private @Ext()
  "test.named"() {sym_name = "free"} : () -> ()
  "test.number"() {sym_name = 3 : i32} : () -> ()
  "test.nameless"() : () -> ()
  "test.outer"() ({
    "test.nested"() {sym_name = "deep"} : () -> ()
  }) : () -> ()
}
)mlir");
  ASSERT_TRUE(circuit);
  CircuitNamespace ns(circuit);
  // Module names (inherent) and a discardable string name are taken.
  EXPECT_EQ(ns.newName("Top"), "Top_0");
  EXPECT_EQ(ns.newName("Ext"), "Ext_0");
  EXPECT_EQ(ns.newName("free"), "free_0");
  // A non-string name and a nested op's name are not.
  EXPECT_EQ(ns.newName("3"), "3");
  EXPECT_EQ(ns.newName("deep"), "deep");

  // Seeding again keeps every counter: "Top" resumes at 1.
  ns.add(circuit.getOperation());
  EXPECT_EQ(ns.newName("Top"), "Top_1");
  EXPECT_EQ(ns.newName("deep"), "deep_0");
}

TEST_F(SeededNamespace, InnerSymbolNamespaceHoldsEveryInnerSymbol) {
  auto circuit = parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %c: !firrtl.UInt<1> sym @port) {
    firrtl.when %c : !firrtl.UInt<1> {
      %w = firrtl.wire "w" sym @inner : !firrtl.UInt<1>
    }
    %b = firrtl.wire "b" sym [<@field, 1, public>] : !firrtl.Bundle<x: UInt<1>>
  }
}
)mlir");
  ASSERT_TRUE(circuit);
  auto top = *circuit.getBodyBlock()->getOps<FModuleOp>().begin();
  hw::InnerSymbolNamespace ns(top);
  // The empty name is always taken.
  EXPECT_EQ(ns.newName(""), "_0");
  EXPECT_EQ(ns.newName(""), "_1");
  for (StringRef sym : {"port", "inner", "field"})
    EXPECT_EQ(ns.newName(sym), (sym + "_0").str());
  // Names that are no inner symbol are free, the op names included.
  EXPECT_EQ(ns.newName("w"), "w");
  EXPECT_EQ(ns.newName("Top"), "Top");
}

} // namespace
