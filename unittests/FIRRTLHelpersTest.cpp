/*
 * Checks helpers that summarise memories, track operations by path, toggle forceable declarations,
 * tidy names and paths, and build cross-module references. The ordering tests compare memory
 * summaries built by hand, while the tests after them read a summary from a parsed memory op. The
 * path and forceability fixtures parse a small circuit before each test, change it through the
 * helper and then inspect the IR, in several cases running the verifier last. The name and path
 * helpers work on plain strings and are checked by tables of input and expected result.
 */
#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "mlir/IR/Diagnostics.h"
#include "llvm/ADT/SmallString.h"
#include <functional>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

//===----------------------------------------------------------------------===//
// Memory summary order
//===----------------------------------------------------------------------===//

class FirMemoryOrderTest : public ::testing::Test {
protected:
  // MLIR requires a dialect to be loaded before its attributes can be created, and base() and
  // setInit() create some.
  FirMemoryOrderTest() { test::loadAllDialects(context); }

  // The starting point for each comparison: two calls give summaries that order as equal. The
  // initialisers are positional, so a field added to or moved within FirMemory has to be matched
  // here. Init and prefix start out null.
  FirMemory base() {
    return FirMemory{1, 1, 1, 8, 16, 1, 1, 1, seq::RUW::Undefined,
                     seq::WUW::Undefined, {0},
                     StringAttr::get(&context, "m"), false, MemoryInitAttr(),
                     StringAttr(), UnknownLoc::get(&context), false, nullptr};
  }

  /// Replaces one value read out of the init attribute, keeping the others.
  void setInit(FirMemory &m, std::optional<StringRef> file,
               std::optional<bool> binary, std::optional<bool> isInline) {
    // This text lives in the attribute storage of the context, so it stays valid when m.init is
    // replaced below.
    StringRef oldFile;
    bool oldBinary = false, oldInline = false;
    if (m.init) {
      oldFile = m.init.getFilename().getValue();
      oldBinary = m.init.getIsBinary();
      oldInline = m.init.getIsInline();
    }
    // Attributes are immutable, so a change means building a new one. Starting from null, setting
    // the file to "b" and then binary to true gives "b", true, false; without the carry-over the
    // second call would lose the file name.
    m.init = MemoryInitAttr::get(&context, file.value_or(oldFile),
                                 binary.value_or(oldBinary),
                                 isInline.value_or(oldInline));
  }

  MLIRContext context;
};

TEST_F(FirMemoryOrderTest, EachKeyElementDecidesInOrder) {
  // The sign bit is set and the low 32 bits are zero, so a signed comparison or one cut to 32 bits
  // would order this value below 1 and fail the test.
  constexpr uint64_t big = uint64_t(1) << 63;
  // One entry per tuple element, in key order: sets the element low or high.
  using Setter = std::function<void(FirMemory &, bool high)>;
  // The position in this list is what the loop below treats as significance. An element added to
  // the key has to be inserted at its matching place, not simply appended.
  std::vector<std::pair<const char *, Setter>> keys = {
      {"numReadPorts", [](FirMemory &m, bool h) { m.numReadPorts = h ? big : 1; }},
      {"numWritePorts", [](FirMemory &m, bool h) { m.numWritePorts = h ? big : 1; }},
      {"numReadWritePorts",
       [](FirMemory &m, bool h) { m.numReadWritePorts = h ? big : 1; }},
      {"dataWidth", [](FirMemory &m, bool h) { m.dataWidth = h ? big : 1; }},
      {"depth", [](FirMemory &m, bool h) { m.depth = h ? big : 1; }},
      {"readLatency", [](FirMemory &m, bool h) { m.readLatency = h ? big : 1; }},
      {"writeLatency", [](FirMemory &m, bool h) { m.writeLatency = h ? big : 1; }},
      {"maskBits", [](FirMemory &m, bool h) { m.maskBits = h ? big : 1; }},
      {"readUnderWrite",
       [](FirMemory &m, bool h) {
         // Undefined has to order below New for this entry to work as low and high.
         m.readUnderWrite = h ? seq::RUW::New : seq::RUW::Undefined;
       }},
      {"writeUnderWrite",
       [](FirMemory &m, bool h) {
         m.writeUnderWrite = h ? seq::WUW::PortOrder : seq::WUW::Undefined;
       }},
      {"writeClockIDs",
       [](FirMemory &m, bool h) {
         // The low list is the longer one, so comparing lengths first would fail, and so would
         // reading -1 as unsigned.
         m.writeClockIDs = h ? SmallVector<int32_t>{0} : SmallVector<int32_t>{-1, 5};
       }},
      {"init file",
       [&](FirMemory &m, bool h) {
         // "ab.hex" is longer but comes first alphabetically, which tells text order from length
         // order. The prefix entry below uses the same trick.
         setInit(m, StringRef(h ? "b" : "ab.hex"), std::nullopt, std::nullopt);
       }},
      {"init binary",
       [&](FirMemory &m, bool h) { setInit(m, std::nullopt, h, std::nullopt); }},
      {"init inline",
       [&](FirMemory &m, bool h) { setInit(m, std::nullopt, std::nullopt, h); }},
      {"prefix",
       [&](FirMemory &m, bool h) {
         m.prefix = StringAttr::get(&context, h ? "B" : "A_long");
       }},
  };

  // For i = 3, dataWidth is 1 in lo and 2^63 in hi, depth and everything after it is high in lo
  // and low in hi, and the three port counts before it are equal. lo < hi then holds only if
  // dataWidth is compared before all the later elements.
  for (size_t i = 0; i != keys.size(); ++i) {
    SCOPED_TRACE(keys[i].first);
    // Element i is low in `lo` and high in `hi`; every later element points
    // the other way, so only element i may decide.
    FirMemory lo = base(), hi = base();
    keys[i].second(lo, false);
    keys[i].second(hi, true);
    for (size_t j = i + 1; j != keys.size(); ++j) {
      keys[j].second(lo, true);
      keys[j].second(hi, false);
    }
    EXPECT_TRUE(lo < hi);
    // The reverse check catches an order that answers true both ways, which would break sorting.
    EXPECT_FALSE(hi < lo);
  }
}

TEST_F(FirMemoryOrderTest, IdentityAndAbsentValues) {
  // Only operator< is used, so two summaries count as the same when neither is less than the
  // other.
  auto equal = [](const FirMemory &a, const FirMemory &b) {
    return !(a < b) && !(b < a);
  };

  // Name, mask flag, location, placement and op are not part of the order.
  FirMemory a = base(), b = base();
  b.memoryName = StringAttr::get(&context, "other");
  b.isMasked = true;
  b.loc = FileLineColLoc::get(&context, "x.fir", 3, 4);
  b.isInDut = true;
  // This pointer does not refer to a real operation. It merely differs from null, and the
  // comparison must not follow it.
  b.op = reinterpret_cast<Operation *>(&b);
  EXPECT_TRUE(equal(a, b));

  // No init orders like an empty file name with both flags false; no prefix
  // like an empty one.
  FirMemory noInit = base(), emptyInit = base();
  setInit(emptyInit, StringRef(""), false, false);
  emptyInit.prefix = StringAttr::get(&context, "");
  EXPECT_TRUE(equal(noInit, emptyInit));
  FirMemory withInit = base();
  setInit(withInit, StringRef("a"), false, false);
  // An absent init counts as the empty file name, and "" orders before "a".
  EXPECT_TRUE(noInit < withInit);

  // A proper prefix of the clock list is smaller.
  FirMemory shortIDs = base(), longIDs = base();
  // The first two IDs agree, so the length decides.
  shortIDs.writeClockIDs = {0, 1};
  longIDs.writeClockIDs = {0, 1, 0};
  EXPECT_TRUE(shortIDs < longIDs);
  EXPECT_FALSE(longIDs < shortIDs);
}

TEST_F(FirMemoryOrderTest, FirMemoryName) {
  FirMemory m = base();
  EXPECT_EQ(m.getFirMemoryName().getValue(), "m");
  // An empty name and a null one are separate cases, and both fall back to "mem".
  m.memoryName = StringAttr::get(&context, "");
  EXPECT_EQ(m.getFirMemoryName().getValue(), "mem");
  m.memoryName = StringAttr();
  ASSERT_TRUE(m.getFirMemoryName());
  EXPECT_EQ(m.getFirMemoryName().getValue(), "mem");
}

//===----------------------------------------------------------------------===//
// Memory summary of a memory op
//===----------------------------------------------------------------------===//

class MemSummaryTest : public test::CircuitTest {
protected:
  // Returns a null op when no memory has this name, so callers must ask for one that is in the
  // parsed text.
  MemOp mem(StringRef name) {
    MemOp found;
    module->walk([&](MemOp m) {
      if (m.getName() == name)
        found = m;
    });
    return found;
  }
};

TEST_F(MemSummaryTest, PortsClocksAndAttributes) {
  // The read port's clock b is connected first in the text, ahead of the write clocks. Numbering
  // the clocks in connect order would give b the 0 and yield {1, 0, 1}; the expected list follows
  // the order of the write ports instead.
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.Clock, input %b: !firrtl.Clock) {
    %m.w0, %m.r, %m.rw, %m.w1, %m.w2, %m.w3, %m.dbg = firrtl.mem "m" depth 16 latency 1, 2 ruw new (w0: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>, r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, rw: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>, w1: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>, w2: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>, w3: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>, dbg: !firrtl.Probe<Vec<16, UInt<8>>>) init <"f.hex", binary> prefix "P_"
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    firrtl.matchingconnect %r_clk, %b : !firrtl.Clock
    %w0_clk = firrtl.subfield %m.w0[clk] : (!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    firrtl.matchingconnect %w0_clk, %a : !firrtl.Clock
    %w1_clk = firrtl.subfield %m.w1[clk] : (!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    firrtl.matchingconnect %w1_clk, %b : !firrtl.Clock
    %w2_clk = firrtl.subfield %m.w2[clk] : (!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    firrtl.matchingconnect %w2_clk, %a : !firrtl.Clock
    %w3_clk = firrtl.subfield %m.w3[clk] : (!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
  }
}
)mlir");
  FirMemory s = mem("m").getSummary();
  EXPECT_EQ(s.numReadPorts, 1u);
  EXPECT_EQ(s.numWritePorts, 4u);
  // The read-write port and the debug port.
  EXPECT_EQ(s.numReadWritePorts, 2u);
  // w0 and w2 share clock a, first seen on write port 0; w1's clock b is
  // numbered 1 although b also clocks the read port; w3's clock is never
  // driven and adds nothing.
  EXPECT_EQ(s.writeClockIDs, (SmallVector<int32_t>{0, 1, 0}));
  EXPECT_EQ(s.dataWidth, 8u);
  EXPECT_EQ(s.depth, 16u);
  // The op text "latency 1, 2" gives the read latency first and the write latency second.
  EXPECT_EQ(s.readLatency, 1u);
  EXPECT_EQ(s.writeLatency, 2u);
  EXPECT_EQ(s.maskBits, 1u);
  // A single mask bit covers the whole 8-bit word, so the memory does not count as masked even
  // though its write ports have a mask field.
  EXPECT_FALSE(s.isMasked);
  EXPECT_EQ(s.readUnderWrite, seq::RUW::New);
  // The op text names no write-under-write mode, so this value comes from the default.
  EXPECT_EQ(s.writeUnderWrite, seq::WUW::PortOrder);
  EXPECT_EQ(s.memoryName.getValue(), "m");
  ASSERT_TRUE(s.init);
  EXPECT_EQ(s.init.getFilename().getValue(), "f.hex");
  ASSERT_TRUE(s.prefix);
  EXPECT_EQ(s.prefix.getValue(), "P_");
  EXPECT_EQ(s.loc, mem("m").getLoc());
  EXPECT_FALSE(s.isInDut);
  // The summary describes the memory without pointing back to the op it was read from.
  EXPECT_EQ(s.op, nullptr);
}

TEST_F(MemSummaryTest, ZeroAndUnknownWidthAreSilent) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    %z.r = firrtl.mem "z" depth 4 latency 0, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<0>>)
    %u.w = firrtl.mem "u" depth 4 latency 0, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt, mask: UInt<1>>)
  }
}
)mlir");
  unsigned diagnostics = 0;
  // Installed after parsing, so it counts what getSummary reports. Returning success marks a
  // diagnostic as handled and keeps it from being passed on.
  ScopedDiagnosticHandler handler(&context, [&](Diagnostic &) {
    ++diagnostics;
    return success();
  });
  FirMemory zero = mem("z").getSummary();
  EXPECT_EQ(zero.dataWidth, 0u);
  EXPECT_EQ(zero.numReadPorts, 1u);
  EXPECT_FALSE(zero.init);
  EXPECT_FALSE(zero.prefix);
  FirMemory unknown = mem("u").getSummary();
  // An unknown width yields the same 0 as a real zero width, so the summary alone cannot tell the
  // two apart.
  EXPECT_EQ(unknown.dataWidth, 0u);
  // The one write port has an undriven clock, and such a port contributes no ID.
  EXPECT_TRUE(unknown.writeClockIDs.empty());
  EXPECT_EQ(unknown.readUnderWrite, seq::RUW::Old);
  EXPECT_EQ(diagnostics, 0u);
}

//===----------------------------------------------------------------------===//
// Tracked paths
//===----------------------------------------------------------------------===//

class PathRefTest : public test::CircuitTest {
protected:
  void SetUp() override {
    // The path nla runs through the instance with inner symbol c in Top and ends at Child. The
    // wire starts with one annotation of its own, so the tests can see whether existing
    // annotations survive and where trackers are added.
    parse(R"mlir(
firrtl.circuit "Top" {
  hw.hierpath private @nla [@Top::@c, @Child]
  firrtl.module private @Child() {}
  firrtl.module @Top() {
    firrtl.instance "c" @Child() sym @c
    %w = firrtl.wire "w" annotations [{class = "Keep"}] : !firrtl.UInt<1>
  }
}
)mlir");
  }

  Operation *find(StringRef name) {
    Operation *found = nullptr;
    module->walk([&](Operation *op) {
      auto attr = op->getAttrOfType<StringAttr>("name");
      // Many ops, the modules among them, have no "name" attribute, hence the null check. If a
      // name occurred twice, the last op visited would win.
      if (attr && attr.getValue() == name)
        found = op;
    });
    return found;
  }

  ImplicitLocOpBuilder builder() {
    auto top = cast<FModuleOp>(SymbolTable::lookupSymbolIn(circuit(), "Top"));
    // New path ops go to the end of Top's body, after the declarations they refer to.
    return ImplicitLocOpBuilder::atBlockEnd(UnknownLoc::get(&context),
                                            top.getBodyBlock());
  }

  hw::HierPathOp nla() {
    return cast<hw::HierPathOp>(SymbolTable::lookupSymbolIn(circuit(), "nla"));
  }

  /// The ops whose annotations carry a tracker with `id`.
  SmallVector<Operation *> trackersOf(DistinctAttr id) {
    // An op is listed once per matching annotation, so comparing with a one-element list also
    // proves that the tracker was not added twice.
    SmallVector<Operation *> ops;
    module->walk([&](Operation *op) {
      for (auto anno : AnnotationSet(op))
        if (anno.getDict().get("id") == id)
          ops.push_back(op);
    });
    return ops;
  }
};

TEST_F(PathRefTest, InstanceWithPath) {
  auto b = builder();
  Operation *inst = find("c");
  PathOp path = createPathRef(inst, nla(), b);
  EXPECT_EQ(path.getTargetKind(), TargetKind::Instance);
  EXPECT_EQ(trackersOf(path.getTarget()), SmallVector<Operation *>{inst});
  auto anno = AnnotationSet(inst).getAnnotation("norvex.tracker");
  ASSERT_TRUE(anno);
  // The three entries are the class, the id and the nonlocal path.
  EXPECT_EQ(anno.getDict().size(), 3u);
  EXPECT_EQ(anno.getDict().get("norvex.nonlocal"),
            FlatSymbolRefAttr::get(&context, "nla"));
}

TEST_F(PathRefTest, DeclarationAndModuleWithoutPath) {
  auto b = builder();
  Operation *wire = find("w");
  PathOp first = createPathRef(wire, {}, b);
  PathOp second = createPathRef(wire, {}, b);
  EXPECT_EQ(first.getTargetKind(), TargetKind::Reference);
  // Each call makes a fresh distinct id, so two paths to the same wire remain separate.
  EXPECT_NE(first.getTarget(), second.getTarget());
  // The old annotation stays first; each call adds its own tracker.
  AnnotationSet annos(wire);
  // One annotation from the fixture plus one tracker for each of the two calls.
  ASSERT_EQ(annos.size(), 3u);
  EXPECT_EQ(annos[0].getClass(), "Keep");
  EXPECT_EQ(annos[1].getDict().get("id"), first.getTarget());
  // Without a path the key is left out altogether.
  EXPECT_FALSE(annos[1].getDict().get("norvex.nonlocal"));

  Operation *child = SymbolTable::lookupSymbolIn(circuit(), "Child");
  PathOp toModule = createPathRef(child, {}, b);
  // A module target has the same kind as an instance, unlike the wire above.
  EXPECT_EQ(toModule.getTargetKind(), TargetKind::Instance);
  EXPECT_EQ(trackersOf(toModule.getTarget()), SmallVector<Operation *>{child});
}

// The batching builder leaves targets alone until flush, then gives each the
// trackers in creation order after its own annotations, as one-at-a-time
// creation would.
TEST_F(PathRefTest, BatchedTrackersLandInCreationOrder) {
  auto b = builder();
  Operation *wire = find("w");
  Operation *inst = find("c");
  PathRefBuilder paths;
  SmallVector<PathOp> created;
  // The two targets alternate, so flush has to sort the trackers by target while keeping their
  // order. Even entries of created belong to the wire and odd ones to the instance.
  for (int i = 0; i < 3; ++i) {
    created.push_back(paths.create(wire, {}, b));
    created.push_back(paths.create(inst, nla(), b));
  }
  // With no operation there is nothing to attach a tracker to, but the path op still gets an id.
  PathOp untracked = paths.create(nullptr, nla(), b);
  EXPECT_EQ(AnnotationSet(wire).size(), 1u);
  EXPECT_TRUE(AnnotationSet(inst).empty());
  paths.flush();
  // The second flush has nothing pending and must add nothing; otherwise the sizes checked below
  // would be too large.
  paths.flush();
  AnnotationSet wireAnnos(wire), instAnnos(inst);
  ASSERT_EQ(wireAnnos.size(), 4u);
  ASSERT_EQ(instAnnos.size(), 3u);
  EXPECT_EQ(wireAnnos[0].getClass(), "Keep");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(created[2 * i].getTargetKind(), TargetKind::Reference);
    EXPECT_EQ(created[2 * i + 1].getTargetKind(), TargetKind::Instance);
    // The wire's own annotation shifts its trackers by one. For i = 1, created[2] matches
    // wireAnnos[2] and created[3] matches instAnnos[1].
    EXPECT_EQ(wireAnnos[i + 1].getDict().get("id"), created[2 * i].getTarget());
    EXPECT_EQ(instAnnos[i].getDict().get("id"), created[2 * i + 1].getTarget());
    EXPECT_EQ(instAnnos[i].getDict().get("norvex.nonlocal"),
              FlatSymbolRefAttr::get(&context, "nla"));
  }
  EXPECT_EQ(untracked.getTargetKind(), TargetKind::Reference);
  EXPECT_TRUE(trackersOf(untracked.getTarget()).empty());
}

TEST_F(PathRefTest, NoOperation) {
  auto b = builder();
  PathOp path = createPathRef(nullptr, nla(), b);
  EXPECT_EQ(path.getTargetKind(), TargetKind::Reference);
  EXPECT_TRUE(trackersOf(path.getTarget()).empty());
  // A path op whose id no annotation carries still passes the verifier.
  EXPECT_TRUE(succeeded(verify(*module)));
}

//===----------------------------------------------------------------------===//
// Forceability
//===----------------------------------------------------------------------===//

class ForceabilityTest : public test::CircuitTest {
protected:
  void SetUp() override {
    // One declaration of each of four kinds, each read by its own connect to out so that it has a
    // user to be rewired. The wire also carries a symbol, an annotation, the droppable mark and an
    // extra attribute, which must all survive the toggle. Wire f is forceable from the start and
    // its probe is read.
    parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %rst: !firrtl.AsyncReset, input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<8>) {
    %w = firrtl.wire "w" droppable sym @w annotations [{class = "W"}] {extra = 1 : i32} : !firrtl.UInt<8>
    %n = firrtl.node "n" %in annotations [{class = "N"}] : !firrtl.UInt<8>
    %r = firrtl.reg "r" clock %clock sym @r : !firrtl.UInt<8>
    %rr = firrtl.regreset "rr" clock %clock reset %rst init %in : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    firrtl.matchingconnect %out, %w : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %n : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %r : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %rr : !firrtl.UInt<8>
    %f, %f_ref = firrtl.wire "f" forceable : !firrtl.UInt<8>
    %f_read = firrtl.ref.resolve %f_ref : (!firrtl.RWProbe<UInt<8>>) -> !firrtl.UInt<8>
  }
}
)mlir");
  }

  Forceable decl(StringRef name) {
    Forceable found;
    module->walk([&](Forceable op) {
      // The attribute is used without a null check, so every forceable op in the parsed circuit
      // needs a name.
      if (op->getAttrOfType<StringAttr>("name").getValue() == name)
        found = op;
    });
    return found;
  }
};

TEST_F(ForceabilityTest, ToggleBothWays) {
  for (StringRef name : {"w", "n", "r", "rr"}) {
    SCOPED_TRACE(name.str());
    Forceable old = decl(name);
    Value oldData = old.getDataRaw();
    // Users, operands and attributes are copied before the toggle, since old is replaced by it.
    // After that, old serves only for comparing addresses.
    SmallVector<Operation *> users(oldData.getUsers());
    SmallVector<Value> operands(old->getOperands());
    auto attrs = old->getAttrDictionary();

    Forceable on = firrtl::detail::replaceWithNewForceability(old, true);
    ASSERT_TRUE(on);
    EXPECT_NE(on.getOperation(), old.getOperation());
    // Searching by name finds the new op, so it has taken the place of the old one in the module.
    EXPECT_EQ(decl(name), on);
    EXPECT_TRUE(on.isForceable());
    // A forceable declaration has two results, the data and the probe reference to it.
    ASSERT_EQ(on->getNumResults(), 2u);
    EXPECT_EQ(on.getDataRef().getType(),
              RefType::get(on.getDataType(), /*forceable=*/true));
    EXPECT_EQ(SmallVector<Value>(on->getOperands()), operands);
    // The same attributes apart from the added "forceable".
    NamedAttrList expected(attrs);
    expected.set("forceable", UnitAttr::get(&context));
    EXPECT_EQ(on->getAttrDictionary(), expected.getDictionary(&context));
    // Operand 0 of a connect is its destination, here out, and operand 1 is the source that must
    // now be the new data result.
    for (Operation *user : users)
      EXPECT_EQ(user->getOperand(1), on.getDataRaw());

    Forceable off = firrtl::detail::replaceWithNewForceability(on, false);
    ASSERT_TRUE(off);
    EXPECT_EQ(decl(name), off);
    EXPECT_FALSE(off.isForceable());
    EXPECT_EQ(off->getNumResults(), 1u);
    // Switching back removes "forceable" again, so the dictionary equals the one recorded at the
    // start.
    EXPECT_EQ(off->getAttrDictionary(), attrs);
    for (Operation *user : users)
      EXPECT_EQ(user->getOperand(1), off.getDataRaw());
  }
  EXPECT_TRUE(succeeded(verify(*module)));
}

TEST_F(ForceabilityTest, RefusesToDropAProbeInUse) {
  Forceable f = decl("f");
  Value probe = f.getDataRef();
  // The resolve op still reads the probe, and without forceability that result would no longer
  // exist. The helper therefore returns null before changing anything.
  EXPECT_FALSE(firrtl::detail::replaceWithNewForceability(f, false));
  // Nothing changed: the same op, still forceable, its probe still read.
  EXPECT_EQ(decl("f"), f);
  EXPECT_TRUE(f.isForceable());
  EXPECT_FALSE(probe.use_empty());
  EXPECT_TRUE(succeeded(verify(*module)));
  // Already in the requested state: the op itself.
  EXPECT_EQ(firrtl::detail::replaceWithNewForceability(f, true), f);
}

//===----------------------------------------------------------------------===//
// Names and directories
//===----------------------------------------------------------------------===//

TEST(NameHelpersTest, IsUselessName) {
  struct Case {
    const char *name;
    bool useless;
  };
  // A useless name is empty, or is _T or _GEN followed by any number of groups made of an
  // underscore and digits. "_T_12_3" has two such groups; "_T__1" fails on an empty group and
  // "_GEN_1x" on the trailing letter.
  for (auto [name, useless] : std::vector<Case>{
           {"", true},        {"_T", true},      {"_GEN", true},
           {"_T_0", true},    {"_T_12_3", true}, {"_GEN_7", true},
           {"_T_", false},    {"_T1", false},    {"_T_a", false},
           {"_T__1", false},  {"T", false},      {"_GEN_1x", false},
           {"x_T", false},    {"_t", false},     {"_", false}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(isUselessName(name), useless);
  }
}

TEST(NameHelpersTest, MakeCommonPrefix) {
  struct Case {
    const char *buffer, *dir, *expected;
  };
  // The result ends at a directory boundary, not at the last equal character: "a/b/" and "a/bc/"
  // share the text "a/b" but reduce to "a/". When the whole buffer is a directory of the other
  // path, as with "a/b" and "a/b/c", a separator is added, so the buffer can also grow.
  for (auto [buffer, dir, expected] : std::vector<Case>{
           {"a/b/", "a/bc/", "a/"},
           {"a/b/c/", "a/b/d/", "a/b/"},
           {"a/b/", "a/b/", "a/b/"},
           {"a/b/c/", "a/b/", "a/b/"},
           {"a/b", "a/b/c", "a/b/"},
           {"x/", "y/", ""},
           {"/x/y/", "/x/z/", "/x/"},
           {"/x/", "/y/", "/"},
           {"", "a/", ""},
           {"a/", "", ""}}) {
    SCOPED_TRACE(std::string(buffer) + " with " + dir);
    SmallString<32> text(buffer);
    makeCommonPrefix(text, dir);
    EXPECT_EQ(text.str(), expected);
  }
}

TEST(NameHelpersTest, AppendPossiblyAbsolutePath) {
  struct Case {
    const char *buffer, *path, *expected;
  };
  // A relative path is joined with exactly one separator, also when the buffer already ends in
  // one. An absolute path replaces the buffer.
  for (auto [buffer, path, expected] : std::vector<Case>{
           {"in", "sub/b.sv", "in/sub/b.sv"},
           {"in/", "b.sv", "in/b.sv"},
           {"", "b.sv", "b.sv"},
           {"in", "/abs/b.sv", "/abs/b.sv"},
           {"", "/abs", "/abs"}}) {
    SCOPED_TRACE(std::string(buffer) + " + " + path);
    SmallString<32> text(buffer);
    appendPossiblyAbsolutePath(text, path);
    EXPECT_EQ(text.str(), expected);
  }
}

// Output file names from annotations must stay inside the output directory,
// whichever separator smuggles the climb in.
TEST(NameHelpersTest, IsContainedRelativePath) {
  struct Case {
    const char *path;
    bool contained;
  };
  // A component is rejected when it is exactly "..", so "a..b/..c" passes. Position and depth do
  // not matter: "dir/.." is refused although it climbs no higher than its starting directory.
  // Backslashes count as separators on every host, and a leading separator of either sort is
  // refused.
  for (auto [path, contained] : std::vector<Case>{
           {"seq_mems.json", true},
           {"dir/sub/file.txt", true},
           {"a..b/..c", true},
           {"", true},
           {"/abs/file", false},
           {"\\share\\file", false},
           {"../up", false},
           {"dir/../../up", false},
           {"dir\\..\\up", false},
           {"dir/..", false}}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(isContainedRelativePath(path), contained);
  }
}

//===----------------------------------------------------------------------===//
// Cross-module reference builders
//===----------------------------------------------------------------------===//

TEST(XMROpsTest, BuildersTakeANullPath) {
  MLIRContext context;
  test::loadAllDialects(context);
  OpBuilder builder(&context);
  auto loc = UnknownLoc::get(&context);
  auto module = ModuleOp::create(loc);
  // The block is still empty, so its start is also its end, and the ops are inserted one after
  // another in creation order. The printed list below relies on that.
  builder.setInsertionPointToStart(module.getBody());
  auto uint = UIntType::get(&context, 4);
  auto path = FlatSymbolRefAttr::get(&context, "xmrPath");

  // The null path is passed as a typed attribute, and the op has to keep it as absent.
  auto deref = XMRDerefOp::create(builder, loc, uint, FlatSymbolRefAttr(),
                                  "FOO");
  EXPECT_FALSE(deref.getRefAttr());
  EXPECT_EQ(deref.getVerbatimSuffix(), "FOO");
  auto ref = XMRRefOp::create(builder, loc, RefType::get(uint),
                              FlatSymbolRefAttr());
  EXPECT_FALSE(ref.getRefAttr());
  // A suffix that was not given reads back as empty text.
  EXPECT_EQ(ref.getVerbatimSuffix(), "");
  auto withPath = XMRRefOp::create(builder, loc, RefType::get(uint), path);
  EXPECT_EQ(withPath.getRefAttr(), path);

  // Printed forms, runs of spaces collapsed.
  std::vector<std::string> printed;
  for (Operation &op : *module.getBody()) {
    std::string text;
    llvm::raw_string_ostream os(text);
    op.print(os);
    std::string collapsed;
    for (char c : text)
      if (c != ' ' || collapsed.empty() || collapsed.back() != ' ')
        collapsed.push_back(c);
    printed.push_back(collapsed);
  }
  // The ops are printed one at a time, yet their results are numbered within the enclosing module,
  // hence %0 to %2. An absent path or suffix leaves no trace in the text.
  EXPECT_EQ(printed,
            (std::vector<std::string>{
                "%0 = firrtl.xmr.deref \"FOO\" : !firrtl.UInt<4>",
                "%1 = firrtl.xmr.ref : !firrtl.Probe<UInt<4>>",
                "%2 = firrtl.xmr.ref @xmrPath : !firrtl.Probe<UInt<4>>"}));
  // ModuleOp::create returns an op without an owner, so it is erased by hand, and this must happen
  // while the context is still alive.
  module->erase();
}

} // namespace
