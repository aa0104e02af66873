//===- IMDeadCodeElim.cpp - inter-module dead code elimination ------------===//
//
// Liveness over four kinds of elements (values, modules, instances and
// hierarchical paths) is computed by one worklist; everything that stays dead
// is then removed: modules nothing reaches, dead instances, dead ports of
// private modules with the matching instance results, dead operations,
// unused paths (with the non-local annotations through them) and empty
// modules.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "mlir/IR/Iterators.h"
#include "mlir/IR/Threading.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SmallVector.h"
#include <atomic>
#include <optional>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_IMDEADCODEELIM
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using namespace mlir;

namespace {

/// An element of the liveness analysis: a value, or an operation standing for
/// a module, an instance or a hierarchical path (an operation is only ever one
/// of those three).
struct Element {
  // The address of a value's storage or of an operation, told apart by isValue. The flag takes
  // part in equality, so a value and an operation never compare equal, even at the same address.
  // Because identity is an address, an entry whose object is erased must leave the live set before
  // new objects can reuse that memory.
  const void *ptr = nullptr;
  bool isValue = false;

  static Element of(Value value) {
    return {value.getAsOpaquePointer(), true};
  }
  static Element of(Operation *op) { return {op, false}; }
  Value getValue() const { return Value::getFromOpaquePointer(ptr); }
  Operation *getOp() const {
    return static_cast<Operation *>(const_cast<void *>(ptr));
  }
  // Both fields must match. DenseMapInfo below relies on this for isEqual, and its hash uses the
  // same two fields, so equal elements hash alike.
  bool operator==(const Element &other) const {
    return ptr == other.ptr && isValue == other.isValue;
  }
};

} // namespace

namespace llvm {
template <>
struct DenseMapInfo<Element> {
  // The reserved keys borrow the pointer patterns that LLVM sets aside for maps, which no real
  // value or operation address takes, so no element inserted here can collide with them.
  static Element getEmptyKey() {
    return {DenseMapInfo<const void *>::getEmptyKey(), false};
  }
  static Element getTombstoneKey() {
    return {DenseMapInfo<const void *>::getTombstoneKey(), false};
  }
  static unsigned getHashValue(const Element &e) {
    return DenseMapInfo<const void *>::getHashValue(e.ptr) ^ unsigned(e.isValue);
  }
  static bool isEqual(const Element &a, const Element &b) { return a == b; }
};
} // namespace llvm

namespace {

// Declarations get their own rule in both phases: seedBlock keeps one for its name, symbol or
// annotations, and otherwise it lives or dies with its results. This test comes before the
// side-effect test, so a declaration is not treated as an unknown side effect merely because of
// the effects it reports.
static bool isDeclaration(Operation *op) {
  return isa<MemOp, NodeOp, RegOp, WireOp, RegResetOp>(op);
}

/// Operations whose only effects are harmless to drop when nothing reads
/// their results.
static bool isDroppableWhenUnused(Operation *op) {
  // An operation that writes, or that mixes several kinds of effects, fails all three tests and is
  // seeded as an unknown side effect. rewriteModuleBody uses the same predicate, so what seeding
  // leaves unmarked is what the rewrite may drop.
  return isMemoryEffectFree(op) ||
         hasSingleEffect<MemoryEffects::Allocate>(op) ||
         hasSingleEffect<MemoryEffects::Read>(op);
}

struct IMDeadCodeElimPass
    : firrtl::impl::IMDeadCodeElimBase<IMDeadCodeElimPass> {
  using Base::Base;

  void runOnOperation() override;

  // Counts what rewriteModuleBody erases. Instances and modules removed by the signature phase or
  // the empty-module sweep are not added here.
  norvex::PassCounter numErasedOpsCounter{numErasedOps, getArgumentName(),
                                          "num-erased-ops"};
  norvex::PassCounter numErasedModulesCounter{
      numErasedModules, getArgumentName(), "num-erased-modules"};
  // Counts a removed port once per module, however many instances lose the matching result.
  norvex::PassCounter numRemovedPortsCounter{
      numRemovedPorts, getArgumentName(), "num-removed-ports"};

private:
  //===--------------------------------------------------------------------===//
  // Liveness
  //===--------------------------------------------------------------------===//

  bool isAlive(Value value) const {
    return liveElements.contains(Element::of(value));
  }
  bool isAlive(Operation *op) const {
    return liveElements.contains(Element::of(op));
  }
  // The single entry to the worklist. An element is queued when it first joins the live set, so it
  // is visited at most once and propagation ends even on cyclic logic, such as two registers that
  // feed each other.
  void markAlive(Element element) {
    if (liveElements.insert(element).second)
      worklist.push_back(element);
  }
  void markAlive(Value value) { markAlive(Element::of(value)); }
  // Accepts null, so callers can pass the result of a lookup or of a parent query without testing
  // it.
  void markAlive(Operation *op) {
    if (op)
      markAlive(Element::of(op));
  }
  /// Make `to` stand for `from` in the live set (no propagation).
  void replaceLive(Value from, Value to) {
    // Meant for the rewrites, after the worklist has drained. The new value inherits the verdict
    // already reached for the old one, and a dead value leaves its replacement dead.
    if (liveElements.erase(Element::of(from)))
      liveElements.insert(Element::of(to));
  }

  void markBlockExecutable(Block *block);
  void seedBlocks();
  void seedBlock(Block *block);
  // Marks the enclosing module alive. visitModule then carries this to the instances of the
  // module, and visitInstance to the modules around them, so an operation that must stay keeps the
  // whole chain of instances above it.
  void markBlockUndeletable(Operation *op) {
    markAlive(op->getParentOfType<FModuleOp>().getOperation());
  }
  void markUnknownSideEffectOp(Operation *op);

  void visit(Element element);
  void visitValue(Value value);
  void visitModule(FModuleOp module);
  void visitInstance(InstanceOp instance);
  void visitPath(hw::HierPathOp path);

  void scanAttributes(ModuleOp top);
  void markPathAliveFromAnnotation(Annotation anno);
  void seedModule(FModuleOp module);

  /// The module an instance instantiates when it is an FModuleOp.
  FModuleOp getReferencedFModule(InstanceOp instance) const {
    return symbolTable->lookup<FModuleOp>(instance.getModuleNameAttr().getAttr());
  }

  //===--------------------------------------------------------------------===//
  // Rewrites
  //===--------------------------------------------------------------------===//

  void forwardConstantOutputs(FModuleOp module);
  void eraseUnreachableModule(FModuleOp module);
  void rewriteModuleSignature(FModuleOp module);
  void rewriteModuleBody(FModuleOp module, std::atomic<uint64_t> &numErased);
  void eraseEmptyModule(FModuleOp module);

  void replaceInstanceResult(ImplicitLocOpBuilder &builder, unsigned index,
                             Operation *instance);
  /// Erase an instance-like operation with every record it has.
  void eraseInstance(igraph::InstanceRecord *record);

  //===--------------------------------------------------------------------===//
  // State of a run
  //===--------------------------------------------------------------------===//

  DenseSet<Element> liveElements;
  // Elements that are alive but whose consequences have not been followed yet. It is used as a
  // stack; the order of visits does not change the final live set, because marking only ever adds
  // elements during propagation.
  SmallVector<Element, 64> worklist;
  // Blocks that have been reached. This is separate from liveness: a reached module may still turn
  // out dead and lose its instances, while the module loop in runOnOperation erases a module whose
  // body is not in this set.
  DenseSet<Block *> executableBlocks;
  /// Executable blocks whose operations are still to be seeded.
  SmallVector<Block *> blockWorklist;
  // Private paths that end at a module, keyed by the instance named just before the end.
  // visitInstance marks them once that instance is alive, so scanAttributes must fill this before
  // propagation starts.
  DenseMap<InstanceOp, SmallVector<hw::HierPathOp, 6>> instanceToPaths;
  // Modules reachable from the top-level node, children before parents. Constant forwarding and
  // the empty-module sweep both depend on this order.
  SmallVector<FModuleOp> moduleList;
  /// Modules erased in this run; later steps skip them.
  DenseSet<Operation *> erasedModules;

  firrtl::InstanceGraph *instanceGraph = nullptr;
  SymbolTable *symbolTable = nullptr;
  std::optional<hw::InnerRefNamespace> innerRefNamespace;
};

} // namespace

//===----------------------------------------------------------------------===//
// Seeding
//===----------------------------------------------------------------------===//

void IMDeadCodeElimPass::markUnknownSideEffectOp(Operation *op) {
  // With no knowledge of the effect, everything around the operation is kept: what it reads, what
  // it defines, its module and the contents of its regions.
  for (auto result : op->getResults())
    markAlive(result);
  for (auto operand : op->getOperands())
    markAlive(operand);
  markBlockUndeletable(op);
  for (auto &region : op->getRegions())
    for (auto &block : region)
      markBlockExecutable(&block);
}

// Blocks are seeded from a worklist rather than recursively, so that deep
// instance hierarchies and deeply nested regions cannot exhaust the stack.
void IMDeadCodeElimPass::markBlockExecutable(Block *block) {
  if (executableBlocks.insert(block).second)
    blockWorklist.push_back(block);
}

void IMDeadCodeElimPass::seedBlocks() {
  // Seeding a block may queue further blocks, such as the bodies of the modules it instantiates,
  // so this runs until none are left.
  while (!blockWorklist.empty())
    seedBlock(blockWorklist.pop_back_val());
}

// Finds the roots of liveness in one reached block. It marks what must stay whatever reads it;
// elements that matter only through a reader are left for the worklist to discover.
void IMDeadCodeElimPass::seedBlock(Block *block) {
  auto module = dyn_cast<FModuleOp>(block->getParentOp());
  // In a ports-only run every reached module counts as alive, so its instances stay and just their
  // ports can go.
  if (module && (module.isPublic() || removePortsOnly))
    markAlive(module);

  for (auto arg : block->getArguments())
    if (hasDontTouch(arg)) {
      markAlive(arg);
      if (module)
        markAlive(module);
    }

  for (auto &op : *block) {
    if (auto instance = dyn_cast<InstanceOp>(op)) {
      if (auto target = getReferencedFModule(instance)) {
        // The instance itself is not marked. It becomes alive later if one of its outputs is read,
        // if its module turns out alive, or if a symbol or path names it. A module without effects
        // whose outputs nobody reads can therefore lose its instances.
        markBlockExecutable(target.getBodyBlock());
        continue;
      }
      // An external, intrinsic or memory module: it may read every input.
      for (unsigned i = 0, e = instance.getNumResults(); i != e; ++i)
        if (instance.getPortDirection(i) == Direction::In)
          markAlive(instance.getResult(i));
      markAlive(instance);
      continue;
    }
    if (auto instance = dyn_cast<FInstanceLike>(op)) {
      // Ports of such an operation are not tracked one by one. Its results and the arguments of
      // its target modules all become alive, so rewriteModuleSignature finds no port to remove
      // from those targets. This matters because that phase rebuilds plain instances alone; a port
      // removed from a target would leave this operation with a result that matches nothing.
      markAlive(&op);
      markBlockUndeletable(&op);
      for (auto result : op.getResults())
        markAlive(result);
      auto names = cast<igraph::InstanceOpInterface>(op)
                       .getReferencedModuleNamesAttr();
      for (auto name : names.getAsRange<StringAttr>())
        if (auto target = symbolTable->lookup<FModuleOp>(name)) {
          markBlockExecutable(target.getBodyBlock());
          for (auto arg : target.getArguments())
            markAlive(arg);
        }
      continue;
    }
    // A connect is no root. It matters only when its destination is alive, which visitValue checks
    // from the destination's uses and rewriteModuleBody checks again before erasing.
    if (isa<FConnectLike>(op))
      continue;
    // A ports-only run treats the remaining operations as having unknown effects, so the logic
    // they read stays alive and the body is left largely as it was.
    if (removePortsOnly) {
      markUnknownSideEffectOp(&op);
      continue;
    }
    if (isDeclaration(&op)) {
      // A declaration with a name to preserve, a dontTouch or an annotation can be observed from
      // outside the dataflow, so it is a root even with no readers. One without these waits for a
      // live reader.
      if (!hasDroppableName(&op) || hasDontTouch(&op) ||
          !AnnotationSet(&op).empty()) {
        for (auto result : op.getResults())
          markAlive(result);
        markBlockUndeletable(&op);
      }
      continue;
    }
    if (!isDroppableWhenUnused(&op))
      markUnknownSideEffectOp(&op);
  }
}

// Collects the references that attributes make, starting at the outermost module so that
// operations outside the circuit count too. It must run before propagation, since it fills
// instanceToPaths as well as marking roots.
void IMDeadCodeElimPass::scanAttributes(ModuleOp top) {
  top->walk([&](Operation *op) {
    // The attributes of a module itself are skipped here, and seedModule handles its annotations.
    // The walk still goes on to the operations inside the module.
    if (isa<FModuleOp>(op))
      return;
    if (auto path = dyn_cast<hw::HierPathOp>(op)) {
      auto namepath = path.getNamepath();
      // For a path [@Top::@a, @Leaf], the last element is a module and the one before it names
      // instance a, so the path is filed under a and waits for it. A public path, a path of one
      // element, or one that ends at an inner symbol goes straight to markAlive below and keeps
      // its instances through visitPath.
      if (path.isPrivate() && namepath.size() > 1 &&
          !isa<hw::InnerRefAttr>(namepath[namepath.size() - 1])) {
        // A private path ending at a module lives through the instance that
        // leads to it.
        if (auto ref = dyn_cast<hw::InnerRefAttr>(namepath[namepath.size() - 2]))
          if (auto instance = innerRefNamespace->lookupOp<InstanceOp>(ref))
            instanceToPaths[instance].push_back(path);
        // Returning before the attribute walk matters: the walk would meet the inner references in
        // the path and mark their instances alive, and the path would then keep itself.
        return;
      }
      markAlive(path);
      return;
    }
    // An InstanceOp names its module in an attribute. Being instantiated is no reason for a module
    // to live, so that reference is ignored below, while paths and inner symbols named by the same
    // instance still count.
    bool isInstance = isa<InstanceOp>(op);
    op->getAttrDictionary().walk<WalkOrder::PreOrder>(
        [&](Attribute attr) -> WalkResult {
          if (auto ref = dyn_cast<hw::InnerRefAttr>(attr)) {
            if (auto instance = innerRefNamespace->lookupOp<InstanceOp>(ref))
              markAlive(instance);
            return WalkResult::advance();
          }
          auto symbol = dyn_cast<SymbolRefAttr>(attr);
          if (!symbol)
            return WalkResult::advance();
          // A nested reference names something inside another symbol (an
          // option case, say), never a module or path of the circuit.
          if (!symbol.getNestedReferences().empty())
            return WalkResult::skip();
          // The skip above also stops the walk from entering the nested parts, each of which is a
          // flat reference of its own and could match an unrelated symbol of the circuit by name.
          Operation *target = symbolTable->lookup(symbol.getRootReference());
          if (isa_and_nonnull<hw::HierPathOp>(target)) {
            markAlive(target);
          } else if (auto module = dyn_cast_or_null<FModuleOp>(target)) {
            if (!isInstance) {
              // A reference from something other than an instance keeps the module and also makes
              // its body executable. Without the second step the module would count as unreached
              // and be erased while still being named.
              markAlive(module);
              markBlockExecutable(module.getBodyBlock());
            }
          }
          return WalkResult::advance();
        });
  });
}

void IMDeadCodeElimPass::markPathAliveFromAnnotation(Annotation anno) {
  if (auto sym = anno.getMember<FlatSymbolRefAttr>("norvex.nonlocal"))
    if (auto path = symbolTable->lookup<hw::HierPathOp>(sym.getAttr()))
      markAlive(path);
}

void IMDeadCodeElimPass::seedModule(FModuleOp module) {
  if (module.isPublic()) {
    markBlockExecutable(module.getBodyBlock());
    // Users outside the circuit may drive or read the ports of a public module, so all of them are
    // roots. A private module gets no such roots and becomes executable when a reached block
    // instantiates it.
    for (auto arg : module.getArguments())
      markAlive(arg);
  } else if (removePortsOnly) {
    markBlockExecutable(module.getBodyBlock());
  }

  // Every annotation keeps its module (and its port) alive.
  for (unsigned i = 0, e = module.getNumPorts(); i != e; ++i)
    for (auto anno : AnnotationSet::forPort(module, i)) {
      markPathAliveFromAnnotation(anno);
      markAlive(module.getArgument(i));
      markAlive(module);
    }
  for (auto anno : AnnotationSet(module)) {
    markPathAliveFromAnnotation(anno);
    markAlive(module);
  }
}

//===----------------------------------------------------------------------===//
// Propagation
//===----------------------------------------------------------------------===//

void IMDeadCodeElimPass::visit(Element element) {
  // Spreads liveness from one element. An instance choice or other instance-like operation matches
  // none of the branches, because seedBlock has already marked its results and the arguments of
  // its targets.
  if (element.isValue)
    return visitValue(element.getValue());
  Operation *op = element.getOp();
  if (auto module = dyn_cast<FModuleOp>(op))
    return visitModule(module);
  if (auto path = dyn_cast<hw::HierPathOp>(op))
    return visitPath(path);
  if (auto instance = dyn_cast<InstanceOp>(op))
    return visitInstance(instance);
}

// Follows a live value in both directions: first to what drives it and to its parts, then to
// whatever defines it. For example, a parent reads inst.o: the port o of the module becomes alive,
// then the register connected to o, then the input i the register loads from, then inst.i in the
// parent, and finally the value connected to inst.i.
void IMDeadCodeElimPass::visitValue(Value value) {
  for (auto &use : value.getUses()) {
    Operation *user = use.getOwner();
    if (auto connect = dyn_cast<FConnectLike>(user)) {
      // This value may be either side of the connect. When it is the destination, its source
      // becomes alive; when it is the source, the check merely confirms what is known and a dead
      // destination stays dead.
      if (isAlive(connect.getDest()))
        markAlive(connect.getSrc());
      continue;
    }
    // A live aggregate makes its accessed parts alive, so connects to a single field are found. A
    // live part in turn makes its aggregate alive through the operands below, so an aggregate is
    // kept or dropped as a whole. Testing operand 0 matters for a subaccess, where this value
    // could be the index instead of the aggregate.
    if (isa<ObjectSubfieldOp, SubaccessOp, SubfieldOp, SubindexOp>(user) &&
        isAlive(user->getOperand(0)))
      markAlive(user->getResult(0));
  }

  if (auto arg = dyn_cast<BlockArgument>(value)) {
    auto module = dyn_cast<FModuleOp>(arg.getOwner()->getParentOp());
    if (!module)
      return;
    unsigned index = arg.getArgNumber();
    // A live input needs a driver at the live instances. Instances that become alive later are
    // covered by the matching loop in visitInstance, so the result is the same whichever is marked
    // first.
    if (module.getPortDirection(index) == Direction::In)
      if (auto *node = instanceGraph->lookup(
              cast<igraph::ModuleOpInterface>(module.getOperation())))
        for (auto *record : node->uses())
          if (auto instance = record->getInstance<InstanceOp>())
            if (isAlive(instance))
              markAlive(instance.getResult(index));
    // A port refers to its domains by port index, so those domain ports must outlive it; otherwise
    // the reference would point at a removed port. An index beyond the port count is ignored.
    if (!isa<DomainType>(arg.getType()))
      for (auto domain : module.getDomainInfoAttrForPort(index))
        if (auto domainIndex = dyn_cast<IntegerAttr>(domain))
          if (domainIndex.getValue().getZExtValue() < module.getNumPorts())
            markAlive(module.getArgument(domainIndex.getValue().getZExtValue()));
    return;
  }

  auto result = cast<OpResult>(value);
  Operation *op = result.getOwner();
  if (auto instance = dyn_cast<InstanceOp>(op)) {
    auto module = getReferencedFModule(instance);
    unsigned index = result.getResultNumber();
    // A live input result needs nothing more, since the loop over uses has already marked its
    // driver. For a module without a body here, seedBlock has marked the instance and its inputs.
    if (!module || module.getPortDirection(index) == Direction::In)
      return;
    markAlive(instance);
    markAlive(module.getArgument(index));
    return;
  }
  // The ports of a memory live together: read data depends on what is connected to the other
  // ports, and a write shows up through a different port.
  if (isa<MemOp>(op)) {
    for (auto memResult : op->getResults())
      markAlive(memResult);
    return;
  }
  // The operands cover what a definition reads directly, such as the clock of a register. Values
  // written by connects are not operands of the definition and come from the loop over uses above.
  for (auto operand : op->getOperands())
    markAlive(operand);
  for (auto &region : op->getRegions())
    for (auto &block : region)
      markBlockExecutable(&block);
  // The data result and the reference result of a forceable declaration show the same state, so
  // either one being alive keeps both.
  if (auto forceable = dyn_cast<Forceable>(op))
    if (forceable.isForceable() &&
        (value == forceable.getData() || value == forceable.getDataRef())) {
      markAlive(forceable.getData());
      markAlive(forceable.getDataRef());
    }
}

// A live module must stay instantiated. Marking its instances lets visitInstance mark the modules
// that contain them, so liveness climbs towards the top.
void IMDeadCodeElimPass::visitModule(FModuleOp module) {
  auto *node = instanceGraph->lookup(
      cast<igraph::ModuleOpInterface>(module.getOperation()));
  if (!node)
    return;
  for (auto *record : node->uses())
    if (isa<FInstanceLike>(record->getInstance().getOperation()))
      markAlive(record->getInstance().getOperation());
}

void IMDeadCodeElimPass::visitInstance(InstanceOp instance) {
  markBlockUndeletable(instance);
  auto module = getReferencedFModule(instance);
  if (!module)
    return;
  auto it = instanceToPaths.find(instance);
  if (it != instanceToPaths.end())
    for (auto path : it->second)
      markAlive(path);
  // Counterpart of the input case in visitValue: inputs of the module that were already alive when
  // this instance became alive get their results marked now.
  for (unsigned i = 0, e = module.getNumPorts(); i != e; ++i)
    if (module.getPortDirection(i) == Direction::In &&
        isAlive(module.getArgument(i)))
      markAlive(instance.getResult(i));
}

// A live path must still resolve, so the instances it names stay alive.
void IMDeadCodeElimPass::visitPath(hw::HierPathOp path) {
  for (auto element : path.getNamepath())
    if (auto ref = dyn_cast<hw::InnerRefAttr>(element))
      if (auto instance = innerRefNamespace->lookupOp<InstanceOp>(ref))
        markAlive(instance);
}

//===----------------------------------------------------------------------===//
// Constant output forwarding
//===----------------------------------------------------------------------===//

void IMDeadCodeElimPass::forwardConstantOutputs(FModuleOp module) {
  // (port, constant); no constant stands for an invalid value.
  SmallVector<std::pair<unsigned, std::optional<APSInt>>> forwarded;
  for (unsigned i = 0, e = module.getNumPorts(); i != e; ++i) {
    auto arg = module.getArgument(i);
    // A type that flows both ways has no single driver to copy, and readers of a dontTouch port
    // must keep reading the port.
    if (module.getPortDirection(i) != Direction::Out ||
        isTypeInOut(arg.getType()) || hasDontTouch(arg))
      continue;
    // More than one connect, or another kind of use, could mean that the port does not simply
    // carry this constant, so the port is left alone.
    auto connect = getSingleConnectUserOf(arg);
    if (!connect)
      continue;
    Operation *driver = connect.getSrc().getDefiningOp();
    if (auto constant = dyn_cast_or_null<ConstantOp>(driver)) {
      // The constant is re-created at the port's type, so the port must be
      // a plain integer of known width.
      auto type = dyn_cast<IntType>(arg.getType());
      if (!type || !type.hasWidth())
        continue;
      forwarded.push_back({i, constant.getValue()});
    } else if (isa_and_nonnull<InvalidValueOp>(driver)) {
      forwarded.push_back({i, std::nullopt});
    }
  }
  if (forwarded.empty())
    return;

  auto *node = instanceGraph->lookup(
      cast<igraph::ModuleOpInterface>(module.getOperation()));
  if (!node)
    return;
  for (auto *record : node->uses()) {
    auto instance = record->getInstance<InstanceOp>();
    if (!instance)
      continue;
    // Placed just before the instance, the new constant dominates every reader that the instance
    // result dominated.
    ImplicitLocOpBuilder builder(instance.getLoc(), instance);
    for (auto &[index, constant] : forwarded) {
      auto result = instance.getResult(index);
      Value replacement;
      if (constant) {
        // The constant is made at the result's type, its value extended by
        // its signedness: a narrower constant legally connected to a wider
        // output must not give the readers a value of the constant's own
        // width.
        auto type = cast<IntType>(result.getType());
        // A signed 2-bit -1 (0b11) on a signed 4-bit port becomes 0b1111, still -1, while an
        // unsigned 2-bit 3 becomes 0b0011. The second constructor argument says whether the value
        // is unsigned, hence the negation.
        APSInt value(constant->extOrTrunc(type.getWidthOrSentinel()),
                     !type.isSigned());
        replacement = ConstantOp::create(builder, type, value);
      } else {
        replacement = InvalidValueOp::create(builder, result.getType());
      }
      result.replaceAllUsesWith(replacement);
    }
  }
}

//===----------------------------------------------------------------------===//
// Signature phase
//===----------------------------------------------------------------------===//

void IMDeadCodeElimPass::replaceInstanceResult(ImplicitLocOpBuilder &builder,
                                               unsigned index,
                                               Operation *instance) {
  Value result = instance->getResult(index);
  // Frees a result from its instance so that the instance can be erased or rebuilt. A live result
  // becomes a wire that takes over its readers, its writers and its liveness.
  if (isAlive(result)) {
    auto wire = WireOp::create(builder, result.getType(), "",
                               NameKindEnum::DroppableName,
                               builder.getArrayAttr({}), hw::InnerSymAttr(),
                               /*forceable=*/false);
    result.replaceAllUsesWith(wire.getResult());
    replaceLive(result, wire.getResult());
    return;
  }
  // A dead result still has users until the body rewrite, so a cast without inputs stands in as a
  // placeholder of the right type. It is not marked alive, so that walk erases its dead users and
  // then the cast.
  auto cast = UnrealizedConversionCastOp::create(builder, result.getType(),
                                                 ValueRange());
  result.replaceAllUsesWith(cast.getResult(0));
}

// The operation must have no used results by now; callers first pass them through
// replaceInstanceResult, or know that there are no ports. Records go before the operation because
// finding them compares the operation they hold.
void IMDeadCodeElimPass::eraseInstance(igraph::InstanceRecord *record) {
  Operation *op = record->getInstance().getOperation();
  auto *parent = record->getParent();
  if (isa<InstanceOp>(op)) {
    record->erase();
  } else {
    // An instance choice has one record per alternative, all in its parent.
    SmallVector<igraph::InstanceRecord *> records;
    // The records are gathered first, since erasing one while iterating over the parent would
    // invalidate the iteration.
    for (auto *other : *parent)
      if (other->getInstance().getOperation() == op)
        records.push_back(other);
    for (auto *other : records)
      other->erase();
  }
  liveElements.erase(Element::of(op));
  op->erase();
}

// Nothing reaches the module, so it goes without being counted. Its graph
// node (with the records of the instances inside it) goes first, so that the
// later steps of the run, which walk instance records and the module list,
// never meet it or its instances; instances of it elsewhere (only in blocks
// nothing executes) go with it.
void IMDeadCodeElimPass::eraseUnreachableModule(FModuleOp module) {
  if (auto *node = instanceGraph->lookup(
          cast<igraph::ModuleOpInterface>(module.getOperation()))) {
    // Every round erases at least the record it started from, so the loop ends with no uses, and
    // the node can then be erased.
    while (!node->noUses()) {
      auto *record = *node->usesBegin();
      Operation *instance = record->getInstance().getOperation();
      ImplicitLocOpBuilder builder(instance->getLoc(), instance);
      for (unsigned i = 0, e = instance->getNumResults(); i != e; ++i)
        replaceInstanceResult(builder, i, instance);
      eraseInstance(record);
    }
    instanceGraph->erase(node);
  }
  // Entries of erased values must not be mistaken for new ones that reuse
  // their memory.
  module->walk([&](Operation *op) {
    liveElements.erase(Element::of(op));
    for (auto result : op->getResults())
      liveElements.erase(Element::of(result));
    for (auto &region : op->getRegions())
      for (auto &block : region) {
        executableBlocks.erase(&block);
        for (auto arg : block.getArguments())
          liveElements.erase(Element::of(arg));
      }
  });
  // The set keeps just the address, which is compared and not dereferenced after the module is
  // gone. Removal from the symbol table needs the module's name and so comes before the erase.
  erasedModules.insert(module);
  symbolTable->remove(module);
  module->erase();
}

// Brings the interface of a reached module in line with liveness: dead instances go first, then
// dead ports, then the surviving instances are rebuilt to match. For ports clk (live input), x
// (dead input) and o (output nobody reads), the module and its instances keep clk alone.
void IMDeadCodeElimPass::rewriteModuleSignature(FModuleOp module) {
  auto *node = instanceGraph->lookup(
      cast<igraph::ModuleOpInterface>(module.getOperation()));
  if (!node)
    return;

  // Dead instances of the module.
  for (auto it = node->usesBegin(); it != node->usesEnd();) {
    // The iterator advances before the record can be erased, because erasing a record unlinks it
    // from this list of uses.
    auto *record = *it++;
    Operation *instance = record->getInstance().getOperation();
    if (!isa<FInstanceLike>(instance) || isAlive(instance))
      continue;
    // Erasing a choice drops its other records, which may be the next use.
    while (it != node->usesEnd() &&
           (*it)->getInstance().getOperation() == instance)
      ++it;
    ImplicitLocOpBuilder builder(instance->getLoc(), instance);
    for (unsigned i = 0, e = instance->getNumResults(); i != e; ++i)
      replaceInstanceResult(builder, i, instance);
    eraseInstance(record);
  }

  // The ports of a public module are visible outside the circuit and stay as they are, though its
  // dead instances were removed above.
  if (module.isPublic())
    return;

  unsigned numPorts = module.getNumPorts();
  llvm::BitVector deadPorts(numPorts);
  ImplicitLocOpBuilder builder(module.getLoc(), module.getContext());
  // Wires and casts that replace ports go at the start of the body, so they dominate every former
  // use of the port.
  builder.setInsertionPointToStart(module.getBodyBlock());
  for (unsigned i = 0; i != numPorts; ++i) {
    auto arg = module.getArgument(i);
    if (hasDontTouch(arg))
      continue;
    if (isAlive(arg)) {
      if (module.getPortDirection(i) == Direction::In)
        continue;
      // An output can be alive because the module reads it back internally. It stays a port if at
      // least one instance has a live result for it; otherwise a wire can do the same work inside
      // the module.
      bool read = llvm::any_of(node->uses(), [&](igraph::InstanceRecord *r) {
        Operation *instance = r->getInstance().getOperation();
        return i < instance->getNumResults() &&
               isAlive(instance->getResult(i));
      });
      if (read)
        continue;
      // Alive inside the module, but no instance reads it.
      auto wire = WireOp::create(builder, arg.getType(), "",
                                 NameKindEnum::DroppableName,
                                 builder.getArrayAttr({}), hw::InnerSymAttr(),
                                 /*forceable=*/false);
      arg.replaceAllUsesWith(wire.getResult());
      replaceLive(arg, wire.getResult());
      deadPorts.set(i);
      continue;
    }
    auto cast = UnrealizedConversionCastOp::create(builder, arg.getType(),
                                                   ValueRange());
    arg.replaceAllUsesWith(cast.getResult(0));
    deadPorts.set(i);
  }
  if (deadPorts.none())
    return;

  // Erasing ports destroys arguments and renumbers the rest, so all entries are dropped first. The
  // survivors are then marked alive again: they were either live or dontTouch, and the body
  // rewrite must keep the connects that drive them.
  for (auto arg : module.getArguments())
    liveElements.erase(Element::of(arg));
  module.erasePorts(deadPorts);
  for (auto arg : module.getArguments())
    liveElements.insert(Element::of(arg));

  // Instances that are not an InstanceOp are passed over. Where seedBlock has seen one, its live
  // results and live target arguments have kept the ports of this module in place.
  for (auto *record : node->uses()) {
    auto instance = record->getInstance<InstanceOp>();
    if (!instance)
      continue;
    ImplicitLocOpBuilder instBuilder(instance.getLoc(), instance);
    // Results that are about to disappear hand over their uses before the clone, which then has to
    // carry over just the surviving ones.
    for (unsigned i : deadPorts.set_bits())
      replaceInstanceResult(instBuilder, i, instance);
    for (auto result : instance.getResults())
      liveElements.erase(Element::of(result));
    auto newInstance = cast<InstanceOp>(
        cast<FInstanceLike>(instance.getOperation())
            .cloneWithErasedPortsAndReplaceUses(deadPorts)
            .getOperation());
    for (auto result : newInstance.getResults())
      liveElements.insert(Element::of(result));
    // The record is moved to the new instance while the old one still exists, so the graph does
    // not keep an operation that has been erased.
    instanceGraph->replaceInstance(
        record, cast<igraph::InstanceOpInterface>(newInstance.getOperation()));
    if (liveElements.erase(Element::of(instance.getOperation())))
      liveElements.insert(Element::of(newInstance.getOperation()));
    instance.erase();
  }
  numRemovedPortsCounter += deadPorts.count();
}

//===----------------------------------------------------------------------===//
// Body rewrite
//===----------------------------------------------------------------------===//

void IMDeadCodeElimPass::rewriteModuleBody(FModuleOp module,
                                           std::atomic<uint64_t> &numErased) {
  // A non-local annotation goes with its path.
  auto isDeadNonLocal = [&](Annotation anno) {
    auto sym = anno.getMember<FlatSymbolRefAttr>("norvex.nonlocal");
    if (!sym)
      return false;
    // A name that resolves to no path counts as dead too. Annotations without this member are
    // local and are kept.
    auto path = symbolTable->lookup<hw::HierPathOp>(sym.getAttr());
    return !path || !isAlive(path);
  };
  AnnotationSet::removePortAnnotations(
      module, [&](unsigned, Annotation anno) { return isDeadNonLocal(anno); });
  AnnotationSet::removeAnnotations(module, isDeadNonLocal);

  uint64_t erased = 0;
  // True for an operation without results as well, so an effect-free operation that defines
  // nothing is erased.
  auto noLiveResult = [&](Operation *op) {
    return llvm::none_of(op->getResults(),
                         [&](Value result) { return isAlive(result); });
  };
  // Going backwards lets one walk clear a whole dead chain. With a dead wire w, then y = and(a,
  // b), then a connect of y to w, the connect goes first because w is dead, y then has no user and
  // goes, and w follows: three erased.
  module->walk<WalkOrder::PostOrder, ReverseIterator>(
      [&](Operation *op) {
        if (op == module.getOperation())
          return;
        bool erase = false;
        if (auto connect = dyn_cast<FConnectLike>(op))
          erase = !isAlive(connect.getDest());
        else if (isDeclaration(op) || isDroppableWhenUnused(op))
          erase = noLiveResult(op) || isOpTriviallyDead(op);
        else
          erase = isOpTriviallyDead(op);
        // Readers come before their definitions in this walk, so a dead
        // operation has lost its users by now; one that still has a user
        // (which only inconsistent input can give) stays.
        if (!erase || !op->use_empty())
          return;
        op->erase();
        ++erased;
      });
  numErased += erased;
}

//===----------------------------------------------------------------------===//
// Empty-module sweep
//===----------------------------------------------------------------------===//

void IMDeadCodeElimPass::eraseEmptyModule(FModuleOp module) {
  if (!module.getBodyBlock()->empty())
    return;
  auto warn = [&]() {
    return mlir::emitWarning(module.getLoc())
           << "module `" << module.getName()
           << "` is empty but cannot be removed because ";
  };
  if (module.isPublic()) {
    warn() << "the module is public";
    return;
  }
  if (!module.getAnnotations().empty()) {
    warn() << "the module has annotations " << module.getAnnotations();
    return;
  }
  // Ports still here survived the signature phase, so they are alive or dontTouch.
  if (module.getNumPorts() != 0) {
    auto diag = warn() << "the module has ports ";
    llvm::interleave(
        module.getPortNames(), [&](Attribute name) { diag << name; },
        [&]() { diag << ", "; });
    diag << " are referenced by name or dontTouched";
    return;
  }

  auto *node = instanceGraph->lookup(
      cast<igraph::ModuleOpInterface>(module.getOperation()));
  if (!node)
    return;
  SmallVector<Location> symbolicInstances;
  for (auto it = node->usesBegin(); it != node->usesEnd();) {
    auto *record = *it++;
    auto instance = record->getInstance<InstanceOp>();
    if (!instance)
      continue;
    // An instance with an inner symbol may be named elsewhere, so it stays and is reported below.
    // Other instances of the module are still erased.
    if (instance.getInnerSym()) {
      symbolicInstances.push_back(instance.getLoc());
      continue;
    }
    // With no ports left, the instance has no results, so nothing needs replacing before it is
    // erased.
    eraseInstance(record);
  }
  if (!symbolicInstances.empty()) {
    auto diag = warn() << "an instance is referenced by name";
    diag.attachNote(FusedLoc::get(&getContext(), symbolicInstances))
        << "these are instances with symbols";
    return;
  }
  // A module still used by an instance choice or any other instance-like
  // operation stays: erasing it would leave that operation naming nothing.
  if (isAlive(module) || !node->noUses())
    return;
  instanceGraph->erase(node);
  erasedModules.insert(module);
  symbolTable->remove(module);
  module.erase();
  ++numErasedModulesCounter;
}

//===----------------------------------------------------------------------===//
// Driver
//===----------------------------------------------------------------------===//

void IMDeadCodeElimPass::runOnOperation() {
  auto top = getOperation();
  auto circuits = llvm::to_vector(top.getBody()->getOps<CircuitOp>());
  if (circuits.empty())
    return;
  if (circuits.size() > 1) {
    mlir::emitError(circuits[0].getLoc(),
                    "cannot process multiple circuit operations")
            .attachNote(circuits[1].getLoc())
        << "second circuit here";
    return signalPassFailure();
  }
  auto circuit = circuits.front();

  // These analyses are shared by all steps and are updated by hand as operations are erased, so a
  // new rewrite must keep the graph and the symbol table in step with the IR.
  instanceGraph = &getChildAnalysis<firrtl::InstanceGraph>(circuit);
  symbolTable = &getChildAnalysis<SymbolTable>(circuit);
  auto &innerSymTables =
      getChildAnalysis<hw::InnerSymbolTableCollection>(circuit);
  innerRefNamespace.emplace(hw::InnerRefNamespace{*symbolTable, innerSymTables});

  scanAttributes(top);

  // Post-order puts a module after those it instantiates. Without a top-level node the list stays
  // empty, and constant forwarding and the empty-module sweep do nothing.
  if (auto *topNode = instanceGraph->getTopLevelNode())
    for (auto *node : llvm::post_order(topNode))
      if (auto module = node->getModule<FModuleOp>())
        moduleList.push_back(module);

  // If Leaf drives its output with 3 and Mid passes that output on, handling Leaf first makes the
  // connect in Mid read the constant 3, so Mid can forward it to its own parents in the same pass.
  for (auto module : moduleList)
    forwardConstantOutputs(module);

  for (auto module : circuit.getBodyBlock()->getOps<FModuleOp>())
    seedModule(module);

  // Visits and seeding feed each other: a visit can reach new blocks, and a new block can add live
  // elements. Draining the blocks after each visit means that an empty worklist really is the end,
  // with both lists empty.
  seedBlocks();
  while (!worklist.empty()) {
    visit(worklist.pop_back_val());
    seedBlocks();
  }

  // Runs one module at a time, because rewriting a module also edits the bodies of its parents.
  // The early-increment range allows the current module to be erased.
  for (auto module : llvm::make_early_inc_range(
           circuit.getBodyBlock()->getOps<FModuleOp>())) {
    if (!executableBlocks.contains(module.getBodyBlock()))
      eraseUnreachableModule(module);
    else
      rewriteModuleSignature(module);
  }

  // Collected after the erasures, so the parallel step works on a fixed list of surviving modules.
  auto modules = llvm::to_vector(circuit.getBodyBlock()->getOps<FModuleOp>());
  std::atomic<uint64_t> numErased{0};
  (void)failableParallelForEach(&getContext(), modules, [&](FModuleOp module) {
    rewriteModuleBody(module, numErased);
    return success();
  });
  numErasedOpsCounter += numErased.load();

  // Paths go after the bodies are rewritten, because that step still looks them up to decide which
  // annotations to drop.
  for (auto path : llvm::make_early_inc_range(
           circuit.getBodyBlock()->getOps<hw::HierPathOp>()))
    if (!isAlive(path)) {
      symbolTable->remove(path);
      path.erase();
    }

  // Children come first in moduleList, so emptiness can travel upwards: once Leaf and its instance
  // in Mid are gone, Mid may be empty in turn and is removed when its own turn comes.
  if (!removePortsOnly)
    for (auto module : moduleList)
      if (!erasedModules.contains(module))
        eraseEmptyModule(module);

  // A pass object can run again on another operation, so nothing may carry over: the sets hold
  // addresses into this IR, and the pointers refer to analyses of this circuit.
  liveElements.clear();
  worklist.clear();
  executableBlocks.clear();
  blockWorklist.clear();
  instanceToPaths.clear();
  moduleList.clear();
  erasedModules.clear();
  innerRefNamespace.reset();
  instanceGraph = nullptr;
  symbolTable = nullptr;
}
