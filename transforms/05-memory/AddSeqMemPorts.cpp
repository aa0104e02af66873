//===- AddSeqMemPorts.cpp - extra ports on generated memory modules -------===//
//
// Circuit annotations ask for extra ports on every generated memory module
// of the design. The pass adds them to each memory module, threads them up
// the instance hierarchy to the design under test as new module ports named
// sram_<k>_<name>, wires them through every intermediate instance, ties the
// new inputs of the design under test to zero where it is instantiated and
// records the ports in each memory module's "extraPorts" attribute. On
// request it writes a file numbering every path from the design under test
// to a memory instance; the file is an emit.file holding one sv.verbatim
// whose "{{N}}" references name the design module and the paths.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/Emit/EmitDialect.h"
#include "norvex/Dialect/Emit/EmitOps.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/HierPathCache.h"
#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/Support/Path.h"
#include <map>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_ADDSEQMEMPORTS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

// Read by processAnnos but left on the circuit, unlike the two annotations below, which are
// removed once they have been accepted.
static constexpr llvm::StringLiteral metadataDirAnnoClass =
    "varnel.enterprise.firrtl.MetadataDirAnnotation";
// One annotation of this class asks for one port, so the circuit may carry several of them. Each
// one becomes an entry of userPorts.
static constexpr llvm::StringLiteral addSeqMemPortAnnoClass =
    "varnel.enterprise.firrtl.AddSeqMemPortAnnotation";
// At most one is accepted per circuit. Its presence is also what turns on the recording of
// instance paths in processModule.
static constexpr llvm::StringLiteral addSeqMemPortsFileAnnoClass =
    "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation";

namespace {

// Data flows from the annotations into userPorts, then upwards through memInfoMap: a memory module
// records the ports it gained, and each module above it reads the entries of the modules it
// instantiates to build its own. The entry of the design under test therefore ends up with the
// ports and paths of everything below it, and createOutputFile reads only that one.
struct AddSeqMemPortsPass
    : norvex::firrtl::impl::AddSeqMemPortsBase<AddSeqMemPortsPass> {
  void runOnOperation() override;

  // What a processed module offers to the modules that instantiate it. Ports are kept in groups of
  // userPorts.size(), one group per memory instance below, and when paths are recorded they follow
  // the same order as the groups.
  struct MemoryInfo {
    // Every index in this list is the port count from before the insertion, so all entries of one
    // module carry the same number. Entry i ends up at port index first + i: with 3 old ports and
    // 2 new ones, both entries say 3 and the ports land at 3 and 4.
    SmallVector<std::pair<unsigned, PortInfo>> addedPorts;
    // Each path is stored from the memory instance outwards: the front is the memory instance
    // itself and the back is the instance in the module that owns this entry. It is filled only
    // when a listing file was requested.
    SmallVector<SmallVector<hw::InnerRefAttr>> instancePaths;
  };

  LogicalResult processAnnos(CircuitOp circuit);
  LogicalResult processModule(FModuleOp module);
  LogicalResult processMemModule(FMemModuleOp mem);
  void createOutputFile(igraph::ModuleOpInterface dut);
  // Every reference made during a run draws on the same namespace collection, so names given out
  // earlier in a module are known when the next one is chosen there.
  hw::InnerRefAttr getInnerRefTo(Operation *op) {
    return ::norvex::firrtl::getInnerRefTo(
        op, [&](FModuleLike module) -> hw::InnerSymbolNamespace & {
          return moduleNamespaces->get(module);
        });
  }

  // The requested ports, in the order used everywhere after runOnOperation has reversed the list
  // once. Position in this list is what ties a threaded port back to its request.
  SmallVector<PortInfo> userPorts;
  ArrayAttr extraPortsAttr;
  StringAttr outputFile;
  // Node-based, so that a module's entry stays put while entries of its
  // children are read.
  std::map<Operation *, MemoryInfo> memInfoMap;
  // Maps an inner reference to the cloned instance it names, so that createOutputFile can get from
  // the front of a path back to the operation. It must hold clones, since the instances they
  // replace are erased.
  DenseMap<Attribute, Operation *> innerRefToInstanceMap;
  /// Made at the start of every run; shared so the pass stays copyable.
  std::shared_ptr<hw::InnerSymbolNamespaceCollection> moduleNamespaces;
  bool anythingChanged = false;
  InstanceGraph *instanceGraph = nullptr;
  InstanceInfo *instanceInfo = nullptr;

  norvex::PassCounter numAddedPortsCounter{numAddedPorts, getArgumentName(),
                                           "num-added-ports"};
};

} // namespace

// Fills userPorts and outputFile from the circuit annotations. The directory is looked up in a
// loop of its own because the file annotation may stand before the directory annotation in the
// list.
LogicalResult AddSeqMemPortsPass::processAnnos(CircuitOp circuit) {
  auto *context = &getContext();
  bool error = false;
  // Used when the circuit has no directory annotation. If it has several, the first one wins,
  // because the loop stops there.
  StringRef dir = "metadata";
  // The directory: a MetadataDirAnnotation's string "dirname".
  for (auto anno : AnnotationSet(circuit)) {
    if (!anno.isClass(metadataDirAnnoClass))
      continue;
    auto dirname = anno.getMember<StringAttr>("dirname");
    if (!dirname) {
      circuit.emitError(
          "MetadataDirAnnotation requires field 'dirname' of string type");
      return failure();
    }
    dir = dirname.getValue();
    break;
  }
  // The listing file is written below the output directory: an absolute
  // directory or one climbing out with ".." would put it anywhere. Checked
  // only when this pass is asked for the file.
  bool dirContained = isContainedRelativePath(dir);

  // The predicate returns true for an annotation that has been consumed, which removes it. It has
  // no way to stop the traversal, so after the first problem the error flag makes it decline
  // everything else, and only one error is reported.
  AnnotationSet::removeAnnotations(circuit, [&](Annotation anno) {
    if (error)
      return false;
    if (anno.isClass(addSeqMemPortAnnoClass)) {
      auto name = anno.getMember<StringAttr>("name");
      if (!name) {
        circuit.emitError(
            "AddSeqMemPortAnnotation requires field 'name' of string type");
        error = true;
        return false;
      }
      auto input = anno.getMember<BoolAttr>("input");
      if (!input) {
        circuit.emitError(
            "AddSeqMemPortAnnotation requires field 'input' of boolean type");
        error = true;
        return false;
      }
      auto width = anno.getMember<IntegerAttr>("width");
      if (!width) {
        circuit.emitError(
            "AddSeqMemPortAnnotation requires field 'width' of integer type");
        error = true;
        return false;
      }
      // The width becomes a 32-bit port width: a negative or larger value
      // would wrap to some other width.
      APInt value = width.getValue();
      // The sign test must not be applied to an unsigned attribute, whose top bit is part of the
      // value. A ui8 of 200 has its top bit set and is accepted, while a signless i8 with the same
      // bits reads as -56 and is rejected. The largest accepted value, 2147483647, needs exactly
      // 31 bits.
      bool isUnsigned = width.getType().isUnsignedInteger();
      bool inRange =
          isUnsigned ? value.getActiveBits() <= 31
                     : (!value.isNegative() && value.getActiveBits() <= 31);
      if (!inRange) {
        circuit.emitError("AddSeqMemPortAnnotation field 'width' must be "
                          "between 0 and 2147483647");
        error = true;
        return false;
      }
      auto type = UIntType::get(context,
                                static_cast<int32_t>(value.getZExtValue()));
      userPorts.push_back(PortInfo(name, type,
                                   input.getValue() ? Direction::In
                                                    : Direction::Out,
                                   {}, UnknownLoc::get(context)));
      return true;
    }
    if (anno.isClass(addSeqMemPortsFileAnnoClass)) {
      // This test also relies on runOnOperation clearing outputFile, or a name left from an
      // earlier run would count as the first annotation.
      if (outputFile) {
        circuit.emitError(
            "circuit has two AddSeqMemPortsFileAnnotation annotations");
        error = true;
        return false;
      }
      auto filename = anno.getMember<StringAttr>("filename");
      if (!filename) {
        circuit.emitError("AddSeqMemPortsFileAnnotation requires field "
                          "'filename' of string type");
        error = true;
        return false;
      }
      if (!dirContained) {
        circuit.emitError("MetadataDirAnnotation field 'dirname' must be a "
                          "relative path without '..' components");
        error = true;
        return false;
      }
      // Joined to the directory, an absolute name or ".." would leave it.
      if (filename.getValue().empty() ||
          !isContainedRelativePath(filename.getValue())) {
        circuit.emitError("AddSeqMemPortsFileAnnotation field 'filename' "
                          "must be a non-empty relative path without '..' "
                          "components");
        error = true;
        return false;
      }
      // The posix style keeps the separator the same on every host: directory "metadata" and file
      // name "mems.txt" give "metadata/mems.txt".
      SmallString<128> path(dir);
      llvm::sys::path::append(path, llvm::sys::path::Style::posix,
                              filename.getValue());
      outputFile = StringAttr::get(context, path);
      return true;
    }
    return false;
  });
  return failure(error);
}

// Appends one group of user ports to a memory module. A module's port list is shared by all its
// instances, so the ports cannot be added for the instances in the design alone. A memory also
// used elsewhere is an error, and it is detected before anything is changed.
LogicalResult AddSeqMemPortsPass::processMemModule(FMemModuleOp mem) {
  auto module = cast<igraph::ModuleOpInterface>(mem.getOperation());
  if (!instanceInfo->allInstancesInEffectiveDesign(module)) {
    auto diag = mem.emitOpError(
        "cannot have ports added to it because it is instantiated both under "
        "and not under the design-under-test (DUT)");
    auto *node = instanceGraph->lookup(module);
    // Each offending instance gets its own note. One under a layer block is explained by that
    // block; otherwise the note is given when the parent module itself is not wholly inside the
    // design. Instances that are in order get no note.
    for (auto *use : node->uses()) {
      Operation *inst = use->getInstance().getOperation();
      if (auto layerBlock = inst->getParentOfType<LayerBlockOp>()) {
        diag.attachNote(inst->getLoc()) << "this instance is under a layer block";
        diag.attachNote(layerBlock.getLoc())
            << "the innermost layer block is here";
        continue;
      }
      auto parent = use->getParent()->getModule();
      if (!instanceInfo->allInstancesInEffectiveDesign(parent))
        diag.attachNote(inst->getLoc())
            << "this instance is inside a module that is instantiated outside "
               "the design";
    }
    return failure();
  }
  auto &info = memInfoMap[mem];
  // Read before insertPorts, since the new ports go after all the existing ones.
  unsigned first = mem.getNumPorts();
  for (auto &port : userPorts)
    info.addedPorts.push_back({first, port});
  mem.insertPorts(info.addedPorts);
  mem.setExtraPortsAttr(extraPortsAttr);
  return success();
}

// Gives a module one group of ports for every memory instance at any depth below it. The instances
// are cloned first, which collects the ports and the wiring. The ports are then inserted in one
// step and connected last, because the block arguments they connect to do not exist before that.
// Every module instantiated here must already have been processed.
LogicalResult AddSeqMemPortsPass::processModule(FModuleOp module) {
  auto *context = &getContext();
  size_t numUserPorts = userPorts.size();
  unsigned first = module.getNumPorts();
  bool isDut = instanceInfo->isEffectiveDut(
      cast<igraph::ModuleOpInterface>(module.getOperation()));
  // This creates an entry even for a module that turns out to gain nothing, so readers must check
  // for an empty addedPorts as well as for a missing entry.
  auto &info = memInfoMap[module];

  // The instances to rewrite, collected first: the clones must not be met
  // again by the walk.
  SmallVector<InstanceOp> instances;
  module.walk([&](InstanceOp inst) { instances.push_back(inst); });

  // Entry j belongs to info.addedPorts[j]: both lists grow together, and the connection loop
  // relies on their equal order. The result index refers to the cloned instance.
  struct Wiring {
    InstanceOp inst;
    unsigned result;
  };
  SmallVector<Wiring> wiring;
  for (auto inst : instances) {
    auto *node = instanceGraph->lookupOrNull(inst.getModuleNameAttr().getAttr());
    if (!node)
      continue;
    Operation *target = node->getModule().getOperation();
    auto it = memInfoMap.find(target);
    if (it == memInfoMap.end() || it->second.addedPorts.empty())
      continue;
    const MemoryInfo &sub = it->second;
    auto clone = cast<InstanceOp>(
        cast<FInstanceLike>(inst.getOperation())
            .cloneWithInsertedPortsAndReplaceUses(sub.addedPorts)
            .getOperation());
    // The graph has to be pointed at the clone while the old instance still exists, so this comes
    // before the erase. The later walk over the uses of the design under test depends on the graph
    // being current.
    instanceGraph->replaceInstance(
        cast<igraph::InstanceOpInterface>(inst.getOperation()),
        cast<igraph::InstanceOpInterface>(clone.getOperation()));
    inst.erase();

    for (auto [i, added] : llvm::enumerate(sub.addedPorts)) {
      // The added ports of the child are whole groups in userPorts order, so the remainder finds
      // the original request. With 2 user ports and a child that has 4 added ports, i = 3 maps to
      // userPorts[1]. Starting from the request keeps the child's own sram_<k>_ prefix out of the
      // new name.
      const PortInfo &user = userPorts[i % numUserPorts];
      // The size is read before the push, so all ports of a group share one k. With user ports a
      // and b, the sizes 0, 1, 2, 3 give sram_0_a, sram_0_b, sram_1_a, sram_1_b. Numbering starts
      // afresh in each module and runs on across its instances.
      size_t k = info.addedPorts.size() / numUserPorts;
      PortInfo port(StringAttr::get(context, "sram_" + llvm::Twine(k) + "_" +
                                                 user.getName()),
                    user.type, user.direction, {}, UnknownLoc::get(context));
      // Marks the ports at the boundary of the design under test so that optimisations keep them;
      // the ports of the modules in between are not marked.
      if (isDut)
        port.annotations.addDontTouch();
      info.addedPorts.push_back({first, port});
      wiring.push_back({clone, static_cast<unsigned>(added.first + i)});
    }

    // The reference is taken from the clone, as the old instance is gone by now. A memory starts a
    // new path and any other child has its paths extended by this instance, in the order in which
    // its port groups were added above. Path n of the design under test thus belongs to its ports
    // sram_<n>_<name>.
    if (outputFile) {
      auto ref = getInnerRefTo(clone);
      innerRefToInstanceMap[ref] = clone;
      if (isa<FMemModuleOp>(target))
        info.instancePaths.push_back({ref});
      for (const auto &path : sub.instancePaths) {
        // The child's path is copied, not changed, because a child instantiated twice has the same
        // paths extended once for each instance.
        SmallVector<hw::InnerRefAttr> extended(path);
        extended.push_back(ref);
        info.instancePaths.push_back(std::move(extended));
      }
    }
  }

  // A module with no memory below it keeps its port list, and its instances are then left alone by
  // its parents.
  if (info.addedPorts.empty())
    return success();
  module.insertPorts(info.addedPorts);

  // Wire each new port to its instance result, right after the instance;
  // the connections of one instance follow each other in port order.
  DenseMap<Operation *, Operation *> lastConnect;
  DenseMap<Type, InvalidValueOp> invalids;
  Block *body = module.getBodyBlock();
  for (auto [j, wire] : llvm::enumerate(wiring)) {
    const PortInfo &port = info.addedPorts[j].second;
    Value arg = module.getArgument(first + j);
    Value result = wire.inst.getResult(wire.result);
    OpBuilder builder(context);
    // The first connect of an instance goes right after the instance and each later one after the
    // connect before it. Without this memory, inserting each time after the instance would reverse
    // the order.
    auto [last, inserted] =
        lastConnect.try_emplace(wire.inst.getOperation(), wire.inst);
    builder.setInsertionPointAfter(last->second);
    Operation *connect;
    if (port.isOutput())
      connect = MatchingConnectOp::create(builder, port.loc, arg, result);
    else
      connect = MatchingConnectOp::create(builder, port.loc, result, arg);
    last->second = connect;
    // An output driven only under a condition also gets an invalid default
    // at the start of the body, so that it is driven on every path.
    if (port.isOutput() && connect->getParentOfType<WhenOp>()) {
      // One invalid value per type serves all the outputs that need a default. It stands at the
      // start of the body, so the default connect comes before the conditional one, and the later
      // connect wins whenever its condition holds.
      auto &invalid = invalids[port.type];
      if (!invalid) {
        builder.setInsertionPointToStart(body);
        invalid = InvalidValueOp::create(builder, UnknownLoc::get(context),
                                         port.type);
      }
      builder.setInsertionPointAfter(invalid);
      MatchingConnectOp::create(builder, port.loc, arg, invalid.getResult());
    }
  }
  return success();
}

// Writes one line per path of the design under test. When there is no such module, the file is
// still created, with empty text.
void AddSeqMemPortsPass::createOutputFile(igraph::ModuleOpInterface dut) {
  auto circuit = getOperation();
  auto *context = &getContext();
  SymbolTable symbolTable(circuit);
  HierPathCache cache(circuit, symbolTable);

  SmallVector<Attribute> symbols;
  DenseMap<Attribute, size_t> symbolIndices;
  std::string text;
  llvm::raw_string_ostream os(text);
  // A symbol keeps the number it got on first use. The design module is written first and becomes
  // 0, so the first two lines read "0 -> {{0}}.{{1}}" and "1 -> {{0}}.{{2}}".
  auto writeSymbol = [&](Attribute symbol) {
    auto [it, inserted] = symbolIndices.try_emplace(symbol, symbols.size());
    if (inserted)
      symbols.push_back(symbol);
    os << "{{" << it->second << "}}";
  };

  if (dut) {
    auto dutSymbol = FlatSymbolRefAttr::get(
        cast<SymbolOpInterface>(dut.getOperation()).getNameAttr());
    auto it = memInfoMap.find(dut.getOperation());
    size_t n = 0;
    if (it != memInfoMap.end()) {
      for (const auto &path : it->second.instancePaths) {
        // Reversed because the stored paths start at the memory, while a hierarchical path starts
        // at the outermost instance.
        SmallVector<Attribute> namepath(path.rbegin(), path.rend());
        auto hierPath = cache.getOpFor(ArrayAttr::get(context, namepath));
        auto pathSymbol = FlatSymbolRefAttr::get(hierPath.getSymNameAttr());
        os << n << " -> ";
        writeSymbol(dutSymbol);
        os << ".";
        writeSymbol(pathSymbol);
        os << "\n";
        ++n;
        // The memory instance is tracked through the path, so that later
        // passes keep the path alive and up to date.
        Operation *memInst = innerRefToInstanceMap.lookup(path.front());
        if (!memInst)
          continue;
        NamedAttrList fields;
        fields.append("class", StringAttr::get(context, "norvex.tracker"));
        // A memory instance reached along several paths gets one tracker for each, and the
        // distinct attribute gives every tracker an identity of its own. The existing annotations
        // are read back first, so earlier trackers stay.
        fields.append("id", DistinctAttr::create(UnitAttr::get(context)));
        fields.append("norvex.nonlocal", pathSymbol);
        AnnotationSet annos(memInst);
        annos.addAnnotations(
            ArrayRef<Attribute>{DictionaryAttr::get(context, fields)});
        annos.applyToOperation(memInst);
      }
    }
  }

  OpBuilder builder(context);
  builder.setInsertionPointToEnd(circuit.getBodyBlock());
  auto loc = UnknownLoc::get(context);
  std::string finalText = os.str();
  // The position of a symbol in this array is the number written between the braces, so the array
  // must keep the order in which writeSymbol added to it.
  auto symbolsAttr = ArrayAttr::get(context, symbols);
  emit::FileOp::create(builder, loc, outputFile, [&] {
    sv::VerbatimOp::create(builder, loc, builder.getStringAttr(finalText),
                           ValueRange(), symbolsAttr);
  });
}

void AddSeqMemPortsPass::runOnOperation() {
  auto circuit = getOperation();
  auto *context = &getContext();
  instanceGraph = &getAnalysis<InstanceGraph>();
  instanceInfo = &getAnalysis<InstanceInfo>();
  // The same pass object may run more than once. Ports left over would be added again, and the
  // maps are keyed by operations that may no longer exist.
  userPorts.clear();
  extraPortsAttr = {};
  outputFile = {};
  memInfoMap.clear();
  innerRefToInstanceMap.clear();
  moduleNamespaces = std::make_shared<hw::InnerSymbolNamespaceCollection>();
  anythingChanged = false;

  if (failed(processAnnos(circuit)))
    return signalPassFailure();

  // Done once, before anything reads the list, so that the "extraPorts" attribute, the memory
  // ports and the threaded ports all agree on one order, the reverse of that in which the
  // annotations were collected.
  std::reverse(userPorts.begin(), userPorts.end());

  SmallVector<Attribute> extraPorts;
  auto ui32 = IntegerType::get(context, 32, IntegerType::Unsigned);
  // Built once and shared by all memory modules. The width is always known here, because
  // processAnnos creates every port type with an explicit one.
  for (auto &port : userPorts) {
    NamedAttrList fields;
    fields.append("name", port.name);
    fields.append("direction",
                  StringAttr::get(context, port.isInput() ? "input" : "output"));
    fields.append("width",
                  IntegerAttr::get(ui32, type_cast<UIntType>(port.type)
                                             .getWidthOrSentinel()));
    extraPorts.push_back(DictionaryAttr::get(context, fields));
  }
  extraPortsAttr = ArrayAttr::get(context, extraPorts);

  auto dut = instanceInfo->getEffectiveDut();
  if (!userPorts.empty()) {
    // Counts the requested ports once per run, however many memories and modules receive them.
    numAddedPortsCounter += userPorts.size();
    if (dut) {
      auto *dutNode = instanceGraph->lookup(dut);
      // Post-order puts each module after all the modules it instantiates, which processModule
      // needs, and the design under test last. A module instantiated several times is visited
      // once. The order is stored up front because the loop changes instances in the graph.
      SmallVector<igraph::InstanceGraphNode *> order(llvm::post_order(dutNode));
      for (auto *node : order) {
        auto module = node->getModule();
        // A module can be reached from the design under test and still have no instance that
        // counts as part of the design; it gets no ports.
        if (!instanceInfo->anyInstanceInEffectiveDesign(module))
          continue;
        if (auto fmodule = dyn_cast<FModuleOp>(module.getOperation())) {
          (void)processModule(fmodule);
        } else if (auto mem = dyn_cast<FMemModuleOp>(module.getOperation())) {
          if (failed(processMemModule(mem)))
            return signalPassFailure();
        }
      }

      // Instances of the design under test get the new ports; its new
      // inputs are tied to zero there.
      if (auto dutModule = dyn_cast<FModuleOp>(dut.getOperation())) {
        auto it = memInfoMap.find(dutModule);
        if (it != memInfoMap.end() && !it->second.addedPorts.empty()) {
          const auto &added = it->second.addedPorts;
          // The records are copied before the loop because replaceInstance changes the graph while
          // they are being visited.
          SmallVector<igraph::InstanceRecord *> uses(dutNode->uses());
          for (auto *use : uses) {
            auto oldInst =
                cast<FInstanceLike>(use->getInstance().getOperation());
            auto newInst = oldInst.cloneWithInsertedPortsAndReplaceUses(added);
            instanceGraph->replaceInstance(
                use->getInstance(),
                cast<igraph::InstanceOpInterface>(newInst.getOperation()));
            oldInst->erase();
            OpBuilder builder(newInst);
            builder.setInsertionPointAfter(newInst);
            for (auto [i, entry] : llvm::enumerate(added)) {
              if (entry.second.direction == Direction::Out)
                continue;
              // All entries share one insertion index, so the loop counter has to be added to find
              // the result: with 3 old ports, the entries at i = 0 and 1 are results 3 and 4.
              // Outputs are skipped above and stay unread here.
              Value result = newInst->getResult(entry.first + i);
              auto zero = ConstantOp::create(builder, newInst->getLoc(),
                                             result.getType(),
                                             getIntZerosAttr(result.getType())
                                                 .getValue());
              MatchingConnectOp::create(builder, newInst->getLoc(), result,
                                        zero);
            }
          }
        }
      }
    }
  }

  if (outputFile) {
    createOutputFile(dut);
    anythingChanged = true;
  }

  if (anythingChanged)
    markAnalysesPreserved<InstanceGraph>();
  else
    markAllAnalysesPreserved();
}
