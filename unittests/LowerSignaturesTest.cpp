// The field-ID range look-ups that move the inner symbols and annotations of
// a divided port to its new ports.

#include "03-types/LowerSignatures.h"
#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "llvm/ADT/StringExtras.h"
#include <string>
#include <tuple>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Turns attribute text into lists of inner symbols or annotations, looks them up by field-ID range
// and compares what comes back with expected text. The first tests check the searches alone, with
// `names` and `classes` flattening each hit to "name@fieldID"; the later ones check the attributes
// rebuilt for a range, whose IDs are shifted so that the range start becomes 0. Expected
// attributes are parsed in the same context as the input, so equality compares uniqued attributes
// by content.
class LowerSignaturesTest : public ::testing::Test {
protected:
  LowerSignaturesTest() { test::loadAllDialects(context); }

  // A parse failure is recorded together with the text, but the null attribute is still returned.
  // `sym` and `annos` cast the result at once, so their text must parse to the kind they expect.
  Attribute attr(llvm::StringRef text) {
    Attribute result = mlir::parseAttribute(text, &context);
    EXPECT_TRUE(result) << "cannot parse " << text.str();
    return result;
  }
  hw::InnerSymAttr sym(llvm::StringRef text) {
    return cast<hw::InnerSymAttr>(attr(text));
  }
  AnnotationSet annos(llvm::StringRef text) {
    return AnnotationSet(cast<ArrayAttr>(attr(text)));
  }

  /// "name@fieldID" of each symbol entry found, joined by spaces.
  static std::string names(ArrayRef<hw::InnerSymPropertiesAttr> found) {
    std::vector<std::string> parts;
    for (auto prop : found)
      parts.push_back(prop.getName().str() + "@" +
                      std::to_string(prop.getFieldID()));
    // Joining no parts gives "", which is how the case tables write a range that holds nothing.
    return llvm::join(parts, " ");
  }
  /// "class@fieldID" of each annotation found, joined by spaces.
  static std::string classes(ArrayRef<Annotation> found) {
    std::vector<std::string> parts;
    for (auto &anno : found)
      parts.push_back(anno.getClass().str() + "@" +
                      std::to_string(fieldIDOf(anno)));
    return llvm::join(parts, " ");
  }

  MLIRContext context;
};

TEST_F(LowerSignaturesTest, SymbolSearchFindsInclusiveRanges) {
  SymbolSearch search(
      sym("#hw.innersym<[<@a, 0, public>, <@b, 2, public>, <@c, 3, "
          "private>, <@d, 7, public>]>"));
  EXPECT_EQ(search.size(), 4u);
  // Both bounds belong to the range: [2, 3] finds b@2 and c@3, while [4, 6] falls between c@3 and
  // d@7. An upper bound of ~0ull must not overflow, and a reversed range such as [3, 2] finds
  // nothing.
  std::tuple<uint64_t, uint64_t, const char *> cases[] = {
      {0, 0, "a@0"},       {0, 2, "a@0 b@2"},  {1, 1, ""},
      {2, 3, "b@2 c@3"},   {3, 7, "c@3 d@7"},  {4, 6, ""},
      {8, 100, ""},        {0, ~0ull, "a@0 b@2 c@3 d@7"},
      {3, 2, ""},
  };
  for (auto [low, high, expected] : cases) {
    EXPECT_EQ(names(search.find(low, high)), expected)
        << "[" << low << ", " << high << "]";
    // `empty` has to agree with `find` on every row, so its expected value is derived from the
    // same string.
    EXPECT_EQ(search.empty(low, high), std::string(expected).empty())
        << "[" << low << ", " << high << "]";
  }
}

TEST_F(LowerSignaturesTest, NullSymbolGivesEmptySearch) {
  SymbolSearch search{hw::InnerSymAttr()};
  EXPECT_EQ(search.size(), 0u);
  EXPECT_TRUE(search.empty(0, ~0ull));
  // With no symbols to carry over, the rebuilt attribute is null, not an empty list.
  EXPECT_EQ(symbolsForFieldIDRange(&context, search, 0, ~0ull),
            hw::InnerSymAttr());
}

TEST_F(LowerSignaturesTest, AnnotationSearchSortsByFieldID) {
  // Unsorted input, two annotations on one field (their order is kept), a
  // field ID written as i64 beyond 32 bits, which reads as its low 32 bits.
  AnnotationSearch search(
      annos("[{class = \"C\", norvex.fieldID = 5 : i32}, {class = \"A\"}, "
            "{class = \"B1\", norvex.fieldID = 2 : i32}, {class = \"Z\", "
            "norvex.fieldID = 0 : i32}, {class = \"B2\", norvex.fieldID = 2 "
            ": i64}, {class = \"W\", norvex.fieldID = 4294967297 : i64}]"));
  // A has no field ID and counts as 0, so it ties with Z and stays ahead of it by input order. W
  // is written as 4294967297, which is 2^32 + 1, and so sorts at 1.
  EXPECT_EQ(classes(search.find(0, ~0ull)), "A@0 Z@0 W@1 B1@2 B2@2 C@5");
  EXPECT_EQ(classes(search.find(1, 2)), "W@1 B1@2 B2@2");
  EXPECT_EQ(classes(search.find(3, 4)), "");
  EXPECT_TRUE(search.empty(6, 9));
}

TEST_F(LowerSignaturesTest, SymbolsAreRebasedToTheRangeStart) {
  SymbolSearch search(
      sym("#hw.innersym<[<@a, 0, public>, <@b, 2, private>, <@c, 3, "
          "public>, <@d, 7, public>]>"));
  // Each ID has the lower bound subtracted: for [1, 7], b goes from 2 to 1, c from 3 to 2 and d
  // from 7 to 6. Visibility is carried over unchanged, so b stays private. A single public symbol
  // that lands on field 0 equals the short form, as c does for [3, 3].
  std::tuple<uint64_t, uint64_t, const char *> cases[] = {
      // The range start becomes field 0 of the new port.
      {2, 3, "#hw.innersym<[<@b, 0, private>, <@c, 1, public>]>"},
      {3, 3, "#hw.innersym<@c>"},
      {1, 7, "#hw.innersym<[<@b, 1, private>, <@c, 2, public>, <@d, 6, "
             "public>]>"},
      {0, 0, "#hw.innersym<@a>"},
  };
  for (auto [low, high, expected] : cases)
    EXPECT_EQ(symbolsForFieldIDRange(&context, search, low, high),
              sym(expected))
        << "[" << low << ", " << high << "]";
  // No entry lies in 4 to 6, so the result is the null attribute. Annotations differ here: an
  // empty range gives them an empty array.
  EXPECT_EQ(symbolsForFieldIDRange(&context, search, 4, 6),
            hw::InnerSymAttr());
}

TEST_F(LowerSignaturesTest, AnnotationsAreRebasedAndSorted) {
  AnnotationSearch search(
      annos("[{class = \"C\", norvex.fieldID = 4 : i32, extra = 1}, "
            "{class = \"B\", norvex.fieldID = 3 : i64}, {class = \"A\", "
            "norvex.fieldID = 0 : i32}, {class = \"D\", norvex.fieldID = 9 "
            ": i32}]"));
  // Results come out by field ID although the input starts with C@4. For [3, 4], B moves to 0 and
  // loses its key, and C moves to 4 - 3 = 1. Other keys such as `extra` are kept; their place in
  // the text does not matter, because dictionary attributes are sorted by name.
  std::tuple<uint64_t, uint64_t, const char *> cases[] = {
      // A stale zero field ID is removed, others become i32.
      {0, 9,
       "[{class = \"A\"}, {class = \"B\", norvex.fieldID = 3 : i32}, {class "
       "= \"C\", extra = 1, norvex.fieldID = 4 : i32}, {class = \"D\", "
       "norvex.fieldID = 9 : i32}]"},
      // The annotation at the range start lands on field 0: no key.
      {3, 4,
       "[{class = \"B\"}, {class = \"C\", extra = 1, norvex.fieldID = 1 : "
       "i32}]"},
      {9, 9, "[{class = \"D\"}]"},
      {5, 8, "[]"},
  };
  for (auto [low, high, expected] : cases)
    EXPECT_EQ(annosForFieldIDRange(&context, search, low, high),
              attr(expected))
        << "[" << low << ", " << high << "]";
}

} // namespace
