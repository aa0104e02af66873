// The cycle check's notes: the shared bounds of the solver must attach the
// same notes, in the same order, as the plain recursive walk, on random
// systems whose nodes carry origin locations.

#include "02-widths/WidthSolver.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "gtest/gtest.h"
#include <functional>
#include <random>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::widths;

namespace {

// Renders each note as location and text, in attachment order, so comparing two of these lists
// also catches a note that moved or has another origin. The diagnostic must still be in flight, so
// call this before abandoning it.
std::vector<std::string> notesOf(InFlightDiagnostic &diag) {
  std::vector<std::string> notes;
  for (auto &note : diag.getUnderlyingDiagnostic()->getNotes()) {
    std::string text;
    llvm::raw_string_ostream os(text);
    os << note.getLocation() << ": " << note.str();
    notes.push_back(text);
  }
  return notes;
}

TEST(WidthSolverReviewTest, SharedBoundsAttachTheNotesOfThePlainWalk) {
  MLIRContext ctx;
  DialectRegistry registry;
  norvex::registerAllDialects(registry);
  ctx.appendDialectRegistry(registry);
  ctx.loadAllAvailableDialects();
  ctx.printOpOnDiagnostic(false);
  // Returning success marks each diagnostic as handled, so the errors that solving random systems
  // emits don't reach the output.
  ScopedDiagnosticHandler quiet(&ctx, [](Diagnostic &) { return success(); });
  auto module = parseSourceString<ModuleOp>(
      "firrtl.circuit \"T\" {\n firrtl.module @T() {\n"
      "  %w = firrtl.wire \"w\" : !firrtl.UInt\n }\n}\n",
      &ctx);
  ASSERT_TRUE(module);
  Value wire;
  module->walk([&](WireOp op) { wire = op.getResult(); });

  std::mt19937 rng(777);
  unsigned compared = 0;
  for (int round = 0; round < 300; ++round) {
    unsigned seed = rng();
    // Replays one random script from `seed`. Calling it once per solver gives two separate but
    // identical systems, so variable i of one corresponds to variable i of the other.
    auto build = [&](ConstraintSolver &s) {
      std::mt19937 local(seed);
      auto choose = [&](int n) { return int(local() % unsigned(n)); };
      // Draws a line from 0 to 49 as the next origin location. This consumes a random number, so
      // adding or dropping a call changes the rest of the script.
      auto place = [&] {
        s.setContext(FieldRef(wire, 0));
        s.setContextLocation(
            FileLineColLoc::get(&ctx, "n", unsigned(choose(50)), 1));
      };
      std::vector<VarExpr *> vs;
      for (int i = 0; i < 6; ++i) {
        place();
        vs.push_back(s.newVar());
      }
      std::function<Expr *(int)> expr = [&](int depth) -> Expr * {
        // From depth 3 on, only variables and constants are drawn, which ends the recursion.
        int kind = depth > 2 ? choose(2) : choose(7);
        place();
        switch (kind) {
        case 0:
          return vs[choose(int(vs.size()))];
        case 1:
          return s.known(choose(9) - 3);
        case 2: {
          // Separate statements fix the order of the draws; C++ leaves the evaluation order of
          // call arguments open. Building the operands also moves the context, hence the fresh
          // `place()` before the sum.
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
      // Zero to two lower bounds per variable; with zero, `atLeast` stays null and the comparison
      // skips it.
      for (auto *v : vs)
        for (int k = choose(3); k > 0; --k) {
          auto *e = expr(0);
          place();
          s.requireAtLeast(v, e);
        }
      return vs;
    };
    // Only `shared` gets solved; `plain` stays unsolved, so its check takes the plain walk.
    ConstraintSolver shared, plain;
    auto sharedVars = build(shared);
    auto plainVars = build(plain);
    (void)shared.solveAll(); // analyses the bound graph
    for (size_t i = 0; i < sharedVars.size(); ++i) {
      if (!plainVars[i]->atLeast)
        continue;
      auto diagA = emitError(UnknownLoc::get(&ctx));
      auto diagB = emitError(UnknownLoc::get(&ctx));
      llvm::DenseSet<Expr *> seenA{sharedVars[i]}, seenB{plainVars[i]};
      shared.checkCycles(sharedVars[i], sharedVars[i]->atLeast, seenA, &diagA);
      plain.checkCycles(plainVars[i], plainVars[i]->atLeast, seenB, &diagB);
      auto a = notesOf(diagA), b = notesOf(diagB);
      // Abandoning comes before the assertion, which may return early, as an in-flight diagnostic
      // is otherwise reported on destruction.
      diagA.abandon();
      diagB.abandon();
      ASSERT_EQ(a, b) << "round " << round << ", variable " << i;
      // Counts only comparisons that had notes, since two empty lists agree trivially.
      compared += !b.empty();
    }
  }
  // The random systems do produce notes.
  EXPECT_GT(compared, 50u);
}

} // namespace
