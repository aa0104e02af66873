// The pieces of deduplication that stand on their own: the structural
// digest of built module pairs, the fusion of locations, the printing of
// attribute values in explanations, and the survivor of each module name
// across changes of survivor.

#include "../transforms/06-intermodule/Dedup.h"
#include "TestSupport.h"
#include "mlir/IR/Builders.h"
#include "llvm/Support/raw_ostream.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::dedup;

namespace {

const char *hashFixture = R"mlir(
firrtl.circuit "Top" {
  hw.hierpath private @nla [@Top::@x, @Wire]
  firrtl.module @Top() {}
  firrtl.module private @Wire(input %i: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" : !firrtl.UInt<4>
    firrtl.connect %w, %i : !firrtl.UInt<4>, !firrtl.UInt<4>
  }
  firrtl.module private @Renamed(input %j: !firrtl.UInt<4>) {
    %v = firrtl.wire "v" sym @s : !firrtl.UInt<4> loc("other.fir":3:4)
    firrtl.connect %v, %j : !firrtl.UInt<4>, !firrtl.UInt<4>
  }
  firrtl.module @PublicAnnotated(input %i: !firrtl.UInt<4> annotations [{class = "p"}]) {
    %w = firrtl.wire "w" annotations [{class = "a", norvex.nonlocal = @nla}] : !firrtl.UInt<4>
    firrtl.connect %w, %i : !firrtl.UInt<4>, !firrtl.UInt<4>
  }
  firrtl.module private @Output(output %i: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" : !firrtl.UInt<4>
    firrtl.connect %w, %i : !firrtl.UInt<4>, !firrtl.UInt<4>
  }
  firrtl.module private @Wider(input %i: !firrtl.UInt<5>) {
    %w = firrtl.wire "w" : !firrtl.UInt<5>
    firrtl.connect %w, %i : !firrtl.UInt<5>, !firrtl.UInt<5>
  }
  firrtl.module private @Const1() {
    %c = firrtl.constant 1 : !firrtl.UInt<4>
    %n = firrtl.node "n" %c : !firrtl.UInt<4>
    %m = firrtl.node "m" %c : !firrtl.UInt<4>
  }
  firrtl.module private @Const2() {
    %c = firrtl.constant 2 : !firrtl.UInt<4>
    %n = firrtl.node "n" %c : !firrtl.UInt<4>
    %m = firrtl.node "m" %c : !firrtl.UInt<4>
  }
  firrtl.module private @Order() {
    %c = firrtl.constant 1 : !firrtl.UInt<4>
    %m = firrtl.node "m" %c : !firrtl.UInt<4>
    %n = firrtl.node "n" %m : !firrtl.UInt<4>
  }
  firrtl.module private @Bundle1(input %b: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) {}
  firrtl.module private @Bundle2(input %c: !firrtl.Bundle<x: UInt<1>, flip y: UInt<2>>) {}
  firrtl.module private @Bundle3(input %c: !firrtl.Bundle<x: UInt<1>, y: UInt<2>>) {}
  firrtl.module private @InstA() { firrtl.instance "i" @Wire(input i: !firrtl.UInt<4>) }
  firrtl.module private @InstB() { firrtl.instance "k" @Renamed(input j: !firrtl.UInt<4>) }
  firrtl.class private @Class1(input %a: !firrtl.String) {}
  firrtl.class private @Class2(input %b: !firrtl.String) {}
  firrtl.class private @Class3(input %a: !firrtl.String) {}
}
)mlir";

class DedupHashTest : public test::CircuitTest {
protected:
  DedupHashTest() : constants(&context) { parse(hashFixture); }

  ModuleInfo hash(StringRef name) {
    Operation *module = SymbolTable::lookupSymbolIn(circuit(), name);
    EXPECT_TRUE(module) << name.str();
    StructuralHasher hasher(constants);
    return hasher.getModuleInfo(module);
  }

  StructuralHasherSharedConstants constants;
};

TEST_F(DedupHashTest, DigestsOfModulePairs) {
  struct Case {
    const char *a, *b;
    bool equal;
  };
  const Case cases[] = {
      // Names, inner symbols, locations, visibility and annotations do not
      // count.
      {"Wire", "Renamed", true},
      {"Wire", "PublicAnnotated", true},
      {"Bundle1", "Bundle2", true},
      {"Class1", "Class3", true},
      // Directions, widths, constants, use order, flips and class port names
      // do.
      {"Wire", "Output", false},
      {"Wire", "Wider", false},
      {"Const1", "Const2", false},
      {"Const1", "Order", false},
      {"Bundle2", "Bundle3", false},
      {"Class1", "Class2", false},
      // Instances of different modules differ only in the names they refer
      // to.
      {"InstA", "InstB", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(hash(c.a).structuralHash == hash(c.b).structuralHash, c.equal)
        << c.a << " vs " << c.b;
}

TEST_F(DedupHashTest, ReferredNamesAndSymbolSensitiveOps) {
  auto a = hash("InstA");
  auto b = hash("InstB");
  ASSERT_EQ(a.referredModuleNames.size(), 1u);
  EXPECT_EQ(a.referredModuleNames[0].getValue(), "Wire");
  EXPECT_EQ(b.referredModuleNames[0].getValue(), "Renamed");
  // The instance refers to a module by symbol.
  ASSERT_EQ(a.symbolSensitiveOps.size(), 1u);
  EXPECT_TRUE(isa<InstanceOp>(a.symbolSensitiveOps[0]));

  // A path anchor in an annotation is not hashed but still marks the op.
  auto annotated = hash("PublicAnnotated");
  ASSERT_EQ(annotated.symbolSensitiveOps.size(), 1u);
  EXPECT_TRUE(isa<WireOp>(annotated.symbolSensitiveOps[0]));
  EXPECT_TRUE(hash("Wire").symbolSensitiveOps.empty());
  EXPECT_TRUE(hash("Wire").referredModuleNames.empty());

  // Without hashing, the same ops are found.
  auto *module = SymbolTable::lookupSymbolIn(circuit(), "PublicAnnotated");
  EXPECT_EQ(collectSymbolSensitiveOps(module, constants),
            annotated.symbolSensitiveOps);
}

class DedupLocTest : public test::CircuitTest {
protected:
  Location file(StringRef name, unsigned line) {
    return FileLineColLoc::get(&context, name, line, 1);
  }
  Location fused(ArrayRef<Location> locs) {
    return FusedLoc::get(&context, locs, Attribute());
  }
  std::string text(Location loc) {
    std::string s;
    llvm::raw_string_ostream os(s);
    cast<LocationAttr>(loc).print(os);
    return s;
  }
};

TEST_F(DedupLocTest, MergeLocTable) {
  Location unknown = UnknownLoc::get(&context);
  SmallVector<Location> firs;
  for (unsigned i = 1; i <= 9; ++i)
    firs.push_back(file("a.fir", i));
  Location v = file("b.v", 1);
  Location f = file("x.fir", 1);

  struct Case {
    Location to, from;
    Location expected;
  };
  const Case cases[] = {
      {f, f, f},
      {unknown, unknown, unknown},
      {unknown, f, f},
      {f, v, fused({f, v})},
      {fused({f, v}), fused({v, firs[0]}), fused({f, v, firs[0]})},
      // An unknown location inside a fused one stays.
      {fused({f, unknown}), v, fused({f, unknown, v})},
      // At most eight ".fir" locations; others all stay.
      {fused(ArrayRef(firs).take_front(8)), firs[8],
       fused(ArrayRef(firs).take_front(8))},
      {fused(ArrayRef(firs).take_front(8)), v,
       fused({firs[0], firs[1], firs[2], firs[3], firs[4], firs[5], firs[6],
              firs[7], v})},
      // Repeats count towards the eight.
      {fused({f, f, f, f, f, f, f, f}), firs[0], f},
      {fused({f, f, f, f, f, f, f}), firs[0], fused({f, firs[0]})},
  };
  for (const Case &c : cases)
    EXPECT_EQ(text(mergeLoc(&context, c.to, c.from)), text(c.expected))
        << text(c.to) << " + " << text(c.from);
}

TEST(DedupPrettyPrintTest, Table) {
  MLIRContext context;
  Builder b(&context);
  auto ui8 = IntegerType::get(&context, 8, IntegerType::Unsigned);
  auto si8 = IntegerType::get(&context, 8, IntegerType::Signed);
  struct Case {
    Attribute attr;
    const char *expected;
  };
  const Case cases[] = {
      {IntegerAttr::get(ui8, 10), "0xA"},
      {IntegerAttr::get(ui8, 255), "0xFF"},
      {IntegerAttr::get(si8, -3), "0x-3"},
      {IntegerAttr::get(si8, 127), "0x7F"},
      // Signless integers read as unsigned.
      {b.getI32IntegerAttr(-1), "0xFFFFFFFF"},
      {b.getI64IntegerAttr(48879), "0xBEEF"},
      {b.getStringAttr("abc"), "\"abc\""},
      // A bool is an integer of one bit.
      {b.getBoolAttr(true), "0x1"},
      {b.getArrayAttr({b.getI32IntegerAttr(1)}), "[1 : i32]"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(prettyPrint(c.attr), c.expected);
}

TEST(DedupSurvivorMapTest, Swaps) {
  MLIRContext context;
  auto s = [&](StringRef name) { return StringAttr::get(&context, name); };
  SurvivorMap map;
  map.addSurvivor(s("A"));
  map.mergeInto(s("B"), s("A"));
  map.mergeInto(s("C"), s("B"));
  map.addSurvivor(s("X"));
  EXPECT_EQ(map.lookup(s("C")), s("A"));

  // A new survivor takes the whole group, the old one included.
  map.replaceSurvivor(s("A"), s("D"));
  for (StringRef name : {"A", "B", "C", "D"})
    EXPECT_EQ(map.lookup(s(name)), s("D")) << name.str();
  EXPECT_EQ(map.lookup(s("X")), s("X"));

  // And again, from a name that joined by the swap; later members follow.
  map.replaceSurvivor(s("D"), s("E"));
  map.mergeInto(s("F"), s("E"));
  for (StringRef name : {"A", "B", "C", "D", "E", "F"})
    EXPECT_EQ(map.lookup(s(name)), s("E")) << name.str();
  EXPECT_EQ(map.lookup(s("X")), s("X"));
  EXPECT_FALSE(map.lookup(s("Nope")));
  EXPECT_FALSE(map.contains(s("Nope")));
  EXPECT_TRUE(map.contains(s("F")));
}

} // namespace
