// The vector-of-bundle conversions: the type rule, the re-mapping of field
// IDs (with its worked examples) and the transposition of constants.

#include "03-types/VBToBV.h"
#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "llvm/ADT/StringExtras.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

class VBToBVTest : public ::testing::Test {
protected:
  VBToBVTest() : converter(&context) { test::loadAllDialects(context); }

  FIRRTLType type(llvm::StringRef text) {
    auto result = dyn_cast_or_null<FIRRTLType>(mlir::parseType(text, &context));
    EXPECT_TRUE(result) << "cannot parse " << text.str();
    return result;
  }
  Attribute attr(llvm::StringRef text) {
    Attribute result = mlir::parseAttribute(text, &context);
    EXPECT_TRUE(result) << "cannot parse " << text.str();
    return result;
  }
  std::string print(Attribute a) {
    std::string text;
    llvm::raw_string_ostream os(text);
    a.print(os);
    return text;
  }
  std::string print(Type t) {
    std::string text;
    llvm::raw_string_ostream os(text);
    t.print(os);
    return text;
  }

  /// The field IDs of the re-targeted annotations (with "-" for an
  /// annotation without one), joined by spaces.
  std::string fixedIDs(llvm::StringRef oldText, uint64_t id) {
    auto oldType = type(oldText);
    auto newType = converter.convertType(oldType);
    auto anno = DictionaryAttr::get(
        &context,
        {NamedAttribute(StringAttr::get(&context, "class"),
                        StringAttr::get(&context, "A")),
         NamedAttribute(StringAttr::get(&context, "norvex.fieldID"),
                        IntegerAttr::get(IntegerType::get(&context, 32), id))});
    auto fixed = converter.fixAnnotations(oldType, newType,
                                          ArrayAttr::get(&context, {anno}));
    std::vector<std::string> ids;
    for (auto entry : fixed) {
      auto value =
          cast<DictionaryAttr>(entry).getAs<IntegerAttr>("norvex.fieldID");
      if (!value) {
        ids.push_back("-");
        continue;
      }
      // Re-targeted IDs are written as 64-bit integers; kept ones as given.
      if (entry != anno)
        EXPECT_TRUE(value.getType().isSignlessInteger(64));
      ids.push_back(std::to_string(value.getInt()));
    }
    return llvm::join(ids, " ");
  }

  MLIRContext context;
  VBToBVConverter converter;
};

TEST_F(VBToBVTest, TypeRule) {
  struct Case {
    const char *from, *to;
  } cases[] = {
      // The flip stays on the field; dimensions keep their order.
      {"!firrtl.Vec<4, Bundle<a: UInt<1>, flip b: SInt<2>>>",
       "!firrtl.Bundle<a: Vec<4, UInt<1>>, flip b: Vec<4, SInt<2>>>"},
      {"!firrtl.Vec<2, Vec<3, Bundle<a: UInt<1>>>>",
       "!firrtl.Bundle<a: Vec<2, Vec<3, UInt<1>>>>"},
      {"!firrtl.Vec<2, Bundle<x: Vec<5, Bundle<y: UInt<8>>>>>",
       "!firrtl.Bundle<x: Bundle<y: Vec<2, Vec<5, UInt<8>>>>>"},
      // Types without a vector of bundles come back equal.
      {"!firrtl.Vec<4, UInt<8>>", "!firrtl.Vec<4, UInt<8>>"},
      {"!firrtl.Bundle<a: UInt<1>>", "!firrtl.Bundle<a: UInt<1>>"},
      {"!firrtl.Enum<A: UInt<1>, B: UInt<2>>",
       "!firrtl.Enum<A: UInt<1>, B: UInt<2>>"},
      {"!firrtl.Vec<2, Enum<A: UInt<1>>>", "!firrtl.Vec<2, Enum<A: UInt<1>>>"},
      // Rebuilt aggregates lose const; leaves keep it.
      {"!firrtl.const.Bundle<a: UInt<1>>", "!firrtl.Bundle<a: UInt<1>>"},
      {"!firrtl.const.Vec<2, UInt<1>>", "!firrtl.Vec<2, UInt<1>>"},
      {"!firrtl.Bundle<a: const.UInt<1>>", "!firrtl.Bundle<a: const.UInt<1>>"},
      {"!firrtl.const.UInt<3>", "!firrtl.const.UInt<3>"},
      // Probes convert inside, keeping forceability and layer.
      {"!firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>",
       "!firrtl.Probe<Bundle<a: Vec<2, UInt<1>>>>"},
      {"!firrtl.RWProbe<Vec<2, Bundle<a: UInt<1>>>, @L>",
       "!firrtl.RWProbe<Bundle<a: Vec<2, UInt<1>>>, @L>"},
      // Property types and open aggregates are left alone.
      {"!firrtl.String", "!firrtl.String"},
      {"!firrtl.OpenBundle<a: Probe<UInt<1>>>",
       "!firrtl.OpenBundle<a: Probe<UInt<1>>>"},
      {"!firrtl.OpenVec<2, Probe<UInt<1>>>",
       "!firrtl.OpenVec<2, Probe<UInt<1>>>"},
  };
  for (auto &c : cases) {
    auto from = type(c.from);
    if (!from)
      continue;
    EXPECT_EQ(print(converter.convertType(from)), print(type(c.to))) << c.from;
  }
}

TEST_F(VBToBVTest, AliasesOfAggregatesVanish) {
  auto inner = cast<FIRRTLBaseType>(type("!firrtl.Bundle<a: UInt<1>>"));
  auto alias = BaseTypeAliasType::get(StringAttr::get(&context, "T"), inner);
  auto vec = FVectorType::get(alias, 2);
  EXPECT_EQ(print(converter.convertType(FIRRTLType(vec))),
            "!firrtl.Bundle<a: Vec<2, UInt<1>>>");
  auto leaf =
      BaseTypeAliasType::get(StringAttr::get(&context, "L"),
                             cast<FIRRTLBaseType>(type("!firrtl.UInt<1>")));
  auto wrapped = FVectorType::get(
      BundleType::get(&context, {BundleElement(StringAttr::get(&context, "a"),
                                               false, leaf)}),
      2);
  auto converted = converter.convertType(FIRRTLType(wrapped));
  auto field = type_cast<BundleType>(converted).getElementType(0);
  EXPECT_TRUE(
      isa<BaseTypeAliasType>(type_cast<FVectorType>(field).getElementType()));
}

TEST_F(VBToBVTest, FieldIDs) {
  // In {a: UInt<1>, b: UInt<2>}[2]: 4 is element 1, 5 element 1 field a.
  // In {a: UInt<1>[2], b: UInt<2>[2]}: 3 is a[1], 6 is b[1].
  const char *vb = "!firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>";
  EXPECT_EQ(fixedIDs(vb, 5), "3");
  EXPECT_EQ(fixedIDs(vb, 4), "3 6");
  EXPECT_EQ(fixedIDs(vb, 0), "0");
  EXPECT_EQ(fixedIDs(vb, 1), "2 5");
  // A single-field bundle: element 1 and element 1 field a both become a[1].
  EXPECT_EQ(fixedIDs("!firrtl.Vec<2, Bundle<a: UInt<1>>>", 4), "3");
  EXPECT_EQ(fixedIDs("!firrtl.Vec<2, Bundle<a: UInt<1>>>", 3), "3");
  // Field steps come first in the new type, element steps after.
  EXPECT_EQ(fixedIDs("!firrtl.Vec<2, Bundle<x: Vec<3, UInt<1>>>>", 7), "6");
  EXPECT_EQ(
      fixedIDs("!firrtl.Bundle<p: UInt<1>, q: Vec<2, Bundle<r: UInt<1>>>>", 6),
      "5");
}

TEST_F(VBToBVTest, IDsOutsideTheAggregatesAreKept) {
  // A non-zero ID on a probe or past the end of the type has no place in the
  // new type; the annotation stays as it was.
  EXPECT_EQ(fixedIDs("!firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>", 3), "3");
  EXPECT_EQ(fixedIDs("!firrtl.Vec<2, Bundle<a: UInt<1>>>", 9), "9");
  EXPECT_EQ(fixedIDs("!firrtl.UInt<1>", 1), "1");
  SmallVector<uint64_t> out;
  EXPECT_FALSE(converter.mapFieldID(type("!firrtl.UInt<1>"),
                                    type("!firrtl.UInt<1>"), 2, out));
  EXPECT_TRUE(out.empty());
}

TEST_F(VBToBVTest, ExplodeFieldID) {
  SmallVector<std::pair<Type, uint64_t>> out;
  VBToBVConverter::explodeFieldID(
      type("!firrtl.Bundle<a: UInt<1>, b: Bundle<c: Vec<2, UInt<1>>, d: "
           "UInt<2>>>"),
      10, out);
  std::vector<std::string> parts;
  for (auto &[t, id] : out)
    parts.push_back(print(t) + "@" + std::to_string(id));
  EXPECT_EQ(llvm::join(parts, " "),
            "!firrtl.UInt<1>@11 !firrtl.Vec<2, UInt<1>>@13 !firrtl.UInt<2>@16");
}

TEST_F(VBToBVTest, Constants) {
  struct Case {
    const char *type, *value, *expected;
  } cases[] = {
      {"!firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>", "[[1, 1], [0, 0]]",
       "[[1, 0], [1, 0]]"},
      {"!firrtl.Bundle<p: Vec<2, UInt<4>>, q: Vec<2, Bundle<r: UInt<1>>>>",
       "[[3, 4], [[1], [0]]]", "[[3, 4], [[1, 0]]]"},
      {"!firrtl.Vec<2, Vec<3, UInt<1>>>", "[[1, 0, 1], [0, 1, 0]]",
       "[[1, 0, 1], [0, 1, 0]]"},
      {"!firrtl.Vec<2, Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>",
       "[[[1, 2], [3, 4]], [[5, 6], [7, 8]]]",
       "[[[1, 3], [5, 7]], [[2, 4], [6, 8]]]"},
      {"!firrtl.Vec<0, Bundle<a: UInt<1>, b: UInt<1>>>", "[]", "[[], []]"},
      {"!firrtl.UInt<4>", "5", "5"},
  };
  for (auto &c : cases) {
    auto t = type(c.type);
    auto v = attr(c.value);
    if (!t || !v)
      continue;
    EXPECT_EQ(print(converter.convertConstant(t, v)), print(attr(c.expected)))
        << c.type;
  }
  auto bundle =
      cast<BundleType>(type("!firrtl.Bundle<a: UInt<1>, b: UInt<1>>"));
  EXPECT_EQ(print(converter.convertBundleInVectorConstant(bundle, {})),
            "[[], []]");
  auto empty = cast<BundleType>(type("!firrtl.Bundle<>"));
  EXPECT_EQ(print(converter.convertBundleInVectorConstant(empty, {})), "[]");
}

} // namespace
