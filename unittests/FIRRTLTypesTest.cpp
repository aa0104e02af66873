/*
 * Checks the FIRRTL type system: casts through aliases, field numbering, bit widths, recursive
 * properties, const handling, equivalence, and the walking and replacing of nested types. Each
 * test gets its types by parsing their textual form in the MLIR context of a common fixture. Types
 * are uniqued within that context, so comparing a computed type with a parsed one is an identity
 * check that covers every nested part. Larger topics use tables of cases, and each failed row
 * prints its type text.
 */
#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/MLIRContext.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {
// GoogleTest constructs a new fixture for each test, so a setting changed on the context in one
// test does not reach the others.
class FIRRTLTypes : public ::testing::Test {
protected:
  // The dialects are loaded in the constructor so that `!firrtl` and `!chirrtl` text can be parsed
  // from the first line of a test.
  FIRRTLTypes() {
    ctx.loadDialect<FIRRTLDialect, chirrtl::CHIRRTLDialect>();
  }

  /// Parse a type written in the textual form; fails the test on error.
  Type parse(StringRef text) {
    Type type = parseType(text, &ctx);
    // This is an EXPECT because the ASSERT macros return void and cannot be used in a function
    // that returns a value. After a failure the null type is still handed to the caller.
    EXPECT_TRUE(type) << "cannot parse " << text.str();
    return type;
  }
  // The plain LLVM cast looks at the outermost kind, so the text must spell `T` itself. An alias
  // of a bundle is not accepted as `BundleType` here, unlike with `type_cast`.
  template <typename T> T parseAs(StringRef text) {
    return llvm::cast<T>(parse(text));
  }

  // Owns the storage of the parsed types. Types from two contexts would never compare equal, so
  // everything a test compares has to come from this one.
  MLIRContext ctx;
};
} // namespace

//===----------------------------------------------------------------------===//
// Alias-aware type tests and casts
//===----------------------------------------------------------------------===//

TEST_F(FIRRTLTypes, TypeTestsLookThroughAliasChains) {
  auto bundle = parse("!firrtl.Bundle<a: UInt<1>>");
  auto twice = parse("!firrtl.Alias<Outer = Alias<Inner = Bundle<a: UInt<1>>>>");
  // The `type_` helpers strip both alias levels, while `llvm::isa` on the next line sees just the
  // outer alias.
  EXPECT_TRUE(type_isa<BundleType>(twice));
  EXPECT_FALSE(llvm::isa<BundleType>(twice));
  // The cast returns the innermost bundle itself, not a bundle still wrapped in `Inner`, which is
  // why it equals the separately parsed type.
  EXPECT_EQ(type_cast<BundleType>(twice), bundle);
  EXPECT_EQ(type_dyn_cast<BundleType>(twice), bundle);
  EXPECT_FALSE(type_dyn_cast<FVectorType>(twice));
  // Several targets: true if any matches.
  EXPECT_TRUE((type_isa<FVectorType, BundleType>(twice)));

  auto sintAlias = parse("!firrtl.Alias<S = SInt<4>>");
  auto clockAlias = parse("!firrtl.Alias<C = Clock>");
  // `IntType` matches signed and unsigned integers alike, and after the cast the signedness and
  // width come from the type inside the alias.
  EXPECT_TRUE(type_isa<IntType>(sintAlias));
  EXPECT_TRUE(type_cast<IntType>(sintAlias).isSigned());
  EXPECT_EQ(type_cast<IntType>(sintAlias).getWidth(), 4);
  EXPECT_FALSE(type_isa<IntType>(clockAlias));
  EXPECT_TRUE(type_isa<ClockType>(clockAlias));
  // An integer without a width is still an integer. Having a width is not enough: `Analog<1>` is
  // rejected.
  EXPECT_TRUE(type_isa<IntType>(parse("!firrtl.UInt")));
  EXPECT_FALSE(type_isa<IntType>(parse("!firrtl.Analog<1>")));
}

TEST_F(FIRRTLTypes, DynCastToBaseTypeKeepsAliases) {
  auto alias = parse("!firrtl.Alias<W = UInt<32>>");
  // An alias is itself a base type, so the cast already succeeds at the outer level and must
  // return it unchanged. Stripping it would lose the name `W`.
  EXPECT_EQ(type_dyn_cast<FIRRTLBaseType>(alias), alias);
  EXPECT_EQ(type_cast<FIRRTLBaseType>(alias), alias);
  auto uint = parse("!firrtl.UInt<3>");
  EXPECT_EQ(type_dyn_cast<FIRRTLBaseType>(uint), uint);
  // None of these is a base type, although some wrap one. The dynamic cast has to answer null for
  // them, including for types of other dialects.
  for (StringRef text : {"!firrtl.Probe<UInt<1>>", "!firrtl.String",
                         "!firrtl.LHS<UInt<1>>", "!firrtl.FString", "i8",
                         "!chirrtl.CMemory<4, UInt<1>>"})
    EXPECT_FALSE(type_dyn_cast<FIRRTLBaseType>(parse(text))) << text.str();
}

TEST_F(FIRRTLTypes, OtherDialectTypesAreNeverLookedThrough) {
  auto i8 = parse("i8");
  // A builtin `i8` has a width of 8 bits but is no FIRRTL integer. The helpers must accept such a
  // type and answer by its own kind.
  EXPECT_FALSE(type_isa<UIntType>(i8));
  EXPECT_FALSE(type_isa<FIRRTLType>(i8));
  EXPECT_EQ(type_cast<IntegerType>(i8).getWidth(), 8u);
  auto mem = parse("!chirrtl.CMemory<16, UInt<8>>");
  EXPECT_FALSE(llvm::isa<FIRRTLType>(mem));
  // A CHIRRTL memory has an element count and element type like a vector, yet must not match
  // `FVectorType`.
  EXPECT_FALSE(type_isa<FVectorType>(mem));
  auto cmem = type_cast<chirrtl::CMemoryType>(mem);
  EXPECT_EQ(cmem.getNumElements(), 16u);
  EXPECT_EQ(cmem.getElementType(), parse("!firrtl.UInt<8>"));
}

TEST_F(FIRRTLTypes, BaseTypeExcludesNonHardwareKinds) {
  for (StringRef text :
       {"!firrtl.AnyRef", "!firrtl.Class<@C()>", "!firrtl.Integer",
        "!firrtl.String", "!firrtl.Path", "!firrtl.List<Bool>",
        "!firrtl.Double", "!firrtl.Bool", "!firrtl.Probe<UInt<1>>",
        "!firrtl.LHS<UInt<1>>", "!firrtl.OpenBundle<p: Probe<UInt<1>>>",
        "!firrtl.OpenVec<1, Probe<UInt<1>>>", "!firrtl.FString",
        "!firrtl.Domain<@D>"}) {
    auto type = parse(text);
    // Both checks are needed: the first proves the type belongs to the FIRRTL hierarchy, the
    // second that it sits outside the base types. A type of another dialect would pass the second
    // alone.
    EXPECT_TRUE(llvm::isa<FIRRTLType>(type)) << text.str();
    EXPECT_FALSE(llvm::isa<FIRRTLBaseType>(type)) << text.str();
  }
  for (StringRef text :
       {"!firrtl.UInt<1>", "!firrtl.SInt", "!firrtl.Clock", "!firrtl.Reset",
        "!firrtl.AsyncReset", "!firrtl.Analog", "!firrtl.Bundle<>",
        "!firrtl.Vec<2, UInt>", "!firrtl.Enum<A>", "!firrtl.Alias<A = Clock>"})
    EXPECT_TRUE(llvm::isa<FIRRTLBaseType>(parse(text))) << text.str();
  // Exactly the object-model kinds are property types.
  EXPECT_TRUE(llvm::isa<PropertyType>(parse("!firrtl.Class<@C()>")));
  EXPECT_TRUE(llvm::isa<PropertyType>(parse("!firrtl.AnyRef")));
  // Format strings and domains are neither base types nor property types, so code that splits
  // FIRRTL types into those two groups misses them.
  EXPECT_FALSE(llvm::isa<PropertyType>(parse("!firrtl.FString")));
  EXPECT_FALSE(llvm::isa<PropertyType>(parse("!firrtl.Domain<@D>")));
}

//===----------------------------------------------------------------------===//
// Field IDs
//===----------------------------------------------------------------------===//

TEST_F(FIRRTLTypes, BundleFieldIDsArePreOrder) {
  // {a, b: {c, d}}: a = 1, b = 2, b.c = 3, b.d = 4.
  auto type = parseAs<BundleType>(
      "!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<2>, d: SInt<3>>>");
  // Kept as the expected one-step result for IDs inside `b`, which covers IDs 2 to 4.
  auto inner = type.getElementType(1);
  EXPECT_EQ(type.getMaxFieldID(), 4u);
  EXPECT_EQ(type.getFieldID(0), 1u);
  EXPECT_EQ(type.getFieldID(1), 2u);
  EXPECT_EQ(type.getIndexForFieldID(1), 0u);
  EXPECT_EQ(type.getIndexForFieldID(4), 1u);
  // The second number is relative to the child: `b` starts at 2, so ID 4 leaves 4 - 2 = 2, which
  // is `d` within `b`.
  EXPECT_EQ(type.getIndexAndSubfieldID(4), std::make_pair(uint64_t(1), uint64_t(2)));
  // This query descends a single level and returns what is left to resolve: ID 3 gives `b` with
  // remainder 1.
  EXPECT_EQ(type.getSubTypeByFieldID(3), std::make_pair(Type(inner), uint64_t(1)));
  // ID 0 stands for the aggregate itself, so nothing is descended.
  EXPECT_EQ(type.getSubTypeByFieldID(0), std::make_pair(Type(type), uint64_t(0)));
  // The final-type query repeats the step until the remainder is 0: ID 3 goes to `b` with 1, then
  // to `c` with 0.
  EXPECT_EQ(type.getFinalTypeByFieldID(3), parse("!firrtl.UInt<2>"));
  EXPECT_EQ(type.getFinalTypeByFieldID(4), parse("!firrtl.SInt<3>"));
  // Projection asks whether an ID lies in a given child's range and rebases it. ID 4 is in `b`
  // (2..4) and becomes 2, while `a` holds just ID 1. An ID equal to the child's start becomes 0,
  // the child as a whole.
  EXPECT_EQ(type.projectToChildFieldID(4, 1), std::make_pair(uint64_t(2), true));
  EXPECT_FALSE(type.projectToChildFieldID(4, 0).second);
  EXPECT_EQ(type.projectToChildFieldID(2, 1), std::make_pair(uint64_t(0), true));
}

TEST_F(FIRRTLTypes, VectorFieldIDsStrideByElement) {
  // Each element {x, y} takes 3 IDs: element i at 1 + 3i.
  auto type = parseAs<FVectorType>(
      "!firrtl.Vec<3, Bundle<x: UInt<1>, y: UInt<1>>>");
  // Three elements times three IDs, one for the element and two for its fields, give 9.
  EXPECT_EQ(type.getMaxFieldID(), 9u);
  EXPECT_EQ(type.getFieldID(0), 1u);
  EXPECT_EQ(type.getFieldID(2), 7u);
  // The index is (6 - 1) / 3 = 1 in integer division, since element 1 covers IDs 4 to 6.
  EXPECT_EQ(type.getIndexForFieldID(6), 1u);
  // Element 2 starts at 7, so ID 9 leaves 2, its field `y`.
  EXPECT_EQ(type.getIndexAndSubfieldID(9), std::make_pair(uint64_t(2), uint64_t(2)));
  EXPECT_EQ(type.projectToChildFieldID(5, 1), std::make_pair(uint64_t(1), true));
  // ID 7 is the first ID after element 1, which checks the upper bound of the child's range.
  EXPECT_FALSE(type.projectToChildFieldID(7, 1).second);
  EXPECT_EQ(type.getFinalTypeByFieldID(8), parse("!firrtl.UInt<1>"));
  // A vector of ground elements numbers them 1..n.
  EXPECT_EQ(parseAs<FVectorType>("!firrtl.Vec<4, UInt<1>>").getMaxFieldID(), 4u);
  // Without elements the maximum is 0, the ID of the vector itself.
  EXPECT_EQ(parseAs<FVectorType>("!firrtl.Vec<0, UInt<1>>").getMaxFieldID(), 0u);
}

TEST_F(FIRRTLTypes, FieldIDsOfOtherKinds) {
  using namespace hw::FieldIdImpl;
  // Leaves have a maximum of 0, and an enum counts as a leaf whatever its payload. Wrappers such
  // as aliases, probes and left-hand-side types take the numbering of what they wrap: `a` = 1, `b`
  // = 2 and its two elements 3 and 4 give 4. Class elements take one ID each.
  struct Case {
    StringRef type;
    uint64_t maxID;
  } cases[] = {
      {"!firrtl.UInt<8>", 0},
      {"!firrtl.Enum<A, B: Bundle<x: UInt<1>, y: UInt<1>>>", 0},
      {"!firrtl.String", 0},
      {"!firrtl.Domain<@D, a: String>", 0},
      {"!firrtl.FString", 0},
      {"!firrtl.Alias<A = Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>>", 4},
      {"!firrtl.Probe<Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>>", 4},
      {"!firrtl.LHS<Vec<2, UInt<1>>>", 2},
      {"!firrtl.OpenBundle<a: Probe<Vec<2, UInt>>, b: UInt<1>>", 4},
      {"!firrtl.OpenVec<2, OpenBundle<p: Probe<UInt<1>>, q: UInt<1>>>", 6},
      {"!firrtl.Class<@C(input a: String, output b: Integer)>", 2},
      {"i32", 0},
  };
  for (auto &c : cases) {
    auto type = parse(c.type);
    EXPECT_EQ(getMaxFieldID(type), c.maxID) << c.type.str();
    // The free function takes any type, while the method exists on FIRRTL types alone. Where both
    // apply they must agree; `i32` tests just the free function.
    if (auto firrtlType = llvm::dyn_cast<FIRRTLType>(type))
      EXPECT_EQ(firrtlType.getMaxFieldID(), c.maxID) << c.type.str();
  }

  // The fields of a probe are probes with the same forceability and layer.
  auto probe = parse("!firrtl.RWProbe<Bundle<a: UInt<1>, b: Vec<2, SInt<2>>>, @L>");
  // `b` is 2 and its elements are 3 and 4, so ID 4 is the second `SInt<2>`, wrapped again as a
  // probe.
  EXPECT_EQ(getFinalTypeByFieldID(probe, 4), parse("!firrtl.RWProbe<SInt<2>, @L>"));
  EXPECT_EQ(getSubTypeByFieldID(probe, 3),
            std::make_pair(parse("!firrtl.RWProbe<Vec<2, SInt<2>>, @L>"), uint64_t(1)));
  // Aliases number like their inner type.
  auto alias = parse("!firrtl.Alias<A = Bundle<a: UInt<1>, b: Bundle<c: Clock>>>");
  // Index 1 is `b`, and `a` takes a single ID, so `b` gets 2 and its clock `c` gets 3.
  EXPECT_EQ(getFieldID(alias, 1), 2u);
  EXPECT_EQ(getFinalTypeByFieldID(alias, 3), parse("!firrtl.Clock"));
  auto cls = parse("!firrtl.Class<@C(input a: String, output b: Integer)>");
  // Class elements are numbered from 1 in declaration order, so ID 2 is the element at index 1.
  EXPECT_EQ(getFinalTypeByFieldID(cls, 2), parse("!firrtl.Integer"));
  EXPECT_EQ(getIndexForFieldID(cls, 1), 0u);
}

TEST_F(FIRRTLTypes, SubTypesAndProjectionOfEveryAggregateKind) {
  // Open aggregates, classes and left-hand-side types answer the derived
  // queries from their own numbering and child types.
  using namespace hw::FieldIdImpl;
  struct Case {
    StringRef type;
    uint64_t fieldID;
    // Expected result of a single descent. Wrappers survive it: an element of `LHS<Vec<...>>` is
    // again an `LHS` type, and here ID 4 lies 4 - 3 = 1 into element 1.
    StringRef subType;
    uint64_t subID;
    uint64_t child;   // projected onto this child...
    bool inChild;     // ...which holds `fieldID` or not
    uint64_t childID; // the field ID within the child, when it holds it
  } cases[] = {
      // a = 1 (a Probe of two elements: 1..3), b = 4.
      {"!firrtl.OpenBundle<a: Probe<Vec<2, UInt<1>>>, b: UInt<1>>", 3,
       "!firrtl.Probe<Vec<2, UInt<1>>>", 2, 0, true, 2},
      {"!firrtl.OpenBundle<a: Probe<Vec<2, UInt<1>>>, b: UInt<1>>", 4,
       "!firrtl.UInt<1>", 0, 0, false, 0},
      // Elements of three IDs each: element 1 is 4..6.
      {"!firrtl.OpenVec<2, OpenBundle<p: Probe<UInt<1>>, q: UInt<1>>>", 5,
       "!firrtl.OpenBundle<p: Probe<UInt<1>>, q: UInt<1>>", 1, 1, true, 1},
      {"!firrtl.OpenVec<2, OpenBundle<p: Probe<UInt<1>>, q: UInt<1>>>", 5,
       "!firrtl.OpenBundle<p: Probe<UInt<1>>, q: UInt<1>>", 1, 0, false, 0},
      {"!firrtl.Class<@C(input a: String, output b: Integer)>", 2,
       "!firrtl.Integer", 0, 1, true, 0},
      // Elements of two IDs each: element 1 is 3..4.
      {"!firrtl.LHS<Vec<2, Bundle<x: UInt<1>>>>", 4,
       "!firrtl.LHS<Bundle<x: UInt<1>>>", 1, 1, true, 1},
  };
  for (auto &c : cases) {
    auto type = parse(c.type);
    EXPECT_EQ(getSubTypeByFieldID(type, c.fieldID),
              std::make_pair(parse(c.subType), c.subID))
        << c.type.str() << " @" << c.fieldID;
    auto [childID, inChild] = projectToChildFieldID(type, c.fieldID, c.child);
    EXPECT_EQ(inChild, c.inChild) << c.type.str() << " @" << c.fieldID;
    // When the child does not hold the field, only the flag is checked, so the table makes no
    // promise about the ID returned with it.
    if (c.inChild) {
      EXPECT_EQ(childID, c.childID) << c.type.str() << " @" << c.fieldID;
    }
  }
}

TEST_F(FIRRTLTypes, WalkGroundTypesVisitsLeavesInOrder) {
  // a = 1, b = 2 {c = 3, d = 4}, e = 5 {6, 7}; the enum is a single leaf.
  auto type = parseAs<FIRRTLType>(
      "!firrtl.Bundle<a: UInt<1>, flip b: Bundle<c: UInt<2>, flip d: Enum<X, "
      "Y: UInt<3>>>, e: Alias<V = Vec<2, Clock>>>");
  // Each entry holds the field ID, the leaf type and the accumulated flip. Comparing whole vectors
  // also fixes the visiting order.
  std::vector<std::tuple<uint64_t, Type, bool>> seen;
  // Flips combine by parity on the way down: `c` is flipped once through `b`, while `d` is flipped
  // inside a flipped field and comes out unflipped. IDs 2 and 5 are missing because they name
  // aggregates, and the elements behind alias `V` are reported as plain clocks.
  walkGroundTypes(type, [&](uint64_t id, FIRRTLBaseType leaf, bool flip) {
    seen.emplace_back(id, leaf, flip);
  });
  std::vector<std::tuple<uint64_t, Type, bool>> expected = {
      {1, parse("!firrtl.UInt<1>"), false},
      {3, parse("!firrtl.UInt<2>"), true},
      {4, parse("!firrtl.Enum<X, Y: UInt<3>>"), false},
      {6, parse("!firrtl.Clock"), false},
      {7, parse("!firrtl.Clock"), false}};
  EXPECT_EQ(seen, expected);

  // The callbacks append, so the vector has to be emptied before each further walk.
  seen.clear();
  walkGroundTypes(parseAs<FIRRTLType>("!firrtl.UInt<4>"),
                  [&](uint64_t id, FIRRTLBaseType leaf, bool flip) {
                    seen.emplace_back(id, leaf, flip);
                  });
  // An ASSERT, because the next line reads the first entry. A ground type is its own single leaf,
  // with ID 0.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(std::get<0>(seen[0]), 0u);

  // A probe walks its inner type; a property has no leaves.
  seen.clear();
  walkGroundTypes(parseAs<FIRRTLType>("!firrtl.Probe<Vec<2, UInt<1>>>"),
                  [&](uint64_t id, FIRRTLBaseType leaf, bool flip) {
                    seen.emplace_back(id, leaf, flip);
                  });
  EXPECT_EQ(seen.size(), 2u);
  seen.clear();
  walkGroundTypes(parseAs<FIRRTLType>("!firrtl.String"),
                  [&](uint64_t id, FIRRTLBaseType leaf, bool flip) {
                    seen.emplace_back(id, leaf, flip);
                  });
  EXPECT_TRUE(seen.empty());
}

//===----------------------------------------------------------------------===//
// Bit widths
//===----------------------------------------------------------------------===//

TEST_F(FIRRTLTypes, BitWidths) {
  struct Case {
    StringRef type;
    // Expected legacy-style answer in one integer: the width when known, -1 for an unknown width
    // and -2 for a bundle or vector.
    int32_t sentinel;
    // Expected total over all nested fields, or nothing when some width is unknown. `Enum<A = 5:
    // UInt<2>, B = 1: Bundle<...>>` needs 3 tag bits for the value 5 and 3 + 4 = 7 payload bits,
    // hence 10. A vector of zero elements has width 0 if its element width is known, and no width
    // otherwise.
    std::optional<int64_t> width;
  } cases[] = {
      {"!firrtl.UInt<8>", 8, 8},
      {"!firrtl.SInt<0>", 0, 0},
      {"!firrtl.UInt", -1, std::nullopt},
      {"!firrtl.Analog<3>", 3, 3},
      {"!firrtl.Analog", -1, std::nullopt},
      {"!firrtl.Clock", 1, 1},
      {"!firrtl.Reset", 1, 1},
      {"!firrtl.const.AsyncReset", 1, 1},
      // Tag of values 0..2 needs 2 bits, plus the widest payload.
      {"!firrtl.Enum<A, B, C: UInt<4>>", 6, 6},
      {"!firrtl.Enum<A>", 0, 0},
      {"!firrtl.Enum<A = 5: UInt<2>, B = 1: Bundle<x: UInt<3>, y: UInt<4>>>", 10, 10},
      {"!firrtl.Enum<A, B: UInt>", -1, std::nullopt},
      // Aggregates are -2 even when fully known; flips count towards the sum.
      {"!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>", -2, 3},
      {"!firrtl.Vec<3, UInt<4>>", -2, 12},
      {"!firrtl.Vec<0, UInt<3>>", -2, 0},
      {"!firrtl.Vec<0, UInt>", -2, std::nullopt},
      {"!firrtl.Bundle<>", -2, 0},
      {"!firrtl.Bundle<a: UInt<1>, b: SInt>", -2, std::nullopt},
      {"!firrtl.Alias<W = UInt<7>>", 7, 7},
      {"!firrtl.Alias<B = Bundle<a: Alias<W = UInt<7>>>>", -2, 7},
  };
  for (auto &c : cases) {
    auto type = parseAs<FIRRTLBaseType>(c.type);
    EXPECT_EQ(type.getBitWidthOrSentinel(), c.sentinel) << c.type.str();
    EXPECT_EQ(getBitWidth(type), c.width) << c.type.str();
    // Ignoring flips must give the same answer, as the flipped field in the bundle row already
    // counts without the option.
    EXPECT_EQ(getBitWidth(type, /*ignoreFlip=*/true), c.width) << c.type.str();
    // An empty optional does not compare equal to 0, so types of unknown width are expected not to
    // count as zero-width.
    EXPECT_EQ(hasZeroBitWidth(type), c.width == 0) << c.type.str();
  }
  // The tag width follows from the largest value, not from the number of variants: the lone value
  // 0 needs no bits, 0 and 1 need one, and the lone value 4 needs three.
  EXPECT_EQ(parseAs<FEnumType>("!firrtl.Enum<A>").getTagWidth(), 0u);
  EXPECT_EQ(parseAs<FEnumType>("!firrtl.Enum<A, B>").getTagWidth(), 1u);
  EXPECT_EQ(parseAs<FEnumType>("!firrtl.Enum<A = 4>").getTagWidth(), 3u);
  // A type with no bit width at all must not be reported as having width zero.
  EXPECT_FALSE(hasZeroBitWidth(parseAs<FIRRTLType>("!firrtl.String")));
}

//===----------------------------------------------------------------------===//
// Recursive properties, ground and passive types, const
//===----------------------------------------------------------------------===//

TEST_F(FIRRTLTypes, RecursiveTypePropertyBits) {
  // Bits: 0 passive, 1 reference, 2 analog, 3 const, 4 alias,
  // 5 uninferred width, 6 uninferred reset.
  struct Case {
    StringRef type;
    // Most bits are set by any nested type that has the property; the passive bit works the other
    // way and is cleared by a flip at any depth or by a probe. `Bundle<a: Alias<A = Analog>>` is
    // passive (1), analog (4), aliased (16) and of unknown width (32), which gives `0b0110101`.
    uint8_t bits;
  } cases[] = {
      {"!firrtl.UInt<1>", 0b0000001},
      {"!firrtl.UInt", 0b0100001},
      {"!firrtl.Reset", 0b1000001},
      {"!firrtl.AsyncReset", 0b0000001},
      {"!firrtl.Analog<1>", 0b0000101},
      {"!firrtl.const.Clock", 0b0001001},
      {"!firrtl.Bundle<flip a: UInt<1>>", 0b0000000},
      {"!firrtl.Bundle<a: Bundle<flip b: UInt<1>>>", 0b0000000},
      {"!firrtl.Vec<2, const.Reset>", 0b1001001},
      {"!firrtl.Alias<A = UInt<1>>", 0b0010001},
      {"!firrtl.Bundle<a: Alias<A = Analog>>", 0b0110101},
      {"!firrtl.Probe<UInt<1>>", 0b0000010},
      {"!firrtl.OpenBundle<a: Probe<UInt>, flip b: Analog<1>>", 0b0100110},
      {"!firrtl.Enum<A: UInt>", 0b0100001},
      {"!firrtl.String", 0b0000001},
  };
  for (auto &c : cases) {
    auto props = parseAs<FIRRTLType>(c.type).getRecursiveTypeProperties();
    EXPECT_EQ(props.getBits(), c.bits) << c.type.str();
  }
  // The table fixes bit positions; this part checks the named flags on a type that mixes several
  // properties, so that a field swapped with another would show up.
  auto props = parseAs<FIRRTLType>("!firrtl.Bundle<a: Analog, flip b: Reset>")
                   .getRecursiveTypeProperties();
  EXPECT_FALSE(props.isPassive);
  EXPECT_TRUE(props.containsAnalog);
  EXPECT_TRUE(props.hasUninferredWidth);
  EXPECT_TRUE(props.hasUninferredReset);
  EXPECT_FALSE(props.containsReference);
  EXPECT_FALSE(props.containsConst);
  EXPECT_FALSE(props.containsTypeAlias);
}

TEST_F(FIRRTLTypes, GroundTypes) {
  // An alias is ground when the type it names is, and an unknown width makes no difference.
  for (StringRef text :
       {"!firrtl.UInt<1>", "!firrtl.SInt", "!firrtl.Clock", "!firrtl.Reset",
        "!firrtl.AsyncReset", "!firrtl.Analog<2>", "!firrtl.Alias<A = UInt>"})
    EXPECT_TRUE(parseAs<FIRRTLType>(text).isGround()) << text.str();
  // An enum is not ground even though `walkGroundTypes` reports it as a leaf, so the two notions
  // must not be interchanged. A vector of one element is still an aggregate.
  for (StringRef text : {"!firrtl.Enum<A>", "!firrtl.Bundle<>",
                         "!firrtl.Vec<1, UInt<1>>", "!firrtl.String",
                         "!firrtl.Probe<UInt<1>>"})
    EXPECT_FALSE(parseAs<FIRRTLType>(text).isGround()) << text.str();
}

TEST_F(FIRRTLTypes, ConstFlags) {
  auto type = parseAs<BundleType>(
      "!firrtl.const.Bundle<a: const.UInt<1>, b: Vec<2, const.SInt<2>>>");
  EXPECT_TRUE(type.isConst());
  // getConstType only touches the outermost level.
  EXPECT_EQ(type.getConstType(false),
            parse("!firrtl.Bundle<a: const.UInt<1>, b: Vec<2, const.SInt<2>>>"));
  // In contrast to `getConstType(false)`, this also removes `const` from the fields and from the
  // vector's elements.
  EXPECT_EQ(type.getAllConstDroppedType(),
            parse("!firrtl.Bundle<a: UInt<1>, b: Vec<2, SInt<2>>>"));
  // The plain accessor returns the element as it was declared. The preserving variant adds the
  // enclosing bundle's `const`, which a caller needs once it looks at the element on its own.
  EXPECT_EQ(type.getElementType(1), parse("!firrtl.Vec<2, const.SInt<2>>"));
  EXPECT_EQ(type.getElementTypePreservingConst(1),
            parse("!firrtl.const.Vec<2, const.SInt<2>>"));
  auto vec = parseAs<FVectorType>("!firrtl.const.Vec<2, UInt<1>>");
  EXPECT_EQ(vec.getElementType(), parse("!firrtl.UInt<1>"));
  EXPECT_EQ(vec.getElementTypePreservingConst(), parse("!firrtl.const.UInt<1>"));
  // An alias is const when its inner type is; setting const rewraps it.
  auto alias = parseAs<FIRRTLBaseType>("!firrtl.Alias<A = UInt<1>>");
  EXPECT_FALSE(alias.isConst());
  EXPECT_EQ(alias.getConstType(true), parse("!firrtl.Alias<A = const.UInt<1>>"));
  // Dropping const passes through the alias and into the enum's payload, and the alias name stays.
  EXPECT_EQ(parseAs<FIRRTLBaseType>("!firrtl.Alias<A = const.Enum<X: const.UInt<2>>>")
                .getAllConstDroppedType(),
            parse("!firrtl.Alias<A = Enum<X: UInt<2>>>"));
  // Open bundles offer the same operation. The probe field carries no const and comes back
  // unchanged.
  EXPECT_EQ(parseAs<OpenBundleType>(
                "!firrtl.const.OpenBundle<a: const.UInt<1>, p: Probe<UInt<1>>>")
                .getAllConstDroppedType(),
            parse("!firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>>"));
}

TEST_F(FIRRTLTypes, PassiveAndAnonymousTypes) {
  auto type = parseAs<FIRRTLBaseType>(
      "!firrtl.Bundle<flip a: Bundle<flip b: UInt<1>, c: Alias<W = Vec<2, "
      "Bundle<flip d: Clock>>>>>");
  // Flips go away at every depth, including inside the alias, whose name is kept around the
  // rewritten type.
  EXPECT_EQ(type.getPassiveType(),
            parse("!firrtl.Bundle<a: Bundle<b: UInt<1>, c: Alias<W = Vec<2, "
                  "Bundle<d: Clock>>>>>"));
  // The opposite choice: aliases are removed at every depth and the flips stay.
  EXPECT_EQ(type.getAnonymousType(),
            parse("!firrtl.Bundle<flip a: Bundle<flip b: UInt<1>, c: Vec<2, "
                  "Bundle<flip d: Clock>>>>"));
  EXPECT_TRUE(type.getPassiveType().isPassive());
  auto alias = parseAs<BaseTypeAliasType>("!firrtl.Alias<A = Alias<B = SInt<2>>>");
  EXPECT_EQ(alias.getName().getValue(), "A");
  // The anonymous type strips the whole alias chain, whereas the inner type on the next line
  // removes one level.
  EXPECT_EQ(alias.getAnonymousType(), parse("!firrtl.SInt<2>"));
  EXPECT_EQ(alias.getInnerType(), parse("!firrtl.Alias<B = SInt<2>>"));
}

//===----------------------------------------------------------------------===//
// Type utilities
//===----------------------------------------------------------------------===//

TEST_F(FIRRTLTypes, TypeEquivalence) {
  struct Case {
    // The order matters for const and probes: a read-only probe accepts a `RWProbe` source, but
    // not the reverse.
    StringRef dst, src;
    bool equivalent;
    // Expected result when widths must match as well. An unknown width does not match a known one,
    // so `UInt<8>` with `UInt` is equivalent but fails here.
    bool sameWidths;
  } cases[] = {
      {"!firrtl.UInt<8>", "!firrtl.UInt<3>", true, false},
      {"!firrtl.UInt<8>", "!firrtl.UInt", true, false},
      {"!firrtl.UInt<8>", "!firrtl.SInt<8>", false, false},
      {"!firrtl.AsyncReset", "!firrtl.UInt<1>", false, false},
      // An uninferred reset connects with any reset kind, both ways.
      {"!firrtl.Reset", "!firrtl.AsyncReset", true, true},
      {"!firrtl.Reset", "!firrtl.UInt<1>", true, true},
      {"!firrtl.UInt", "!firrtl.Reset", true, false},
      {"!firrtl.AsyncReset", "!firrtl.Reset", true, true},
      {"!firrtl.Reset", "!firrtl.UInt<2>", false, false},
      {"!firrtl.Reset", "!firrtl.SInt<1>", false, false},
      {"!firrtl.Reset", "!firrtl.Clock", false, false},
      {"!firrtl.Clock", "!firrtl.Clock", true, true},
      {"!firrtl.Analog<2>", "!firrtl.Analog<3>", true, false},
      {"!firrtl.Bundle<a: UInt<1>, flip b: SInt<2>>",
       "!firrtl.Bundle<a: UInt<4>, flip b: SInt>", true, false},
      {"!firrtl.Bundle<a: UInt<1>>", "!firrtl.Bundle<b: UInt<1>>", false, false},
      {"!firrtl.Bundle<a: UInt<1>>", "!firrtl.Bundle<flip a: UInt<1>>", false, false},
      {"!firrtl.Bundle<a: UInt<1>, b: UInt<1>>",
       "!firrtl.Bundle<b: UInt<1>, a: UInt<1>>", false, false},
      {"!firrtl.Vec<2, UInt<1>>", "!firrtl.Vec<3, UInt<1>>", false, false},
      {"!firrtl.Vec<2, UInt<1>>", "!firrtl.Vec<2, UInt<5>>", true, false},
      {"!firrtl.Enum<A, B: UInt<2>>", "!firrtl.Enum<A, B: UInt<3>>", true, false},
      {"!firrtl.Enum<A, B>", "!firrtl.Enum<A, C>", false, false},
      {"!firrtl.Enum<A, B>", "!firrtl.Enum<A, B = 2>", false, false},
      // Aliases do not matter.
      {"!firrtl.Alias<W = UInt<8>>", "!firrtl.UInt<8>", true, true},
      // A non-const destination accepts a const source, not the reverse.
      {"!firrtl.UInt<1>", "!firrtl.const.UInt<1>", true, true},
      {"!firrtl.const.UInt<1>", "!firrtl.UInt<1>", false, false},
      {"!firrtl.const.Vec<2, UInt<1>>", "!firrtl.Vec<2, const.UInt<1>>", false, false},
      {"!firrtl.Vec<2, const.UInt<1>>", "!firrtl.const.Vec<2, UInt<1>>", true, true},
      {"!firrtl.Probe<UInt<1>>", "!firrtl.Probe<UInt<1>>", true, true},
      {"!firrtl.Probe<UInt<1>>", "!firrtl.RWProbe<UInt<1>>", true, true},
      {"!firrtl.RWProbe<UInt<1>>", "!firrtl.Probe<UInt<1>>", false, false},
      {"!firrtl.Probe<UInt<2>>", "!firrtl.Probe<UInt<1>>", true, false},
      {"!firrtl.String", "!firrtl.String", true, true},
      {"!firrtl.String", "!firrtl.Integer", false, false},
  };
  for (auto &c : cases) {
    auto dst = parseAs<FIRRTLType>(c.dst), src = parseAs<FIRRTLType>(c.src);
    EXPECT_EQ(areTypesEquivalent(dst, src), c.equivalent)
        << c.dst.str() << " <= " << c.src.str();
    // The two false arguments are the outer const flags of destination and source; the last one
    // demands equal widths.
    EXPECT_EQ(areTypesEquivalent(dst, src, false, false, true), c.sameWidths)
        << c.dst.str() << " <= " << c.src.str() << " (same widths)";
  }
  // Outer const flags stand for an enclosing const aggregate.
  auto u1 = parseAs<FIRRTLType>("!firrtl.UInt<1>");
  // With only the destination inside something const, the case equals connecting `UInt<1>` to
  // `const.UInt<1>` and is rejected. Setting both flags makes the two sides match again.
  EXPECT_FALSE(areTypesEquivalent(u1, u1, /*dstOuterConst=*/true));
  EXPECT_TRUE(areTypesEquivalent(u1, u1, true, /*srcOuterConst=*/true));
}

TEST_F(FIRRTLTypes, MapBaseTypeNullable) {
  // Widens unsigned integers to 16 bits and refuses everything else. The return type is spelled
  // out because the two returns have different types, so it could not be deduced.
  auto widen = [&](FIRRTLBaseType t) -> FIRRTLBaseType {
    if (type_isa<UIntType>(t))
      return UIntType::get(&ctx, 16);
    // A null type signals that there is no mapping.
    return {};
  };
  auto ref = parseAs<FIRRTLType>("!firrtl.RWProbe<UInt<1>, @L>");
  // The callback sees just the type inside the probe; the result is wrapped again with the same
  // forceability and layer.
  EXPECT_EQ(mapBaseTypeNullable(ref, widen), parse("!firrtl.RWProbe<UInt<16>, @L>"));
  EXPECT_EQ(mapBaseTypeNullable(parseAs<FIRRTLType>("!firrtl.LHS<UInt<1>>"), widen),
            parse("!firrtl.LHS<UInt<16>>"));
  EXPECT_EQ(mapBaseTypeNullable(parseAs<FIRRTLType>("!firrtl.UInt"), widen),
            parse("!firrtl.UInt<16>"));
  // A refusal for the inner type makes the whole result null, instead of a probe around a null
  // type.
  EXPECT_FALSE(mapBaseTypeNullable(parseAs<FIRRTLType>("!firrtl.Probe<Clock>"), widen));
  EXPECT_FALSE(mapBaseTypeNullable(parseAs<FIRRTLType>("!firrtl.Clock"), widen));
  auto str = parseAs<FIRRTLType>("!firrtl.String");
  // A property contains no base type to map, so it is returned as it is, which is not the same as
  // a refusal.
  EXPECT_EQ(mapBaseTypeNullable(str, widen), str);
}

TEST_F(FIRRTLTypes, SmallHelpers) {
  auto zero = getIntZerosAttr(parse("!firrtl.UInt<4>"));
  // Must hold before the attribute is used, since calling a method on a null attribute is invalid.
  ASSERT_TRUE(zero);
  // The attribute's builtin type carries over both width and signedness, so `UInt<4>` gives an
  // unsigned 4-bit integer type.
  EXPECT_EQ(zero.getType(), IntegerType::get(&ctx, 4, IntegerType::Unsigned));
  EXPECT_TRUE(zero.getValue().isZero());
  auto szero = getIntZerosAttr(parse("!firrtl.Alias<S = SInt<3>>"));
  ASSERT_TRUE(szero);
  EXPECT_EQ(szero.getType(), IntegerType::get(&ctx, 3, IntegerType::Signed));
  // No constant can be built without a known width, nor for a type that is not an integer; both
  // give a null attribute.
  EXPECT_FALSE(getIntZerosAttr(parse("!firrtl.UInt")));
  EXPECT_FALSE(getIntZerosAttr(parse("!firrtl.Clock")));

  EXPECT_TRUE(isTypeInOut(parse("!firrtl.Analog<1>")));
  // An analog at any depth is enough, even one of unknown width inside a vector.
  EXPECT_TRUE(isTypeInOut(parse("!firrtl.Bundle<a: UInt<1>, b: Vec<2, Analog>>")));
  EXPECT_FALSE(isTypeInOut(parse("!firrtl.Bundle<a: UInt<1>>")));
  EXPECT_FALSE(isTypeInOut(parse("i1")));

  // `UInt` without a width is accepted because its width may still turn out to be 1. A known width
  // other than 1 rules it out, and so does a signed type.
  for (StringRef text : {"!firrtl.Reset", "!firrtl.AsyncReset", "!firrtl.UInt<1>",
                         "!firrtl.UInt", "!firrtl.Alias<R = AsyncReset>"})
    EXPECT_TRUE(parseAs<FIRRTLBaseType>(text).isResetType()) << text.str();
  for (StringRef text : {"!firrtl.UInt<2>", "!firrtl.UInt<0>", "!firrtl.SInt<1>",
                         "!firrtl.Clock"})
    EXPECT_FALSE(parseAs<FIRRTLBaseType>(text).isResetType()) << text.str();

  // The factory picks the concrete kind from the sign flag, so the result is the very type that
  // the text spells.
  auto intType = IntType::get(&ctx, /*isSigned=*/true, 5, /*isConst=*/true);
  EXPECT_EQ(intType, parse("!firrtl.const.SInt<5>"));
  EXPECT_EQ(intType.getConstType(false), parse("!firrtl.SInt<5>"));
  // Leaving out the width means unknown, which is distinct from a width of 0.
  EXPECT_EQ(UIntType::get(&ctx).getWidth(), std::nullopt);
  EXPECT_FALSE(UIntType::get(&ctx).hasWidth());
}

TEST_F(FIRRTLTypes, ElementAccessors) {
  auto bundle = parseAs<BundleType>("!firrtl.Bundle<a: UInt<1>, flip b: Clock>");
  EXPECT_EQ(bundle.getNumElements(), 2u);
  EXPECT_EQ(bundle.getElementIndex("b"), 1u);
  // An unknown name yields an empty optional, so callers have to test the result before using it
  // as an index.
  EXPECT_EQ(bundle.getElementIndex("c"), std::nullopt);
  EXPECT_TRUE(bundle.getElement("b")->isFlip);
  EXPECT_EQ(bundle.getElementName(0), "a");
  EXPECT_EQ(bundle.getElementType("b"), parse("!firrtl.Clock"));

  auto enumType = parseAs<FEnumType>("!firrtl.Enum<A = 3, B: UInt<2>>");
  EXPECT_EQ(enumType.getElementIndex("B"), 1u);
  // A variant without an explicit value takes the previous one plus one: `A` is 3, so `B` is 4.
  EXPECT_EQ(enumType.getElementValue(1), 4u);
  // The attribute has 32 bits here, although a tag for the value 4 needs only 3, so its type must
  // not be used as the tag width.
  EXPECT_EQ(enumType.getElementValueAttr(1).getType(),
            IntegerType::get(&ctx, 32, IntegerType::Unsigned));
  // A variant without a payload reports a zero-width integer, so callers need no null check.
  EXPECT_EQ(enumType.getElementType(0), parse("!firrtl.UInt<0>"));
  // Values and indices differ as soon as a variant has an explicit value: value 4 belongs to index
  // 1.
  EXPECT_EQ(enumType.getIndexForValue(4), 1u);

  auto cls = parseAs<ClassType>("!firrtl.Class<@C(input a: String, output b: Integer)>");
  EXPECT_EQ(cls.getName(), "C");
  EXPECT_EQ(cls.getElement(1).direction, Direction::Out);
  EXPECT_EQ(cls.getElementIndex("a"), 0u);

  auto domain = parseAs<DomainType>("!firrtl.Domain<@D, name: String, period: Integer>");
  EXPECT_EQ(domain.getName().getValue(), "D");
  EXPECT_EQ(domain.getNumFields(), 2u);
  // Fields are stored in an array of generic attributes, hence the cast before name and type can
  // be read.
  auto field = llvm::cast<DomainFieldAttr>(domain.getFields()[1]);
  EXPECT_EQ(field.getName().getValue(), "period");
  EXPECT_EQ(field.getType(), parse("!firrtl.Integer"));
  // Uniqued on symbol and fields.
  EXPECT_EQ(domain, parse("!firrtl.Domain<@D, name: String, period: Integer>"));
  EXPECT_NE(domain, parse("!firrtl.Domain<@D, name: String>"));
}

//===----------------------------------------------------------------------===//
// Sub-element walk and replace
//===----------------------------------------------------------------------===//

TEST_F(FIRRTLTypes, ReplacerReachesNestedTypes) {
  AttrTypeReplacer replacer;
  auto u1 = parse("!firrtl.UInt<1>");
  auto u9 = parse("!firrtl.UInt<9>");
  auto str = parse("!firrtl.String");
  auto integer = parse("!firrtl.Integer");
  // Returning no value means that this type does not match, and the replacer then goes on to its
  // nested elements. The comparison is by identity, so `SInt<1>` is left alone.
  replacer.addReplacement([&](Type t) -> std::optional<Type> {
    if (t == u1)
      return u9;
    if (t == str)
      return integer;
    return std::nullopt;
  });
  struct Case {
    // Each row nests a match in a different kind of type, and the rest of that type (flips,
    // layers, tag values, names) must survive the rebuild. The list and class rows go two levels
    // deep, and the last row crosses from the CHIRRTL dialect into a FIRRTL type.
    StringRef before, after;
  } cases[] = {
      {"!firrtl.Bundle<a: Vec<2, UInt<1>>, flip b: SInt<1>>",
       "!firrtl.Bundle<a: Vec<2, UInt<9>>, flip b: SInt<1>>"},
      {"!firrtl.RWProbe<Bundle<x: UInt<1>>, @A::@B>",
       "!firrtl.RWProbe<Bundle<x: UInt<9>>, @A::@B>"},
      {"!firrtl.Enum<A: UInt<1>, B = 4>", "!firrtl.Enum<A: UInt<9>, B = 4>"},
      {"!firrtl.Alias<W = UInt<1>>", "!firrtl.Alias<W = UInt<9>>"},
      {"!firrtl.LHS<UInt<1>>", "!firrtl.LHS<UInt<9>>"},
      {"!firrtl.OpenBundle<p: Probe<UInt<1>>, v: OpenVec<2, Probe<UInt<1>>>>",
       "!firrtl.OpenBundle<p: Probe<UInt<9>>, v: OpenVec<2, Probe<UInt<9>>>>"},
      {"!firrtl.List<List<String>>", "!firrtl.List<List<Integer>>"},
      {"!firrtl.Class<@C(input a: String, output b: List<String>)>",
       "!firrtl.Class<@C(input a: Integer, output b: List<Integer>)>"},
      {"!firrtl.Domain<@D, name: String>", "!firrtl.Domain<@D, name: Integer>"},
      {"!chirrtl.CMemory<4, Vec<2, UInt<1>>>", "!chirrtl.CMemory<4, Vec<2, UInt<9>>>"},
  };
  for (auto &c : cases)
    EXPECT_EQ(replacer.replace(parse(c.before)), parse(c.after)) << c.before.str();

  // The walker sees names and symbols too.
  std::vector<std::string> names;
  AttrTypeWalker walker;
  // Registered for all attributes, because names are string attributes and the class name is a
  // symbol reference. The `@` prefix keeps the two apart, so finding `@C` proves that the
  // reference itself was visited.
  walker.addWalk([&](Attribute attr) {
    if (auto s = llvm::dyn_cast<StringAttr>(attr))
      names.push_back(s.getValue().str());
    else if (auto ref = llvm::dyn_cast<FlatSymbolRefAttr>(attr))
      names.push_back("@" + ref.getValue().str());
  });
  walker.walk(parse("!firrtl.Class<@C(input a: Bundle<x: UInt<1>>)>"));
  // Membership is tested rather than the full list, so the visiting order and additional strings
  // do not matter.
  EXPECT_NE(std::find(names.begin(), names.end(), "@C"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "a"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "x"), names.end());
}

TEST_F(FIRRTLTypes, DomainTypeOfDomainOp) {
  // `test.domain` belongs to no loaded dialect, and MLIR refuses to create such an operation
  // unless the context permits it.
  ctx.allowUnregisteredDialects();
  auto fields = ArrayAttr::get(
      &ctx, {DomainFieldAttr::get(&ctx, StringAttr::get(&ctx, "name"),
                                  parse("!firrtl.String"))});
  OperationState state(UnknownLoc::get(&ctx), "test.domain");
  // The type is built from these two attributes: the symbol name becomes `@ClockDomain` and the
  // array supplies the fields.
  state.addAttribute("sym_name", StringAttr::get(&ctx, "ClockDomain"));
  state.addAttribute("fields", fields);
  Operation *op = Operation::create(state);
  auto type = DomainType::getFromDomainOp(op);
  EXPECT_EQ(type, parse("!firrtl.Domain<@ClockDomain, name: String>"));
  // The field array is taken over as it is, so the type holds the identical uniqued attribute.
  EXPECT_EQ(type.getFields(), fields);
  // The operation was created outside any block, so nothing else frees it. The type stays valid
  // afterwards because its storage belongs to the context.
  op->destroy();
}
