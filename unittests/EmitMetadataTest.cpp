//===- EmitMetadataTest.cpp - the metadata pass and its helpers -----------===//

#include "05-memory/CreateVarnelMetadata.h"
#include "05-memory/ObjectModelIR.h"
#include "TestSupport.h"
#include "norvex/Dialect/Emit/EmitOps.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/Pass/PassManager.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/JSON.h"
#include "llvm/Support/Regex.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Checks the pass that writes metadata files for a FIRRTL circuit, from its identity and option
// text up to the JSON it emits. The helper tests call toPropertyInteger, formatNameList and
// removeAnnotationWithFilename directly on tables of rows, so their errors show apart from those
// of the whole pass. The end-to-end tests parse a circuit, run the pass through a PassManager and
// read the emitted file ops back out of the same module. The order is parse, run, jsonFiles,
// because they share the fixture's module and jsonFiles sees just what the pass has left in it.
TEST(EmitMetadataFrame, Identity) {
  auto pass = createCreateVarnelMetadata();
  EXPECT_EQ(pass->getArgument(), "firrtl-emit-metadata");
  EXPECT_EQ(pass->getName(), "CreateVarnelMetadata");
  EXPECT_EQ(pass->getDescription(), "Emit metadata of the FIRRTL modules");
  EXPECT_EQ(pass->getOpName(), std::optional<StringRef>("builtin.module"));
  EXPECT_TRUE(pass->getStatistics().empty());
  // MLIR loads the dependent dialects of a pass before the pipeline starts, since ops of a dialect
  // must not be created before it is loaded. The loop asks that these four are present; further
  // dialects do not fail it.
  auto dialects = test::dependentDialectNames(*pass);
  for (const char *name : {"emit", "hw", "om", "sv"})
    EXPECT_NE(llvm::find(dialects, name), dialects.end()) << name;
  CreateVarnelMetadataOptions options;
  options.replSeqMem = true;
  options.replSeqMemFile = "x.conf";
  EXPECT_EQ(test::pipelineText(*createCreateVarnelMetadata(options)),
            "firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=x.conf}");
}

TEST(EmitMetadataHelpers, IntegerConversion) {
  MLIRContext context;
  auto u = [&](unsigned w) {
    return IntegerType::get(&context, w, IntegerType::Unsigned);
  };
  struct Row {
    IntegerAttr attr;
    unsigned width;
    const char *value;
  };
  // Unsigned and signless values are read as non-negative and gain one bit when their top bit is
  // set: 0xffffffff needs 33 signed bits, while 32 stays at 32 bits. The signed 8-bit 0xff keeps
  // its width and means -1.
  Row rows[] = {
      {IntegerAttr::get(u(32), 32), 32, "32"},
      {IntegerAttr::get(u(32), APInt(32, 0xffffffffu)), 33, "4294967295"},
      {IntegerAttr::get(IntegerType::get(&context, 64), APInt(64, 1ull << 63)),
       65, "9223372036854775808"},
      {IntegerAttr::get(IntegerType::get(&context, 8, IntegerType::Signed),
                        APInt(8, 0xff)),
       8, "-1"},
  };
  for (auto &row : rows) {
    auto value = toPropertyInteger(row.attr);
    EXPECT_TRUE(value.isSigned());
    EXPECT_EQ(value.getBitWidth(), row.width);
    // Printing as signed exposes a lost sign bit: 0xffffffff left at 32 bits would print as -1.
    EXPECT_EQ(llvm::toString(value, 10, /*Signed=*/true), row.value);
  }
}

TEST(EmitMetadataHelpers, ListWriter) {
  struct Row {
    std::vector<StringRef> names;
    const char *text;
  };
  // Names come out sorted and without duplicates, so b, a, b gives a and b. The empty list has no
  // line break between its brackets.
  Row rows[] = {
      {{}, "[]"},
      {{"b", "a", "b"}, "[\n  \"a\",\n  \"b\"\n]"},
      // A proper prefix sorts first; upper case before lower case (bytes).
      {{"libA", "lib", "Lib", "lib"}, "[\n  \"Lib\",\n  \"lib\",\n  \"libA\"\n]"},
  };
  for (auto &row : rows)
    EXPECT_EQ(formatNameList(row.names), row.text);
}

class RemoveFilename : public test::CircuitTest {};

TEST_F(RemoveFilename, Table) {
  const char *cls = "varnel.enterprise.firrtl.RetimeModulesAnnotation";
  // In message, @ stands for the annotation class, and null means that no diagnostic is expected.
  struct Row {
    const char *annos;
    bool ok;
    const char *filename, *message;
    unsigned kept; // annotations left on the circuit
  };
  // An accepted annotation is removed, while a rejected one stays. With three matches the first is
  // accepted and the second raises the error, which leaves 2. In the row after it, the first match
  // already fails for its missing filename, so both stay and the duplicate is not reported. A path
  // is refused for a component that is exactly two dots; the name ..b merely starts with them and
  // passes.
  Row rows[] = {
      {"", true, "", nullptr, 0},
      {"{class = \"other\"}", true, "", nullptr, 1},
      {"{class = \"C\", filename = \"r.json\"}, {class = \"other\"}", true,
       "r.json", nullptr, 1},
      {"{class = \"C\", filename = \"a\"}, {class = \"C\", filename = \"b\"}, "
       "{class = \"C\"}",
       false, "", "more than one @ annotation attached", 2},
      {"{class = \"C\"}, {class = \"C\", filename = \"b\"}", false, "",
       "@ requires a filename", 2},
      {"{class = \"C\", filename = 1}", false, "", "@ requires a filename", 1},
      {"{class = \"C\", filename = \"\"}", false, "",
       "@ requires a non-empty filename", 1},
      {"{class = \"C\", filename = \"/abs\"}", false, "",
       "@ filename must be a relative path without '..' components", 1},
      {"{class = \"C\", filename = \"a/../b\"}", false, "",
       "@ filename must be a relative path without '..' components", 1},
      {"{class = \"C\", filename = \"a/..b/c.json\"}", true, "a/..b/c.json",
       nullptr, 0},
  };
  for (auto &row : rows) {
    std::string annos = row.annos;
    // Puts the full class name in place of the short "C". Searching from the front again ends
    // because the replacement does not contain the quoted C.
    for (size_t pos; (pos = annos.find("\"C\"")) != std::string::npos;)
      annos.replace(pos, 3, std::string("\"") + cls + "\"");
    // A new circuit for each row, so that annotations removed by one row cannot change the count
    // of the next.
    parse("firrtl.circuit \"T\" attributes {annotations = [" + annos +
          "]} { firrtl.module @T() {} }");
    std::vector<std::string> messages;
    // Returning success marks a diagnostic as handled, so it is collected and not passed on to
    // another handler. The handler is set up after parsing and therefore sees just what the helper
    // reports.
    ScopedDiagnosticHandler handler(&context, [&](Diagnostic &d) {
      messages.push_back(d.str());
      return success();
    });
    // The old content proves that the helper clears the name when no annotation matches and when
    // it fails, not just that it leaves it alone.
    StringRef filename = "stale";
    auto result = removeAnnotationWithFilename(circuit(), cls, filename);
    EXPECT_EQ(succeeded(result), row.ok) << row.annos;
    EXPECT_EQ(filename, row.filename) << row.annos;
    if (row.message) {
      std::string expected = row.message;
      expected.replace(expected.find('@'), 1, cls);
      // Stops the test here on a wrong count, because the next check reads the first message.
      ASSERT_EQ(messages.size(), 1u) << row.annos;
      EXPECT_EQ(messages[0], expected);
    } else {
      EXPECT_TRUE(messages.empty()) << row.annos;
    }
    EXPECT_EQ(AnnotationSet(circuit()).size(), row.kept) << row.annos;
  }
}

/// Runs the pass and checks every JSON file: it parses as an array of
/// objects with the expected members, every {{N}} names an existing symbol,
/// and with the symbols' names substituted it reads as expected.
class EmitMetadataJSON : public test::CircuitTest {
protected:
  LogicalResult run(StringRef file) {
    PassManager pm(&context);
    CreateVarnelMetadataOptions options;
    options.replSeqMem = true;
    options.replSeqMemFile = file.str();
    pm.addPass(createCreateVarnelMetadata(options));
    return pm.run(*module);
  }

  // A flat symbol gives its bare name, and a reference to a name inside a module gives both parts,
  // such as DUT:a. The cast asserts that no third kind of symbol turns up.
  static std::string symbolName(Attribute sym) {
    if (auto flat = llvm::dyn_cast<FlatSymbolRefAttr>(sym))
      return flat.getValue().str();
    auto ref = llvm::cast<hw::InnerRefAttr>(sym);
    return (ref.getModule().getValue() + ":" + ref.getName().getValue()).str();
  }

  /// The files named "*.json" of the circuit with their symbols substituted.
  std::map<std::string, std::string> jsonFiles() {
    std::map<std::string, std::string> files;
    for (auto file : circuit().getBodyBlock()->getOps<emit::FileOp>()) {
      if (!file.getFileName().ends_with(".json"))
        continue;
      std::string text;
      // Stays null for text from an emit verbatim op, which makes the symbol count 0 and every
      // placeholder in it an error.
      ArrayAttr symbols;
      // The text of the last verbatim op wins, so this relies on a file holding its JSON in one
      // op.
      for (auto &op : *file.getBodyBlock()) {
        if (auto v = llvm::dyn_cast<sv::VerbatimOp>(op)) {
          text = v.getFormatString().str();
          symbols = v.getSymbols();
        } else if (auto v = llvm::dyn_cast<emit::VerbatimOp>(op)) {
          text = v.getText().str();
        }
      }
      // The text is parsed before substitution. A placeholder outside a JSON string makes this
      // fail, as {{0}} is not a JSON value.
      auto parsed = llvm::json::parse(text);
      EXPECT_TRUE(bool(parsed)) << file.getFileName().str();
      if (!parsed) {
        // An llvm::Expected that holds an error must have it taken and consumed, or its destructor
        // aborts in builds with checks enabled.
        llvm::consumeError(parsed.takeError());
        continue;
      }
      EXPECT_NE(parsed->getAsArray(), nullptr);
      unsigned count = symbols ? symbols.size() : 0;
      std::string out;
      llvm::Regex ref("\\{\\{([0-9]+)\\}\\}");
      StringRef rest = text;
      SmallVector<StringRef> m;
      while (ref.match(rest, &m)) {
        // The match points into rest, so the pointer difference is its offset. For a{{1}}b it is
        // 1: the a is copied, the name of symbol 1 follows, and rest becomes b.
        size_t at = m[0].data() - rest.data();
        out += rest.take_front(at).str();
        unsigned n = std::stoul(m[1].str());
        EXPECT_LT(n, count) << file.getFileName().str();
        // A bad index has been reported above; the question mark avoids reading past the symbols.
        out += n < count ? symbolName(symbols[n]) : "?";
        rest = rest.drop_front(at + m[0].size());
      }
      out += rest.str();
      files[file.getFileName().str()] = out;
    }
    return files;
  }
};

// The circuit reaches @ma twice, through A and B and directly from DUT, and @mb once through A.
TEST_F(EmitMetadataJSON, MemoriesRetimeAndBlackBoxes) {
  parse(R"(
firrtl.circuit "Top" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "retime.json"},
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", filename = "bb.json"}]} {
  firrtl.memmodule private @ma() <depth 1024, width 32, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 4, ruw undefined> extraPorts [{name = "user", direction = "input", width = 4 : ui32}]
  firrtl.memmodule private @mb() <depth 8, width 8, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw old>
  firrtl.extmodule private @E() attributes {defname = "Ext"}
  firrtl.module private @B() {
    firrtl.instance "mem_ext" @ma()
  }
  firrtl.module private @A() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]} {
    firrtl.instance "b" @B()
    firrtl.instance "mb_ext" @mb()
    firrtl.instance "e" @E()
  }
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "a" @A()
    firrtl.instance "mem_ext" @ma()
  }
  firrtl.module @Top() {
    firrtl.instance "dut" @DUT()
  }
})");
  ASSERT_TRUE(succeeded(run("mems.conf")));
  ASSERT_TRUE(succeeded(verify(*module)));
  auto files = jsonFiles();
  // The configuration file does not end in .json and is not counted. The count comes first because
  // looking up a missing name in the map would quietly add an empty entry.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files["retime.json"], "[\n  \"A\"\n]");
  // The list holds the defname Ext, not the symbol E.
  EXPECT_EQ(files["bb.json"], "[\n  \"Ext\"\n]");

  auto mems = llvm::json::parse(files["metadata/seq_mems.json"]);
  ASSERT_TRUE(bool(mems));
  auto *array = mems->getAsArray();
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->size(), 2u);
  const char *members[] = {"module_name", "depth",        "width",
                           "masked",      "read",         "write",
                           "readwrite",   "ruw_behavior", "extra_ports",
                           "hierarchy"};
  for (auto &entry : *array) {
    auto *obj = entry.getAsObject();
    ASSERT_NE(obj, nullptr);
    for (const char *member : members)
      EXPECT_NE(obj->get(member), nullptr) << member;
    // The granularity must be present exactly when the memory is masked, so it is not among the
    // members required above.
    EXPECT_EQ(obj->get("mask_granularity") != nullptr,
              *obj->getBoolean("masked"));
  }
  auto *first = (*array)[0].getAsObject();
  EXPECT_EQ(*first->getString("module_name"), "ma");
  // 32 data bits over 4 mask bits give 8.
  EXPECT_EQ(*first->getInteger("mask_granularity"), 8);
  auto *hier = first->getArray("hierarchy");
  ASSERT_NE(hier, nullptr);
  ASSERT_EQ(hier->size(), 2u);
  // The expected paths start at the DUT and do not name the instances a and b in between.
  EXPECT_EQ(*(*hier)[0].getAsString(), "DUT.memHier.mem_ext");
  EXPECT_EQ(*(*hier)[1].getAsString(), "DUT.mem_ext");
  auto *extra = first->getArray("extra_ports");
  ASSERT_EQ(extra->size(), 1u);
  EXPECT_EQ(*(*extra)[0].getAsObject()->getInteger("width"), 4);
  auto *second = (*array)[1].getAsObject();
  EXPECT_EQ(*second->getString("module_name"), "mb");
  EXPECT_EQ(*second->getString("ruw_behavior"), "old");
  EXPECT_EQ(*(*second->getArray("hierarchy"))[0].getAsString(),
            "DUT.memHier_0.mb_ext");
}

TEST_F(EmitMetadataJSON, EmptyConfigurationNameKeepsTheJSONFile) {
  parse(R"(
firrtl.circuit "Top" {
  firrtl.module @Top() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {}
})");
  std::vector<std::string> messages;
  ScopedDiagnosticHandler handler(&context, [&](Diagnostic &d) {
    messages.push_back(d.str());
    return success();
  });
  EXPECT_TRUE(failed(run("")));
  ASSERT_EQ(messages.size(), 1u);
  // A failing pass does not roll the module back, so the file it created before the error can
  // still be read. Without memories its content is an empty array.
  auto files = jsonFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files["metadata/seq_mems.json"], "[]");
  auto top = circuit().getBodyBlock()->getOps<FModuleOp>().begin();
  // The failed run must also leave the DUT without new ports and the circuit without class ops.
  EXPECT_EQ((*top).getNumPorts(), 0u);
  EXPECT_TRUE(circuit().getBodyBlock()->getOps<ClassOp>().empty());
}

} // namespace
