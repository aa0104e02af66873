// The combinational cycle check: the sample-path message, the iterative
// search on hand-built graphs (the path it reports and the visits it records
// for port summaries), and the pass frame with the analyses it keeps.

#include "04-whens/CheckCombLoops.h"
#include "TestSupport.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "mlir/Pass/PassManager.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::combloops;

namespace {

const char *prefix = "detected combinational cycle in a FIRRTL module";

TEST(CheckCombLoopsMessage, SamplePath) {
  struct Case {
    const char *what;
    std::vector<std::string> names;
    const char *path;
  } cases[] = {
      {"starts at the smallest name and wraps round to it",
       {"b", "a", "c"},
       "Top.{a <- c <- b <- a}"},
      {"a proper prefix is smaller", {"ab", "abc", "a"}, "Top.{a <- ab <- abc <- a}"},
      {"the earliest of equal names wins",
       {"b", "a", "c", "a"},
       "Top.{a <- c <- a <- b <- a}"},
      {"bytes compare unsigned", {"\xc3\xa9", "z", "B"}, "Top.{B <- \xc3\xa9 <- z <- B}"},
      {"an unnamed element prints as ...", {"x", "", "y"}, "Top.{x <- ... <- y <- x}"},
      {"a run of unnamed elements prints once",
       {"x", "", "", "y", ""},
       "Top.{x <- ... <- y <- ... <- x}"},
      {"a run wrapping past the end prints once",
       {"", "a", ""},
       "Top.{a <- ... <- a}"},
      {"the first named element comes after unnamed ones",
       {"", "b", "a"},
       "Top.{a <- ... <- b <- a}"},
      {"a single element drives itself", {"w"}, "Top.{w <- w}"},
  };
  for (auto &c : cases)
    EXPECT_EQ(formatCycleMessage("Top", c.names),
              std::string(prefix) + ", sample path: " + c.path)
        << c.what;
  EXPECT_EQ(formatCycleMessage("Top", {"", ""}),
            std::string(prefix) +
                ", but unable to find names for any involved values.");
}

/// A graph from driver lists; the field references are left empty.
std::vector<Node> makeGraph(std::vector<std::vector<unsigned>> drivers) {
  std::vector<Node> graph(drivers.size());
  for (size_t i = 0; i < drivers.size(); ++i)
    graph[i].drivers.assign(drivers[i].begin(), drivers[i].end());
  return graph;
}

struct Search {
  explicit Search(std::vector<std::vector<unsigned>> drivers,
                  std::vector<unsigned> outputs = {})
      : graph(makeGraph(std::move(drivers))), outputs(std::move(outputs)) {}

  bool run() {
    auto isOutput = [&](unsigned n) { return llvm::is_contained(outputs, n); };
    auto record = [&](unsigned root, unsigned n) {
      records.push_back({root, n});
    };
    SearchHooks hooks{isOutput, record};
    path.clear();
    return findCycle(graph, hooks, path);
  }

  std::vector<Node> graph;
  std::vector<unsigned> outputs;
  SmallVector<unsigned> path;
  std::vector<std::pair<unsigned, unsigned>> records;
};

TEST(CheckCombLoopsSearch, CyclesAndTheirPaths) {
  struct Case {
    const char *what;
    std::vector<std::vector<unsigned>> drivers;
    bool cycle;
    std::vector<unsigned> path;
  } cases[] = {
      {"no nodes", {}, false, {}},
      {"a chain", {{1}, {2}, {}}, false, {}},
      {"two paths joining again", {{1, 2}, {3}, {3}, {}}, false, {}},
      {"a self loop", {{0}}, true, {0}},
      // 0 <- 1 <- 2 <- 0: closed by 0, each element driven by the next.
      {"a ring", {{1}, {2}, {0}}, true, {0, 1, 2}},
      // The drivers pushed last are explored first: the cycle through 2 is
      // found before 1 is visited.
      {"last driver first", {{1, 2}, {1}, {0}}, true, {0, 2}},
      // 0 <- 1 <- 2 <- 1: the cycle does not pass through the root.
      {"a cycle below the root", {{1}, {2}, {1}}, true, {1, 2}},
      // Only the first of two disjoint cycles is reported.
      {"two disjoint cycles", {{1}, {0}, {3}, {2}}, true, {0, 1}},
      {"duplicate edges", {{1, 1}, {}}, false, {}},
  };
  for (auto &c : cases) {
    Search search(c.drivers);
    EXPECT_EQ(search.run(), c.cycle) << c.what;
    EXPECT_EQ(std::vector<unsigned>(search.path.begin(), search.path.end()),
              c.path)
        << c.what;
  }
}

TEST(CheckCombLoopsSearch, RecordsWhatEachOutputReaches) {
  // Outputs 0 and 1; 0 <- {2, 3}, 2 <- 4, 1 <- 4. Node 5 drives nothing that
  // is an output and is searched without recording.
  Search search({{2, 3}, {4}, {4}, {}, {}, {4}}, {0, 1});
  EXPECT_FALSE(search.run());
  // From 0 the last driver (3) is visited first. The visited set is cleared
  // for the output 1, so 4 is recorded again.
  std::vector<std::pair<unsigned, unsigned>> expected = {
      {0, 3}, {0, 2}, {0, 4}, {1, 4}};
  EXPECT_EQ(search.records, expected);
}

TEST(CheckCombLoopsSearch, DeepChainsNeedNoRecursion) {
  // 0 <- 1 <- ... <- n-1, then the same closed into a ring.
  const unsigned n = 200000;
  std::vector<std::vector<unsigned>> drivers(n);
  for (unsigned i = 0; i + 1 < n; ++i)
    drivers[i] = {i + 1};
  Search chain(drivers, {0});
  EXPECT_FALSE(chain.run());
  EXPECT_EQ(chain.records.size(), n - 1);

  drivers[n - 1] = {0};
  Search ring(drivers, {0});
  EXPECT_TRUE(ring.run());
  ASSERT_EQ(ring.path.size(), n);
  EXPECT_EQ(ring.path.front(), 0u);
  EXPECT_EQ(ring.path.back(), n - 1);
}

//===----------------------------------------------------------------------===//
// Pass frame
//===----------------------------------------------------------------------===//

TEST(CheckCombLoopsFrame, Identity) {
  auto pass = createCheckCombLoops();
  EXPECT_EQ(pass->getArgument(), "firrtl-check-comb-loops");
  EXPECT_EQ(pass->getName(), "CheckCombLoops");
  EXPECT_EQ(pass->getDescription(),
            "Check combinational cycles and emit errors");
  EXPECT_EQ(pass->getOpName(), std::optional<StringRef>("firrtl.circuit"));
  EXPECT_TRUE(pass->getStatistics().empty());
  EXPECT_EQ(test::pipelineText(*pass), "firrtl-check-comb-loops");
}

/// Records whether the instance graph is still cached when it runs.
using ProbeCachedGraph = test::ProbeCached<InstanceGraph, CircuitOp>;

class CheckCombLoopsRun : public test::CircuitTest {
protected:
  /// Runs the check, then reports whether the instance graph survived it.
  LogicalResult run(bool &graphKept) {
    graphKept = false;
    PassManager pm(&context);
    auto &circuitPM = pm.nest<CircuitOp>();
    circuitPM.addPass(createCheckCombLoops());
    circuitPM.addPass(std::make_unique<ProbeCachedGraph>(graphKept));
    return pm.run(*module);
  }
};

TEST_F(CheckCombLoopsRun, KeepsAnalysesWithoutCycles) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %i: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %c.in, %c.out = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %c.in, %i : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %o, %c.out : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module private @Child(input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    firrtl.connect %out, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
)mlir");
  bool kept;
  EXPECT_TRUE(succeeded(run(kept)));
  EXPECT_TRUE(kept);
}

TEST_F(CheckCombLoopsRun, MissingMainModuleChecksNothing) {
  // The circuit names a main module it does not hold: there is no top-level
  // module, the looping module is not reached, and the check succeeds with
  // its analyses kept.
  parse(R"mlir(
firrtl.circuit "Missing" {
  firrtl.module @Other() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
)mlir");
  bool kept;
  EXPECT_TRUE(succeeded(run(kept)));
  EXPECT_TRUE(kept);
}

TEST_F(CheckCombLoopsRun, FailsOnACycle) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
)mlir");
  std::vector<std::string> messages;
  ScopedDiagnosticHandler handler(&context, [&](Diagnostic &diag) {
    messages.push_back(diag.str());
    return success();
  });
  bool kept;
  EXPECT_TRUE(failed(run(kept)));
  EXPECT_EQ(messages,
            std::vector<std::string>{std::string(prefix) +
                                     ", sample path: Top.{w <- w}"});
}

} // namespace
