// The annotation record table seen by a client: registering classes (and
// failing to register one twice), how lowering finds a registered class, and
// the messages of the annotation member readers.

#include "TestSupport.h"
#include "norvex/Transforms/AnnotationRegistry.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/Support/raw_ostream.h"
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Each test gets a new fixture object, so the context, the diagnostics and the success flag start
// fresh. Tests either call lower(), which installs its own diagnostic handler, or install one
// themselves and feed record().
class AnnotationRegistryTest : public ::testing::Test {
protected:
  AnnotationRegistryTest() { test::loadAllDialects(context); }

  /// Lower the annotations of `text` and return the printed circuit; every
  /// diagnostic goes to `diagnostics` (notes indented).
  std::string lower(llvm::StringRef text) {
    // The handler lives until lower() returns, so it catches parser errors as well as those of the
    // pass.
    mlir::ScopedDiagnosticHandler handler(&context, [&](mlir::Diagnostic &d) {
      record(d);
      return mlir::success();
    });
    auto module = mlir::parseSourceString<mlir::ModuleOp>(text, &context);
    EXPECT_TRUE(module);
    mlir::PassManager pm(&context);
    // The pass runs on circuits, not on the enclosing builtin module, so it has to be nested one
    // level down.
    pm.nest<CircuitOp>().addPass(createLowerFIRRTLAnnotations());
    // The outcome is stored and not asserted, because some tests expect lowering to fail. The
    // module is printed in either case, so they can also check what was applied before the
    // failure.
    succeeded = mlir::succeeded(pm.run(*module));
    std::string out;
    llvm::raw_string_ostream os(out);
    module->print(os);
    return out;
  }

  // Appends the message and then its notes, each with two leading spaces. Expected lists must
  // follow this order.
  void record(mlir::Diagnostic &d) {
    diagnostics.push_back(d.str());
    for (auto &note : d.getNotes())
      diagnostics.push_back("  " + note.str());
  }

  mlir::MLIRContext context;
  std::vector<std::string> diagnostics;
  bool succeeded = false;
};

TEST_F(AnnotationRegistryTest, BuiltInClassCannotBeRegisteredAgain) {
  std::vector<std::string> messages;
  // This callback receives the registration error as plain text, separately from the diagnostics
  // of the context. The text ends in a newline, which the comparison below includes.
  auto handler = [&](llvm::Twine message) { messages.push_back(message.str()); };
  // A record that discards the annotation, chosen so that a replaced built-in entry would show up
  // as a missing annotation in the lowered output.
  AnnoRecord record{noResolve, drop};
  EXPECT_TRUE(mlir::failed(registerAnnotationRecord(
      "firrtl.transforms.DontTouchAnnotation", record, handler)));
  // Must be an ASSERT, since the next line indexes the first message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "annotation record "
                         "'firrtl.transforms.DontTouchAnnotation' is "
                         "registered twice\n");

  // Lowering still uses the built-in entry, not the dropping one.
  auto out = lower(R"(
    firrtl.circuit "Top" attributes {rawAnnotations = [
        {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>w"}]} {
      firrtl.module @Top() {
        %w = firrtl.wire "w" : !firrtl.UInt<1>
      }
    })");
  EXPECT_TRUE(succeeded);
  // The match requires the closing brace right after the class, so it proves that the target was
  // stripped. The raw input has a target there and cannot match.
  EXPECT_NE(out.find("annotations [{class = "
                     "\"firrtl.transforms.DontTouchAnnotation\"}]"),
            std::string::npos)
      << out;
}

TEST_F(AnnotationRegistryTest, RegisteredClassIsFoundExactly) {
  // A circuit-only applier behind the standard resolver.
  AnnoRecord record{stdResolve, applyWithoutTarget<false, false, CircuitOp>};
  ASSERT_TRUE(mlir::succeeded(
      registerAnnotationRecord("test.registry.CircuitOnly", record)));
  // A second registration fails; without a handler it says nothing.
  EXPECT_TRUE(mlir::failed(
      registerAnnotationRecord("test.registry.CircuitOnly", record)));

  // One annotation for each outcome: '~Top' resolves to the circuit and is applied, '~Top|Top'
  // resolves to the module and is refused, and the lower-case class matches no record.
  auto out = lower(R"(
    firrtl.circuit "Top" attributes {rawAnnotations = [
        {class = "test.registry.CircuitOnly", target = "~Top"},
        {class = "test.registry.CircuitOnly", target = "~Top|Top"},
        {class = "test.registry.circuitonly", target = "~Top"}]} {
      firrtl.module @Top() {}
    })");
  EXPECT_FALSE(succeeded);
  // The first annotation stays on the circuit although the pass as a whole fails.
  EXPECT_NE(out.find("firrtl.circuit \"Top\" attributes {annotations = "
                     "[{class = \"test.registry.CircuitOnly\"}]}"),
            std::string::npos)
      << out;
  // Resolved to a module, the circuit-only filter refuses without a message
  // of its own; a class differing in case is unknown.
  std::vector<std::string> expected = {
      "Unable to apply annotation: {class = \"test.registry.CircuitOnly\", "
      "target = \"~Top|Top\"}",
      "Unhandled annotation: {class = \"test.registry.circuitonly\", "
      "target = \"~Top\"}"};
  // Comparing the whole list shows that processing goes on after the refused annotation, that
  // errors come in input order, and that no extra messages appear.
  EXPECT_EQ(diagnostics, expected);
}

TEST_F(AnnotationRegistryTest, MemberReaderMessages) {
  mlir::ScopedDiagnosticHandler handler(&context, [&](mlir::Diagnostic &d) {
    record(d);
    return mlir::success();
  });
  mlir::Builder b(&context);
  auto loc = b.getUnknownLoc();
  // The members are deliberately not in name order. A dictionary attribute sorts them, so the
  // notes print flag, name, on.
  auto inner = b.getDictionaryAttr(
      {b.getNamedAttr("name", b.getStringAttr("n")),
       b.getNamedAttr("flag", b.getI32IntegerAttr(1)),
       b.getNamedAttr("on", b.getBoolAttr(true))});
  auto root = b.getDictionaryAttr(
      {b.getNamedAttr("class", b.getStringAttr("my.Class")),
       b.getNamedAttr("view", inner)});

  // The first argument is the dictionary that is searched; the second is the complete annotation,
  // used for the note when a read fails.
  EXPECT_EQ(tryGetAs<mlir::StringAttr>(inner, root, "name", loc, "my.Class"),
            b.getStringAttr("n"));
  // The check is that an attribute came back, not that its value is true: an attribute converts to
  // bool by being non-null.
  EXPECT_TRUE(tryGetAs<mlir::BoolAttr>(inner, root, "on", loc, "my.Class"));
  // Confirms that successful reads are silent, so the list below holds only the failures that
  // follow.
  EXPECT_TRUE(diagnostics.empty());

  // Missing and mistyped members, without and with a path; a 32-bit integer
  // is not a boolean.
  EXPECT_FALSE(tryGetAs<mlir::ArrayAttr>(inner, root, "list", loc, "my.Class"));
  EXPECT_FALSE(
      tryGetAs<mlir::DictionaryAttr>(inner, root, "name", loc, "my.Class"));
  EXPECT_FALSE(
      tryGetAs<mlir::StringAttr>(inner, root, "x", loc, "my.Class", "view"));
  EXPECT_FALSE(
      tryGetAs<mlir::BoolAttr>(inner, root, "flag", loc, "my.Class", "view"));
  // The base reader takes its own wording: 'Dictionary' opens the message and 'Thing' replaces
  // 'Annotation' in the note.
  EXPECT_FALSE(tryGetAsBase<mlir::StringAttr>(inner, root, "x", loc,
                                              "Dictionary", "Thing"));

  std::string note = "  The full Annotation is reproduced here: {class = "
                     "\"my.Class\", view = {flag = 1 : i32, name = \"n\", on "
                     "= true}}";
  // Five failed reads give ten entries, a message and a note for each. The notes show the root
  // even though the key was looked up in the nested dictionary.
  std::vector<std::string> expected = {
      "Annotation 'my.Class' did not contain required key 'list'.",
      note,
      "Annotation 'my.Class' did not contain the correct type for key 'name'.",
      note,
      "Annotation 'my.Class' with path 'view' did not contain required key "
      "'x'.",
      note,
      "Annotation 'my.Class' with path 'view' did not contain the correct "
      "type for key 'flag'.",
      note,
      "Dictionary did not contain required key 'x'.",
      "  The full Thing is reproduced here: {class = \"my.Class\", view = "
      "{flag = 1 : i32, name = \"n\", on = true}}"};
  EXPECT_EQ(diagnostics, expected);
}

// A path given but empty reads like no path at all; a path built from
// pieces reads as their concatenation.
TEST_F(AnnotationRegistryTest, MemberReaderEmptyAndComposedPaths) {
  mlir::ScopedDiagnosticHandler handler(&context, [&](mlir::Diagnostic &d) {
    record(d);
    return mlir::success();
  });
  mlir::Builder b(&context);
  auto loc = b.getUnknownLoc();
  auto anno = b.getDictionaryAttr(
      {b.getNamedAttr("class", b.getStringAttr("my.Class")),
       b.getNamedAttr("n", b.getI32IntegerAttr(1))});

  llvm::StringRef empty;
  // The key 'x' is absent, while 'n' in the next two reads exists with the wrong type, so both
  // kinds of message are checked for a stray path.
  EXPECT_FALSE(tryGetAs<mlir::StringAttr>(anno, anno, "x", loc, "my.Class",
                                          llvm::Twine(empty)));
  EXPECT_FALSE(tryGetAs<mlir::StringAttr>(anno, anno, "n", loc, "my.Class",
                                          ""));
  EXPECT_FALSE(tryGetAs<mlir::BoolAttr>(anno, anno, "n", loc, "my.Class",
                                        llvm::Twine("view") + "." + "e" +
                                            "[" + llvm::Twine(2) + "]"));

  std::string note = "  The full Annotation is reproduced here: {class = "
                     "\"my.Class\", n = 1 : i32}";
  // The first two messages go straight from the class name to 'did not', without 'with path'.
  std::vector<std::string> expected = {
      "Annotation 'my.Class' did not contain required key 'x'.", note,
      "Annotation 'my.Class' did not contain the correct type for key 'n'.",
      note,
      "Annotation 'my.Class' with path 'view.e[2]' did not contain the "
      "correct type for key 'n'.",
      note};
  EXPECT_EQ(diagnostics, expected);
}

// Checks the pass object without running it: both factories must give the same identity, and
// options must survive printing as pipeline text.
TEST(LowerAnnotationsFrame, FactoriesNamesOptionsAndDialects) {
  auto plain = createLowerFIRRTLAnnotations();
  auto defaulted = createLowerFIRRTLAnnotations(LowerFIRRTLAnnotationsOptions{});
  for (auto *pass : {plain.get(), defaulted.get()}) {
    EXPECT_EQ(pass->getArgument(), "firrtl-lower-annotations");
    EXPECT_EQ(pass->getName(), "LowerFIRRTLAnnotations");
    EXPECT_EQ(pass->getDescription(),
              "Lower FIRRTL annotations to usable entities");
    // The pass is tied to this operation name, which is why the fixture nests it under the
    // circuit.
    EXPECT_EQ(pass->getOpName(),
              std::optional<llvm::StringRef>("firrtl.circuit"));
    EXPECT_EQ(pass->getStatistics().size(), 5u);
  }

  // The fields of the options record set the options of the same position.
  LowerFIRRTLAnnotationsOptions options;
  // The middle option keeps its default of false, so values shifted by one position would print
  // differently from true, false, true.
  options.disableAnnotationClassless = true;
  options.noRefTypePorts = true;
  std::string text;
  llvm::raw_string_ostream os(text);
  createLowerFIRRTLAnnotations(options)->printAsTextualPipeline(os);
  EXPECT_EQ(text, "firrtl-lower-annotations{disable-annotation-classless=true "
                  "disable-annotation-unknown=false no-ref-type-ports=true}");

  mlir::DialectRegistry registry;
  // Asks the pass which dialects it may create operations from. They must be declared up front,
  // because dialects cannot be loaded while a multithreaded pipeline runs.
  plain->getDependentDialects(registry);
  auto names = llvm::to_vector(registry.getDialectNames());
  EXPECT_TRUE(llvm::is_contained(names, "hw"));
}

} // namespace
