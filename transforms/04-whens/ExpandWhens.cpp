//===- ExpandWhens.cpp - turn when blocks into multiplexers ----------------===//
//
// Removes every when from a module or class body. The contents of each
// branch move in front of the when; the connects of the two branches are
// merged into unconditional connects whose sources are multiplexers over the
// branch values, so that afterwards every sink field has one driving
// connect and last-connect semantics hold by construction. Statements with
// an effect (prints, stops, assertions, force and release, foreign calls)
// get the branch condition folded into their enable, verification
// properties get it folded into the property.
//
// A table of drivers (DriverTable.h) follows every sink field of the body;
// each branch is expanded under a scope of its own. At the end every sink
// that some path leaves undriven is reported.
//
// Drivers that cannot be multiplexed (probes, properties, domains, and
// connects of non-passive values) are never merged into a multiplexer: when
// such a driver meets another driver of the same field on another path, the
// branch op gets an error naming the sink and the pass fails.
//
//===----------------------------------------------------------------------===//

#include "DriverTable.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLVisitors.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/Builders.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallPtrSet.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_EXPANDWHENS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

/// What one run over a module or class shares between its visitors.
struct ExpandState {
  DriverTable table;
  /// Whether anything but register self-connects was changed.
  bool changed = false;
  /// Whether an error was reported.
  bool failed = false;
  /// Branch ops already reported as impossible to multiplex, so that an
  /// enclosing when does not report them a second time.
  llvm::SmallPtrSet<Operation *, 4> reported;
};

/// The key of a connect's destination.
FieldRef destKey(FConnectLike connect) {
  return getFieldRefFromValue(connect.getDest(), false);
}

/// The visitor operations shared by the module visitor and the branch
/// visitor.
template <typename ConcreteT>
class LastConnectResolver : public FIRRTLVisitor<ConcreteT> {
public:
  explicit LastConnectResolver(ExpandState &state)
      : state(state), table(state.table) {}

  using FIRRTLVisitor<ConcreteT>::visitExpr;
  using FIRRTLVisitor<ConcreteT>::visitStmt;
  using FIRRTLVisitor<ConcreteT>::visitDecl;

  /// Enter a null driver for every sink leaf of `value` into the innermost
  /// scope. Domain and analog values have none; a flipped bundle element
  /// swaps the flow; an object (local) enters its input elements, any other
  /// class-typed value is one key.
  void declareSinks(Value value, Flow flow, bool local) {
    struct Item {
      Type type;
      Flow flow;
      bool local;
      unsigned id;
    };
    // Pre-order with an explicit stack: children pushed in reverse.
    SmallVector<Item> stack{{value.getType(), flow, local, 0}};
    while (!stack.empty()) {
      Item item = stack.pop_back_val();
      Type type = item.type;
      if (type_isa<DomainType>(type) || type_isa<AnalogType>(type))
        continue;
      if (auto cls = type_dyn_cast<ClassType>(type)) {
        if (!item.local) {
          if (item.flow != Flow::Source)
            table.set(FieldRef(value, item.id), nullptr);
          continue;
        }
        for (size_t i = cls.getNumElements(); i-- > 0;) {
          auto &element = cls.getElement(i);
          Flow f = element.direction == Direction::Out ? item.flow
                                                       : swapFlow(item.flow);
          stack.push_back({element.type, f, false,
                           item.id + unsigned(cls.getFieldID(i))});
        }
        continue;
      }
      if (auto bundle = type_dyn_cast<BundleType>(type)) {
        auto elements = bundle.getElements();
        for (size_t i = elements.size(); i-- > 0;)
          stack.push_back({elements[i].type,
                           elements[i].isFlip ? swapFlow(item.flow) : item.flow,
                           false, item.id + unsigned(bundle.getFieldID(i))});
        continue;
      }
      if (auto vector = type_dyn_cast<FVectorType>(type)) {
        for (size_t i = vector.getNumElements(); i-- > 0;)
          stack.push_back({vector.getElementType(), item.flow, false,
                           item.id + unsigned(vector.getFieldID(i))});
        continue;
      }
      if (item.flow != Flow::Source)
        table.set(FieldRef(value, item.id), nullptr);
    }
  }

  /// Call `callback` on every leaf of `value`, creating the sub-field and
  /// sub-index accesses at the builder.
  void foreachSubelement(OpBuilder &builder, Value value,
                         llvm::function_ref<void(Value)> callback) {
    Type type = value.getType();
    if (auto bundle = type_dyn_cast<BundleType>(type)) {
      for (unsigned i = 0, e = bundle.getNumElements(); i != e; ++i)
        foreachSubelement(
            builder, SubfieldOp::create(builder, value.getLoc(), value, i),
            callback);
      return;
    }
    if (auto vector = type_dyn_cast<FVectorType>(type)) {
      for (unsigned i = 0, e = vector.getNumElements(); i != e; ++i)
        foreachSubelement(
            builder, SubindexOp::create(builder, value.getLoc(), value, i),
            callback);
      return;
    }
    callback(value);
  }

  /// A register keeps its value unless connected: every leaf is driven by
  /// itself, right after the register. It gets no null entries, so an
  /// unconnected register is never reported.
  void declareRegister(Operation *reg, Value data) {
    OpBuilder builder(reg->getContext());
    builder.setInsertionPointAfter(reg);
    foreachSubelement(builder, data, [&](Value leaf) {
      auto connect = ConnectOp::create(builder, leaf.getLoc(), leaf, leaf);
      table.set(getFieldRefFromValue(leaf, false), connect);
    });
  }
  void visitDecl(RegOp op) { declareRegister(op, op.getResult()); }
  void visitDecl(RegResetOp op) { declareRegister(op, op.getResult()); }

  void visitDecl(WireOp op) {
    declareSinks(op.getResult(), Flow::Duplex, false);
  }
  void visitDecl(InstanceOp op) { declareInstance(op); }
  void visitDecl(InstanceChoiceOp op) { declareInstance(op); }
  void declareInstance(FInstanceLike inst) {
    for (auto [i, result] : llvm::enumerate(inst->getResults()))
      declareSinks(result,
                   inst.getPortDirection(i) == Direction::Out ? Flow::Source
                                                              : Flow::Sink,
                   false);
  }
  // The input elements of an object must be driven.
  void visitDecl(ObjectOp op) {
    declareSinks(op.getResult(), Flow::Source, true);
  }
  void visitDecl(MemOp op) {
    for (Value result : op->getResults())
      if (!type_isa<RefType>(result.getType()))
        declareSinks(result, Flow::Sink, false);
  }

  /// Expand `when` in place; `outer` is the condition of the enclosing
  /// branch, null at module level.
  void processWhenOp(WhenOp when, Value outer);

  /// A connect driving `dest` from `thenConnect`'s source when `cond` holds,
  /// else from `elseConnect`'s, at the builder. When one side is invalid the
  /// other is used directly. Null when the two cannot be multiplexed; the
  /// error is then reported at `branchOp`.
  Operation *flattenConditionalConnections(OpBuilder &builder, Location loc,
                                           Value dest, Value cond,
                                           FConnectLike thenConnect,
                                           FConnectLike elseConnect,
                                           FieldRef key, Operation *branchOp);

protected:
  ExpandState &state;
  DriverTable &table;
};

//===----------------------------------------------------------------------===//
// Branch visitor
//===----------------------------------------------------------------------===//

class WhenOpVisitor : public LastConnectResolver<WhenOpVisitor> {
public:
  WhenOpVisitor(ExpandState &state, Value condition)
      : LastConnectResolver(state), condition(condition) {}

  using LastConnectResolver::visitDecl;
  using LastConnectResolver::visitExpr;
  using LastConnectResolver::visitStmt;

  void record(FConnectLike connect) {
    table.recordConnect(destKey(connect), connect);
  }
  void visitStmt(ConnectOp op) { record(op); }
  void visitStmt(MatchingConnectOp op) { record(op); }
  void visitStmt(RefDefineOp op) { record(op); }
  void visitStmt(DomainDefineOp op) { record(op); }
  void visitStmt(PropAssignOp op) { record(op); }

  void visitStmt(WhenOp op) { processWhenOp(op, condition); }

  void visitStmt(PrintFOp op) { andInto(op, op.getCondMutable()); }
  void visitStmt(FPrintFOp op) { andInto(op, op.getCondMutable()); }
  void visitStmt(FFlushOp op) { andInto(op, op.getCondMutable()); }
  void visitStmt(StopOp op) { andInto(op, op.getCondMutable()); }
  void visitStmt(AssertOp op) { andInto(op, op.getEnableMutable()); }
  void visitStmt(AssumeOp op) { andInto(op, op.getEnableMutable()); }
  void visitStmt(CoverOp op) { andInto(op, op.getEnableMutable()); }
  void visitStmt(UnclockedAssumeIntrinsicOp op) {
    andInto(op, op.getEnableMutable());
  }
  void visitStmt(RefForceOp op) { andInto(op, op.getPredicateMutable()); }
  void visitStmt(RefReleaseOp op) { andInto(op, op.getPredicateMutable()); }
  void visitStmt(RefForceInitialOp op) {
    andInto(op, op.getPredicateMutable());
  }
  void visitStmt(RefReleaseInitialOp op) {
    andInto(op, op.getPredicateMutable());
  }

  // An asserted or assumed property holds whenever the condition does.
  void visitStmt(VerifAssertIntrinsicOp op) {
    op.getPropertyMutable().assign(
        ltlImplicationWithCondition(op, op.getProperty()));
  }
  void visitStmt(VerifAssumeIntrinsicOp op) {
    op.getPropertyMutable().assign(
        ltlImplicationWithCondition(op, op.getProperty()));
  }
  // A covered property must hold together with the condition.
  void visitStmt(VerifCoverIntrinsicOp op) {
    op.getPropertyMutable().assign(ltlAndWithCondition(op, op.getProperty()));
  }

  void visitDecl(DPICallIntrinsicOp op) {
    if (Value enable = op.getEnable())
      op.getEnableMutable().assign(andWithCondition(op, enable));
    else
      op.getEnableMutable().assign(condition);
  }

  // Values created inside a layer block are not visible after it, so the
  // caches are restored when it ends.
  void visitStmt(LayerBlockOp op) {
    auto savedAnd = andCache;
    auto savedImplication = implicationCache;
    auto savedClock = clockCache;
    for (Operation &inner : llvm::make_early_inc_range(*op.getBody()))
      dispatchExprVisitor(&inner);
    andCache = std::move(savedAnd);
    implicationCache = std::move(savedImplication);
    clockCache = std::move(savedClock);
  }

private:
  void andInto(Operation *op, MutableOperandRange operand) {
    Value value = operand.begin()->get();
    operand.assign(andWithCondition(op, value));
  }

  /// and(condition, value), created before `op`.
  Value andWithCondition(Operation *op, Value value) {
    OpBuilder builder(op);
    return builder.createOrFold<AndPrimOp>(
        condition.getLoc(), condition.getType(), condition, value);
  }

  static Value lookThroughNodes(Value value) {
    while (auto node = value.getDefiningOp<NodeOp>())
      value = node.getInput();
    return value;
  }

  /// Rewrite the clock op defining `clock` around the rewritten input
  /// `input`, once per pair.
  Value reclock(Operation *op, LTLClockIntrinsicOp clock, Value input) {
    auto &slot = clockCache[{clock.getOperation(), input}];
    if (!slot) {
      OpBuilder builder(op);
      slot = builder.insert(clock->cloneWithoutRegions());
      slot->setOperand(0, input);
    }
    return slot->getResult(0);
  }

  Value ltlImplicationWithCondition(Operation *op, Value property) {
    property = lookThroughNodes(property);
    if (auto clock = property.getDefiningOp<LTLClockIntrinsicOp>())
      return reclock(op, clock,
                     ltlImplicationWithCondition(op, clock.getInput()));
    // a implies b becomes (condition and a) implies b.
    if (auto implication =
            property.getDefiningOp<LTLImplicationIntrinsicOp>()) {
      Value antecedent = ltlAndWithCondition(op, implication.getLhs());
      auto &slot = implicationCache[{antecedent, implication.getRhs()}];
      if (!slot) {
        OpBuilder builder(op);
        Operation *clone =
            builder.insert(implication->cloneWithoutRegions());
        clone->setOperand(0, antecedent);
        slot = clone->getResult(0);
      }
      return slot;
    }
    auto &slot = implicationCache[{condition, property}];
    if (!slot) {
      OpBuilder builder(op);
      slot = builder.createOrFold<LTLImplicationIntrinsicOp>(
          condition.getLoc(), property.getType(), condition, property);
    }
    return slot;
  }

  Value ltlAndWithCondition(Operation *op, Value property) {
    property = lookThroughNodes(property);
    if (auto clock = property.getDefiningOp<LTLClockIntrinsicOp>())
      return reclock(op, clock, ltlAndWithCondition(op, clock.getInput()));
    auto &slot = andCache[{condition, property}];
    if (!slot) {
      OpBuilder builder(op);
      slot = builder.createOrFold<LTLAndIntrinsicOp>(
          condition.getLoc(), property.getType(), condition, property);
    }
    return slot;
  }

  /// The conjunction of every enclosing condition and branch sense.
  Value condition;
  llvm::SmallDenseMap<std::pair<Value, Value>, Value, 4> andCache;
  llvm::SmallDenseMap<std::pair<Value, Value>, Value, 4> implicationCache;
  llvm::SmallDenseMap<std::pair<Operation *, Value>, Operation *, 4>
      clockCache;
};

//===----------------------------------------------------------------------===//
// Module visitor
//===----------------------------------------------------------------------===//

class ModuleVisitor : public LastConnectResolver<ModuleVisitor> {
public:
  explicit ModuleVisitor(ExpandState &state) : LastConnectResolver(state) {}

  using LastConnectResolver::visitDecl;
  using LastConnectResolver::visitExpr;
  using LastConnectResolver::visitStmt;

  void visitStmt(ConnectOp op) {
    state.changed |= table.recordConnect(destKey(op), op);
  }
  void visitStmt(MatchingConnectOp op) {
    state.changed |= table.recordConnect(destKey(op), op);
  }
  void visitStmt(RefDefineOp op) { table.recordConnect(destKey(op), op); }
  void visitStmt(DomainDefineOp op) { table.recordConnect(destKey(op), op); }
  void visitStmt(PropAssignOp op) { table.recordConnect(destKey(op), op); }

  void visitStmt(WhenOp op) {
    state.changed = true;
    processWhenOp(op, Value());
  }

  void visitStmt(LayerBlockOp op) {
    for (Operation &inner : llvm::make_early_inc_range(*op.getBody()))
      dispatchVisitor(&inner);
  }

  /// Report every field of the module scope left without a driver.
  void checkInitialization();
};

} // namespace

//===----------------------------------------------------------------------===//
// When processing
//===----------------------------------------------------------------------===//

/// Why a driver of this kind can never be made conditional, or empty:
/// probes, properties and domains are defined once, by one op.
static std::string whyNeverConditional(FConnectLike connect) {
  Operation *op = connect.getOperation();
  if (isa<RefDefineOp>(op))
    return "a probe cannot be multiplexed";
  if (isa<PropAssignOp>(op))
    return "a property cannot be multiplexed";
  if (isa<DomainDefineOp>(op))
    return "a domain cannot be multiplexed";
  if (!connect.hasLastConnectBehavior())
    return "a static single connect cannot be multiplexed";
  return {};
}

template <typename ConcreteT>
Operation *LastConnectResolver<ConcreteT>::flattenConditionalConnections(
    OpBuilder &builder, Location loc, Value dest, Value cond,
    FConnectLike thenConnect, FConnectLike elseConnect, FieldRef key,
    Operation *branchOp) {
  Value t = thenConnect.getSrc(), f = elseConnect.getSrc();
  bool tInvalid = t.getDefiningOp<InvalidValueOp>() != nullptr;
  bool fInvalid = f.getDefiningOp<InvalidValueOp>() != nullptr;

  // Probes, properties and domains have no multiplexer, and neither have
  // non-passive values (or values without a common type): building one would
  // produce an op that cannot exist. The drivers are kept as they are and the
  // branch op is reported, naming the sink. A connect whose other side is
  // invalid needs no multiplexer and is taken as it is.
  std::string why = whyNeverConditional(thenConnect);
  if (why.empty())
    why = whyNeverConditional(elseConnect);
  bool needsMux = tInvalid == fInvalid;
  if (why.empty() && needsMux) {
    auto isPassive = [](Value v) {
      auto type = type_dyn_cast<FIRRTLBaseType>(v.getType());
      return type && type.isPassive();
    };
    if (!isPassive(t) || !isPassive(f)) {
      why = "a value of non-passive type cannot be multiplexed";
    } else if (!MuxPrimOp::inferReturnType(cond.getType(), t.getType(),
                                           f.getType(), std::nullopt)) {
      std::string text;
      llvm::raw_string_ostream os(text);
      os << "values of types '" << t.getType() << "' and '" << f.getType()
         << "' cannot be multiplexed";
      why = text;
    }
  }
  if (!why.empty()) {
    state.failed = true;
    if (state.reported.insert(branchOp).second)
      branchOp->emitOpError("cannot be made conditional: \"")
          << getFieldName(key, false).first
          << "\" is also driven on another path, and " << why;
    return nullptr;
  }

  Value value;
  if (tInvalid != fInvalid) {
    value = tInvalid ? f : t;
  } else {
    Location fused = builder.getFusedLoc(
        {loc, thenConnect.getLoc(), elseConnect.getLoc()});
    value = builder.createOrFold<MuxPrimOp>(fused, cond, t, f);
  }
  return ConnectOp::create(builder, loc, dest, value);
}

template <typename ConcreteT>
void LastConnectResolver<ConcreteT>::processWhenOp(WhenOp when, Value outer) {
  OpBuilder builder(when);
  Location loc = when.getLoc();
  Value cond = when.getCondition();
  Type condType = cond.getType();
  Block *parent = when->getBlock();

  // Visit one branch under its own scope and move its operations in front of
  // the when.
  auto expandBranch = [&](Block *block, Value branchCond) {
    table.push();
    WhenOpVisitor visitor(state, branchCond);
    for (Operation &op : llvm::make_early_inc_range(*block))
      visitor.dispatchExprVisitor(&op);
    parent->getOperations().splice(Block::iterator(when),
                                   block->getOperations());
    return table.pop();
  };

  Value thenCond =
      outer ? builder.createOrFold<AndPrimOp>(loc, condType, outer, cond)
            : cond;
  DriverTable::Scope thenScope = expandBranch(when.getThenBlock(), thenCond);

  DriverTable::Scope elseScope;
  if (when.hasElseRegion()) {
    Value elseCond = builder.createOrFold<NotPrimOp>(loc, condType, cond);
    if (outer)
      elseCond =
          builder.createOrFold<AndPrimOp>(loc, condType, outer, elseCond);
    elseScope = expandBranch(when.getElseBlock(), elseCond);
  }

  // Merges `whenTrue` and `whenFalse` into one connect of `dest`, selected
  // by the condition and placed at `anchor`. Both connects go, except the
  // `outer` one (null when both are this when's own); where they cannot be
  // merged, `anchor` stays the driver of `key`.
  auto mergeDrivers = [&](FConnectLike anchor, Value dest,
                          FConnectLike whenTrue, FConnectLike whenFalse,
                          FConnectLike outer, const auto &key,
                          Operation *driver) {
    OpBuilder at(anchor);
    Operation *merged = flattenConditionalConnections(
        at, loc, dest, cond, whenTrue, whenFalse, key, driver);
    if (!merged) {
      table.set(key, anchor);
      return;
    }
    for (FConnectLike connect : {whenTrue, whenFalse})
      if (connect != outer)
        connect->erase();
    table.recordConnect(key, cast<FConnectLike>(merged));
  };

  // A connect of this when to a field no outer connect drives: driven on
  // this path only, a last connect leaves the field undriven on the other
  // path, and the initialisation check reports it.
  auto driveOnOnePath = [&](FConnectLike connect, const auto &key) {
    if (connect.hasLastConnectBehavior())
      connect->erase();
    else
      table.set(key, connect);
  };

  // The then scope.
  for (auto &[key, driver] : thenScope) {
    auto found = table.find(key);
    if (!found) {
      table.set(key, driver);
      continue;
    }
    if (!driver)
      continue;
    auto thenConnect = cast<FConnectLike>(driver);
    auto elseIt = elseScope.find(key);
    if (elseIt != elseScope.end() && elseIt->second) {
      auto elseConnect = cast<FConnectLike>(elseIt->second);
      mergeDrivers(elseConnect, thenConnect.getDest(), thenConnect,
                   elseConnect, FConnectLike(), key, driver);
      continue;
    }
    Operation *outerDriver = *found.driver;
    if (!outerDriver) {
      driveOnOnePath(thenConnect, key);
      continue;
    }
    auto outerConnect = cast<FConnectLike>(outerDriver);
    mergeDrivers(thenConnect, thenConnect.getDest(), thenConnect,
                 outerConnect, outerConnect, key, driver);
  }

  // The else scope, without the keys the then scope merged.
  for (auto &[key, driver] : elseScope) {
    auto thenIt = thenScope.find(key);
    if (thenIt != thenScope.end() && thenIt->second)
      continue;
    auto found = table.find(key);
    if (!found) {
      table.set(key, driver);
      continue;
    }
    if (!driver)
      continue;
    auto elseConnect = cast<FConnectLike>(driver);
    Operation *outerDriver = *found.driver;
    if (!outerDriver) {
      driveOnOnePath(elseConnect, key);
      continue;
    }
    auto outerConnect = cast<FConnectLike>(outerDriver);
    mergeDrivers(elseConnect, outerConnect.getDest(), outerConnect,
                 elseConnect, outerConnect, key, driver);
  }

  when->erase();
}

//===----------------------------------------------------------------------===//
// Initialisation check
//===----------------------------------------------------------------------===//

void ModuleVisitor::checkInitialization() {
  for (auto &[key, driver] : table.innermost()) {
    if (driver)
      continue;
    Operation *def = key.getDefiningOp();
    auto module = dyn_cast<FModuleLike>(def);
    bool isPort = bool(module);
    if (!module)
      module = def->getParentOfType<FModuleLike>();
    auto diag = mlir::emitError(key.getLoc())
                << (isPort ? "port \"" : "sink \"")
                << getFieldName(key, false).first
                << "\" not fully initialized in \"";
    if (module)
      diag << module.getModuleName();
    diag << "\"";
    state.failed = true;
  }
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

namespace {
struct ExpandWhensPass
    : public firrtl::impl::ExpandWhensBase<ExpandWhensPass> {
  void runOnOperation() override;
};
} // namespace

void ExpandWhensPass::runOnOperation() {
  Operation *op = getOperation();
  if (!isa<FModuleOp, ClassOp>(op)) {
    markAllAnalysesPreserved();
    return;
  }
  auto module = cast<FModuleLike>(op);
  ExpandState state;
  ModuleVisitor visitor(state);
  for (Region &region : op->getRegions())
    for (Block &block : region) {
      for (BlockArgument arg : block.getArguments())
        visitor.declareSinks(arg,
                             module.getPortDirection(arg.getArgNumber()) ==
                                     Direction::In
                                 ? Flow::Source
                                 : Flow::Sink,
                             false);
      for (Operation &inner : llvm::make_early_inc_range(block))
        visitor.dispatchVisitor(&inner);
    }

  if (!state.changed)
    markAllAnalysesPreserved();
  visitor.checkInitialization();
  if (state.failed)
    signalPassFailure();
}
