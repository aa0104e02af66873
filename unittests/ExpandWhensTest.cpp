// The driver table of when expansion (scopes, lookup, recording of
// connects) and the pass frame: identity and the analyses it keeps.

#include "04-whens/DriverTable.h"
#include "TestSupport.h"
#include "mlir/Pass/PassManager.h"
#include <mutex>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

const char *tableFixture = R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.UInt<1>, output %p: !firrtl.Probe<UInt<1>>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
    %w_x = firrtl.subfield %w[x] : (!firrtl.Bundle<x: UInt<1>, y: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %w_x, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %w_x, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %w_x, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    %s = firrtl.ref.send %a : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %p, %s : !firrtl.Probe<UInt<1>>
  }
}
)mlir";

class DriverTableTest : public test::CircuitTest {
protected:
  void SetUp() override {
    parse(tableFixture);
    auto top = *circuit().getBodyBlock()->getOps<FModuleOp>().begin();
    for (Operation &op : *top.getBodyBlock()) {
      if (auto wire = dyn_cast<WireOp>(op))
        w = wire.getResult();
      if (auto connect = dyn_cast<FConnectLike>(op))
        connects.push_back(connect);
    }
    ASSERT_EQ(connects.size(), 4u);
  }

  /// The keys of a scope, in order, as field IDs of `w`.
  static std::vector<unsigned> ids(const DriverTable::Scope &scope) {
    std::vector<unsigned> result;
    for (auto &entry : scope)
      result.push_back(entry.first.getFieldID());
    return result;
  }

  bool alive(FConnectLike connect) {
    bool found = false;
    module->walk([&](Operation *op) { found |= op == connect.getOperation(); });
    return found;
  }

  Value w;
  SmallVector<FConnectLike> connects;
};

TEST_F(DriverTableTest, ScopesKeepInsertionOrderAndShadowOuterKeys) {
  DriverTable table;
  EXPECT_EQ(table.getNumScopes(), 1u);
  FieldRef x(w, 1), y(w, 2), whole(w, 0);
  table.set(y, nullptr);
  table.set(x, nullptr);
  // Setting a present key resets it in place.
  table.set(y, connects[0]);
  table.set(y, nullptr);
  EXPECT_EQ(ids(table.innermost()), (std::vector<unsigned>{2, 1}));

  table.push();
  table.push();
  EXPECT_EQ(table.getNumScopes(), 3u);
  // Writes go to the innermost scope; find searches from it outward.
  table.set(x, connects[1]);
  auto found = table.find(x);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.depth, 2u);
  EXPECT_EQ(*found.driver, connects[1].getOperation());
  found = table.find(y);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.depth, 0u);
  EXPECT_EQ(*found.driver, nullptr);
  EXPECT_FALSE(table.find(whole));

  DriverTable::Scope inner = table.pop();
  EXPECT_EQ(ids(inner), (std::vector<unsigned>{1}));
  EXPECT_TRUE(table.pop().empty());
  // The outer entry was never touched by the inner write.
  found = table.find(x);
  EXPECT_EQ(found.depth, 0u);
  EXPECT_EQ(*found.driver, nullptr);
  EXPECT_EQ(table.getNumScopes(), 1u);
}

TEST_F(DriverTableTest, RecordConnectErasesOnlyReplacedLastConnects) {
  DriverTable table;
  FieldRef x(w, 1), y(w, 2);
  // A new key is appended; nothing is erased.
  EXPECT_FALSE(table.recordConnect(y, connects[0]));
  // A declared, undriven key takes the connect without erasing anything.
  table.set(x, nullptr);
  EXPECT_FALSE(table.recordConnect(x, connects[1]));
  EXPECT_EQ(ids(table.innermost()), (std::vector<unsigned>{2, 1}));
  // A later connect erases the earlier one.
  EXPECT_TRUE(table.recordConnect(x, connects[2]));
  EXPECT_FALSE(alive(connects[1]));
  EXPECT_TRUE(alive(connects[2]));
  // A static single connect replaces the driver and keeps the old one...
  EXPECT_FALSE(table.recordConnect(x, connects[3]));
  EXPECT_TRUE(alive(connects[2]));
  EXPECT_EQ(*table.find(x).driver, connects[3].getOperation());
  // ...and a later ordinary connect erases it.
  EXPECT_TRUE(table.recordConnect(x, connects[0]));
  EXPECT_FALSE(alive(connects[3]));
  // Recording in an inner scope never touches an outer driver.
  table.push();
  EXPECT_FALSE(table.recordConnect(x, connects[2]));
  EXPECT_TRUE(alive(connects[0]));
  table.pop();
}

TEST(ExpandWhensFrame, Identity) {
  auto pass = createExpandWhens();
  EXPECT_EQ(pass->getArgument(), "firrtl-expand-whens");
  EXPECT_EQ(pass->getName(), "ExpandWhens");
  EXPECT_EQ(pass->getDescription(), "Remove all when conditional blocks.");
  EXPECT_TRUE(pass->getStatistics().empty());
  EXPECT_FALSE(pass->getOpName().has_value());
}

/// An analysis of no content, to see whether a pass kept the cached ones.
struct Marker {
  explicit Marker(Operation *) {}
};

using ComputeMarker = test::CacheAnalysis<Marker>;

struct ProbeMarker : PassWrapper<ProbeMarker, OperationPass<>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(ProbeMarker)
  ProbeMarker(llvm::StringMap<bool> &kept, std::mutex &mutex)
      : kept(kept), mutex(mutex) {}
  void runOnOperation() override {
    if (auto module = dyn_cast<FModuleLike>(getOperation())) {
      bool cached = getCachedAnalysis<Marker>().has_value();
      // Modules run in parallel.
      std::lock_guard<std::mutex> lock(mutex);
      kept[module.getModuleName()] = cached;
    }
    markAllAnalysesPreserved();
  }
  llvm::StringMap<bool> &kept;
  std::mutex &mutex;
};

TEST(ExpandWhensFrame, KeepsAnalysesOnlyWhenNothingChanged) {
  MLIRContext context;
  test::loadAllDialects(context);
  auto module = parseSourceString<ModuleOp>(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %a: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    firrtl.connect %o, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module private @Replaced(input %a: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    firrtl.connect %o, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %o, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module private @When(input %a: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    firrtl.connect %o, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.when %a : !firrtl.UInt<1> {
    }
  }
  firrtl.extmodule private @Ext(input a: !firrtl.UInt<1>)
}
)mlir",
                                            &context);
  ASSERT_TRUE(module);
  llvm::StringMap<bool> kept;
  std::mutex mutex;
  PassManager pm(&context);
  auto &anyPM = pm.nest<CircuitOp>().nestAny();
  anyPM.addPass(std::make_unique<ComputeMarker>());
  anyPM.addPass(createExpandWhens());
  anyPM.addPass(std::make_unique<ProbeMarker>(kept, mutex));
  ASSERT_TRUE(succeeded(pm.run(*module)));
  // Register self-connects alone are no change.
  EXPECT_TRUE(kept["Top"]);
  EXPECT_FALSE(kept["Replaced"]);
  EXPECT_FALSE(kept["When"]);
  EXPECT_TRUE(kept["Ext"]);
}

} // namespace
