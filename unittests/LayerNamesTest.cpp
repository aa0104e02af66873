//===- LayerNamesTest.cpp - names and references of layers ----------------===//

#include "../transforms/07-layers/LayerNames.h"
#include "mlir/IR/MLIRContext.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex::firrtl;
using namespace norvex::firrtl::layers;

namespace {

/// Parses "A::B::C" into a layer path.
SymbolRefAttr path(MLIRContext &context, StringRef text) {
  // Text without "::" gives a single part, and so a reference with a root and no nested names.
  SmallVector<StringRef> parts;
  text.split(parts, "::");
  // The first part is the root of the reference, so only the parts after it are nested: "A::B::C"
  // has root A and nested B and C.
  SmallVector<FlatSymbolRefAttr> nested;
  for (StringRef part : ArrayRef(parts).drop_front())
    nested.push_back(FlatSymbolRefAttr::get(&context, part));
  return SymbolRefAttr::get(&context, parts.front(), nested);
}

/// Prints a layer path as "A::B::C".
std::string print(SymbolRefAttr ref) {
  // Undoes path, so "A_B::C_D" reads as a root A_B with one nested name C_D.
  std::string text = ref.getRootReference().str();
  for (FlatSymbolRefAttr n : ref.getNestedReferences())
    text += "::" + n.getValue().str();
  return text;
}

TEST(LayerNamesTest, AppendName) {
  MLIRContext context;
  // The start text is what the buffer holds before the call. It is kept, and a delimiter follows
  // it only if it is not empty: "layer" gives "layer$A$B", while "" gives "A_B".
  struct Case {
    const char *start, *path;
    bool lowerFirst;
    char delimiter;
    const char *expected;
  } cases[] = {
      {"layer", "A::B", false, '$', "layer$A$B"},
      {"", "A::B", false, '_', "A_B"},
      {"", "A::B", true, '_', "a_b"},
      // Only an upper-case first letter of each name is lowered.
      {"", "ABc::_X::x", true, '_', "aBc__X_x"},
      {"", "Zed::9Q", true, '_', "zed_9Q"},
      {"Top", "A", false, '_', "Top_A"},
  };
  for (const Case &c : cases) {
    SmallString<32> out(c.start);
    // In "ABc::_X::x" the A is lowered, but _X begins with no letter and stays, so its own
    // underscore follows the delimiter and gives "aBc__X_x".
    appendName(path(context, c.path), out, c.lowerFirst, c.delimiter);
    EXPECT_EQ(out.str(), c.expected) << c.start << " + " << c.path;
  }

  // Empty names are skipped, so no delimiter is doubled.
  SmallString<32> out;
  appendName("", out, false, '-');
  appendName("a", out, false, '-');
  appendName("", out, false, '-');
  appendName("b", out, false, '-');
  EXPECT_EQ(out.str(), "a-b");
  // The list overload goes on in the same buffer, so "a-b" is extended, with C and D lowered.
  SmallVector<FlatSymbolRefAttr> list = {FlatSymbolRefAttr::get(&context, "C"),
                                         FlatSymbolRefAttr::get(&context, "D")};
  appendName(list, out, true, '-');
  EXPECT_EQ(out.str(), "a-b-c-d");
}

TEST(LayerNamesTest, FileNameForLayer) {
  MLIRContext context;
  EXPECT_EQ(fileNameForLayer("Top", path(context, "A::B")),
            "layers-Top-A-B.sv");
  EXPECT_EQ(fileNameForLayer("Top", path(context, "A")), "layers-Top-A.sv");
  // Names keep their case; an empty module name is skipped.
  EXPECT_EQ(fileNameForLayer("top", path(context, "Aa::bB::C")),
            "layers-top-Aa-bB-C.sv");
  // This overload takes the root name and the nested names apart; here there are no nested ones.
  EXPECT_EQ(fileNameForLayer("", "A", {}), "layers-A.sv");
  EXPECT_EQ(fileNameForLayer("M", "", {}), "layers-M.sv");
}

TEST(LayerNamesTest, SpecializeLayerRef) {
  MLIRContext context;
  auto E = LayerSpecialization::Enable;
  auto D = LayerSpecialization::Disable;
  using Entries = std::vector<std::pair<const char *, LayerSpecialization>>;
  struct Case {
    Entries entries;
    // Without a default, a path missing from the table stays an ordinary layer.
    std::optional<LayerSpecialization> defaultSpec;
    const char *ref;
    // "<erased>", "<none>" or the printed replacement.
    const char *expected;
  } cases[] = {
      {{{"A", E}}, std::nullopt, "A::B", "A_B"},
      {{{"A::B", E}}, std::nullopt, "A::B::C", "A::B_C"},
      {{{"A", E}, {"A::B", E}}, std::nullopt, "A::B", "<none>"},
      {{{"A", E}}, std::nullopt, "A", "<none>"},
      {{}, std::nullopt, "A::B", "A::B"},
      {{{"A", D}}, std::nullopt, "A::B::C", "<erased>"},
      {{{"A::B", D}}, std::nullopt, "A", "A"},
      {{{"A::B", D}}, std::nullopt, "A::B::C", "<erased>"},
      {{{"A", E}, {"A::B::C", E}}, std::nullopt, "A::B::C::D", "A_B::C_D"},
      // The default applies to every path the table does not hold.
      {{}, E, "A::B", "<none>"},
      {{}, D, "A", "<erased>"},
      {{{"A", E}}, D, "A::B", "<erased>"},
      {{{"A", E}}, E, "A::B", "<none>"},
      {{{"A::B", D}}, E, "A::C", "<none>"},
      {{{"A", E}, {"A::B", E}}, D, "A::B", "<none>"},
      {{{"A", E}, {"A::B", E}}, D, "A::B::C", "<erased>"},
  };
  for (const Case &c : cases) {
    LayerSpecializationTable table;
    // Attributes are uniqued in the context, so a path built here equals the same path built for
    // the reference.
    for (auto &[p, s] : c.entries)
      table[path(context, p)] = s;
    SpecializedLayerRef result =
        specializeLayerRef(path(context, c.ref), table, c.defaultSpec);
    std::string got = result.erased ? "<erased>"
                      : !result.ref ? "<none>"
                                    : print(result.ref);
    EXPECT_EQ(got, c.expected) << c.ref;
    // An erased result must answer false here, as must one that still names a layer.
    EXPECT_EQ(result.isAlwaysPresent(), got == "<none>") << c.ref;
  }
}

} // namespace
