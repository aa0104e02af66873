//===- SeqTest.cpp - memory behaviour enumerations and the clock type -----===//

#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "norvex/Dialect/Seq/SeqOps.h"
#include <type_traits>

using namespace mlir;
using namespace norvex;

namespace {

// Pins what users of the memory enumerations and the clock type can rely on: the 32-bit underlying
// type at compile time, then numbers and texts in both directions, and last that the clock type is
// unique in its context and survives printing and parsing.
static_assert(std::is_same_v<std::underlying_type_t<seq::RUW>, uint32_t>);
static_assert(std::is_same_v<std::underlying_type_t<seq::WUW>, uint32_t>);

TEST(SeqTest, EnumerationsByNumberAndText) {
  struct Case {
    uint32_t value;
    std::optional<seq::RUW> ruw;
    llvm::StringRef text;
  };
  // The last row is one past the last enumerator: 3 must give no value, and its empty text is not
  // used because the checks by text are skipped.
  const Case cases[] = {{0, seq::RUW::Undefined, "undefined"},
                        {1, seq::RUW::Old, "old"},
                        {2, seq::RUW::New, "new"},
                        {3, std::nullopt, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(seq::symbolizeRUW(c.value), c.ruw);
    if (c.ruw) {
      EXPECT_EQ(static_cast<uint32_t>(*c.ruw), c.value);
      EXPECT_EQ(seq::stringifyRUW(*c.ruw), c.text);
      EXPECT_EQ(seq::symbolizeRUW(c.text), c.ruw);
    }
  }
  EXPECT_EQ(static_cast<uint32_t>(seq::WUW::Undefined), 0u);
  EXPECT_EQ(static_cast<uint32_t>(seq::WUW::PortOrder), 1u);
  EXPECT_EQ(seq::symbolizeWUW(1u), seq::WUW::PortOrder);
  EXPECT_EQ(seq::symbolizeWUW(2u), std::nullopt);
  EXPECT_EQ(seq::stringifyWUW(seq::WUW::PortOrder), "port_order");
}

TEST(SeqTest, ClockTypeIsUniquedAndPrints) {
  MLIRContext context;
  test::loadAllDialects(context);
  auto clock = seq::ClockType::get(&context);
  // Types are uniqued per context, so asking again must give the same one, and it must stay
  // distinct from a plain i1.
  EXPECT_EQ(clock, seq::ClockType::get(&context));
  EXPECT_NE(Type(clock), Type(IntegerType::get(&context, 1)));
  std::string text;
  llvm::raw_string_ostream os(text);
  clock.print(os);
  EXPECT_EQ(text, "!seq.Clock");
  EXPECT_EQ(parseType("!seq.Clock", &context), Type(clock));
}

} // namespace
