// The memory passes that turn CHIRRTL memories into flat FIRRTL memories:
// their frames, the flat layout of memory data with its mask bits, and the
// bit-driver lists that decide mask narrowing.

#include "05-memory/FlattenMemory.h"
#include "05-memory/InferReadWrite.h"
#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/Dominance.h"
#include "norvex/Transforms/PassCounters.h"
#include "mlir/Pass/PassManager.h"
#include <functional>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Compares the memory passes and their helpers with tables of expected values. One group inspects
// how the passes identify themselves and which analyses survive lowering. The layout group parses
// type texts and checks how data is cut into equal granules with one mask bit each. The bit-driver
// group parses a module once per test and keeps its values by name; a test calls compute on a
// value before it reads that value's list.
TEST(MemoryPassFrames, Identity) {
  struct Expected {
    // A factory rather than a pass, so each row builds its own instance inside the loop.
    std::function<std::unique_ptr<Pass>()> factory;
    const char *argument, *name, *summary;
    std::vector<const char *> statistics;
  };
  Expected table[] = {
      {[] { return createLowerCHIRRTLPass(); }, "firrtl-lower-chirrtl",
       "LowerCHIRRTLPass", "Infer the memory ports of SeqMem and CombMem",
       {"num-created-mems", "num-lowered-mems", "num-portless-mems"}},
      {[] { return createInferReadWrite(); }, "firrtl-infer-rw",
       "InferReadWrite", "Infer the read-write memory port",
       {"num-rw-port-mems-inferred"}},
      {[] { return createFlattenMemory(); }, "firrtl-flatten-memory",
       "FlattenMemory", "Flatten aggregate memory data to a UInt",
       {"num-flatten-mems"}},
  };
  for (auto &row : table) {
    auto pass = row.factory();
    EXPECT_EQ(pass->getArgument(), row.argument);
    EXPECT_EQ(pass->getName(), row.name);
    EXPECT_EQ(pass->getDescription(), row.summary);
    EXPECT_EQ(pass->getOpName(),
              std::optional<llvm::StringRef>("firrtl.module"));
    EXPECT_TRUE(test::dependentDialectNames(*pass).empty()) << row.argument;
    // The count catches a statistic that the table lacks, while the search in the printed text
    // below catches one that is missing or renamed.
    EXPECT_EQ(pass->getStatistics().size(), row.statistics.size());
    std::string printed;
    llvm::raw_string_ostream os(printed);
    norvex::PassCounter::printAll(os);
    for (const char *name : row.statistics)
      EXPECT_NE(printed.find(std::string(row.argument) + " " + name),
                std::string::npos)
          << name;
  }
}

/// CHIRRTL lowering keeps the analyses of a module it does not change, and
/// only of that one.
class LowerCHIRRTLAnalyses : public test::CircuitTest {};

TEST_F(LowerCHIRRTLAnalyses, KeptOnlyWithoutCHIRRTL) {
  for (bool withMemory : {false, true}) {
    std::string body =
        withMemory ? "%m = chirrtl.combmem \"m\" : !chirrtl.CMemory<2, UInt<1>>"
                   : "%w = firrtl.wire \"w\" : !firrtl.UInt<1>";
    parse("firrtl.circuit \"Top\" {\n  firrtl.module @Top() {\n    " + body +
          "\n  }\n}\n");
    // The probe writes through a reference to this flag, so it is declared before the pass manager
    // and outlives it.
    bool found = false;
    PassManager pm(&context);
    auto &modulePM = pm.nest<CircuitOp>().nest<FModuleOp>();
    // The order is the test: dominance is cached first, lowering then keeps or drops it, and the
    // probe looks last. Without the first pass the flag would be false in both rounds and prove
    // nothing about lowering.
    modulePM.addPass(
        std::make_unique<test::CacheAnalysis<DominanceInfo, FModuleOp>>());
    modulePM.addPass(createLowerCHIRRTLPass());
    modulePM.addPass(
        std::make_unique<test::ProbeCached<DominanceInfo, FModuleOp>>(found));
    ASSERT_TRUE(succeeded(pm.run(*module)));
    EXPECT_EQ(found, !withMemory) << body;
  }
}

class FlatLayout : public test::CircuitTest {
protected:
  FIRRTLType type(StringRef text) {
    auto parsed = mlir::parseType(text, &context);
    EXPECT_TRUE(parsed) << text.str();
    return type_cast<FIRRTLType>(parsed);
  }
};

TEST_F(FlatLayout, LeavesGranuleAndMaskBits) {
  // The granule is the greatest common divisor of the nonzero leaf widths, and each leaf takes its
  // width divided by the granule in mask bits. For widths 0, 6 and 9 the granule is 3, the counts
  // are 0, 2 and 3, and the mask is 15 / 3 = 5 bits wide. When no leaf has any width, granule and
  // mask width are both 0, so nothing may divide by the granule unchecked. The enum is a single
  // leaf: one tag bit plus three data bits.
  struct Row {
    const char *type;
    std::vector<int64_t> widths;
    int64_t total, granule, maskWidth;
    std::vector<int64_t> counts, lsbFirst;
  };
  Row rows[] = {
      {"!firrtl.Bundle<a: UInt<8>, b: UInt<16>>", {8, 16}, 24, 8, 3, {1, 2},
       {2, 1}},
      {"!firrtl.Vec<4, UInt<8>>", {8, 8, 8, 8}, 32, 8, 4, {1, 1, 1, 1},
       {1, 1, 1, 1}},
      {"!firrtl.SInt<8>", {8}, 8, 8, 1, {1}, {1}},
      // Element 0 of a vector lies lowest, the first field of a bundle
      // highest.
      {"!firrtl.Vec<2, Bundle<a: UInt<4>, b: UInt<8>, c: SInt<12>>>",
       {4, 8, 12, 4, 8, 12}, 48, 4, 12, {1, 2, 3, 1, 2, 3},
       {3, 2, 1, 3, 2, 1}},
      {"!firrtl.Bundle<a: Vec<2, UInt<2>>, b: UInt<6>>", {2, 2, 6}, 10, 2, 5,
       {1, 1, 3}, {3, 1, 1}},
      // Zero-width leaves take no mask bit and leave the granule alone.
      {"!firrtl.Bundle<a: UInt<0>, b: UInt<6>, c: UInt<9>>", {0, 6, 9}, 15, 3,
       5, {0, 2, 3}, {3, 2, 0}},
      {"!firrtl.Enum<A, B: UInt<3>>", {4}, 4, 4, 1, {1}, {1}},
      {"!firrtl.Bundle<a: UInt<0>>", {0}, 0, 0, 0, {0}, {0}},
  };
  for (auto &row : rows) {
    auto layout = getFlatMemoryLayout(type(row.type));
    // Stops here on failure, since the layout is dereferenced below.
    ASSERT_TRUE(layout) << row.type;
    EXPECT_EQ(std::vector<int64_t>(layout->widths.begin(),
                                   layout->widths.end()),
              row.widths)
        << row.type;
    EXPECT_EQ(layout->totalWidth, row.total) << row.type;
    EXPECT_EQ(layout->granule, row.granule) << row.type;
    EXPECT_EQ(layout->maskWidth(), row.maskWidth) << row.type;
    EXPECT_EQ(std::vector<int64_t>(layout->maskCounts.begin(),
                                   layout->maskCounts.end()),
              row.counts)
        << row.type;
    EXPECT_EQ(std::vector<int64_t>(layout->lsbFirstMaskCounts.begin(),
                                   layout->lsbFirstMaskCounts.end()),
              row.lsbFirst)
        << row.type;
  }
}

TEST_F(FlatLayout, TypesThatCannotBeFlattened) {
  for (const char *text :
       {"!firrtl.Bundle<a: UInt, b: UInt<8>>", "!firrtl.Bundle<a: Clock>",
        "!firrtl.Vec<2, SInt>", "!firrtl.Bundle<a: AsyncReset>",
        "!firrtl.Analog<2>"}) {
    // Declared inside the loop, so leaves gathered before a failure cannot carry over to the next
    // type.
    SmallVector<FIRRTLBaseType> leaves;
    EXPECT_FALSE(flattenMemoryDataType(type(text), leaves)) << text;
    EXPECT_FALSE(getFlatMemoryLayout(type(text))) << text;
  }
  SmallVector<FIRRTLBaseType> leaves;
  ASSERT_TRUE(flattenMemoryDataType(
      type("!firrtl.Bundle<a: SInt<3>, b: Vec<2, UInt<1>>>"), leaves));
  ASSERT_EQ(leaves.size(), 3u);
  // Leaves keep their own signedness even though the flattened data is a single unsigned value.
  // Index 2 is the second vector element, so vectors are expanded as well.
  EXPECT_TRUE(type_isa<SIntType>(leaves[0]));
  EXPECT_TRUE(type_isa<UIntType>(leaves[2]));
}

TEST(FlatMaskSources, EachLeafBitOncePerGranule) {
  using V = std::vector<unsigned>;
  // The counts are given lowest leaf first. Entry i of the result is the index of the leaf whose
  // mask bit drives bit i of the flat mask.
  auto sources = [](std::vector<int64_t> counts) {
    auto result = getFlatMaskSources(counts);
    return V(result.begin(), result.end());
  };
  // {a: UInt<8>, b: UInt<16>}: bits 0 and 1 carry b (mask bit 0), bit 2 a.
  EXPECT_EQ(sources({2, 1}), (V{0, 0, 1}));
  EXPECT_EQ(sources({1, 1, 1}), (V{0, 1, 2}));
  // The leaf with count 0 yields no entry but still uses up index 1, so the last bit names leaf 2.
  EXPECT_EQ(sources({3, 0, 1}), (V{0, 0, 0, 2}));
  EXPECT_EQ(sources({}), V{});
}

/// Bit-driver lists over a small module of masks.
class BitDrivers : public test::CircuitTest {
protected:
  void SetUp() override {
    parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %p: !firrtl.UInt<4>, input %x: !firrtl.UInt<1>) {
    %c0 = firrtl.constant 0 : !firrtl.UInt<4>
    %c15 = firrtl.constant 15 : !firrtl.UInt<4>
    %c5 = firrtl.constant 5 : !firrtl.UInt<4>
    %one = firrtl.constant 1 : !firrtl.UInt<1>
    %cat = firrtl.cat %c0, %c15 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %hi = firrtl.bits %cat, 7, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    %lo = firrtl.bits %cat, 3, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    %mid = firrtl.bits %cat, 5, 2 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    %b = firrtl.wire "b" : !firrtl.UInt<1>
    firrtl.matchingconnect %b, %x : !firrtl.UInt<1>
    %u = firrtl.wire "u" : !firrtl.UInt<1>
    %bits3 = firrtl.cat %b, %u, %one : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<3>
    %ww = firrtl.wire "ww" : !firrtl.UInt<4>
    %fromPort = firrtl.bits %p, 1, 0 : (!firrtl.UInt<4>) -> !firrtl.UInt<2>
    %mixed = firrtl.cat %c5, %c0 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
  }
}
)mlir");
    // The results of the body in order, by the names they have above.
    auto module = *circuit().getOps<FModuleOp>().begin();
    // The names in the text are not kept by the parsed operations, so they are matched by
    // position. Connects have no result and are skipped. Any new operation with a result needs its
    // name at the same place here, or every later name shifts.
    const char *order[] = {"c0",  "c15", "c5", "one",   "cat",
                           "hi",  "lo",  "mid", "b",    "u",
                           "bits3", "ww", "fromPort", "mixed"};
    unsigned i = 0;
    for (Operation &op : *module.getBodyBlock())
      if (op.getNumResults() && i < std::size(order))
        values[order[i++]] = op.getResult(0);
    // Argument 0 is p, which the tests reach through fromPort alone.
    values["x"] = module.getArgument(1);
  }

  std::vector<Value> list(StringRef name) {
    // Reads what compute has stored and does not compute by itself. The copy into a vector allows
    // direct comparison with the expected lists.
    auto entries = table.lookup(values[name]);
    return std::vector<Value>(entries.begin(), entries.end());
  }

  llvm::StringMap<Value> values;
  BitDriverTable table;
};

TEST_F(BitDrivers, EntryIIsBitI) {
  Value c0 = values["c0"], c15 = values["c15"];
  // The last operand of a concatenation holds the low bits.
  ASSERT_TRUE(table.compute(values["cat"]));
  // A constant whose bits are all equal stands for each of its bits, so 15 fills entries 0 to 3
  // and 0 fills entries 4 to 7.
  EXPECT_EQ(list("cat"), (std::vector<Value>{c15, c15, c15, c15, c0, c0, c0,
                                             c0}));
  ASSERT_TRUE(table.compute(values["hi"]));
  EXPECT_EQ(list("hi"), (std::vector<Value>(4, c0)));
  ASSERT_TRUE(table.compute(values["lo"]));
  EXPECT_EQ(list("lo"), (std::vector<Value>(4, c15)));
  ASSERT_TRUE(table.compute(values["mid"]));
  // Bits 5 to 2 are entries 2, 3, 4 and 5 of the concatenation, so the slice straddles both
  // constants and starts with the low one.
  EXPECT_EQ(list("mid"), (std::vector<Value>{c15, c15, c0, c0}));
}

TEST_F(BitDrivers, OneBitWiresAndFailures) {
  // A one-bit wire is driven by its connect's source, or by itself.
  ASSERT_TRUE(table.compute(values["bits3"]));
  // The operands are b, u, one from high to low, so the list runs backwards: the constant, then u,
  // which nothing drives, then x, found through the connect to b.
  EXPECT_EQ(list("bits3"),
            (std::vector<Value>{values["one"], values["u"], values["x"]}));
  // A constant whose bits differ, a module port and a wide wire have no
  // list; so has what is built of them.
  EXPECT_FALSE(table.compute(values["c5"]));
  // The low half would have a list by itself, but one operand without a list fails the whole
  // concatenation.
  EXPECT_FALSE(table.compute(values["mixed"]));
  EXPECT_FALSE(table.compute(values["fromPort"]));
  EXPECT_FALSE(table.compute(values["ww"]));
  // A failed compute leaves nothing behind, so an empty lookup means that there is no list.
  EXPECT_TRUE(table.lookup(values["ww"]).empty());
}

} // namespace
