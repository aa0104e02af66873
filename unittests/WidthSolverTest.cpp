// The width constraint solver on hand-built constraint systems: solutions,
// the cycle check and its notes, the fixed order and texts of its reports,
// 64-bit width arithmetic, and the shared cycle-check bounds against the
// plain recursive definition.

#include "02-widths/WidthSolver.h"
#include "TestSupport.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/Support/raw_ostream.h"
#include <functional>
#include <random>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::widths;

namespace {

/// A module with wires w0..w7 (at locations "w0".."w7") to serve as origins,
/// and every diagnostic recorded as "error: text" followed by
/// "note @loc: text" lines.
class WidthSolverTest : public testing::Test {
protected:
  void SetUp() override {
    test::loadAllDialects(ctx);
    ctx.printOpOnDiagnostic(false);
    std::string text = "firrtl.circuit \"T\" {\n firrtl.module @T() {\n";
    for (int i = 0; i < 8; ++i)
      text += "  %w" + std::to_string(i) + " = firrtl.wire \"w" +
              std::to_string(i) + "\" : !firrtl.UInt loc(\"w" +
              std::to_string(i) + "\")\n";
    text += " }\n}\n";
    module = parseSourceString<ModuleOp>(text, &ctx);
    ASSERT_TRUE(module);
    module->walk([&](WireOp wire) { wires.push_back(wire.getResult()); });
    handler.emplace(&ctx, [&](Diagnostic &diag) {
      std::string line;
      llvm::raw_string_ostream os(line);
      os << (diag.getSeverity() == DiagnosticSeverity::Error ? "error: "
                                                              : "other: ")
         << diag.str();
      diags.push_back(line);
      for (auto &note : diag.getNotes()) {
        std::string noteLine;
        llvm::raw_string_ostream ns(noteLine);
        ns << "note @" << locName(note.getLocation()) << ": " << note.str();
        diags.push_back(noteLine);
      }
    });
  }

  static std::string locName(Location loc) {
    if (auto name = llvm::dyn_cast<NameLoc>(loc))
      return name.getName().str();
    return "?";
  }

  /// A variable with origin wire i (field reference and location).
  VarExpr *var(ConstraintSolver &solver, unsigned i) {
    at(solver, i);
    return solver.newVar();
  }
  /// Set the context to wire i.
  void at(ConstraintSolver &solver, unsigned i) {
    solver.setContext(FieldRef(wires[i], 0));
    solver.setContextLocation(wires[i].getLoc());
  }

  MLIRContext ctx;
  OwningOpRef<ModuleOp> module;
  std::vector<Value> wires;
  std::optional<ScopedDiagnosticHandler> handler;
  std::vector<std::string> diags;
};

TEST_F(WidthSolverTest, InterningIsByKeyAndOperandOrder) {
  ConstraintSolver s;
  auto *a = var(s, 0), *b = var(s, 1);
  EXPECT_EQ(s.known(3), s.known(3));
  EXPECT_NE(s.known(3), s.known(-3));
  EXPECT_EQ(s.max(a, b), s.max(a, b));
  EXPECT_NE(s.max(a, b), s.max(b, a));
  EXPECT_NE(s.max(a, b), s.min(a, b));
  EXPECT_EQ(s.id(a), s.id(a));
  EXPECT_EQ(s.powerOfTwo(a), s.powerOfTwo(a));
  // Variables and inherited widths are always new.
  EXPECT_NE(s.newVar(), s.newVar());
  EXPECT_NE(s.newInherited(), s.newInherited());
  // An interned node collects the origins of all its uses, once each.
  at(s, 2);
  auto *k = s.known(40);
  at(s, 3);
  s.known(40);
  at(s, 2);
  s.known(40);
  ASSERT_EQ(s.getOriginFieldRefs(k).size(), 2u);
  EXPECT_EQ(s.getOriginFieldRefs(k)[0].getValue(), wires[2]);
  EXPECT_EQ(s.getOriginFieldRefs(k)[1].getValue(), wires[3]);
  EXPECT_EQ(s.getOriginLocations(k).size(), 2u);
}

TEST_F(WidthSolverTest, SolutionsOfSimpleSystems) {
  ConstraintSolver s;
  auto *five = var(s, 0);
  s.requireAtLeast(five, s.known(5));
  auto *seven = var(s, 1);
  s.requireAtLeast(seven, s.known(3));
  s.requireAtLeast(seven, s.known(7));
  // v >= v and v >= 1: the self reference drops out of the maximum.
  auto *self = var(s, 2);
  s.requireAtLeast(self, self);
  s.requireAtLeast(self, s.known(1));
  // A negative lower bound gives 0; so does a bound of exactly 0.
  auto *negative = var(s, 3);
  s.requireAtLeast(negative, s.add(five, s.known(-9)));
  auto *zero = var(s, 4);
  s.requireAtLeast(zero, s.known(0));
  // A chain through a maximum and a power of two: 2^3 + 5 - 1.
  auto *shifted = var(s, 6);
  s.requireAtLeast(shifted, s.add(five, s.add(s.powerOfTwo(s.known(3)),
                                              s.known(-1))));
  // An inherited width follows its source; one never tied gets 0.
  auto *tied = s.newInherited();
  tied->source = seven;
  auto *loose = s.newInherited();

  ASSERT_TRUE(succeeded(s.solveAll())) << (diags.empty() ? "" : diags[0]);
  EXPECT_TRUE(diags.empty());
  EXPECT_EQ(five->width, 5);
  EXPECT_EQ(seven->width, 7);
  EXPECT_EQ(self->width, 1);
  EXPECT_EQ(negative->width, 0);
  EXPECT_TRUE(zero->solved);
  EXPECT_EQ(zero->width, 0);
  EXPECT_EQ(shifted->width, 12);
  EXPECT_EQ(tied->width, 7);
  EXPECT_TRUE(loose->solved);
  EXPECT_EQ(loose->width, 0);

  // Evaluation directly: an operand without a width drops out of a sum.
  ConstraintSolver t;
  llvm::DenseSet<Expr *> seen;
  std::vector<Frame> stack;
  EXPECT_EQ(solveExpr(t.add(t.newInherited(), t.known(6)), seen, stack), 6);
  EXPECT_EQ(solveExpr(t.max(t.newVar(), t.newInherited()), seen, stack),
            std::nullopt);
}

TEST_F(WidthSolverTest, ReportsInCreationOrder) {
  ConstraintSolver s;
  // Depends only on a variable without a width, created after it.
  auto *dependent = var(s, 0);
  auto *unbounded = var(s, 1);
  at(s, 4);
  s.requireAtLeast(dependent, unbounded);
  // An upper bound alone does not constrain.
  auto *onlyUpper = var(s, 2);
  s.requireAtMost(onlyUpper, s.known(4));
  // A lower bound of 9 against an upper bound of 8.
  auto *conflict = var(s, 3);
  at(s, 5);
  s.requireAtLeast(conflict, s.known(9));
  at(s, 6);
  s.requireAtMost(conflict, s.known(8));

  EXPECT_TRUE(failed(s.solveAll()));
  std::vector<std::string> expected = {
      "error: uninferred width: wire \"w0\" width cannot be determined",
      "note @w4: width is constrained by an uninferred width here:",
      "error: uninferred width: wire \"w1\" is unconstrained",
      "error: uninferred width: wire \"w2\" is unconstrained",
      "error: uninferred width: wire \"w3\" cannot satisfy all width "
      "requirements",
      "note @w5: width is constrained to be at least 9 here:",
      "note @w6: width is constrained to be at most 8 here:",
  };
  EXPECT_EQ(diags, expected);
  EXPECT_EQ(conflict->width, 9);
}

TEST_F(WidthSolverTest, CycleCheckNotes) {
  struct Case {
    const char *name;
    std::function<Expr *(ConstraintSolver &, VarExpr *)> bound;
    std::vector<std::string> notes;
  };
  std::vector<Case> cases = {
      {"self plus one",
       [](ConstraintSolver &s, VarExpr *v) { return s.add(v, s.known(1)); },
       {"note @w1: constrained width W >= W+1 here:",
        "note @w1: constrained width W >= W+1 here:"}},
      {"twice itself",
       [](ConstraintSolver &s, VarExpr *v) { return s.add(v, v); },
       {"note @w1: constrained width W >= 2W here:",
        "note @w1: constrained width W >= 2W here:"}},
      // An invalid value inside the bound: unsatisfiable without self term.
      {"inherited",
       [](ConstraintSolver &s, VarExpr *) {
         return s.add(s.newInherited(), s.known(1));
       },
       {"note @w1: constrained width W >= 0W here:",
        "note @w1: constrained width W >= 0W here:"}},
      // A dynamic shift by a 31-bit amount.
      {"power of two of 31",
       [](ConstraintSolver &s, VarExpr *) {
         return s.powerOfTwo(s.known(31));
       },
       {"note @w1: constrained width W >= 0W here:",
        "note @w1: constrained width W >= 0W here:"}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    diags.clear();
    ConstraintSolver s;
    auto *v = var(s, 0);
    // Another variable that would be unconstrained: not reported, since
    // cycle errors stop the solve.
    var(s, 2);
    at(s, 1);
    s.requireAtLeast(v, c.bound(s, v));
    EXPECT_TRUE(failed(s.solveAll()));
    std::vector<std::string> expected = {
        "error: 'firrtl.wire' op is constrained to be wider than itself"};
    // Inner expressions first: the bound, then its id wrapper.
    expected.insert(expected.end(), c.notes.begin(), c.notes.end());
    EXPECT_EQ(diags, expected);
  }

  // Accepted: W >= W, W >= W - 3, W >= max(W - 1, 4).
  ConstraintSolver s;
  auto *a = var(s, 0), *b = var(s, 1), *c = var(s, 2);
  s.requireAtLeast(a, a);
  s.requireAtLeast(a, s.known(2));
  s.requireAtLeast(b, s.add(b, s.known(-3)));
  s.requireAtLeast(b, s.known(1));
  s.requireAtLeast(c, s.max(s.add(c, s.known(-1)), s.known(4)));
  EXPECT_TRUE(succeeded(s.solveAll()));
  EXPECT_EQ(c->width, 4);
}

TEST_F(WidthSolverTest, WidthsAreComputedIn64Bits) {
  ConstraintSolver s;
  // A product of two maximal widths does not wrap around.
  auto *big = var(s, 0);
  at(s, 3);
  s.requireAtLeast(big, s.add(s.known(kMaxWidth), s.known(kMaxWidth)));
  // Exactly the largest width is fine.
  auto *largest = var(s, 1);
  s.requireAtLeast(largest, s.known(kMaxWidth));
  EXPECT_TRUE(failed(s.solveAll()));
  std::vector<std::string> expected = {
      "error: uninferred width: wire \"w0\" cannot be wider than 2147483647 "
      "bits",
      "note @w3: width is constrained to be at least 4294967294 here:"};
  EXPECT_EQ(diags, expected);
  EXPECT_EQ(largest->width, kMaxWidth);

  // A power of two far beyond the range saturates instead of overflowing.
  ConstraintSolver t;
  llvm::DenseSet<Expr *> seen;
  std::vector<Frame> stack;
  auto huge = solveExpr(t.add(t.powerOfTwo(t.known(200)),
                              t.powerOfTwo(t.known(200))),
                        seen, stack);
  ASSERT_TRUE(huge.has_value());
  EXPECT_GT(*huge, kMaxWidth);
}

TEST_F(WidthSolverTest, LongChainsAndSharedBoundsStayFast) {
  // 50000 variables in a chain below a cycle that settles, each one wider
  // than the next, and a ladder of diamonds that a walk without sharing
  // would visit 2^60 times.
  ConstraintSolver s;
  at(s, 0);
  auto *counter = s.newVar();
  s.requireAtLeast(counter, s.add(s.max(counter, s.known(3)), s.known(-1)));
  s.requireAtLeast(counter, s.known(3));
  std::vector<VarExpr *> chain{counter};
  for (int i = 0; i < 50000; ++i) {
    auto *v = s.newVar();
    s.requireAtLeast(v, s.add(chain.back(), s.known(1)));
    chain.push_back(v);
  }
  VarExpr *top = s.newVar();
  s.requireAtLeast(top, s.known(1));
  for (int i = 0; i < 60; ++i) {
    auto *l = s.newVar(), *r = s.newVar(), *join = s.newVar();
    s.requireAtLeast(l, top);
    s.requireAtLeast(r, top);
    s.requireAtLeast(join, s.max(l, r));
    top = join;
  }
  ASSERT_TRUE(succeeded(s.solveAll()));
  EXPECT_EQ(counter->width, 3);
  EXPECT_EQ(chain.back()->width, 50003);
  EXPECT_EQ(top->width, 1);
}

TEST_F(WidthSolverTest, DeepCyclesAreCheckedWithoutRecursion) {
  // A ring of 100000 variables, each at least the previous one, the first
  // also at least 5: one cycle, far deeper than the call stack allows a
  // recursive walk, that every variable of it lies on.
  {
    ConstraintSolver s;
    at(s, 0);
    std::vector<VarExpr *> ring;
    for (int i = 0; i < 100000; ++i)
      ring.push_back(s.newVar());
    for (size_t i = 1; i < ring.size(); ++i)
      s.requireAtLeast(ring[i], ring[i - 1]);
    s.requireAtLeast(ring[0], s.max(ring.back(), s.known(5)));
    ASSERT_TRUE(succeeded(s.solveAll()));
    EXPECT_EQ(ring[0]->width, 5);
    EXPECT_EQ(ring.back()->width, 5);
    EXPECT_TRUE(diags.empty());
  }
  // The same ring with an invalid value entering it: every variable fails,
  // in creation order.
  {
    ConstraintSolver s;
    std::vector<VarExpr *> ring;
    for (unsigned i = 0; i < 3; ++i)
      ring.push_back(var(s, i));
    at(s, 3);
    for (size_t i = 1; i < ring.size(); ++i)
      s.requireAtLeast(ring[i], ring[i - 1]);
    s.requireAtLeast(ring[0], s.max(ring.back(), s.newInherited()));
    diags.clear();
    ASSERT_TRUE(failed(s.solveAll()));
    std::vector<std::string> errors;
    for (auto &d : diags)
      if (d.rfind("error: ", 0) == 0)
        errors.push_back(d);
    EXPECT_EQ(errors, std::vector<std::string>(
                          3, "error: 'firrtl.wire' op is constrained to be "
                             "wider than itself"));
  }
  // An unsatisfiable bound 100000 sums deep, checked with notes by the
  // plain walk: the notes come innermost first.
  {
    ConstraintSolver s;
    at(s, 0);
    auto *v = s.newVar();
    Expr *e = s.add(v, s.known(1));
    s.setContextLocation(std::nullopt);
    for (int i = 0; i < 100000; ++i) {
      if (i == 99999)
        at(s, 1);
      e = s.add(e, s.known(0));
    }
    auto diag = emitError(UnknownLoc::get(&ctx));
    llvm::DenseSet<Expr *> seen{v};
    auto bound = s.checkCycles(v, e, seen, &diag);
    EXPECT_EQ(bound.selfFactor, 1);
    EXPECT_EQ(bound.selfOffset, 1);
    std::vector<std::string> notes;
    for (auto &note : diag.getUnderlyingDiagnostic()->getNotes())
      notes.push_back(locName(note.getLocation()) + ": " + note.str());
    diag.abandon();
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "w0: constrained width W >= W+1 here:",
                         "w1: constrained width W >= W+1 here:"}));
  }
}

/// The shared bounds of the cycle check against the plain recursion, on
/// random systems with cycles, invalid values and powers of two.
TEST_F(WidthSolverTest, CycleCheckAgreesWithPlainRecursion) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 400; ++round) {
    // Build the same system in two solvers from one random script.
    unsigned seed = rng();
    auto build = [&](ConstraintSolver &s) {
      std::mt19937 local(seed);
      auto choose = [&](int n) { return int(local() % unsigned(n)); };
      std::vector<VarExpr *> vs;
      for (int i = 0; i < 7; ++i)
        vs.push_back(s.newVar());
      std::function<Expr *(int)> expr = [&](int depth) -> Expr * {
        int kind = depth > 2 ? choose(2) : choose(7);
        switch (kind) {
        case 0:
          return vs[choose(int(vs.size()))];
        case 1:
          return s.known(choose(9) - 3);
        case 2:
          return s.add(expr(depth + 1), expr(depth + 1));
        case 3:
          return s.max(expr(depth + 1), expr(depth + 1));
        case 4:
          return s.min(expr(depth + 1), expr(depth + 1));
        case 5:
          return s.powerOfTwo(expr(depth + 1));
        default:
          return choose(4) ? s.add(expr(depth + 1), s.known(choose(3) - 2))
                           : static_cast<Expr *>(s.newInherited());
        }
      };
      for (auto *v : vs)
        for (int k = choose(3); k > 0; --k)
          s.requireAtLeast(v, expr(0));
      return vs;
    };
    ConstraintSolver shared, plain;
    auto sharedVars = build(shared);
    auto plainVars = build(plain);
    diags.clear();
    (void)shared.solveAll(); // analyses the bound graph
    for (size_t i = 0; i < sharedVars.size(); ++i) {
      if (!plainVars[i]->atLeast)
        continue;
      llvm::DenseSet<Expr *> seenA{sharedVars[i]}, seenB{plainVars[i]};
      auto a = shared.checkCycles(sharedVars[i], sharedVars[i]->atLeast,
                                  seenA, nullptr);
      auto b = plain.checkCycles(plainVars[i], plainVars[i]->atLeast, seenB,
                                 nullptr);
      ASSERT_EQ(a.selfFactor, b.selfFactor) << "round " << round;
      ASSERT_EQ(a.selfOffset, b.selfOffset) << "round " << round;
      ASSERT_EQ(a.floor, b.floor) << "round " << round;
      ASSERT_EQ(a.unsatisfiable, b.unsatisfiable) << "round " << round;
    }
  }
}

/// The notes of the cycle check: with shared bounds it must attach the same
/// notes, in the same order, as the plain recursion, on random systems whose
/// nodes carry origin locations.
TEST_F(WidthSolverTest, CycleCheckNotesAgreeWithPlainRecursion) {
  auto notesOf = [](InFlightDiagnostic &diag) {
    std::vector<std::string> notes;
    for (auto &note : diag.getUnderlyingDiagnostic()->getNotes()) {
      std::string text;
      llvm::raw_string_ostream os(text);
      os << note.getLocation() << ": " << note.str();
      notes.push_back(text);
    }
    return notes;
  };
  std::mt19937 rng(777);
  unsigned compared = 0;
  for (int round = 0; round < 300; ++round) {
    unsigned seed = rng();
    auto build = [&](ConstraintSolver &s) {
      std::mt19937 local(seed);
      auto choose = [&](int n) { return int(local() % unsigned(n)); };
      auto place = [&] {
        s.setContext(FieldRef(wires[0], 0));
        s.setContextLocation(
            FileLineColLoc::get(&ctx, "n", unsigned(choose(50)), 1));
      };
      std::vector<VarExpr *> vs;
      for (int i = 0; i < 6; ++i) {
        place();
        vs.push_back(s.newVar());
      }
      std::function<Expr *(int)> expr = [&](int depth) -> Expr * {
        int kind = depth > 2 ? choose(2) : choose(7);
        place();
        switch (kind) {
        case 0:
          return vs[choose(int(vs.size()))];
        case 1:
          return s.known(choose(9) - 3);
        case 2: {
          auto *l = expr(depth + 1);
          auto *r = expr(depth + 1);
          place();
          return s.add(l, r);
        }
        case 3: {
          auto *l = expr(depth + 1);
          auto *r = expr(depth + 1);
          place();
          return s.max(l, r);
        }
        case 4: {
          auto *l = expr(depth + 1);
          auto *r = expr(depth + 1);
          place();
          return s.min(l, r);
        }
        case 5: {
          auto *o = expr(depth + 1);
          place();
          return s.powerOfTwo(o);
        }
        default:
          return choose(3) ? s.add(expr(depth + 1), s.known(choose(3) - 1))
                           : static_cast<Expr *>(s.newInherited());
        }
      };
      for (auto *v : vs)
        for (int k = choose(3); k > 0; --k) {
          auto *e = expr(0);
          place();
          s.requireAtLeast(v, e);
        }
      return vs;
    };
    ConstraintSolver shared, plain;
    auto sharedVars = build(shared);
    auto plainVars = build(plain);
    diags.clear();
    (void)shared.solveAll(); // analyses the bound graph
    // The solve rejects exactly the variables the plain walk rejects (each
    // variable has one origin, so one error each), also those of cycles it
    // settles without walking them.
    size_t rejected = 0, plainRejected = 0;
    for (auto &d : diags)
      rejected += d.find("wider than itself") != std::string::npos;
    for (auto *v : plainVars) {
      if (!v->atLeast)
        continue;
      llvm::DenseSet<Expr *> seen{v};
      plainRejected +=
          !plain.checkCycles(v, v->atLeast, seen, nullptr).isSatisfiable();
    }
    ASSERT_EQ(rejected, plainRejected) << "round " << round;
    for (size_t i = 0; i < sharedVars.size(); ++i) {
      if (!plainVars[i]->atLeast)
        continue;
      auto diagA = emitError(UnknownLoc::get(&ctx));
      auto diagB = emitError(UnknownLoc::get(&ctx));
      llvm::DenseSet<Expr *> seenA{sharedVars[i]}, seenB{plainVars[i]};
      shared.checkCycles(sharedVars[i], sharedVars[i]->atLeast, seenA, &diagA);
      plain.checkCycles(plainVars[i], plainVars[i]->atLeast, seenB, &diagB);
      auto a = notesOf(diagA), b = notesOf(diagB);
      diagA.abandon();
      diagB.abandon();
      ASSERT_EQ(a, b) << "round " << round << ", variable " << i;
      compared += !b.empty();
    }
  }
  // The random systems do produce notes.
  EXPECT_GT(compared, 50u);
}

} // namespace

namespace {
TEST(InferWidthsPassTest, Frame) {
  auto pass = norvex::firrtl::createInferWidths();
  EXPECT_EQ(pass->getArgument(), "firrtl-infer-widths");
  EXPECT_EQ(pass->getName(), "InferWidths");
  EXPECT_EQ(pass->getDescription(), "Infer the width of types");
  EXPECT_EQ(pass->getOpName(), std::optional<llvm::StringRef>("firrtl.circuit"));
  mlir::DialectRegistry registry;
  auto before = llvm::to_vector(registry.getDialectNames());
  pass->getDependentDialects(registry);
  EXPECT_EQ(llvm::to_vector(registry.getDialectNames()), before);
  EXPECT_TRUE(pass->getStatistics().empty());
}
} // namespace
