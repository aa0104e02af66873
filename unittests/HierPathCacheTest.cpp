// The path caches hand out one hw.hierpath per namepath: existing paths are
// reused, new ones are private, placed and named as each cache defines.

#include "norvex/Dialect/FIRRTL/HierPathCache.h"
#include "norvex/Dialect/HW/HierPathCache.h"
#include "TestSupport.h"
#include "mlir/IR/Builders.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

const char *fixture = R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "a" @A() sym @a
  }
  hw.hierpath @nla [@Top::@a, @A]
  firrtl.module private @A() {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
  }
}
)mlir";

class HierPathCacheTest : public test::CircuitTest {
protected:
  HierPathCacheTest() { parse(fixture); }

  ArrayAttr toInstance() {
    return ArrayAttr::get(&context, {hw::InnerRefAttr::get(str("Top"), str("a")),
                                     FlatSymbolRefAttr::get(str("A"))});
  }
  ArrayAttr toWire() {
    return ArrayAttr::get(&context, {hw::InnerRefAttr::get(str("Top"), str("a")),
                                     hw::InnerRefAttr::get(str("A"), str("w"))});
  }
  ArrayAttr toModule() {
    return ArrayAttr::get(&context, {FlatSymbolRefAttr::get(str("A"))});
  }

  /// The ops of the circuit body as their symbol names.
  std::vector<std::string> bodySymbols() {
    std::vector<std::string> result;
    for (Operation &op : *circuit().getBodyBlock())
      result.push_back(
          op.getAttrOfType<StringAttr>("sym_name").getValue().str());
    return result;
  }

  using Names = std::vector<std::string>;
};

TEST_F(HierPathCacheTest, CircuitCacheReusesAndCreatesAtTheTop) {
  SymbolTable symbolTable(circuit());
  HierPathCache cache(circuit(), symbolTable);

  // An equal namepath gives the existing path, public as it is.
  auto existing = cache.getOpFor(toInstance());
  EXPECT_EQ(existing.getSymName(), "nla");
  EXPECT_EQ(bodySymbols(), (Names{"Top", "nla", "A"}));

  // New paths are private, named after "nla" past the names in use, at the
  // start of the body in creation order, and entered into the symbol table.
  auto first = cache.getOpFor(toWire());
  auto second = cache.getOpFor(toModule());
  EXPECT_EQ(first.getSymName(), "nla_0");
  EXPECT_EQ(second.getSymName(), "nla_1");
  EXPECT_TRUE(first.isPrivate());
  EXPECT_EQ(first.getNamepathAttr(), toWire());
  EXPECT_EQ(symbolTable.lookup("nla_1"), second.getOperation());
  EXPECT_EQ(bodySymbols(), (Names{"nla_0", "nla_1", "Top", "nla", "A"}));

  // Asking again creates nothing.
  EXPECT_EQ(cache.getOpFor(toWire()), first);
  EXPECT_EQ(cache.getOpFor(toModule()), second);
  EXPECT_EQ(cache.getOpFor(toInstance()), existing);
  EXPECT_EQ(bodySymbols().size(), 5u);
}

TEST_F(HierPathCacheTest, HWCacheNamesWithTheCallersNamespace) {
  Block *body = circuit().getBodyBlock();
  Namespace ns;
  ns.add("xmrPath");
  // New paths go before A.
  hw::HierPathCache cache(&ns, OpBuilder::InsertPoint(body, std::prev(body->end())));

  EXPECT_EQ(cache.getOrCreatePath(toInstance(), circuit().getLoc(), "xmrPath")
                .getSymName(),
            "nla");

  auto made = cache.getOrCreatePath(toWire(), circuit().getLoc(), "xmrPath");
  EXPECT_EQ(made.getSymName(), "xmrPath_0");
  EXPECT_TRUE(made.isPrivate());
  EXPECT_EQ(cache.getOrCreatePath(toWire(), circuit().getLoc(), "other"), made);

  // A request may name its own insertion point.
  auto atStart = cache.getOrCreatePath(
      toModule(), circuit().getLoc(), OpBuilder::InsertPoint(body, body->begin()),
      "memHier");
  EXPECT_EQ(atStart.getSymName(), "memHier");
  EXPECT_EQ(bodySymbols(), (Names{"memHier", "Top", "nla", "xmrPath_0", "A"}));
}

} // namespace
