//===- FIRRTLToHWTypesTest.cpp - hardware types of FIRRTL types -----------===//

#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/MLIRContext.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/FIRRTL/FIRRTLToHWTypes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWTypes.h"
#include "norvex/Dialect/Seq/SeqDialect.h"
#include "llvm/Support/raw_ostream.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;

namespace {

struct LowerTypeCase {
  // MLIR type text handed to `parseType`. It must parse, even in the rows that expect no hardware
  // type.
  const char *input;
  const char *expected; // printed hardware type, or "null"
};

// Lowered types are compared as text, so one table covers both successful and null results. The
// rows show what lowering drops: signedness (`SInt<3>` gives `i3`), `const`, alias names and
// `flip`.
TEST(FIRRTLToHWTypesTest, LowerTypeTable) {
  MLIRContext ctx;
  // A dialect has to be loaded before its types can be parsed or built. FIRRTL is needed for the
  // inputs, HW and Seq for the results.
  ctx.loadDialect<firrtl::FIRRTLDialect, hw::HWDialect, seq::SeqDialect>();
  const LowerTypeCase cases[] = {
      {"!firrtl.UInt<8>", "i8"},
      {"!firrtl.SInt<3>", "i3"},
      {"!firrtl.UInt<0>", "i0"},
      {"!firrtl.const.SInt<4>", "i4"},
      {"!firrtl.Reset", "i1"},
      {"!firrtl.AsyncReset", "i1"},
      {"!firrtl.const.AsyncReset", "i1"},
      {"!firrtl.Alias<Word = const.UInt<16>>", "i16"},
      {"!firrtl.Vec<4, UInt<8>>", "!hw.Array<4 x i8>"},
      {"!firrtl.Vec<0, UInt<1>>", "!hw.Array<0 x i1>"},
      {"!firrtl.const.Vec<2, const.Vec<3, SInt<2>>>",
       "!hw.Array<2 x !hw.Array<3 x i2>>"},
      {"!firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<8>>>",
       "!hw.Struct<a: i1, b: !hw.Array<2 x i8>>"},
      {"!firrtl.Bundle<>", "!hw.Struct<>"},
      {"!firrtl.Bundle<\"a b\": Alias<R = AsyncReset>>",
       "!hw.Struct<\"a b\": i1>"},
      {"!firrtl.Vec<2, Bundle<x: UInt<0>>>",
       "!hw.Array<2 x !hw.Struct<x: i0>>"},
      // Unknown widths, at any depth, and types without a hardware form.
      {"!firrtl.UInt", "null"},
      {"!firrtl.Vec<2, SInt>", "null"},
      {"!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt>>", "null"},
      {"!firrtl.Analog<4>", "null"},
      {"!firrtl.Enum<A: UInt<1>>", "null"},
      {"!firrtl.Probe<UInt<8>>", "null"},
      {"!firrtl.String", "null"},
      {"i8", "null"},
      {"!firrtl.Clock", "!seq.Clock"},
      {"!firrtl.Bundle<c: Clock>", "!hw.Struct<c: !seq.Clock>"},
      {"!firrtl.Vec<2, const.Clock>", "!hw.Array<2 x !seq.Clock>"},
  };
  for (const LowerTypeCase &c : cases) {
    Type input = parseType(c.input, &ctx);
    // A parse failure yields a null type too, so it stops the test here instead of being mistaken
    // for a type without a hardware form.
    ASSERT_TRUE(input) << c.input;
    Type lowered = firrtl::lowerType(input);
    // A null result keeps this text. A real type must clear it first, because the stream appends:
    // `i8` would otherwise come out as `nulli8`.
    std::string printed = "null";
    if (lowered) {
      printed.clear();
      llvm::raw_string_ostream os(printed);
      lowered.print(os);
    }
    EXPECT_EQ(printed, c.expected) << c.input;
  }
}

} // namespace
