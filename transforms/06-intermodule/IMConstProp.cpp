//===- IMConstProp.cpp - inter-module constant propagation -----------------===//
//
// Finds, for every ground field of every value in the circuit, whether it
// always carries one constant, across instance boundaries: a constant driven
// into an instance's input reaches the module's port, and a constant driven
// onto a module's output reaches the result of every instance of the module.
// Each field holds a lattice value (unknown, constant, overdefined) that only
// moves up; a field is pushed on the worklist exactly when it changes, and the
// operations to revisit come from a user table, so the fixpoint is reached
// after at most two changes per field.
//
// The rewrite then runs in parallel, one task per executable module: values
// with a constant lattice value read a materialised constant instead, connects
// into deletable declarations whose value is known are erased, and operations
// left without users are erased. Module signatures never change.
//
//===----------------------------------------------------------------------===//

#include "llvm/ADT/TypeSwitch.h"
#include "IMConstPropLattice.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Dialect.h"
#include "mlir/IR/Iterators.h"
#include "mlir/IR/Matchers.h"
#include "mlir/IR/SymbolTable.h"
#include "mlir/IR/Threading.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Support/APInt.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_IMCONSTPROP
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::Attribute;
using mlir::Block;
using mlir::BlockArgument;
using mlir::cast;
using mlir::dyn_cast;
using mlir::dyn_cast_or_null;
using mlir::isa;
using mlir::Operation;
using mlir::Type;
using mlir::Value;

namespace {

/// Types tracked as one whole value rather than per ground leaf.
bool isWholeValueType(Type type) {
  // A type outside the FIRRTL dialect counts as whole too, so a caller that tests this first may
  // use cast<FIRRTLType> on whatever is left. Reference, bundle, vector and ground hardware types
  // give false and are walked leaf by leaf.
  if (!isa<FIRRTLType>(type))
    return true;
  return isa<AnyRefType, ClassType, FIntegerType, StringType, PathType,
             ListType, DoubleType, BoolType, DomainType>(type);
}

/// Property types whose constants never change width.
bool isPropertyLeafType(Type type) {
  // Differs from isWholeValueType for a type outside the dialect, which gives false here.
  // propagateElement relies on the answer to leave such constants out of its width adjustment.
  return isa<AnyRefType, ClassType, FIntegerType, StringType, PathType,
             ListType, DoubleType, BoolType, DomainType>(type);
}

// The result of such an operation stands for part of another value, so its lattice state is kept
// under the root value plus a field ID. SubaccessOp is the special case: its index is dynamic, so
// it has no fixed field and its result acts as a root of its own.
bool isSubElementOp(Operation *op) {
  return isa<RefSubOp, OpenSubindexOp, OpenSubfieldOp, SubfieldOp, SubindexOp,
             SubaccessOp>(op);
}

// Decides whether the rewrite may drop a declaration and the connects into it. The order of the
// tests matters: a declaration of reference type is accepted before annotations, dont-touch marks
// and names are looked at, while for the others any of these, or being forceable, keeps it.
bool isDeletableWireOrRegOrNode(Operation *op) {
  if (!isa<NodeOp, RegOp, WireOp, RegResetOp>(op))
    return false;
  if (isa<RefType>(op->getResult(0).getType()))
    return true;
  if (!AnnotationSet(op).empty() || hasDontTouch(op) || !hasDroppableName(op))
    return false;
  if (auto forceable = dyn_cast<Forceable>(op))
    return !forceable.isForceable();
  return true;
}

// Three phases share the tables at the end of the class, and their order is fixed. Seeding
// completes the user and instance tables before the first worklist entry is popped, solving raises
// lattice values, and the rewrite reads the tables from several threads at once, so it must not
// insert into them.
class IMConstPropPass
    : public norvex::firrtl::impl::IMConstPropBase<IMConstPropPass> {
public:
  using IMConstPropBase::IMConstPropBase;
  void runOnOperation() override;

private:
  //===--------------------------------------------------------------------===//
  // Lattice access
  //===--------------------------------------------------------------------===//

  FieldRef getOrCacheFieldRefFromValue(Value value) {
    // Anything but an access result is its own root with field 0; nodes and casts are not looked
    // through. For a wire w of type {a, b: {c, d}} the field IDs are a=1, b=2, c=3, d=4, so the
    // access w.b.d resolves to (w, 4) and shares its lattice entry with every other access to that
    // field.
    Operation *def = value.getDefiningOp();
    if (!def || !isSubElementOp(def))
      return FieldRef(value, 0);
    auto [it, inserted] = valueToFieldRef.try_emplace(value);
    if (inserted)
      it->second = getFieldRefFromValue(value, /*lookThroughCasts=*/false);
    return it->second;
  }

  /// The field reference of `value` for the parallel rewrite: the cache is
  /// only read there, and only for the access results it holds (the rewrite
  /// creates no such operations, so no new value can meet a stale entry).
  FieldRef lookupFieldRef(Value value) const {
    Operation *def = value.getDefiningOp();
    if (!def || !isSubElementOp(def))
      return getFieldRefFromValue(value, /*lookThroughCasts=*/false);
    auto it = valueToFieldRef.find(value);
    if (it != valueToFieldRef.end())
      return it->second;
    return getFieldRefFromValue(value, /*lookThroughCasts=*/false);
  }

  // A missing entry reads as unknown. The lookup uses find and returns a copy because the rewrite
  // calls it from parallel tasks, where an inserting operator[] would modify the shared map.
  LatticeValue lookupLattice(FieldRef ref) const {
    auto it = latticeValues.find(ref);
    return it == latticeValues.end() ? LatticeValue() : it->second;
  }

  bool isOverdefined(FieldRef ref) const {
    auto it = latticeValues.find(ref);
    return it != latticeValues.end() && it->second.isOverdefined();
  }

  // An unknown value adds no information, so it returns before an entry is created. Otherwise the
  // field is queued only if the merge really moved it, which is what bounds the number of worklist
  // entries.
  void mergeLatticeValue(FieldRef ref, LatticeValue value) {
    if (value.isUnknown())
      return;
    if (latticeValues[ref].mergeIn(value))
      changedWorklist.push_back(ref);
  }

  // The source is copied out before the destination entry is made: creating an entry can rehash
  // the map and would invalidate a reference into it.
  void mergeLatticeValue(FieldRef dest, FieldRef src) {
    mergeLatticeValue(dest, lookupLattice(src));
  }

  // The early return keeps repeated calls from queuing the field again.
  void markOverdefined(FieldRef ref) {
    auto &entry = latticeValues[ref];
    if (entry.isOverdefined())
      return;
    entry = LatticeValue::getOverdefined();
    changedWorklist.push_back(ref);
  }

  // Raises each ground leaf, not the aggregate's own ID. With {a, b: {c, d}} the fields 1, 3 and 4
  // become overdefined, while 0 and 2 get no entry.
  void markOverdefined(Value value) {
    FieldRef ref = getOrCacheFieldRefFromValue(value);
    Type type = value.getType();
    if (isWholeValueType(type)) {
      markOverdefined(ref);
      return;
    }
    walkGroundTypes(cast<FIRRTLType>(type), [&](uint64_t id, FIRRTLBaseType,
                                                bool) {
      markOverdefined(ref.getSubField(id));
    });
  }

  // Merges leaf by leaf at equal offsets. The walk follows the type of dest, so src must have the
  // same field layout.
  void mergeLatticeValue(Value dest, Value src) {
    FieldRef destRef = getOrCacheFieldRefFromValue(dest);
    FieldRef srcRef = getOrCacheFieldRefFromValue(src);
    Type type = dest.getType();
    if (isWholeValueType(type)) {
      mergeLatticeValue(destRef, srcRef);
      return;
    }
    walkGroundTypes(cast<FIRRTLType>(type), [&](uint64_t id, FIRRTLBaseType,
                                                bool) {
      mergeLatticeValue(destRef.getSubField(id), srcRef.getSubField(id));
    });
  }

  void mergeOnlyChangedLatticeValue(Value dest, Value src, FieldRef changed);
  void markAggregateConstantOp(AggregateConstantOp op);

  //===--------------------------------------------------------------------===//
  // Seeding
  //===--------------------------------------------------------------------===//

  /// One step of the block seeding, kept on an explicit stack so that deep
  /// instance hierarchies never deepen the native stack. Entering a block
  /// seeds it completely (including every block it makes executable) before
  /// the step after it runs, as a recursive descent would.
  struct SeedTask {
    // Enter uses only block, and Seed uses block plus next, the first operation still to be
    // handled. AfterInstance uses op and module to link the instance with its target, and
    // OverdefinePorts uses only module.
    enum Kind { Enter, Seed, AfterInstance, OverdefinePorts } kind;
    Block *block = nullptr;
    Block::iterator next;
    Operation *op = nullptr;
    FModuleOp module;
  };

  // Returns only once the stack is empty, so every block that became executable through this one
  // has been seeded and has its users registered.
  void markBlockExecutable(Block *block) {
    seedStack.push_back({SeedTask::Enter, block, {}, nullptr, {}});
    drainSeedStack();
  }
  void enterAndOverdefinePorts(FModuleOp module) {
    seedStack.push_back(
        {SeedTask::OverdefinePorts, nullptr, {}, nullptr, module});
    seedStack.push_back(
        {SeedTask::Enter, module.getBodyBlock(), {}, nullptr, {}});
  }
  void drainSeedStack();
  /// Seed the operations of `block` from `it` on; returns false when it had
  /// to stop for a block to be seeded first (the rest is on the stack).
  bool seedOperations(Block *block, Block::iterator it);
  void registerUsers(Block *block);
  void markNestedRegionsOverdefined(Operation *op,
                                    llvm::SmallVectorImpl<FModuleOp> &targets);
  void overdefineConnectDestination(Value dest);
  // For modules that can be driven or read from places the analysis does not follow. Raising the
  // arguments queues them, so the solver carries the effect into the body.
  void overdefinePorts(FModuleOp module) {
    for (BlockArgument arg : module.getArguments())
      markOverdefined(arg);
  }
  // Null both for a name missing from the instance graph and for a module that is not an
  // FModuleOp, such as an external one; callers treat the two alike.
  FModuleOp lookupFModule(mlir::StringAttr name) {
    auto *node = instanceGraph->lookupOrNull(name);
    if (!node)
      return {};
    return dyn_cast_or_null<FModuleOp>(node->getModule().getOperation());
  }

  //===--------------------------------------------------------------------===//
  // Solving
  //===--------------------------------------------------------------------===//

  void visitOperation(Operation *op, FieldRef changed);
  void visitConnectLike(FConnectLike connect, FieldRef changed);
  void propagateElement(FConnectLike connect, FieldRef src, FieldRef dest,
                        Type destType, uint64_t k);

  //===--------------------------------------------------------------------===//
  // Rewrite
  //===--------------------------------------------------------------------===//

  void rewriteModuleBody(FModuleOp module);

  //===--------------------------------------------------------------------===//
  // Tables
  //===--------------------------------------------------------------------===//

  llvm::DenseMap<FieldRef, LatticeValue> latticeValues;
  // Doubles as the visited set of seeding, as the filter for which users the solver may visit, and
  // as the test for which module bodies get rewritten.
  llvm::SmallPtrSet<Block *, 16> executableBlocks;
  // Entries pushed during seeding wait here until all seeding is done, so they are matched against
  // the complete user table.
  llvm::SmallVector<FieldRef, 64> changedWorklist;
  // Keyed by root value and ground field. An operation appears once per operand use, so one that
  // reads a field twice is visited twice; the second visit merges the same values again and
  // changes nothing.
  llvm::DenseMap<FieldRef, llvm::SmallVector<Operation *, 1>> fieldRefToUsers;
  llvm::DenseMap<Value, FieldRef> valueToFieldRef;
  // Maps an output port's block argument to the matching result of each instance of its module.
  // This is how a value driven inside a module finds its way to the parents.
  llvm::DenseMap<BlockArgument, llvm::SmallVector<Value, 1>>
      resultPortToInstanceResults;
  // Set only while runOnOperation is active.
  InstanceGraph *instanceGraph = nullptr;
  llvm::SmallVector<SeedTask> seedStack;

  norvex::PassCounter numFoldedOpCounter{numFoldedOp, getArgumentName(),
                                         "num-folded-op"};
  norvex::PassCounter numErasedOpCounter{numErasedOp, getArgumentName(),
                                         "num-erased-op"};
};

} // namespace

//===----------------------------------------------------------------------===//
// Seeding
//===----------------------------------------------------------------------===//

void IMConstPropPass::markAggregateConstantOp(AggregateConstantOp op) {
  // Each leaf of the aggregate receives its own constant, so a later access to one field finds
  // just that element's attribute.
  Value result = op.getResult();
  walkGroundTypes(cast<FIRRTLType>(result.getType()),
                  [&](uint64_t id, FIRRTLBaseType, bool) {
                    mergeLatticeValue(
                        FieldRef(result, id),
                        LatticeValue(op.getAttributeFromFieldID(id)));
                  });
}

void IMConstPropPass::drainSeedStack() {
  while (!seedStack.empty()) {
    // The task is copied off the stack because the cases below push new tasks, which may
    // reallocate the storage.
    SeedTask task = seedStack.pop_back_val();
    switch (task.kind) {
    case SeedTask::Enter: {
      Block *block = task.block;
      // A block is entered once. This stops a module with many instances from being seeded again,
      // and it also ends the descent if instances form a cycle.
      if (!executableBlocks.insert(block).second)
        break;
      // A dont-touch port may be changed from outside, so no constant may be assumed for it even
      // if its visible drivers agree.
      for (BlockArgument arg : block->getArguments())
        if (hasDontTouch(arg))
          markOverdefined(arg);
      seedStack.push_back({SeedTask::Seed, block, block->begin(), nullptr, {}});
      break;
    }
    case SeedTask::Seed:
      // Only a scan that reached the end of the block registers users. A suspended scan has left a
      // Seed task for the remainder, so registration happens once per block.
      if (seedOperations(task.block, task.next))
        registerUsers(task.block);
      break;
    case SeedTask::AfterInstance: {
      auto instance = cast<InstanceOp>(task.op);
      FModuleOp module = task.module;
      // Only output ports are linked here. Results for input ports are destinations in the parent
      // and get their values from the connects there.
      auto directions = module.getPortDirections();
      for (size_t i = 0, e = instance.getNumResults(); i != e; ++i) {
        if (i >= directions.size() || !directions[i])
          continue;
        Value result = instance.getResult(i);
        BlockArgument arg = module.getArgument(i);
        // The link is recorded even when the port is still unknown, because propagateElement uses
        // it to forward values found later. The merge after it covers what the port already holds,
        // for example when an earlier instance led to the module being seeded.
        resultPortToInstanceResults[arg].push_back(result);
        mergeLatticeValue(result, arg);
      }
      break;
    }
    case SeedTask::OverdefinePorts:
      overdefinePorts(task.module);
      break;
    }
  }
}

/// The value of a scalar constant of any kind (integer, special, string,
/// property integer, boolean), or null for any other operation.
static Attribute getScalarConstantValue(Operation *op) {
  return llvm::TypeSwitch<Operation *, Attribute>(op)
      .Case<ConstantOp, SpecialConstantOp, StringConstantOp,
            FIntegerConstantOp, BoolConstantOp>(
          [](auto constant) -> Attribute { return constant.getValueAttr(); })
      .Default([](Operation *) { return Attribute(); });
}

bool IMConstPropPass::seedOperations(Block *block, Block::iterator it) {
  for (auto end = block->end(); it != end; ++it) {
    Operation &op = *it;
    // The scan resumes behind the current operation, so whatever has to be done for it must be
    // finished before suspending.
    auto resume = std::next(it);
    auto suspendFor = [&](llvm::ArrayRef<SeedTask> tasks) {
      // The stack is last in, first out, so the remainder goes in first and the tasks follow in
      // reverse. For an instance the stack holds, bottom to top, the rest of the parent,
      // AfterInstance, and Enter for the child. The child is therefore seeded first, then its
      // outputs are linked, and then the parent continues.
      seedStack.push_back({SeedTask::Seed, block, resume, nullptr, {}});
      // The tasks run in the order given.
      for (const SeedTask &task : llvm::reverse(tasks))
        seedStack.push_back(task);
    };

    // Registers are not tracked as constants: their data result starts at the top of the lattice,
    // so connects into a register cannot give it a constant value.
    if (isa<RegOp, RegResetOp>(op)) {
      markOverdefined(op.getResult(0));
      continue;
    }
    if (auto wire = dyn_cast<WireOp>(op)) {
      // A plain wire starts unknown and takes its value from its connects. The exceptions can be
      // written or observed by other means, so all their results are raised, including the
      // reference result of a forceable wire.
      Value data = wire.getResult();
      if (!isa<FIRRTLType>(data.getType()) || hasDontTouch(data) ||
          wire.getForceable())
        for (Value result : op.getResults())
          markOverdefined(result);
      continue;
    }
    // Constants are where known values enter the lattice. The merge queues them, and the solver
    // later carries them to their users.
    if (Attribute value = getScalarConstantValue(&op)) {
      mergeLatticeValue(FieldRef(op.getResult(0), 0), LatticeValue(value));
      continue;
    }
    if (auto constant = dyn_cast<AggregateConstantOp>(op)) {
      markAggregateConstantOp(constant);
      continue;
    }
    // An invalid value is overdefined rather than unknown. As unknown it would be ignored in
    // merges, and a wire driven by both invalid and 0 would solve to 0.
    if (isa<InvalidValueOp>(op)) {
      markOverdefined(op.getResult(0));
      continue;
    }
    if (auto instance = dyn_cast<InstanceOp>(op)) {
      FModuleOp module;
      if (auto *node = instanceGraph->lookupOrNull(
              instance.getModuleNameAttr().getAttr()))
        module = dyn_cast_or_null<FModuleOp>(node->getModule().getOperation());
      if (!module) {
        // External, intrinsic and memory modules: their outputs are unknown
        // to the analysis.
        if (auto *node = instanceGraph->lookupOrNull(
                instance.getModuleNameAttr().getAttr())) {
          // Results for input ports are left alone because the parent drives them; outputs and
          // other directions are raised. Without a module interface to ask, every result is
          // raised.
          auto moduleLike = dyn_cast<FModuleLike>(node->getModule().getOperation());
          for (size_t i = 0, e = instance.getNumResults(); i != e; ++i)
            if (!moduleLike ||
                moduleLike.getPortDirection(i) != Direction::In)
              markOverdefined(instance.getResult(i));
        } else {
          for (Value result : instance.getResults())
            markOverdefined(result);
        }
        continue;
      }
      suspendFor({{SeedTask::Enter, module.getBodyBlock(), {}, nullptr, {}},
                  {SeedTask::AfterInstance, nullptr, {}, instance, module}});
      return false;
    }
    if (auto choice = dyn_cast<InstanceChoiceOp>(op)) {
      // Which target is used is not decided here, so no result can be a constant.
      for (Value result : choice.getResults())
        markOverdefined(result);
      llvm::SmallVector<SeedTask> tasks;
      // Every candidate defined in the circuit is seeded and its ports are overdefined, because
      // propagateElement does not forward values into an instance choice and the candidates'
      // inputs would otherwise remain unknown.
      for (Attribute name : choice.getReferencedModuleNamesAttr())
        if (auto module = lookupFModule(cast<mlir::StringAttr>(name))) {
          tasks.push_back(
              {SeedTask::Enter, module.getBodyBlock(), {}, nullptr, {}});
          tasks.push_back(
              {SeedTask::OverdefinePorts, nullptr, {}, nullptr, module});
        }
      if (tasks.empty())
        continue;
      suspendFor(tasks);
      return false;
    }
    if (isa<ObjectOp>(op) || isa<MemOp>(op)) {
      for (Value result : op.getResults())
        markOverdefined(result);
      continue;
    }
    // The layer block's body is an executable block of its own. Its operations register in the
    // same user table, so values captured from the enclosing module reach them during solving.
    if (auto layerBlock = dyn_cast<LayerBlockOp>(op)) {
      suspendFor({{SeedTask::Enter, layerBlock.getBody(), {}, nullptr,
                   {}}});
      return false;
    }
    if (isa<DPICallIntrinsicOp>(op)) {
      for (Value result : op.getResults())
        markOverdefined(result);
      continue;
    }

    // An operation without operands is in nobody's user list, so the solver would never visit it
    // and its results would remain unknown. The named kinds are opaque to folding or, for a
    // subaccess, depend on a dynamic index.
    if (isa<SubaccessOp, VerbatimWireOp, VerbatimExprOp,
            mlir::UnrealizedConversionCastOp>(op) ||
        op.getNumOperands() == 0) {
      for (Value result : op.getResults())
        markOverdefined(result);
    } else if (op.getNumResults() != 0 &&
               !isa<RefSubOp, OpenSubindexOp, OpenSubfieldOp, SubfieldOp,
                    SubindexOp, RefSendOp, NodeOp, RefResolveOp>(op)) {
      // visitOperation looks up one lattice value per operand and per result, which cannot
      // describe an aggregate. Operations that touch aggregates are therefore raised now, except
      // the ones that are handled field by field or only alias a field.
      bool aggregateOperand =
          llvm::any_of(op.getOperandTypes(), [](Type type) {
            return isa<FVectorType, BundleType>(type);
          });
      for (Value result : op.getResults())
        if (aggregateOperand || isa<FVectorType, BundleType>(result.getType()))
          markOverdefined(result);
    }

    // The solver only visits the module body and layer-block bodies. A
    // value defined or driven inside any other region (the branches of a
    // `when`, the cases of a `match`) is therefore unknowable: its drivers
    // there are never seen. Everything such a region defines or drives is
    // made overdefined, and an instance there exposes its module to unknown
    // inputs, as a public module is. Without this, a wire connected to 0
    // outside and to 1 under a condition would solve to 0, and the
    // conditional connect would be erased.
    if (op.getNumRegions() != 0) {
      // The modules instantiated inside the regions are only collected at this point; entering
      // them needs the seed stack, so the scan suspends once for all of them.
      llvm::SmallVector<FModuleOp> targets;
      markNestedRegionsOverdefined(&op, targets);
      if (!targets.empty()) {
        llvm::SmallVector<SeedTask> tasks;
        for (FModuleOp module : targets) {
          tasks.push_back(
              {SeedTask::Enter, module.getBodyBlock(), {}, nullptr, {}});
          tasks.push_back(
              {SeedTask::OverdefinePorts, nullptr, {}, nullptr, module});
        }
        suspendFor(tasks);
        return false;
      }
    }

  }
  return true;
}

// Raises everything a connect may write when the solver will not visit that connect, on both sides
// of an instance boundary.
void IMConstPropPass::overdefineConnectDestination(Value dest) {
  FieldRef ref = getOrCacheFieldRefFromValue(dest);
  Value root = ref.getValue();
  if (root.getDefiningOp<SubaccessOp>()) {
    // A dynamically indexed destination may write any element: the whole
    // declaration below the access chain is unknown.
    llvm::SmallPtrSet<Operation *, 8> seen;
    while (Operation *def = root.getDefiningOp()) {
      if (def->getNumOperands() == 0 || !seen.insert(def).second)
        break;
      root = def->getOperand(0);
    }
    markOverdefined(root);
  } else {
    markOverdefined(dest);
  }
  // The other side of a port sees the unknown value too: a module's input
  // behind an instance, or the instance results behind a module output.
  if (auto arg = dyn_cast<BlockArgument>(root)) {
    auto it = resultPortToInstanceResults.find(arg);
    if (it != resultPortToInstanceResults.end())
      for (Value result : it->second)
        markOverdefined(result);
  } else if (auto instance = root.getDefiningOp<InstanceOp>()) {
    if (auto module = lookupFModule(instance.getModuleNameAttr().getAttr())) {
      // Instance results and module ports share their numbering, so the result number selects the
      // argument.
      unsigned index = cast<mlir::OpResult>(root).getResultNumber();
      if (index < module.getNumPorts())
        markOverdefined(module.getArgument(index));
    }
  }
}

void IMConstPropPass::markNestedRegionsOverdefined(
    Operation *op, llvm::SmallVectorImpl<FModuleOp> &targets) {
  // An explicit worklist replaces recursion, so deeply nested regions do not deepen the native
  // stack. The order of visits does not matter because each step only raises values.
  llvm::SmallVector<Operation *> worklist;
  auto pushRegions = [&](Operation *parent) {
    for (mlir::Region &region : parent->getRegions())
      for (Block &block : region) {
        for (BlockArgument arg : block.getArguments())
          markOverdefined(arg);
        for (Operation &nested : block)
          worklist.push_back(&nested);
      }
  };
  pushRegions(op);
  while (!worklist.empty()) {
    Operation *nested = worklist.pop_back_val();
    // Static accesses name a field of their root: they are overdefined as
    // connect destinations below, and reading one is harmless.
    if (!isa<RefSubOp, OpenSubindexOp, OpenSubfieldOp, SubfieldOp, SubindexOp>(
            nested))
      for (Value result : nested->getResults())
        markOverdefined(result);
    if (auto connect = dyn_cast<FConnectLike>(nested))
      overdefineConnectDestination(connect.getDest());
    if (auto instance = dyn_cast<InstanceOp>(nested)) {
      // The target is handed back to seedOperations, which seeds its body and then overdefines its
      // ports.
      if (auto module = lookupFModule(instance.getModuleNameAttr().getAttr()))
        targets.push_back(module);
    } else if (auto choice = dyn_cast<InstanceChoiceOp>(nested)) {
      for (Attribute name : choice.getReferencedModuleNamesAttr())
        if (auto module = lookupFModule(cast<mlir::StringAttr>(name)))
          targets.push_back(module);
    }
    pushRegions(nested);
  }
}

void IMConstPropPass::registerUsers(Block *block) {
  for (Operation &op : *block) {
    // Access operations need no visit: users of their results register directly under the root's
    // field. A connect to w.b is listed under (w, 2) for w of type {a, b}, and the access itself
    // is not listed.
    if (isSubElementOp(&op))
      continue;
    for (Value operand : op.getOperands()) {
      Type type = operand.getType();
      if (!isa<FIRRTLType>(type))
        continue;
      FieldRef ref = getOrCacheFieldRefFromValue(operand);
      if (isWholeValueType(type)) {
        fieldRefToUsers[ref].push_back(&op);
        continue;
      }
      // An aggregate operand registers the operation under each leaf. A connect between two values
      // of type {a, b} is found under four keys, fields 1 and 2 of the destination and of the
      // source, so a change to one leaf only leads to work on that leaf.
      walkGroundTypes(cast<FIRRTLType>(type),
                      [&](uint64_t id, FIRRTLBaseType, bool) {
                        fieldRefToUsers[ref.getSubField(id)].push_back(&op);
                      });
    }
  }
}

//===----------------------------------------------------------------------===//
// Solving
//===----------------------------------------------------------------------===//

static Type lookThroughRef(Type type) {
  // A reference and the data it refers to use the same field IDs, so offsets are computed on the
  // inner type when one side of an operation is a reference.
  if (auto ref = dyn_cast<RefType>(type))
    return ref.getType();
  return type;
}

// Moves one field across an operation that copies its input to its result. The changed field is
// located within the source or the destination by its offset, and only the field at the same
// offset on the other side takes part, so the cost does not grow with the size of the aggregate.
void IMConstPropPass::mergeOnlyChangedLatticeValue(Value dest, Value src,
                                                   FieldRef changed) {
  Type type = lookThroughRef(dest.getType());
  if (!isa<FIRRTLType>(type)) {
    markOverdefined(src);
    markOverdefined(dest);
    return;
  }
  FieldRef srcRef = getOrCacheFieldRefFromValue(src);
  FieldRef destRef = getOrCacheFieldRefFromValue(dest);
  uint64_t maxID = hw::FieldIdImpl::getMaxFieldID(type);
  uint64_t id = changed.getFieldID();
  if (changed.getValue() == srcRef.getValue() && srcRef.getFieldID() <= id &&
      id <= srcRef.getFieldID() + maxID)
    mergeLatticeValue(destRef.getSubField(id - srcRef.getFieldID()), changed);
  if (changed.getValue() == destRef.getValue() && destRef.getFieldID() <= id &&
      id <= destRef.getFieldID() + maxID)
    mergeLatticeValue(changed, srcRef.getSubField(id - destRef.getFieldID()));
}

void IMConstPropPass::visitConnectLike(FConnectLike connect, FieldRef changed) {
  Value destValue = connect.getDest();
  Value srcValue = connect.getSrc();
  Type type = lookThroughRef(destValue.getType());
  // Values of types outside the dialect have no field layout to follow, so both sides give up
  // tracking.
  if (!isa<FIRRTLType>(type)) {
    markOverdefined(srcValue);
    markOverdefined(destValue);
    return;
  }
  FieldRef src = getOrCacheFieldRefFromValue(srcValue);
  FieldRef dest = getOrCacheFieldRefFromValue(destValue);

  if (auto subaccess = dest.getValue().getDefiningOp<SubaccessOp>()) {
    Value root = subaccess.getInput();
    llvm::SmallPtrSet<Operation *, 8> seen;
    while (Operation *def = root.getDefiningOp()) {
      if (def->getNumOperands() == 0 || !seen.insert(def).second)
        break;
      root = def->getOperand(0);
    }
    // A dynamic index gives no fixed offset to propagate to, so the value at the end of the
    // operand-0 chain is raised whole. The seen set ends the walk should that chain form a cycle.
    markOverdefined(root);
    return;
  }

  uint64_t maxID = hw::FieldIdImpl::getMaxFieldID(type);
  uint64_t id = changed.getFieldID();
  // The range test finds out whether the changed field lies inside the connected part of the
  // source. If the source starts at field 3 and its type has maximum ID 3, fields 3 to 6 match. A
  // change at 5 gives offset 2, and with a destination starting at field 1 the value goes to field
  // 3.
  if (changed.getValue() == src.getValue() && src.getFieldID() <= id &&
      id <= src.getFieldID() + maxID)
    propagateElement(connect, src, dest, type, id - src.getFieldID());
  // A change on the destination side merges the source again at the same offset. Since the lattice
  // only rises, repeating a merge is harmless.
  if (changed.getValue() == dest.getValue() && dest.getFieldID() <= id &&
      id <= dest.getFieldID() + maxID)
    propagateElement(connect, src, dest, type, id - dest.getFieldID());
}

// Carries the source's value at offset k to the destination field, fitted to the destination's
// width, and to the other side of a port if the destination is one.
void IMConstPropPass::propagateElement(FConnectLike connect, FieldRef src,
                                       FieldRef dest, Type destType,
                                       uint64_t k) {
  FieldRef destField = dest.getSubField(k);
  LatticeValue value = lookupLattice(src.getSubField(k));
  if (value.isUnknown())
    return;

  Type elementType = hw::FieldIdImpl::getFinalTypeByFieldID(destType, k);
  if (value.isConstant() && !isPropertyLeafType(elementType)) {
    auto integer = dyn_cast<mlir::IntegerAttr>(value.getValue());
    // A BoolAttr is an i1 IntegerAttr in MLIR; it is passed on unchanged instead of being rebuilt
    // with a signed or unsigned type.
    if (integer && !isa<mlir::BoolAttr>(integer)) {
      Type widthType = elementType;
      if (auto lhs = dyn_cast_or_null<LHSType>(widthType))
        widthType = lhs.getType();
      else if (auto ref = dyn_cast_or_null<RefType>(widthType))
        widthType = ref.getType();
      auto base = dyn_cast_or_null<FIRRTLBaseType>(widthType);
      int32_t width = base ? base.getBitWidthOrSentinel() : -1;
      // Without a known destination width the constant cannot be given its final form, so the
      // field is raised instead.
      if (width < 0) {
        value = LatticeValue::getOverdefined();
      } else if (unsigned(width) != integer.getValue().getBitWidth()) {
        // APSInt's second argument means "unsigned", hence the negation. The flag selects the
        // extension: the 4-bit pattern 1101 becomes 111101 in 6 bits when signed and 001101 when
        // unsigned. Stored constants thus match the width of their field, which keeps equal values
        // equal when they are merged.
        llvm::APSInt apsValue(integer.getValue(),
                              !integer.getType().isSignedInteger());
        value = LatticeValue(mlir::IntegerAttr::get(
            connect->getContext(), extOrTruncZeroWidth(apsValue, width)));
      }
    }
  }

  Value destRoot = dest.getValue();
  // The destination is a port of the enclosing module. Each recorded instance result takes the
  // value at the same field ID, as a result and its port have the same layout.
  if (auto arg = dyn_cast<BlockArgument>(destRoot)) {
    auto it = resultPortToInstanceResults.find(arg);
    if (it != resultPortToInstanceResults.end())
      for (Value result : it->second)
        mergeLatticeValue(FieldRef(result, destField.getFieldID()), value);
    mergeLatticeValue(destField, value);
    return;
  }

  Operation *owner = destRoot.getDefiningOp();
  if (isa<RegOp, WireOp, RegResetOp>(owner)) {
    mergeLatticeValue(destField, value);
    return;
  }
  if (auto instance = dyn_cast<InstanceOp>(owner)) {
    mergeLatticeValue(destField, value);
    // The constant enters the child module here. All instances of a module merge into the same
    // argument, so the port remains constant only while they agree: one instance driving 0 and
    // another driving 1 make it overdefined.
    if (auto module = lookupFModule(instance.getModuleNameAttr().getAttr())) {
      unsigned index = cast<mlir::OpResult>(destRoot).getResultNumber();
      if (index < module.getNumPorts())
        mergeLatticeValue(
            FieldRef(module.getArgument(index), destField.getFieldID()),
            value);
    }
    return;
  }
  // The results of instance choices and memories were raised during seeding, so there is nothing
  // left to merge into them.
  if (isa<ObjectSubfieldOp, InstanceChoiceOp, MemOp>(owner))
    return;
  connect.emitError("connectlike operation unhandled by IMConstProp")
          .attachNote(connect.getDest().getLoc())
      << "connect destination is here";
}

void IMConstPropPass::visitOperation(Operation *op, FieldRef changed) {
  // An in-place fold makes the operation worth another look: loop rather
  // than recurse.
  while (true) {
    if (auto connect = dyn_cast<FConnectLike>(op)) {
      visitConnectLike(connect, changed);
      return;
    }
    if (isa<RefSendOp, RefResolveOp>(op)) {
      mergeOnlyChangedLatticeValue(op->getResult(0), op->getOperand(0),
                                   changed);
      return;
    }
    if (auto node = dyn_cast<NodeOp>(op)) {
      // A node that may be overridden from outside cannot be assumed to equal its input.
      if (hasDontTouch(node.getResult()) || node.getForceable()) {
        for (Value result : op->getResults())
          markOverdefined(result);
        return;
      }
      mergeOnlyChangedLatticeValue(node.getResult(), node.getInput(), changed);
      return;
    }
    // Registers and subaccesses were settled during seeding, and static accesses have no state of
    // their own.
    if (isa<RegOp, RegResetOp, RefSubOp, OpenSubindexOp, OpenSubfieldOp,
            SubfieldOp, SubindexOp, SubaccessOp>(op))
      return;
    // Nothing can rise further. The test also holds for an operation without results, so those end
    // here and are never folded.
    if (llvm::all_of(op->getResults(), [&](Value result) {
          return isOverdefined(getOrCacheFieldRefFromValue(result));
        }))
      return;
    // Folding is not attempted for very wide operations; the results take the conservative value.
    if (op->getNumOperands() > 128) {
      for (Value result : op->getResults())
        markOverdefined(result);
      return;
    }

    llvm::SmallVector<Attribute, 8> operandConstants;
    operandConstants.reserve(op->getNumOperands());
    bool hasUnknownOperand = false;
    // A null attribute tells the folder that an operand is not a constant. Unknown and overdefined
    // operands look the same to it, so the flag remembers whether one of them may still turn into
    // a constant.
    for (Value operand : op->getOperands()) {
      LatticeValue value = lookupLattice(getOrCacheFieldRefFromValue(operand));
      if (value.isUnknown())
        hasUnknownOperand = true;
      operandConstants.push_back(value.isConstant() ? value.getValue()
                                                    : Attribute());
    }

    llvm::SmallVector<mlir::OpFoldResult, 8> foldResults;
    if (mlir::failed(op->fold(operandConstants, foldResults))) {
      // With an unknown operand the results are left as they are, because a later rise of that
      // operand brings another visit. Once no operand is unknown, a failed fold is final and the
      // results are raised.
      if (!hasUnknownOperand)
        for (Value result : op->getResults())
          markOverdefined(result);
      return;
    }
    if (foldResults.empty())
      continue;

    // An attribute becomes a lattice constant only if it is an integer or a string. When the fold
    // yields an existing value, the result takes that value's current lattice state, and an
    // unknown one leaves it unchanged.
    for (auto [result, folded] : llvm::zip(op->getResults(), foldResults)) {
      LatticeValue value;
      if (auto attr = llvm::dyn_cast_if_present<Attribute>(folded)) {
        if (isa<mlir::IntegerAttr, mlir::StringAttr>(attr))
          value = LatticeValue(attr);
        else
          value = LatticeValue::getOverdefined();
      } else {
        value = lookupLattice(
            getOrCacheFieldRefFromValue(cast<Value>(folded)));
      }
      mergeLatticeValue(getOrCacheFieldRefFromValue(result), value);
    }
    return;
  }
}

//===----------------------------------------------------------------------===//
// Rewrite
//===----------------------------------------------------------------------===//

void IMConstPropPass::rewriteModuleBody(FModuleOp module) {
  // Runs as a parallel task: it edits only this module's body and must only read the shared
  // tables. Modules that seeding never reached are left untouched.
  Block *body = module.getBodyBlock();
  if (!executableBlocks.count(body))
    return;

  mlir::OpBuilder builder = mlir::OpBuilder::atBlockBegin(body);
  // A placeholder at the top of the block. New constants are inserted directly before it, so they
  // precede every original operation, and the backward walk uses it to tell where the original
  // body ends.
  auto cursor = ConstantOp::create(
      builder, module.getLoc(), llvm::APSInt(llvm::APInt(1, 0), true));
  builder.setInsertionPoint(cursor);

  llvm::DenseMap<std::pair<Attribute, Type>, Operation *> constPool;
  mlir::Dialect *dialect = module->getDialect();

  // Returns the pooled constant for an attribute and type, creating it on first use, or null if
  // none of exactly that type can be made. It is a std::function because a reference constant
  // calls it again for the inner value, then sends that one.
  std::function<Value(Attribute, Type, mlir::Location)> getConst =
      [&](Attribute attr, Type type, mlir::Location loc) -> Value {
    auto key = std::make_pair(attr, type);
    auto it = constPool.find(key);
    if (it != constPool.end()) {
      Operation *op = it->second;
      // One constant serves many values, so its location collects theirs.
      op->setLoc(builder.getFusedLoc({op->getLoc(), loc}));
      return op->getResult(0);
    }
    mlir::OpBuilder::InsertionGuard guard(builder);
    builder.setInsertionPoint(cursor);
    Operation *created = nullptr;
    if (auto ref = dyn_cast<RefType>(type)) {
      Value inner = getConst(attr, ref.getType(), loc);
      if (!inner)
        return {};
      created = RefSendOp::create(builder, loc, inner);
    } else {
      created = dialect->materializeConstant(builder, attr, type, loc);
    }
    if (!created)
      return {};
    if (created->getNumResults() != 1 ||
        created->getResult(0).getType() != type) {
      // The dialect may answer with an operation of another shape or type. It is removed at once
      // so that nothing is left behind, and the caller keeps the original value.
      created->erase();
      return {};
    }
    constPool[key] = created;
    return created->getResult(0);
  };

  // Returns whether the value has been replaced by a constant. A bundle or vector is not replaced
  // as a whole: only its leaves carry lattice entries, so looking up the aggregate itself gives
  // unknown.
  auto replaceValue = [&](Value value) -> bool {
    LatticeValue lattice = lookupLattice(lookupFieldRef(value));
    if (!lattice.isConstant())
      return false;
    Type type = value.getType();
    if (!isa<FIRRTLBaseType, RefType, FIntegerType, StringType, BoolType>(type))
      return false;
    Value constant = getConst(lattice.getValue(), type, value.getLoc());
    if (!constant)
      return false;
    // Operand 0 of a connect is its destination. Replacing it would make the connect drive the
    // constant instead of the declaration.
    value.replaceUsesWithIf(constant, [](mlir::OpOperand &use) {
      return !(isa<FConnectLike>(use.getOwner()) &&
               use.getOperandNumber() == 0);
    });
    return true;
  };

  // Only the uses inside the body change; the port itself stays.
  for (BlockArgument arg : body->getArguments())
    replaceValue(arg);

  auto isRemovable = [](Operation *op) {
    return op->use_empty() &&
           (mlir::wouldOpBeTriviallyDead(op) || isDeletableWireOrRegOrNode(op));
  };

  // The walk runs backwards, so users are erased before the definitions they read. For a wire w
  // with a connect into it and a later reader, the connect goes first; at w itself the reader is
  // switched to the constant, and w, now without uses, is erased in the same pass.
  bool aboveCursor = false;
  module.walk<mlir::WalkOrder::PostOrder, mlir::ReverseIterator>(
      [&](Operation *op) {
        if (op == module.getOperation())
          return;
        // Above the placeholder are the constants made by getConst. Some have lost their users to
        // later erasures and are dropped. Checking this first also matters because the placeholder
        // is gone by now: it must not be compared against, and getConst must not be called.
        if (aboveCursor) {
          if (isRemovable(op)) {
            op->erase();
            ++numErasedOpCounter;
          }
          return;
        }
        if (op == cursor.getOperation()) {
          op->erase();
          aboveCursor = true;
          return;
        }
        if (auto connect = dyn_cast<FConnectLike>(op)) {
          Value dest = connect.getDest();
          Operation *destOp = dest.getDefiningOp();
          // A connect to a port is part of the module's interface behaviour and stays.
          if (!destOp)
            return;
          Type destType = dest.getType();
          if (!isa<FIRRTLType>(destType))
            return;
          // An aggregate's knowledge is spread over its leaves, so a single lookup cannot justify
          // erasing the whole connect.
          if (auto base = dyn_cast<FIRRTLBaseType>(destType);
              base && !base.isGround())
            return;
          // Applies only when the declaration itself is the destination; a connect through a
          // subfield has the access as its defining operation and stays.
          if (isDeletableWireOrRegOrNode(destOp) &&
              !isOverdefined(lookupFieldRef(dest))) {
            op->erase();
            ++numErasedOpCounter;
          }
          return;
        }
        // Instances are let through despite their many results, since each constant output can be
        // replaced separately.
        if (op->getNumResults() != 1 && !isa<InstanceOp>(op))
          return;
        if (isRemovable(op)) {
          op->erase();
          ++numErasedOpCounter;
          return;
        }
        // Replacing a constant with a pooled copy of itself would gain nothing and would be
        // counted as a fold.
        if (op->hasTrait<mlir::OpTrait::ConstantLike>())
          return;
        bool replaced = false;
        // The non-short-circuit |= makes sure every result is tried, even after one was replaced.
        for (Value result : op->getResults())
          replaced |= replaceValue(result);
        if (!replaced)
          return;
        ++numFoldedOpCounter;
        if (isRemovable(op)) {
          op->erase();
          ++numErasedOpCounter;
        }
      });
}

//===----------------------------------------------------------------------===//
// Driver
//===----------------------------------------------------------------------===//

void IMConstPropPass::runOnOperation() {
  CircuitOp circuit = getOperation();
  instanceGraph = &getAnalysis<InstanceGraph>();

  for (Operation &op : circuit.getBodyBlock()->getOperations()) {
    if (auto module = dyn_cast<FModuleOp>(op)) {
      // A public module can be instantiated from outside the circuit, so it is a root of the
      // analysis and its inputs can hold anything.
      if (module.isPublic()) {
        markBlockExecutable(module.getBodyBlock());
        overdefinePorts(module);
      }
      continue;
    }
    // A hierarchical path names modules only to describe a place in the hierarchy, which does not
    // drive their ports.
    if (isa<hw::HierPathOp>(op))
      continue;
    auto uses = mlir::SymbolTable::getSymbolUses(&op);
    if (!uses)
      continue;
    // A module named by some other circuit-level operation may be used in ways the analysis does
    // not see, so it is treated like a public one.
    for (const auto &use : *uses) {
      auto flat = dyn_cast<mlir::FlatSymbolRefAttr>(use.getSymbolRef());
      if (!flat)
        continue;
      if (auto module = lookupFModule(flat.getAttr())) {
        markBlockExecutable(module.getBodyBlock());
        overdefinePorts(module);
      }
    }
  }

  while (!changedWorklist.empty()) {
    // Copied out before the visits, which push to the same vector. Changes are taken last in,
    // first out; the order affects only the amount of work, because values can only rise.
    FieldRef changed = changedWorklist.pop_back_val();
    // Users are all registered by seeding: visits never change the table.
    for (Operation *user : fieldRefToUsers[changed])
      if (executableBlocks.count(user->getBlock()))
        visitOperation(user, changed);
  }

  // Gathered before the tasks start, so the circuit's operation list is not traversed while the
  // bodies are being edited.
  llvm::SmallVector<FModuleOp> modules(
      circuit.getBodyBlock()->getOps<FModuleOp>());
  mlir::parallelForEach(&getContext(), modules,
                        [&](FModuleOp module) { rewriteModuleBody(module); });

  // The tables hold pointers to operations and values that the rewrite may have erased, so nothing
  // may carry over to another run of this pass object.
  instanceGraph = nullptr;
  latticeValues.clear();
  executableBlocks.clear();
  fieldRefToUsers.clear();
  valueToFieldRef.clear();
  resultPortToInstanceResults.clear();
  changedWorklist.clear();
  seedStack.clear();
}
