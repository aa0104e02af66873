// The instance graph of a circuit and the instance paths through it: which
// nodes and records exist, their order, and how the graph and the path cache
// follow edits.

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "TestSupport.h"
#include "mlir/IR/Builders.h"
#include "mlir/Pass/AnalysisManager.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/ADT/DepthFirstIterator.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SCCIterator.h"
#include "llvm/Support/GraphWriter.h"
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::firrtl;
using igraph::InstanceGraphNode;
using igraph::InstanceRecord;

namespace {

class InstanceGraphTest : public ::testing::Test {
protected:
  InstanceGraphTest() { test::loadAllDialects(context); }

  mlir::OwningOpRef<mlir::ModuleOp> parse(llvm::StringRef text,
                                          bool verify = true) {
    mlir::ParserConfig config(&context, verify);
    auto module = mlir::parseSourceString<mlir::ModuleOp>(text, config);
    EXPECT_TRUE(module) << text.str();
    return module;
  }

  static CircuitOp circuitOf(mlir::ModuleOp module) {
    return test::firstCircuit(module);
  }

  static std::string name(InstanceGraphNode *node) {
    return node ? node->getModule().getModuleName().str() : "<null>";
  }
  template <typename Range>
  static std::vector<std::string> names(Range &&nodes) {
    std::vector<std::string> result;
    for (auto *node : nodes)
      result.push_back(name(node));
    return result;
  }
  // A record as "parent.instance->target".
  static std::string edge(InstanceRecord *record) {
    return name(record->getParent()) + "." +
           record->getInstance().getInstanceName().str() + "->" +
           name(record->getTarget());
  }
  template <typename Range>
  static std::vector<std::string> edges(Range &&records) {
    std::vector<std::string> result;
    for (auto *record : records)
      result.push_back(edge(record));
    return result;
  }
  // Paths as "a/b/c" (instance names, outermost first).
  static std::vector<std::string>
  paths(llvm::ArrayRef<igraph::InstancePath> list) {
    std::vector<std::string> result;
    for (auto path : list) {
      std::string text;
      for (auto inst : path)
        text += (text.empty() ? "" : "/") + inst.getInstanceName().str();
      result.push_back(text);
    }
    return result;
  }
  igraph::ModuleOpInterface module(InstanceGraph &graph, llvm::StringRef n) {
    return graph.lookup(mlir::StringAttr::get(&context, n))->getModule();
  }

  mlir::MLIRContext context;
};

// Instances in nested regions, every alternative of a choice and objects are
// records; unreached and unused modules are nodes.
constexpr const char *kDesign = R"mlir(
firrtl.circuit "Top" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
    firrtl.option.case @ASIC
  }
  firrtl.module @Top(input %c: !firrtl.UInt<1>) {
    firrtl.instance "a1" @A()
    firrtl.when %c : !firrtl.UInt<1> {
    } else {
      firrtl.instance "b" @B()
    }
    firrtl.instance "a2" @A()
    firrtl.instancechoice "ch" @A alternatives [@Platform::@FPGA -> @B, @Platform::@ASIC -> @C] ()
    %o = firrtl.object "o" : !firrtl.Class<@K()>
  }
  firrtl.module private @A() {
    firrtl.instance "ca" @C()
  }
  firrtl.module private @B() {
    firrtl.instance "cb" @C()
  }
  firrtl.module private @C() {}
  firrtl.class private @K() {}
  firrtl.extmodule private @E()
  firrtl.module private @U() {
    firrtl.instance "cu" @C()
  }
}
)mlir";

TEST_F(InstanceGraphTest, NodesRecordsAndUsesInOrder) {
  auto top = parse(kDesign);
  InstanceGraph graph(circuitOf(*top));

  EXPECT_EQ(names(graph), (std::vector<std::string>{"Top", "A", "B", "C", "K",
                                                    "E", "U"}));
  EXPECT_EQ(graph.size(), 7u);
  EXPECT_EQ(name(graph.getTopLevelNode()), "Top");
  EXPECT_EQ(graph.getTopLevelModule().getModuleName(), "Top");

  auto *topNode = graph.getTopLevelNode();
  EXPECT_EQ(edges(topNode->instances()),
            (std::vector<std::string>{"Top.a1->A", "Top.b->B", "Top.a2->A",
                                      "Top.ch->A", "Top.ch->B", "Top.ch->C",
                                      "Top.o->K"}));
  auto *c = graph.lookup(mlir::StringAttr::get(&context, "C"));
  // Uses in creation order: modules in body order, each in walk order.
  EXPECT_EQ(edges(c->uses()),
            (std::vector<std::string>{"Top.ch->C", "A.ca->C", "B.cb->C",
                                      "U.cu->C"}));
  EXPECT_EQ(c->getNumUses(), 4u);
  auto *k = graph.lookup(mlir::StringAttr::get(&context, "K"));
  EXPECT_TRUE(k->hasOneUse());
  EXPECT_TRUE((*k->uses().begin())->getInstance<ObjectOp>());
  EXPECT_FALSE((*k->uses().begin())->getInstance<InstanceOp>());
  EXPECT_TRUE(graph.lookup(mlir::StringAttr::get(&context, "E"))->noUses());
  EXPECT_TRUE(topNode->noUses());

  EXPECT_EQ(graph.lookupOrNull(mlir::StringAttr::get(&context, "Nope")),
            nullptr);
  EXPECT_EQ(graph.lookup(module(graph, "B")),
            graph.lookup(mlir::StringAttr::get(&context, "B")));
  EXPECT_EQ(graph.lookup(igraph::ModuleOpInterface()), nullptr);
}

TEST_F(InstanceGraphTest, TraversalsFollowRecords) {
  auto top = parse(kDesign);
  InstanceGraph graph(circuitOf(*top));

  std::vector<std::string> walked;
  graph.walkPostOrder(
      [&](InstanceGraphNode &node) { walked.push_back(name(&node)); });
  EXPECT_EQ(walked, (std::vector<std::string>{"C", "A", "B", "K", "Top", "E",
                                              "U"}));

  // The graph's entry is the top-level node, so only what it reaches is seen.
  EXPECT_EQ(names(llvm::post_order(&graph)),
            (std::vector<std::string>{"C", "A", "B", "K", "Top"}));
  EXPECT_EQ(names(llvm::depth_first(&graph)),
            (std::vector<std::string>{"Top", "A", "C", "B", "K"}));
  auto *c = graph.lookup(mlir::StringAttr::get(&context, "C"));
  EXPECT_EQ(names(llvm::depth_first(llvm::Inverse<InstanceGraphNode *>(c))),
            (std::vector<std::string>{"C", "Top", "A", "B", "U"}));
  EXPECT_EQ(names(llvm::inverse_post_order(c)),
            (std::vector<std::string>{"Top", "A", "B", "U", "C"}));
  unsigned components = 0;
  for (auto it = llvm::scc_begin(&graph); !it.isAtEnd(); ++it) {
    EXPECT_EQ((*it).size(), 1u);
    ++components;
  }
  EXPECT_EQ(components, 5u);
}

TEST_F(InstanceGraphTest, AbsoluteAndRelativePaths) {
  auto top = parse(kDesign);
  InstanceGraph graph(circuitOf(*top));
  InstancePathCache cache(graph);

  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "Top"))),
            (std::vector<std::string>{""}));
  // Per use of C in use order, every path of the use's parent.
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "C"))),
            (std::vector<std::string>{"ch", "a1/ca", "a2/ca", "ch/ca", "b/cb",
                                      "ch/cb"}));
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "K"))),
            (std::vector<std::string>{"o"}));
  EXPECT_TRUE(cache.getAbsolutePaths(module(graph, "U")).empty());
  EXPECT_TRUE(cache.getAbsolutePaths(module(graph, "E")).empty());

  auto *a = graph.lookup(mlir::StringAttr::get(&context, "A"));
  auto *u = graph.lookup(mlir::StringAttr::get(&context, "U"));
  EXPECT_EQ(paths(cache.getRelativePaths(module(graph, "C"), a)),
            (std::vector<std::string>{"ca"}));
  EXPECT_EQ(paths(cache.getRelativePaths(module(graph, "C"), u)),
            (std::vector<std::string>{"cu"}));
  EXPECT_EQ(paths(cache.getRelativePaths(module(graph, "A"), a)),
            (std::vector<std::string>{""}));
  EXPECT_TRUE(cache.getRelativePaths(module(graph, "B"), a).empty());
  // Cached answers are stable.
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "C"))).size(), 6u);

  auto path = cache.getAbsolutePaths(module(graph, "C"))[1];
  auto inner = path.back();
  auto outer = path.front();
  EXPECT_EQ(paths({cache.appendInstance(path, outer)}),
            (std::vector<std::string>{"a1/ca/a1"}));
  EXPECT_EQ(paths({cache.prependInstance(inner, path)}),
            (std::vector<std::string>{"ca/a1/ca"}));
}

TEST_F(InstanceGraphTest, RecursiveDesignsTerminate) {
  auto top = parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "a" @A()
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B()
  }
  firrtl.module private @B() {
    firrtl.instance "back" @A()
    firrtl.instance "t" @Top()
    firrtl.instance "c" @C()
  }
  firrtl.module private @C() {}
}
)mlir");
  InstanceGraph graph(circuitOf(*top));
  InstancePathCache cache(graph);
  // Modules being expanded are not entered again, and the top-level module
  // has only the empty path even though B instantiates it.
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "Top"))),
            (std::vector<std::string>{""}));
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "C"))),
            (std::vector<std::string>{"a/b/c"}));
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "B"))),
            (std::vector<std::string>{"a/b"}));
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "A"))),
            (std::vector<std::string>{"a"}));
  // The answers do not depend on what was asked before.
  InstancePathCache fresh(graph);
  EXPECT_EQ(paths(fresh.getAbsolutePaths(module(graph, "A"))),
            (std::vector<std::string>{"a"}));
  EXPECT_EQ(paths(fresh.getAbsolutePaths(module(graph, "C"))),
            (std::vector<std::string>{"a/b/c"}));

  std::vector<std::string> walked;
  graph.walkPostOrder(
      [&](InstanceGraphNode &node) { walked.push_back(name(&node)); });
  EXPECT_EQ(walked, (std::vector<std::string>{"C", "B", "A", "Top"}));
}

TEST_F(InstanceGraphTest, ReplaceInstanceInGraphAndPaths) {
  auto top = parse(kDesign);
  InstanceGraph graph(circuitOf(*top));
  InstancePathCache cache(graph);
  auto *topNode = graph.getTopLevelNode();
  auto *a = graph.lookup(mlir::StringAttr::get(&context, "A"));

  auto oldPaths = cache.getAbsolutePaths(module(graph, "C"));
  auto *first = *topNode->begin();
  auto oldInst = first->getInstance<InstanceOp>();
  ASSERT_TRUE(oldInst);

  mlir::OpBuilder builder(oldInst);
  auto *newOp = builder.clone(*oldInst.getOperation());
  newOp->setAttr("name", builder.getStringAttr("a1_new"));
  auto newInst = llvm::cast<igraph::InstanceOpInterface>(newOp);

  graph.replaceInstance(oldInst, newInst);
  cache.replaceInstance(oldInst, newInst);
  oldInst->erase();

  // The same record object now refers to the new op; no list changed.
  EXPECT_EQ(*topNode->begin(), first);
  EXPECT_EQ(first->getInstance(), newInst);
  EXPECT_EQ(edges(a->uses()),
            (std::vector<std::string>{"Top.a1_new->A", "Top.a2->A",
                                      "Top.ch->A"}));
  EXPECT_EQ(paths(oldPaths), (std::vector<std::string>{"ch", "a1_new/ca",
                                                       "a2/ca", "ch/ca",
                                                       "b/cb", "ch/cb"}));
  EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "A"))),
            (std::vector<std::string>{"a1_new", "a2", "ch"}));

  // A choice with several records has every one of them rewritten.
  auto choice = (*std::next(topNode->begin(), 3))->getInstance();
  builder.setInsertionPoint(choice);
  auto newChoice = llvm::cast<igraph::InstanceOpInterface>(
      builder.clone(*choice.getOperation()));
  graph.replaceInstance(choice, newChoice);
  unsigned rewritten = 0;
  for (auto *record : *topNode) {
    EXPECT_NE(record->getInstance(), choice);
    rewritten += record->getInstance() == newChoice;
  }
  EXPECT_EQ(rewritten, 3u);
}

// Replacing through the record touches exactly that instance's records: the
// three of a choice (wherever in the run the given record is), one for a
// plain instance, and none of a neighbour instantiating the same module.
TEST_F(InstanceGraphTest, ReplaceInstanceThroughItsRecord) {
  auto top = parse(kDesign);
  InstanceGraph graph(circuitOf(*top));
  auto *topNode = graph.getTopLevelNode();
  std::vector<InstanceRecord *> records(topNode->begin(), topNode->end());
  auto cloneOf = [&](igraph::InstanceOpInterface inst, llvm::StringRef n) {
    mlir::OpBuilder builder(inst);
    auto *copy = builder.clone(*inst.getOperation());
    copy->setAttr("name", builder.getStringAttr(n));
    return llvm::cast<igraph::InstanceOpInterface>(copy);
  };

  // The middle record of the choice's run (Top.ch->B).
  auto choice = records[4]->getInstance();
  auto newChoice = cloneOf(choice, "ch2");
  graph.replaceInstance(records[4], newChoice);
  choice->erase();
  EXPECT_EQ(edges(*topNode),
            (std::vector<std::string>{"Top.a1->A", "Top.b->B", "Top.a2->A",
                                      "Top.ch2->A", "Top.ch2->B", "Top.ch2->C",
                                      "Top.o->K"}));

  // The first record, next to another instance of the same module.
  auto a1 = records[0]->getInstance();
  graph.replaceInstance(records[0], cloneOf(a1, "a1x"));
  a1->erase();
  auto a2 = records[2]->getInstance();
  graph.replaceInstance(records[2], cloneOf(a2, "a2x"));
  a2->erase();
  // The last record.
  auto o = records[6]->getInstance();
  graph.replaceInstance(records[6], cloneOf(o, "o2"));
  o->erase();
  EXPECT_EQ(edges(*topNode),
            (std::vector<std::string>{"Top.a1x->A", "Top.b->B", "Top.a2x->A",
                                      "Top.ch2->A", "Top.ch2->B", "Top.ch2->C",
                                      "Top.o2->K"}));
  // The records themselves stayed.
  EXPECT_EQ(std::vector<InstanceRecord *>(topNode->begin(), topNode->end()),
            records);
  auto *a = graph.lookup(mlir::StringAttr::get(&context, "A"));
  EXPECT_EQ(edges(a->uses()),
            (std::vector<std::string>{"Top.a1x->A", "Top.a2x->A",
                                      "Top.ch2->A"}));
}

// A fork below a shared prefix: the paths to C and to B start with "a", and
// those through b1 share a longer prefix.
constexpr const char *kFork = R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "a" @A()
    firrtl.instance "d" @D()
  }
  firrtl.module private @A() {
    firrtl.instance "b1" @B()
    firrtl.instance "b2" @B()
  }
  firrtl.module private @B() {
    firrtl.instance "c" @C()
  }
  firrtl.module private @C() {}
  firrtl.module private @D() {}
}
)mlir";

TEST_F(InstanceGraphTest, ReplaceInstanceRewritesOnlyThePathsThroughIt) {
  // The order of the queries decides which paths share storage; the answers
  // and their rewriting must not depend on it.
  for (auto order : {std::vector<llvm::StringRef>{"C", "B", "A", "D"},
                     std::vector<llvm::StringRef>{"A", "D", "B", "C"}}) {
    SCOPED_TRACE(order.front().str());
    auto top = parse(kFork);
    InstanceGraph graph(circuitOf(*top));
    InstancePathCache cache(graph);
    auto findInst = [&](llvm::StringRef parent, llvm::StringRef inst) {
      auto *node = graph.lookup(mlir::StringAttr::get(&context, parent));
      for (auto *record : *node)
        if (record->getInstance().getInstanceName() == inst)
          return record->getInstance();
      ADD_FAILURE() << "no instance " << inst.str();
      return igraph::InstanceOpInterface();
    };
    // Swap a renamed copy in for `inst`, in graph and cache.
    auto replace = [&](igraph::InstanceOpInterface inst,
                       llvm::StringRef newName) {
      mlir::OpBuilder builder(inst);
      auto newInst = llvm::cast<igraph::InstanceOpInterface>(
          builder.clone(*inst.getOperation()));
      newInst->setAttr("name", builder.getStringAttr(newName));
      graph.replaceInstance(inst, newInst);
      cache.replaceInstance(inst, newInst);
      inst->erase();
      return newInst;
    };

    llvm::StringMap<llvm::ArrayRef<igraph::InstancePath>> held;
    for (auto name : order)
      held[name] = cache.getAbsolutePaths(module(graph, name));
    EXPECT_EQ(paths(held["C"]),
              (std::vector<std::string>{"a/b1/c", "a/b2/c"}));
    EXPECT_EQ(paths(held["B"]), (std::vector<std::string>{"a/b1", "a/b2"}));
    auto outside = cache.appendInstance(held["B"][0], findInst("B", "c"));

    // Paths through b1 change, those through b2 and those of A and D do not;
    // paths handed out before see the change.
    mlir::Operation *oldB1 = findInst("A", "b1").getOperation();
    auto b1 = replace(findInst("A", "b1"), "b1x");
    EXPECT_EQ(paths(held["C"]),
              (std::vector<std::string>{"a/b1x/c", "a/b2/c"}));
    EXPECT_EQ(paths(held["B"]), (std::vector<std::string>{"a/b1x", "a/b2"}));
    EXPECT_EQ(paths(held["A"]), (std::vector<std::string>{"a"}));
    EXPECT_EQ(paths(held["D"]), (std::vector<std::string>{"d"}));
    // A path built outside the enumeration is the caller's own: it still
    // names the replaced instance (compared by address only, as that op is
    // erased).
    ASSERT_EQ(outside.size(), 3u);
    EXPECT_EQ(igraph::InstanceOpInterface(outside[1]).getOperation(), oldB1);

    // The shared prefix: every path under A follows, D's does not.
    replace(findInst("Top", "a"), "ax");
    EXPECT_EQ(paths(held["C"]),
              (std::vector<std::string>{"ax/b1x/c", "ax/b2/c"}));
    EXPECT_EQ(paths(held["B"]), (std::vector<std::string>{"ax/b1x", "ax/b2"}));
    EXPECT_EQ(paths(held["A"]), (std::vector<std::string>{"ax"}));
    EXPECT_EQ(paths(held["D"]), (std::vector<std::string>{"d"}));

    // A replacement can itself be replaced; the innermost instance only
    // touches the paths to C.
    replace(b1, "b1y");
    replace(findInst("B", "c"), "cx");
    EXPECT_EQ(paths(cache.getAbsolutePaths(module(graph, "C"))),
              (std::vector<std::string>{"ax/b1y/cx", "ax/b2/cx"}));
    EXPECT_EQ(paths(held["B"]), (std::vector<std::string>{"ax/b1y", "ax/b2"}));
  }
}

// Paths of a hierarchy far deeper than the machine stack allows recursion
// for: each level's path is the one above extended by one instance.
TEST_F(InstanceGraphTest, PathsThroughAVeryDeepHierarchy) {
  constexpr unsigned depth = 100000;
  std::string text = "firrtl.circuit \"M0\" {\n";
  for (unsigned i = 0; i != depth; ++i) {
    text += "firrtl.module " + std::string(i ? "private " : "") + "@M" +
            std::to_string(i) + "() {\n";
    if (i + 1 != depth)
      text += "firrtl.instance \"i" + std::to_string(i + 1) + "\" @M" +
              std::to_string(i + 1) + "()\n";
    text += "}\n";
  }
  text += "}\n";
  auto top = parse(text, /*verify=*/false);
  ASSERT_TRUE(top);
  InstanceGraph graph(circuitOf(*top));
  InstancePathCache cache(graph);

  auto deepest = cache.getAbsolutePaths(
      module(graph, "M" + std::to_string(depth - 1)));
  ASSERT_EQ(deepest.size(), 1u);
  ASSERT_EQ(deepest[0].size(), depth - 1);
  EXPECT_EQ(igraph::InstanceOpInterface(deepest[0].front()).getInstanceName(), "i1");
  EXPECT_EQ(igraph::InstanceOpInterface(deepest[0].back()).getInstanceName(),
            "i" + std::to_string(depth - 1));
  auto middle = cache.getAbsolutePaths(module(graph, "M50000"));
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_EQ(middle[0], deepest[0].take_front(50000));

  // Relative to an ancestor, the path starts below it.
  auto *ancestor = graph.lookup(mlir::StringAttr::get(&context, "M99990"));
  EXPECT_EQ(paths(cache.getRelativePaths(
                module(graph, "M" + std::to_string(depth - 1)), ancestor)),
            (std::vector<std::string>{"i99991/i99992/i99993/i99994/i99995/"
                                      "i99996/i99997/i99998/i99999"}));

  // The outermost instance occurs in every path; replacing it is seen by all.
  igraph::InstanceOpInterface first = deepest[0].front();
  mlir::OpBuilder builder(first);
  auto renamed = llvm::cast<igraph::InstanceOpInterface>(
      builder.clone(*first.getOperation()));
  renamed->setAttr("name", builder.getStringAttr("j1"));
  graph.replaceInstance(first, renamed);
  cache.replaceInstance(first, renamed);
  first->erase();
  EXPECT_EQ(paths(deepest)[0].substr(0, 6), "j1/i2/");
  EXPECT_EQ(paths(middle)[0].substr(0, 6), "j1/i2/");
}

TEST_F(InstanceGraphTest, EraseRecordsAndNodes) {
  auto top = parse(kDesign);
  InstanceGraph graph(circuitOf(*top));
  auto *topNode = graph.getTopLevelNode();
  auto *b = graph.lookup(mlir::StringAttr::get(&context, "B"));
  auto *c = graph.lookup(mlir::StringAttr::get(&context, "C"));

  // Erasing a record removes it from its parent's instances and its target's
  // uses, and nothing else.
  (*std::next(topNode->begin()))->erase();
  EXPECT_EQ(edges(*topNode),
            (std::vector<std::string>{"Top.a1->A", "Top.a2->A", "Top.ch->A",
                                      "Top.ch->B", "Top.ch->C", "Top.o->K"}));
  EXPECT_EQ(edges(b->uses()), (std::vector<std::string>{"Top.ch->B"}));

  // Erasing a node erases its records first.
  auto uName = mlir::StringAttr::get(&context, "U");
  graph.erase(graph.lookup(uName));
  EXPECT_EQ(graph.lookupOrNull(uName), nullptr);
  EXPECT_EQ(names(graph), (std::vector<std::string>{"Top", "A", "B", "C", "K",
                                                    "E"}));
  EXPECT_EQ(edges(c->uses()),
            (std::vector<std::string>{"Top.ch->C", "A.ca->C", "B.cb->C"}));
  // The module itself stays in the IR.
  EXPECT_TRUE(circuitOf(*top).lookupSymbol("U"));

  // A module added later gets the records of its body and goes last; its
  // uses are appended after the existing ones.
  auto *uOp = circuitOf(*top).lookupSymbol("U");
  mlir::OpBuilder builder(uOp);
  auto *copy = builder.clone(*uOp);
  mlir::SymbolTable::setSymbolName(copy, "U2");
  auto *u2 = graph.addModule(llvm::cast<igraph::ModuleOpInterface>(copy));
  EXPECT_EQ(name(*std::prev(graph.end())), "U2");
  EXPECT_EQ(edges(*u2), (std::vector<std::string>{"U2.cu->C"}));
  EXPECT_EQ(edges(c->uses()), (std::vector<std::string>{"Top.ch->C", "A.ca->C",
                                                        "B.cb->C", "U2.cu->C"}));
  // addInstance appends to both lists.
  auto inst = (*u2->begin())->getInstance();
  auto *e = graph.lookup(mlir::StringAttr::get(&context, "E"));
  u2->addInstance(inst, e);
  EXPECT_EQ(edges(*u2), (std::vector<std::string>{"U2.cu->C", "U2.cu->E"}));
  EXPECT_EQ(edges(e->uses()), (std::vector<std::string>{"U2.cu->E"}));
  // A module that is not in the graph has no node.
  builder.setInsertionPoint(uOp);
  auto *stray = builder.clone(*uOp);
  mlir::SymbolTable::setSymbolName(stray, "Stray");
  EXPECT_EQ(graph.lookup(llvm::cast<igraph::ModuleOpInterface>(stray)),
            nullptr);
}

TEST_F(InstanceGraphTest, BuiltFromEitherAnchorAsAnAnalysis) {
  auto top = parse(kDesign);
  mlir::ModuleAnalysisManager mam(*top, /*passInstrumentor=*/nullptr);
  mlir::AnalysisManager am = mam;
  auto &fromModule = am.getAnalysis<InstanceGraph>();
  auto &fromCircuit = am.getChildAnalysis<InstanceGraph>(circuitOf(*top));
  EXPECT_NE(&fromModule, &fromCircuit);
  EXPECT_EQ(fromModule.getCircuit(), circuitOf(*top));
  EXPECT_EQ(fromCircuit.getCircuit(), circuitOf(*top));
  EXPECT_EQ(names(fromModule), names(fromCircuit));
}

TEST_F(InstanceGraphTest, NoTopLevelNodeWhenTheCircuitNamesNoModule) {
  auto top = parse(R"mlir(
firrtl.circuit "Missing" {
  firrtl.module @A() {
    firrtl.instance "a" @A()
  }
}
)mlir",
                   /*verify=*/false);
  ASSERT_TRUE(top);
  InstanceGraph graph(circuitOf(*top));
  EXPECT_EQ(graph.getTopLevelNode(), nullptr);
  EXPECT_EQ(names(graph), (std::vector<std::string>{"A"}));
  InstancePathCache cache(graph);
  EXPECT_TRUE(cache.getAbsolutePaths(module(graph, "A")).empty());

  // The recursion check has nothing to look at and succeeds.
  mlir::PassManager pm(&context);
  pm.enableVerifier(false);
  pm.nest<CircuitOp>().addPass(createCheckRecursiveInstantiation());
  EXPECT_TRUE(mlir::succeeded(pm.run(*top)));
}

// DOT output: each module a node labelled by name, each instance an edge
// labelled by the instance name, the circuit name as the title.
TEST_F(InstanceGraphTest, WritesDOTWithModuleAndInstanceLabels) {
  auto top = parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "leaf1" @Leaf()
    firrtl.instance "leaf2" @Leaf()
  }
  firrtl.module private @Leaf() {}
}
)mlir");
  InstanceGraph graph(circuitOf(*top));
  std::string text;
  llvm::raw_string_ostream os(text);
  llvm::WriteGraph(os, &graph, false, "Top");
  EXPECT_NE(text.find("digraph \"Top\""), std::string::npos) << text;
  EXPECT_NE(text.find("label=\"{Top}\""), std::string::npos) << text;
  EXPECT_NE(text.find("label=\"{Leaf}\""), std::string::npos) << text;
  EXPECT_NE(text.find("[label=\"leaf1\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("[label=\"leaf2\"]"), std::string::npos) << text;
  auto count = [&](llvm::StringRef needle) {
    return llvm::StringRef(text).count(needle);
  };
  EXPECT_EQ(count("shape=record"), 2u) << text;
  EXPECT_EQ(count(" -> "), 2u) << text;

  auto single = parse(R"mlir(
firrtl.circuit "Solo" {
  firrtl.module @Solo() {}
}
)mlir");
  InstanceGraph soloGraph(circuitOf(*single));
  std::string soloText;
  llvm::raw_string_ostream soloOs(soloText);
  llvm::WriteGraph(soloOs, &soloGraph, false, "Solo");
  EXPECT_EQ(llvm::StringRef(soloText).count("shape=record"), 1u) << soloText;
  EXPECT_EQ(llvm::StringRef(soloText).count(" -> "), 0u) << soloText;
  EXPECT_NE(soloText.find("label=\"{Solo}\""), std::string::npos) << soloText;
}

} // namespace
