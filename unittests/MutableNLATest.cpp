// The editable shadow of a hierarchical path: what each recorded event does
// to the path written back, and the four outcomes of the write-back.

#include "06-intermodule/MutableNLA.h"
#include "TestSupport.h"
#include "norvex/Dialect/HW/HWOps.h"
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Top -> A -> B -> C, C holding the declaration @x; paths of every shape.
constexpr const char *kCircuit = R"mlir(
firrtl.circuit "Top" {
  hw.hierpath private @p [@A::@b, @B::@c, @C::@x]
  hw.hierpath @pub [@A::@b, @B::@c, @C::@x]
  hw.hierpath private @mod [@A::@b, @B::@c, @C]
  hw.hierpath private @two [@B::@c, @C::@x]
  hw.hierpath private @one [@C::@x]
  hw.hierpath private @oneMod [@C]
  hw.hierpath private @p_0 [@B::@c, @C]
  firrtl.module @Top() {
    firrtl.instance "a" @A() sym @a
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B() sym @b
  }
  firrtl.module private @B() {
    firrtl.instance "c" @C() sym @c
  }
  firrtl.module private @C() {
    %x = firrtl.wire "x" sym @x : !firrtl.UInt<1>
  }
}
)mlir";

class MutableNLATest : public test::CircuitTest {
protected:
  MutableNLATest() {
    parse(kCircuit);
    names.add(circuit());
  }

  MutableNLA shadow(llvm::StringRef name) {
    auto path = llvm::dyn_cast_or_null<hw::HierPathOp>(
        circuit().lookupSymbol(name));
    EXPECT_TRUE(path) << name.str();
    return MutableNLA(path, &names);
  }

  // The paths of the circuit, in body order, as
  // "[private ]name: elt, elt" with elements "M::s" or "M".
  std::vector<std::string> paths() {
    std::vector<std::string> result;
    for (auto path : circuit().getBodyBlock()->getOps<hw::HierPathOp>()) {
      std::string text;
      if (mlir::SymbolTable::getSymbolVisibility(path) ==
          mlir::SymbolTable::Visibility::Private)
        text = "private ";
      text += path.getSymName().str() + ":";
      llvm::StringRef sep = " ";
      for (auto elt : path.getNamepath()) {
        text += sep.str();
        sep = ", ";
        if (auto ref = llvm::dyn_cast<hw::InnerRefAttr>(elt))
          text += (ref.getModule().getValue() + "::" + ref.getName().getValue())
                      .str();
        else
          text += llvm::cast<mlir::FlatSymbolRefAttr>(elt).getValue().str();
      }
      result.push_back(text);
    }
    return result;
  }

  // The paths other than the ones a test did not touch.
  std::vector<std::string> pathsExcept(std::vector<std::string> untouched) {
    std::vector<std::string> result;
    for (auto &text : paths()) {
      auto name = text.substr(text.rfind(' ', text.find(':')) + 1);
      name = name.substr(0, name.find(':'));
      if (!llvm::is_contained(untouched, name))
        result.push_back(text);
    }
    return result;
  }

  CircuitNamespace names;
};

// The four outcomes: untouched (the same operation), rewritten in place with
// the same name and visibility, one path per new root, erased.
TEST_F(MutableNLATest, FourOutcomesOfTheWriteBack) {
  auto untouched = shadow("p");
  auto before = untouched.getHierPathOp().getOperation();
  untouched.applyUpdates();
  EXPECT_EQ(circuit().lookupSymbol("p"), before);

  // Only a renamed symbol: re-created, same name and (public) visibility.
  auto renamed = shadow("pub");
  renamed.recordRename(str("B"), str("c2"));
  renamed.applyUpdates();
  auto *pub = circuit().lookupSymbol("pub");
  ASSERT_TRUE(pub);
  EXPECT_NE(pub, before);
  EXPECT_EQ(mlir::SymbolTable::getSymbolVisibility(pub),
            mlir::SymbolTable::Visibility::Public);

  auto rerooted = shadow("two");
  EXPECT_EQ(rerooted.reTop(str("A")), str("two"));
  rerooted.applyUpdates();

  auto dead = shadow("one");
  dead.retire();
  dead.applyUpdates();
  EXPECT_FALSE(circuit().lookupSymbol("one"));

  EXPECT_EQ(pathsExcept({"mod", "oneMod", "p_0"}),
            (std::vector<std::string>{"private p: A::b, B::c, C::x",
                                      "pub: A::b, B::c2, C::x",
                                      "private two: A::c, C::x"}));
}

// A, B, C ending in a declaration: B copied into A merges B into A under the
// copied instance's new name; with C copied into B first and then B into A,
// the whole path is one element naming the twice-copied declaration.
TEST_F(MutableNLATest, MergedRunsBecomeOneElement) {
  auto p = shadow("p");
  p.collapseModule(str("B"));
  p.recordRename(str("A"), str("c_a"));
  EXPECT_TRUE(p.leavesRoot());
  p.applyUpdates();

  auto pub = shadow("pub");
  pub.collapseModule(str("C"));
  pub.recordRename(str("B"), str("x_b"));
  pub.collapseModule(str("B"));
  pub.recordRename(str("A"), str("x_a"));
  // A later name for A is ignored: the first one recorded wins.
  pub.recordRename(str("A"), str("x_later"));
  EXPECT_FALSE(pub.leavesRoot());
  pub.applyUpdates();

  // A run in the middle: only C merges into B.
  auto two = shadow("two");
  two.collapseModule(str("C"));
  two.recordRename(str("B"), str("x_b"));
  two.applyUpdates();

  EXPECT_EQ(pathsExcept({"mod", "one", "oneMod", "p_0"}),
            (std::vector<std::string>{"private p: A::c_a, C::x",
                                      "pub: A::x_a", "private two: B::x_b"}));
}

// A path that targets its leaf module only: inlining the leaf retires it, and
// so does flattening any module on it; without the mark nothing retires.
TEST_F(MutableNLATest, ModuleOnlyPathsRetire) {
  auto inlinedLeaf = shadow("mod");
  inlinedLeaf.markModuleOnly();
  inlinedLeaf.collapseModule(str("B"));
  EXPECT_FALSE(inlinedLeaf.isRetired());
  inlinedLeaf.collapseModule(str("C"));
  EXPECT_TRUE(inlinedLeaf.isRetired());
  inlinedLeaf.applyUpdates();
  EXPECT_FALSE(circuit().lookupSymbol("mod"));

  auto flattened = shadow("p_0");
  flattened.markModuleOnly();
  flattened.flattenModule(str("B"));
  EXPECT_TRUE(flattened.isRetired());
  flattened.applyUpdates();
  EXPECT_FALSE(circuit().lookupSymbol("p_0"));

  // The same events on a path to a declaration rewrite it instead.
  auto component = shadow("p");
  component.flattenModule(str("B"));
  component.recordRename(str("A"), str("x_a"));
  EXPECT_FALSE(component.isRetired());
  component.applyUpdates();
  EXPECT_EQ(pathsExcept({"pub", "two", "one", "oneMod"}),
            (std::vector<std::string>{"private p: A::x_a"}));
}

// Two new roots: the first keeps the path's name, the second takes the
// namespace's next one (p_0 is taken by another path, so p_1); the old root is
// dropped, and edits recorded before and after apply to every copy. Retiring
// a re-rooted path changes nothing visible.
TEST_F(MutableNLATest, ReRootingTwiceAndRetireAfterwards) {
  auto p = shadow("p");
  p.collapseModule(str("B"));
  EXPECT_EQ(p.reTop(str("Top")), str("p"));
  EXPECT_EQ(p.reTop(str("B")), str("p_1"));
  p.recordRename(str("Top"), str("b_top"));
  p.recordRename(str("B"), str("c_b"));
  p.retire();
  EXPECT_TRUE(p.isRootedAt(str("A")));
  EXPECT_TRUE(p.isRootedAt(str("Top")));
  EXPECT_FALSE(p.isRootedAt(str("C")));
  EXPECT_EQ(p.getNewRoots().size(), 2u);
  p.applyUpdates();

  // With the name free, the second root gets "_0" appended.
  CircuitNamespace fresh;
  fresh.add("two");
  MutableNLA two(llvm::cast<hw::HierPathOp>(circuit().lookupSymbol("two")),
                 &fresh);
  two.reTop(str("A"));
  EXPECT_EQ(two.reTop(str("Top")), str("two_0"));
  two.applyUpdates();

  EXPECT_EQ(pathsExcept({"pub", "mod", "one", "oneMod", "p_0"}),
            (std::vector<std::string>{
                "private p: Top::b_top, C::x", "private p_1: B::c_b, C::x",
                "private two: A::c, C::x", "private two_0: Top::c, C::x"}));
}

// Two copies of one root in the same module: each copy's root element names
// the symbol recorded for that copy, ahead of the module's shared record.
TEST_F(MutableNLATest, RootCopiesInOneModuleKeepTheirOwnSymbols) {
  auto two = shadow("two");
  auto first = two.reTop(str("Top"));
  auto second = two.reTop(str("Top"));
  two.recordRename(str("Top"), str("c_1"));
  two.recordRootRename(first, str("c"));
  two.recordRootRename(second, str("c_1"));
  two.recordRootRename(second, str("ignored"));
  two.applyUpdates();
  EXPECT_EQ(pathsExcept({"p", "pub", "mod", "one", "oneMod", "p_0"}),
            (std::vector<std::string>{"private two: Top::c, C::x",
                                      "private two_0: Top::c_1, C::x"}));
}

// One-element paths: the write-back stays within the path, giving the root
// with its recorded or original symbol, or the module itself.
TEST_F(MutableNLATest, OneElementPaths) {
  auto one = shadow("one");
  one.recordRename(str("C"), str("x2"));
  one.applyUpdates();

  auto oneMod = shadow("oneMod");
  EXPECT_FALSE(oneMod.leavesRoot());
  oneMod.collapseModule(str("C"));
  EXPECT_EQ(oneMod.reTop(str("B")), str("oneMod"));
  oneMod.applyUpdates();

  auto copied = std::make_unique<MutableNLA>(shadow("p_0"));
  copied->flattenModule(str("C"));
  copied->applyUpdates();

  EXPECT_EQ(pathsExcept({"p", "pub", "mod", "two"}),
            (std::vector<std::string>{"private one: C::x2",
                                      "private oneMod: B", "private p_0: B"}));
}

} // namespace
