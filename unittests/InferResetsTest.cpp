// The reset field numbering (vector elements share one range), the test for
// fields inside empty vectors, the retyping of one leaf, and the names that
// reset reports give a field.

#include "02-widths/InferResets.h"
#include "TestSupport.h"
#include "mlir/AsmParser/AsmParser.h"
#include "mlir/Pass/PassManager.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::resets;

namespace {

// Lets the tests write types as text and compare results as text. Parsed types live in the
// fixture's context, the same one the tests use to build reset types directly, which matters
// because MLIR types are unique only within one context.
class InferResetsHelpers : public test::CircuitTest {
protected:
  // The text must spell a FIRRTL base type. A parse failure is reported together with the
  // offending text, which identifies the table row.
  FIRRTLBaseType type(StringRef text) {
    auto parsed = mlir::parseType(text, &context);
    EXPECT_TRUE(parsed) << text.str();
    return type_cast<FIRRTLBaseType>(parsed);
  }
  std::string str(Type t) {
    std::string text;
    llvm::raw_string_ostream os(text);
    if (t)
      os << t;
    else
      os << "<none>";
    return text;
  }
};

// Field IDs count depth first from 0, the value itself, and the maximum is the last ID used. In
// Bundle<a: Bundle<x, y>, b>, a is 1, x is 2, y is 3 and b is 4. For Vec<8, Bundle<a, b>>, the
// shared element is 1 and its fields are 2 and 3, hence 3 instead of a number that grows with the
// length.
TEST_F(InferResetsHelpers, MaxFieldID) {
  struct Case {
    const char *type;
    unsigned maxID;
  } cases[] = {
      {"!firrtl.Reset", 0},
      {"!firrtl.UInt<8>", 0},
      {"!firrtl.Enum<A, B: UInt<2>>", 0},
      {"!firrtl.Bundle<>", 0},
      {"!firrtl.Bundle<a: Reset, b: UInt<1>>", 2},
      {"!firrtl.Bundle<a: Bundle<x: Reset, y: Reset>, b: Reset>", 4},
      // Every element of a vector shares one range, whatever the length.
      {"!firrtl.Vec<8, Reset>", 1},
      {"!firrtl.Vec<0, Reset>", 1},
      {"!firrtl.Vec<8, Bundle<a: Reset, b: Reset>>", 3},
      {"!firrtl.Bundle<v: Vec<4, Bundle<a: Reset>>, w: Reset>", 4},
      {"!firrtl.Vec<2, Vec<3, UInt<1>>>", 2},
      // Aliases are looked through.
      {"!firrtl.Alias<B = Bundle<a: Reset, b: Reset>>", 2},
      {"!firrtl.Vec<2, Alias<B = Bundle<a: Reset>>>", 2},
  };
  for (auto &c : cases)
    EXPECT_EQ(getMaxFieldID(type(c.type)), c.maxID) << c.type;
}

TEST_F(InferResetsHelpers, ElementFieldIDs) {
  auto bundle = type_cast<BundleType>(
      type("!firrtl.Bundle<a: Vec<8, Bundle<x: Reset, y: Reset>>, b: Reset, "
           "c: Bundle<>, d: Reset>"));
  // Element a takes ID 1, its shared vector element 2, x 3 and y 4, so b starts at 5. The empty
  // bundle c still takes an ID of its own, 6, which puts d at 7.
  EXPECT_EQ(getFieldID(bundle, 0), 1u);
  EXPECT_EQ(getFieldID(bundle, 1), 5u);
  EXPECT_EQ(getFieldID(bundle, 2), 6u);
  EXPECT_EQ(getFieldID(bundle, 3), 7u);
  // Indexed by field ID. IDs 1 to 4 all lie within a and map back to element 0; slot 0 only pads
  // the table, as the loop starts at 1.
  unsigned expected[] = {0, 0, 0, 0, 0, 1, 2, 3};
  for (unsigned id = 1; id < 8; ++id)
    EXPECT_EQ(getIndexForFieldID(bundle, id), expected[id]) << id;
  // A field ID beyond the bundle falls back to element 0.
  EXPECT_EQ(getIndexForFieldID(bundle, 99), 0u);
}

// A field counts as useless when it is a zero-length vector or lies inside one at some depth. In
// Vec<3, Bundle<a, b: Vec<0, Reset>>>, the element is 1, a is 2, b is 3 and b's element is 4:
// field 4 is useless, while its sibling a is not.
TEST_F(InferResetsHelpers, UselessVec) {
  struct Case {
    const char *type;
    unsigned fieldID;
    bool useless;
  } cases[] = {
      {"!firrtl.Reset", 0, false},
      {"!firrtl.Vec<0, Reset>", 0, true},
      {"!firrtl.Vec<0, Reset>", 1, true},
      {"!firrtl.Vec<2, Reset>", 1, false},
      {"!firrtl.Bundle<a: Reset, b: Vec<0, Reset>>", 1, false},
      {"!firrtl.Bundle<a: Reset, b: Vec<0, Reset>>", 3, true},
      {"!firrtl.Vec<3, Vec<0, Reset>>", 2, true},
      {"!firrtl.Vec<3, Bundle<a: Reset, b: Vec<0, Reset>>>", 2, false},
      {"!firrtl.Vec<3, Bundle<a: Reset, b: Vec<0, Reset>>>", 4, true},
      {"!firrtl.Alias<E = Vec<0, Reset>>", 1, true},
  };
  for (auto &c : cases)
    EXPECT_EQ(isUselessVec(type(c.type), c.fieldID), c.useless)
        << c.type << " field " << c.fieldID;
}

// The leaf at the field ID is replaced and the types around it are rebuilt, keeping flips,
// constness and the other fields. Since a vector has one ID range for its elements, retyping field
// 3 of Vec<3, Bundle<a, b>> changes b in all three elements.
TEST_F(InferResetsHelpers, UpdateType) {
  auto async = AsyncResetType::get(&context);
  // Built without const, yet the const leaf below must come out as const.UInt<1>: constness comes
  // from the old leaf, not from the new type.
  auto sync = UIntType::get(&context, 1);
  struct Case {
    const char *type;
    unsigned fieldID;
    bool async;
    const char *result;
  } cases[] = {
      {"!firrtl.Reset", 0, true, "!firrtl.AsyncReset"},
      {"!firrtl.const.Reset", 0, false, "!firrtl.const.UInt<1>"},
      // A leaf of another kind or width takes the reset type too.
      {"!firrtl.UInt<8>", 0, false, "!firrtl.UInt<1>"},
      {"!firrtl.UInt", 0, false, "!firrtl.UInt<1>"},
      {"!firrtl.Bundle<a: UInt<4>, flip b: Reset, c: Reset>", 2, true,
       "!firrtl.Bundle<a: UInt<4>, flip b: AsyncReset, c: Reset>"},
      {"!firrtl.const.Bundle<a: Reset>", 1, false,
       "!firrtl.const.Bundle<a: UInt<1>>"},
      {"!firrtl.Vec<3, Bundle<a: UInt<2>, b: Reset>>", 3, true,
       "!firrtl.Vec<3, Bundle<a: UInt<2>, b: AsyncReset>>"},
      {"!firrtl.Bundle<v: Vec<2, Reset>, w: Reset>", 2, true,
       "!firrtl.Bundle<v: Vec<2, AsyncReset>, w: Reset>"},
      {"!firrtl.Bundle<v: Vec<2, Reset>, w: Reset>", 3, false,
       "!firrtl.Bundle<v: Vec<2, Reset>, w: UInt<1>>"},
      // Through an alias the structure is kept, the alias is not.
      {"!firrtl.Alias<B = Bundle<a: Reset>>", 1, true,
       "!firrtl.Bundle<a: AsyncReset>"},
      // No retyped form on the way through an enumeration.
      {"!firrtl.Enum<A: Reset>", 1, true, "<none>"},
  };
  // The casts give both arms of the conditional one common type, which AsyncResetType and UIntType
  // do not share by themselves.
  for (auto &c : cases)
    EXPECT_EQ(str(updateType(type(c.type), c.fieldID,
                             c.async ? FIRRTLBaseType(async)
                                     : FIRRTLBaseType(sync))),
              c.result)
        << c.type << " field " << c.fieldID;
}

TEST_F(InferResetsHelpers, DisplayNames) {
  parse(R"(
firrtl.circuit "T" {
  firrtl.module @C(input %io: !firrtl.Bundle<r: Reset>) {}
  firrtl.module @T(input %p: !firrtl.Bundle<a: Vec<2, Bundle<x: Reset, y: Reset>>, b: Reset>,
                   input %clk: !firrtl.Clock) {
    %w = firrtl.wire "w" : !firrtl.Vec<4, Reset>
    %n = firrtl.node "n" %p : !firrtl.Bundle<a: Vec<2, Bundle<x: Reset, y: Reset>>, b: Reset>
    %r = firrtl.reg "r" clock %clk : !firrtl.Reset
    %c.io = firrtl.instance "c" @C(input io: !firrtl.Bundle<r: Reset>)
    %m.rw = firrtl.mem "m" depth 2 latency 1, 1 ruw old (rw: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>)
    %i = firrtl.invalidvalue : !firrtl.Reset
    %f, %f_ref = firrtl.wire "f" forceable : !firrtl.Bundle<z: Reset>
  }
}
)");
  llvm::StringMap<Value> values;
  // Starts from the first module just to have a value of the right type. That one is @C, so the
  // loop must go on to pick @T by name.
  auto t = *circuit().getBodyBlock()->getOps<FModuleOp>().begin();
  for (auto module : circuit().getBodyBlock()->getOps<FModuleOp>())
    if (module.getModuleName() == "T")
      t = module;
  values["p"] = t.getArgument(0);
  // Keys each named operation by its name and keeps its first result, so "c" and "m" stand for the
  // instance port and the memory port. The invalid value has no name and goes under "invalid"; the
  // result count check also skips the module itself, which the walk visits too.
  t.walk([&](Operation *op) {
    if (auto name = op->getAttrOfType<StringAttr>("name"))
      values[name.getValue()] = op->getResult(0);
    else if (op->getNumResults() == 1)
      values["invalid"] = op->getResult(0);
  });
  // Needs the walk to have stored "f" first. The second result is the reference to the wire,
  // expected to be named like the wire itself.
  values["f_ref"] = values["f"].getDefiningOp()->getResult(1);

  struct Case {
    const char *value;
    unsigned fieldID;
    const char *name;
  } cases[] = {
      {"p", 0, "p"},
      {"p", 1, "p.a"},
      {"p", 2, "p.a[]"},
      {"p", 3, "p.a[].x"},
      {"p", 4, "p.a[].y"},
      {"p", 5, "p.b"},
      {"w", 1, "w[]"},
      {"n", 4, "n.a[].y"},
      {"r", 0, "r"},
      {"c", 1, "c.io.r"},
      {"m", 0, "m.rw"},
      {"m", 5, "m.rw.wmode"},
      {"f_ref", 1, "f.z"},
      {"invalid", 0, "<none>"},
  };
  for (auto &c : cases) {
    // Stops before the lookup below, where operator[] would quietly insert a null value for a
    // misspelled key.
    ASSERT_TRUE(values.count(c.value)) << c.value;
    auto name = getDisplayName(values[c.value], c.fieldID);
    EXPECT_EQ(name ? *name : std::string("<none>"), c.name)
        << c.value << " field " << c.fieldID;
  }
}

TEST(InferResetsPassTest, Frame) {
  auto pass = createInferResets();
  EXPECT_EQ(pass->getArgument(), "firrtl-infer-resets");
  EXPECT_EQ(pass->getName(), "InferResets");
  EXPECT_EQ(pass->getDescription(),
            "Infer reset synchronicity and add implicit resets");
  // Being anchored on the circuit is why a pipeline over a whole module has to nest this pass.
  EXPECT_EQ(pass->getOpName(),
            std::optional<llvm::StringRef>("firrtl.circuit"));
  EXPECT_TRUE(norvex::test::dependentDialectNames(*pass).empty());
  EXPECT_TRUE(pass->getStatistics().empty());
}

/// One pass object run on several circuits, after a failing run too,
/// carries nothing from one run to the next.
TEST_F(InferResetsHelpers, RunsAreIndependent) {
  // %w gets its type from the asynchronous %a, while the annotated %f has to reach the child @C,
  // which starts without ports.
  const char *good = R"(
firrtl.circuit "T" {
  firrtl.module @T(input %a: !firrtl.AsyncReset, input %clk: !firrtl.Clock,
                   input %f: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {
    %w = firrtl.wire "w" : !firrtl.Reset
    firrtl.connect %w, %a : !firrtl.Reset, !firrtl.AsyncReset
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<2>
    firrtl.instance "c" @C()
  }
  firrtl.module @C() {}
}
)";
  // Only abstract resets are connected here, so nothing decides between synchronous and
  // asynchronous and the run must fail.
  const char *bad = R"(
firrtl.circuit "T" {
  firrtl.module @T(input %r: !firrtl.Reset) {
    %w = firrtl.wire "w" : !firrtl.Reset
    firrtl.connect %w, %r : !firrtl.Reset, !firrtl.Reset
  }
}
)";
  context.printOpOnDiagnostic(false);
  // Returning success marks a diagnostic as handled, so the errors expected from the bad circuit
  // don't clutter the test output.
  ScopedDiagnosticHandler ignore(&context, [](Diagnostic &) {
    return success();
  });
  // Built once, outside the lambda. A new pass manager per run would start with a fresh pass and
  // could not show state left over from an earlier circuit.
  PassManager pm(&context);
  pm.nest<CircuitOp>().addPass(createInferResets());
  // Parses anew each time because the pass rewrites the module in place; the returned text is the
  // module after the run.
  auto run = [&](const char *text, bool expectSuccess) {
    parse(text);
    EXPECT_EQ(succeeded(pm.run(*module)), expectSuccess);
    std::string out;
    llvm::raw_string_ostream os(out);
    module->print(os);
    return out;
  };
  // The failing run sits between two equal ones, so leftovers from either a success or a failure
  // would show up as a difference in the second text.
  auto first = run(good, true);
  run(bad, false);
  auto second = run(good, true);
  EXPECT_EQ(first, second);
  // Equal texts alone would also result if the pass did nothing; the new port on @C proves that
  // the reset was really wired through.
  EXPECT_NE(first.find("@C(input f: !firrtl.AsyncReset)"), std::string::npos)
      << first;
}

} // namespace
