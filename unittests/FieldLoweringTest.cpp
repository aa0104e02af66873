// Field peeling under the preservation modes, and the transfer of inner
// symbols, annotations and domain indices to the pieces of a split value.

#include "03-types/FieldLowering.h"
#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "llvm/ADT/StringExtras.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

class FieldLoweringTest : public ::testing::Test {
protected:
  FieldLoweringTest() {
    test::loadAllDialects(context);
    // With this off, an error emitted through an op does not get the op's text attached as a note.
    context.printOpOnDiagnostic(false);
  }

  Type type(llvm::StringRef text) {
    Type result = mlir::parseType(text, &context);
    // A parse failure is recorded but does not stop the test, so the caller then receives a null
    // type.
    EXPECT_TRUE(result) << "cannot parse " << text.str();
    return result;
  }

  /// "suffix@fieldID" for each entry, flipped ones marked with "!", joined
  /// by spaces; "whole" when the type is not split.
  std::string peel(Type t, PreserveAggregate::PreserveMode mode) {
    SmallVector<FlatBundleFieldEntry> fields;
    // A refused split must also leave the list empty. A split into zero pieces is a different
    // result: it gives the empty string, as for Vec<0, UInt<1>>, and not "whole".
    if (!peelType(t, fields, mode)) {
      EXPECT_TRUE(fields.empty());
      return "whole";
    }
    std::vector<std::string> parts;
    for (auto &field : fields)
      parts.push_back((field.isOutput ? "!" : "") + field.suffix.str().str() +
                      "@" + std::to_string(field.fieldID));
    return llvm::join(parts, " ");
  }

  // Each entry is a symbol name, the field ID it sits on and its visibility.
  hw::InnerSymAttr sym(ArrayRef<std::tuple<const char *, uint64_t, const char *>>
                           entries) {
    SmallVector<hw::InnerSymPropertiesAttr> props;
    for (auto [name, id, vis] : entries)
      props.push_back(hw::InnerSymPropertiesAttr::get(
          &context, StringAttr::get(&context, name), id,
          StringAttr::get(&context, vis)));
    // Built unsorted on purpose: the raw storage keeps the given order.
    return hw::InnerSymAttr::get(&context, props);
  }

  std::string print(Attribute attr) {
    // Partitioning leaves a null attribute for a piece without symbols, so null needs a text of
    // its own to compare with.
    if (!attr)
      return "null";
    std::string text;
    llvm::raw_string_ostream os(text);
    attr.print(os);
    return text;
  }

  MLIRContext context;
};

using PM = PreserveAggregate::PreserveMode;

// Field IDs number the aggregate as 0 and then its fields depth first. In Vec<2, Vec<2, UInt<1>>>
// an element takes three IDs, one for itself and two for its leaves, so element 0 starts at 1 and
// element 1 at 1 + 3 = 4. The columns run from splitting the most to preserving the most: a vector
// of ground elements survives from OneDimVec on if it has more than one element, a nested vector
// from Vec on, and a passive bundle under All alone.
TEST_F(FieldLoweringTest, PeelTypeFollowsTheModeTable) {
  struct Case {
    const char *type;
    const char *none, *oneDim, *vec, *all;
  };
  const Case cases[] = {
      {"!firrtl.Vec<2, UInt<8>>", "_0@1 _1@2", "whole", "whole", "whole"},
      {"!firrtl.Vec<1, UInt<8>>", "_0@1", "_0@1", "whole", "whole"},
      {"!firrtl.Vec<2, Vec<2, UInt<1>>>", "_0@1 _1@4", "_0@1 _1@4", "whole",
       "whole"},
      {"!firrtl.Vec<2, Bundle<a: UInt<1>>>", "_0@1 _1@3", "_0@1 _1@3",
       "_0@1 _1@3", "whole"},
      {"!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<1>, d: UInt<1>>>",
       "_a@1 _b@2", "_a@1 _b@2", "_a@1 _b@2", "whole"},
      // Flipped, analog and zero-width aggregates split under every mode.
      {"!firrtl.Bundle<a: UInt<1>, flip b: Bundle<c: UInt<1>>>",
       "_a@1 !_b@2", "_a@1 !_b@2", "_a@1 !_b@2", "_a@1 !_b@2"},
      {"!firrtl.Bundle<a: Analog<1>>", "_a@1", "_a@1", "_a@1", "_a@1"},
      {"!firrtl.Vec<0, UInt<1>>", "", "", "", ""},
      {"!firrtl.Bundle<>", "", "", "", ""},
      {"!firrtl.Bundle<a: UInt<0>>", "_a@1", "_a@1", "_a@1", "_a@1"},
      // Probes: a non-forceable one is always split, a forceable one never.
      {"!firrtl.Probe<Vec<2, UInt<1>>>", "_0@1 _1@2", "_0@1 _1@2",
       "_0@1 _1@2", "_0@1 _1@2"},
      {"!firrtl.RWProbe<Vec<2, UInt<1>>>", "whole", "whole", "whole",
       "whole"},
      // Leaves and non-hardware types.
      {"!firrtl.UInt<8>", "whole", "whole", "whole", "whole"},
      {"!firrtl.Enum<A: UInt<1>, B: UInt<2>>", "whole", "whole", "whole",
       "whole"},
      {"!firrtl.String", "whole", "whole", "whole", "whole"},
      // Indices are plain decimal.
      {"!firrtl.Vec<11, UInt<1>>",
       "_0@1 _1@2 _2@3 _3@4 _4@5 _5@6 _6@7 _7@8 _8@9 _9@10 _10@11", "whole",
       "whole", "whole"},
  };
  // The type is parsed once and peeled under all four modes, so a row differs by the mode and
  // nothing else.
  for (auto &c : cases) {
    auto t = type(c.type);
    EXPECT_EQ(peel(t, PM::None), c.none) << c.type;
    EXPECT_EQ(peel(t, PM::OneDimVec), c.oneDim) << c.type;
    EXPECT_EQ(peel(t, PM::Vec), c.vec) << c.type;
    EXPECT_EQ(peel(t, PM::All), c.all) << c.type;
  }
}

TEST_F(FieldLoweringTest, PeelTypeGivesTheFieldTypes) {
  SmallVector<FlatBundleFieldEntry> fields;
  // This probe is split even under All, and the pieces carry the plain field types without the
  // probe around them.
  ASSERT_TRUE(peelType(type("!firrtl.Probe<Bundle<a: UInt<1>, b: Vec<2, "
                            "SInt<3>>>>"),
                       fields, PM::All));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].type, type("!firrtl.UInt<1>"));
  EXPECT_EQ(fields[1].type, type("!firrtl.Vec<2, SInt<3>>"));
  // The index is the position in the parent and not the field ID: b is field 1 but has field ID 2.
  EXPECT_EQ(fields[1].index, 1u);
  // The pieces of a const aggregate are const.
  fields.clear();
  // The inner types are written without const here. The outer const has to move onto each piece,
  // or it would be lost with the bundle.
  ASSERT_TRUE(peelType(type("!firrtl.const.Bundle<a: UInt<1>, b: Vec<2, "
                            "UInt<2>>>"),
                       fields, PM::None));
  EXPECT_EQ(fields[0].type, type("!firrtl.const.UInt<1>"));
  EXPECT_EQ(fields[1].type, type("!firrtl.const.Vec<2, UInt<2>>"));
  fields.clear();
  ASSERT_TRUE(
      peelType(type("!firrtl.const.Vec<2, UInt<2>>"), fields, PM::None));
  EXPECT_EQ(fields[1].type, type("!firrtl.const.UInt<2>"));
  // An alias is looked through for splitting.
  fields.clear();
  ASSERT_TRUE(peelType(type("!firrtl.Alias<P = Bundle<x: UInt<1>>>"), fields,
                       PM::None));
  EXPECT_EQ(fields.size(), 1u);
}

// A ground type counts as one-dimensional, while a vector of length 1 or a vector of vectors does
// not. The bundle test searches through nested vectors. Aliases are looked through by the first
// test.
TEST_F(FieldLoweringTest, OneDimVectorAndBundleTests) {
  struct Case {
    const char *type;
    bool oneDim, hasBundle;
  };
  const Case cases[] = {
      {"!firrtl.Vec<2, UInt<1>>", true, false},
      {"!firrtl.Vec<1, UInt<1>>", false, false},
      {"!firrtl.Vec<3, Vec<2, UInt<1>>>", false, false},
      {"!firrtl.Vec<2, Vec<2, Bundle<a: UInt<1>>>>", false, true},
      {"!firrtl.Bundle<a: UInt<1>>", false, true},
      {"!firrtl.UInt<1>", true, false},
      {"!firrtl.Alias<W = Vec<2, UInt<1>>>", true, false},
  };
  for (auto &c : cases) {
    EXPECT_EQ(isOneDimVectorType(type(c.type)), c.oneDim) << c.type;
    EXPECT_EQ(containsBundleType(type(c.type)), c.hasBundle) << c.type;
  }
}

TEST_F(FieldLoweringTest, PartitionSymbolsMovesEntriesToTheirPieces) {
  auto loc = UnknownLoc::get(&context);
  // {a: UInt<1>, b: {c, d}}: a = 1, b = 2, b.c = 3, b.d = 4.
  auto bundle = type("!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<1>, d: "
                     "UInt<1>>>");
  // The caller sizes the list to one slot per piece, here a and b.
  SmallVector<hw::InnerSymAttr> syms(2);
  // Piece b starts at field ID 2, and that start is subtracted from its entries: b goes from 2 to
  // 0, c from 3 to 1, d from 4 to 2. The entries go in with descending IDs and come out in
  // ascending order.
  ASSERT_TRUE(succeeded(partitionSymbols(
      sym({{"d", 4, "public"}, {"c", 3, "private"}, {"b", 2, "public"}}),
      bundle, syms, loc)));
  ASSERT_EQ(syms.size(), 2u);
  EXPECT_EQ(print(syms[0]), "null");
  EXPECT_EQ(print(syms[1]), "#hw.innersym<[<@b, 0, public>, <@c, 1, "
                            "private>, <@d, 2, public>]>");

  // A probe is partitioned through its referenced type.
  SmallVector<hw::InnerSymAttr> vecSyms(3);
  // The elements of the vector have field IDs 1, 2 and 3, so ID 3 falls on the slot with index 2
  // and is rebased to 0.
  ASSERT_TRUE(succeeded(partitionSymbols(sym({{"e2", 3, "public"}}),
                                         type("!firrtl.Probe<Vec<3, UInt<1>>>"),
                                         vecSyms, loc)));
  EXPECT_EQ(print(vecSyms[0]), "null");
  // A single public symbol on field 0 prints in the short form, without brackets, ID or
  // visibility.
  EXPECT_EQ(print(vecSyms[2]), "#hw.innersym<@e2>");

  // No symbol: nothing to do, even on a type that could not be partitioned.
  SmallVector<hw::InnerSymAttr> none(1);
  EXPECT_TRUE(succeeded(
      partitionSymbols(hw::InnerSymAttr(), type("!firrtl.UInt<1>"), none, loc)));
  // A symbol attribute without entries counts as no symbol, just like the null one above, so the
  // type is not looked at.
  EXPECT_TRUE(succeeded(partitionSymbols(hw::InnerSymAttr::get(&context),
                                         type("!firrtl.String"), none, loc)));
  EXPECT_EQ(print(none[0]), "null");
}

TEST_F(FieldLoweringTest, PartitionSymbolsErrors) {
  std::vector<std::string> errors;
  // Returning success marks the diagnostic as handled, which keeps the expected errors away from
  // other handlers.
  ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
    errors.push_back(diag.str());
    return success();
  });
  auto loc = UnknownLoc::get(&context);
  struct Case {
    const char *type;
    uint64_t fieldID;
    const char *error;
  };
  // Field ID 0 names the aggregate itself, which no piece stands for after the split, so the
  // symbol has nowhere to go. The other rows fail on the type. An alias is refused here although
  // peelType looks through it.
  const Case cases[] = {
      {"!firrtl.Bundle<a: UInt<1>>", 0,
       "unable to lower due to symbol s with target not preserved by "
       "lowering"},
      {"!firrtl.Vec<2, UInt<1>>", 0,
       "unable to lower due to symbol s with target not preserved by "
       "lowering"},
      {"!firrtl.UInt<1>", 1,
       "unable to partition symbol on unsupported type '!firrtl.UInt<1>'"},
      {"!firrtl.String", 1,
       "unable to partition symbol on unsupported type '!firrtl.String'"},
      {"!firrtl.Alias<P = Bundle<a: UInt<1>>>", 1,
       "unable to partition symbol on unsupported type "
       "'!firrtl.Alias<P = Bundle<a: UInt<1>>>'"},
  };
  for (auto &c : cases) {
    errors.clear();
    SmallVector<hw::InnerSymAttr> syms(1);
    EXPECT_TRUE(failed(
        partitionSymbols(sym({{"s", c.fieldID, "public"}}), type(c.type), syms,
                         loc)))
        << c.type;
    // One failure reports one error. This is an assertion because the next line reads the first
    // entry.
    ASSERT_EQ(errors.size(), 1u) << c.type;
    EXPECT_EQ(errors[0], c.error);
  }
}

TEST_F(FieldLoweringTest, FilterAnnotationsRebasesToThePiece) {
  // Piece b of {a: UInt<1>, b: {c, d}}: field ID 2, range 2 .. 4.
  SmallVector<FlatBundleFieldEntry> fields;
  ASSERT_TRUE(peelType(type("!firrtl.Bundle<a: UInt<1>, b: Bundle<c: "
                            "UInt<1>, d: UInt<1>>>"),
                       fields, PM::None));
  auto annos = cast<ArrayAttr>(parseAttribute(
      R"([{class = "whole"}, {class = "onA", norvex.fieldID = 1 : i32},
          {class = "onB", norvex.fieldID = 2 : i32, extra = "kept"},
          {class = "onD", norvex.fieldID = 4 : i64},
          {class = "beyond", norvex.fieldID = 5 : i32}])",
      &context));
  // An annotation without a field ID applies to the whole value, so each piece gets a copy. For a,
  // 1 - 1 = 0 means the whole piece, and the field ID attribute is dropped.
  EXPECT_EQ(print(filterAnnotations(&context, annos, fields[0])),
            R"([{class = "whole"}, {class = "onA"}])");
  // For b the start is 2. "onB" becomes 2 - 2 = 0 and loses its ID but keeps its other entries,
  // "onD" becomes 4 - 2 = 2 and is written as i32 although it came as i64. ID 5 lies past the
  // range and ID 1 before it, so both are left out.
  EXPECT_EQ(print(filterAnnotations(&context, annos, fields[1])),
            R"([{class = "whole"}, {class = "onB", extra = "kept"}, )"
            R"({class = "onD", norvex.fieldID = 2 : i32}])");
  // A null list gives an empty array and not null.
  EXPECT_EQ(print(filterAnnotations(&context, ArrayAttr(), fields[1])), "[]");
}

TEST_F(FieldLoweringTest, DomainHelperRenumbersDomainPorts) {
  auto domain = type("!firrtl.Domain<@D>");
  auto bundle = type("!firrtl.Bundle<a: UInt<1>, b: UInt<1>>");
  auto ground = type("!firrtl.UInt<1>");
  // (d, x, e, y) becomes (d, x_a, x_b, e, y).
  DomainLoweringHelper helper(&context, {domain, bundle, domain, ground});
  EXPECT_EQ(helper.oldDomainPorts, (SmallVector<unsigned>{0, 2}));
  // The argument lists the port types after splitting. Old and new domain ports are paired in
  // order: the old ones are at 0 and 2, the new ones at 0 and 3, so 2 maps to 3.
  helper.computeDomainMap({domain, ground, ground, domain, ground});
  EXPECT_EQ(helper.domainMap.lookup(0), 0u);
  EXPECT_EQ(helper.domainMap.lookup(2), 3u);

  Attribute info = parseAttribute("[2 : i64, 0 : ui32, 7 : i32]", &context);
  // The attribute is replaced in the caller's variable. Entry 2 becomes 3, entry 0 stays 0, and
  // entry 7, which has no mapping, becomes 0.
  helper.rewriteDomain(info);
  // Rewritten as ui32; an index naming no domain port maps to 0.
  EXPECT_EQ(print(info), "[3 : ui32, 0 : ui32, 0 : ui32]");

  Attribute notArray = StringAttr::get(&context, "x");
  // Anything other than an array is left as it is.
  helper.rewriteDomain(notArray);
  EXPECT_EQ(print(notArray), "\"x\"");
}

// The mask may be shorter than the list: {true} over four elements erases the first and keeps the
// three that have no bit.
TEST(EraseElementsAtIndices, KeepsTheOrderOfTheRest) {
  struct Case {
    std::vector<int> input;
    std::vector<bool> erase;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4}, {false, true, false, true, false}, {0, 2, 4}},
      {{0, 1, 2}, {true, true, true}, {}},
      {{0, 1, 2}, {false, false, false}, {0, 1, 2}},
      {{0, 1, 2, 3}, {true}, {1, 2, 3}},
      {{}, {}, {}},
  };
  for (auto &c : cases) {
    SmallVector<int> list(c.input.begin(), c.input.end());
    llvm::BitVector bits;
    for (bool b : c.erase)
      bits.push_back(b);
    eraseElementsAtIndices(list, bits);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.expected);
  }
}

} // namespace
