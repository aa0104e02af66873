// Annotations, annotation sets, annotation targets, the target path grammar
// and its resolution against a circuit, and the per-module target caches.

#include "norvex/Dialect/FIRRTL/AnnoTarget.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/TargetPath.h"
#include "TestSupport.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/Verifier.h"
#include <string>
#include <vector>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Top instantiates Child as "c", Child instantiates the extmodule Leaf as
// "gc". Top's port "dup" shares its name with a wire; "twice" names two
// wires.
constexpr StringLiteral circuitText = R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock,
                     input %in: !firrtl.Bundle<a: UInt<1>, b: Vec<4, UInt<8>>>,
                     output %dup: !firrtl.UInt<8>, input %en: !firrtl.UInt<1>) {
    %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.Bundle<p: UInt<1>, q: Vec<2, UInt<2>>>)
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: Vec<3, Bundle<c: UInt<1>, d: UInt<2>>>>
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<8>
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %dupw = firrtl.wire "dup" : !firrtl.UInt<8>
    %t1 = firrtl.wire "twice" : !firrtl.UInt<1>
    %t2 = firrtl.wire "twice" : !firrtl.UInt<2>
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<4, UInt<8>>
    firrtl.printf %clock, %en, "hi"() name "pr" : !firrtl.Clock, !firrtl.UInt<1>
    firrtl.when %en : !firrtl.UInt<1> {
      %inner = firrtl.wire "inner" : !firrtl.UInt<1>
    }
  }
  firrtl.module private @Child(input %x: !firrtl.UInt<8>,
                               output %y: !firrtl.Bundle<p: UInt<1>, q: Vec<2, UInt<2>>>) {
    %g = firrtl.wire "g" : !firrtl.UInt<1>
    %gc.a = firrtl.instance "gc" @Leaf(input a: !firrtl.UInt<1>)
  }
  firrtl.extmodule private @Leaf(input a: !firrtl.UInt<1>)
}
)mlir";

// Exercises annotation handling from single dictionaries up to whole target paths, comparing
// results with attributes, ops or messages spelled out in the tests. Tests that need IR call parse
// first, then find modules and ops by name and build attributes from text in the same context.
// Sharing the context matters because MLIR uniques attributes there, so equal contents compare
// equal. Path tests lead from text to tokens, and then through a SymbolTable and a
// CircuitTargetCache to a target and a field number. The TargetPathTest tests work on plain
// strings and need no context.
class AnnotationTest : public test::CircuitTest {
protected:
  // Has to run before getModule, getOp or any use of circuit. Tests with their own IR pass it as
  // text; the rest share circuitText.
  void parse(StringRef text = circuitText) {
    // A fatal failure in the base class only returns from that function. The wrapper notices it
    // and leaves this one too, before circuit is read from a module that did not parse.
    ASSERT_NO_FATAL_FAILURE(CircuitTest::parse(text));
    circuit = CircuitTest::circuit();
  }

  // Looks only at ops directly in the circuit body, which is where modules live. Extmodules match
  // as well, because the search goes by the FModuleLike interface. A miss is recorded as a test
  // failure and gives a null module.
  FModuleLike getModule(StringRef name) {
    for (auto m : circuit.getBodyBlock()->getOps<FModuleLike>())
      if (m.getModuleName() == name)
        return m;
    ADD_FAILURE() << "no module " << name.str();
    return {};
  }

  /// The first op in `moduleName` whose "name" is `name`.
  Operation *getOp(StringRef moduleName, StringRef name) {
    Operation *found = nullptr;
    // The walk also enters nested regions, which is how "inner" inside the when block is found. It
    // does not stop at a match, so the !found test is what keeps the first one: "twice" gives the
    // UInt<1> wire, not the UInt<2> one. Ports are not ops, so "dup" gives the wire.
    getModule(moduleName)->walk([&](Operation *op) {
      auto attr = op->getAttrOfType<StringAttr>("name");
      if (!found && attr && attr.getValue() == name)
        found = op;
    });
    EXPECT_TRUE(found) << "no op " << name.str();
    return found;
  }

  // The cast asserts if the text parses to some other kind of attribute, so a typing slip in a
  // test shows up here and not in a later comparison.
  DictionaryAttr dict(StringRef text) {
    return cast<DictionaryAttr>(parseAttribute(text, &context));
  }
  ArrayAttr array(StringRef text) {
    return cast<ArrayAttr>(parseAttribute(text, &context));
  }

  // A handle that does not own the op. It is null until parse has succeeded.
  CircuitOp circuit;
};

/// Collects the diagnostics emitted while it lives.
struct DiagnosticCollector {
  // Returning success marks a diagnostic as handled, so it does not travel on to handlers
  // registered earlier. Expected errors are therefore captured here and not printed.
  explicit DiagnosticCollector(MLIRContext *context)
      : handler(context, [this](Diagnostic &diag) {
          messages.push_back(diag.str());
          locations.push_back(diag.getLocation());
          return success();
        }) {}
  std::vector<std::string> messages;
  std::vector<Location> locations;
  // Declared last on purpose: members are built in order and destroyed in reverse. The handler
  // writes into the two vectors through this, so they must exist before it is registered and
  // outlive its removal.
  ScopedDiagnosticHandler handler;
};

//===----------------------------------------------------------------------===//
// Annotation
//===----------------------------------------------------------------------===//

TEST_F(AnnotationTest, FieldIDAnyWidthAndRebase) {
  // The same number in four integer types must read back as 5. IntegerAttr::getInt accepts only
  // signless and index types, so the ui8 and si16 rows cover values that it would assert on.
  for (StringRef text :
       {"{class = \"A\", \"norvex.fieldID\" = 5 : i64}",
        "{class = \"A\", \"norvex.fieldID\" = 5 : i32}",
        "{class = \"A\", \"norvex.fieldID\" = 5 : ui8}",
        "{class = \"A\", \"norvex.fieldID\" = 5 : si16}"})
    EXPECT_EQ(Annotation(dict(text)).getFieldID(), 5u) << text.str();
  // A missing key reads as 0, the number that stands for the whole value and not one of its
  // fields.
  EXPECT_EQ(Annotation(dict("{class = \"A\"}")).getFieldID(), 0u);

  auto anno = dict("{class = \"A\", \"norvex.fieldID\" = 5 : i64}");
  Annotation rebased(anno, 7);
  auto id = rebased.getMember<IntegerAttr>("norvex.fieldID");
  ASSERT_TRUE(id);
  // Re-basing writes a signless i32 whatever the old type was: here 5 : i64 becomes 7 : i32. Code
  // that compares dictionaries depends on one fixed type, since 7 : i64 would be a different
  // attribute.
  EXPECT_TRUE(id.getType().isSignlessInteger(32));
  EXPECT_EQ(id.getInt(), 7);
  EXPECT_EQ(rebased.getClass(), "A");

  // Field 0 is stored by leaving the key out, not as an explicit 0. An annotation on the whole
  // value thus has one spelling and equals a dictionary that never had the key.
  Annotation zero(anno, 0);
  EXPECT_FALSE(zero.getMember("norvex.fieldID"));
  EXPECT_EQ(zero.getDict(), dict("{class = \"A\"}"));
  // Re-basing a dictionary without the key to 0 leaves it unchanged.
  EXPECT_EQ(Annotation(dict("{class = \"A\"}"), 0).getDict(),
            dict("{class = \"A\"}"));
}

TEST_F(AnnotationTest, Members) {
  Annotation anno(dict("{class = \"A\", x = 1 : i32}"));
  EXPECT_EQ(anno.getClass(), "A");
  EXPECT_EQ(anno.getClassAttr(), StringAttr::get(&context, "A"));
  EXPECT_TRUE(anno.isClass("A"));
  // With several names, isClass is true if one of them matches, wherever it stands in the list.
  EXPECT_TRUE(anno.isClass("B", "A"));
  EXPECT_FALSE(anno.isClass("B", "C"));
  EXPECT_TRUE(anno.getMember<IntegerAttr>("x"));
  // The typed getter gives null when the member exists but has another kind, so callers can't tell
  // "absent" from "wrong type" by this call alone.
  EXPECT_FALSE(anno.getMember<StringAttr>("x"));

  auto original = anno.getDict();
  // setMember covers both cases: "y" is new and gets added, while "x" is present and changes from
  // an integer to a string.
  anno.setMember("y", StringAttr::get(&context, "v"));
  anno.setMember("x", StringAttr::get(&context, "w"));
  EXPECT_EQ(anno.getDict(), dict("{class = \"A\", x = \"w\", y = \"v\"}"));
  anno.removeMember("x");
  // Removing a key that is not there is allowed and changes nothing.
  anno.removeMember("absent");
  EXPECT_EQ(anno.getDict(), dict("{class = \"A\", y = \"v\"}"));
  // The original dictionary is a value and stays as it was.
  EXPECT_EQ(original, dict("{class = \"A\", x = 1 : i32}"));

  // Without a class, getClass gives an empty string and getClassAttr a null attribute, so both can
  // be called on such a dictionary.
  Annotation noClass(dict("{x = 1}"));
  EXPECT_EQ(noClass.getClass(), "");
  EXPECT_FALSE(noClass.getClassAttr());
}

//===----------------------------------------------------------------------===//
// AnnotationSet
//===----------------------------------------------------------------------===//

TEST_F(AnnotationTest, SetQueriesAndEdits) {
  // Two entries share class "A" and differ only in n. This lets the test tell "the first match"
  // from "some match", and shows that removal by class takes both.
  AnnotationSet set(array("[{class = \"A\", n = 1}, {class = \"B\"}, "
                          "{class = \"A\", n = 2}]"));
  EXPECT_EQ(set.size(), 3u);
  std::vector<std::string> classes;
  for (auto anno : set)
    classes.push_back(anno.getClass().str());
  EXPECT_EQ(classes, (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_TRUE(set.hasAnnotation("B"));
  EXPECT_TRUE(set.hasAnnotation("X", "B"));
  EXPECT_FALSE(set.hasAnnotation("X", "Y"));
  EXPECT_TRUE(set.hasAnnotation(StringAttr::get(&context, "A")));
  // Lookup by class returns the first match in array order: n = 1, not 2.
  EXPECT_EQ(set.getAnnotation("A").getMember<IntegerAttr>("n").getInt(), 1);
  EXPECT_FALSE(set.getAnnotation("X"));

  EXPECT_FALSE(set.hasDontTouch());
  // The edit methods return whether the set changed. Adding twice gives true, then false, and the
  // set holds one such annotation, not two.
  EXPECT_TRUE(set.addDontTouch());
  EXPECT_FALSE(set.addDontTouch());
  EXPECT_TRUE(set.hasDontTouch());
  // New annotations go to the end: three entries were there, so this one lands at index 3.
  EXPECT_EQ(set[3].getDict(),
            dict("{class = \"firrtl.transforms.DontTouchAnnotation\"}"));
  EXPECT_TRUE(set.removeDontTouch());
  EXPECT_FALSE(set.removeDontTouch());
  EXPECT_EQ(set.size(), 3u);

  // Both overloads append in call order. From three entries the set grows to five, with "C" at
  // index 3 and "D" at index 4.
  set.addAnnotations(ArrayRef<Annotation>{Annotation(dict("{class = \"C\"}"))});
  set.addAnnotations(array("[{class = \"D\"}]"));
  EXPECT_EQ(set.size(), 5u);
  EXPECT_EQ(set[4].getClass(), "D");

  // The predicate sees every annotation once, in order.
  std::vector<std::string> seen;
  EXPECT_TRUE(set.removeAnnotations([&](Annotation anno) {
    seen.push_back(anno.getClass().str());
    return anno.getClass() == "A";
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "A", "C", "D"}));
  // Entries that survive a removal keep their relative order: A, B, A, C, D becomes B, C, D.
  EXPECT_EQ(set.getArrayAttr(), array("[{class = \"B\"}, {class = \"C\"}, "
                                      "{class = \"D\"}]"));
  EXPECT_FALSE(set.removeAnnotations("A"));
  EXPECT_TRUE(set.removeAnnotations("C"));
  EXPECT_EQ(set.size(), 2u);

  AnnotationSet empty(&context);
  EXPECT_TRUE(empty.empty());
  // The two getters differ only for an empty set. This one gives a null attribute, while
  // getArrayAttr gives a real array with no elements, which still tests as true because the check
  // is for null and not for length.
  EXPECT_FALSE(empty.getArrayAttrIfNotEmpty());
  EXPECT_TRUE(empty.getArrayAttr());
  EXPECT_TRUE(empty.addDontTouch());
  EXPECT_EQ(empty.size(), 1u);
}

TEST_F(AnnotationTest, ApplyToOperationInherentAndDiscardable) {
  parse();
  // The two ops stand for the two storage forms: the wire declares "annotations" as an inherent
  // attribute, the printf does not.
  auto *wire = getOp("Top", "w");
  auto *printf = getOp("Top", "pr");
  auto annos = array("[{class = \"A\"}]");
  AnnotationSet set(annos);
  AnnotationSet empty(&context);

  // Inherent: the empty set is written as an empty array.
  EXPECT_TRUE(set.applyToOperation(wire));
  EXPECT_EQ(AnnotationSet(wire), set);
  // The result says whether the stored attribute changed, not whether the set is empty, so writing
  // the same set again gives false.
  EXPECT_FALSE(set.applyToOperation(wire));
  EXPECT_TRUE(empty.applyToOperation(wire));
  // getInherentAttr gives an optional: no value means the op does not know the name, and a null
  // inside means it knows the name but nothing is set. Both must be ruled out before the array is
  // read.
  auto stored = wire->getInherentAttr("annotations");
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ(*stored, ArrayAttr::get(&context, {}));
  EXPECT_FALSE(empty.applyToOperation(wire));

  // Discardable: the empty set removes the attribute.
  EXPECT_FALSE(printf->getInherentAttr("annotations").has_value());
  // getInherentAttr had no value for this op, so the set has to end up among the discardable
  // attributes, where the next check looks for it.
  EXPECT_TRUE(set.applyToOperation(printf));
  EXPECT_EQ(printf->getDiscardableAttr("annotations"), annos);
  EXPECT_EQ(AnnotationSet(printf), set);
  EXPECT_FALSE(set.applyToOperation(printf));
  EXPECT_TRUE(empty.applyToOperation(printf));
  EXPECT_FALSE(printf->getDiscardableAttr("annotations"));
  EXPECT_FALSE(empty.applyToOperation(printf));
}

// Ops that have no inherent attributes at all (no properties): their
// "annotations" is discardable, so an empty set removes it.
TEST_F(AnnotationTest, EmptySetRemovesAnnotationsOfOpsWithoutProperties) {
  // Has to precede parse, because "test.op" has no registered dialect and the text would be
  // rejected.
  context.allowUnregisteredDialects();
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>) {
    firrtl.skip
    firrtl.connect %b, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    "test.op"() : () -> ()
  }
}
)mlir");
  auto annos = array("[{class = \"A\"}]");
  AnnotationSet set(annos);
  AnnotationSet empty(&context);

  SmallVector<Operation *> ops;
  circuit->walk([&](Operation *op) {
    if (isa<SkipOp, ConnectOp>(op) || op->getName().getStringRef() == "test.op")
      ops.push_back(op);
  });
  // Stops the test if an op was missed; otherwise the loop would quietly check fewer ops than
  // intended.
  ASSERT_EQ(ops.size(), 3u);
  for (Operation *op : ops) {
    std::string what = op->getName().getStringRef().str();
    EXPECT_TRUE(set.applyToOperation(op)) << what;
    EXPECT_EQ(op->getDiscardableAttr("annotations"), annos) << what;
    EXPECT_EQ(AnnotationSet(op), set) << what;
    EXPECT_FALSE(set.applyToOperation(op)) << what;
    EXPECT_TRUE(empty.applyToOperation(op)) << what;
    EXPECT_FALSE(op->getDiscardableAttr("annotations")) << what;
    // getAttr looks at inherent and discardable attributes alike, so this also rules out an empty
    // array left behind under the same name.
    EXPECT_FALSE(op->getAttr("annotations")) << what;
    EXPECT_FALSE(empty.applyToOperation(op)) << what;
  }
}

TEST_F(AnnotationTest, ApplyToPortRecreatesArray) {
  parse();
  auto top = getModule("Top");
  auto *inst = getOp("Top", "c");
  // A module, an instance and a memory each keep "portAnnotations", but count ports differently:
  // the module from its port list, the other two with one result per port.
  auto *mem = getOp("Top", "m");
  AnnotationSet set(array("[{class = \"A\"}]"));
  AnnotationSet empty(&context);
  auto emptyArray = ArrayAttr::get(&context, {});

  for (Operation *op : {top.getOperation(), inst, mem}) {
    size_t numPorts = isa<FModuleLike>(op) ? top.getNumPorts()
                                            : op->getNumResults();
    // Ops without port annotations hold an empty array, not one empty entry per port. Readers of
    // the attribute must accept both lengths: zero and the number of ports.
    ASSERT_TRUE(op->getAttrOfType<ArrayAttr>("portAnnotations").empty());
    // Nothing to write: the array stays empty.
    EXPECT_FALSE(empty.applyToPort(op, 0));
    EXPECT_TRUE(op->getAttrOfType<ArrayAttr>("portAnnotations").empty());

    // The last port is the hardest case, as every slot before it must be filled in too. It is port
    // 3 of 4 for the module, 1 of 2 for the instance and 0 of 1 for the memory.
    unsigned port = numPorts - 1;
    EXPECT_TRUE(set.applyToPort(op, port));
    auto all = op->getAttrOfType<ArrayAttr>("portAnnotations");
    // The first real write expands the empty array to full length. For the module the result is
    // [[], [], [], [A]], so that an index into the array is a port number.
    ASSERT_EQ(all.size(), numPorts);
    for (unsigned i = 0; i != numPorts; ++i)
      EXPECT_EQ(all[i], i == port ? set.getArrayAttr() : emptyArray);
    EXPECT_EQ(AnnotationSet::forPort(op, port), set);
    EXPECT_FALSE(set.applyToPort(op, port));
    // Clearing the only annotated port still counts as a change. The check that follows goes
    // through forPort, so it holds for a full-length array of empty entries as well as for a
    // shortened one.
    EXPECT_TRUE(empty.applyToPort(op, port));
    EXPECT_TRUE(AnnotationSet::forPort(op, port).empty());
  }
}

TEST_F(AnnotationTest, StaticRemovalAndQueries) {
  parse();
  auto *wire = getOp("Top", "w");
  auto *printf = getOp("Top", "pr");
  // Class "A" stands first and last, so a removal that stopped at the first match, or skipped an
  // element after erasing one, would be noticed below.
  AnnotationSet(array("[{class = \"A\"}, {class = \"B\"}, "
                      "{class = \"firrtl.transforms.DontTouchAnnotation\"}, "
                      "{class = \"A\"}]"))
      .applyToOperation(wire);

  // The static forms work on the op directly: they read its attribute, and the removals write the
  // remainder back.
  EXPECT_TRUE(AnnotationSet::hasAnnotation(wire, "B"));
  EXPECT_TRUE(AnnotationSet::hasAnnotation(wire, "X", "A"));
  EXPECT_FALSE(AnnotationSet::hasAnnotation(wire, "X", "Y"));

  std::vector<std::string> seen;
  EXPECT_TRUE(AnnotationSet::removeAnnotations(wire, [&](Annotation anno) {
    seen.push_back(anno.getClass().str());
    return anno.getClass() == "A";
  }));
  // Four calls for four annotations: the predicate also sees the DontTouch entry, which gets no
  // special treatment here.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.front(), "A");
  EXPECT_EQ(seen.back(), "A");
  EXPECT_FALSE(AnnotationSet::removeAnnotations(wire, "A"));
  EXPECT_TRUE(AnnotationSet::removeDontTouch(wire));
  EXPECT_FALSE(AnnotationSet::removeDontTouch(wire));
  EXPECT_TRUE(AnnotationSet::removeAnnotations(wire, "B"));
  EXPECT_TRUE(AnnotationSet(wire).empty());
  // Nothing left: the query is false and nothing more is removed.
  EXPECT_FALSE(AnnotationSet::hasAnnotation(wire, "B"));
  EXPECT_FALSE(AnnotationSet::removeAnnotations(wire, "B"));

  // Missing, non-array and empty "annotations" are all "no annotation".
  EXPECT_FALSE(AnnotationSet::hasAnnotation(printf, "A"));
  EXPECT_FALSE(AnnotationSet::removeAnnotations(printf, "A"));
  // A string under this name is a legal discardable attribute, so the readers must check the kind
  // before treating it as an array.
  printf->setDiscardableAttr("annotations", StringAttr::get(&context, "A"));
  EXPECT_FALSE(AnnotationSet::hasAnnotation(printf, "A"));
  EXPECT_TRUE(AnnotationSet(printf).empty());
  printf->setDiscardableAttr("annotations", ArrayAttr::get(&context, {}));
  EXPECT_FALSE(AnnotationSet::hasAnnotation(printf, "A"));

  // Port annotations: the predicate sees (port, annotation) in order.
  auto top = getModule("Top");
  // Ports 0 and 2 get annotations and port 1 stays empty, so the visit order below shows that port
  // numbers are kept and not counted over annotated ports only.
  AnnotationSet(array("[{class = \"A\"}, {class = \"B\"}]"))
      .applyToPort(top, 0);
  AnnotationSet(array("[{class = \"A\"}]")).applyToPort(top, 2);
  std::vector<std::pair<unsigned, std::string>> visited;
  // One lambda serves several calls, and visited keeps growing. Its contents are compared right
  // after the first call, before later calls can add to it.
  auto removeA = [&](unsigned port, Annotation anno) {
    visited.push_back({port, anno.getClass().str()});
    return anno.getClass() == "A";
  };
  EXPECT_TRUE(AnnotationSet::removePortAnnotations(top, removeA));
  EXPECT_EQ(visited, (std::vector<std::pair<unsigned, std::string>>{
                         {0, "A"}, {0, "B"}, {2, "A"}}));
  // Each port is filtered by itself: port 0 keeps "B", while port 2 loses its only entry.
  EXPECT_EQ(AnnotationSet::forPort(top, 0).getArrayAttr(),
            array("[{class = \"B\"}]"));
  EXPECT_TRUE(AnnotationSet::forPort(top, 2).empty());
  // Port 0 still holds "B", so the predicate runs again, but it rejects nothing and the result is
  // false.
  EXPECT_FALSE(AnnotationSet::removePortAnnotations(top, removeA));
  // An op without port annotations has nothing to remove.
  EXPECT_FALSE(
      AnnotationSet::removePortAnnotations(getOp("Top", "c"), removeA));
}

//===----------------------------------------------------------------------===//
// Targets
//===----------------------------------------------------------------------===//

TEST_F(AnnotationTest, TargetProperties) {
  parse();
  auto top = getModule("Top");
  auto *wire = getOp("Top", "w");
  auto *inst = getOp("Top", "c");
  auto *mem = getOp("Top", "m");

  // For an op inside a module this is the enclosing module, and for a module it is the module
  // itself.
  EXPECT_EQ(OpAnnoTarget(wire).getModule(), top);
  EXPECT_EQ(OpAnnoTarget(top).getModule(), top);
  EXPECT_EQ(PortAnnoTarget(top, 1).getModule(), top);
  // A port of an instance belongs to the module that contains the instance, here Top, and not to
  // the instantiated Child.
  EXPECT_EQ(PortAnnoTarget(inst, 1).getModule(), top);
  EXPECT_FALSE(OpAnnoTarget(circuit).getModule());

  EXPECT_EQ(OpAnnoTarget(wire).getType(), wire->getResult(0).getType());
  EXPECT_FALSE(OpAnnoTarget(top).getType());
  EXPECT_FALSE(OpAnnoTarget(inst).getType());
  // The memory has just one result, yet as a whole it has no type: its results are ports, and a
  // type is only given for a chosen port, as for instances.
  EXPECT_FALSE(OpAnnoTarget(mem).getType());
  EXPECT_EQ(PortAnnoTarget(top, 1).getType(), top.getPortType(1));
  EXPECT_EQ(PortAnnoTarget(inst, 1).getType(), inst->getResult(1).getType());
  EXPECT_EQ(PortAnnoTarget(mem, 0).getType(), mem->getResult(0).getType());

  EXPECT_EQ(OpAnnoTarget(wire).getPortNo(), AnnoTarget::noPort);
  // The port number decides the kind of a plain AnnoTarget: noPort makes it an op target, and a
  // real index, including 0, a port target.
  EXPECT_TRUE(AnnoTarget(wire, AnnoTarget::noPort).isa<OpAnnoTarget>());
  EXPECT_FALSE(AnnoTarget(wire, AnnoTarget::noPort).isa<PortAnnoTarget>());
  EXPECT_TRUE(AnnoTarget(top, 0).isa<PortAnnoTarget>());
  // Casting an empty target gives another empty target, so code can test the result without
  // checking for null first.
  EXPECT_FALSE(AnnoTarget().dyn_cast<OpAnnoTarget>());

  // Annotations go to the op, or to the port's slot of "portAnnotations".
  AnnotationSet set(array("[{class = \"A\"}]"));
  // The targets are stored as the base type, so this also checks that reading and writing pick the
  // right storage once the static type is gone.
  for (AnnoTarget target : {AnnoTarget(OpAnnoTarget(wire)),
                            AnnoTarget(PortAnnoTarget(top, 2)),
                            AnnoTarget(PortAnnoTarget(inst, 1)),
                            AnnoTarget(PortAnnoTarget(mem, 0))}) {
    EXPECT_TRUE(target.getAnnotations().empty());
    target.setAnnotations(set);
    EXPECT_EQ(target.getAnnotations(), set);
  }
  EXPECT_EQ(AnnotationSet(wire), set);
  EXPECT_EQ(AnnotationSet::forPort(top, 2), set);
  // Writing port 2 must leave its neighbour and the module's own annotations alone; these two are
  // easy to mix up because they sit on the same op.
  EXPECT_TRUE(AnnotationSet::forPort(top, 1).empty());
  EXPECT_TRUE(AnnotationSet(top).empty());
}

TEST_F(AnnotationTest, TargetInDiagnostic) {
  parse();
  auto top = getModule("Top");
  // Must exist before the errors are emitted. Each one is reported when its temporary dies at the
  // end of the statement, so the messages arrive in source order.
  DiagnosticCollector diags(&context);
  auto loc = top.getLoc();
  emitError(loc) << "[" << OpAnnoTarget(getOp("Top", "w")) << "]";
  emitError(loc) << "[" << PortAnnoTarget(top, 1) << "]";
  // An instance port prints the port's name, "y", without the instance name "c" before it.
  emitError(loc) << "[" << PortAnnoTarget(getOp("Top", "c"), 1) << "]";
  emitError(loc) << "[" << AnnoTarget() << "]";
  EXPECT_EQ(diags.messages,
            (std::vector<std::string>{"[w]", "[in]", "[y]",
                                      "[<<Unknown Anno Target>>]"}));
}

TEST_F(AnnotationTest, NLAReferenceAddsDeterministicSymbols) {
  // Sets up the naming cases: port %a already owns symbol "w", wire "s" has a symbol only on field
  // 1, wire "k" has one for the whole value, and one wire and one port have no name.
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.UInt<1> sym @w, input %b: !firrtl.UInt<1>,
                     input %p2: !firrtl.UInt<1> name "") {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    %s = firrtl.wire "s" sym [<@s_one, 1, public>] : !firrtl.Bundle<x: UInt<1>>
    %k = firrtl.wire "k" sym @kept : !firrtl.UInt<1>
    %e = firrtl.wire "" : !firrtl.UInt<1>
  }
}
)mlir");
  auto top = getModule("Top");
  // Built once from the symbols already in Top and shared by the calls below. It remembers names
  // it hands out, so the expected suffixes depend on the order of those calls.
  hw::InnerSymbolNamespace ns(top);
  auto topName = StringAttr::get(&context, "Top");
  auto ref = [&](StringRef sym) -> Attribute {
    return hw::InnerRefAttr::get(topName, StringAttr::get(&context, sym));
  };

  auto *w = getOp("Top", "w");
  // "w" is taken by a port symbol.
  EXPECT_EQ(OpAnnoTarget(w).getNLAReference(ns), ref("w_0"));
  auto sym = cast<hw::InnerSymbolOpInterface>(w).getInnerSymAttr();
  // The reference alone is not enough: the symbol must also have been attached to the wire, or the
  // reference would point at nothing.
  ASSERT_TRUE(sym);
  ASSERT_EQ(sym.size(), 1u);
  EXPECT_EQ(sym.getSymName().getValue(), "w_0");
  EXPECT_EQ(sym.begin()->getSymVisibility().getValue(), "public");
  // Asking again reuses the symbol.
  EXPECT_EQ(OpAnnoTarget(w).getNLAReference(ns), ref("w_0"));

  EXPECT_EQ(OpAnnoTarget(getOp("Top", "k")).getNLAReference(ns), ref("kept"));

  // A field symbol is kept beside the new one for field 0.
  auto *s = getOp("Top", "s");
  // The symbol on field 1 does not name the whole wire, so a second one is added for field 0. Its
  // name comes from the wire, and "s" is still free.
  EXPECT_EQ(OpAnnoTarget(s).getNLAReference(ns), ref("s"));
  auto sSym = cast<hw::InnerSymbolOpInterface>(s).getInnerSymAttr();
  EXPECT_EQ(sSym.size(), 2u);
  EXPECT_EQ(sSym.getSymIfExists(1).getValue(), "s_one");

  Operation *unnamed = nullptr;
  top->walk([&](WireOp wire) {
    if (wire.getName().empty())
      unnamed = wire;
  });
  ASSERT_TRUE(unnamed);
  // An empty name can't form a symbol, so "sym" is used as the base. The first user gets it
  // without a suffix.
  EXPECT_EQ(OpAnnoTarget(unnamed).getNLAReference(ns), ref("sym"));

  // Ports: an existing symbol, the port name, "sym" for an unnamed port.
  EXPECT_EQ(PortAnnoTarget(top, 0).getNLAReference(ns), ref("w"));
  EXPECT_EQ(PortAnnoTarget(top, 1).getNLAReference(ns), ref("b"));
  // As with the wire, the new symbol is stored on the port itself, not just returned.
  EXPECT_EQ(top.getPortSymbolAttr(1).getSymName().getValue(), "b");
  // The unnamed wire has already taken "sym", so the port gets "sym_0". Swapping the two checks
  // would swap the names.
  EXPECT_EQ(PortAnnoTarget(top, 2).getNLAReference(ns), ref("sym_0"));

  // A module is named by its symbol.
  EXPECT_EQ(OpAnnoTarget(top).getNLAReference(ns),
            FlatSymbolRefAttr::get(topName));
  // Runs the verifiers over the edited IR, to catch added symbols that clash or are malformed.
  EXPECT_TRUE(succeeded(mlir::verify(*module)));
}

//===----------------------------------------------------------------------===//
// Target paths
//===----------------------------------------------------------------------===//

TEST(TargetPathTest, Canonicalize) {
  // In the dotted form the first dot becomes "|", the second ">", and later ones stay as field
  // separators: C.M.r.f turns into ~C|M>r.f. Text that already has "|" only gains the leading "~",
  // and text with "~" is unchanged.
  struct Case {
    const char *input, *expected;
  } cases[] = {
      {"~C|M>r.f", "~C|M>r.f"},
      {"~C", "~C"},
      {"C|M/i:N>r", "~C|M/i:N>r"},
      {"C", "~C"},
      {"C.M", "~C|M"},
      {"C.M.r", "~C|M>r"},
      {"C.M.r.f", "~C|M>r.f"},
      {"C.M.r.f[3].g", "~C|M>r.f[3].g"},
  };
  for (auto &c : cases)
    EXPECT_EQ(canonicalizeTarget(c.input), c.expected) << c.input;
}

TEST(TargetPathTest, TokenizeAndRender) {
  auto tokens = tokenizePath("~C|M/i:N/j:O>r.f[3].g");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->circuit, "C");
  EXPECT_EQ(tokens->module, "M");
  // Instances are stored as (instance, module) pairs from the outside in: M holds i, which is an
  // N, and N holds j, which is an O.
  ASSERT_EQ(tokens->instances.size(), 2u);
  EXPECT_EQ(tokens->instances[0].first, "i");
  EXPECT_EQ(tokens->instances[0].second, "N");
  EXPECT_EQ(tokens->instances[1].first, "j");
  EXPECT_EQ(tokens->instances[1].second, "O");
  EXPECT_EQ(tokens->name, "r");
  ASSERT_EQ(tokens->components.size(), 3u);
  // The "." and the brackets are not part of the name. isIndex records which form was used, so
  // that rendering can restore it; the index itself stays text.
  EXPECT_EQ(tokens->components[0].name, "f");
  EXPECT_FALSE(tokens->components[0].isIndex);
  EXPECT_EQ(tokens->components[1].name, "3");
  EXPECT_TRUE(tokens->components[1].isIndex);
  EXPECT_FALSE(tokens->components[2].isIndex);

  // Canonical text renders back exactly and re-tokenises to the same parts.
  for (const char *text : {"~C", "~C|M", "~|M>r", "~C|M/i:N", "~C|M>r[0][12]",
                           "~C|M/i:N/j:O>r.f[3].g", "~C|M>p.a_b.c"}) {
    // One row, "~|M>r", has an empty circuit name. That is accepted when a module follows, while a
    // bare "~" is not.
    auto parsed = tokenizePath(text);
    ASSERT_TRUE(parsed) << text;
    // The tokens point into the text they were read from.
    std::string rendered = parsed->str();
    EXPECT_EQ(rendered, text);
    auto again = tokenizePath(rendered);
    ASSERT_TRUE(again) << text;
    // The two token sets point into different buffers, so equality has to compare the characters
    // and not the addresses.
    EXPECT_TRUE(*again == *parsed) << text;
  }

  // Tokens can also be filled in by hand; str adds the separators, with brackets for the component
  // whose second member is true.
  TokenAnnoTarget built;
  built.circuit = "C";
  built.module = "M";
  built.instances.push_back({"i", "N"});
  built.name = "r";
  built.components.push_back({"f", false});
  built.components.push_back({"3", true});
  EXPECT_EQ(built.str(), "~C|M/i:N>r.f[3]");
  // toVector appends to the buffer and does not clear it, hence the leading "x". The 16 resulting
  // characters also exceed the 8 stored inline, so the buffer must be able to grow.
  SmallString<8> buffer("x");
  built.toVector(buffer);
  EXPECT_EQ(buffer.str(), "x~C|M/i:N>r.f[3]");
}

TEST(TargetPathTest, MalformedHasNoTokens) {
  // The tokeniser takes canonical text only: "C|M" fails here although canonicalizeTarget would
  // turn it into a valid path. The other rows leave a part empty after a separator, break or
  // misuse brackets, or put a separator where it does not belong.
  for (const char *text :
       {"", "C|M", "~", "~C|", "~C|M>", "~C|M/", "~C|M/i", "~C|M/i:",
        "~C|M/:N", "~C|M/i:N>", "~C|M>r.", "~C|M>r..f", "~C|M>r[", "~C|M>r[1",
        "~C|M>r[]", "~C|M>r[a]", "~C|M>r[-1]", "~C|M>r]", "~C|M>r[1]x",
        "~C|M>r>s", "~C|M>a:b", "~C|M|N", "~C.D|M", "~C|M.N>r", "~C|M>r.f:g"})
    EXPECT_FALSE(tokenizePath(text)) << text;
}

TEST_F(AnnotationTest, ResolveTargets) {
  parse();
  SymbolTable symTbl(circuit);
  // Shared by the whole table, so rows after the first use of a module also check that cached
  // lookups give the same answers.
  CircuitTargetCache cache;
  auto top = getModule("Top");
  auto child = getModule("Child");
  auto leaf = getModule("Leaf");

  struct Case {
    const char *text;
    std::vector<const char *> path;
    AnnoTarget target;
    // Fields are numbered depth first, and 0 is the whole value. For w: a is 1, b is 2, b[0] is 3
    // with c and d at 4 and 5, b[1] is 6, so b[1].d is 8. For c.y.q[1] the first component picks
    // port y and counting restarts there: p 1, q 2, q[0] 3, q[1] 4.
    unsigned fieldIndex;
  } cases[] = {
      {"~Top", {}, OpAnnoTarget(circuit), 0},
      {"~Top|Child", {}, OpAnnoTarget(child), 0},
      {"~Top|Top>w", {}, OpAnnoTarget(getOp("Top", "w")), 0},
      {"~|Top>r", {}, OpAnnoTarget(getOp("Top", "r")), 0},
      {"~Top|Top>w.a", {}, OpAnnoTarget(getOp("Top", "w")), 1},
      {"~Top|Top>w.b[1].d", {}, OpAnnoTarget(getOp("Top", "w")), 8},
      {"~Top|Top>in.b[2]", {}, PortAnnoTarget(top, 1), 5},
      {"~Top|Top>c", {}, OpAnnoTarget(getOp("Top", "c")), 0},
      {"~Top|Top>c.y.q[1]", {}, PortAnnoTarget(getOp("Top", "c"), 1), 4},
      {"~Top|Top>m.r.data", {}, PortAnnoTarget(getOp("Top", "m"), 0), 4},
      {"~Top|Top>cm", {}, OpAnnoTarget(getOp("Top", "cm")), 0},
      {"~Top|Top>pr", {}, OpAnnoTarget(getOp("Top", "pr")), 0},
      {"~Top|Top>inner", {}, OpAnnoTarget(getOp("Top", "inner")), 0},
      // A port and a wire share the name: the port was recorded first.
      {"~Top|Top>dup", {}, PortAnnoTarget(top, 2), 0},
      {"~Top|Top/c:Child", {"c"}, OpAnnoTarget(child), 0},
      {"~Top|Top/c:Child>g", {"c"}, OpAnnoTarget(getOp("Child", "g")), 0},
      {"~Top|Top/c:Child/gc:Leaf>a", {"c", "gc"}, PortAnnoTarget(leaf, 0), 0},
      {"Top.Top.w.b[0].c", {}, OpAnnoTarget(getOp("Top", "w")), 4},
      {"Top.Child", {}, OpAnnoTarget(child), 0},
  };
  DiagnosticCollector diags(&context);
  for (auto &c : cases) {
    auto value = resolvePath(c.text, circuit, symTbl, cache);
    ASSERT_TRUE(value) << c.text;
    // The path lists the instances passed through, not the module they start from, so it is empty
    // for a target reached without any.
    std::vector<std::string> path;
    for (auto inst : value->instancePath)
      path.push_back(inst.getName().str());
    EXPECT_EQ(path, std::vector<std::string>(c.path.begin(), c.path.end()))
        << c.text;
    // Local and non-local are opposites and depend on the instance path alone; the field number
    // plays no part.
    EXPECT_EQ(value->isLocal(), c.path.empty()) << c.text;
    EXPECT_EQ(value->isNonLocal(), !c.path.empty()) << c.text;
    EXPECT_TRUE(value->annoTarget == c.target) << c.text;
    EXPECT_EQ(value->fieldIndex, c.fieldIndex) << c.text;
  }
  // Successful lookups must stay silent, including those where a port and a wire share a name.
  EXPECT_TRUE(diags.messages.empty());
}

TEST_F(AnnotationTest, ResolveErrors) {
  parse();
  SymbolTable symTbl(circuit);
  CircuitTargetCache cache;
  // The expected messages quote the type as it is printed, where only the outermost type carries
  // the "!firrtl." prefix.
  const char *wType = "!firrtl.Bundle<a: UInt<1>, b: Vec<3, Bundle<c: "
                      "UInt<1>, d: UInt<2>>>>";
  // Each row fails at a different step: circuit, module, instance path, name, then components. The
  // subtype quoted is the one reached so far: w.b[1].zz names the inner bundle, and w.b[3] the
  // vector whose valid indices are 0 to 2. An existing non-instance, Top/w:Child, is reported just
  // like a missing instance.
  struct Case {
    const char *text;
    std::string message;
  } cases[] = {
      {"~Other|Top>w", "circuit name doesn't match annotation 'Other'"},
      {"~Top|Nope>w", "module doesn't exist 'Nope'"},
      {"~Top|Top/x:Child>g", "cannot find instance 'x' in 'Top'"},
      {"~Top|Top/w:Child>g", "cannot find instance 'w' in 'Top'"},
      {"~Top|Top/c:Child/g:Leaf", "cannot find instance 'g' in 'Child'"},
      {"~Top|Top/c:Leaf>a", "instance 'c' does not instantiate 'Leaf'"},
      {"~Top|Top>nope", "cannot find name 'nope' in Top"},
      {"~Top|Top/c:Child>w", "cannot find name 'w' in Child"},
      {"~Top|Top>w.zz",
       std::string("cannot resolve field 'zz' in subtype '") + wType + "'"},
      {"~Top|Top>w.b[1].zz",
       "cannot resolve field 'zz' in subtype '!firrtl.Bundle<c: UInt<1>, d: "
       "UInt<2>>'"},
      {"~Top|Top>w.b[3]",
       "cannot resolve field '3' in subtype '!firrtl.Vec<3, Bundle<c: "
       "UInt<1>, d: UInt<2>>>'"},
      {"~Top|Top>w.a[0]",
       "index access '0' into non-vector type '!firrtl.UInt<1>'"},
      {"~Top|Top>w[0]",
       std::string("index access '0' into non-vector type '") + wType + "'"},
      {"~Top|Top>c.y.q.a",
       "cannot resolve field 'a' in subtype '!firrtl.Vec<2, UInt<2>>'"},
  };
  for (auto &c : cases) {
    // A new collector for each row makes the count below mean "one message for this path", not a
    // running total.
    DiagnosticCollector diags(&context);
    EXPECT_FALSE(resolvePath(c.text, circuit, symTbl, cache)) << c.text;
    ASSERT_EQ(diags.messages.size(), 1u) << c.text;
    EXPECT_EQ(diags.messages[0], c.message) << c.text;
    // Errors are placed at the circuit even when the module or op was already found.
    EXPECT_EQ(diags.locations[0], circuit.getLoc()) << c.text;
  }

  // Malformed text is left for the caller to report.
  DiagnosticCollector diags(&context);
  // The result is empty, as for the errors above, but nothing is emitted. A caller that wants a
  // message for bad syntax has to give its own.
  EXPECT_FALSE(resolvePath("~Top|Top>w[", circuit, symTbl, cache));
  EXPECT_TRUE(diags.messages.empty());
}

// Targets whose op has no typed value to descend into: field and index
// components are reported at the circuit instead of being looked up in a
// type that is not there.
TEST_F(AnnotationTest, ComponentsOfUntypedTargetsAreErrors) {
  // Covers ops that have no type as a whole: an instance, two kinds of memory, a memory port and a
  // printf.
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %c.x = firrtl.instance "c" @Leaf(input x: !firrtl.UInt<1>)
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<4, UInt<8>>
    %d, %p = chirrtl.memoryport "p" read %cm : !chirrtl.CMemory<4, UInt<8>>
    firrtl.printf %clock, %en, "hi"() name "pr" : !firrtl.Clock, !firrtl.UInt<1>
  }
  firrtl.extmodule private @Leaf(input x: !firrtl.UInt<1>)
}
)mlir");
  SymbolTable symTbl(circuit);
  CircuitTargetCache cache;

  struct Case {
    // A missing type prints as nothing, which is why the quotes in these messages are empty.
    const char *text, *message;
  } cases[] = {
      // The instance has no port "nope", and as a whole it has no type.
      {"~Top|Top>c.nope", "cannot resolve field 'nope' in subtype ''"},
      {"~Top|Top>c[0]", "index access '0' into non-vector type ''"},
      {"~Top|Top>m.nope", "cannot resolve field 'nope' in subtype ''"},
      {"~Top|Top>m[1]", "index access '1' into non-vector type ''"},
      {"~Top|Top>pr.a", "cannot resolve field 'a' in subtype ''"},
      {"~Top|Top>pr[0]", "index access '0' into non-vector type ''"},
      {"~Top|Top>cm[0]", "index access '0' into non-vector type ''"},
      {"~Top|Top>p.a", "cannot resolve field 'a' in subtype ''"},
  };
  // Rows with a field and rows with an index take different error branches, and both must cope
  // with the missing type.
  for (auto &c : cases) {
    DiagnosticCollector diags(&context);
    EXPECT_FALSE(resolvePath(c.text, circuit, symTbl, cache)) << c.text;
    ASSERT_EQ(diags.messages.size(), 1u) << c.text;
    EXPECT_EQ(diags.messages[0], c.message) << c.text;
    EXPECT_EQ(diags.locations[0], circuit.getLoc()) << c.text;
  }

  // The same names without components still resolve, to the ops.
  for (const char *text : {"~Top|Top>c", "~Top|Top>m", "~Top|Top>pr",
                           "~Top|Top>cm", "~Top|Top>p", "~Top|Top>c.x"})
    EXPECT_TRUE(resolvePath(text, circuit, symTbl, cache)) << text;
}

//===----------------------------------------------------------------------===//
// Target caches
//===----------------------------------------------------------------------===//

TEST_F(AnnotationTest, CacheContentsAndInsertOp) {
  parse();
  auto top = getModule("Top");
  auto child = getModule("Child");
  auto *wire = getOp("Top", "w");

  // The table is filled on construction from the ports and ops the module holds at that moment.
  // Ops created later must be passed to insertOp.
  AnnoTargetCache local(top);
  EXPECT_TRUE(local.getTargetForName("in") == PortAnnoTarget(top, 1));
  EXPECT_TRUE(local.getTargetForName("dup") == PortAnnoTarget(top, 2));
  // Two wires have this name and the first one in the module wins. getOp also returns the first,
  // so both sides mean the same wire.
  EXPECT_TRUE(local.getTargetForName("twice") ==
              OpAnnoTarget(getOp("Top", "twice")));
  EXPECT_TRUE(local.getTargetForName("w") == OpAnnoTarget(wire));
  EXPECT_FALSE(local.getTargetForName("nope"));

  // Only the named kinds with a non-empty name are recorded, and an existing
  // name keeps its entry.
  OpBuilder builder(wire->getBlock(), wire->getBlock()->end());
  // Clones of "w" supply the cases: one renamed to the empty string, one keeping the taken name
  // "w", and one with the new name "fresh".
  auto *unnamed = builder.clone(*wire);
  unnamed->setAttr("name", StringAttr::get(&context, ""));
  auto *again = builder.clone(*wire);
  auto *other = builder.clone(*wire);
  other->setAttr("name", StringAttr::get(&context, "fresh"));
  // A connect is not one of the recorded kinds, even when it carries a "name" attribute as it does
  // here. Its operands are the "dup" wire and the "dup" port, which have the same type.
  auto connect = ConnectOp::create(builder, wire->getLoc(),
                                   getOp("Top", "dup")->getResult(0),
                                   top->getRegion(0).getArgument(2));
  connect->setAttr("name", StringAttr::get(&context, "conn"));
  for (Operation *op : {unnamed, again, other, connect.getOperation()})
    local.insertOp(op);
  EXPECT_FALSE(local.getTargetForName(""));
  // The clone also called "w" was offered, but the first entry stays, so targets already handed
  // out for a name keep their meaning.
  EXPECT_TRUE(local.getTargetForName("w") == OpAnnoTarget(wire));
  EXPECT_TRUE(local.getTargetForName("fresh") == OpAnnoTarget(other));
  EXPECT_FALSE(local.getTargetForName("conn"));

  // The circuit cache only updates modules whose cache exists.
  CircuitTargetCache cache;
  // The first lookup in a module builds its table from the current IR. "fresh" was only inserted
  // into the separate local cache, yet it is found here because the op is in Top's body.
  EXPECT_TRUE(cache.lookup(top, "fresh") == OpAnnoTarget(other));
  auto &childBody = child->getRegion(0).front();
  OpBuilder childBuilder(&childBody, childBody.end());
  auto *g = getOp("Child", "g");
  auto *late = childBuilder.clone(*g);
  late->setAttr("name", StringAttr::get(&context, "late"));
  cache.insertOp(late); // Child's cache is not built: skipped.
  // Created after Top's table was built, so only insertOp can make it known.
  auto *newer = builder.clone(*wire);
  newer->setAttr("name", StringAttr::get(&context, "newer"));
  cache.insertOp(newer);
  // Reuses a recorded name, to show that the circuit cache keeps first entries just as the
  // single-module cache does.
  auto *shadow = builder.clone(*wire);
  shadow->setAttr("name", StringAttr::get(&context, "fresh"));
  cache.insertOp(shadow);
  cache.insertOp(circuit); // Outside any module: nothing happens.
  // A finished table is not rebuilt on lookup; this hit comes from the insertOp call above.
  EXPECT_TRUE(cache.lookup(top, "newer") == OpAnnoTarget(newer));
  EXPECT_TRUE(cache.lookup(top, "fresh") == OpAnnoTarget(other));
  // Built now, from the IR, which holds the skipped op.
  EXPECT_TRUE(cache.lookup(child, "late") == OpAnnoTarget(late));
  // Tables built on demand hold the ports as well as the ops.
  EXPECT_TRUE(cache.lookup(child, "x") == PortAnnoTarget(child, 0));
}

TEST_F(AnnotationTest, CacheRecordsEveryNamedKind) {
  // No op shares a name with a port or another op. That matters because the first entry for a name
  // wins, and a clash would hide the op under test.
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %rst: !firrtl.UInt<1>,
                     input %addr: !firrtl.UInt<2>) {
    %i.a = firrtl.instance "i" @Leaf(input a: !firrtl.UInt<1>)
    %m.r = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %n = firrtl.node "n" %rst : !firrtl.UInt<1>
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %rr = firrtl.regreset "rr" clock %clock reset %rst init %rst : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<1>
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<4, UInt<8>>
    %sm = chirrtl.seqmem "sm" ruw old : !chirrtl.CMemory<4, UInt<8>>
    %d, %p = chirrtl.memoryport "p" read %cm : !chirrtl.CMemory<4, UInt<8>>
    %dbg = chirrtl.memorydebugport "dp" %cm : (!chirrtl.CMemory<4, UInt<8>>) -> !firrtl.Probe<Vec<4, UInt<8>>>
    firrtl.printf %clock, %rst, "a"() name "pf" : !firrtl.Clock, !firrtl.UInt<1>
    firrtl.fprintf %clock, %rst, "f%d.txt"(%rst), "b%d"(%rst) name "fpf" : !firrtl.Clock, !firrtl.UInt<1>, [!firrtl.UInt<1>], [!firrtl.UInt<1>]
  }
  firrtl.extmodule private @Leaf(input a: !firrtl.UInt<1>)
}
)mlir");
  auto top = getModule("Top");
  AnnoTargetCache cache(top);
  for (const char *name :
       {"i", "m", "n", "r", "rr", "w", "cm", "sm", "p", "dp", "pf", "fpf"}) {
    auto target = cache.getTargetForName(name);
    // Names the missing kind and stops; the next checks would otherwise read from an empty target.
    ASSERT_TRUE(target) << name;
    // Instances, memories and the memory port have results of their own, but their plain name
    // still stands for the op as a whole.
    EXPECT_TRUE(target.isa<OpAnnoTarget>()) << name;
    EXPECT_EQ(target.getOp()->getAttrOfType<StringAttr>("name").getValue(),
              name);
  }
}

} // namespace
