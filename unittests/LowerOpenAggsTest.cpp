// Open-aggregate splitting of one type (hardware projection, leaves, null
// positions, symbol re-basing), and the frames of open-aggregate lowering and
// passive wires with the analyses each keeps.

#include "03-types/LowerOpenAggs.h"
#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/Pass/Pass.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/Support/raw_ostream.h"
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::openaggs;

namespace {

class MapTypeTest : public ::testing::Test {
protected:
  MapTypeTest() { test::loadAllDialects(context); }

  Type parse(StringRef text) {
    Type type = parseType(text, &context);
    EXPECT_TRUE(type) << text.str();
    return type;
  }
  /// Entries written "name id visibility, ..." in the given order.
  hw::InnerSymAttr parseSym(StringRef text) {
    SmallVector<hw::InnerSymPropertiesAttr> props;
    SmallVector<StringRef> entries;
    text.split(entries, ", ");
    for (StringRef entry : entries) {
      SmallVector<StringRef, 3> parts;
      entry.split(parts, ' ');
      uint64_t id = 0;
      parts[1].getAsInteger(10, id);
      props.push_back(hw::InnerSymPropertiesAttr::get(
          &context, StringAttr::get(&context, parts[0]), id,
          StringAttr::get(&context, parts[2])));
    }
    return hw::InnerSymAttr::get(&context, props);
  }

  /// "hw | leaf leaf ... | null ids | syms", or "error: <message>".
  std::string describe(StringRef typeText, StringRef symText = "") {
    hw::InnerSymAttr sym;
    if (!symText.empty())
      sym = parseSym(symText);
    std::string message;
    ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
      message = diag.str();
      return success();
    });
    auto info = mapType(parse(typeText), UnknownLoc::get(&context), sym);
    if (failed(info))
      return "error: " + message;
    if (info->identity)
      return "identity";
    std::string text;
    llvm::raw_string_ostream os(text);
    if (info->hwType)
      os << info->hwType;
    else
      os << "-";
    os << " |";
    for (auto &field : info->fields)
      os << " " << field.type << "@" << field.fieldID << (field.isFlip ? "f" : "")
         << field.suffix;
    os << " |";
    for (uint64_t id : info->mapToNullInteriors)
      os << " " << id;
    if (info->newSym) {
      os << " |";
      for (auto prop : info->newSym.getProps())
        os << " " << prop.getName().getValue() << "@" << prop.getFieldID()
           << "/" << prop.getSymVisibility().getValue();
    }
    return text;
  }

  MLIRContext context;
};

TEST_F(MapTypeTest, Projections) {
  struct Row {
    const char *type, *expected;
  } rows[] = {
      // Not open: kept as it is.
      {"!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>", "identity"},
      {"!firrtl.Probe<UInt<1>>", "identity"},
      // The worked port: hardware a, flipped probe b, nested probe c.d; the
      // interior c holds no hardware and maps to nothing.
      {"!firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>, c: OpenBundle<d: Probe<UInt<2>>>>",
       "!firrtl.Bundle<a: UInt<1>> | !firrtl.Probe<UInt<1>>@2f_b "
       "!firrtl.Probe<UInt<2>>@4_c_d | 3"},
      // Nothing hardware: no hardware type, the whole maps to nothing.
      {"!firrtl.OpenBundle<p: Probe<UInt<1>>, s: String>",
       "- | !firrtl.Probe<UInt<1>>@1_p !firrtl.String@2_s | 0"},
      {"!firrtl.OpenVec<2, Probe<UInt<1>>>",
       "- | !firrtl.Probe<UInt<1>>@1_0 !firrtl.Probe<UInt<1>>@2_1 | 0"},
      {"!firrtl.OpenVec<0, Probe<UInt<1>>>", "- | | 0"},
      {"!firrtl.OpenBundle<>", "- | | 0"},
      // Dropped leaf kinds map to nothing and leave no leaf.
      {"!firrtl.OpenBundle<d: Domain<@D>, l: LHS<UInt<1>>, f: FString, x: UInt<1>>",
       "!firrtl.Bundle<x: UInt<1>> | | 1 2 3"},
      // Vectors of open bundles: suffixes per level, flips of every level.
      {"!firrtl.OpenVec<2, OpenBundle<x: UInt<1>, flip p: Probe<UInt<1>>>>",
       "!firrtl.Vec<2, Bundle<x: UInt<1>>> | !firrtl.Probe<UInt<1>>@3f_0_p "
       "!firrtl.Probe<UInt<1>>@6f_1_p |"},
      // Const flags of the open aggregates are kept; hardware only is still
      // rebuilt closed.
      {"!firrtl.const.OpenBundle<a: const.UInt<1>, b: Probe<UInt<1>>>",
       "!firrtl.const.Bundle<a: const.UInt<1>> | !firrtl.Probe<UInt<1>>@2_b |"},
      {"!firrtl.OpenVec<2, SInt<2>>", "!firrtl.Vec<2, SInt<2>> | |"},
  };
  for (auto &row : rows)
    EXPECT_EQ(describe(row.type), row.expected) << row.type;
}

TEST_F(MapTypeTest, Symbols) {
  struct Row {
    const char *type, *sym, *expected;
  } rows[] = {
      // Field IDs are those of the closed type (b is gone, so c moves from 3
      // to 2 and its second element from 5 to 4); visibility becomes public;
      // entries come out sorted.
      {"!firrtl.OpenBundle<a: UInt<1>, b: Probe<UInt<1>>, c: Vec<2, UInt<1>>>",
       "c1 5 private, a 1 private, w 0 private",
       "!firrtl.Bundle<a: UInt<1>, c: Vec<2, UInt<1>>> | "
       "!firrtl.Probe<UInt<1>>@2_b | | "
       "w@0/public a@1/public c1@4/public"},
      // Inside a vector of open bundles the new IDs count only kept members.
      {"!firrtl.OpenVec<2, OpenBundle<p: Probe<UInt<1>>, x: UInt<1>>>",
       "x1 6 private",
       "!firrtl.Vec<2, Bundle<x: UInt<1>>> | !firrtl.Probe<UInt<1>>@2_0_p "
       "!firrtl.Probe<UInt<1>>@5_1_p | | x1@4/public"},
      // A symbol on a leaf or on an interior without hardware is an error.
      {"!firrtl.OpenBundle<a: UInt<1>, b: Probe<UInt<1>>>",
       "s 2 public",
       "error: inner symbol s mapped to non-HW type"},
      {"!firrtl.OpenBundle<p: Probe<UInt<1>>>", "s 0 public",
       "error: inner symbol s mapped to non-HW type"},
      {"!firrtl.OpenBundle<a: UInt<1>, c: OpenBundle<d: FString>>",
       "c 2 public",
       "error: inner symbol c mapped to non-HW type"},
  };
  for (auto &row : rows)
    EXPECT_EQ(describe(row.type, row.sym), row.expected) << row.type;
}

TEST_F(MapTypeTest, Counts) {
  auto info = mapType(
      parse("!firrtl.OpenBundle<a: UInt<1>, b: Probe<UInt<1>>, c: String>"),
      UnknownLoc::get(&context), {});
  ASSERT_TRUE(succeeded(info));
  EXPECT_EQ(info->count(), 4u);
  EXPECT_EQ(info->count(/*includeErased=*/false), 3u);
  auto none = mapType(parse("!firrtl.OpenVec<0, Probe<UInt<1>>>"),
                      UnknownLoc::get(&context), {});
  ASSERT_TRUE(succeeded(none));
  EXPECT_EQ(none->count(), 1u);
  EXPECT_EQ(none->count(false), 0u);
  auto same = mapType(parse("!firrtl.UInt<1>"), UnknownLoc::get(&context), {});
  EXPECT_EQ(same->count(), 1u);
}

TEST(OpenAggsFrames, Identity) {
  auto open = createLowerOpenAggs();
  EXPECT_EQ(open->getArgument(), "firrtl-lower-open-aggs");
  EXPECT_EQ(open->getName(), "LowerOpenAggs");
  EXPECT_EQ(open->getDescription(),
            "Lower 'Open' aggregates by splitting out non-hardware elements");
  EXPECT_EQ(open->getOpName(), std::optional<StringRef>("firrtl.circuit"));
  EXPECT_TRUE(open->getStatistics().empty());
  auto passive = createPassiveWires();
  EXPECT_EQ(passive->getArgument(), "firrtl-passive-wires");
  EXPECT_EQ(passive->getName(), "PassiveWires");
  EXPECT_EQ(passive->getDescription(), "Make FIRRTL wires have passive type");
  EXPECT_EQ(passive->getOpName(), std::optional<StringRef>("firrtl.module"));
  EXPECT_TRUE(passive->getStatistics().empty());
}

/// An analysis with nothing in it, to see whether it survives a pass.
struct Marker {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(Marker)
  explicit Marker(Operation *) {}
};

template <typename OpTy>
struct CacheMarker : PassWrapper<CacheMarker<OpTy>, OperationPass<OpTy>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(CacheMarker)
  void runOnOperation() override {
    this->template getAnalysis<Marker>();
    this->markAllAnalysesPreserved();
  }
};

template <typename OpTy>
struct ProbeMarker : PassWrapper<ProbeMarker<OpTy>, OperationPass<OpTy>> {
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(ProbeMarker)
  explicit ProbeMarker(bool &found) : found(found) {}
  void runOnOperation() override {
    found = this->template getCachedAnalysis<Marker>().has_value();
    this->markAllAnalysesPreserved();
  }
  bool &found;
};

class OpenAggsPreservation : public test::CircuitTest {
protected:
  /// Whether a marker cached on the anchor before `pass` is still cached
  /// after it.
  template <typename OpTy>
  bool survives(std::unique_ptr<Pass> pass, StringRef text) {
    parse(text);
    context.disableMultithreading();
    bool found = false;
    PassManager pm(&context);
    auto &circuitPM = pm.nest<CircuitOp>();
    if constexpr (std::is_same_v<OpTy, CircuitOp>) {
      circuitPM.addPass(std::make_unique<CacheMarker<OpTy>>());
      circuitPM.addPass(std::move(pass));
      circuitPM.addPass(std::make_unique<ProbeMarker<OpTy>>(found));
    } else {
      auto &modulePM = circuitPM.nest<OpTy>();
      modulePM.addPass(std::make_unique<CacheMarker<OpTy>>());
      modulePM.addPass(std::move(pass));
      modulePM.addPass(std::make_unique<ProbeMarker<OpTy>>(found));
    }
    EXPECT_TRUE(succeeded(pm.run(*module)));
    return found;
  }
};

TEST_F(OpenAggsPreservation, LowerOpenAggsKeepsAnalysesOnlyWhenUnchanged) {
  EXPECT_TRUE(survives<CircuitOp>(createLowerOpenAggs(), R"mlir(
firrtl.circuit "M" {
  firrtl.module @M(input %a: !firrtl.Bundle<x: UInt<1>>, input %p: !firrtl.Probe<UInt<1>>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>
  }
}
)mlir"));
  EXPECT_FALSE(survives<CircuitOp>(createLowerOpenAggs(), R"mlir(
firrtl.circuit "M" {
  firrtl.module @M() {}
  firrtl.module @N() {
    %w = firrtl.wire "w" : !firrtl.OpenBundle<p: Probe<UInt<1>>>
  }
}
)mlir"));
  // A port that vanishes without leaving a new port is a change too.
  EXPECT_FALSE(survives<CircuitOp>(createLowerOpenAggs(), R"mlir(
firrtl.circuit "M" {
  firrtl.extmodule @M(input z: !firrtl.OpenVec<0, Probe<UInt<1>>>)
}
)mlir"));
}

TEST_F(OpenAggsPreservation, PassiveWiresKeepsNone) {
  EXPECT_FALSE(survives<FModuleOp>(createPassiveWires(), R"mlir(
firrtl.circuit "M" {
  firrtl.module @M(input %a: !firrtl.UInt<1>) {}
}
)mlir"));
}

} // namespace
