// The table of hierarchical paths per module: its order, and how it follows
// additions, removals and module renames; the paths through an instance.

#include "norvex/Dialect/FIRRTL/NLATable.h"
#include "TestSupport.h"
#include "mlir/IR/Builders.h"
#include "mlir/Pass/AnalysisManager.h"
#include "llvm/ADT/STLExtras.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

const char *fixture = R"mlir(
firrtl.circuit "Top" {
  hw.hierpath private @p1 [@Top::@a, @A::@b, @B]
  hw.hierpath private @p2 [@Top::@a, @A::@w]
  hw.hierpath private @p3 [@Top::@c, @B]
  firrtl.module @Top() {
    firrtl.instance "a" @A() sym @a
    firrtl.instance "c" @B() sym @c
    firrtl.instance "n" @B()
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B() sym @b
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
  }
  firrtl.module private @B() {}
}
)mlir";

class NLATableTest : public test::CircuitTest {
protected:
  NLATableTest() { parse(fixture); }

  hw::HierPathOp path(StringRef name) {
    return dyn_cast_or_null<hw::HierPathOp>(
        SymbolTable::lookupSymbolIn(circuit(), name));
  }

  InstanceOp inst(StringRef name) {
    InstanceOp found;
    circuit()->walk([&](InstanceOp op) {
      if (op.getInstanceName() == name)
        found = op;
    });
    return found;
  }

  static std::vector<std::string> names(ArrayRef<hw::HierPathOp> paths) {
    std::vector<std::string> result;
    for (auto p : paths)
      result.push_back(p.getSymName().str());
    return result;
  }
  static std::vector<std::string>
  names(const llvm::DenseSet<hw::HierPathOp> &paths) {
    std::vector<std::string> result;
    for (auto p : paths)
      result.push_back(p.getSymName().str());
    llvm::sort(result);
    return result;
  }

  /// The namepath printed as "@M::@s,@N".
  static std::string namepath(hw::HierPathOp op) {
    std::string text;
    llvm::raw_string_ostream os(text);
    llvm::interleave(
        op.getNamepath(),
        [&](Attribute a) {
          if (auto ref = dyn_cast<hw::InnerRefAttr>(a))
            os << "@" << ref.getModule().getValue() << "::@"
               << ref.getName().getValue();
          else
            os << "@" << cast<FlatSymbolRefAttr>(a).getValue();
        },
        [&] { os << ","; });
    return text;
  }

  using Names = std::vector<std::string>;
};

TEST_F(NLATableTest, LookupInCircuitOrder) {
  NLATable table(circuit());
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p1", "p2", "p3"}));
  EXPECT_EQ(names(table.lookup(str("A"))), (Names{"p1", "p2"}));
  EXPECT_EQ(names(table.lookup(str("B"))), (Names{"p1", "p3"}));
  EXPECT_EQ(names(table.lookup(table.getModule(str("B")))),
            (Names{"p1", "p3"}));
  EXPECT_TRUE(table.lookup(str("Nope")).empty());

  EXPECT_EQ(table.getNLA(str("p2")), path("p2"));
  EXPECT_FALSE(table.getNLA(str("Top")));
  EXPECT_EQ(table.getModule(str("A")).getOperation(),
            SymbolTable::lookupSymbolIn(circuit(), "A"));
  EXPECT_FALSE(table.getModule(str("p1")));

  // Built from a builtin module holding the circuit, through the analysis
  // manager.
  ModuleAnalysisManager mam(*module, /*passInstrumentor=*/nullptr);
  AnalysisManager am = mam;
  EXPECT_EQ(names(am.getAnalysis<NLATable>().lookup(str("Top"))),
            (Names{"p1", "p2", "p3"}));
}

TEST_F(NLATableTest, AddEraseAndRemove) {
  NLATable table(circuit());
  OpBuilder builder(&context);
  builder.setInsertionPointToEnd(circuit().getBodyBlock());
  auto p4 = hw::HierPathOp::create(
      builder, circuit().getLoc(), str("p4"),
      builder.getArrayAttr({hw::InnerRefAttr::get(str("A"), str("b")),
                            FlatSymbolRefAttr::get(str("B"))}));

  table.addNLA(p4);
  EXPECT_EQ(table.getNLA(str("p4")), p4);
  EXPECT_EQ(names(table.lookup(str("A"))), (Names{"p1", "p2", "p4"}));
  EXPECT_EQ(names(table.lookup(str("B"))), (Names{"p1", "p3", "p4"}));
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p1", "p2", "p3"}));

  // Registering with another module appends once.
  table.addNLAtoModule(p4, str("Top"));
  table.addNLAtoModule(p4, str("Top"));
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p1", "p2", "p3", "p4"}));

  // Erasing unregisters everywhere, also where only addNLAtoModule put it,
  // and keeps the op.
  table.erase(p4);
  EXPECT_FALSE(table.getNLA(str("p4")));
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p1", "p2", "p3"}));
  EXPECT_EQ(names(table.lookup(str("B"))), (Names{"p1", "p3"}));
  EXPECT_EQ(path("p4"), p4);

  // With a symbol table, the path also leaves the symbol table; the op is
  // still kept.
  SymbolTable symbolTable(circuit());
  auto p1 = path("p1");
  table.erase(p1, &symbolTable);
  EXPECT_FALSE(symbolTable.lookup("p1"));
  EXPECT_EQ(p1->getBlock(), circuit().getBodyBlock());
  EXPECT_EQ(names(table.lookup(str("A"))), (Names{"p2"}));

  llvm::DenseSet<hw::HierPathOp> drop{path("p2")};
  table.removeNLAsfromModule(drop, str("Top"));
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p3"}));
  EXPECT_EQ(names(table.lookup(str("A"))), (Names{"p2"}));
  EXPECT_EQ(table.getNLA(str("p2")), path("p2"));
}

TEST_F(NLATableTest, RenameModuleAndInnerRef) {
  NLATable table(circuit());
  // "a" names a symbol of Top, not of A: it must stay.
  llvm::DenseMap<StringAttr, StringAttr> renames{{str("b"), str("b2")},
                                                 {str("a"), str("zz")}};
  table.renameModuleAndInnerRef(str("A2"), str("A"), renames);

  EXPECT_EQ(namepath(path("p1")), "@Top::@a,@A2::@b2,@B");
  EXPECT_EQ(namepath(path("p2")), "@Top::@a,@A2::@w");
  EXPECT_EQ(namepath(path("p3")), "@Top::@c,@B");
  EXPECT_TRUE(table.lookup(str("A")).empty());
  EXPECT_EQ(names(table.lookup(str("A2"))), (Names{"p1", "p2"}));
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p1", "p2", "p3"}));

  // A leaf module reference is renamed too.
  table.renameModuleAndInnerRef(str("B2"), str("B"),
                                llvm::DenseMap<StringAttr, StringAttr>());
  EXPECT_EQ(namepath(path("p1")), "@Top::@a,@A2::@b2,@B2");
  EXPECT_EQ(names(table.lookup(str("B2"))), (Names{"p1", "p3"}));

  // A module renamed into itself keeps its paths and their symbols: the
  // renames are those of another module (a merge into Top calls this with
  // Top twice), and Top's own "c" still names what it named.
  llvm::DenseMap<StringAttr, StringAttr> inPlace{{str("c"), str("c2")}};
  table.renameModuleAndInnerRef(str("Top"), str("Top"), inPlace);
  EXPECT_EQ(namepath(path("p3")), "@Top::@c,@B2");
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p1", "p2", "p3"}));
}

TEST_F(NLATableTest, InstanceAndCommonPaths) {
  NLATable table(circuit());
  auto instanceNLAs = [&](StringRef name) {
    llvm::DenseSet<hw::HierPathOp> result;
    table.getInstanceNLAs(inst(name), result);
    return names(result);
  };
  EXPECT_EQ(instanceNLAs("a"), (Names{"p1", "p2"}));
  // p1 names Top and B too, but goes through "a".
  EXPECT_EQ(instanceNLAs("c"), (Names{"p3"}));
  // Without a symbol no path can go through the instance.
  EXPECT_EQ(instanceNLAs("n"), (Names{}));
  EXPECT_EQ(instanceNLAs("b"), (Names{"p1"}));

  auto common = [&](StringRef a, StringRef b) {
    llvm::DenseSet<hw::HierPathOp> result;
    table.commonNLAs(str(a), str(b), result);
    return names(result);
  };
  EXPECT_EQ(common("Top", "B"), (Names{"p1", "p3"}));
  EXPECT_EQ(common("A", "B"), (Names{"p1"}));
  EXPECT_EQ(common("B", "A"), (Names{"p1"}));
  EXPECT_EQ(common("A", "Nope"), (Names{}));
}

} // namespace

namespace {

// Many paths through one module: removals leave the survivors in order,
// also across the closing-up of the list, and a rename appends the old
// module's paths, in order, after those the new module already has.
TEST_F(NLATableTest, OrderAcrossManyRemovalsAndRenames) {
  NLATable table(circuit());
  OpBuilder builder(&context);
  builder.setInsertionPointToEnd(circuit().getBodyBlock());
  std::vector<hw::HierPathOp> extra;
  for (int i = 0; i < 12; ++i)
    extra.push_back(hw::HierPathOp::create(
        builder, circuit().getLoc(), str("q" + std::to_string(i)),
        builder.getArrayAttr({hw::InnerRefAttr::get(str("A"), str("b")),
                              FlatSymbolRefAttr::get(str("B"))})));
  for (auto p : extra)
    table.addNLA(p);
  // Adding again changes nothing.
  table.addNLA(extra[3]);
  table.addNLAtoModule(extra[5], str("A"));

  for (int i : {0, 2, 4, 6, 7, 8, 9})
    table.erase(extra[i]);
  table.removeNLAsfromModule({extra[10]}, str("A"));
  EXPECT_EQ(names(table.lookup(str("A"))),
            (Names{"p1", "p2", "q1", "q3", "q5", "q11"}));
  EXPECT_EQ(names(table.lookup(str("B"))),
            (Names{"p1", "p3", "q1", "q3", "q5", "q10", "q11"}));

  // Registered again after a removal: at the end.
  table.addNLAtoModule(extra[10], str("A"));
  table.erase(extra[1]);
  EXPECT_EQ(names(table.lookup(str("A"))),
            (Names{"p1", "p2", "q3", "q5", "q11", "q10"}));

  table.renameModuleAndInnerRef(str("B"), str("A"),
                                llvm::DenseMap<StringAttr, StringAttr>());
  EXPECT_TRUE(table.lookup(str("A")).empty());
  EXPECT_EQ(names(table.lookup(str("B"))),
            (Names{"p1", "p3", "q3", "q5", "q10", "q11", "p2"}));
  EXPECT_EQ(namepath(extra[3]), "@B::@b,@B");

  // Erasing everything registered with a module empties its list; the paths
  // stay registered elsewhere.
  for (auto p : {path("p1"), path("p3"), extra[3], extra[5], extra[10],
                 extra[11], path("p2")})
    table.removeNLAsfromModule({p}, str("B"));
  EXPECT_TRUE(table.lookup(str("B")).empty());
  EXPECT_EQ(names(table.lookup(str("Top"))), (Names{"p1", "p2", "p3"}));
}

} // namespace
