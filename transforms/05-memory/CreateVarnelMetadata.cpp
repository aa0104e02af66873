//===- CreateVarnelMetadata.cpp - memory, retime and black-box metadata ---===//
//
// Writes the side files describing a circuit's memories (a JSON file and a
// configuration file for macro replacement), its retime modules and its
// black boxes, and the same facts as object-model classes (ObjectModelIR)
// exposed on the top module's "metadataObj" port.
//
//===----------------------------------------------------------------------===//

#include "CreateVarnelMetadata.h"
#include "ObjectModelIR.h"
#include "norvex/Dialect/Emit/EmitDialect.h"
#include "norvex/Dialect/Emit/EmitOps.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/OM/OMDialect.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/BuiltinOps.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/ScopeExit.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/JSON.h"
#include "llvm/Support/Path.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_CREATEVARNELMETADATA
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

// Collects facts about memories, retime modules and black boxes in a single circuit, writes them
// as text files through emit::FileOp, and hands the same facts to an ObjectModelIR. runOnOperation
// sets up the shared analyses and namespaces, then runs the three emit methods in turn, each
// adding to that ObjectModelIR. Only after they have succeeded is the collected object
// instantiated and wired to a new output port of the top module. The generated text names modules
// and paths by numbered placeholders such as {{0}}, which sv::VerbatimOp resolves from the symbol
// array passed with it, so position in that array and number in the text must agree.
static constexpr char metadataDirAnnoClass[] =
    "varnel.enterprise.firrtl.MetadataDirAnnotation";
static constexpr char retimeModulesAnnoClass[] =
    "varnel.enterprise.firrtl.RetimeModulesAnnotation";
// Sits on the individual modules, whereas the RetimeModulesAnnotation above sits on the circuit
// and carries the file name.
static constexpr char retimeModuleAnnoClass[] =
    "freechips.rocketchip.util.RetimeModuleAnnotation";
static constexpr char dutBlackBoxAnnoClass[] =
    "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation";
static constexpr char testBlackBoxAnnoClass[] =
    "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation";
static constexpr char blackBoxLibrariesAnnoClass[] =
    "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation";

// The callback returns true to drop an annotation and false to keep it, so the checks run while
// the set is being filtered. Annotations of other classes pass through untouched.
LogicalResult firrtl::removeAnnotationWithFilename(Operation *op,
                                                   StringRef annoClass,
                                                   StringRef &filename) {
  filename = "";
  bool error = false;
  AnnotationSet::removeAnnotations(op, [&](Annotation anno) {
    if (error)
      return false;
    if (!anno.isClass(annoClass))
      return false;
    // A non-empty filename doubles as the mark that one annotation was already accepted. This
    // works only because empty names are refused further down.
    if (!filename.empty()) {
      op->emitError("more than one ") << annoClass << " annotation attached";
      error = true;
      return false;
    }
    auto name = anno.getMember<StringAttr>("filename");
    if (!name) {
      op->emitError(annoClass) << " requires a filename";
      error = true;
      return false;
    }
    if (name.getValue().empty()) {
      op->emitError(annoClass) << " requires a non-empty filename";
      error = true;
      return false;
    }
    // The file name becomes the name of an output file; one that is absolute
    // or climbs with ".." would be written outside the output directory.
    if (!isContainedRelativePath(name.getValue())) {
      op->emitError(annoClass)
          << " filename must be a relative path without '..' components";
      error = true;
      return false;
    }
    // The StringRef points into the string attribute, which the MLIR context owns, so it stays
    // valid after the annotation is gone from the operation.
    filename = name.getValue();
    return true;
  });
  // A first annotation may have set the name before a second one failed, so the name is cleared to
  // keep callers from seeing a half-accepted result.
  if (error)
    filename = "";
  return failure(error);
}

std::string firrtl::formatNameList(ArrayRef<StringRef> names) {
  SmallVector<StringRef> sorted(names.begin(), names.end());
  // std::unique drops only neighbouring duplicates, so the sort has to come first: B, A, B becomes
  // A, B, B and then A, B. An empty input gives an empty JSON array.
  llvm::sort(sorted);
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string text;
  llvm::raw_string_ostream os(text);
  llvm::json::OStream j(os, 2);
  j.array([&] {
    for (auto name : sorted)
      j.value(name);
  });
  return text;
}

namespace {
// The fields hold state for one run: runOnOperation fills them before calling the emit methods,
// which rely on circuit and instanceInfo being set and do not check them.
struct CreateVarnelMetadataPass
    : public firrtl::impl::CreateVarnelMetadataBase<CreateVarnelMetadataPass> {
  using Base::Base;
  void runOnOperation() override;

  LogicalResult emitRetimeModulesMetadata(ObjectModelIR &omir);
  LogicalResult emitMorvaneBlackboxMetadata(ObjectModelIR &omir);
  LogicalResult emitMemoryMetadata(ObjectModelIR &omir);

  CircuitOp circuit;
  // Both pointers are borrowed from the pass's analyses, which own the objects; the pass must not
  // delete them.
  InstanceGraph *instanceGraph = nullptr;
  InstanceInfo *instanceInfo = nullptr;
  std::shared_ptr<hw::InnerSymbolNamespaceCollection> moduleNamespaces;
};
} // namespace

// The cast asserts if the operation does not implement the interface, so it is meant for
// operations known to be modules. emitRetimeModulesMetadata uses dyn_cast instead and skips the
// others.
static igraph::ModuleOpInterface asModule(Operation *op) {
  return llvm::cast<igraph::ModuleOpInterface>(op);
}

LogicalResult
CreateVarnelMetadataPass::emitRetimeModulesMetadata(ObjectModelIR &omir) {
  StringRef filename;
  if (failed(removeAnnotationWithFilename(circuit, retimeModulesAnnoClass,
                                          filename)))
    return failure();
  // Without the circuit annotation there is no file to write, and the method leaves before
  // touching the modules: their retime annotations stay and nothing is added to the object model
  // here.
  if (filename.empty())
    return success();

  std::string text;
  llvm::raw_string_ostream os(text);
  llvm::json::OStream j(os, 2);
  SmallVector<Attribute> symbols;
  bool failedEntry = false;
  j.arrayBegin();
  for (auto module : circuit.getBodyBlock()->getOps<FModuleLike>()) {
    // The annotation is removed as part of the test, so a module outside the effective design
    // loses it too, although it is not listed.
    if (!AnnotationSet::removeAnnotations(module, retimeModuleAnnoClass))
      continue;
    auto node = llvm::dyn_cast<igraph::ModuleOpInterface>(module.getOperation());
    if (!node || !instanceInfo->anyInstanceInEffectiveDesign(node))
      continue;
    // The number is taken before the push, so it equals the index the symbol gets on the next
    // line: the first listed module is {{0}}, the second {{1}}. Swapping the two lines would shift
    // every reference by one.
    j.value(("{{" + Twine(symbols.size()) + "}}").str());
    symbols.push_back(FlatSymbolRefAttr::get(module.getModuleNameAttr()));
    if (failed(omir.addRetimeModule(module))) {
      // Leaving by break rather than return lets arrayEnd run first; the JSON stream asserts on
      // destruction that what was begun has been ended.
      failedEntry = true;
      break;
    }
  }
  j.arrayEnd();
  if (failedEntry)
    return failure();

  auto b = ImplicitLocOpBuilder::atBlockEnd(UnknownLoc::get(&getContext()),
                                            circuit.getBodyBlock());
  emit::FileOp::create(b, filename, [&] {
    sv::VerbatimOp::create(b, text, ValueRange(), b.getArrayAttr(symbols));
  });
  return success();
}

LogicalResult
CreateVarnelMetadataPass::emitMorvaneBlackboxMetadata(ObjectModelIR &omir) {
  StringRef dutFile, testFile;
  if (failed(removeAnnotationWithFilename(circuit, dutBlackBoxAnnoClass,
                                          dutFile)))
    return failure();
  if (failed(removeAnnotationWithFilename(circuit, testBlackBoxAnnoClass,
                                          testFile)))
    return failure();
  // One file name is enough to go on. The loop below then still sorts modules into both lists and
  // reports both kinds to the object model; only the list without a file name goes unwritten.
  if (dutFile.empty() && testFile.empty())
    return success();

  SmallVector<StringRef> dutModules, testModules;
  llvm::StringSet<> seen;
  for (auto ext : circuit.getBodyBlock()->getOps<FExtModuleOp>()) {
    auto defname = ext.getDefname();
    if (!defname)
      continue;
    SmallVector<StringRef> libs;
    AnnotationSet annos(ext);
    // A module with one of these three annotations does not contribute its own defname, but the
    // libraries named in the next annotation are still listed for it.
    if (!annos.hasAnnotation("firrtl.transforms.BlackBox") &&
        !annos.hasAnnotation("firrtl.transforms.BlackBoxInlineAnno") &&
        !annos.hasAnnotation("firrtl.transforms.BlackBoxPathAnno"))
      libs.push_back(*defname);
    if (auto libAnno = annos.getAnnotation(blackBoxLibrariesAnnoClass))
      if (auto array = libAnno.getMember<ArrayAttr>("libraries"))
        for (auto lib : array)
          if (auto str = llvm::dyn_cast<StringAttr>(lib))
            libs.push_back(str.getValue());
    // Nothing to list also means nothing for the object model, since addBlackBoxModule comes after
    // this check.
    if (libs.empty())
      continue;
    bool inDut = instanceInfo->anyInstanceInEffectiveDesign(asModule(ext));
    auto &list = inDut ? dutModules : testModules;
    list.append(libs.begin(), libs.end());
    // Several external modules may share a defname. The first one with something to list is passed
    // to the object model, while the lists take repeats, which formatNameList later removes.
    if (seen.insert(*defname).second)
      if (failed(omir.addBlackBoxModule(ext, inDut, libs)))
        return failure();
  }

  auto b = ImplicitLocOpBuilder::atBlockEnd(UnknownLoc::get(&getContext()),
                                            circuit.getBodyBlock());
  auto writeList = [&](ArrayRef<StringRef> names, StringRef file) {
    if (file.empty())
      return;
    std::string text = formatNameList(names);
    emit::FileOp::create(b, file, [&] { emit::VerbatimOp::create(b, text); });
  };
  writeList(testModules, testFile);
  writeList(dutModules, dutFile);
  return success();
}

LogicalResult CreateVarnelMetadataPass::emitMemoryMetadata(ObjectModelIR &omir) {
  auto *context = &getContext();
  // Directory of the JSON file. A missing or non-string "dirname" gives the
  // default; one that is absolute or climbs with ".." would put the file
  // outside the output directory and is refused.
  SmallString<64> dir("metadata");
  if (auto anno = AnnotationSet(circuit).getAnnotation(metadataDirAnnoClass))
    if (auto dirname = anno.getMember<StringAttr>("dirname")) {
      if (!isContainedRelativePath(dirname.getValue())) {
        emitError(circuit.getLoc())
            << "MetadataDirAnnotation field 'dirname' must be a relative path "
               "without '..' components";
        return failure();
      }
      dir = dirname.getValue();
    }

  // Every extra port is checked before any memory is described: an entry
  // without its string name and direction and integer width has no value
  // for the object-model fields and would leave the JSON entry incomplete.
  bool malformed = false;
  for (auto mem : circuit.getBodyBlock()->getOps<FMemModuleOp>())
    if (auto extra = mem.getExtraPortsAttr())
      if (!llvm::all_of(extra, isWellFormedExtraPort)) {
        mem.emitOpError("has a malformed extraPorts entry; it needs a string "
                        "'name', a string 'direction' and an integer 'width'");
        malformed = true;
      }
  // Failing after the loop rather than inside it reports every malformed memory in one run.
  if (malformed)
    return failure();

  std::string jsonText, confText;
  llvm::raw_string_ostream jsonOs(jsonText), confOs(confText);
  llvm::json::OStream j(jsonOs, 2);
  // The two files number their placeholders independently: {{0}} in the JSON text indexes
  // jsonSymbols and {{0}} in the configuration text indexes seqMemSymbols, so each array must go
  // with its own text.
  SmallVector<Attribute> jsonSymbols, seqMemSymbols;
  DenseMap<Attribute, unsigned> jsonSymbolIndex;

  // Returns the JSON placeholder for an operation. Modules and hierarchical paths have a symbol of
  // their own; other operations are named by an inner reference obtained from the object model.
  auto symbolText = [&](Operation *op) -> std::string {
    Attribute sym;
    if (llvm::isa<FModuleLike, hw::HierPathOp>(op))
      sym = FlatSymbolRefAttr::get(SymbolTable::getSymbolName(op));
    else
      sym = omir.getInnerRefTo(op);
    // A symbol seen before keeps its first number, so the DUT that starts many hierarchy strings
    // takes a single slot. For a new one the size before the push is the index it is about to get.
    auto [it, inserted] = jsonSymbolIndex.try_emplace(sym, jsonSymbols.size());
    if (inserted)
      jsonSymbols.push_back(sym);
    return ("{{" + Twine(it->second) + "}}").str();
  };

  auto dut = instanceInfo->getEffectiveDut();
  auto *dutNode = dut ? instanceGraph->lookup(dut) : nullptr;

  j.arrayBegin();
  for (auto mem : circuit.getBodyBlock()->getOps<FMemModuleOp>()) {
    // Comes before the filter below, so memories left out of both files are still handed to the
    // object model.
    if (failed(omir.addMemory(mem)))
      return failure();
    if (mem.getReadLatency() == 0 || mem.getWriteLatency() == 0 ||
        mem.getDataWidth() == 0)
      continue;
    uint32_t width = mem.getDataWidth();
    uint64_t depth = mem.getDepth();
    uint32_t maskBits = mem.getMaskBits();
    bool masked = maskBits > 1;
    // With width 64 and 8 mask bits the granularity is 64 / 8 = 8. A mask of one bit or none
    // counts as unmasked, which also keeps a zero out of the division.
    uint32_t maskGran = masked ? width / maskBits : width;
    auto ruw = mem.getRuw();

    unsigned s = seqMemSymbols.size();
    seqMemSymbols.push_back(FlatSymbolRefAttr::get(mem.getModuleNameAttr()));
    // The order is fixed as write, read, read-write: one masked write port and two read ports give
    // mwrite,read,read.
    SmallVector<StringRef> ports;
    for (unsigned i = 0, e = mem.getNumWritePorts(); i != e; ++i)
      ports.push_back(masked ? "mwrite" : "write");
    for (unsigned i = 0, e = mem.getNumReadPorts(); i != e; ++i)
      ports.push_back("read");
    for (unsigned i = 0, e = mem.getNumReadWritePorts(); i != e; ++i)
      ports.push_back(masked ? "mrw" : "rw");
    // One line per memory, for example "name {{0}} depth 1024 width 64 ports mwrite,read mask_gran
    // 8". The mask and ruw parts appear only when they apply, while the JSON entry always states
    // ruw_behavior.
    confOs << "name {{" << s << "}} depth " << depth << " width " << width
           << " ports " << llvm::join(ports, ",");
    if (masked)
      confOs << " mask_gran " << maskGran;
    if (static_cast<uint32_t>(ruw) != 0)
      confOs << " ruw " << stringifyRUWBehavior(ruw);
    confOs << "\n";

    // Placed after the configuration line on purpose: that file covers memories outside the
    // effective design as well, the JSON file does not.
    if (!instanceInfo->anyInstanceInEffectiveDesign(asModule(mem)))
      continue;
    j.objectBegin();
    j.attribute("module_name", symbolText(mem));
    // The depth is 64-bit unsigned and is written as such, also with its top
    // bit set.
    j.attribute("depth", depth);
    j.attribute("width", static_cast<int64_t>(width));
    j.attribute("masked", masked);
    j.attribute("read", static_cast<int64_t>(mem.getNumReadPorts()));
    j.attribute("write", static_cast<int64_t>(mem.getNumWritePorts()));
    j.attribute("readwrite", static_cast<int64_t>(mem.getNumReadWritePorts()));
    j.attribute("ruw_behavior", stringifyRUWBehavior(ruw));
    if (masked)
      j.attribute("mask_granularity", static_cast<int64_t>(maskGran));
    j.attributeArray("extra_ports", [&] {
      if (auto extra = mem.getExtraPortsAttr())
        for (auto entry : extra) {
          // The cast and the unchecked getAs results below depend on the extraPorts check at the
          // start of the method.
          auto dict = llvm::cast<DictionaryAttr>(entry);
          j.object([&] {
            j.attribute("name", dict.getAs<StringAttr>("name").getValue());
            j.attribute("direction",
                        dict.getAs<StringAttr>("direction").getValue());
            j.attribute("width",
                        dict.getAs<IntegerAttr>("width").getValue().getZExtValue());
          });
        }
    });
    // The array is written even when there is no effective DUT, and is then empty.
    j.attributeArray("hierarchy", [&] {
      if (!dutNode)
        return;
      for (auto path : omir.getInstancePathCache().getRelativePaths(
               asModule(mem), dutNode)) {
        // An empty path means the memory is itself the DUT; it has no last instance for
        // path.back() to name.
        if (path.empty())
          continue;
        if (llvm::any_of(path, [](igraph::InstanceOpInterface inst) {
              auto instOp = llvm::dyn_cast<InstanceOp>(inst.getOperation());
              return instOp && InstanceInfo::isInstanceUnderLayer(instOp);
            }))
          continue;
        // Builds DUT, path, instance. If the memory is the first JSON entry and is reached through
        // instances a, b and m, its module took {{0}}, the DUT takes {{1}}, the path over a and b
        // takes {{2}}, and the text is {{1}}.{{2}}.m. A memory instantiated directly in the DUT
        // gives just {{1}}.m.
        std::string text = symbolText(dut) + ".";
        if (path.size() > 1) {
          SmallVector<Attribute> refs;
          // The last instance is left out of the path because its name is appended as plain text
          // below.
          for (auto inst : path.drop_back())
            refs.push_back(omir.getInnerRefTo(inst));
          auto hierPath = omir.getPathCache().getOrCreatePath(
              ArrayAttr::get(context, refs), mem.getLoc(), "memHier");
          text += symbolText(hierPath) + ".";
        }
        text += igraph::InstanceOpInterface(path.back()).getInstanceName();
        j.value(text);
      }
    });
    j.objectEnd();
  }
  j.arrayEnd();

  SmallString<128> jsonFile(dir);
  llvm::sys::path::append(jsonFile, "seq_mems.json");
  auto b = ImplicitLocOpBuilder::atBlockEnd(UnknownLoc::get(context),
                                            circuit.getBodyBlock());
  emit::FileOp::create(b, jsonFile, [&] {
    sv::VerbatimOp::create(b, jsonText, ValueRange(),
                           b.getArrayAttr(jsonSymbols));
  });

  if (replSeqMemFile.empty()) {
    emitError(circuit.getLoc())
        << "metadata emission failed, the option "
           "`-repl-seq-mem-file=<filename>` is mandatory for specifying a "
           "valid seq mem metadata file";
    return failure();
  }
  emit::FileOp::create(b, replSeqMemFile, [&] {
    sv::VerbatimOp::create(b, confText, ValueRange(),
                           b.getArrayAttr(seqMemSymbols));
  });
  return success();
}

void CreateVarnelMetadataPass::runOnOperation() {
  auto module = getOperation();
  auto circuits = module.getBody()->getOps<CircuitOp>();
  if (circuits.empty())
    return;
  // The iterator is advanced once to detect a second circuit, and then points at it for the note.
  auto it = circuits.begin();
  circuit = *it;
  if (++it != circuits.end()) {
    auto diag = emitError(circuit.getLoc())
                << "cannot process multiple circuit operations";
    diag.attachNote((*it).getLoc()) << "second circuit here";
    return signalPassFailure();
  }

  instanceGraph = &getAnalysis<InstanceGraph>();
  instanceInfo = &getAnalysis<InstanceInfo>();
  // Scope guards run in reverse order of declaration: the trackers are flushed first, then omir is
  // destroyed, and only then are the namespaces it was given released. Declaring this guard after
  // omir would release them too early.
  auto cleanup = llvm::make_scope_exit([&] {
    moduleNamespaces.reset();
    circuit = {};
  });
  moduleNamespaces = std::make_shared<hw::InnerSymbolNamespaceCollection>();
  ObjectModelIR omir(circuit, *instanceGraph, *instanceInfo,
                     *moduleNamespaces);
  // Nothing erases a path's target during the run, so the trackers can wait
  // for its end, whichever way it ends.
  auto attachTrackers = llvm::make_scope_exit([&] { omir.flushPathRefs(); });

  // The first failure stops the chain. Memory metadata is produced only when replSeqMem is set;
  // the other two depend on their annotations.
  if (failed(emitRetimeModulesMetadata(omir)) ||
      failed(emitMorvaneBlackboxMetadata(omir)) ||
      (replSeqMem && failed(emitMemoryMetadata(omir))))
    return signalPassFailure();

  auto *topNode = instanceGraph->getTopLevelNode();
  auto top = topNode ? llvm::dyn_cast_or_null<FModuleOp>(
                           topNode->getModule().getOperation())
                     : FModuleOp();
  // Without a top module that is an FModuleOp there is no port to add, but the files emitted above
  // remain and the pass succeeds.
  if (!top)
    return;
  auto object = omir.instantiateVarnelMetadata(top);
  if (failed(object))
    return signalPassFailure();
  // A null object is a success with nothing to expose, distinct from the failure handled above,
  // and leaves the top module's ports unchanged.
  if (!*object)
    return;
  // Read before the insertion, so the new port goes last and existing port numbers do not move:
  // with 3 ports the index is 3, and getArgument(3) below is the new port.
  unsigned index = top.getNumPorts();
  PortInfo port(StringAttr::get(&getContext(), "metadataObj"),
                AnyRefType::get(&getContext()), Direction::Out);
  top.insertPorts({{index, port}});
  auto b = ImplicitLocOpBuilder::atBlockEnd(top.getLoc(), top.getBodyBlock());
  // The port has the type AnyRef, so the object is cast to it before the assignment.
  auto cast = ObjectAnyRefCastOp::create(b, *object);
  PropAssignOp::create(b, top.getArgument(index), cast);
}
