//===- ProbesToSignals.cpp - probes to ports, wires and connections -------===//
//
// Replaces every probe by the hardware value it probes and carries that
// value through ordinary ports and connections: probe ports take the probed
// type, probe wires become plain wires, sends and reads disappear, probe
// connections become connections and a tap of a combinational memory becomes
// a vector of read ports. Forces, releases, layer-colored probes, open
// aggregates and debug ports of FIRRTL memories are rejected. Modules are
// converted in parallel.
//
//===----------------------------------------------------------------------===//

#include "../ModuleDiagnostics.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/Support/ThreadPool.h"
#include "llvm/ADT/TypeSwitch.h"
#include <algorithm>
#include <atomic>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_PROBESTOSIGNALS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using mlir::cast;
using mlir::dyn_cast;
using mlir::isa;

namespace {

/// The converter of one module.
class ProbeVisitor {
public:
  // The visitor keeps only a reference to the namespace, so the namespace and the two symbol
  // tables behind it must outlive it. `runOnOperation` holds them on its stack for the whole
  // parallel run and makes one visitor for each module, so the map and lists below belong to a
  // single module.
  explicit ProbeVisitor(const hw::InnerRefNamespace &irn) : irn(irn) {}

  // Nothing clears the map and lists between calls, so a visitor is good for one module. A failure
  // returns at once and leaves the body partly rewritten, so the caller must fail the pass.
  LogicalResult visit(FModuleLike module);

private:
  /// Failure (reported), a null type (no conversion) or the new type.
  FailureOr<Type> convertType(Type type, Location loc);
  /// Whether any type changed; failure at the first failing type.
  FailureOr<bool> mapRange(TypeRange types, Location loc,
                           SmallVectorImpl<Type> &newTypes);

  LogicalResult visitOp(Operation *op);
  LogicalResult visitInstanceLike(Operation *op);
  LogicalResult visitActiveForceableDecl(Forceable decl);
  LogicalResult visitUnhandledOp(Operation *op);
  LogicalResult visitMemoryTap(chirrtl::MemoryDebugPortOp tap);
  LogicalResult visitDefine(RefDefineOp define);

  /// The value now standing for `probe`, reported on `user` when the probe
  /// has not been converted yet.
  FailureOr<Value> mapped(Value probe, Operation *user);
  /// An unnamed droppable wire of `type`.
  Value plainWire(OpBuilder &builder, Location loc, Type type) {
    // The wire has no name, annotation or symbol, so it is reached only through its value. It is
    // returned undriven: callers connect it themselves, except for the port placeholders in
    // `visit`, which are swapped for the real arguments later.
    return WireOp::create(builder, loc, type, "", NameKindEnum::DroppableName,
                          builder.getArrayAttr({}), hw::InnerSymAttr(),
                          /*forceable=*/false)
        .getResult();
  }

  // Keyed by the old probe-typed value, giving the hardware value that replaces it. The keys
  // belong to operations that stay alive until the walk is over, which is why the visitors queue
  // operations for erasure instead of erasing them on the spot.
  llvm::DenseMap<Value, Value> probeValues;
  // Declarations to rebuild as not forceable once the users of their probe result have been
  // erased.
  SmallVector<Forceable, 3> forceableDecls;
  // Filled in walk order, so definitions come before their users, and erased from the back.
  SmallVector<Operation *, 6> opsToErase;
  const hw::InnerRefNamespace &irn;
};

// Callers must test for failure before looking at the type, and then read a null type as "leave
// this as it is". A probe of `uint<8>` gives `uint<8>`, while a plain `uint<8>` gives null.
// Whether a probe is read-only or read-write makes no difference to the result.
FailureOr<Type> ProbeVisitor::convertType(Type type, Location loc) {
  if (isa<OpenBundleType, OpenVectorType>(type)) {
    mlir::emitError(loc, "open aggregates not supported, cannot convert type ")
        << type;
    return failure();
  }
  if (auto ref = dyn_cast<RefType>(type)) {
    if (ref.getLayer()) {
      mlir::emitError(loc,
                      "layer-colored probes not supported, cannot convert "
                      "type ")
          << type;
      return failure();
    }
    return Type(ref.getType());
  }
  return Type();
}

FailureOr<bool> ProbeVisitor::mapRange(TypeRange types, Location loc,
                                       SmallVectorImpl<Type> &newTypes) {
  bool changed = false;
  for (Type type : types) {
    auto converted = convertType(type, loc);
    if (failed(converted))
      return failure();
    changed |= bool(*converted);
    // An unchanged type is still pushed, so positions in `newTypes` match those in `types`. For a
    // clock and a probe of `uint<8>` the list becomes clock and `uint<8>`, and the returned flag
    // is true.
    newTypes.push_back(*converted ? *converted : type);
  }
  return changed;
}

FailureOr<Value> ProbeVisitor::mapped(Value probe, Operation *user) {
  // `find` is used because indexing the map would insert a null value for an unknown probe, and
  // later lookups would take that for a conversion.
  auto it = probeValues.find(probe);
  if (it != probeValues.end())
    return it->second;
  // Every probe is expected to be converted before its first use; one that
  // is not (a use ahead of its definition) cannot be rewritten.
  user->emitError("probe operand has no converted value");
  return failure();
}

// Instance results go through the same `convertType` as module ports, so both ends reach the same
// new type without looking at each other. This is what lets an instance and the module it names be
// converted on different threads.
LogicalResult ProbeVisitor::visitInstanceLike(Operation *op) {
  SmallVector<Type> newTypes;
  auto changed = mapRange(op->getResultTypes(), op->getLoc(), newTypes);
  if (failed(changed))
    return failure();
  if (!*changed)
    return success();
  OpBuilder builder(op);
  // The clone goes directly before the old operation, so it comes ahead of all users of the old
  // results. The walk has already reached the old operation and does not visit the clone.
  Operation *clone = builder.clone(*op);
  for (auto [i, oldResult] : llvm::enumerate(op->getResults())) {
    Value newResult = clone->getResult(i);
    // Users of a converted result keep the old probe for now and find its replacement in the map
    // when the walk reaches them. An unconverted result has no map entry, so its users must move
    // to the clone here, before the old operation is erased.
    if (newTypes[i] != oldResult.getType()) {
      newResult.setType(newTypes[i]);
      probeValues[oldResult] = newResult;
    } else {
      oldResult.replaceAllUsesWith(newResult);
    }
  }
  opsToErase.push_back(op);
  return success();
}

// A forceable declaration has a data result and a probe result. The data result is already the
// probed hardware, so the declaration stays in place and only loses its probe result at the end of
// `visit`.
LogicalResult ProbeVisitor::visitActiveForceableDecl(Forceable decl) {
  Value probe = decl.getDataRef();
  auto converted = convertType(probe.getType(), decl.getLoc());
  if (failed(converted))
    return failure();
  forceableDecls.push_back(decl);
  Value data = decl.getDataRaw();
  Value v = data;
  // Readers of the probe expect exactly the probed type. Where the data type differs from it, a
  // wire of the probed type is driven from the data and stands for the probe instead.
  if (*converted && *converted != data.getType()) {
    OpBuilder builder(decl->getContext());
    builder.setInsertionPointAfter(decl);
    v = plainWire(builder, decl.getLoc(), *converted);
    emitConnect(builder, decl.getLoc(), v, data);
  }
  probeValues[probe] = v;
  return success();
}

// Changes nothing and only checks types. It can rely on operand types because converted probes are
// recorded in the map and not replaced in their users, so an operation without a rewrite of its
// own still shows the probe type and is rejected here.
LogicalResult ProbeVisitor::visitUnhandledOp(Operation *op) {
  auto check = [&](Type type) -> LogicalResult {
    auto converted = convertType(type, op->getLoc());
    if (failed(converted))
      return failure();
    if (*converted) {
      op->emitError("unhandled operation needs conversion of type ")
          << type << " to " << *converted;
      return failure();
    }
    return success();
  };
  for (Type type : op->getOperandTypes())
    if (failed(check(type)))
      return failure();
  for (Type type : op->getResultTypes())
    if (failed(check(type)))
      return failure();
  return success();
}

// Turns a probe connection into an ordinary connect between the two mapped values. Both ends must
// already be in the map, so both definitions have to be visited before the define.
LogicalResult ProbeVisitor::visitDefine(RefDefineOp define) {
  auto d = mapped(define.getDest(), define);
  if (failed(d))
    return failure();
  auto s = mapped(define.getSrc(), define);
  if (failed(s))
    return failure();
  Block *sourceBlock = s->getParentBlock();
  Block *destBlock = d->getParentBlock();
  // A block argument has no defining operation, so the operation that owns its block shows where
  // the destination lies.
  Operation *destDef = d->getDefiningOp();
  if (!destDef)
    destDef = destBlock->getParentOp();
  // The connect is placed in the destination's block, so the source has to be visible there. A
  // source in the module body with a destination inside a `when` is accepted. A source inside a
  // `when` with a destination in the module body is rejected.
  bool contained = destBlock == sourceBlock ||
                   (destDef && sourceBlock->findAncestorOpInBlock(*destDef));
  if (!contained) {
    auto diag = define.emitError("unable to convert to equivalent connect");
    diag.attachNote(define.getDest().getLoc()) << "destination here";
    diag.attachNote(define.getSrc().getLoc()) << "source here";
    return failure();
  }
  OpBuilder builder(define->getContext());
  // The end of the block comes after the definitions of both values there. The define's own
  // position would not do: a connect left inside a nested `when` would hold only under that
  // condition.
  builder.setInsertionPointToEnd(destBlock);
  emitConnect(builder, define.getLoc(), *d, *s);
  opsToErase.push_back(define);
  return success();
}

// Builds one read port per memory element and gathers the data into a vector. A memory of four
// elements gets ports `memTap_0` to `memTap_3`, reading addresses 0 to 3, and element i of the
// vector is the data of port i.
LogicalResult ProbeVisitor::visitMemoryTap(chirrtl::MemoryDebugPortOp tap) {
  auto converted = convertType(tap.getType(), tap.getLoc());
  if (failed(converted))
    return failure();
  auto vectorType = dyn_cast_or_null<FVectorType>(*converted);
  // Only a combinational memory reads its elements without a latency, which
  // is what lets the tap become plain read ports.
  auto mem = tap.getMemory().getDefiningOp<chirrtl::CombMemOp>();
  if (!mem || !vectorType)
    return tap.emitError("memory tap requires a combinational memory");

  // The clock sits on the access operations, which use a result of a memory port, so the search
  // goes two levels down from the memory. Read ports made for an earlier tap of the same memory
  // are found too, and they carry the clock already chosen.
  Value clock;
  for (Operation *user : mem->getUsers())
    for (Value result : user->getResults())
      for (Operation *use : result.getUsers()) {
        auto access = dyn_cast<chirrtl::MemoryPortAccessOp>(use);
        if (!access)
          continue;
        if (clock && clock != access.getClock())
          return mem.emitOpError(
              "has different clocks on different ports (this is ambiguous "
              "when compiling without reference types)");
        clock = access.getClock();
      }
  if (!clock)
    return mem.emitOpError(
        "does not have an access port to determine a clock connection (this "
        "is necessary when compiling without reference types)");

  auto memType = cast<chirrtl::CMemoryType>(mem.getType());
  OpBuilder builder(tap->getContext());
  // The clock may be defined after the memory in this block, so the ports and their accesses go at
  // the end.
  builder.setInsertionPointToEnd(mem->getBlock());
  Location loc = tap.getLoc();
  auto indexType = UIntType::get(tap->getContext());
  SmallVector<Value> data;
  for (uint64_t i = 0, e = memType.getNumElements(); i < e; ++i) {
    auto port = chirrtl::MemoryPortOp::create(
        builder, loc, memType.getElementType(), mem.getResult(),
        chirrtl::MemDirAttr::Read, ("memTap_" + Twine(i)).str(),
        builder.getArrayAttr({}));
    auto index = ConstantOp::create(builder, loc, indexType, APInt(64, i));
    chirrtl::MemoryPortAccessOp::create(builder, loc, port.getPort(), index,
                                        clock);
    data.push_back(port.getData());
  }
  auto vector = VectorCreateOp::create(builder, loc, vectorType, data);
  // The vector exists only at the end of the block, but users of the tap may come earlier. The
  // wire bridges this: it is declared before the memory, where those users can see it, and driven
  // at the end.
  OpBuilder before(mem);
  Value wire = plainWire(before, loc, vectorType);
  emitConnect(builder, loc, wire, vector.getResult());
  probeValues[tap.getResult()] = wire;
  opsToErase.push_back(tap);
  return success();
}

// Each case must record a value for the probe results it handles, or fail, because later users
// look them up through `mapped`. An operation kind without a case falls to the default, which
// rejects it if it touches a probe.
LogicalResult ProbeVisitor::visitOp(Operation *op) {
  // Implementing the interface is not enough: the same kind of operation can be declared with or
  // without a probe result, so the individual operation is asked.
  auto forceableOrGeneric = [&](Operation *decl) {
    auto forceable = dyn_cast<Forceable>(decl);
    if (forceable && forceable.isForceable())
      return visitActiveForceableDecl(forceable);
    return visitUnhandledOp(decl);
  };
  return TypeSwitch<Operation *, LogicalResult>(op)
      .Case<RefSendOp>([&](RefSendOp send) -> LogicalResult {
        auto converted = convertType(send.getType(), send.getLoc());
        if (failed(converted))
          return failure();
        opsToErase.push_back(send);
        Value v = send.getBase();
        if (*converted && *converted != v.getType()) {
          OpBuilder builder(send->getContext());
          // The wire and its connect go beside the base value and not at the send. A send inside a
          // `when` therefore still yields a value that is driven unconditionally.
          builder.setInsertionPointAfterValue(v);
          Value wire = plainWire(builder, send.getLoc(), *converted);
          emitConnect(builder, send.getLoc(), wire, v);
          v = wire;
        }
        probeValues[send.getResult()] = v;
        return success();
      })
      .Case<RefResolveOp>([&](RefResolveOp resolve) -> LogicalResult {
        auto value = mapped(resolve.getRef(), resolve);
        if (failed(value))
          return failure();
        // The result of a read is ordinary hardware, so its users can be moved at once and need no
        // map entry. A later send of that result already sees the replacement as its base.
        resolve.getResult().replaceAllUsesWith(*value);
        opsToErase.push_back(resolve);
        return success();
      })
      .Case<RefSubOp>([&](RefSubOp sub) -> LogicalResult {
        auto input = mapped(sub.getInput(), sub);
        if (failed(input))
          return failure();
        ImplicitLocOpBuilder builder(sub.getLoc(), sub->getContext());
        builder.setInsertionPointAfterValue(sub.getInput());
        auto probedType = cast<RefType>(sub.getInput().getType()).getType();
        uint64_t field =
            hw::FieldIdImpl::getFieldID(probedType, sub.getIndex());
        probeValues[sub.getResult()] =
            getValueByFieldID(builder, *input, field);
        opsToErase.push_back(sub);
        return success();
      })
      .Case<RWProbeOp>([&](RWProbeOp probe) -> LogicalResult {
        auto converted = convertType(probe.getType(), probe.getLoc());
        if (failed(converted))
          return failure();
        opsToErase.push_back(probe);
        // The target is named by an inner symbol and is not an operand, so it is resolved through
        // the namespace and not through the map. The symbol may name a field inside an aggregate,
        // which is why a field ID comes with the value.
        FieldRef target = getFieldRefForTarget(irn.lookup(probe.getTarget()));
        if (!target.getValue())
          return probe.emitError("cannot resolve the target of the probe");
        ImplicitLocOpBuilder builder(probe.getLoc(), probe->getContext());
        builder.setInsertionPointAfterValue(target.getValue());
        Value v =
            getValueByFieldID(builder, target.getValue(), target.getFieldID());
        if (*converted && *converted != v.getType()) {
          // The builder now stands behind any field access it just created, so the wire and
          // connect follow the value they read.
          Value wire = plainWire(builder, probe.getLoc(), *converted);
          emitConnect(builder, wire, v);
          v = wire;
        }
        probeValues[probe.getResult()] = v;
        return success();
      })
      .Case<RefCastOp>([&](RefCastOp refCast) -> LogicalResult {
        auto converted = convertType(refCast.getType(), refCast.getLoc());
        if (failed(converted))
          return failure();
        auto input = mapped(refCast.getInput(), refCast);
        if (failed(input))
          return failure();
        OpBuilder builder(refCast->getContext());
        builder.setInsertionPointAfterValue(*input);
        Type type = *converted ? *converted : refCast.getType();
        // A cast gets its own wire even when the types agree, and the connect absorbs any
        // difference. Casting a probe of `uint<8>` to a probe of `uint` gives a `uint` wire driven
        // by the 8-bit value.
        Value wire = plainWire(builder, refCast.getLoc(), type);
        emitConnect(builder, refCast.getLoc(), wire, *input);
        probeValues[refCast.getResult()] = wire;
        opsToErase.push_back(refCast);
        return success();
      })
      .Case<RefDefineOp>([&](RefDefineOp define) { return visitDefine(define); })
      .Case<RefForceOp>([&](Operation *op) {
        return op->emitError("force not supported");
      })
      .Case<RefForceInitialOp>([&](Operation *op) {
        return op->emitError("force_initial not supported");
      })
      .Case<RefReleaseOp>([&](Operation *op) {
        return op->emitError("release not supported");
      })
      .Case<RefReleaseInitialOp>([&](Operation *op) {
        return op->emitError("release_initial not supported");
      })
      .Case<InstanceOp, InstanceChoiceOp>(
          [&](Operation *op) { return visitInstanceLike(op); })
      .Case<MemOp>([&](MemOp mem) -> LogicalResult {
        SmallVector<Type> newTypes;
        // Only the flag matters here: a changed result type means that one of the memory's ports
        // is a probe.
        auto changed = mapRange(mem->getResultTypes(), mem.getLoc(), newTypes);
        if (failed(changed))
          return failure();
        if (*changed)
          return mem.emitError("memory has unsupported debug port (memtap)");
        return success();
      })
      .Case<WireOp>([&](WireOp wire) -> LogicalResult {
        if (wire.isForceable())
          return visitActiveForceableDecl(cast<Forceable>(wire.getOperation()));
        auto converted = convertType(wire.getResult().getType(), wire.getLoc());
        if (failed(converted))
          return failure();
        if (!*converted)
          return success();
        OpBuilder builder(wire);
        // The wire is cloned and not retyped in place, so users that have not been visited yet
        // still see a probe type on their operand.
        Operation *clone = builder.clone(*wire);
        clone->getResult(0).setType(*converted);
        probeValues[wire.getResult()] = clone->getResult(0);
        opsToErase.push_back(wire);
        return success();
      })
      .Case<chirrtl::MemoryDebugPortOp>(
          [&](auto tap) { return visitMemoryTap(tap); })
      .Case<NodeOp, RegOp, RegResetOp, VerbatimWireOp, ContractOp,
            DomainCreateOp, ObjectOp>(
          [&](Operation *decl) { return forceableOrGeneric(decl); })
      .Default([&](Operation *other) { return visitUnhandledOp(other); });
}

LogicalResult ProbeVisitor::visit(FModuleLike module) {
  Block *body = nullptr;
  // A module without a body, such as an external one, only has its port types rewritten.
  if (module->getNumRegions() && !module->getRegion(0).empty())
    body = &module->getRegion(0).front();

  // Holds one entry per port, converted or not, because the whole port type attribute is replaced
  // at once.
  SmallVector<Attribute> portTypes;
  SmallVector<std::pair<size_t, Value>> portWires;
  bool changed = false;
  for (size_t i = 0, e = module.getNumPorts(); i < e; ++i) {
    Type type = module.getPortType(i);
    Location loc = module.getPortLocation(i);
    auto converted = convertType(type, loc);
    if (failed(converted))
      return failure();
    if (!*converted) {
      portTypes.push_back(TypeAttr::get(type));
      continue;
    }
    changed = true;
    portTypes.push_back(TypeAttr::get(*converted));
    if (body) {
      // The argument keeps its probe type during the walk, and this placeholder of the converted
      // type stands for it, giving the connect and field access helpers a plain value to work on.
      // At the start of the body it precedes all users.
      OpBuilder builder = OpBuilder::atBlockBegin(body);
      Value wire = plainWire(builder, loc, *converted);
      portWires.push_back({i, wire});
      probeValues[body->getArgument(i)] = wire;
    }
  }

  if (body) {
    // The iterator steps on before `top` is visited, so operations inserted directly behind `top`
    // are not walked. Connects and read ports added at the end of the body may still be reached,
    // but they have no probe types and pass through unchanged.
    for (Operation &top : llvm::make_early_inc_range(*body)) {
      auto walk = top.walk<WalkOrder::PreOrder>([&](Operation *op) {
        return failed(visitOp(op)) ? WalkResult::interrupt()
                                   : WalkResult::advance();
      });
      if (walk.wasInterrupted())
        return failure();
    }
  }

  if (changed) {
    module.setPortTypesAttr(ArrayAttr::get(module->getContext(), portTypes));
    if (body) {
      // The arguments are retyped before the placeholders are swapped for them, so the moved uses
      // see the type they were built with.
      for (auto [i, arg] : llvm::enumerate(body->getArguments()))
        arg.setType(cast<TypeAttr>(portTypes[i]).getValue());
      for (auto [i, wire] : portWires) {
        wire.replaceAllUsesWith(body->getArgument(i));
        wire.getDefiningOp()->erase();
      }
    }
  }

  // Going backwards erases users before the definitions they use. `dropAllUses` clears what is
  // left, since an operation must not be erased while its results are in use.
  for (Operation *op : llvm::reverse(opsToErase)) {
    op->dropAllUses();
    op->erase();
  }
  // This has to come after the erasures, when the queued users of the probe results are gone.
  for (Forceable decl : forceableDecls)
    (void)firrtl::detail::replaceWithNewForceability(decl, false);
  return success();
}

struct ProbesToSignalsPass
    : firrtl::impl::ProbesToSignalsBase<ProbesToSignalsPass> {
  void runOnOperation() override;
};

} // namespace

void ProbesToSignalsPass::runOnOperation() {
  CircuitOp circuit = getOperation();
  MLIRContext *context = &getContext();
  SmallVector<FModuleLike> modules;
  for (Operation &op : *circuit.getBodyBlock())
    if (auto module = dyn_cast<FModuleLike>(&op))
      modules.push_back(module);

  // The tables are built once, before the parallel part, and the visitors share them through a
  // const reference.
  SymbolTable symbolTable(circuit);
  hw::InnerSymbolTableCollection innerSymTables(circuit);
  hw::InnerRefNamespace irn{symbolTable, innerSymTables};

  // Diagnostics are held per module and released in module order, up to the
  // first module that failed, so that the report does not depend on how the
  // modules were scheduled.
  size_t numModules = modules.size();
  // The result is the index of the first module that failed, or the number of modules when none
  // did. With three modules, 3 means success and 1 means that `modules[1]` is the first failure.
  size_t firstFailure =
      forEachModuleUntilFailure(context, numModules, [&](size_t i) {
        ProbeVisitor visitor(irn);
        return visitor.visit(modules[i]);
      });
  if (firstFailure != numModules)
    signalPassFailure();
}
