// The memory summary, the ports of the generated memory modules, and the
// memory-port listing file read back with its symbols substituted.

#include "05-memory/LowerMemory.h"
#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRMemory.h"
#include "norvex/Dialect/Emit/EmitOps.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/ADT/StringExtras.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Checks memory lowering at four levels: the address width for a depth, the port list derived from
// a summary, the summary derived from a memory operation, and the listing file that a pass writes.
// The port tests build a FirMemory by hand and need no parsed circuit, while the summary tests
// parse one circuit and pick memories out of it by name. Diagnostics are captured next to each
// summary, so a test can assert silence as well as a message. The last test runs a pass and then
// resolves the numbered placeholders of its output through the symbols that the pass created.
TEST(MemoryAddressWidthTest, AtLeastOneBitThenCeilLog2) {
  // Depth 1 would need zero bits by the logarithm and is raised to one. The pairs 4/5 and
  // 1024/1025 sit on both sides of a power of two, and 2^40 does not fit in 32 bits, so the depth
  // must stay 64 bits wide throughout.
  struct Case {
    uint64_t depth, width;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {1024, 10}, {1025, 11},
               {uint64_t(1) << 40, 40}};
  for (auto c : cases)
    EXPECT_EQ(getMemoryAddressWidth(c.depth), c.width) << "depth " << c.depth;
}

class MemoryPortsTest : public ::testing::Test {
protected:
  MemoryPortsTest() { test::loadAllDialects(context); }

  // The parameters come as read, read-write, write, but the aggregate takes the write count before
  // the read-write count, so the two are swapped here. Width 8 and depth 5 are fixed, which is why
  // the expected ports have UInt<8> data and UInt<3> addresses: five entries need three bits. The
  // masked flag follows from the mask bits, so the two cannot disagree.
  FirMemory summary(uint64_t r, uint64_t rw, uint64_t w, uint64_t maskBits) {
    return FirMemory{r,           w,     rw,
                     8,           5,     1,
                     1,           maskBits,
                     seq::RUW::Undefined,
                     seq::WUW::PortOrder,
                     {},          StringAttr::get(&context, "m"),
                     maskBits > 1, {},   {},
                     UnknownLoc::get(&context),
                     false,       nullptr};
  }

  /// "name:direction:type" per port.
  std::vector<std::string> describe(const FirMemory &mem) {
    std::vector<std::string> out;
    for (auto &port : getMemoryModulePorts(mem, &context)) {
      std::string type;
      llvm::raw_string_ostream os(type);
      port.type.print(os);
      out.push_back((port.getName() + ":" + (port.isInput() ? "in" : "out") +
                     ":" + type)
                        .str());
    }
    return out;
  }

  MLIRContext context;
};

TEST_F(MemoryPortsTest, ReadThenReadWriteThenWriteWithMasks) {
  std::vector<std::string> expected = {
      "R0_addr:in:!firrtl.UInt<3>",   "R0_en:in:!firrtl.UInt<1>",
      "R0_clk:in:!firrtl.Clock",      "R0_data:out:!firrtl.UInt<8>",
      "R1_addr:in:!firrtl.UInt<3>",   "R1_en:in:!firrtl.UInt<1>",
      "R1_clk:in:!firrtl.Clock",      "R1_data:out:!firrtl.UInt<8>",
      "RW0_addr:in:!firrtl.UInt<3>",  "RW0_en:in:!firrtl.UInt<1>",
      "RW0_clk:in:!firrtl.Clock",     "RW0_wmode:in:!firrtl.UInt<1>",
      "RW0_wdata:in:!firrtl.UInt<8>", "RW0_rdata:out:!firrtl.UInt<8>",
      "RW0_wmask:in:!firrtl.UInt<4>", "W0_addr:in:!firrtl.UInt<3>",
      "W0_en:in:!firrtl.UInt<1>",     "W0_clk:in:!firrtl.Clock",
      "W0_data:in:!firrtl.UInt<8>",   "W0_mask:in:!firrtl.UInt<4>"};
  // The mask ports are as wide as the mask bit count, here 4, and come last in their group.
  EXPECT_EQ(describe(summary(2, 1, 1, 4)), expected);
}

TEST_F(MemoryPortsTest, OneMaskBitGivesNoMaskPort) {
  std::vector<std::string> expected = {
      "R0_addr:in:!firrtl.UInt<3>", "R0_en:in:!firrtl.UInt<1>",
      "R0_clk:in:!firrtl.Clock",    "R0_data:out:!firrtl.UInt<8>",
      "W0_addr:in:!firrtl.UInt<3>", "W0_en:in:!firrtl.UInt<1>",
      "W0_clk:in:!firrtl.Clock",    "W0_data:in:!firrtl.UInt<8>"};
  EXPECT_EQ(describe(summary(1, 0, 1, 1)), expected);
  auto rw = describe(summary(0, 1, 0, 1));
  // A read-write port has seven signals with a mask and six without. Since wmask would come last,
  // rdata at the end confirms that it is the mask that is gone.
  EXPECT_EQ(rw.size(), 6u);
  EXPECT_EQ(rw.back(), "RW0_rdata:out:!firrtl.UInt<8>");
}

// "clocks" mixes the port kinds in its declaration, so counts and clock numbers cannot lean on
// sorted ports. The other memories each vary one property of "x": name, prefix, init file, empty
// init file name, mask width, zero data width and uninferred data width.
const char *summaryFixture = R"mlir(
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
!w = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>
!w2 = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<2>>
!rw = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>
!r0 = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<0>>
!ru = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt>
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.Clock, input %b: !firrtl.Clock) {
    %clocks_w0, %clocks_r, %clocks_w1, %clocks_rw, %clocks_w2, %clocks_w3, %clocks_w4, %clocks_d = firrtl.mem "clocks" depth 2 latency 1, 1 ruw old (w0: !w, r: !r, w1: !w, rw: !rw, w2: !w, w3: !w, w4: !w, d: !firrtl.Probe<Vec<2, UInt<8>>>)
    %c0 = firrtl.subfield %clocks_w0[clk] : (!w) -> !firrtl.Clock
    firrtl.matchingconnect %c0, %a : !firrtl.Clock
    %c1 = firrtl.subfield %clocks_w1[clk] : (!w) -> !firrtl.Clock
    firrtl.matchingconnect %c1, %b : !firrtl.Clock
    %c2 = firrtl.subfield %clocks_w2[clk] : (!w) -> !firrtl.Clock
    firrtl.matchingconnect %c2, %a : !firrtl.Clock
    %c4 = firrtl.subfield %clocks_w4[clk] : (!w) -> !firrtl.Clock
    firrtl.matchingconnect %c4, %b : !firrtl.Clock
    firrtl.matchingconnect %c4, %a : !firrtl.Clock
    %x_r = firrtl.mem "x" depth 2 latency 1, 1 ruw undefined (r: !r)
    %y_r = firrtl.mem "y" depth 2 latency 1, 1 ruw undefined (r: !r)
    %p_r = firrtl.mem "p" depth 2 latency 1, 1 ruw undefined (r: !r) prefix "P_"
    %i_r = firrtl.mem "i" depth 2 latency 1, 1 ruw undefined (r: !r) init <"f.hex">
    %e_r = firrtl.mem "e" depth 2 latency 1, 1 ruw undefined (r: !r) init <"">
    %masked_w = firrtl.mem "masked" depth 2 latency 1, 1 ruw undefined (w: !w2)
    %zero_r = firrtl.mem "zero" depth 2 latency 1, 1 ruw undefined (r: !r0)
    %unknown_r = firrtl.mem "unknown" depth 2 latency 1, 1 ruw undefined (r: !ru)
  }
}
)mlir";

class MemorySummaryTest : public test::CircuitTest {
protected:
  MemorySummaryTest() { parse(summaryFixture); }

  MemOp mem(StringRef name) {
    MemOp found;
    // The walk is not interrupted, so the last match would win; the fixture keeps its memory names
    // unique. A name that is not there gives a null operation.
    circuit().walk([&](MemOp op) {
      if (op.getName() == name)
        found = op;
    });
    return found;
  }

  /// The summary and the diagnostics it reported.
  FirMemory summarize(StringRef name, std::vector<std::string> &messages) {
    // The handler lives until the summary has been returned. Returning success marks the
    // diagnostic as handled, so an expected error is collected here and does not travel on to
    // another handler.
    ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
      messages.push_back(diag.str());
      return success();
    });
    return getSummary(mem(name));
  }

  // Equality comes from the ordering alone: two summaries are the same when neither sorts before
  // the other, which is also how an ordered container would treat them as one key.
  static bool equal(const FirMemory &a, const FirMemory &b) {
    return !(a < b) && !(b < a);
  }
};

TEST_F(MemorySummaryTest, PortCountsAndWriteClocks) {
  std::vector<std::string> messages;
  auto s = summarize("clocks", messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(s.numReadPorts, 1u);
  EXPECT_EQ(s.numWritePorts, 5u);
  // The read-write and the debug port.
  EXPECT_EQ(s.numReadWritePorts, 2u);
  // w0 on a, w1 on b, w2 on a again, w3 unclocked (nothing), w4 with two
  // connects (one entry each, in use-list order).
  std::vector<int32_t> ids(s.writeClockIDs.begin(), s.writeClockIDs.end());
  // Clocks are numbered as they are first met, so a is 0 and b is 1. The list is not indexed by
  // port: w3 adds no entry and w4 adds two, so its length matches the five write ports by
  // coincidence. The entries of w4 read a, then b, because a use list yields the newest use first.
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 0, 0, 1}));
  EXPECT_EQ(s.dataWidth, 8u);
  EXPECT_EQ(s.depth, 2u);
  EXPECT_EQ(s.readUnderWrite, seq::RUW::Old);
  EXPECT_EQ(s.writeUnderWrite, seq::WUW::PortOrder);
  EXPECT_EQ(s.memoryName.getValue(), "clocks");
  EXPECT_FALSE(s.isMasked);
  EXPECT_FALSE(s.isInDut);
  EXPECT_EQ(s.op, nullptr);
}

TEST_F(MemorySummaryTest, IdentityIgnoresNameButNotPrefixOrInitFile) {
  std::vector<std::string> messages;
  auto x = summarize("x", messages), y = summarize("y", messages);
  auto p = summarize("p", messages), i = summarize("i", messages);
  auto e = summarize("e", messages);
  // These two differ in nothing but the name, so they may share one generated module.
  EXPECT_TRUE(equal(x, y));
  EXPECT_FALSE(equal(x, p));
  EXPECT_FALSE(equal(x, i));
  // No init orders like an init with an empty file name and false flags.
  EXPECT_TRUE(equal(x, e));
  auto masked = summarize("masked", messages);
  EXPECT_EQ(masked.maskBits, 2u);
  EXPECT_TRUE(masked.isMasked);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MemorySummaryTest, UnknownWidthIsReportedZeroWidthIsNot) {
  std::vector<std::string> messages;
  auto zero = summarize("zero", messages);
  EXPECT_EQ(zero.dataWidth, 0u);
  EXPECT_TRUE(messages.empty());
  auto unknown = summarize("unknown", messages);
  // The width is 0 here as well, so it cannot tell an unknown width from a real zero width; the
  // diagnostic is what separates them.
  EXPECT_EQ(unknown.dataWidth, 0u);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "'firrtl.mem' should have simple type and known "
                          "width"}));
}

// M is reached three ways: through W at "a", through W at "b", and directly at "c". The instances
// start without inner symbols, yet the lookup below finds them by symbol, so the pass has to
// supply those.
const char *portsFileFixture = R"mlir(
firrtl.circuit "Top" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "sram.txt"},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "user", input = false, width = 3 : i64}]} {
  firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>) <depth 2, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module @W() {
    %m.R0_addr = firrtl.instance "m" @M(input R0_addr: !firrtl.UInt<1>)
  }
  firrtl.module @Top() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "a" @W()
    firrtl.instance "b" @W()
    %c.R0_addr = firrtl.instance "c" @M(input R0_addr: !firrtl.UInt<1>)
  }
}
)mlir";

class SeqMemPortsFileTest : public test::CircuitTest {
protected:
  SeqMemPortsFileTest() { parse(portsFileFixture); }
};

/// The file text with every "{{N}}" replaced by the name its symbol gives.
TEST_F(SeqMemPortsFileTest, SubstitutedTextNamesEveryPath) {
  PassManager pm(&context, "builtin.module");
  pm.nest<CircuitOp>().addPass(createAddSeqMemPorts());
  ASSERT_TRUE(succeeded(pm.run(*module)));

  sv::VerbatimOp verbatim;
  // The fixture holds no verbatim text of its own, so whatever the walk finds was made by the
  // pass.
  circuit().walk([&](sv::VerbatimOp op) { verbatim = op; });
  ASSERT_TRUE(verbatim);
  auto file = verbatim->getParentOfType<emit::FileOp>();
  ASSERT_TRUE(file);
  // The annotation says just "sram.txt"; the directory in front is added by the pass.
  EXPECT_EQ(file.getFileName(), "metadata/sram.txt");

  ArrayAttr symbols = verbatim.getSymbols();
  // A symbol is either a hierarchical path, spelled out by its instances, or something else such
  // as a module, which gives its own name.
  auto nameOf = [&](Attribute symbol) -> std::string {
    auto ref = cast<FlatSymbolRefAttr>(symbol);
    if (auto path = circuit().lookupSymbol<hw::HierPathOp>(ref.getAttr())) {
      // A path prints as its instance names, outermost first.
      std::vector<std::string> names;
      for (auto element : path.getNamepath()) {
        auto inner = cast<hw::InnerRefAttr>(element);
        Operation *inst = nullptr;
        circuit().walk([&](InstanceOp op) {
          auto sym = op.getInnerSymAttr();
          // Inner symbols are unique within a module and not across the circuit, so the enclosing
          // module has to match too. An instance that is not found becomes "?" and shows up in the
          // compared text.
          if (sym && sym.getSymName() == inner.getName() &&
              op->getParentOfType<FModuleOp>().getName() ==
                  inner.getModule().getValue())
            inst = op;
        });
        names.push_back(inst ? cast<InstanceOp>(inst).getName().str() : "?");
      }
      return llvm::join(names, ".");
    }
    return ref.getValue().str();
  };

  std::string text = verbatim.getFormatString().str(), result;
  // At the top of each turn, pos is the first character not yet copied. With "{{12}}" at 5, close
  // is 9, the digits are the slice from 7 to 9, and pos moves on to 11.
  for (size_t pos = 0; pos < text.size();) {
    size_t open = text.find("{{", pos);
    if (open == std::string::npos) {
      result += text.substr(pos);
      break;
    }
    result += text.substr(pos, open - pos);
    size_t close = text.find("}}", open);
    ASSERT_NE(close, std::string::npos);
    unsigned index = 0;
    // getAsInteger returns true on failure, hence the inverted check. The range check must follow
    // before the index is used.
    ASSERT_FALSE(StringRef(text).slice(open + 2, close).getAsInteger(10, index));
    ASSERT_LT(index, symbols.size());
    result += nameOf(symbols[index]);
    pos = close + 2;
  }
  // Top is no instance, so the paths themselves contribute just "a.m", "b.m" and "c"; W appears
  // twice because each of its instances gives M another path.
  EXPECT_EQ(result, "0 -> Top.a.m\n1 -> Top.b.m\n2 -> Top.c\n");
  // The design module and three paths.
  EXPECT_EQ(symbols.size(), 4u);
}

} // namespace
