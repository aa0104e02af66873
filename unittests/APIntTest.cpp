#include "norvex/Support/APInt.h"
#include "gtest/gtest.h"

using llvm::APInt;
using llvm::APSInt;

namespace {

struct WidthCase {
  unsigned fromWidth;
  uint64_t bits;
  bool isUnsigned;
  unsigned toWidth;
  uint64_t expected; // the low bits of the result
};

// Width changes by signedness, including to and from zero bits.
TEST(APIntTest, ExtOrTruncZeroWidth) {
  const WidthCase cases[] = {
      {4, 0xF, true, 8, 0x0F},   // unsigned: zero-extended
      {4, 0xF, false, 8, 0xFF},  // signed -1: sign-extended
      {4, 0x7, false, 8, 0x07},  // signed positive: high bits stay clear
      {8, 0xAB, true, 4, 0xB},   // narrower: truncated
      {8, 0xAB, false, 4, 0xB},  // narrower signed: truncated as well
      {4, 0x5, true, 4, 0x5},    // same width: unchanged
      {4, 0xF, false, 0, 0},     // to zero bits
      {0, 0, false, 3, 0},       // from zero bits: zero
      {0, 0, true, 0, 0},        // zero to zero
      {64, ~0ull, false, 100, ~0ull},
  };
  for (const auto &c : cases) {
    APSInt value(APInt(c.fromWidth, c.bits), c.isUnsigned);
    APSInt result = norvex::extOrTruncZeroWidth(value, c.toWidth);
    SCOPED_TRACE(testing::Message() << c.fromWidth << "'" << c.bits << " -> "
                                    << c.toWidth);
    EXPECT_EQ(result.getBitWidth(), c.toWidth);
    EXPECT_EQ(result.isUnsigned(), c.isUnsigned);
    if (c.toWidth > 0)
      EXPECT_EQ(result.getLoBits(std::min(c.toWidth, 64u)).getZExtValue(),
                c.expected);
  }
  // A signed value widened past 64 bits keeps its sign in the high word.
  APSInt wide = norvex::extOrTruncZeroWidth(APSInt(APInt(4, 0x8), false), 100);
  EXPECT_TRUE(wide.isNegative());
  EXPECT_EQ(wide.getSExtValue(), -8);
}

} // namespace
