#include "norvex/Support/NestingScan.h"
#include "gtest/gtest.h"
#include <string>

using namespace norvex;

namespace {

struct ScanCase {
  const char *text;
  unsigned limit;
  std::optional<size_t> expected;
};

// Every bracket kind counts towards one depth; strings and comments hide
// theirs; unbalanced closers never make the depth negative.
TEST(NestingScanTest, Cases) {
  const ScanCase cases[] = {
      {"{([])}", 3, std::nullopt},
      {"{([])}", 2, 2},
      {"{ \"(((\" }", 1, std::nullopt},
      {"{ \"\\\"(((\" }", 1, std::nullopt},
      {"{ // (((\n }", 1, std::nullopt},
      {"{ // (((\n ( }", 1, 10},
      {")))]]}{{", 1, 7},
      {"a / b ((", 1, 7},
      {"\"unterminated ((((", 0, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(findExcessiveNesting(c.text, c.limit), c.expected) << c.text;
}

// The depth falls back after each closed bracket: many shallow groups pass.
TEST(NestingScanTest, DepthNotTotal) {
  std::string wide;
  for (int i = 0; i < 10000; ++i)
    wide += "{()}";
  EXPECT_EQ(findExcessiveNesting(wide, 2), std::nullopt);
  std::string deep(kMaxBracketNesting, '[');
  EXPECT_EQ(findExcessiveNesting(deep), std::nullopt);
  EXPECT_EQ(findExcessiveNesting(deep + "("), kMaxBracketNesting);
}

} // namespace
