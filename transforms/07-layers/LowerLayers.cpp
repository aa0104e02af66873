//===- LowerLayers.cpp - lower layers and layer blocks --------------------===//
//
// Inline layers become macros and their blocks ifdef regions. Blocks of bind
// layers become private modules, unprinted instances of them and bind
// statements in per-module bind files. Everything the pass generates is named
// before any module is lowered; modules are then lowered in parallel.
//
//===----------------------------------------------------------------------===//

#include "LayerNames.h"
#include "norvex/Dialect/Emit/EmitDialect.h"
#include "norvex/Dialect/Emit/EmitOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/HierPathCache.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/Threading.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SmallPtrSet.h"
#include <mutex>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERLAYERS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::layers;

namespace {

/// Names reserved for one bind layer block before lowering starts.
struct LayerBlockGlobals {
  // Reserved through the circuit namespace while the pass is still single-threaded, so parallel
  // workers never have to agree on names. Two blocks of the same layer in one module each get
  // their own entry.
  std::string moduleName;
  std::string hierPathName;
};

/// One bind file of a module (or, for an external module, one the module is
/// taken to come with).
struct BindFileInfo {
  // Bare file name without the layer's output directory; include statements in other bind files
  // use it as it stands.
  StringAttr filename;
  /// Where bind statements go; null for external modules.
  Block *body = nullptr;
  // True when the module has a block of the layer, when an instantiated module's file has content,
  // or for an external module. False for a file that exists for another reason, such as a public
  // module. Instantiating modules include just the files with content.
  bool hasContent = false;
};

/// (module, inner symbol) -> (symbol of the new instance, new module name).
using MovedSymbols =
    llvm::MapVector<hw::InnerRefAttr, std::pair<hw::InnerSymAttr, StringAttr>>;

constexpr const char *probeOpMessage =
    "cannot be handled by the lower-layers pass.  This should have already "
    "been removed by the lower-xmr pass.";

// Probe operations that have to be gone before this pass. Both the walk over a module and the
// visit of a bind block test for them and fail the lowering.
bool isLeftoverProbeOp(Operation *op) {
  return isa<RWProbeOp, RefSubOp, RefSendOp, RefResolveOp, RefCastOp,
             RefDefineOp>(op);
}

/// The type without layer colouring (the same type when it has none).
Type stripLayer(Type type) {
  // Forceability is carried over, so a coloured forceable reference stays forceable; types other
  // than references pass through untouched.
  if (auto ref = dyn_cast<RefType>(type))
    if (ref.getLayer())
      return RefType::get(ref.getType(), ref.getForceable());
  return type;
}

/// Whether `value` is defined inside `op` (by an operation in it, or as an
/// argument of one of its blocks).
bool isAncestorOfValueOwner(Operation *op, Value value) {
  // For an operation result this is the block holding the operation, for an argument the block
  // that owns it. A result of `op` itself therefore counts as outside `op`.
  Block *block = value.getParentBlock();
  // A value of a detached operation has no block and is reported as not inside.
  if (!block)
    return false;
  Operation *owner = block->getParentOp();
  return owner && (owner == op || op->isProperAncestor(owner));
}

// Runs in two phases. The preprocessing methods fill the tables on one thread; afterwards
// runOnModuleLike is called for many modules at once and just reads the tables. The exceptions are
// the circuit body and the path cache, which are changed under the mutex, and the bind file
// bodies, each of which is written by its own module's worker.
struct LowerLayersPass
    : public firrtl::impl::LowerLayersBase<LowerLayersPass> {
  using LowerLayersBase::LowerLayersBase;

  void runOnOperation() override;

private:
  // The tables are keyed by operation addresses, which may be reused after an operation is freed,
  // so entries must not outlive a run. The two pointers refer to locals of runOnOperation and
  // would dangle.
  void clearState() {
    layerTable.clear();
    macroTable.clear();
    blockTable.clear();
    bindFiles.clear();
    pathCache = nullptr;
    mutex = nullptr;
  }

  // Preprocessing.
  void preprocessLayers(Namespace &ns);
  // Needs layerTable and macroTable, so preprocessLayers has to come first.
  LogicalResult preprocessModules(Namespace &ns, InstanceGraph &instanceGraph);
  LogicalResult preprocessModule(Namespace &ns, igraph::InstanceGraphNode *node,
                                 FModuleOp module);
  LogicalResult preprocessExtModule(FExtModuleOp extModule);
  LogicalResult buildBindFile(Namespace &ns, igraph::InstanceGraphNode *node,
                              OpBuilder &builder, SymbolRefAttr layerPath,
                              LayerOp layer, bool hasContent);

  // Names and files.
  hw::OutputFileAttr getOutputFile(SymbolRefAttr layerPath);
  hw::OutputFileAttr outputFileForLayer(StringRef moduleName,
                                        SymbolRefAttr layerPath);

  // Lowering.
  FailureOr<MovedSymbols> runOnModuleLike(FModuleLike module);
  void removeLayersFromPorts(FModuleLike module);
  LogicalResult runOnModuleBody(FModuleOp module, MovedSymbols &moved);

  /// Layer path -> declaration, in pre-order of the declarations.
  llvm::MapVector<SymbolRefAttr, LayerOp> layerTable;
  /// Inline layer -> its macro.
  DenseMap<Operation *, FlatSymbolRefAttr> macroTable;
  /// Bind layer block -> its reserved names.
  DenseMap<Operation *, LayerBlockGlobals> blockTable;
  /// Module -> layer -> bind file.
  DenseMap<Operation *, DenseMap<Operation *, BindFileInfo>> bindFiles;
  // Borrowed from runOnOperation and valid during one run. Paths are created in the shared circuit
  // body, so calls on it are made while holding the mutex.
  hw::HierPathCache *pathCache = nullptr;
  // Guards insertions into the circuit body, that is new modules and hierarchical paths, while
  // modules are lowered in parallel.
  std::recursive_mutex *mutex = nullptr;
};

} // namespace

//===----------------------------------------------------------------------===//
// Names and files
//===----------------------------------------------------------------------===//

hw::OutputFileAttr LowerLayersPass::getOutputFile(SymbolRefAttr layerPath) {
  // Yields a null attribute both for an unknown layer and for a layer without an `output_file`;
  // callers treat the two alike and use no directory.
  auto it = layerTable.find(layerPath);
  if (it == layerTable.end())
    return {};
  return dyn_cast_or_null<hw::OutputFileAttr>(
      it->second->getAttr("output_file"));
}

// The layer supplies the directory and the module and layer names supply the file name, so this
// names the same file that buildBindFile creates for the pair.
hw::OutputFileAttr LowerLayersPass::outputFileForLayer(StringRef moduleName,
                                                       SymbolRefAttr layerPath) {
  std::string filename = fileNameForLayer(moduleName, layerPath);
  if (auto outputFile = getOutputFile(layerPath))
    return hw::OutputFileAttr::getFromDirectoryAndFilename(
        &getContext(), outputFile.getDirectory(), filename,
        /*excludeFromFilelist=*/true, /*includeReplicatedOps=*/false);
  return hw::OutputFileAttr::getFromFilename(&getContext(), filename,
                                             /*excludeFromFilelist=*/true,
                                             /*includeReplicatedOps=*/false);
}

/// Bind file names come from module, external module and layer names; a "/"
/// in one of them would place the file outside its directory, so such a name
/// is rejected instead of being written out.
static LogicalResult checkBindFileName(Operation *op, StringRef filename) {
  if (!filename.contains('/'))
    return success();
  return op->emitError() << "output file name '" << filename
                         << "' contains a path separator";
}

//===----------------------------------------------------------------------===//
// Preprocessing
//===----------------------------------------------------------------------===//

void LowerLayersPass::preprocessLayers(Namespace &ns) {
  auto circuit = getOperation();
  // Copied to a vector first because the loop inserts macro declarations into the block being
  // listed.
  SmallVector<LayerOp> topLevel(circuit.getBodyBlock()->getOps<LayerOp>());
  for (LayerOp top : topLevel) {
    // The builder stays in front of the top-level layer, so macros of nested layers are also
    // declared at circuit level and survive the erasure of the layers.
    OpBuilder builder(top);
    // Pre-order over the nested layers, kept iterative so that deep nesting
    // cannot exhaust the stack.
    SmallVector<FlatSymbolRefAttr> stack;
    SmallVector<std::pair<LayerOp, size_t>> worklist = {{top, 0}};
    while (!worklist.empty()) {
      auto [layer, depth] = worklist.pop_back_val();
      // Cuts the path back to the ancestors of the popped layer. For A holding B and D, with C
      // inside B, the stack is [A, B, C] after C; popping D at depth 1 leaves [A], and pushing D
      // gives A::D.
      stack.resize(depth);
      stack.push_back(FlatSymbolRefAttr::get(layer.getSymNameAttr()));
      auto path = SymbolRefAttr::get(stack.front().getAttr(),
                                     ArrayRef(stack).drop_front());
      layerTable.try_emplace(path, layer);
      if (layer.getConvention() == LayerConvention::Inline) {
        SmallString<32> macroName("layer");
        appendName(path, macroName, /*lowerFirst=*/false, '$');
        std::string reserved = ns.newName(macroName).str();
        StringAttr verilogName;
        // The symbol had to be changed to be unique, so the wanted spelling is kept as the Verilog
        // name. When nothing changed the attribute stays null.
        if (reserved != macroName)
          verilogName = builder.getStringAttr(macroName);
        auto decl = sv::MacroDeclOp::create(builder, layer.getLoc(), reserved,
                                            ArrayAttr(), verilogName);
        macroTable[layer] = FlatSymbolRefAttr::get(decl.getSymNameAttr());
      }
      SmallVector<LayerOp> nested(layer.getBodyBlock()->getOps<LayerOp>());
      // Pushed in reverse so that the first declared child is popped first. This gives layerTable
      // its declaration pre-order, in which an enclosing layer precedes its nested ones.
      for (LayerOp child : llvm::reverse(nested))
        worklist.push_back({child, depth + 1});
    }
  }
}

// Bind files of a module include those of the modules it instantiates, so the children's entries
// in bindFiles must be finished first. A failure does not stop the traversal, which lets one run
// report errors for several modules.
LogicalResult LowerLayersPass::preprocessModules(Namespace &ns,
                                                 InstanceGraph &instanceGraph) {
  bool failedAny = false;
  llvm::SmallPtrSet<igraph::InstanceGraphNode *, 32> visited;
  // Each node is tried as a start, so modules that no other module instantiates are reached too;
  // `visited` keeps a shared module from being processed twice.
  for (igraph::InstanceGraphNode *startNode : instanceGraph) {
    igraph::InstanceGraphNode &start = *startNode;
    if (!visited.insert(&start).second)
      continue;
    // Iterative post-order: a module after every module it instantiates.
    SmallVector<std::pair<igraph::InstanceGraphNode *,
                          igraph::InstanceGraphNode::iterator>>
        stack;
    stack.push_back({&start, start.begin()});
    while (!stack.empty()) {
      auto &[node, it] = stack.back();
      if (it != node->end()) {
        igraph::InstanceGraphNode *child = (*it)->getTarget();
        // Advanced before the push below, which may reallocate the stack and invalidate the
        // references `node` and `it`. The `continue` then takes fresh ones.
        ++it;
        if (child && visited.insert(child).second)
          stack.push_back({child, child->begin()});
        continue;
      }
      Operation *op = node->getModule().getOperation();
      if (auto module = dyn_cast_or_null<FModuleOp>(op)) {
        if (failed(preprocessModule(ns, node, module)))
          failedAny = true;
      } else if (auto ext = dyn_cast_or_null<FExtModuleOp>(op)) {
        if (failed(preprocessExtModule(ext)))
          failedAny = true;
      }
      stack.pop_back();
    }
  }
  return failure(failedAny);
}

// Works out which bind layers need a file for this module and whether each file has content,
// reserves names for the module's bind blocks, then builds the files. Demand comes from the module
// being public or the option, from its own blocks, from instantiated modules, and from enclosing
// layers.
LogicalResult LowerLayersPass::preprocessModule(Namespace &ns,
                                                igraph::InstanceGraphNode *node,
                                                FModuleOp module) {
  StringRef moduleName = module.getModuleName();
  // Layer -> whether the bind file has content.
  llvm::SmallDenseMap<Operation *, bool> demand;
  // These modules get a file for each bind layer even if it stays empty, entered here as false;
  // the later steps may raise the flag to true.
  if (module.isPublic() || emitAllBindFiles)
    for (auto &[path, layer] : layerTable)
      if (layer.getConvention() == LayerConvention::Bind)
        demand.try_emplace(layer, false);

  module.walk<WalkOrder::PostOrder>([&](LayerBlockOp block) {
    // Blocks of inline layers need no names. Blocks of unknown layers are passed over here and
    // reported as an error by runOnModuleBody.
    auto it = layerTable.find(block.getLayerName());
    if (it == layerTable.end() ||
        it->second.getConvention() != LayerConvention::Bind)
      return;
    demand[it->second] = true;
    SymbolRefAttr path = block.getLayerName();
    SmallString<64> moduleString(moduleName);
    appendName(path, moduleString, /*lowerFirst=*/false, '_');
    SmallString<64> pathString("__lowerLayers_path");
    appendName(moduleName, pathString, /*lowerFirst=*/false, '_');
    appendName(path, pathString, /*lowerFirst=*/false, '_');
    LayerBlockGlobals globals;
    // newName makes the result unique in the circuit, so a second block of the same layer gets a
    // different module name from the same starting string.
    globals.moduleName = ns.newName(moduleString).str();
    globals.hierPathName = ns.newName(pathString).str();
    blockTable.try_emplace(block, std::move(globals));
  });

  for (auto *record : *node) {
    auto *target = record->getTarget();
    if (!target)
      continue;
    // External modules without known layers have an empty map here, and modules that demanded
    // nothing have no entry at all.
    auto it = bindFiles.find(target->getModule().getOperation());
    if (it == bindFiles.end())
      continue;
    for (auto &[layer, info] : it->second) {
      // An instantiated module's file creates demand even without content, but it can only raise
      // the flag: true from a block of this module is never turned back to false.
      bool &flag = demand.try_emplace(layer, false).first->second;
      flag = flag || info.hasContent;
    }
  }

  // A bind file includes the module's bind file of the nearest enclosing bind
  // layer. A module may need a file for a nested layer only (a block of A::B
  // outside any block of A, or a child with such a file), so every enclosing
  // bind layer of a demanded one is demanded too, without content of its
  // own. Otherwise the include would name a file that is never built.
  SmallVector<Operation *> demanded;
  // The layers are copied out because the next loop inserts into `demand`, which can rehash the
  // map while it is being iterated.
  for (auto &[layer, flag] : demand)
    demanded.push_back(layer);
  // With a bind layer A holding an inline layer B holding a bind layer C, demand for C adds A with
  // false and passes over B. A layer already demanded keeps its flag, as try_emplace does not
  // overwrite.
  for (Operation *layer : demanded)
    for (auto parent = dyn_cast<LayerOp>(layer->getParentOp()); parent;
         parent = dyn_cast<LayerOp>(parent->getParentOp()))
      if (parent.getConvention() == LayerConvention::Bind)
        demand.try_emplace(parent, false);

  if (demand.empty())
    return success();
  OpBuilder builder(module->getContext());
  builder.setInsertionPointAfter(module);
  // Going by layerTable rather than by `demand` gives a stable output order and builds the file of
  // an enclosing layer before those nested in it. buildBindFile depends on this when it looks up
  // the file to include.
  for (auto &[path, layer] : layerTable) {
    auto it = demand.find(layer);
    if (it == demand.end())
      continue;
    if (failed(buildBindFile(ns, node, builder, path, layer, it->second)))
      return failure();
  }
  return success();
}

// Records the files an external module is taken to come with, one per known bind layer and per
// bind layer enclosing it. No file operation is created; the entries let instantiating modules
// include the files by name.
LogicalResult LowerLayersPass::preprocessExtModule(FExtModuleOp extModule) {
  StringRef name = extModule.getExtModuleName();
  llvm::SmallPtrSet<Operation *, 8> visited;
  auto &files = bindFiles[extModule];
  for (auto knownLayer : extModule.getKnownLayers()) {
    auto path = dyn_cast<SymbolRefAttr>(knownLayer);
    if (!path)
      continue;
    auto it = layerTable.find(path);
    if (it == layerTable.end())
      continue;
    // Path components below the root, shortened in step with the walk towards the outermost layer
    // so that they always match `layer`.
    ArrayRef<FlatSymbolRefAttr> nested = path.getNestedReferences();
    for (LayerOp layer = it->second; layer;
         layer = dyn_cast<LayerOp>(layer->getParentOp())) {
      // A layer seen before had its ancestors walked as well, so the rest of the chain can be
      // skipped.
      if (!visited.insert(layer).second)
        break;
      if (layer.getConvention() == LayerConvention::Bind &&
          !files.count(layer)) {
        std::string filename =
            fileNameForLayer(name, path.getRootReference().getValue(), nested);
        if (failed(checkBindFileName(extModule, filename)))
          return failure();
        // A null body marks that there is nowhere to put bind statements, and content is assumed
        // so that instantiating modules include the file.
        files[layer] = {StringAttr::get(&getContext(), filename), nullptr,
                        true};
      }
      // For A::B::C, `nested` goes from [B, C] to [B] to empty, naming the files of A::B::C, A::B
      // and A in turn. The test keeps drop_back off an empty list when the root layer has been
      // handled.
      if (!nested.empty())
        nested = nested.drop_back();
    }
  }
  return success();
}

// Creates the file of one module and layer: a guard macro, then checks and an include for
// enclosing layers, then includes for instantiated modules. Bind statements are appended later by
// runOnModuleBody. Enclosing layers' files and instantiated modules' files must already be in
// bindFiles.
LogicalResult LowerLayersPass::buildBindFile(Namespace &ns,
                                             igraph::InstanceGraphNode *node,
                                             OpBuilder &builder,
                                             SymbolRefAttr layerPath,
                                             LayerOp layer, bool hasContent) {
  auto module = cast<FModuleOp>(node->getModule().getOperation());
  StringRef moduleName = module.getModuleName();
  Location loc = module.getLoc();

  std::string filename = fileNameForLayer(moduleName, layerPath);
  // Tested before anything is created, so a rejected name leaves no half-built file in the
  // circuit.
  if (failed(checkBindFileName(module, filename)))
    return failure();
  SmallString<64> guardString("layers");
  appendName(moduleName, guardString, /*lowerFirst=*/false, '_');
  appendName(layerPath, guardString, /*lowerFirst=*/false, '_');
  std::string guard = ns.newName(guardString).str();

  // The directory goes into the path of the file operation alone; the table below keeps the bare
  // name. The two are joined by plain concatenation, without adding a separator.
  std::string filePath = filename;
  if (auto outputFile = getOutputFile(layerPath))
    filePath = (outputFile.getDirectory() + filename).str();

  // The symbol may carry a suffix from newName, while the Verilog name remains the unsuffixed
  // string.
  auto decl = sv::MacroDeclOp::create(builder, loc, guard, ArrayAttr(),
                                      builder.getStringAttr(guardString));
  auto guardRef = FlatSymbolRefAttr::get(decl.getSymNameAttr());
  auto file = emit::FileOp::create(builder, loc, filePath);

  // The next layer's guard macro and file follow this one, which keeps the files in layer order
  // behind the module.
  builder.setInsertionPointAfter(file);

  OpBuilder inner = OpBuilder::atBlockBegin(file.getBodyBlock());
  // Include guard: the branch for a defined macro is empty, and the whole content sits in the else
  // branch, which begins by defining the macro. A file reached through several includes thus takes
  // effect once.
  auto ifdef = sv::IfDefOp::create(inner, loc, guardRef, {}, [] {});
  Block *body = ifdef.getElseBlock();
  inner.setInsertionPointToEnd(body);
  sv::MacroDefOp::create(inner, loc, guardRef);

  // The reference stays valid to the end of the method because nothing below inserts into the
  // outer map; bindFiles is just searched.
  auto &files = bindFiles[module];
  // Walks outwards up to the nearest bind layer. With inline A holding bind B holding inline C
  // holding bind D, the file for D checks the macro of C and includes the file for B, then stops;
  // the file for B checks A itself.
  for (auto parent = dyn_cast<LayerOp>(layer->getParentOp()); parent;
       parent = dyn_cast<LayerOp>(parent->getParentOp())) {
    if (parent.getConvention() == LayerConvention::Inline) {
      auto check = sv::IfDefOp::create(inner, loc, macroTable.lookup(parent),
                                       {}, [] {});
      // Restores the insertion point after the error statement, so the following checks and
      // includes land in the guarded body and not in this else branch.
      OpBuilder::InsertionGuard errorGuard(inner);
      inner.setInsertionPointToStart(check.getElseBlock());
      sv::MacroErrorOp::create(inner, loc,
                               (parent.getSymName() + " not enabled").str());
      continue;
    }
    auto it = files.find(parent);
    if (it != files.end())
      sv::IncludeOp::create(inner, loc, sv::IncludeStyle::Local,
                            it->second.filename);
    break;
  }

  // A module instantiated several times has one file per layer, so one include is enough.
  llvm::SmallPtrSet<Operation *, 8> seen;
  for (auto *record : *node) {
    auto *target = record->getTarget();
    if (!target)
      continue;
    Operation *child = target->getModule().getOperation();
    if (!seen.insert(child).second)
      continue;
    auto childFiles = bindFiles.find(child);
    if (childFiles == bindFiles.end())
      continue;
    auto it = childFiles->second.find(layer);
    if (it != childFiles->second.end() && it->second.hasContent)
      sv::IncludeOp::create(inner, loc, sv::IncludeStyle::Local,
                            it->second.filename);
  }

  // Storing the block lets runOnModuleBody append bind statements behind the includes written
  // above.
  files[layer] = {builder.getStringAttr(filename), body, hasContent};
  return success();
}

//===----------------------------------------------------------------------===//
// Layer block lowering
//===----------------------------------------------------------------------===//

void LowerLayersPass::removeLayersFromPorts(FModuleLike module) {
  SmallVector<Attribute> types;
  bool changed = false;
  for (Attribute attr : module.getPortTypes()) {
    Type type = cast<TypeAttr>(attr).getValue();
    Type stripped = stripLayer(type);
    changed |= stripped != type;
    types.push_back(TypeAttr::get(stripped));
  }
  // Leaves the module untouched when no port has a coloured type.
  if (!changed)
    return;
  module.setPortTypesAttr(ArrayAttr::get(module->getContext(), types));
  // The port type attribute and the types of the entry block's arguments describe the same ports
  // and must change together.
  if (auto withBody = dyn_cast<FModuleOp>(module.getOperation()))
    for (BlockArgument arg : withBody.getArguments())
      arg.setType(stripLayer(arg.getType()));
}

// Lowers one module-like operation and returns which inner symbols moved to new modules. Layer
// lists are cleared on each kind that has them, because the layers they name are erased at the end
// of the pass. Called from several threads, one module per call.
FailureOr<MovedSymbols> LowerLayersPass::runOnModuleLike(FModuleLike module) {
  MovedSymbols moved;
  auto noLayers = ArrayAttr::get(module->getContext(), {});
  Operation *op = module.getOperation();
  if (auto withBody = dyn_cast<FModuleOp>(op)) {
    withBody.setLayersAttr(noLayers);
    removeLayersFromPorts(module);
    if (failed(runOnModuleBody(withBody, moved)))
      return failure();
    return moved;
  }
  if (auto ext = dyn_cast<FExtModuleOp>(op)) {
    ext.setKnownLayersAttr(noLayers);
    ext.setLayersAttr(noLayers);
    removeLayersFromPorts(module);
    return moved;
  }
  if (isa<FIntModuleOp, FMemModuleOp>(op)) {
    module.setLayersAttr(noLayers);
    removeLayersFromPorts(module);
    return moved;
  }
  // Classes have nothing to lower here and are returned unchanged; any kind not listed above is an
  // error rather than being skipped silently.
  if (isa<ClassOp, ExtClassOp>(op))
    return moved;
  op->emitError("unknown module-like op");
  return failure();
}

namespace {
/// The state of lowering one module's bind layer blocks.
struct ModuleLowering {
  FModuleOp module;
  // Inner symbols of this module alone, so it is used without the mutex.
  hw::InnerSymbolNamespace &ns;
  hw::HierPathCache &pathCache;
  std::recursive_mutex &mutex;
  // Instances created for bind blocks already lowered, with the module each one instantiates. When
  // the enclosing block is lowered, this tells them apart from instances that were there before.
  DenseMap<Operation *, FModuleOp> instanceMap;
  // Remembers the kind found for a defining operation so that later walks can stop early. Kept
  // across the blocks of the module.
  DenseMap<Operation *, Attribute> domainKinds;
  // Outside value to its replacement in the current block. Emptied for each block, since the
  // replacements live inside it.
  DenseMap<Value, Value> captures;

  // Per bind block.
  LayerBlockOp block;
  StringRef pathHint;
  // Runs in parallel with `connected` and with the arguments added to the block: entry i of all
  // three is the same port.
  SmallVector<PortInfo> ports;
  Namespace portNamespace;
  // For port i, the outside value that the instance's port i is connected to after lowering.
  SmallVector<Value> connected;
  // Input ports by outside value, so that a domain read several times in the block gets a single
  // port.
  DenseMap<Value, Value> domainPorts;
  // Accesses moved out in front of the block; nodes that read them are moved after them.
  llvm::SmallPtrSet<Operation *, 8> hoisted;
  // Symbols that travel with the block's contents into the new module.
  SmallVector<hw::InnerSymAttr> innerSyms;
  SmallVector<sv::VerbatimOp> verbatims;

  // Has to be called before visit for each block, as ports, captures and names left from the
  // previous block would otherwise leak into this one.
  void startBlock(LayerBlockOp layerBlock, StringRef hint) {
    block = layerBlock;
    pathHint = hint;
    captures.clear();
    ports.clear();
    portNamespace = Namespace();
    portNamespace.add("");
    connected.clear();
    domainPorts.clear();
    hoisted.clear();
    innerSyms.clear();
    verbatims.clear();
  }

  bool isOutside(Value value) { return !isAncestorOfValueOwner(block, value); }
  // Instance ports are results of the instance operation whatever their direction, so an input
  // port is also a value that can be read. Such a result is recognised by its declared direction.
  static bool isInstanceInput(Value value) {
    auto result = dyn_cast<OpResult>(value);
    if (!result || !isa<InstanceOp, InstanceChoiceOp>(result.getOwner()))
      return false;
    return cast<FInstanceLike>(result.getOwner())
               .getPortDirection(result.getResultNumber()) == Direction::In;
  }

  LogicalResult checkDomainKind(Value value);
  FailureOr<Value> getDomainInputPort(Value value, Location loc);
  // Named after the outside value where it has a name, and made unique among the ports of this
  // block.
  std::string portName(Value value) {
    std::string name = getFieldName(getFieldRefFromValue(value), true).first;
    return portNamespace.newName(name.empty() ? "anonDomain" : name).str();
  }
  /// The replacement of an outside value read by `user` inside the block;
  /// null once an error has been reported.
  Value capture(Operation *user, Value value);
  LogicalResult visit(Operation *op);
};
} // namespace

// Follows a domain value through wires back to its source and records the source's kind, or
// reports an error if the source is missing or of an unsupported form. Nothing is compared;
// callers rely just on success or failure.
LogicalResult ModuleLowering::checkDomainKind(Value value) {
  SmallVector<Operation *> wires;
  llvm::SmallPtrSet<Operation *, 4> seen;
  Attribute kind;
  while (true) {
    if (auto arg = dyn_cast<BlockArgument>(value)) {
      // A port made earlier for this block is checked through the outside
      // value it stands for.
      if (arg.getOwner() == block.getBody() &&
          arg.getArgNumber() < connected.size() &&
          seen.insert(arg.getOwner()->getParentOp()).second) {
        value = connected[arg.getArgNumber()];
        continue;
      }
      if (arg.getOwner() == module.getBodyBlock())
        kind = module.getDomainInfoAttrForPort(arg.getArgNumber());
      // An argument of another block, or a port without domain
      // information, passes; the kind is only recorded.
      if (!kind)
        kind = UnitAttr::get(module->getContext());
      break;
    }
    Operation *op = value.getDefiningOp();
    if (auto it = domainKinds.find(op); it != domainKinds.end()) {
      kind = it->second;
      break;
    }
    if (auto inst = dyn_cast<InstanceOp>(op)) {
      auto info = inst.getDomainInfo();
      unsigned index = cast<OpResult>(value).getResultNumber();
      // A unit attribute stands in where no information is given, so recorded kinds are never
      // null.
      kind = index < info.size() ? info[index]
                                 : UnitAttr::get(module->getContext());
      if (!kind)
        kind = UnitAttr::get(module->getContext());
      break;
    }
    if (auto anon = dyn_cast<DomainCreateAnonOp>(op)) {
      kind = anon->getAttr("domain");
      if (!kind)
        kind = UnitAttr::get(module->getContext());
      break;
    }
    if (isa<WireOp>(op)) {
      Value source;
      // A wire met a second time gets no source, so a loop of wires ends in the error below
      // instead of running forever.
      if (seen.insert(op).second)
        for (Operation *user : value.getUsers())
          if (auto connect = dyn_cast<FConnectLike>(user))
            if (connect.getDest() == value) {
              source = connect.getSrc();
              break;
            }
      if (!source)
        return mlir::emitError(value.getLoc())
               << "unable to determine domain kind for source likely "
                  "indicating a violation of static-single-connect";
      wires.push_back(op);
      value = source;
      continue;
    }
    return op->emitOpError("unhandled domain source in 'LowerLayers");
  }
  // All wires on the way get the kind. If w2 is driven by w1 and w1 by a port, a query for w2
  // records both, and a later query for w1 ends at the table lookup.
  for (Operation *wire : wires)
    domainKinds[wire] = kind;
  if (Operation *op = value.getDefiningOp())
    domainKinds.try_emplace(op, kind);
  return success();
}

FailureOr<Value> ModuleLowering::getDomainInputPort(Value value, Location loc) {
  if (auto it = domainPorts.find(value); it != domainPorts.end())
    return it->second;
  // Done before the port is added, so a failure leaves `ports`, `connected` and the block
  // arguments in step.
  if (failed(checkDomainKind(value)))
    return failure();
  ports.push_back(PortInfo(StringAttr::get(value.getContext(), portName(value)),
                           value.getType(), Direction::In, {}, loc));
  connected.push_back(value);
  // The block's region later becomes the body of the new module, which turns this argument into
  // the module's port argument.
  Value arg = block.getBody()->addArgument(value.getType(), loc);
  domainPorts[value] = arg;
  return arg;
}

/// Whether a value of this type is carried into a bound module by cloning
/// its defining operation next to the user: format strings, and properties,
/// which no hierarchical reference can read.
static bool isClonedCapture(Type type) {
  return isa<FStringType, PropertyType>(type);
}

// Tries the cheapest form first: an earlier replacement, a clone of the definition, the
// replacement of an instance input's driver, a zero-width constant, and last a read through a
// hierarchical path.
Value ModuleLowering::capture(Operation *user, Value value) {
  // A clone made next to an earlier user sits in that user's region; a user
  // in an enclosing region (after a nested inline block, say) gets a clone
  // of its own, as the earlier one does not dominate it.
  if (auto it = captures.find(value); it != captures.end()) {
    Operation *cloned = isClonedCapture(value.getType())
                            ? it->second.getDefiningOp()
                            : nullptr;
    if (!cloned || cloned->getParentRegion()->isAncestor(user->getParentRegion()))
      return it->second;
  }
  Location loc = value.getLoc();
  MLIRContext *context = value.getContext();
  // Inserting at the top of the block makes the replacement dominate all users in it, including
  // those in nested inline regions, which is why it can be shared by later reads.
  OpBuilder builder = OpBuilder::atBlockBegin(block.getBody());
  Operation *def = value.getDefiningOp();

  if (isa<FStringType>(value.getType()) && def) {
    OpBuilder before(user);
    Operation *clone = before.clone(*def);
    Value result = clone->getResult(cast<OpResult>(value).getResultNumber());
    return captures[value] = result;
  }
  // A property has no hardware to reach by path: an operand-free pure
  // definition (a constant) is cloned like a format string; any other
  // property (a port, an instance result, an expression over outside
  // values) cannot enter the bound module and fails the lowering.
  if (isa<PropertyType>(value.getType())) {
    if (def && def->getNumOperands() == 0 && def->getNumRegions() == 0 &&
        isPure(def)) {
      OpBuilder before(user);
      Operation *clone = before.clone(*def);
      Value result = clone->getResult(cast<OpResult>(value).getResultNumber());
      return captures[value] = result;
    }
    auto diag = user->emitOpError(
        "captures a property defined outside its enclosing bind-convention "
        "layerblock.  The 'LowerLayers' pass cannot lower this as a property "
        "cannot be read through a hierarchical reference.");
    diag.attachNote(block.getLoc()) << "the layerblock is defined here";
    return Value();
  }
  // The reference is copied to the top of the block instead of being given a symbol and path of
  // its own.
  if (auto ref = dyn_cast_or_null<XMRRefOp>(def)) {
    Value result = builder.clone(*ref)->getResult(0);
    return captures[value] = result;
  }
  // An instance input is read through what drives it. The chain of drivers
  // is followed iteratively and stops at a repeat, so malformed connections
  // between instance inputs cannot recurse without end.
  {
    Value root = value;
    llvm::SmallPtrSet<void *, 4> seen;
    while (isInstanceInput(root) && seen.insert(root.getAsOpaquePointer()).second) {
      Value driver = getDriverFromConnect(root);
      if (!driver || !isOutside(driver))
        break;
      root = driver;
    }
    if (root != value) {
      // Terminates because a repeat visits a finite set of values. Two inputs driven by the same
      // outside value end up sharing its replacement, and the original input is entered as a key
      // too.
      Value result = capture(user, root);
      if (!result)
        return result;
      return captures[value] = result;
    }
  }
  // A zero-width value carries no bits, so a constant cast to the right type replaces it and no
  // symbol or path is made.
  if (auto base = dyn_cast<FIRRTLBaseType>(value.getType()))
    if (base.getBitWidthOrSentinel() == 0) {
      auto zeroType = UIntType::get(context, 0);
      Value zero = ConstantOp::create(builder, loc, zeroType,
                                      getIntZerosAttr(zeroType));
      Value result = builder.createOrFold<BitCastOp>(loc, base, zero);
      return captures[value] = result;
    }

  // By hierarchical reference to a symbol on the value's declaration or
  // port, or on a node made for the purpose.
  hw::InnerSymTarget target;
  // The value under which the result is remembered. It changes when a node is inserted, because
  // all uses then refer to the node.
  Value key = value;
  auto symOp = dyn_cast_or_null<hw::InnerSymbolOpInterface>(def);
  // Holds just for an operation whose symbol names this very result; other results fall through to
  // the node below.
  if (symOp && symOp.getTargetResult() == value) {
    target = hw::InnerSymTarget(def);
  } else if (isa<BlockArgument>(value) &&
             cast<BlockArgument>(value).getOwner() == module.getBodyBlock()) {
    target = hw::InnerSymTarget(module, cast<BlockArgument>(value).getArgNumber(),
                                0);
  } else {
    // A result of an instance or an instance choice is named after the
    // instance and the port, so that two ports of one instance read in the
    // block give nodes of different names.
    std::string name = "_layerCapture";
    if (def && isa<InstanceOp, InstanceChoiceOp>(def)) {
      auto inst = cast<FInstanceLike>(def);
      name = (inst.getInstanceName() + "_" +
              inst.getPortName(cast<OpResult>(value).getResultNumber()) +
              "_layerCapture")
                 .str();
    } else if (def) {
      if (auto nameAttr = def->getAttrOfType<StringAttr>("name"))
        name = (nameAttr.getValue() + "_layerCapture").str();
    }
    // Placed directly behind the definition, or at the start of the owning block for an argument,
    // so the node dominates the uses redirected to it.
    OpBuilder after(context);
    if (def)
      after.setInsertionPointAfter(def);
    else
      after.setInsertionPointToStart(value.getParentBlock());
    auto node = NodeOp::create(after, loc, value, name,
                               NameKindEnum::DroppableName,
                               ArrayAttr::get(context, {}), {}, false);
    // The node itself is excepted, since it would otherwise read its own result. Uses inside the
    // layer block change as well, so later lookups arrive with the node's result.
    value.replaceAllUsesExcept(node.getResult(), node);
    target = hw::InnerSymTarget(node);
    key = node.getResult();
  }
  // The symbol is added in this module's own namespace and needs no lock; the path below goes into
  // the shared circuit body and does.
  auto innerRef = getInnerRefTo(
      target, [&](FModuleLike) -> hw::InnerSymbolNamespace & { return ns; });
  hw::HierPathOp path;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto *circuitBody = module->getBlock();
    path = pathCache.getOrCreatePath(
        ArrayAttr::get(context, {innerRef}), loc,
        OpBuilder::InsertPoint(circuitBody, Block::iterator(module)), pathHint);
    SymbolTable::setSymbolVisibility(path, SymbolTable::Visibility::Private);
  }
  Value result = XMRDerefOp::create(builder, loc, key.getType(),
                                    FlatSymbolRefAttr::get(path.getSymNameAttr()), StringRef());
  captures[key] = result;
  return result;
}

// Called in post-order for the operations of a bind block to cut their ties to values outside it.
// An operation is either rewritten in place through capture or a domain port, or moved in front of
// the block and thus left in the original module.
LogicalResult ModuleLowering::visit(Operation *op) {
  if (isLeftoverProbeOp(op))
    return op->emitOpError(probeOpMessage);

  // Accesses of outside aggregates.
  if (isa<SubfieldOp, SubindexOp>(op)) {
    Value input = op->getOperand(0);
    if (isOutside(input)) {
      // A passive aggregate has no flipped fields and can be captured whole, leaving the access in
      // the block. Otherwise the access itself moves out, and its result becomes an outside value
      // for the users that stay behind.
      if (cast<FIRRTLType>(input.getType())
              .getRecursiveTypeProperties()
              .isPassive) {
        op->setOperand(0, capture(op, input));
      } else {
        op->moveBefore(block);
        hoisted.insert(op);
      }
    }
    return success();
  }
  if (auto access = dyn_cast<SubaccessOp>(op)) {
    Value input = access.getInput(), index = access.getIndex();
    // With the aggregate inside the block, the index is the one operand that may need capturing.
    if (!isOutside(input)) {
      if (isOutside(index))
        access.getIndexMutable().assign(capture(op, index));
      return success();
    }
    if (cast<FIRRTLType>(input.getType()).getRecursiveTypeProperties().isPassive) {
      access.getInputMutable().assign(capture(op, input));
      if (isOutside(index))
        access.getIndexMutable().assign(capture(op, index));
      return success();
    }
    // Moving the access out would need the index outside as well, and an index computed in the
    // block would have to leave it through a port.
    if (!isOutside(index)) {
      auto diag = op->emitOpError(
          "has a non-passive operand and captures a value defined outside its "
          "enclosing bind-convention layerblock.  The 'LowerLayers' pass "
          "cannot lower this as it would create an output port on the "
          "resulting module.");
      diag.attachNote(block.getLoc()) << "the layerblock is defined here";
      return failure();
    }
    op->moveBefore(block);
    hoisted.insert(op);
    return success();
  }
  if (auto node = dyn_cast<NodeOp>(op))
    if (Operation *def = node.getInput().getDefiningOp();
        def && hoisted.contains(def)) {
      // Returning here keeps the node's symbol out of `innerSyms`, because the node remains in the
      // original module.
      op->moveBefore(block);
      return success();
    }

  if (auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(op))
    if (auto sym = symOp.getInnerSymAttr())
      innerSyms.push_back(sym);

  if (isa<InstanceOp, InstanceChoiceOp>(op)) {
    // Made for a nested bind block lowered earlier. Its bind statement names the original module,
    // so the instance has to end up there and not in the module made for this block.
    if (instanceMap.count(op))
      op->moveBefore(block);
    return success();
  }

  // Four cases, by where the two ends lie: both inside stays, both outside moves out, a source
  // from outside becomes an input port, and a destination outside becomes an output port.
  if (auto define = dyn_cast<DomainDefineOp>(op)) {
    Value dest = define.getDest(), src = define.getSrc();
    bool destOutside = isOutside(dest), srcOutside = isOutside(src);
    if (!destOutside && !srcOutside)
      return success();
    if (destOutside && srcOutside) {
      op->moveBefore(block);
      return success();
    }
    if (!destOutside) {
      auto port = getDomainInputPort(src, define.getLoc());
      if (failed(port))
        return failure();
      // The port replaces the source in all matching connects of the block at once, this define
      // included. The range is advanced early because setting a use takes it off the list being
      // iterated.
      for (OpOperand &use : llvm::make_early_inc_range(src.getUses())) {
        auto connect = dyn_cast<FConnectLike>(use.getOwner());
        if (!connect || connect.getSrc() != src ||
            !block->isAncestor(use.getOwner()))
          continue;
        Value connectDest = connect.getDest();
        // This connect drives an instance that is moved out of the block. It keeps the outside
        // source so that both of its ends are outside and it can move as well.
        if (auto *destOp = connectDest.getDefiningOp();
            destOp && instanceMap.count(destOp))
          continue;
        use.set(*port);
      }
      return success();
    }
    // Driven from inside, read outside: an output port.
    if (failed(checkDomainKind(src)))
      return failure();
    Location loc = UnknownLoc::get(op->getContext());
    // An output port feeding an instance of a nested block takes the location of the port it
    // drives.
    if (auto *destOp = dest.getDefiningOp())
      if (auto it = instanceMap.find(destOp); it != instanceMap.end())
        loc = it->second.getPortLocation(cast<OpResult>(dest).getResultNumber());
    ports.push_back(PortInfo(StringAttr::get(op->getContext(), portName(src)),
                             src.getType(), Direction::Out, {}, loc));
    connected.push_back(dest);
    Value arg = block.getBody()->addArgument(src.getType(), loc);
    // Connects in the block that drove the outside value now drive the port; the matching define
    // outside is added once the instance exists.
    for (OpOperand &use : llvm::make_early_inc_range(dest.getUses())) {
      auto connect = dyn_cast<FConnectLike>(use.getOwner());
      if (connect && connect.getDest() == dest &&
          block->isAncestor(use.getOwner()))
        use.set(arg);
    }
    return success();
  }

  for (OpOperand &operand : op->getOpOperands()) {
    Value value = operand.get();
    if (!isOutside(value))
      continue;
    // Domain values enter the module through ports; other outside values are replaced by capture
    // and add no port.
    if (isa<DomainType>(value.getType())) {
      auto port = getDomainInputPort(value, op->getLoc());
      if (failed(port))
        return failure();
      operand.set(*port);
      continue;
    }
    Value replacement = capture(op, value);
    if (!replacement)
      return failure();
    operand.set(replacement);
  }
  // Remembered because its attributes may refer to inner symbols, whose module changes once the
  // block has moved.
  if (auto verbatim = dyn_cast<sv::VerbatimOp>(op))
    verbatims.push_back(verbatim);
  return success();
}

// Lowers the layer blocks of one module in post-order, so a nested block is finished before the
// block around it. Inline blocks turn into ifdef regions in place, and bind blocks go through
// lowerBindBlock. `moved` receives an entry for each named symbol that changes module.
LogicalResult LowerLayersPass::runOnModuleBody(FModuleOp module,
                                               MovedSymbols &moved) {
  hw::InnerSymbolNamespace ns(module);
  ModuleLowering lowering{module, ns, *pathCache, *mutex};
  MLIRContext *context = module->getContext();
  StringAttr moduleName = module.getModuleNameAttr();

  auto lowerBindBlock = [&](LayerBlockOp block,
                            SymbolRefAttr layerPath) -> LogicalResult {
    auto globals = blockTable.find(block);
    if (globals == blockTable.end())
      return block.emitOpError("was not seen before lowering");
    lowering.startBlock(block, globals->second.hierPathName);
    auto result = block.getBody()->walk<WalkOrder::PostOrder>(
        [&](Operation *op) -> WalkResult {
          return failed(lowering.visit(op)) ? WalkResult::interrupt()
                                            : WalkResult::advance();
        });
    if (result.wasInterrupted())
      return failure();
    // Checked after the visit, because moving operations out may have emptied the block. There is
    // then nothing to bind, and neither module nor instance is made.
    if (block.getBody()->empty()) {
      block.erase();
      return success();
    }

    FModuleOp newModule;
    {
      // The new module is inserted into the circuit body, which other threads may be changing.
      std::lock_guard<std::recursive_mutex> lock(*mutex);
      OpBuilder builder(module);
      newModule = FModuleOp::create(
          builder, block.getLoc(),
          StringAttr::get(context, globals->second.moduleName),
          ConventionAttr::get(context, Convention::Internal), lowering.ports,
          ArrayAttr::get(context, {}), ArrayAttr::get(context, {}));
      if (auto outputFile = getOutputFile(layerPath))
        newModule->setAttr("output_file", outputFile);
      SymbolTable::setSymbolVisibility(newModule,
                                       SymbolTable::Visibility::Private);
    }
    // Takes the region over together with the arguments added for ports, which match
    // `lowering.ports` in number and order.
    newModule.getBody().takeBody(block.getRegion());
    SymbolTable::setSymbolVisibility(newModule,
                                     SymbolTable::Visibility::Private);

    OpBuilder builder(context);
    builder.setInsertionPointAfter(block);
    SmallString<32> instanceName;
    appendName(layerPath, instanceName, /*lowerFirst=*/true, '_');
    // The bind statement refers to the instance by this symbol, so it is made unique within the
    // module even if several blocks share one instance name.
    auto instSym =
        hw::InnerSymAttr::get(StringAttr::get(context, ns.newName(instanceName).str()));
    auto inst = InstanceOp::create(
        builder, block.getLoc(), cast<FModuleLike>(newModule.getOperation()),
        instanceName, NameKindEnum::DroppableName, ArrayRef<Attribute>(),
        ArrayRef<Attribute>(), /*lowerToBind=*/false, /*doNotPrint=*/true,
        instSym);
    Location unknown = UnknownLoc::get(context);
    // Both directions connect the same pair: an output port defines the outside value, an input
    // port is defined by it.
    for (auto [i, value] : llvm::enumerate(lowering.connected)) {
      Value result = inst.getResult(i);
      if (lowering.ports[i].isOutput())
        DomainDefineOp::create(builder, unknown, value, result);
      else
        DomainDefineOp::create(builder, unknown, result, value);
    }
    inst->setAttr("output_file",
                  outputFileForLayer(moduleName.getValue(), layerPath));
    lowering.instanceMap[inst] = newModule;

    auto layerIt = layerTable.find(layerPath);
    if (layerIt != layerTable.end()) {
      auto files = bindFiles.find(module);
      if (files != bindFiles.end()) {
        auto file = files->second.find(layerIt->second);
        // The file body belongs to this module alone, so the statement is appended without the
        // lock.
        if (file != files->second.end() && file->second.body) {
          OpBuilder bindBuilder =
              OpBuilder::atBlockEnd(file->second.body);
          BindOp::create(bindBuilder, block.getLoc(), moduleName,
                         instSym.getSymName());
        }
      }
    }

    StringAttr newName = newModule.getModuleNameAttr();
    // Maps the symbol's old place to the instance and module it now sits in. After a block of
    // module Top with symbol w, the key (Top, w) yields the instance symbol and the new module's
    // name.
    for (hw::InnerSymAttr sym : lowering.innerSyms)
      if (StringAttr name = sym.getSymName())
        moved.try_emplace(hw::InnerRefAttr::get(moduleName, name),
                          std::make_pair(instSym, newName));
    if (!lowering.verbatims.empty()) {
      AttrTypeReplacer replacer;
      replacer.addReplacement(
          [&](hw::InnerRefAttr ref) -> std::optional<Attribute> {
            // `moved` also holds symbols of blocks lowered earlier in this module, so references
            // to those are updated too. The symbol name stays the same and just the module part
            // changes.
            auto it = moved.find(ref);
            if (it == moved.end())
              return std::nullopt;
            return hw::InnerRefAttr::get(it->second.second, ref.getName());
          });
      for (sv::VerbatimOp verbatim : lowering.verbatims)
        replacer.replaceElementsIn(verbatim, /*replaceAttrs=*/true,
                                   /*replaceLocs=*/false,
                                   /*replaceTypes=*/false);
    }
    block.erase();
    return success();
  };

  auto result = module.walk<WalkOrder::PostOrder>(
      [&](Operation *op) -> WalkResult {
        if (isLeftoverProbeOp(op)) {
          op->emitOpError(probeOpMessage);
          return WalkResult::interrupt();
        }
        for (Value result : op->getResults())
          result.setType(stripLayer(result.getType()));
        // Instance choices carry the same enabled-layer list as instances;
        // both are cleared since the layers they name are erased.
        if (auto inst = dyn_cast<InstanceOp>(op))
          inst.setLayersAttr(ArrayAttr::get(context, {}));
        else if (auto choice = dyn_cast<InstanceChoiceOp>(op))
          choice.setLayersAttr(ArrayAttr::get(context, {}));
        auto block = dyn_cast<LayerBlockOp>(op);
        if (!block)
          return WalkResult::advance();
        SymbolRefAttr layerPath = block.getLayerName();
        auto it = layerTable.find(layerPath);
        if (it == layerTable.end()) {
          block.emitOpError("refers to an unknown layer");
          return WalkResult::interrupt();
        }
        LayerOp layer = it->second;
        if (layer.getConvention() == LayerConvention::Inline) {
          // An empty inline block is dropped without leaving an empty ifdef behind.
          if (!block.getBody()->empty()) {
            OpBuilder builder(block);
            auto ifdef = sv::IfDefOp::create(builder, block.getLoc(),
                                             macroTable.lookup(layer));
            ifdef.getThenBlock()->getOperations().splice(
                ifdef.getThenBlock()->end(), block.getBody()->getOperations());
          }
          block.erase();
          return WalkResult::advance();
        }
        if (failed(lowerBindBlock(block, layerPath)))
          return WalkResult::interrupt();
        // Continuing after the block is erased is sound because the walk is post-order: its
        // contents have been visited already.
        return WalkResult::advance();
      });
  return failure(result.wasInterrupted());
}

//===----------------------------------------------------------------------===//
// Driver
//===----------------------------------------------------------------------===//

void LowerLayersPass::runOnOperation() {
  auto circuit = getOperation();
  Block *body = circuit.getBodyBlock();
  // A pass object can run again after a failed run: nothing of an earlier
  // run (which kept its tables when it failed) may be read by this one.
  clearState();

  auto &instanceGraph = getAnalysis<InstanceGraph>();
  CircuitNamespace ns(circuit);
  hw::HierPathCache cache(&ns, OpBuilder::InsertPoint(body, body->begin()));
  std::recursive_mutex runMutex;
  pathCache = &cache;
  mutex = &runMutex;

  preprocessLayers(ns);
  if (failed(preprocessModules(ns, instanceGraph))) {
    // Needed on the failure paths too, as `cache` and `runMutex` end with this call.
    clearState();
    return signalPassFailure();
  }

  // Listed before the parallel step, which inserts new modules into the same body. Those need no
  // visit of their own, since their contents were processed as part of the module they came from.
  SmallVector<FModuleLike> modules(body->getOps<FModuleLike>());
  // One slot per module, written by that module's worker, so no lock is needed. A slot left empty
  // means the module failed and has already reported why.
  SmallVector<std::optional<MovedSymbols>> results(modules.size());
  mlir::parallelFor(&getContext(), 0, modules.size(), [&](size_t i) {
    auto result = runOnModuleLike(modules[i]);
    if (succeeded(result))
      results[i] = std::move(*result);
  });

  MovedSymbols moved;
  bool failedAny = false;
  // Merged in module order, so the result does not depend on how the threads were scheduled.
  for (auto &result : results) {
    if (!result) {
      failedAny = true;
      continue;
    }
    for (auto &entry : *result)
      moved.insert(entry);
  }
  if (failedAny) {
    clearState();
    return signalPassFailure();
  }

  // Runs after all modules are lowered, because a path made for a nested block can name a value in
  // the enclosing block that moved later. If w moved out of Top, the element (Top, w) becomes two:
  // (Top, instance symbol) followed by (new module, w).
  for (auto path : body->getOps<hw::HierPathOp>()) {
    SmallVector<Attribute> namepath;
    bool changed = false;
    for (Attribute element : path.getNamepath()) {
      auto ref = dyn_cast<hw::InnerRefAttr>(element);
      auto it = ref ? moved.find(ref) : moved.end();
      if (it == moved.end()) {
        namepath.push_back(element);
        continue;
      }
      changed = true;
      namepath.push_back(hw::InnerRefAttr::get(ref.getModuleRef(),
                                               it->second.first.getSymName()));
      namepath.push_back(
          hw::InnerRefAttr::get(it->second.second, ref.getName()));
    }
    if (changed)
      path.setNamepathAttr(ArrayAttr::get(&getContext(), namepath));
  }

  // The layers go last, since layerTable points at them and lowering reads their conventions and
  // output directories.
  for (auto layer : llvm::make_early_inc_range(body->getOps<LayerOp>()))
    layer.erase();
  clearState();
}
