//===- MemToRegOfVec.cpp - memories to vectors of registers ---------------===//
//
// On request of the circuit, every memory that memory lowering leaves alone
// (read latency 0, write latency 0 or data width 0) in a module of the design
// becomes a register holding a vector of the memory's words, plus plain logic
// per port: a wire standing for the port bundle, pipeline registers for the
// latencies, a dynamic index into the vector and when-blocks for enables and
// masks. Modules are converted in parallel.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/Threading.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRMemory.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "../ModuleDiagnostics.h"
#include "llvm/ADT/SmallVector.h"
#include <functional>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_MEMTOREGOFVEC
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral convertMemToRegOfVecAnnoClass =
    "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$";

namespace {

/// Records the operations created directly in one block, so that a
/// conversion that fails can be taken back.
struct CreatedOps : public OpBuilder::Listener {
  explicit CreatedOps(Block *block) : block(block) {}
  void notifyOperationInserted(Operation *op,
                               OpBuilder::InsertPoint) override {
    if (op->getBlock() == block)
      ops.push_back(op);
  }
  Block *block;
  SmallVector<Operation *> ops;
};

struct MemToRegOfVecPass
    : norvex::firrtl::impl::MemToRegOfVecBase<MemToRegOfVecPass> {
  using MemToRegOfVecBase::MemToRegOfVecBase;
  void runOnOperation() override;

  LogicalResult runOnModule(FModuleOp module);
  LogicalResult convertMemory(MemOp mem);
  Value addPipelineStages(OpBuilder &builder, Location loc, size_t stages,
                          Value clock, Value value, StringRef name,
                          Value gate = {});

  norvex::PassCounter numConvertedMemsCounter{
      numConvertedMems, getArgumentName(), "num-converted-mems"};
};

struct LeafTriple {
  Value reg, data, mask;
};

} // namespace

Value MemToRegOfVecPass::addPipelineStages(OpBuilder &builder, Location loc,
                                           size_t stages, Value clock,
                                           Value value, StringRef name,
                                           Value gate) {
  auto *context = builder.getContext();
  for (size_t i = 0; i < stages; ++i) {
    auto reg = RegOp::create(builder, loc, value.getType(), clock, name,
                             NameKindEnum::DroppableName,
                             ArrayAttr::get(context, {}), {}, false);
    Value next = reg.getResult();
    if (gate) {
      WhenOp::create(builder, loc, gate, false,
                     [&] { emitConnect(builder, loc, next, value); });
    } else {
      emitConnect(builder, loc, next, value);
    }
    value = next;
  }
  return value;
}

/// Collect the leaves of a register element, the data and the mask written
/// to it. A mask must have the data's bundle or vector shape; a UInt<k> mask
/// over an integer leaf must divide its width into k granules.
static bool getFields(OpBuilder &builder, Location loc, Value reg, Value data,
                      Value mask, SmallVectorImpl<LeafTriple> &leaves) {
  auto invalidMask = [&] {
    if (Operation *def = data.getDefiningOp())
      def->emitOpError("Mask type is not valid");
    else
      mlir::emitError(data.getLoc(), "Mask type is not valid");
    return false;
  };
  Type dataType = data.getType();
  Type maskType = mask.getType();
  // Bundles and vectors recurse alike, element by element, through their
  // access op, named by the null op passed as `access`.
  auto eachElement = [&](auto access, auto aggregate, auto maskAggregate) {
    using AccessOp = decltype(access);
    if (!maskAggregate ||
        maskAggregate.getNumElements() != aggregate.getNumElements())
      return invalidMask();
    for (unsigned i = 0, e = aggregate.getNumElements(); i != e; ++i) {
      auto r = AccessOp::create(builder, loc, reg, i);
      auto d = AccessOp::create(builder, loc, data, i);
      auto m = AccessOp::create(builder, loc, mask, i);
      if (!getFields(builder, loc, r, d, m, leaves))
        return false;
    }
    return true;
  };
  if (auto bundle = type_dyn_cast<BundleType>(dataType))
    return eachElement(SubfieldOp(), bundle,
                       type_dyn_cast<BundleType>(maskType));
  if (auto vector = type_dyn_cast<FVectorType>(dataType))
    return eachElement(SubindexOp(), vector,
                       type_dyn_cast<FVectorType>(maskType));
  auto intType = type_dyn_cast<IntType>(dataType);
  if (!intType)
    return false;
  // A multi-bit mask left by flattening masks granules of the word; it must
  // split the word evenly.
  if (auto maskInt = type_dyn_cast<UIntType>(maskType)) {
    int32_t k = maskInt.getWidthOrSentinel();
    int32_t width = intType.getWidthOrSentinel();
    if (k > 1 && width >= 0 && width % k != 0)
      return invalidMask();
  }
  leaves.push_back({reg, data, mask});
  return intType.getWidthOrSentinel() >= 0;
}

/// Write one leaf under its mask. A one-bit mask guards the whole leaf; a
/// UInt<k> mask (k > 1) writes granule j of the data where bit j is set and
/// keeps the register's granule elsewhere, since a multi-bit condition is
/// not a valid when.
static void generateWrite(OpBuilder &builder, Location loc,
                          const LeafTriple &leaf) {
  auto maskType = type_dyn_cast<UIntType>(leaf.mask.getType());
  int32_t k = maskType ? maskType.getWidthOrSentinel() : 1;
  if (k <= 1) {
    WhenOp::create(builder, loc, leaf.mask, false,
                   [&] { emitConnect(builder, loc, leaf.reg, leaf.data); });
    return;
  }
  auto intType = type_cast<IntType>(leaf.data.getType());
  int32_t width = intType.getWidthOrSentinel();
  if (width <= 0)
    return;
  int32_t granule = width / k;
  SmallVector<Value> parts;
  // cat takes its most significant operand first: granule k-1 leads.
  for (int32_t j = k - 1; j >= 0; --j) {
    uint32_t lo = j * granule, hi = lo + granule - 1;
    auto bit = BitsPrimOp::create(builder, loc, leaf.mask, j, j);
    auto d = BitsPrimOp::create(builder, loc, leaf.data, hi, lo);
    auto r = BitsPrimOp::create(builder, loc, leaf.reg, hi, lo);
    parts.push_back(MuxPrimOp::create(builder, loc, bit, d, r));
  }
  Value value = parts.size() == 1
                    ? parts.front()
                    : CatPrimOp::create(builder, loc, parts).getResult();
  if (type_isa<SIntType>(intType))
    value = AsSIntPrimOp::create(builder, loc, value);
  emitConnect(builder, loc, leaf.reg, value);
}

LogicalResult MemToRegOfVecPass::convertMemory(MemOp mem) {
  FirMemory summary = mem.getSummary();
  if (summary.readLatency != 0 && summary.writeLatency != 0 &&
      summary.dataWidth != 0)
    return success();

  int64_t readLatency = mem.getReadLatency();
  int64_t writeLatency = mem.getWriteLatency();
  bool hasDataPort = false;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    auto kind = mem.getPortKind(i);
    if (kind == MemOp::PortKind::Debug)
      continue;
    hasDataPort = true;
    // The write delays are computed signed. A write latency of 0 leaves no
    // cycle for the write registers, and a read-write port reading with no
    // latency while writing later would read a delayed address under an
    // undelayed write mode: such memories stay as they are.
    if (kind == MemOp::PortKind::Write && writeLatency - 1 < 0)
      return success();
    if (kind == MemOp::PortKind::ReadWrite &&
        (std::max(readLatency, writeLatency) - 1 < 0 ||
         (readLatency == 0 && writeLatency > 1)))
      return success();
  }
  // Without a data port there is no clock for the register, and the debug
  // probes would be left without a source: keep the memory.
  if (!hasDataPort)
    return success();

  auto *context = &getContext();
  Location loc = mem.getLoc();
  OpBuilder builder(mem);
  CreatedOps created(mem->getBlock());
  builder.setListener(&created);
  auto dataType = mem.getDataType();
  auto emptyArray = ArrayAttr::get(context, {});
  bool failedPort = false;

  RegOp reg;
  SmallVector<std::pair<Value, WireOp>> movedPorts;
  SmallVector<Value> debugPorts;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    Value port = mem.getResult(i);
    if (type_isa<RefType>(port.getType())) {
      debugPorts.push_back(port);
      continue;
    }
    auto bundle = type_cast<BundleType>(port.getType());
    auto wire = WireOp::create(
        builder, loc, port.getType(),
        (mem.getName() + "_" + mem.getPortName(i)).str(), mem.getNameKind(),
        emptyArray, {}, false);
    port.replaceAllUsesWith(wire.getResult());
    movedPorts.push_back({port, wire});
    Value wireValue = wire.getResult();
    auto field = [&](StringRef name) -> Value {
      return SubfieldOp::create(builder, loc, wireValue, name);
    };
    auto has = [&](StringRef name) {
      return bundle.getElementIndex(name).has_value();
    };
    Value addr = field("addr");
    Value en = field("en");
    Value clk = field("clk");
    Value data = field(has("data") ? "data" : has("rdata") ? "rdata" : "wdata");

    if (!reg) {
      reg = RegOp::create(
          builder, loc, FVectorType::get(dataType, mem.getDepth(), false), clk,
          mem.getName(), NameKindEnum::DroppableName,
          mem.getAnnotations().empty() ? emptyArray : mem.getAnnotations(),
          mem.getInnerSymAttr(), false);
    }
    Value regValue = reg.getResult();

    switch (mem.getPortKind(i)) {
    case MemOp::PortKind::Read: {
      size_t latency = readLatency;
      if (!ignoreReadEnable) {
        Value enable = addPipelineStages(builder, loc, latency, clk, en, "en");
        Value address =
            addPipelineStages(builder, loc, latency, clk, addr, "addr");
        auto invalid = InvalidValueOp::create(builder, loc, data.getType());
        emitConnect(builder, loc, data, invalid);
        WhenOp::create(builder, loc, enable, false, [&] {
          auto element = SubaccessOp::create(builder, loc, regValue, address);
          emitConnect(builder, loc, data, element);
        });
      } else {
        Value enable = en, address = addr;
        for (size_t k = 0; k < latency; ++k) {
          address =
              addPipelineStages(builder, loc, 1, clk, address, "addr", enable);
          if (k + 1 < latency)
            enable = addPipelineStages(builder, loc, 1, clk, enable, "en");
        }
        auto element = SubaccessOp::create(builder, loc, regValue, address);
        emitConnect(builder, loc, data, element);
      }
      break;
    }
    case MemOp::PortKind::Write: {
      size_t delay = writeLatency - 1;
      Value mask = field(has("mask") ? "mask" : "wmask");
      Value address = addPipelineStages(builder, loc, delay, clk, addr, "addr");
      Value enable = addPipelineStages(builder, loc, delay, clk, en, "en");
      Value wdata = addPipelineStages(builder, loc, delay, clk, data, "wdata");
      Value wmask = addPipelineStages(builder, loc, delay, clk, mask, "wmask");
      auto element = SubaccessOp::create(builder, loc, regValue, address);
      SmallVector<LeafTriple> leaves;
      if (!getFields(builder, loc, element, wdata, wmask, leaves)) {
        wdata.getDefiningOp()->emitOpError(
            "Cannot convert memory to bank of registers");
        failedPort = true;
        break;
      }
      WhenOp::create(builder, loc, enable, false, [&] {
        for (auto &leaf : leaves)
          generateWrite(builder, loc, leaf);
      });
      break;
    }
    case MemOp::PortKind::ReadWrite: {
      size_t delay = std::max(readLatency, writeLatency) - 1;
      Value wmode = field("wmode");
      Value wdataField = field(has("data") ? "data" : "wdata");
      Value mask = field(has("mask") ? "mask" : "wmask");
      Value address = addPipelineStages(builder, loc, delay, clk, addr, "addr");
      Value enable = addPipelineStages(builder, loc, delay, clk, en, "en");
      Value wdata =
          addPipelineStages(builder, loc, delay, clk, wdataField, "wdata");
      Value wmask = addPipelineStages(builder, loc, delay, clk, mask, "wmask");
      auto element = SubaccessOp::create(builder, loc, regValue, address);
      SmallVector<LeafTriple> leaves;
      if (!getFields(builder, loc, element, wdata, wmask, leaves)) {
        wdata.getDefiningOp()->emitOpError(
            "Cannot convert memory to bank of registers");
        failedPort = true;
        break;
      }
      auto invalid = InvalidValueOp::create(builder, loc, data.getType());
      emitConnect(builder, loc, data, invalid);
      WhenOp::create(builder, loc, enable, false, [&] {
        WhenOp::create(
            builder, loc, wmode, true,
            [&] {
              for (auto &leaf : leaves)
                generateWrite(builder, loc, leaf);
            },
            [&] { emitConnect(builder, loc, data, element); });
      });
      break;
    }
    case MemOp::PortKind::Debug:
      break;
    }
  }

  // A port that could not be converted takes the whole conversion back: the
  // memory keeps its uses and stays, and the run fails, instead of losing
  // the port's write logic.
  if (failedPort) {
    for (auto &[port, wire] : movedPorts)
      wire.getResult().replaceAllUsesWith(port);
    for (Operation *op : llvm::reverse(created.ops)) {
      op->dropAllUses();
      op->erase();
    }
    return failure();
  }

  for (Value port : debugPorts) {
    auto send = RefSendOp::create(builder, loc, reg.getResult());
    port.replaceAllUsesWith(send.getResult());
  }
  ++numConvertedMemsCounter;
  mem.erase();
  return success();
}

LogicalResult MemToRegOfVecPass::runOnModule(FModuleOp module) {
  bool failed = false;
  SmallVector<MemOp> mems;
  for (Operation &op : *module.getBodyBlock())
    op.walk([&](MemOp mem) { mems.push_back(mem); });
  for (auto mem : mems)
    if (mlir::failed(convertMemory(mem)))
      failed = true;
  return failure(failed);
}

void MemToRegOfVecPass::runOnOperation() {
  auto circuit = getOperation();
  if (!AnnotationSet::removeAnnotations(circuit,
                                        convertMemToRegOfVecAnnoClass)) {
    markAllAnalysesPreserved();
    return;
  }
  auto &instanceInfo = getAnalysis<InstanceInfo>();
  SmallVector<FModuleOp> modules;
  for (auto module : circuit.getBodyBlock()->getOps<FModuleOp>())
    if (instanceInfo.anyInstanceInEffectiveDesign(
            cast<igraph::ModuleOpInterface>(module.getOperation())))
      modules.push_back(module);

  // Every module is converted; diagnostics come out in module order however
  // the work is spread over threads.
  ModuleDiagnostics diagnostics(&getContext(), modules.size());
  std::vector<char> failedModule(modules.size(), 0);
  mlir::parallelFor(&getContext(), 0, modules.size(), [&](size_t i) {
    ModuleDiagnostics::Scope scope(&diagnostics, i);
    failedModule[i] = mlir::failed(runOnModule(modules[i]));
  });
  diagnostics.release(modules.size());
  if (llvm::is_contained(failedModule, 1))
    signalPassFailure();
}
