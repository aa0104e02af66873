//===- LowerMemory.cpp - memories to generated memory modules -------------===//
//
// Every sequential memory (non-zero read latency, write latency and data
// width) becomes an instance of a generated wrapper module, which holds an
// instance of a generated memory module (a module without a body standing
// for a memory macro) and connects its ports straight through. Memories with
// equal summaries in modules of the design share one memory module; every
// memory gets its own wrapper. Non-local annotations of the memory move to
// the memory-module instance through a new path that ends in the wrapper.
//
// Memories must have been flattened: their data is a single unsigned
// integer. Combinational and zero-width memories are left for the register
// conversion.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/Dominance.h"
#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRMemory.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "LowerMemory.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/MathExtras.h"
#include <map>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERMEMORY
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace norvex::firrtl {
/// The address width of a memory of `depth` entries: max(1, ceil(log2)).
uint64_t getMemoryAddressWidth(uint64_t depth) {
  return std::max<uint64_t>(1, llvm::Log2_64_Ceil(depth));
}

/// The ports of the generated modules for a memory of this summary: read,
/// then read-write, then write ports, each numbered from 0 within its kind.
SmallVector<PortInfo> getMemoryModulePorts(const FirMemory &mem,
                                           MLIRContext *context) {
  SmallVector<PortInfo> ports;
  auto addrType = UIntType::get(context, getMemoryAddressWidth(mem.depth));
  auto dataType = UIntType::get(context, mem.dataWidth);
  auto maskType = UIntType::get(context, mem.maskBits);
  auto bitType = UIntType::get(context, 1);
  auto clockType = ClockType::get(context);
  auto makePort = [&](StringRef label, size_t index, StringRef field,
                      Type type, Direction dir) {
    auto name = StringAttr::get(
        context, label + llvm::Twine(index) + "_" + field);
    ports.push_back(PortInfo(name, type, dir, {}, UnknownLoc::get(context)));
  };
  auto addCommon = [&](StringRef label, size_t i) {
    makePort(label, i, "addr", addrType, Direction::In);
    makePort(label, i, "en", bitType, Direction::In);
    makePort(label, i, "clk", clockType, Direction::In);
  };
  for (size_t i = 0; i < mem.numReadPorts; ++i) {
    addCommon("R", i);
    makePort("R", i, "data", dataType, Direction::Out);
  }
  for (size_t i = 0; i < mem.numReadWritePorts; ++i) {
    addCommon("RW", i);
    makePort("RW", i, "wmode", bitType, Direction::In);
    makePort("RW", i, "wdata", dataType, Direction::In);
    makePort("RW", i, "rdata", dataType, Direction::Out);
    if (mem.isMasked)
      makePort("RW", i, "wmask", maskType, Direction::In);
  }
  for (size_t i = 0; i < mem.numWritePorts; ++i) {
    addCommon("W", i);
    makePort("W", i, "data", dataType, Direction::In);
    if (mem.isMasked)
      makePort("W", i, "mask", maskType, Direction::In);
  }
  return ports;
}
} // namespace norvex::firrtl

namespace {

/// Every field access of `field` on a memory port, in use-list order. A field
/// the port's bundle lacks gives none.
SmallVector<SubfieldOp> getAllFieldAccesses(Value port, StringRef field) {
  SmallVector<SubfieldOp> accesses;
  auto bundle = type_dyn_cast<BundleType>(port.getType());
  if (!bundle)
    return accesses;
  auto index = bundle.getElementIndex(field);
  if (!index)
    return accesses;
  for (Operation *user : port.getUsers())
    if (auto access = dyn_cast<SubfieldOp>(user))
      if (access.getFieldIndex() == *index)
        accesses.push_back(access);
  return accesses;
}

/// The first connect-like user of an access of `field` on `port` whose
/// destination is that access.
FConnectLike getDriverConnect(Value port, StringRef field) {
  for (auto access : getAllFieldAccesses(port, field))
    for (Operation *user : access->getUsers())
      if (auto connect = dyn_cast<FConnectLike>(user))
        if (connect.getDest() == access.getResult())
          return connect;
  return {};
}

struct LowerMemoryPass : norvex::firrtl::impl::LowerMemoryBase<LowerMemoryPass> {
  void runOnOperation() override;

  LogicalResult runOnModule(FModuleOp module, bool shareMemoryModules);
  void lowerMemory(MemOp mem, const FirMemory &summary,
                   bool shareMemoryModules);
  InstanceOp emitMemoryInstance(MemOp mem, FModuleOp wrapper,
                                const FirMemory &summary);
  hw::InnerSymbolNamespace &getModuleNamespace(FModuleLike module) {
    return moduleNamespaces->get(module);
  }

  CircuitNamespace circuitNamespace;
  SymbolTable *symbolTable = nullptr;
  std::map<FirMemory, FMemModuleOp> memoryModules;
  /// Made at the start of every run; shared so the pass stays copyable.
  std::shared_ptr<hw::InnerSymbolNamespaceCollection> moduleNamespaces;
  llvm::SetVector<Operation *> opsToErase;

  norvex::PassCounter numCreatedMemModulesCounter{
      numCreatedMemModules, getArgumentName(), "num-created-mem-modules"};
  norvex::PassCounter numLoweredMemsCounter{numLoweredMems, getArgumentName(),
                                            "num-lowered-mems"};
};

} // namespace

void LowerMemoryPass::runOnOperation() {
  CircuitOp circuit = getOperation();
  moduleNamespaces = std::make_shared<hw::InnerSymbolNamespaceCollection>();
  auto &instanceInfo = getAnalysis<InstanceInfo>();
  symbolTable = &getAnalysis<SymbolTable>();
  circuitNamespace = CircuitNamespace(circuit);

  bool failed = false;
  for (auto module : llvm::make_early_inc_range(
           circuit.getBodyBlock()->getOps<FModuleOp>())) {
    bool share = instanceInfo.anyInstanceInEffectiveDesign(
        cast<igraph::ModuleOpInterface>(module.getOperation()));
    if (mlir::failed(runOnModule(module, share))) {
      failed = true;
      break;
    }
  }

  circuitNamespace = CircuitNamespace();
  memoryModules.clear();
  moduleNamespaces.reset();
  opsToErase.clear();
  symbolTable = nullptr;
  if (failed)
    return signalPassFailure();
}

LogicalResult LowerMemoryPass::runOnModule(FModuleOp module,
                                           bool shareMemoryModules) {
  bool failed = false;
  auto result = module.walk([&](MemOp mem) -> WalkResult {
    // A memory without ports holds nothing to lower.
    if (!mem.getDataType())
      return WalkResult::advance();
    if (!type_isa<UIntType>(mem.getDataType())) {
      mem.emitError("memories should be flattened before running LowerMemory");
      return WalkResult::interrupt();
    }
    FirMemory summary = getSummary(mem);
    // An unknown width was reported by the summary; it fails the run (the
    // memory is left alone). A zero width is silent and left alone too.
    if (type_cast<UIntType>(mem.getDataType()).getWidthOrSentinel() < 0) {
      failed = true;
      return WalkResult::advance();
    }
    if (summary.readLatency == 0 || summary.writeLatency == 0 ||
        summary.dataWidth == 0)
      return WalkResult::advance();
    // The generated modules have no debug ports: the replacement instance
    // could not stand for the probe, whose uses would be left dangling.
    for (size_t i = 0, e = mem.getNumResults(); i != e; ++i)
      if (mem.getPortKind(i) == MemOp::PortKind::Debug) {
        mem.emitOpError("cannot lower memory with debug port");
        failed = true;
        return WalkResult::advance();
      }
    // Every use of a port must be a field access, which the replacement
    // instance takes over; anything else would be left dangling.
    for (Value port : mem.getResults())
      for (Operation *user : port.getUsers())
        if (!isa<SubfieldOp>(user)) {
          auto diag = mem.emitOpError(
              "cannot lower memory whose port is used other than by a field "
              "access");
          diag.attachNote(user->getLoc()) << "used here";
          failed = true;
          return WalkResult::advance();
        }
    lowerMemory(mem, summary, shareMemoryModules);
    return WalkResult::advance();
  });
  for (Operation *op : opsToErase)
    op->erase();
  opsToErase.clear();
  if (result.wasInterrupted() || failed)
    return failure();
  return success();
}

void LowerMemoryPass::lowerMemory(MemOp mem, const FirMemory &summary,
                                  bool shareMemoryModules) {
  auto *context = &getContext();
  auto ports = getMemoryModulePorts(summary, context);
  auto holder = mem->getParentOfType<FModuleOp>();
  StringRef prefix = summary.prefix ? summary.prefix.getValue() : "";
  StringRef memName = mem.getName();

  // The wrapper, right before the module holding the memory.
  OpBuilder builder(holder);
  auto wrapperName = circuitNamespace.newName(prefix + memName);
  auto wrapper = FModuleOp::create(
      builder, mem.getLoc(), builder.getStringAttr(wrapperName),
      ConventionAttr::get(context, Convention::Internal), ports);
  SymbolTable::setSymbolVisibility(wrapper, SymbolTable::Visibility::Private);
  symbolTable->insert(wrapper);

  // The memory module, shared by equal summaries in the design.
  FMemModuleOp memModule;
  if (shareMemoryModules) {
    auto it = memoryModules.find(summary);
    if (it != memoryModules.end())
      memModule = it->second;
  }
  if (!memModule) {
    auto name = circuitNamespace.newName(prefix + summary.memoryName.getValue(),
                                         "ext");
    ++numCreatedMemModulesCounter;
    memModule = FMemModuleOp::create(
        builder, summary.loc, builder.getStringAttr(name), ports,
        summary.numReadPorts, summary.numWritePorts, summary.numReadWritePorts,
        summary.dataWidth, summary.maskBits, summary.readLatency,
        summary.writeLatency, summary.depth,
        symbolizeRUWBehavior(static_cast<uint32_t>(summary.readUnderWrite))
            .value_or(RUWBehavior::Undefined));
    SymbolTable::setSymbolVisibility(memModule,
                                     SymbolTable::Visibility::Private);
    symbolTable->insert(memModule);
    if (shareMemoryModules)
      memoryModules.emplace(summary, memModule);
  }

  // The wrapper body: an instance of the memory module wired to the ports.
  builder.setInsertionPointToStart(wrapper.getBodyBlock());
  auto memInst = InstanceOp::create(
      builder, mem.getLoc(), memModule, (memName + "_ext").str(),
      mem.getNameKind(), mem.getAnnotations().getValue());
  for (auto [k, port] : llvm::enumerate(ports)) {
    Value arg = wrapper.getArgument(k);
    Value result = memInst.getResult(k);
    if (port.isOutput())
      MatchingConnectOp::create(builder, mem.getLoc(), arg, result);
    else
      MatchingConnectOp::create(builder, mem.getLoc(), result, arg);
  }

  auto inst = emitMemoryInstance(mem, wrapper, summary);

  // Non-local annotations of the memory now aim at the memory-module
  // instance: each path is cloned with the wrapper instance and the wrapper
  // module appended; annotations sharing a path share the clone.
  DenseMap<StringAttr, StringAttr> newPaths;
  SmallVector<Annotation> moved;
  AnnotationSet annos(memInst);
  annos.removeAnnotations([&](Annotation anno) {
    auto nla = anno.getMember<FlatSymbolRefAttr>("norvex.nonlocal");
    if (!nla)
      return false;
    auto it = newPaths.find(nla.getAttr());
    if (it == newPaths.end()) {
      auto path = symbolTable->lookup<hw::HierPathOp>(nla.getAttr());
      if (!path)
        return false;
      SmallVector<Attribute> namepath(path.getNamepath().getValue());
      if (!path.isComponent() && !namepath.empty())
        namepath.back() = getInnerRefTo(
            inst.getOperation(), [&](FModuleLike module)
                                     -> hw::InnerSymbolNamespace & {
              return getModuleNamespace(module);
            });
      namepath.push_back(FlatSymbolRefAttr::get(wrapper.getNameAttr()));
      OpBuilder pathBuilder(path->getContext());
      pathBuilder.setInsertionPointAfter(path);
      auto clone = cast<hw::HierPathOp>(pathBuilder.clone(*path));
      auto cloneName = StringAttr::get(
          context, circuitNamespace.newName(path.getSymName()));
      clone.setSymNameAttr(cloneName);
      clone.setNamepathAttr(ArrayAttr::get(context, namepath));
      symbolTable->insert(clone);
      it = newPaths.try_emplace(nla.getAttr(), cloneName).first;
    }
    anno.setMember("norvex.nonlocal", FlatSymbolRefAttr::get(it->second));
    moved.push_back(anno);
    return true;
  });
  if (!moved.empty()) {
    memInst.setInnerSymAttr(hw::InnerSymAttr::get(memModule.getNameAttr()));
    annos.addAnnotations(moved);
    annos.applyToOperation(memInst);
  }

  opsToErase.insert(mem);
  ++numLoweredMemsCounter;
}

InstanceOp LowerMemoryPass::emitMemoryInstance(MemOp mem, FModuleOp wrapper,
                                               const FirMemory &summary) {
  auto *context = &getContext();
  OpBuilder builder(mem);
  DominanceInfo dominance(mem->getParentOfType<FModuleOp>());
  auto addrType = UIntType::get(context, getMemoryAddressWidth(summary.depth));
  auto dataType = UIntType::get(context, summary.dataWidth);
  auto maskType = UIntType::get(context, summary.maskBits);
  auto bitType = UIntType::get(context, 1);
  auto clockType = ClockType::get(context);

  SmallVector<Type> types;
  SmallVector<Direction> directions;
  SmallVector<Attribute> names, domains;
  SmallVector<std::pair<SubfieldOp, size_t>> replacements;
  auto emptyArray = ArrayAttr::get(context, {});

  auto addField = [&](Value port, StringRef label, size_t n, StringRef field,
                      Type type, Direction dir) {
    size_t index = types.size();
    types.push_back(type);
    directions.push_back(dir);
    names.push_back(
        StringAttr::get(context, label + llvm::Twine(n) + "_" + field));
    domains.push_back(emptyArray);
    for (auto access : getAllFieldAccesses(port, field))
      replacements.push_back({access, index});
  };

  // An unmasked port's mask is folded into its enable: the enable becomes
  // and(mask, enable), placed where both drivers are available.
  auto foldMask = [&](Value port, StringRef enField, StringRef maskField) {
    auto maskConnect = getDriverConnect(port, maskField);
    auto enConnect = getDriverConnect(port, enField);
    if (!maskConnect || !enConnect)
      return;
    OpBuilder foldBuilder(context);
    if (dominance.properlyDominates(maskConnect.getOperation(),
                                    enConnect.getOperation()))
      foldBuilder.setInsertionPoint(enConnect);
    else
      foldBuilder.setInsertionPoint(maskConnect);
    auto andOp = AndPrimOp::create(foldBuilder, mem.getLoc(),
                                   maskConnect.getSrc(), enConnect.getSrc());
    enConnect->setOperand(1, andOp.getResult());
    enConnect->moveAfter(andOp);
    opsToErase.insert(maskConnect);
    opsToErase.insert(maskConnect.getDest().getDefiningOp());
  };

  // The mask accesses of an unmasked port get no instance field. Whatever
  // still reads or writes them after the fold (a second connect, or any use
  // when no fold was possible) moves to a droppable wire of the mask's
  // type, so that the accesses can be erased with the memory.
  auto dropMask = [&](Value port, StringRef portName, StringRef maskField) {
    for (auto access : getAllFieldAccesses(port, maskField)) {
      SmallVector<OpOperand *> live;
      for (OpOperand &use : access->getUses())
        if (!opsToErase.contains(use.getOwner()))
          live.push_back(&use);
      if (!live.empty()) {
        OpBuilder wireBuilder(access);
        auto wire = WireOp::create(
            wireBuilder, access.getLoc(), access.getType(),
            (mem.getName() + "_" + portName + "_" + maskField).str(),
            NameKindEnum::DroppableName, emptyArray, {}, false);
        for (OpOperand *use : live)
          use->set(wire.getResult());
      }
      opsToErase.insert(access);
    }
  };

  auto addCommon = [&](Value port, StringRef label, size_t n) {
    addField(port, label, n, "addr", addrType, Direction::In);
    addField(port, label, n, "en", bitType, Direction::In);
    addField(port, label, n, "clk", clockType, Direction::In);
  };

  size_t n = 0;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    if (mem.getPortKind(i) != MemOp::PortKind::Read)
      continue;
    Value port = mem.getResult(i);
    addCommon(port, "R", n);
    addField(port, "R", n, "data", dataType, Direction::Out);
    ++n;
  }
  n = 0;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    if (mem.getPortKind(i) != MemOp::PortKind::ReadWrite)
      continue;
    Value port = mem.getResult(i);
    addCommon(port, "RW", n);
    addField(port, "RW", n, "wmode", bitType, Direction::In);
    addField(port, "RW", n, "wdata", dataType, Direction::In);
    addField(port, "RW", n, "rdata", dataType, Direction::Out);
    if (summary.isMasked) {
      addField(port, "RW", n, "wmask", maskType, Direction::In);
    } else {
      foldMask(port, "wmode", "wmask");
      dropMask(port, mem.getPortName(i), "wmask");
    }
    ++n;
  }
  n = 0;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    if (mem.getPortKind(i) != MemOp::PortKind::Write)
      continue;
    Value port = mem.getResult(i);
    addCommon(port, "W", n);
    addField(port, "W", n, "data", dataType, Direction::In);
    if (summary.isMasked) {
      addField(port, "W", n, "mask", maskType, Direction::In);
    } else {
      foldMask(port, "en", "mask");
      dropMask(port, mem.getPortName(i), "mask");
    }
    ++n;
  }

  auto inst = InstanceOp::create(
      builder, mem.getLoc(), types, wrapper.getName(),
      summary.getFirMemoryName().getValue(), mem.getNameKind(), directions,
      names, domains, {}, {}, {}, false, false, mem.getInnerSymAttr());

  for (auto [access, index] : replacements) {
    access.getResult().replaceAllUsesWith(inst.getResult(index));
    opsToErase.insert(access);
  }
  return inst;
}
