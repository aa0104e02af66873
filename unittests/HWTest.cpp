//===- HWTest.cpp - inner symbols, paths, output files, SV helpers --------===//

#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/Verifier.h"
#include "mlir/Parser/Parser.h"
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;

namespace {

//===----------------------------------------------------------------------===//
// A small dialect standing in for module-likes and declarations: a module
// with the inner symbol table trait and "portSymbols", a declaration whose
// symbols name fields of its result, and an instance-like whose symbols name
// the op itself.
//===----------------------------------------------------------------------===//

class TestModuleOp
    : public Op<TestModuleOp, OpTrait::OneRegion, OpTrait::ZeroResults,
                OpTrait::ZeroOperands, OpTrait::NoTerminator,
                hw::InnerSymbolTableTrait> {
public:
  using Op::Op;
  static StringRef getOperationName() { return "hwtest.module"; }
  // Registering an op requires this function. The empty list means that the op declares no
  // attribute names in advance.
  static ArrayRef<StringRef> getAttributeNames() { return {}; }
};

// The single result is what the field IDs of the symbols refer to. The interface's default target
// is used, and symbols on fields other than 0 are accepted.
class TestDeclOp : public Op<TestDeclOp, OpTrait::OneResult,
                             OpTrait::ZeroOperands,
                             hw::InnerSymbolOpInterface::Trait> {
public:
  using Op::Op;
  static StringRef getOperationName() { return "hwtest.decl"; }
  static ArrayRef<StringRef> getAttributeNames() { return {}; }
};

class TestInstOp
    : public Op<TestInstOp, OpTrait::VariadicResults, OpTrait::ZeroOperands,
                hw::InnerSymbolOpInterface::Trait> {
public:
  using Op::Op;
  static StringRef getOperationName() { return "hwtest.inst"; }
  static ArrayRef<StringRef> getAttributeNames() { return {}; }
  // With no target result there are no fields to name, so a symbol on this op may use field 0
  // alone, whatever results the op has.
  std::optional<size_t> getTargetResultIndex() { return std::nullopt; }
};

class TestDialect : public Dialect {
public:
  explicit TestDialect(MLIRContext *ctx)
      : Dialect(getDialectNamespace(), ctx, TypeID::get<TestDialect>()) {
    // The ops have to be registered before text is parsed, or their traits and interfaces would
    // not apply to the parsed ops.
    addOperations<TestModuleOp, TestDeclOp, TestInstOp>();
  }
  static StringRef getDialectNamespace() { return "hwtest"; }
};

class HWTest : public ::testing::Test {
protected:
  HWTest() {
    ctx.loadDialect<TestDialect, hw::HWDialect, sv::SVDialect,
                    firrtl::FIRRTLDialect>();
    // The texts also use names such as "test.region" and "test.module" that no dialect defines.
    // Without this the parser would reject them.
    ctx.allowUnregisteredDialects();
  }

  OwningOpRef<ModuleOp> parse(StringRef text) {
    // Parsing also runs the verifier, and either failure gives a null result. Several top-level
    // ops are wrapped in one builtin module.
    return parseSourceString<ModuleOp>(text, ParserConfig(&ctx));
  }

  // Parses text that must fail to verify; returns the error messages.
  std::string parseErrors(StringRef text) {
    std::string messages;
    // The handler lasts until the function returns, so it catches the errors of this parse alone.
    // Notes are attached to their diagnostic and do not arrive by themselves, which is why they
    // are gathered here too.
    ScopedDiagnosticHandler handler(&ctx, [&](Diagnostic &diag) {
      messages += diag.str();
      messages += "\n";
      for (auto &note : diag.getNotes())
        messages += "note: " + note.str() + "\n";
      return success();
    });
    auto module = parse(text);
    EXPECT_FALSE(module);
    return messages;
  }

  Operation *findModule(ModuleOp top, StringRef name) {
    // An unknown name gives null.
    return SymbolTable::lookupSymbolIn(top, name);
  }

  // The context owns the types and attributes of the parsed modules and has to outlive them. A
  // test's local modules are destroyed before the fixture is.
  MLIRContext ctx;
};

// Two modules: Top has port symbols on ports 0 and 2 (two fields on port 2),
// then a declaration with two field symbols, an instance and a nested
// declaration inside an unregistered region op, and a symbol-less decl.
const char *kCircuit = R"mlir(
  "hwtest.module"() ({
    %a = "hwtest.decl"() {inner_sym = #hw.innersym<[<@d1, 1, public>, <@d0, 0, private>]>} : () -> i8
    "hwtest.inst"() {inner_sym = #hw.innersym<@inst>} : () -> ()
    "test.region"() ({
      %b = "hwtest.decl"() {inner_sym = #hw.innersym<@nested>} : () -> i1
    }) : () -> ()
    %c = "hwtest.decl"() : () -> i1
  }) {sym_name = "Top",
      portSymbols = [#hw.innersym<@p0>, #hw.innersym<[]>,
                     #hw.innersym<[<@p2a, 0, public>, <@p2b, 3, public>]>]} : () -> ()
  "hwtest.module"() ({
    %a = "hwtest.decl"() {inner_sym = #hw.innersym<@w>} : () -> i8
  }) {sym_name = "Child", portSymbols = []} : () -> ()
)mlir";

TEST_F(HWTest, WalkSymbolsVisitsPortsThenOpsEveryField) {
  auto top = parse(kCircuit);
  ASSERT_TRUE(top);
  Operation *mod = findModule(*top, "Top");

  std::vector<std::string> seen;
  // An entry reads name:target.field, so "p2b:port2.3" is symbol p2b on field 3 of port 2.
  ASSERT_TRUE(succeeded(hw::InnerSymbolTable::walkSymbols(
      mod, [&](StringAttr name, const hw::InnerSymTarget &target) {
        std::string text = name.str() + ":";
        text += target.isPort() ? "port" + std::to_string(target.getPort())
                                : target.getOp()->getName().getStringRef().str();
        text += "." + std::to_string(target.getField());
        seen.push_back(text);
        return success();
      })));
  // Port 1 has an empty symbol and yields nothing. d0 comes before d1 although the text lists d1
  // first, since the fields of a symbol are kept in order of their IDs. The nested declaration is
  // reached through an op that is not registered.
  std::vector<std::string> expected = {
      "p0:port0.0",       "p2a:port2.0",      "p2b:port2.3",
      "d0:hwtest.decl.0", "d1:hwtest.decl.1", "inst:hwtest.inst.0",
      "nested:hwtest.decl.0"};
  EXPECT_EQ(seen, expected);

  // A failing callback stops the walk at once.
  unsigned calls = 0;
  EXPECT_TRUE(failed(hw::InnerSymbolTable::walkSymbols(
      mod, [&](StringAttr, const hw::InnerSymTarget &) {
        ++calls;
        return failure();
      })));
  // The module has seven symbols, so a single call shows that the rest were skipped.
  EXPECT_EQ(calls, 1u);
}

TEST_F(HWTest, TablesCollectionAndInnerRefNamespace) {
  auto top = parse(kCircuit);
  ASSERT_TRUE(top);
  Operation *mod = findModule(*top, "Top");
  Operation *child = findModule(*top, "Child");

  hw::InnerSymbolTableCollection tables(top->getOperation());
  // The reference points at a table held by the collection, so the collection has to stay alive
  // while it is used.
  hw::InnerSymbolTable &table = tables.getInnerSymbolTable(mod);
  EXPECT_EQ(table.getInnerSymTblOp(), mod);
  // The builtin module encloses the hardware modules but is no inner symbol table itself, so the
  // lookup gives null for it.
  EXPECT_EQ(tables.lookupInnerSymbolTable(top->getOperation()), nullptr);

  hw::InnerSymTarget port = table.lookup("p2b");
  // For a symbol on a port the target holds the module as its op, along with the port number and
  // the field.
  ASSERT_TRUE(port.isPort());
  EXPECT_EQ(port.getOp(), mod);
  EXPECT_EQ(port.getPort(), 2u);
  EXPECT_EQ(port.getField(), 3u);
  // A port has no op of its own, so the lookup for ops gives null although the symbol exists.
  EXPECT_EQ(table.lookupOp("p2b"), nullptr);
  EXPECT_FALSE(table.lookup("w")); // Child's symbol is not Top's

  Operation *decl = table.lookupOp("d0");
  ASSERT_TRUE(decl && isa<TestDeclOp>(decl));
  // A symbol on a field is found, but it does not name the whole op.
  EXPECT_EQ(table.lookup("d1"), hw::InnerSymTarget(decl, 1));
  EXPECT_EQ(table.lookupOp("d1"), nullptr);

  // An op can carry several symbols, and this call answers with the one on field 0, so d1 is not
  // reported.
  EXPECT_EQ(hw::InnerSymbolTable::getInnerSymbol(decl).getValue(), "d0");
  EXPECT_EQ(hw::InnerSymbolTable::getInnerSymbol(port).getValue(), "p2b");
  // Port 1 holds a symbol without entries, which gives a null name.
  EXPECT_EQ(hw::InnerSymbolTable::getInnerSymbol(
                hw::InnerSymTarget(mod, size_t(1), 0)),
            StringAttr());

  SymbolTable symTable(top->getOperation());
  // A reference is resolved in two steps: the symbol table finds the module by name, then that
  // module's inner table finds the symbol.
  hw::InnerRefNamespace ns{symTable, tables};
  auto ref = [&](StringRef m, StringRef s) {
    return hw::InnerRefAttr::get(StringAttr::get(&ctx, m),
                                 StringAttr::get(&ctx, s));
  };
  Operation *w = ns.lookupOp(ref("Child", "w"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->getParentOp(), child);
  EXPECT_EQ(ns.lookup(ref("Top", "p0")), hw::InnerSymTarget(mod, size_t(0), 0));
  // The typed form gives the op already cast to the requested class.
  EXPECT_EQ(ns.lookupOp<TestInstOp>(ref("Top", "inst")).getOperation(),
            table.lookupOp("inst"));
  // A missing symbol in a known module and a reference to an unknown module both give an empty
  // target.
  EXPECT_FALSE(ns.lookup(ref("Top", "w")));
  EXPECT_FALSE(ns.lookup(ref("Nowhere", "w")));
}

TEST_F(HWTest, TraitRejectsDuplicateInnerSymbols) {
  // Between two ops, and between a port and an op.
  std::string errors = parseErrors(R"mlir(
    "hwtest.module"() ({
      %a = "hwtest.decl"() {inner_sym = #hw.innersym<@x>} : () -> i1
      %b = "hwtest.decl"() {inner_sym = #hw.innersym<[<@x, 1, public>]>} : () -> i1
    }) {sym_name = "M", portSymbols = []} : () -> ()
  )mlir");
  // The second @x sits on field 1 and the first on field 0. They still clash, because a name may
  // be used once in a module whatever field it is on.
  EXPECT_NE(errors.find("redefinition of inner symbol named 'x'"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("note: see existing inner symbol definition here"),
            std::string::npos)
      << errors;

  errors = parseErrors(R"mlir(
    "hwtest.module"() ({
      "hwtest.inst"() {inner_sym = #hw.innersym<@p>} : () -> ()
    }) {sym_name = "M", portSymbols = [#hw.innersym<@p>]} : () -> ()
  )mlir");
  // Ports and ops draw on the same set of names, so an op cannot reuse the symbol of a port.
  EXPECT_NE(errors.find("redefinition of inner symbol named 'p'"),
            std::string::npos)
      << errors;

  // The same name in two modules is fine.
  EXPECT_TRUE(parse(R"mlir(
    "hwtest.module"() ({}) {sym_name = "A", portSymbols = [#hw.innersym<@p>]} : () -> ()
    "hwtest.module"() ({}) {sym_name = "B", portSymbols = [#hw.innersym<@p>]} : () -> ()
  )mlir"));
}

TEST_F(HWTest, InterfaceRejectsFieldSymbolsWithoutTargetResult) {
  std::string errors = parseErrors(R"mlir(
    "hwtest.inst"() {inner_sym = #hw.innersym<[<@s, 1, public>]>} : () -> i1
  )mlir");
  // The op does have an i1 result, but it names no target result, so that result does not make
  // field 1 valid.
  EXPECT_NE(errors.find("'hwtest.inst' op inner symbol 's' names field 1, but "
                        "this operation only has field 0"),
            std::string::npos)
      << errors;
}

TEST_F(HWTest, InnerSymTargetPrinting) {
  auto top = parse(kCircuit);
  ASSERT_TRUE(top);
  Operation *mod = findModule(*top, "Top");
  // The collection is a temporary and is gone after this statement. The op pointer stays valid
  // because the op belongs to the parsed module.
  Operation *inst = hw::InnerSymbolTableCollection(top->getOperation())
                        .getInnerSymbolTable(mod)
                        .lookupOp("inst");
  ASSERT_TRUE(inst);

  auto print = [](const hw::InnerSymTarget &target) {
    std::string text;
    llvm::raw_string_ostream os(text);
    os << target;
    return text;
  };
  EXPECT_EQ(print(hw::InnerSymTarget()), "<invalid target>");
  // Field 0 means the whole target and is left out of the text. Other fields are put in front, as
  // in the next check.
  EXPECT_EQ(print(hw::InnerSymTarget(mod, size_t(2), 0)), "port 2 on @Top");
  EXPECT_EQ(print(hw::InnerSymTarget(mod, size_t(2), 3)),
            "field 3 of port 2 on @Top");
  std::string opText;
  llvm::raw_string_ostream os(opText);
  // The expected text is taken from the op's own printer, so the checks do not depend on how the
  // op is written out.
  inst->print(os);
  EXPECT_EQ(print(hw::InnerSymTarget(inst)), "op " + opText);
  EXPECT_EQ(print(hw::InnerSymTarget(inst, 4)), "field 4 of op " + opText);
  // The given field is relative to the base target: the base is on field 1, and 1 + 2 = 3.
  EXPECT_EQ(print(hw::InnerSymTarget::getTargetForSubfield(
                hw::InnerSymTarget(mod, size_t(1), 1), 2)),
            "field 3 of port 1 on @Top");

  // Diagnostics show the same text.
  std::string diagText;
  ScopedDiagnosticHandler handler(&ctx, [&](Diagnostic &diag) {
    diagText = diag.str();
    // Success marks the error as handled, so the expected message is not printed as a real one.
    return success();
  });
  // The diagnostic is reported when the temporary dies at the end of this statement, so diagText
  // is set before the next line reads it.
  mod->emitError() << "target: " << hw::InnerSymTarget(mod, size_t(0), 0);
  EXPECT_EQ(diagText, "target: port 0 on @Top");
}

TEST_F(HWTest, InnerSymbolNamespaceIsSeededWithEmptyNameAndAllSymbols) {
  auto top = parse(kCircuit);
  ASSERT_TRUE(top);
  // Seeding reads the symbols of this one module, and requested names are then checked against
  // them.
  hw::InnerSymbolNamespace ns(findModule(*top, "Top"));
  // "" is taken, so requesting it gives the first suffixed name.
  EXPECT_EQ(ns.newName(""), "_0");
  // Port symbols, field symbols and nested op symbols are all taken.
  EXPECT_EQ(ns.newName("p2b"), "p2b_0");
  // d1 sits on a field and not on the whole op, yet it still takes up the name.
  EXPECT_EQ(ns.newName("d1"), "d1_0");
  EXPECT_EQ(ns.newName("nested"), "nested_0");
  EXPECT_EQ(ns.newName("inst"), "inst_0");
  EXPECT_EQ(ns.newName("w"), "w"); // only Child has it

  hw::InnerSymbolNamespace empty(findModule(*top, "Child"));
  // The empty name is taken in this module too, although its IR holds no such symbol.
  EXPECT_EQ(empty.newName(""), "_0");
  EXPECT_EQ(empty.newName("w"), "w_0");
}

TEST_F(HWTest, NamespaceCollectionSeedsEachModuleOnceAndKeepsIt) {
  auto top = parse(kCircuit);
  ASSERT_TRUE(top);
  Operation *topMod = findModule(*top, "Top");
  Operation *child = findModule(*top, "Child");
  hw::InnerSymbolNamespaceCollection namespaces;

  // The reference is kept for the whole test, so it has to stay valid while more modules are
  // added.
  hw::InnerSymbolNamespace &topNs = namespaces.get(topMod);
  EXPECT_EQ(topNs.newName("d1"), "d1_0"); // seeded from Top's symbols
  // The request also records the name. From now on w is taken in this namespace, which the later
  // request relies on.
  EXPECT_EQ(topNs.newName("w"), "w");     // Child's symbols are not Top's

  // A symbol added to the IR after seeding is not picked up: the namespace
  // is returned as it stands, names handed out so far included.
  topMod->getRegion(0).front().front().setAttr(
      "inner_sym", hw::InnerSymAttr::get(StringAttr::get(&ctx, "late")));
  // The index operator gives the same object as get().
  hw::InnerSymbolNamespace &again = namespaces[topMod];
  EXPECT_EQ(&again, &topNs);
  // w was handed out above without being added to the IR, so the suffix comes from the memory of
  // the namespace.
  EXPECT_EQ(again.newName("w"), "w_0");
  // The IR already uses this name and it is still handed out plain. Symbols put into the IR
  // without asking the namespace can therefore clash with names it gives later.
  EXPECT_EQ(again.newName("late"), "late");

  // Seeding many more modules moves no namespace already handed out.
  hw::InnerSymbolNamespace &childNs = namespaces.get(child);
  EXPECT_EQ(childNs.newName("w"), "w_0");
  OpBuilder b(&ctx);
  // These modules belong to no parent, so the references own them and destroy them when the test
  // ends.
  std::vector<OwningOpRef<Operation *>> extra;
  for (int i = 0; i < 100; ++i) {
    OperationState state(b.getUnknownLoc(), "hwtest.module");
    // The op is declared with exactly one region, so one has to be added before it is created.
    state.addRegion()->emplaceBlock();
    extra.emplace_back(Operation::create(state));
    // Each new module starts with w free, so nothing is shared between the namespaces.
    EXPECT_EQ(namespaces.get(extra.back().get()).newName("w"), "w");
  }
  // Comparing addresses shows that the growth to 102 modules moved nothing. Had it done so, topNs
  // and childNs would dangle.
  EXPECT_EQ(&namespaces.get(topMod), &topNs);
  EXPECT_EQ(&namespaces.get(child), &childNs);
  // w comes from the IR and w_0 was handed out before the loop, so the next free suffix is 1.
  EXPECT_EQ(childNs.newName("w"), "w_1");
}

TEST_F(HWTest, InnerSymAttrAccessors) {
  auto name = [&](StringRef s) { return StringAttr::get(&ctx, s); };
  // Visibility is the same everywhere here, so that the entries differ by name and field ID alone.
  auto prop = [&](StringRef s, uint64_t field) {
    return hw::InnerSymPropertiesAttr::get(&ctx, name(s), field,
                                           name("public"));
  };
  // Stored sorted by field ID, whatever the order given.
  auto sym = hw::InnerSymAttr::get(&ctx, {prop("c", 5), prop("a", 0),
                                          prop("b", 2)});
  ASSERT_EQ(sym.size(), 3u);
  // Sorted by ID the entries are a on 0, b on 2 and c on 5, so position 1 holds b. A position is
  // not a field ID.
  EXPECT_EQ(sym.getProps()[1].getName().getValue(), "b");
  // The symbol name is the one on field 0, which stands for the whole target.
  EXPECT_EQ(sym.getSymName().getValue(), "a");
  EXPECT_EQ(sym.getSymIfExists(5).getValue(), "c");
  // A field without a symbol gives a null attribute.
  EXPECT_EQ(sym.getSymIfExists(3), StringAttr());

  auto withoutB = sym.erase(2);
  // Attributes are immutable, so erasing gives a new one and sym keeps its three entries. Equal
  // attributes of a context are the same object, which is why they can be compared directly.
  EXPECT_EQ(withoutB, hw::InnerSymAttr::get(&ctx, {prop("a", 0), prop("c", 5)}));
  // Erasing an ID that has no entry gives back an equal attribute.
  EXPECT_EQ(sym.erase(7), sym);
  // Built from a name alone, the symbol sits on field 0. Erasing that leaves the empty attribute
  // and not null.
  auto none = hw::InnerSymAttr::get(name("a")).erase(0);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none, hw::InnerSymAttr::get(&ctx));
  // The attribute is not empty, but its one entry is on field 2, so there is no name for the
  // whole.
  EXPECT_TRUE(hw::InnerSymAttr::get(&ctx, {prop("b", 2)}).getSymName() ==
              StringAttr());
}

TEST_F(HWTest, OutputFileHelpers) {
  using hw::OutputFileAttr;
  struct Case {
    OutputFileAttr attr;
    const char *text;
    bool isDirectory;
    const char *directory;
  };
  // A directory is marked by a trailing slash, which is added if it is missing and not doubled if
  // present. An absolute file name replaces the directory, and an empty directory adds no slash. A
  // file name ending in a slash turns the whole into a directory. The directory part runs up to
  // and including the last slash, so "c.sv" has an empty one.
  Case cases[] = {
      {OutputFileAttr::getFromFilename(&ctx, "a/b/c.sv"), "a/b/c.sv", false,
       "a/b/"},
      {OutputFileAttr::getFromFilename(&ctx, "c.sv"), "c.sv", false, ""},
      {OutputFileAttr::getAsDirectory(&ctx, "gen"), "gen/", true, "gen/"},
      {OutputFileAttr::getAsDirectory(&ctx, "gen/"), "gen/", true, "gen/"},
      {OutputFileAttr::getFromDirectoryAndFilename(&ctx, "gen", "x.sv"),
       "gen/x.sv", false, "gen/"},
      {OutputFileAttr::getFromDirectoryAndFilename(&ctx, "gen/", "x.sv"),
       "gen/x.sv", false, "gen/"},
      {OutputFileAttr::getFromDirectoryAndFilename(&ctx, "gen", "/abs/x.sv"),
       "/abs/x.sv", false, "/abs/"},
      {OutputFileAttr::getFromDirectoryAndFilename(&ctx, "", "x.sv"), "x.sv",
       false, ""},
      {OutputFileAttr::getFromDirectoryAndFilename(&ctx, "a", "b/"), "a/b/",
       true, "a/b/"},
  };
  for (auto &c : cases) {
    // The rows share their checks, so the trace puts the row's text into a failure message.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.attr.getFilename().getValue(), c.text);
    EXPECT_EQ(c.attr.isDirectory(), c.isDirectory);
    EXPECT_EQ(c.attr.getDirectory(), c.directory);
    // Both flags are off when the caller does not give them.
    EXPECT_FALSE(c.attr.getExcludeFromFilelist());
    EXPECT_FALSE(c.attr.getIncludeReplicatedOps());
  }
  // One flag is set at a time, here and below, so that swapped arguments would show.
  auto flags = OutputFileAttr::getAsDirectory(&ctx, "d", /*exclude=*/true,
                                              /*includeReplicated=*/false);
  EXPECT_TRUE(flags.getExcludeFromFilelist());
  EXPECT_FALSE(flags.getIncludeReplicatedOps());
  flags = OutputFileAttr::getFromDirectoryAndFilename(&ctx, "d", "f", false,
                                                      true);
  EXPECT_FALSE(flags.getExcludeFromFilelist());
  EXPECT_TRUE(flags.getIncludeReplicatedOps());
}

TEST_F(HWTest, HierPathAccessors) {
  auto top = parse(R"mlir(
    "test.module"() {sym_name = "Top"} : () -> ()
    "test.module"() {sym_name = "Mid"} : () -> ()
    "test.module"() {sym_name = "Leaf"} : () -> ()
    hw.hierpath private @toModule [@Top::@m, @Mid::@l, @Leaf]
    hw.hierpath @toSym [@Top::@m, @Mid::@w]
  )mlir");
  ASSERT_TRUE(top);
  auto paths = top->getOps<hw::HierPathOp>();
  auto it = paths.begin();
  // The paths are read in the order of the text. The first declarator advances the iterator before
  // the second one reads it.
  hw::HierPathOp toModule = *it++, toSym = *it;
  auto str = [&](StringRef s) { return StringAttr::get(&ctx, s); };

  // The last element decides: a bare module name makes it a path to a module, a module with an
  // inner symbol makes it a path to a component.
  EXPECT_TRUE(toModule.isModule());
  EXPECT_FALSE(toModule.isComponent());
  EXPECT_EQ(toModule.root(), str("Top"));
  EXPECT_EQ(toModule.leafMod(), str("Leaf"));
  // For a path to a module the reference is the module name itself. For a component it is the
  // inner symbol, as with @w below.
  EXPECT_EQ(toModule.ref(), str("Leaf"));
  EXPECT_EQ(toModule.modPart(1), str("Mid"));
  EXPECT_EQ(toModule.refPart(1), str("l"));
  // The last element is a plain module name, so it has no inner symbol and gives null.
  EXPECT_EQ(toModule.refPart(2), StringAttr());
  EXPECT_TRUE(toModule.hasInnerSym(str("Mid"), str("l")));
  // Module and symbol have to match in the same element: l appears in the path, but with Mid.
  EXPECT_FALSE(toModule.hasInnerSym(str("Top"), str("l")));
  EXPECT_EQ(SymbolTable::getSymbolVisibility(toModule),
            SymbolTable::Visibility::Private);

  EXPECT_TRUE(toSym.isComponent());
  EXPECT_FALSE(toSym.isModule());
  EXPECT_EQ(toSym.leafMod(), str("Mid"));
  EXPECT_EQ(toSym.ref(), str("w"));
  EXPECT_EQ(SymbolTable::getSymbolVisibility(toSym),
            SymbolTable::Visibility::Public);

  // Built paths are public until made private, and clone like any op.
  OpBuilder b(&ctx);
  b.setInsertionPointToEnd(top->getBody());
  auto built = hw::HierPathOp::create(
      b, b.getUnknownLoc(), "p",
      b.getArrayAttr({hw::InnerRefAttr::get(str("Top"), str("m")),
                      FlatSymbolRefAttr::get(str("Mid"))}));
  EXPECT_EQ(built.getSymName(), "p");
  EXPECT_TRUE(built.isModule());
  // The clone is in no block, so it does not define "p" a second time, and it has to be destroyed
  // by hand.
  auto clone = cast<hw::HierPathOp>(built->clone());
  EXPECT_EQ(clone.getNamepath(), built.getNamepath());
  clone->destroy();
  // The module ops carry no inner symbols here, so this shows that the path op verifies without m,
  // l or w being defined.
  EXPECT_TRUE(succeeded(verify(*top)));
}

TEST_F(HWTest, SVAttributeHelpers) {
  OpBuilder b(&ctx);
  OperationState state(b.getUnknownLoc(), "test.op");
  // The op is in no block, so the test destroys it at the end.
  Operation *op = Operation::create(state);
  auto keep = sv::SVAttributeAttr::get(&ctx, "keep");
  auto mark = sv::SVAttributeAttr::get(&ctx, "mark", /*emitAsComment=*/true);

  EXPECT_FALSE(sv::getSVAttributes(op));
  sv::addSVAttributes(op, {keep});
  sv::addSVAttributes(op, {mark, keep});
  ASSERT_TRUE(sv::getSVAttributes(op));
  // Adding appends in call order and keeps repeats: one entry followed by mark and keep gives
  // three.
  EXPECT_EQ(sv::getSVAttributes(op), b.getArrayAttr({keep, mark, keep}));
  EXPECT_EQ(op->getAttr("sv.attributes"), sv::getSVAttributes(op));

  sv::setSVAttributes(op, ArrayRef<sv::SVAttributeAttr>{mark});
  // Setting replaces the list, so the three earlier entries are gone.
  EXPECT_EQ(sv::getSVAttributes(op), b.getArrayAttr({mark}));
  // An empty list removes the attribute.
  sv::setSVAttributes(op, ArrayRef<sv::SVAttributeAttr>{});
  // The attribute is removed and not stored as an empty array, so an op without attributes looks
  // the same as one that had none.
  EXPECT_FALSE(op->hasAttr("sv.attributes"));
  op->destroy();
}

TEST_F(HWTest, IfDefBuilderCreatesElseOnDemand) {
  OpBuilder b(&ctx);
  auto top = ModuleOp::create(b.getUnknownLoc());
  b.setInsertionPointToEnd(top.getBody());
  auto loc = b.getUnknownLoc();
  // The op goes wherever the builder stands. Called from a branch callback, that is inside the
  // branch, otherwise it is at the end of the module.
  auto emit = [&](StringRef name) {
    OperationState state(loc, name);
    b.create(state);
  };

  auto thenOnly = sv::IfDefOp::create(b, loc, "A", [&] { emit("test.then"); });
  // Without a callback for it no else block is made, and asking for the block gives null.
  EXPECT_FALSE(thenOnly.hasElse());
  EXPECT_EQ(thenOnly.getElseBlock(), nullptr);
  EXPECT_EQ(thenOnly.getThenBlock()->front().getName().getStringRef(),
            "test.then");

  auto both = sv::IfDefOp::create(
      b, loc, b.getStringAttr("B"), [&] { emit("test.then"); },
      [&] { emit("test.else"); });
  ASSERT_TRUE(both.hasElse());
  EXPECT_EQ(both.getElseBlock()->front().getName().getStringRef(),
            "test.else");
  // Later ops go after the ifdef, not into its blocks.
  emit("test.after");
  // The builder's position is put back after the branches are filled. If it were not, this op
  // would be the last one in the else block.
  EXPECT_EQ(top.getBody()->back().getName().getStringRef(), "test.after");

  auto empty = sv::IfDefOp::create(b, loc, FlatSymbolRefAttr::get(&ctx, "C"));
  // The then block exists even without a callback, so it can be read with no check for null.
  EXPECT_TRUE(empty.getThenBlock()->empty());
  Block *elseBlock = empty.getOrCreateElseBlock();
  EXPECT_TRUE(empty.hasElse());
  // The second call finds the block made by the first and does not add another.
  EXPECT_EQ(empty.getOrCreateElseBlock(), elseBlock);
  EXPECT_EQ(empty.getCond(), "C");
  EXPECT_TRUE(succeeded(verify(top)));
  // The module is held by a plain handle with no owner, so it is destroyed here along with all ops
  // in it.
  top->destroy();
}

TEST(FIRRTLAttributes, DirectionsPackAsOutputBits) {
  using firrtl::Direction;
  MLIRContext ctx;
  SmallVector<Direction> dirs = {Direction::In, Direction::Out, Direction::Out,
                                 Direction::In};
  auto packed = firrtl::direction::packAttribute(&ctx, dirs);
  // A bit is true for an output, so In, Out, Out, In packs to false, true, true, false.
  EXPECT_EQ(packed.asArrayRef(), ArrayRef<bool>({false, true, true, false}));
  EXPECT_EQ(firrtl::direction::unpackAttribute(packed), dirs);
  // A module without ports has to survive the round trip as an empty list.
  EXPECT_TRUE(firrtl::direction::unpackAttribute(
                  firrtl::direction::packAttribute(&ctx, {}))
                  .empty());
  EXPECT_EQ(firrtl::direction::flip(Direction::In), Direction::Out);
  EXPECT_EQ(firrtl::direction::flip(Direction::Out), Direction::In);
  EXPECT_EQ(static_cast<int>(Direction::Out), 1);
}

TEST(FIRRTLAttributes, EnumValues) {
  // The numeric values are stored in IR and compared by passes.
  using namespace firrtl;
  EXPECT_EQ(symbolizeRUWBehavior(0u), RUWBehavior::Undefined);
  EXPECT_EQ(symbolizeRUWBehavior(1u), RUWBehavior::Old);
  EXPECT_EQ(symbolizeRUWBehavior(2u), RUWBehavior::New);
  // A number past the last value gives an empty optional, so a bad number read from IR can be told
  // apart from a real behavior.
  EXPECT_FALSE(symbolizeRUWBehavior(3u));
  EXPECT_EQ(stringifyRUWBehavior(RUWBehavior::Old), "old");
  EXPECT_EQ(static_cast<int>(NameKindEnum::DroppableName), 0);
  EXPECT_EQ(static_cast<int>(NameKindEnum::InterestingName), 1);
  EXPECT_EQ(static_cast<int>(Convention::Scalarized), 1);
  EXPECT_EQ(static_cast<int>(TargetKind::DontTouch), 0);
  EXPECT_EQ(static_cast<int>(TargetKind::Reference), 4);
  EXPECT_EQ(static_cast<int>(LayerConvention::Inline), 1);
  EXPECT_EQ(static_cast<int>(LayerSpecialization::Disable), 1);
  EXPECT_EQ(static_cast<int>(EventControl::AtEdge), 2);
}

} // namespace
