//===- LowerCHIRRTL.cpp - CHIRRTL memories to FIRRTL memories -------------===//
//
// Every CHIRRTL memory of a module becomes one firrtl.mem. Each CHIRRTL port
// becomes a read, write or read-write port of it, as its uses ask: a port
// whose data (or a field, index or access of it) is connected to is written,
// any other use reads it. Ports nobody uses are dropped, and a memory left
// without ports is removed.
//
// The new memory's fields get defaults at the memory (invalid address and
// clock, enable 0, invalid write data and mask); at the access of each port
// the address, clock and enable are driven and the mask leaves are cleared.
// Every write of a port's data then drives the new data field and sets the
// mask leaves of what it writes (and the write mode of a read-write port).
// Reads are redirected to the new data fields as the walk meets them.
//
// A sequential read port addressed by a wire, register or node is enabled
// only where its address is driven, so that a front end's read is only
// performed when it asks for an address.
//
// CHIRRTL operations are erased at the end of the run, users first.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLVisitors.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERCHIRRTLPASS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::chirrtl;

namespace {

/// Calls `fn` with every ground leaf of `value`, in element order, depth
/// first; each field or index access is created at the builder's position
/// just before its leaves are handed to `fn`.
void forEachLeaf(ImplicitLocOpBuilder &builder, Value value,
                 llvm::function_ref<void(Value)> fn) {
  auto numElements = [](Type type) -> std::optional<unsigned> {
    if (auto bundle = type_dyn_cast<BundleType>(type))
      return bundle.getNumElements();
    if (auto vector = type_dyn_cast<FVectorType>(type))
      return vector.getNumElements();
    return std::nullopt;
  };
  auto count = numElements(value.getType());
  if (!count) {
    fn(value);
    return;
  }
  // Explicit stack of aggregates with the next element to visit.
  struct Frame {
    Value value;
    unsigned next;
    unsigned count;
  };
  SmallVector<Frame> stack{{value, 0, *count}};
  while (!stack.empty()) {
    Frame &frame = stack.back();
    if (frame.next == frame.count) {
      stack.pop_back();
      continue;
    }
    unsigned index = frame.next++;
    Value aggregate = frame.value;
    Value element =
        type_isa<BundleType>(aggregate.getType())
            ? Value(SubfieldOp::create(builder, aggregate, index))
            : Value(SubindexOp::create(builder, aggregate, index));
    if (auto inner = numElements(element.getType()))
      stack.push_back({element, 0, *inner});
    else
      fn(element);
  }
}

/// Connects every ground leaf of `value` to `constant`.
void connectLeafsTo(ImplicitLocOpBuilder &builder, Value value,
                    Value constant) {
  forEachLeaf(builder, value,
              [&](Value leaf) { emitConnect(builder, leaf, constant); });
}

struct LowerCHIRRTLPass
    : public norvex::firrtl::impl::LowerCHIRRTLPassBase<LowerCHIRRTLPass>,
      public CHIRRTLVisitor<LowerCHIRRTLPass>,
      public FIRRTLVisitor<LowerCHIRRTLPass> {
  using FIRRTLVisitor<LowerCHIRRTLPass>::visitExpr;
  using FIRRTLVisitor<LowerCHIRRTLPass>::visitStmt;
  using FIRRTLVisitor<LowerCHIRRTLPass>::visitDecl;
  using CHIRRTLVisitor<LowerCHIRRTLPass>::visitCHIRRTL;

  /// Where a write of a CHIRRTL value lands in the new memory.
  struct WDataInfo {
    Value data;
    Value mask;
    Value mode;
  };

  void runOnOperation() override;

  void visitCHIRRTL(CombMemOp op);
  void visitCHIRRTL(SeqMemOp op);
  void visitCHIRRTL(MemoryPortOp op) { pendingErase.push_back(op); }
  void visitCHIRRTL(MemoryDebugPortOp op) { pendingErase.push_back(op); }
  void visitCHIRRTL(MemoryPortAccessOp op) { pendingErase.push_back(op); }

  void visitExpr(SubfieldOp op);
  void visitExpr(SubindexOp op);
  void visitExpr(SubaccessOp op);
  void visitStmt(ConnectOp op) { visitConnect(op); }
  void visitStmt(MatchingConnectOp op) { visitConnect(op); }

  void visitUnhandledOp(Operation *op);
  void visitInvalidOp(Operation *) {}

  void replaceMem(Operation *cmem, StringRef name, bool isSequential,
                  RUWBehavior ruw, ArrayAttr annotations);
  MemDirAttr inferMemoryPortKind(MemoryPortOp port);
  Value getConst(unsigned c);
  void emitInvalid(ImplicitLocOpBuilder &builder, Value value);

  norvex::PassCounter numCreatedMemsCounter{numCreatedMems, getArgumentName(),
                                            "num-created-mems"};
  norvex::PassCounter numLoweredMemsCounter{numLoweredMems, getArgumentName(),
                                            "num-lowered-mems"};
  norvex::PassCounter numPortlessMemsCounter{
      numPortlessMems, getArgumentName(), "num-portless-mems"};

private:
  template <typename OpTy>
  void visitAccess(OpTy op, llvm::function_ref<Value(ImplicitLocOpBuilder &,
                                                     Value)> rebuild);
  void visitConnect(FConnectLike op);
  void inferEnable(Operation *cmem, MemoryPortOp port, Value index,
                   Value enable);

  DenseMap<unsigned, Value> constants;
  DenseMap<Type, Value> invalidValues;
  SmallVector<Operation *> pendingErase;
  DenseMap<Operation *, unsigned> accessDirections;
  DenseMap<Value, Value> readMap;
  DenseMap<Value, WDataInfo> writeMap;
  bool failed = false;
};

} // namespace

Value LowerCHIRRTLPass::getConst(unsigned c) {
  auto &slot = constants[c];
  if (!slot) {
    auto module = getOperation();
    auto builder = ImplicitLocOpBuilder::atBlockBegin(module.getLoc(),
                                                      module.getBodyBlock());
    auto type = UIntType::get(&getContext(), 1);
    slot = ConstantOp::create(builder, type, APInt(1, c));
  }
  return slot;
}

void LowerCHIRRTLPass::emitInvalid(ImplicitLocOpBuilder &builder,
                                   Value value) {
  auto type = value.getType();
  auto &slot = invalidValues[type];
  if (!slot) {
    auto module = getOperation();
    auto atStart = ImplicitLocOpBuilder::atBlockBegin(module.getLoc(),
                                                      module.getBodyBlock());
    slot = InvalidValueOp::create(atStart, type);
  }
  emitConnect(builder, value, slot);
}

MemDirAttr LowerCHIRRTLPass::inferMemoryPortKind(MemoryPortOp port) {
  struct StackElement {
    Value value;
    Value::use_iterator next;
    unsigned bits;
  };
  SmallVector<StackElement> stack;
  Value root = port.getData();
  stack.push_back(
      {root, root.use_begin(), static_cast<unsigned>(port.getDirection())});
  unsigned bits = 0;
  unsigned rootBits = 0;
  while (!stack.empty()) {
    stack.back().bits |= bits;
    bits = 0;
    bool pushed = false;
    while (stack.back().next != stack.back().value.use_end()) {
      auto &top = stack.back();
      OpOperand &use = *top.next;
      ++top.next;
      Operation *user = use.getOwner();
      if (isa<SubfieldOp, SubindexOp>(user)) {
        Value result = user->getResult(0);
        stack.push_back({result, result.use_begin(), 0});
        pushed = true;
        break;
      }
      if (auto access = dyn_cast<SubaccessOp>(user)) {
        if (use.get() == access.getIndex()) {
          top.bits |= static_cast<unsigned>(MemDirAttr::Read);
          continue;
        }
        Value result = access.getResult();
        stack.push_back({result, result.use_begin(), 0});
        pushed = true;
        break;
      }
      if (isa<ConnectOp, MatchingConnectOp>(user)) {
        top.bits |= use.getOperandNumber() == 0
                        ? static_cast<unsigned>(MemDirAttr::Write)
                        : static_cast<unsigned>(MemDirAttr::Read);
        continue;
      }
      top.bits |= static_cast<unsigned>(MemDirAttr::Read);
    }
    if (pushed)
      continue;
    auto &done = stack.back();
    bits = done.bits;
    if (Operation *def = done.value.getDefiningOp())
      accessDirections[def] = bits;
    if (stack.size() == 1)
      rootBits = bits;
    stack.pop_back();
  }
  return static_cast<MemDirAttr>(rootBits);
}

void LowerCHIRRTLPass::inferEnable(Operation *cmem, MemoryPortOp port,
                                   Value index, Value enable) {
  // The enable field is made at the memory. An address driven before the
  // memory (or outside the block that holds it) cannot set the enable there;
  // the enable is then set at the memory, under the memory's conditions.
  Block *memBlock = cmem->getBlock();
  auto comesAfterMemory = [&](Operation *op) {
    Operation *ancestor = memBlock->findAncestorOpInBlock(*op);
    return ancestor && cmem->isBeforeInBlock(ancestor);
  };
  auto enableAt = [&](Operation *op) {
    ImplicitLocOpBuilder builder(op->getLoc(), op);
    if (!comesAfterMemory(op))
      builder.setInsertionPoint(cmem);
    emitConnect(builder, enable, getConst(1));
  };

  if (isa<BlockArgument>(index)) {
    mlir::emitWarning(port.getLoc(), "memory port is never enabled");
    return;
  }
  Operation *def = index.getDefiningOp();
  if (isa<NodeOp>(def)) {
    enableAt(def);
    return;
  }
  // A wire or register: the enable is set wherever the address is driven
  // with something other than an invalid value.
  bool found = false;
  for (Operation *user : llvm::make_early_inc_range(index.getUsers())) {
    if (!isa<ConnectOp, MatchingConnectOp>(user))
      continue;
    auto connect = cast<FConnectLike>(user);
    if (connect.getDest() != index)
      continue;
    if (connect.getSrc().getDefiningOp<InvalidValueOp>())
      continue;
    enableAt(user);
    found = true;
  }
  if (!found)
    mlir::emitWarning(port.getLoc(), "memory port is never enabled");
}

void LowerCHIRRTLPass::replaceMem(Operation *cmem, StringRef name,
                                  bool isSequential, RUWBehavior ruw,
                                  ArrayAttr annotations) {
  auto *ctx = &getContext();
  auto memType = cast<CMemoryType>(cmem->getResult(0).getType());
  uint64_t depth = memType.getNumElements();
  FIRRTLBaseType elementType = memType.getElementType();

  struct PortRecord {
    StringAttr name;
    MemOp::PortKind kind;
    ArrayAttr annotations;
    Type type;
    Operation *op;
  };
  ++numLoweredMemsCounter;
  SmallVector<PortRecord> ports;
  bool ok = true;
  for (Operation *user : cmem->getResult(0).getUsers()) {
    if (auto port = dyn_cast<MemoryPortOp>(user)) {
      auto direction = inferMemoryPortKind(port);
      if (direction == MemDirAttr::Infer)
        continue;
      // A port in use needs an access to give it an address and a clock.
      // Without one the memory cannot be built; it is reported and kept,
      // like a memory with a user it does not know.
      if (!port.getAccess()) {
        port.emitOpError("memory port has no access operation");
        ok = false;
        break;
      }
      MemOp::PortKind kind = direction == MemDirAttr::Read
                                 ? MemOp::PortKind::Read
                             : direction == MemDirAttr::Write
                                 ? MemOp::PortKind::Write
                                 : MemOp::PortKind::ReadWrite;
      ports.push_back({port.getNameAttr(), kind, port.getAnnotations(),
                       MemOp::getTypeForPort(depth, elementType, kind, 0),
                       port});
      continue;
    }
    if (auto debug = dyn_cast<MemoryDebugPortOp>(user)) {
      ports.push_back({debug.getNameAttr(), MemOp::PortKind::Debug,
                       debug.getAnnotations(), debug.getData().getType(),
                       debug});
      continue;
    }
    user->emitOpError("unhandled user of chirrtl memory");
    ok = false;
    break;
  }
  if (!ok) {
    // The memory stays, still used by what was reported; so do its ports.
    failed = true;
    return;
  }

  pendingErase.push_back(cmem);

  if (ports.empty()) {
    ++numPortlessMemsCounter;
    return;
  }

  llvm::stable_sort(ports, [](const PortRecord &a, const PortRecord &b) {
    return a.name.getValue().compare(b.name.getValue()) < 0;
  });

  SmallVector<Type> resultTypes;
  SmallVector<Attribute> portNames, portAnnotations;
  for (auto &port : ports) {
    resultTypes.push_back(port.type);
    portNames.push_back(port.name);
    portAnnotations.push_back(port.annotations);
  }

  ImplicitLocOpBuilder memBuilder(cmem->getLoc(), cmem);
  auto nameKind =
      cmem->getAttrOfType<NameKindEnumAttr>("nameKind")
          ? cmem->getAttrOfType<NameKindEnumAttr>("nameKind").getValue()
          : NameKindEnum::DroppableName;
  auto innerSym = cmem->getAttrOfType<hw::InnerSymAttr>("inner_sym");
  auto init = cmem->getAttrOfType<MemoryInitAttr>("init");
  auto prefix = cmem->getAttrOfType<StringAttr>("prefix");
  auto mem = MemOp::create(memBuilder, resultTypes, isSequential ? 1 : 0, 1,
                           depth, ruw, portNames, name, nameKind, annotations,
                           ArrayAttr::get(ctx, portAnnotations), innerSym,
                           init, prefix);
  ++numCreatedMemsCounter;

  for (auto [i, record] : llvm::enumerate(ports)) {
    Value result = mem.getResult(i);
    if (record.kind == MemOp::PortKind::Debug) {
      readMap[cast<MemoryDebugPortOp>(record.op).getData()] = result;
      continue;
    }
    auto port = cast<MemoryPortOp>(record.op);
    auto access = port.getAccess();
    ImplicitLocOpBuilder portBuilder(access.getLoc(), access);

    Value addr = SubfieldOp::create(memBuilder, result, "addr");
    emitInvalid(memBuilder, addr);
    Value en = SubfieldOp::create(memBuilder, result, "en");
    emitConnect(memBuilder, en, getConst(0));
    Value clk = SubfieldOp::create(memBuilder, result, "clk");
    emitInvalid(memBuilder, clk);

    Value index = access.getIndex();
    emitConnect(portBuilder, addr, index);

    bool inferEnabled = false;
    if (isSequential && record.kind == MemOp::PortKind::Read) {
      if (isa<BlockArgument>(index))
        inferEnabled = true;
      else
        inferEnabled = isa<WireOp, NodeOp, RegOp, RegResetOp>(
            index.getDefiningOp());
    }
    if (!inferEnabled)
      emitConnect(portBuilder, en, getConst(1));
    emitConnect(portBuilder, clk, access.getClock());

    switch (record.kind) {
    case MemOp::PortKind::Read: {
      Value data = SubfieldOp::create(memBuilder, result, "data");
      readMap[port.getData()] = data;
      if (inferEnabled)
        inferEnable(cmem, port, index, en);
      break;
    }
    case MemOp::PortKind::Write: {
      Value data = SubfieldOp::create(memBuilder, result, "data");
      emitInvalid(memBuilder, data);
      Value mask = SubfieldOp::create(memBuilder, result, "mask");
      emitInvalid(memBuilder, mask);
      connectLeafsTo(portBuilder, mask, getConst(0));
      writeMap[port.getData()] = {data, mask, {}};
      break;
    }
    case MemOp::PortKind::ReadWrite: {
      Value rdata = SubfieldOp::create(memBuilder, result, "rdata");
      Value wmode = SubfieldOp::create(memBuilder, result, "wmode");
      emitConnect(memBuilder, wmode, getConst(0));
      Value wdata = SubfieldOp::create(memBuilder, result, "wdata");
      emitInvalid(memBuilder, wdata);
      Value wmask = SubfieldOp::create(memBuilder, result, "wmask");
      emitInvalid(memBuilder, wmask);
      connectLeafsTo(portBuilder, wmask, getConst(0));
      writeMap[port.getData()] = {wdata, wmask, wmode};
      readMap[port.getData()] = rdata;
      break;
    }
    case MemOp::PortKind::Debug:
      break;
    }
  }
}

void LowerCHIRRTLPass::visitCHIRRTL(CombMemOp op) {
  replaceMem(op, op.getName(), /*isSequential=*/false, RUWBehavior::Undefined,
             op.getAnnotations());
}

void LowerCHIRRTLPass::visitCHIRRTL(SeqMemOp op) {
  replaceMem(op, op.getName(), /*isSequential=*/true, op.getRuw(),
             op.getAnnotations());
}

template <typename OpTy>
void LowerCHIRRTLPass::visitAccess(
    OpTy op,
    llvm::function_ref<Value(ImplicitLocOpBuilder &, Value)> rebuild) {
  Value input = op.getInput();
  auto it = accessDirections.find(op);
  if (it != accessDirections.end()) {
    unsigned d = it->second;
    auto readIt = readMap.find(input);
    auto writeIt = writeMap.find(input);
    // Accesses of a port whose memory was not built (after an error) have
    // nothing to be redirected to; they are left as they are.
    if (((d & 1) && readIt == readMap.end()) ||
        ((d & 2) && writeIt == writeMap.end()))
      return;
    pendingErase.push_back(op);
    ImplicitLocOpBuilder builder(op.getLoc(), op);
    if (d & 1)
      readMap[op.getResult()] = rebuild(builder, readIt->second);
    if (d & 2) {
      WDataInfo w = writeIt->second;
      writeMap[op.getResult()] = {rebuild(builder, w.data),
                                  rebuild(builder, w.mask), w.mode};
    }
    return;
  }
  // Accesses of a debug port's data, which has no directions.
  auto readIt = readMap.find(input);
  if (readIt == readMap.end())
    return;
  pendingErase.push_back(op);
  ImplicitLocOpBuilder builder(op.getLoc(), op);
  readMap[op.getResult()] = rebuild(builder, readIt->second);
}

void LowerCHIRRTLPass::visitExpr(SubfieldOp op) {
  unsigned index = op.getFieldIndex();
  visitAccess(op, [&](ImplicitLocOpBuilder &builder, Value input) -> Value {
    return SubfieldOp::create(builder, input, index);
  });
}

void LowerCHIRRTLPass::visitExpr(SubindexOp op) {
  unsigned index = op.getIndex();
  visitAccess(op, [&](ImplicitLocOpBuilder &builder, Value input) -> Value {
    return SubindexOp::create(builder, input, index);
  });
}

void LowerCHIRRTLPass::visitExpr(SubaccessOp op) {
  auto it = readMap.find(op.getIndex());
  if (it != readMap.end())
    op.getIndexMutable().assign(it->second);
  Value index = op.getIndex();
  visitAccess(op, [&](ImplicitLocOpBuilder &builder, Value input) -> Value {
    return SubaccessOp::create(builder, input, index);
  });
}

void LowerCHIRRTLPass::visitConnect(FConnectLike op) {
  auto writeIt = writeMap.find(op.getDest());
  if (writeIt != writeMap.end()) {
    WDataInfo w = writeIt->second;
    op->setOperand(0, w.data);
    ImplicitLocOpBuilder builder(op.getLoc(), op);
    connectLeafsTo(builder, w.mask, getConst(1));
    if (w.mode)
      emitConnect(builder, w.mode, getConst(1));
  }
  auto readIt = readMap.find(op.getSrc());
  if (readIt != readMap.end())
    op->setOperand(1, readIt->second);
}

void LowerCHIRRTLPass::visitUnhandledOp(Operation *op) {
  for (OpOperand &operand : op->getOpOperands()) {
    auto it = readMap.find(operand.get());
    if (it != readMap.end())
      operand.set(it->second);
  }
}

void LowerCHIRRTLPass::runOnOperation() {
  FModuleOp module = getOperation();
  failed = false;
  for (Operation &top :
       llvm::make_early_inc_range(*module.getBodyBlock())) {
    top.walk<WalkOrder::PostOrder>([&](Operation *op) {
      if (isa_and_nonnull<FIRRTLDialect, CHIRRTLDialect>(op->getDialect()))
        dispatchCHIRRTLVisitor(op);
    });
  }

  if (pendingErase.empty()) {
    markAllAnalysesPreserved();
  } else {
    // Users were collected after what they use, so erasing from the back
    // removes every user before its definition. An operation still in use
    // (by what an error left behind, or by an operation this pass does not
    // rewrite) is kept: erasing it would leave its users dangling.
    for (Operation *op : llvm::reverse(pendingErase)) {
      if (!op->use_empty()) {
        if (!failed)
          op->emitOpError("is still used after lowering");
        failed = true;
        continue;
      }
      op->erase();
    }
  }

  constants.clear();
  invalidValues.clear();
  pendingErase.clear();
  accessDirections.clear();
  readMap.clear();
  writeMap.clear();
  if (failed)
    signalPassFailure();
}

