//===- ModuleInliner.cpp - inline and flatten annotated modules
//------------===//
//
// Copies the body of every module annotated for inlining into each parent
// that instantiates it, copies the whole hierarchy below a module annotated
// for flattening into it, and erases the modules nothing needs any more.
//
// Modules are processed parents first. Everything copied into one module, at
// any depth, goes through that module's one builder and one inner symbol
// namespace; one value mapping serves an outermost instance and every level
// nested below it, and each level rewrites the inner references of its own
// copies only, so the work is proportional to what is copied.
//
// Hierarchical paths are not edited while copying: each has a shadow
// (MutableNLA) that records which modules merged, which symbols were renamed
// and where the path was re-rooted, and the shadows are written back once at
// the end. While a body is copied, `activePathSet` holds the paths that run
// through the whole chain of instances being copied; only annotations on
// those paths are carried into the copies.
//
//===----------------------------------------------------------------------===//

#include "MutableNLA.h"
#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/IRMapping.h"
#include "mlir/IR/Threading.h"
#include "norvex/Dialect/Debug/DebugDialect.h"
#include "norvex/Dialect/Debug/DebugOps.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/Support/Parallel.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_INLINER
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral inlineAnnoClass =
    "firrtl.passes.InlineAnnotation";
static constexpr llvm::StringLiteral flattenAnnoClass =
    "firrtl.transforms.FlattenAnnotation";
static constexpr llvm::StringLiteral nonLocalMember = "norvex.nonlocal";

namespace {

/// Old path name -> name of the path copy re-rooted at the receiving module.
using PathRenames = DenseMap<StringAttr, StringAttr>;
/// Paths whose annotations become local in a flattened copy.
using LocalPaths = DenseSet<StringAttr>;

/// The path an annotation names through its non-local member, or null.
StringAttr getNonLocalPath(Annotation anno) {
  if (auto ref = anno.getMember<FlatSymbolRefAttr>(nonLocalMember))
    return ref.getAttr();
  return {};
}

bool hasAnnotation(FModuleLike module, StringRef cls) {
  return AnnotationSet(module.getAnnotationsAttr(), module.getContext())
      .hasAnnotation(cls);
}

/// The module everything is copied into: its one namespace and builder.
struct TargetModuleContext {
  TargetModuleContext(FModuleOp module)
      : module(module), names(module), builder(module.getContext()) {}
  FModuleOp module;
  hw::InnerSymbolNamespace names;
  OpBuilder builder;
};

/// Make the inner symbol `old` unique in `names`, recording every name
/// (changed or not) in `symRenames` under (`oldModule`, old name).
hw::InnerSymAttr
uniqueInNamespace(hw::InnerSymAttr old,
                  DenseMap<hw::InnerRefAttr, StringAttr> &symRenames,
                  hw::InnerSymbolNamespace &names, StringAttr oldModule) {
  if (!old || old.empty())
    return old;
  auto *context = old.getContext();
  SmallVector<hw::InnerSymPropertiesAttr> props;
  bool changed = false;
  for (auto prop : old) {
    auto newName =
        StringAttr::get(context, names.newName(prop.getName().getValue()));
    if (newName != prop.getName()) {
      changed = true;
      props.push_back(hw::InnerSymPropertiesAttr::get(
          context, newName, prop.getFieldID(), prop.getSymVisibility()));
    } else {
      props.push_back(prop);
    }
  }
  auto result = changed ? hw::InnerSymAttr::get(context, props) : old;
  for (auto [oldProp, newProp] : llvm::zip(old, props))
    symRenames[hw::InnerRefAttr::get(oldModule, oldProp.getName())] =
        newProp.getName();
  return result;
}

/// Rewrite the inner references in `ops` through `symRenames`.
///
/// Only references with an entry are rewritten: a copied operation may refer
/// to an inner symbol of another module, or to one of the child that the copy
/// never met, and giving such a reference a missing name would leave it
/// dangling. Those references are left as they are.
void replaceInnerRefUsers(ArrayRef<Operation *> ops,
                          const DenseMap<hw::InnerRefAttr, StringAttr> &renames,
                          StringAttr targetModule) {
  if (ops.empty() || renames.empty())
    return;
  AttrTypeReplacer replacer;
  replacer.addReplacement(
      [&](hw::InnerRefAttr ref)
          -> std::optional<std::pair<Attribute, WalkResult>> {
        auto it = renames.find(ref);
        if (it == renames.end())
          return {{ref, WalkResult::skip()}};
        return {{hw::InnerRefAttr::get(targetModule, it->second),
                 WalkResult::skip()}};
      });
  for (auto *op : ops)
    replacer.replaceElementsIn(op, /*replaceAttrs=*/true, /*replaceLocs=*/false,
                               /*replaceTypes=*/false);
}

class Inliner {
public:
  Inliner(CircuitOp circuit, SymbolTable &symbolTable,
          InstanceGraph &instanceGraph)
      : circuit(circuit), context(circuit.getContext()),
        symbolTable(symbolTable), instanceGraph(instanceGraph) {}

  LogicalResult run();

private:
  /// One copied instance: the child whose body is copied and what the copy
  /// made. Its end rewrites the inner references of its own copies.
  struct InliningLevel {
    InliningLevel(TargetModuleContext &target, FModuleOp childModule)
        : target(target), childModule(childModule) {}
    ~InliningLevel() {
      replaceInnerRefUsers(clonedOps, symRenames,
                           target.module.getModuleNameAttr());
    }
    TargetModuleContext &target;
    DenseMap<hw::InnerRefAttr, StringAttr> symRenames;
    SmallVector<Operation *, 6> clonedOps;
    SmallVector<Value, 6> portWires;
    FModuleOp childModule;
    Value debugScope;
  };

  /// A position in a body being copied: where its copies go, and the next
  /// operation to copy up to the end of its block.
  struct WalkEntry {
    OpBuilder::InsertPoint ip;
    Block::iterator next, end;
  };

  /// One body being copied on the current chain of instances. Bodies nested
  /// in bodies are copied through an explicit stack of frames, so the depth
  /// of the hierarchy never turns into depth of the machine stack.
  struct Frame {
    std::unique_ptr<InliningLevel> level;
    /// The name prefix of the level is the first `prefixLen` characters of
    /// `prefixStack`; the enclosing level's is the first `parentPrefixLen`.
    size_t prefixLen = 0, parentPrefixLen = 0;
    /// Inlining: old path name -> its copy re-rooted for this instance.
    PathRenames renames;
    /// Flattening: paths whose annotations become local in the copy.
    LocalPaths localPaths;
    bool flatten = false;
    /// The nested regions still being copied, innermost last.
    SmallVector<WalkEntry> walk;
    /// What the chain's active paths were before entering this instance.
    DenseSet<StringAttr> savedPaths;
  };
  using FrameStack = SmallVector<std::unique_ptr<Frame>>;
  /// The name prefix of a frame.
  StringRef prefixOf(const Frame &frame) const {
    return StringRef(prefixStack).take_front(frame.prefixLen);
  }

  void identifyNLAsTargetingOnlyModules();
  void setActiveHierPaths(StringAttr moduleName, StringAttr instSym);
  LogicalResult checkInstanceParents(InstanceOp instance);
  LogicalResult checkNotRecursive(InstanceOp instance, FModuleOp child);
  void markUnknownFInstanceLikeModulesLive(Operation *op);

  LogicalResult inlineInstances(TargetModuleContext &target);
  LogicalResult flattenInstances(TargetModuleContext &target);
  LogicalResult inlineInto(Frame &frame, IRMapping &mapping, Operation *op,
                           std::unique_ptr<Frame> &entered);
  LogicalResult flattenInto(Frame &frame, IRMapping &mapping, Operation *op,
                            std::unique_ptr<Frame> &entered);
  /// Enter `instance` (in the body of `parent`'s child, or of the target when
  /// `parent` is null): the chain bookkeeping and the scope of a new frame
  /// for copying `child`'s body.
  std::unique_ptr<Frame> enterInstance(TargetModuleContext &target,
                                       Frame *parent, InstanceOp instance,
                                       FModuleOp child, IRMapping &mapping);
  /// Leave the frame's instance: restore the chain as it was before it.
  void leaveInstance(Frame &frame);
  /// Copy the bodies of the frames on `frames` until none is left.
  LogicalResult copyBodies(TargetModuleContext &target, FrameStack &frames,
                           IRMapping &mapping);

  void mapPortsToWires(StringRef prefix, InliningLevel &level,
                       IRMapping &mapping, const LocalPaths &localPaths);
  static void mapResultsToWires(IRMapping &mapping, ArrayRef<Value> wires,
                                InstanceOp instance);
  Operation *cloneAndRename(StringRef prefix, InliningLevel &level,
                            IRMapping &mapping, Operation *op,
                            const PathRenames &renames,
                            const LocalPaths &localPaths);
  bool rename(StringRef prefix, Operation *op, InliningLevel &level);

  /// Keep an annotation on a copy? Drops it when its path is not active and
  /// makes it local when the path collapsed or is local.
  bool filterCopiedAnnotation(Annotation &anno, const LocalPaths &localPaths);
  /// The annotation fix-up after write-back, for one annotation list.
  bool fixupAnnotations(AnnotationSet &annos, StringAttr moduleName);

  MutableNLA *lookupPath(StringAttr name) {
    auto it = pathTable.find(name);
    return it == pathTable.end() ? nullptr : &it->second;
  }
  ArrayRef<StringAttr> lookupPathsByInstance(StringAttr module,
                                             StringAttr sym) {
    if (!sym)
      return {};
    auto it = pathsByInstance.find(hw::InnerRefAttr::get(module, sym));
    return it == pathsByInstance.end() ? ArrayRef<StringAttr>() : it->second;
  }
  /// Paths through instance `sym` of `parent` stop naming `child`, which is
  /// inlined there: flattened when `flatten`, else collapsed into `parent`.
  void removeFromPaths(StringAttr parent, StringAttr sym, StringAttr child,
                       bool flatten) {
    for (auto path :
         SmallVector<StringAttr>(lookupPathsByInstance(parent, sym)))
      if (auto *nla = lookupPath(path)) {
        if (flatten)
          nla->flattenModule(child);
        else
          nla->collapseModule(child);
      }
  }
  ArrayRef<StringAttr> lookupPathsByRoot(StringAttr module) {
    auto it = pathsByRoot.find(module);
    return it == pathsByRoot.end() ? ArrayRef<StringAttr>() : it->second;
  }

  CircuitOp circuit;
  MLIRContext *context;
  SymbolTable &symbolTable;
  InstanceGraph &instanceGraph;
  CircuitNamespace circuitNames;

  DenseSet<Operation *> keptModules;
  llvm::MapVector<StringAttr, MutableNLA> pathTable;
  DenseMap<StringAttr, SmallVector<StringAttr>> pathsByRoot;
  SmallVector<std::pair<StringAttr, StringAttr>> instanceStack;
  DenseSet<StringAttr> activePathSet;
  DenseMap<hw::InnerRefAttr, SmallVector<StringAttr>> pathsByInstance;
  SmallVector<debug::ScopeOp> debugScopeList;
  /// The module being processed and every module whose body is being copied
  /// on the current chain of instances.
  DenseSet<Operation *> copyChain;
  /// The name prefix of the innermost frame being copied. Each frame's
  /// prefix extends its parent's, so the chain shares one string instead of
  /// holding a copy per level.
  std::string prefixStack;
};

} // namespace

//===----------------------------------------------------------------------===//
// Paths and liveness
//===----------------------------------------------------------------------===//

void Inliner::identifyNLAsTargetingOnlyModules() {
  llvm::SetVector<Operation *> modulesToScan;
  for (auto &entry : pathTable) {
    auto pathOp = entry.second.getHierPathOp();
    if (!pathOp.isModule())
      continue;
    if (auto *leaf = symbolTable.lookup(pathOp.leafMod()))
      if (isa<FModuleLike>(leaf))
        modulesToScan.insert(leaf);
  }
  if (modulesToScan.empty())
    return;

  using PathSet = DenseSet<StringAttr>;
  auto scanModule = [](Operation *op) {
    PathSet used;
    auto addAll = [&](const AnnotationSet &annos) {
      for (auto anno : annos)
        if (auto path = getNonLocalPath(anno))
          used.insert(path);
    };
    auto module = cast<FModuleLike>(op);
    for (size_t i = 0, e = module.getNumPorts(); i != e; ++i)
      addAll(AnnotationSet::forPort(op, i));
    op->walk([&](Operation *inner) {
      if (inner == op)
        return;
      addAll(AnnotationSet(inner));
      if (isa<MemOp, InstanceOp>(inner))
        for (size_t i = 0, e = inner->getNumResults(); i != e; ++i)
          addAll(AnnotationSet::forPort(inner, i));
    });
    return used;
  };
  auto join = [](PathSet a, const PathSet &b) {
    a.insert(b.begin(), b.end());
    return a;
  };

  PathSet used;
  if (context->isMultithreadingEnabled()) {
    used = llvm::parallelTransformReduce(modulesToScan.begin(),
                                         modulesToScan.end(), PathSet(), join,
                                         scanModule);
  } else {
    for (auto *module : modulesToScan)
      used = join(std::move(used), scanModule(module));
  }

  for (auto &entry : pathTable)
    if (entry.second.getHierPathOp().isModule() && !used.contains(entry.first))
      entry.second.markModuleOnly();
}

void Inliner::setActiveHierPaths(StringAttr moduleName, StringAttr instSym) {
  auto paths = lookupPathsByInstance(moduleName, instSym);
  if (instanceStack.empty()) {
    activePathSet.insert(paths.begin(), paths.end());
    return;
  }
  DenseSet<StringAttr> next;
  for (auto path : paths) {
    // A path name without a shadow is a later re-rooted copy: it starts at
    // the module it was made for, and counts as rooted there.
    auto *nla = lookupPath(path);
    if (activePathSet.contains(path) || !nla || nla->isRootedAt(moduleName))
      next.insert(path);
  }
  activePathSet = std::move(next);
}

LogicalResult Inliner::checkInstanceParents(InstanceOp instance) {
  for (Operation *parent = instance->getParentOp();
       parent && !isa<FModuleLike>(parent); parent = parent->getParentOp()) {
    if (isa<LayerBlockOp>(parent))
      continue;
    auto diag = instance.emitError("cannot inline instance");
    diag.attachNote(parent->getLoc())
        << "containing operation '" << parent->getName()
        << "' not safe to inline into";
    return failure();
  }
  return success();
}

/// A copy that meets an instance of a module whose body is already being
/// copied on the current chain (or of the module being processed) would copy
/// forever; the instantiation is reported instead.
LogicalResult Inliner::checkNotRecursive(InstanceOp instance, FModuleOp child) {
  if (!copyChain.contains(child))
    return success();
  instance.emitError("cannot inline or flatten recursive instantiation of "
                     "module '")
      << child.getModuleName() << "'";
  return failure();
}

void Inliner::markUnknownFInstanceLikeModulesLive(Operation *op) {
  auto instanceLike = dyn_cast<igraph::InstanceOpInterface>(op);
  if (!instanceLike)
    return;
  for (auto name : instanceLike.getReferencedModuleNamesAttr())
    if (auto nameAttr = dyn_cast<StringAttr>(name))
      if (auto *module = symbolTable.lookup(nameAttr))
        keptModules.insert(module);
}

//===----------------------------------------------------------------------===//
// Copying a body
//===----------------------------------------------------------------------===//

bool Inliner::filterCopiedAnnotation(Annotation &anno,
                                     const LocalPaths &localPaths) {
  auto path = getNonLocalPath(anno);
  if (!path)
    return true;
  if (!activePathSet.contains(path))
    return false;
  auto *nla = lookupPath(path);
  if ((nla && !nla->leavesRoot()) || localPaths.contains(path))
    anno.removeMember(nonLocalMember);
  return true;
}

void Inliner::mapPortsToWires(StringRef prefix, InliningLevel &level,
                              IRMapping &mapping,
                              const LocalPaths &localPaths) {
  auto child = level.childModule;
  auto childName = child.getModuleNameAttr();
  auto targetName = level.target.module.getModuleNameAttr();
  auto *body = child.getBodyBlock();
  for (size_t i = 0, e = child.getNumPorts(); i != e; ++i) {
    auto oldSym = child.getPortSymbolAttr(i);
    auto newSym = uniqueInNamespace(oldSym, level.symRenames,
                                    level.target.names, childName);
    StringAttr oldName = oldSym ? oldSym.getSymName() : StringAttr();
    StringAttr newName = newSym ? newSym.getSymName() : StringAttr();

    SmallVector<Attribute> kept;
    for (auto anno : AnnotationSet::forPort(child, i)) {
      auto path = getNonLocalPath(anno);
      if (path && activePathSet.contains(path) && newName != oldName && newName)
        if (auto *nla = lookupPath(path))
          nla->recordRename(targetName, newName);
      if (filterCopiedAnnotation(anno, localPaths))
        kept.push_back(anno.getAttr());
    }

    auto portName = child.getPortNameAttr(i);
    std::string name = portName && !portName.getValue().empty()
                           ? (prefix + portName.getValue()).str()
                           : prefix.str();
    auto wire = WireOp::create(
        level.target.builder, child.getLoc(), child.getPortType(i), name,
        NameKindEnum::DroppableName, ArrayAttr::get(context, kept), newSym,
        /*forceable=*/false);
    Value data = wire->getResult(0);
    level.portWires.push_back(data);
    if (body && i < body->getNumArguments())
      mapping.map(body->getArgument(i), data);
  }
}

void Inliner::mapResultsToWires(IRMapping &mapping, ArrayRef<Value> wires,
                                InstanceOp instance) {
  for (unsigned i = 0, e = instance->getNumResults();
       i != e && i < wires.size(); ++i)
    mapping.map(instance->getResult(i), wires[i]);
}

bool Inliner::rename(StringRef prefix, Operation *op, InliningLevel &level) {
  if (auto var = dyn_cast<debug::VariableOp>(op)) {
    if (!var.getScope() && level.debugScope)
      var.getScopeMutable().assign(level.debugScope);
    return false;
  }
  if (auto scope = dyn_cast<debug::ScopeOp>(op)) {
    if (!scope.getScope() && level.debugScope)
      scope.getScopeMutable().assign(level.debugScope);
    return false;
  }

  if (auto name = op->getAttrOfType<StringAttr>("name"))
    op->setAttr("name", StringAttr::get(context, prefix + name.getValue()));

  auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(op);
  if (!symOp)
    return false;
  auto oldSym = symOp.getInnerSymAttr();
  auto newSym = uniqueInNamespace(oldSym, level.symRenames, level.target.names,
                                  level.childModule.getModuleNameAttr());
  if (!newSym)
    return false;
  auto newName = newSym.getSymName();
  if (newName && newName != oldSym.getSymName()) {
    auto targetName = level.target.module.getModuleNameAttr();
    for (auto anno : AnnotationSet(op)) {
      auto path = getNonLocalPath(anno);
      if (path && activePathSet.contains(path))
        if (auto *nla = lookupPath(path))
          nla->recordRename(targetName, newName);
    }
  }
  symOp.setInnerSymbolAttr(newSym);
  return newSym != oldSym;
}

Operation *Inliner::cloneAndRename(StringRef prefix, InliningLevel &level,
                                   IRMapping &mapping, Operation *op,
                                   const PathRenames &renames,
                                   const LocalPaths &localPaths) {
  AnnotationSet oldAnnos(op);
  SmallVector<Attribute> newAnnos;
  for (auto anno : oldAnnos)
    if (filterCopiedAnnotation(anno, localPaths))
      newAnnos.push_back(anno.getAttr());

  auto &builder = level.target.builder;
  Operation *newOp = builder.insert(op->cloneWithoutRegions(mapping));

  if (auto instance = dyn_cast<InstanceOp>(newOp)) {
    auto targetName = level.target.module.getModuleNameAttr();
    auto savedPaths = activePathSet;
    auto sourceModule = op->getParentOfType<FModuleOp>();
    StringAttr sourceModuleName = sourceModule.getModuleNameAttr();
    StringAttr sym = cast<InstanceOp>(op).getInnerNameAttr();
    if (sym)
      setActiveHierPaths(sourceModuleName, sym);

    SmallVector<StringAttr> valid;
    DenseSet<StringAttr> seen;
    for (auto path : lookupPathsByInstance(sourceModuleName, sym)) {
      bool isValid = activePathSet.contains(path);
      if (!isValid)
        if (auto *nla = lookupPath(path))
          isValid = llvm::any_of(nla->getNewRoots(), [&](hw::InnerRefAttr r) {
            return activePathSet.contains(r.getName());
          });
      if (isValid && seen.insert(path).second)
        valid.push_back(path);
    }

    bool changed = rename(prefix, newOp, level);
    StringAttr newSym = instance.getInnerNameAttr();
    if (changed && newSym) {
      pathsByInstance[hw::InnerRefAttr::get(targetName, newSym)] = valid;
      for (auto path : valid)
        if (auto *nla = lookupPath(path))
          nla->recordRename(targetName, newSym);
    }
    // The copy of a path's root element: every re-rooted copy of that path
    // active here, rooted at the receiving module, names this copy of the
    // instance. Copies of one root land in one module under different
    // symbols, which the per-module rename alone cannot tell apart.
    if (newSym)
      for (auto path : valid) {
        auto *nla = lookupPath(path);
        if (!nla)
          continue;
        auto pathOp = nla->getHierPathOp();
        auto namepath = pathOp.getNamepath();
        auto first = namepath.empty() ? hw::InnerRefAttr()
                                      : dyn_cast<hw::InnerRefAttr>(namepath[0]);
        if (!first || first.getModule() != sourceModuleName ||
            first.getName() != sym)
          continue;
        for (auto root : nla->getNewRoots())
          if (root.getModule() == targetName &&
              activePathSet.contains(root.getName()))
            nla->recordRootRename(root.getName(), newSym);
      }
    if (newSym && !renames.empty()) {
      auto it = pathsByInstance.find(hw::InnerRefAttr::get(targetName, newSym));
      if (it != pathsByInstance.end())
        for (auto &path : it->second) {
          auto renamed = renames.find(path);
          if (renamed != renames.end())
            path = renamed->second;
        }
    }
    activePathSet = std::move(savedPaths);
  } else {
    rename(prefix, newOp, level);
  }

  if (!newAnnos.empty() || !oldAnnos.empty())
    AnnotationSet(ArrayAttr::get(context, newAnnos), context)
        .applyToOperation(newOp);
  level.clonedOps.push_back(newOp);
  return newOp;
}

//===----------------------------------------------------------------------===//
// Inlining and flattening steps
//===----------------------------------------------------------------------===//

std::unique_ptr<Inliner::Frame>
Inliner::enterInstance(TargetModuleContext &target, Frame *parent,
                       InstanceOp instance, FModuleOp child,
                       IRMapping &mapping) {
  // The module holding the instance: the target itself for an outermost
  // instance, else the child whose body is being copied.
  auto holder = parent ? parent->level->childModule : target.module;
  auto holderName = holder.getModuleNameAttr();
  auto sym = instance.getInnerNameAttr();

  auto frame = std::make_unique<Frame>();
  frame->savedPaths = activePathSet;
  setActiveHierPaths(holderName, sym);
  instanceStack.push_back({holderName, sym});
  copyChain.insert(child);

  frame->parentPrefixLen = parent ? parent->prefixLen : 0;
  prefixStack.resize(frame->parentPrefixLen);
  prefixStack += instance.getName();
  prefixStack += '_';
  frame->prefixLen = prefixStack.size();
  frame->level = std::make_unique<InliningLevel>(target, child);
  auto scope = debug::ScopeOp::create(
      target.builder, instance.getLoc(), instance.getNameAttr(),
      child.getModuleNameAttr(), parent ? parent->level->debugScope : Value());
  debugScopeList.push_back(scope);
  frame->level->debugScope = scope;
  return frame;
}

void Inliner::leaveInstance(Frame &frame) {
  copyChain.erase(frame.level->childModule);
  instanceStack.pop_back();
  activePathSet = std::move(frame.savedPaths);
  prefixStack.resize(frame.parentPrefixLen);
}

LogicalResult Inliner::copyBodies(TargetModuleContext &target,
                                  FrameStack &frames, IRMapping &mapping) {
  auto &builder = target.builder;
  OpBuilder::InsertionGuard guard(builder);
  auto startWalk = [&](Frame &frame) {
    auto *body = frame.level->childModule.getBodyBlock();
    if (body && !body->empty())
      frame.walk.push_back(
          {builder.saveInsertionPoint(), body->begin(), body->end()});
  };
  startWalk(*frames.back());

  while (!frames.empty()) {
    Frame &frame = *frames.back();
    if (frame.walk.empty()) {
      // The body is copied: the level ends, rewriting its inner references.
      leaveInstance(frame);
      frames.pop_back();
      continue;
    }
    auto &top = frame.walk.back();
    builder.restoreInsertionPoint(top.ip);
    Operation *op = &*top.next;
    if (++top.next == top.end)
      frame.walk.pop_back();

    if (op->getNumRegions() == 0) {
      std::unique_ptr<Frame> entered;
      if (failed(frame.flatten ? flattenInto(frame, mapping, op, entered)
                               : inlineInto(frame, mapping, op, entered)))
        return failure();
      if (entered) {
        startWalk(*entered);
        frames.push_back(std::move(entered));
      }
      continue;
    }
    if (!isa<WhenOp, MatchOp, LayerBlockOp>(op)) {
      op->emitError("unsupported operation '")
          << op->getName() << "' cannot be inlined";
      return failure();
    }
    auto *clone = op->cloneWithoutRegions(mapping);
    builder.insert(clone);
    // Regions are pushed last to first, so the first is copied first. Only
    // the entry block of a region is copied: these regions hold one block.
    for (unsigned r = op->getNumRegions(); r-- > 0;) {
      auto &source = op->getRegion(r);
      if (source.empty())
        continue;
      Block &oldBlock = source.front();
      auto *newBlock = new Block;
      clone->getRegion(r).push_back(newBlock);
      mapping.map(&oldBlock, newBlock);
      for (auto arg : oldBlock.getArguments())
        mapping.map(arg, newBlock->addArgument(arg.getType(), arg.getLoc()));
      if (!oldBlock.empty())
        frame.walk.push_back({OpBuilder::InsertPoint(newBlock, newBlock->end()),
                              oldBlock.begin(), oldBlock.end()});
    }
  }
  return success();
}

LogicalResult Inliner::inlineInto(Frame &frame, IRMapping &mapping,
                                  Operation *op,
                                  std::unique_ptr<Frame> &entered) {
  auto &level = *frame.level;
  auto instance = dyn_cast<InstanceOp>(op);
  if (!instance) {
    if (isa<FInstanceLike>(op))
      markUnknownFInstanceLikeModulesLive(op);
    cloneAndRename(prefixOf(frame), level, mapping, op, frame.renames, {});
    return success();
  }

  auto *targetOp = symbolTable.lookup(instance.getModuleNameAttr().getAttr());
  auto child = dyn_cast_or_null<FModuleOp>(targetOp);
  if (!child || !hasAnnotation(child, inlineAnnoClass)) {
    if (targetOp)
      keptModules.insert(targetOp);
    cloneAndRename(prefixOf(frame), level, mapping, op, frame.renames, {});
    return success();
  }

  if (failed(checkNotRecursive(instance, child)) ||
      failed(checkInstanceParents(instance)))
    return failure();
  bool flattenToo = hasAnnotation(child, flattenAnnoClass);

  auto &target = level.target;
  auto parentName = level.childModule.getModuleNameAttr();
  auto targetName = target.module.getModuleNameAttr();
  auto childName = child.getModuleNameAttr();

  removeFromPaths(parentName, instance.getInnerNameAttr(), childName,
                  flattenToo);

  // The child's paths are re-rooted at the target; the instance, which
  // stays in the child's body, gets a symbol from the target's namespace.
  PathRenames childRenames;
  for (auto path : SmallVector<StringAttr>(lookupPathsByRoot(childName))) {
    auto *nla = lookupPath(path);
    if (!nla)
      continue;
    auto newPath = nla->reTop(targetName);
    if (!instance.getInnerNameAttr())
      instance.setInnerSymbolAttr(hw::InnerSymAttr::get(
          StringAttr::get(context, target.names.newName(instance.getName()))));
    pathsByInstance[hw::InnerRefAttr::get(parentName,
                                          instance.getInnerNameAttr())]
        .push_back(newPath);
    childRenames.try_emplace(path, newPath);
  }

  entered = enterInstance(target, &frame, instance, child, mapping);
  entered->flatten = flattenToo;
  entered->renames = std::move(childRenames);
  mapPortsToWires(prefixOf(*entered), *entered->level, mapping, {});
  mapResultsToWires(mapping, entered->level->portWires, instance);
  return success();
}

LogicalResult Inliner::flattenInto(Frame &frame, IRMapping &mapping,
                                   Operation *op,
                                   std::unique_ptr<Frame> &entered) {
  static const PathRenames noRenames;
  auto &level = *frame.level;
  auto instance = dyn_cast<InstanceOp>(op);
  if (!instance) {
    if (isa<FInstanceLike>(op))
      markUnknownFInstanceLikeModulesLive(op);
    cloneAndRename(prefixOf(frame), level, mapping, op, noRenames,
                   frame.localPaths);
    return success();
  }
  auto *targetOp = symbolTable.lookup(instance.getModuleNameAttr().getAttr());
  auto child = dyn_cast_or_null<FModuleOp>(targetOp);
  if (!child) {
    if (targetOp)
      keptModules.insert(targetOp);
    cloneAndRename(prefixOf(frame), level, mapping, op, noRenames,
                   frame.localPaths);
    return success();
  }

  if (failed(checkNotRecursive(instance, child)) ||
      failed(checkInstanceParents(instance)))
    return failure();
  for (auto path : lookupPathsByRoot(child.getModuleNameAttr()))
    frame.localPaths.insert(path);

  entered = enterInstance(level.target, &frame, instance, child, mapping);
  entered->flatten = true;
  entered->localPaths = frame.localPaths;
  mapPortsToWires(prefixOf(*entered), *entered->level, mapping,
                  entered->localPaths);
  mapResultsToWires(mapping, entered->level->portWires, instance);
  return success();
}

//===----------------------------------------------------------------------===//
// Top-level walks
//===----------------------------------------------------------------------===//

LogicalResult Inliner::inlineInstances(TargetModuleContext &target) {
  auto moduleName = target.module.getModuleNameAttr();
  for (auto &topOp :
       llvm::make_early_inc_range(*target.module.getBodyBlock())) {
    auto result =
        topOp.walk<WalkOrder::PreOrder>([&](Operation *op) -> WalkResult {
          auto instance = dyn_cast<InstanceOp>(op);
          if (!instance) {
            if (isa<FInstanceLike>(op))
              markUnknownFInstanceLikeModulesLive(op);
            return WalkResult::advance();
          }
          auto *targetOp =
              symbolTable.lookup(instance.getModuleNameAttr().getAttr());
          auto child = dyn_cast_or_null<FModuleOp>(targetOp);
          if (!child || !hasAnnotation(child, inlineAnnoClass)) {
            if (targetOp)
              keptModules.insert(targetOp);
            return WalkResult::advance();
          }
          if (failed(checkNotRecursive(instance, child)) ||
              failed(checkInstanceParents(instance)))
            return WalkResult::interrupt();
          bool flattenToo = hasAnnotation(child, flattenAnnoClass);
          auto childName = child.getModuleNameAttr();

          removeFromPaths(moduleName, instance.getInnerNameAttr(), childName,
                          flattenToo);

          PathRenames renames;
          if (!flattenToo)
            for (auto path :
                 SmallVector<StringAttr>(lookupPathsByRoot(childName))) {
              auto *nla = lookupPath(path);
              if (!nla)
                continue;
              auto newPath = nla->reTop(moduleName);
              auto ref =
                  getInnerRefTo(instance.getOperation(),
                                [&](FModuleLike) -> hw::InnerSymbolNamespace & {
                                  return target.names;
                                });
              pathsByInstance[hw::InnerRefAttr::get(moduleName, ref.getName())]
                  .push_back(newPath);
              renames.try_emplace(path, newPath);
            }

          target.builder.setInsertionPoint(instance);
          IRMapping mapping;
          FrameStack frames;
          frames.push_back(
              enterInstance(target, nullptr, instance, child, mapping));
          auto &frame = *frames.back();
          frame.flatten = flattenToo;
          frame.renames = std::move(renames);
          mapPortsToWires(prefixOf(frame), *frame.level, mapping, {});
          for (unsigned i = 0, e = instance->getNumResults();
               i != e && i < frame.level->portWires.size(); ++i)
            instance->getResult(i).replaceAllUsesWith(
                frame.level->portWires[i]);
          if (failed(copyBodies(target, frames, mapping)))
            return WalkResult::interrupt();
          instance.erase();
          return WalkResult::skip();
        });
    if (result.wasInterrupted())
      return failure();
  }
  return success();
}

LogicalResult Inliner::flattenInstances(TargetModuleContext &target) {
  auto moduleName = target.module.getModuleNameAttr();
  for (auto &topOp :
       llvm::make_early_inc_range(*target.module.getBodyBlock())) {
    auto result = topOp.walk<WalkOrder::PreOrder>([&](Operation *op)
                                                      -> WalkResult {
      auto instance = dyn_cast<InstanceOp>(op);
      if (!instance) {
        if (isa<FInstanceLike>(op))
          markUnknownFInstanceLikeModulesLive(op);
        return WalkResult::advance();
      }
      auto *targetOp =
          symbolTable.lookup(instance.getModuleNameAttr().getAttr());
      auto child = dyn_cast_or_null<FModuleOp>(targetOp);
      if (!child) {
        if (targetOp)
          keptModules.insert(targetOp);
        return WalkResult::advance();
      }
      if (failed(checkNotRecursive(instance, child)) ||
          failed(checkInstanceParents(instance)))
        return WalkResult::interrupt();
      auto childName = child.getModuleNameAttr();

      removeFromPaths(moduleName, instance.getInnerNameAttr(), childName,
                      /*flatten=*/true);

      target.builder.setInsertionPoint(instance);
      IRMapping mapping;
      FrameStack frames;
      frames.push_back(
          enterInstance(target, nullptr, instance, child, mapping));
      auto &frame = *frames.back();
      frame.flatten = true;
      for (auto path : lookupPathsByRoot(childName))
        frame.localPaths.insert(path);
      mapPortsToWires(prefixOf(frame), *frame.level, mapping, frame.localPaths);
      for (unsigned i = 0, e = instance->getNumResults();
           i != e && i < frame.level->portWires.size(); ++i)
        instance->getResult(i).replaceAllUsesWith(frame.level->portWires[i]);
      if (failed(copyBodies(target, frames, mapping)))
        return WalkResult::interrupt();
      instance.erase();
      return WalkResult::skip();
    });
    if (result.wasInterrupted())
      return failure();
  }
  return success();
}

//===----------------------------------------------------------------------===//
// The driver
//===----------------------------------------------------------------------===//

bool Inliner::fixupAnnotations(AnnotationSet &annos, StringAttr moduleName) {
  SmallVector<Attribute> kept, added;
  bool changed = false;
  for (auto anno : annos) {
    auto path = getNonLocalPath(anno);
    auto *nla = path ? lookupPath(path) : nullptr;
    if (!nla) {
      kept.push_back(anno.getAttr());
      continue;
    }
    if (nla->isRetired() && nla->getNewRoots().empty()) {
      changed = true;
      continue;
    }
    if (!nla->leavesRoot()) {
      anno.removeMember(nonLocalMember);
      added.push_back(anno.getAttr());
      changed = true;
      continue;
    }
    kept.push_back(anno.getAttr());
    auto newRoots = nla->getNewRoots();
    if (newRoots.empty() || nla->getNewRootModules().contains(moduleName))
      continue;
    for (auto root : newRoots.drop_front()) {
      Annotation copy = anno;
      copy.setMember(nonLocalMember, FlatSymbolRefAttr::get(root.getName()));
      added.push_back(copy.getAttr());
      changed = true;
    }
  }
  if (!changed)
    return false;
  kept.append(added.begin(), added.end());
  annos = AnnotationSet(ArrayAttr::get(context, kept), context);
  return true;
}

LogicalResult Inliner::run() {
  // 1. Names of the circuit, for the copies of re-rooted paths.
  circuitNames.add(circuit);

  // 2. Path shadows and their indices, in circuit order.
  for (auto pathOp : circuit.getBodyBlock()->getOps<hw::HierPathOp>()) {
    auto name = pathOp.getSymNameAttr();
    pathTable.insert({name, MutableNLA(pathOp, &circuitNames)});
    pathsByRoot[pathOp.root()].push_back(name);
    for (auto element : pathOp.getNamepath())
      if (auto ref = dyn_cast<hw::InnerRefAttr>(element))
        pathsByInstance[ref].push_back(name);
  }

  // 3. Paths that target a module and nothing in it.
  identifyNLAsTargetingOnlyModules();

  // 4. Roots of liveness.
  for (auto &op : *circuit.getBodyBlock()) {
    if (isa<FModuleLike>(op)) {
      auto symbol = dyn_cast<SymbolOpInterface>(op);
      if (!symbol || !symbol.canDiscardOnUseEmpty())
        keptModules.insert(&op);
      continue;
    }
    if (isa<hw::HierPathOp>(op))
      continue;
    if (auto uses = SymbolTable::getSymbolUses(&op))
      for (auto use : *uses)
        if (auto ref = dyn_cast<FlatSymbolRefAttr>(use.getSymbolRef()))
          if (auto *module = symbolTable.lookup(ref.getAttr()))
            if (isa<FModuleLike>(module))
              keptModules.insert(module);
  }

  // 5. Every module after each module that instantiates it.
  SmallVector<FModuleOp> worklist;
  llvm::SmallPtrSet<igraph::InstanceGraphNode *, 16> visited;
  for (auto *root : instanceGraph)
    for (auto *node : llvm::inverse_post_order_ext(root, visited))
      if (auto module =
              dyn_cast_or_null<FModuleOp>(node->getModule().getOperation()))
        worklist.push_back(module);

  // 6. Process the modules that are still needed.
  for (auto module : worklist) {
    if (!keptModules.contains(module))
      continue;
    TargetModuleContext target(module);
    copyChain.clear();
    copyChain.insert(module);
    if (hasAnnotation(module, flattenAnnoClass)) {
      if (failed(flattenInstances(target)))
        return failure();
      AnnotationSet::removeAnnotations(module, flattenAnnoClass);
    } else if (failed(inlineInstances(target))) {
      return failure();
    }
  }

  // 7. Scopes nothing ended up in, innermost first.
  for (auto scope : llvm::reverse(debugScopeList))
    if (scope->use_empty())
      scope.erase();
  debugScopeList.clear();

  // 8. Modules no longer needed, and the paths rooted at them.
  for (auto &op : llvm::make_early_inc_range(*circuit.getBodyBlock())) {
    auto module = dyn_cast<FModuleLike>(op);
    if (!module || keptModules.contains(&op))
      continue;
    for (auto path : lookupPathsByRoot(module.getModuleNameAttr()))
      if (auto *nla = lookupPath(path))
        nla->retire();
    op.erase();
  }

  // 9. The inline annotation has served its purpose.
  for (auto module : circuit.getBodyBlock()->getOps<FModuleLike>())
    if (hasAnnotation(module, inlineAnnoClass))
      AnnotationSet::removeAnnotations(module, inlineAnnoClass);

  // 10. Write the paths back.
  for (auto &entry : pathTable)
    entry.second.applyUpdates();

  // 11. Annotations follow the rewritten paths.
  for (auto module : circuit.getBodyBlock()->getOps<FModuleOp>()) {
    auto moduleName = module.getModuleNameAttr();
    module->walk([&](Operation *op) {
      if (!op->getAttrOfType<ArrayAttr>("annotations"))
        return;
      AnnotationSet annos(op);
      if (fixupAnnotations(annos, moduleName))
        annos.applyToOperation(op);
    });
    SmallVector<Attribute> portAnnos;
    bool changed = false;
    for (size_t i = 0, e = module.getNumPorts(); i != e; ++i) {
      auto annos = AnnotationSet::forPort(module, i);
      changed |= fixupAnnotations(annos, moduleName);
      portAnnos.push_back(annos.getArrayAttr());
    }
    if (changed)
      module.setPortAnnotationsAttr(ArrayAttr::get(context, portAnnos));
  }
  return success();
}

//===----------------------------------------------------------------------===//
// The pass
//===----------------------------------------------------------------------===//

namespace {
struct InlinerPass : norvex::firrtl::impl::InlinerBase<InlinerPass> {
  void runOnOperation() override {
    auto &symbolTable = getAnalysis<SymbolTable>();
    auto &instanceGraph = getAnalysis<InstanceGraph>();
    Inliner inliner(getOperation(), symbolTable, instanceGraph);
    if (failed(inliner.run()))
      signalPassFailure();
  }
};
} // namespace
