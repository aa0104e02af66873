//===- InferReadWrite.cpp - merge read and write ports --------------------===//
//
// Works on the memories of a module after when blocks have been expanded,
// so that every field has one driver. For each memory:
//
//  1. Wide write masks that are all ones are narrowed to one bit: the memory
//     is rebuilt with one-bit masks tied to 1.
//  2. The write mode of each read-write port is simplified: where the port's
//     enable is a term of the write mode, it is known to be 1 there.
//  3. A memory with exactly one read port and one write port, both with
//     latency 1 and on the same clock, becomes a memory with one read-write
//     port "rw" when the read enable and the write enable each hold a term
//     that is the negation of a term of the other: the two are never active
//     together, and the write-side term becomes the write mode.
//
// "The driver" of a value is the source of its first connect in use-list
// order.
//
//===----------------------------------------------------------------------===//

#include "InferReadWrite.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/STLExtras.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_INFERREADWRITE
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

/// The first connect, in use-list order, whose destination is `value`.
static FConnectLike getFirstDriverConnect(Value value) {
  for (OpOperand &use : value.getUses())
    if (auto connect = dyn_cast<FConnectLike>(use.getOwner()))
      if (connect.getDest() == value)
        return connect;
  return {};
}

Value firrtl::getFirstDriver(Value value) {
  auto connect = getFirstDriverConnect(value);
  return connect ? connect.getSrc() : Value();
}

//===----------------------------------------------------------------------===//
// Bit drivers
//===----------------------------------------------------------------------===//

bool BitDriverTable::compute(Value root) {
  SmallVector<Value> worklist{root};
  // Values whose operands have been pushed; meeting one again before it is
  // done means a cycle, whose bits cannot be known.
  llvm::DenseSet<Value> expanded;
  while (!worklist.empty()) {
    Value v = worklist.back();
    if (drivers.count(v)) {
      worklist.pop_back();
      continue;
    }
    auto type = type_dyn_cast<FIRRTLBaseType>(v.getType());
    if (!type)
      return false;
    auto width = getBitWidth(type);
    if (!width)
      return false;
    Operation *def = v.getDefiningOp();
    if (!def)
      return false;

    if (auto constant = dyn_cast<ConstantOp>(def)) {
      APInt value = constant.getValue();
      if (!value.isAllOnes() && !value.isZero())
        return false;
      drivers[v] = SmallVector<Value>(*width, v);
      worklist.pop_back();
      continue;
    }
    if (auto bits = dyn_cast<BitsPrimOp>(def)) {
      Value input = bits.getInput();
      auto it = drivers.find(input);
      if (it == drivers.end()) {
        if (!expanded.insert(v).second)
          return false;
        worklist.push_back(input);
        continue;
      }
      uint32_t hi = bits.getHi(), lo = bits.getLo();
      if (lo > hi || hi >= it->second.size())
        return false;
      SmallVector<Value> list(it->second.begin() + lo,
                              it->second.begin() + hi + 1);
      drivers[v] = std::move(list);
      worklist.pop_back();
      continue;
    }
    if (auto cat = dyn_cast<CatPrimOp>(def)) {
      SmallVector<Value> pending;
      for (Value operand : cat.getInputs())
        if (!drivers.count(operand))
          pending.push_back(operand);
      if (!pending.empty()) {
        if (!expanded.insert(v).second)
          return false;
        worklist.append(pending.begin(), pending.end());
        continue;
      }
      // The first operand holds the most significant bits: listing the last
      // operand first makes entry i the driver of bit i, as a bit selection
      // reads it.
      SmallVector<Value> list;
      for (Value operand : llvm::reverse(cat.getInputs())) {
        auto &entries = drivers[operand];
        list.append(entries.begin(), entries.end());
      }
      drivers[v] = std::move(list);
      worklist.pop_back();
      continue;
    }
    if (isa<WireOp>(def) && *width == 1) {
      Value driver = getFirstDriver(v);
      drivers[v] = SmallVector<Value>{driver ? driver : v};
      worklist.pop_back();
      continue;
    }
    return false;
  }
  return true;
}

ArrayRef<Value> BitDriverTable::lookup(Value value) const {
  auto it = drivers.find(value);
  if (it == drivers.end())
    return {};
  return it->second;
}

//===----------------------------------------------------------------------===//
// The pass
//===----------------------------------------------------------------------===//

namespace {

struct InferReadWritePass
    : public norvex::firrtl::impl::InferReadWriteBase<InferReadWritePass> {
  void runOnOperation() override;

  void simplifyWmode(MemOp &memOp);
  Value checkComplement(ArrayRef<Value> readTerms, ArrayRef<Value> writeTerms);

  norvex::PassCounter numRWPortMemoriesInferredCounter{
      numRWPortMemoriesInferred, getArgumentName(),
      "num-rw-port-mems-inferred"};

private:
  MemOp narrowMasks(MemOp mem);
  bool isAllOnesMask(Value driver);
  void mergeReadWrite(MemOp mem);

  SmallVector<Operation *> opsToErase;
  BitDriverTable bitDrivers;
};

} // namespace

/// A one-bit constant made at the start of the module body.
static Value createConstantOne(Operation *within, Location loc) {
  auto module = within->getParentOfType<FModuleOp>();
  auto builder = ImplicitLocOpBuilder::atBlockBegin(loc, module.getBodyBlock());
  return ConstantOp::create(builder, UIntType::get(loc.getContext(), 1),
                            APInt(1, 1));
}

/// Whether every port of a write-like kind is used only through fields, so
/// that the memory can be rebuilt field by field.
static bool isUsedThroughFields(Value port) {
  return llvm::all_of(port.getUsers(),
                      [](Operation *user) { return isa<SubfieldOp>(user); });
}

/// The mask width to ask of getTypeForPort for a memory like `portType`'s:
/// 0 when its mask has the shape of the data, else the mask's width.
static size_t getMaskBitsOf(Type portType) {
  auto bundle = type_dyn_cast<BundleType>(portType);
  if (!bundle)
    return 0;
  auto index = bundle.getElementIndex("mask");
  if (!index)
    index = bundle.getElementIndex("wmask");
  if (!index)
    return 0;
  auto mask = type_dyn_cast<UIntType>(bundle.getElementType(*index));
  if (!mask)
    return 0;
  return std::max<int32_t>(mask.getWidthOrSentinel(), 0);
}

bool InferReadWritePass::isAllOnesMask(Value driver) {
  if (!bitDrivers.compute(driver))
    return false;
  auto entries = bitDrivers.lookup(driver);
  if (entries.empty())
    return false;
  // Every bit must come from one and the same constant, and that constant
  // must be all ones. A uniform list of zeros, or of one signal repeated,
  // masks writes off and cannot be replaced by a mask of 1.
  Value first = entries.front();
  if (!llvm::all_of(entries, [&](Value v) { return v == first; }))
    return false;
  auto constant = first.getDefiningOp<ConstantOp>();
  return constant && constant.getValue().getBitWidth() > 0 &&
         constant.getValue().isAllOnes();
}

MemOp InferReadWritePass::narrowMasks(MemOp mem) {
  bool anyWide = false;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    auto kind = mem.getPortKind(i);
    if (kind != MemOp::PortKind::Write && kind != MemOp::PortKind::ReadWrite)
      continue;
    Value port = mem.getResult(i);
    if (!isUsedThroughFields(port))
      return mem;
    for (Operation *user : port.getUsers()) {
      auto field = cast<SubfieldOp>(user);
      if (!field.getFieldName().contains("mask"))
        continue;
      auto width = getBitWidth(type_cast<FIRRTLBaseType>(field.getType()));
      if (width && *width == 1)
        continue;
      anyWide = true;
      // Narrowing ties every mask to 1, so it is sound only when every wide
      // mask of every write-like port already is all ones. A mask without a
      // driver is not known to be.
      Value driver = getFirstDriver(field.getResult());
      if (!driver || !isAllOnesMask(driver))
        return mem;
    }
  }
  if (!anyWide)
    return mem;

  auto *ctx = &getContext();
  ImplicitLocOpBuilder builder(mem.getLoc(), mem);
  FIRRTLBaseType dataType = mem.getDataType();
  SmallVector<Type> portTypes;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i)
    portTypes.push_back(MemOp::getTypeForPort(mem.getDepth(), dataType,
                                              mem.getPortKind(i), 1));
  auto newMem = MemOp::create(
      builder, portTypes, mem.getReadLatency(), mem.getWriteLatency(),
      mem.getDepth(), mem.getRuw(), mem.getPortNames().getValue(),
      mem.getName(), mem.getNameKind(), mem.getAnnotations(),
      mem.getPortAnnotations(), mem.getInnerSymAttr(), mem.getInitAttr(),
      mem.getPrefixAttr());

  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    Value oldPort = mem.getResult(i);
    Value newPort = newMem.getResult(i);
    auto kind = mem.getPortKind(i);
    if (kind == MemOp::PortKind::Read || kind == MemOp::PortKind::Debug) {
      oldPort.replaceAllUsesWith(newPort);
      continue;
    }
    auto users = llvm::to_vector(oldPort.getUsers());
    for (Operation *user : users) {
      auto field = cast<SubfieldOp>(user);
      ImplicitLocOpBuilder fieldBuilder(field.getLoc(), field);
      Value newField =
          SubfieldOp::create(fieldBuilder, newPort, field.getFieldIndex());
      if (field.getFieldName().contains("mask")) {
        auto wire = WireOp::create(fieldBuilder, field.getType(), "",
                                   NameKindEnum::DroppableName,
                                   fieldBuilder.getArrayAttr({}),
                                   hw::InnerSymAttr(), false);
        field.getResult().replaceAllUsesWith(wire.getResult());
        Value one = ConstantOp::create(fieldBuilder, UIntType::get(ctx, 1),
                                       APInt(1, 1));
        emitConnect(fieldBuilder, newField, one);
      } else {
        field.getResult().replaceAllUsesWith(newField);
      }
      opsToErase.push_back(field);
    }
  }
  opsToErase.push_back(mem);
  return newMem;
}

void InferReadWritePass::simplifyWmode(MemOp &memOp) {
  for (size_t i = 0, e = memOp.getNumResults(); i != e; ++i) {
    if (memOp.getPortKind(i) != MemOp::PortKind::ReadWrite)
      continue;
    SubfieldOp enField, wmodeField;
    for (Operation *user : memOp.getResult(i).getUsers()) {
      auto field = dyn_cast<SubfieldOp>(user);
      if (!field)
        continue;
      StringRef name = field.getFieldName();
      if (name.contains("wmode"))
        wmodeField = field;
      else if (name.contains("en"))
        enField = field;
    }
    if (!enField || !wmodeField)
      continue;
    Value en = getFirstDriver(enField.getResult());
    FConnectLike wmodeConnect = getFirstDriverConnect(wmodeField.getResult());
    if (!en || !wmodeConnect)
      continue;
    Value one = createConstantOne(memOp, memOp.getLoc());

    // Only logic that feeds nothing but the write mode may change: a value
    // is entered only when the operation the walk came from is its one
    // reader (connects into a wire do not read it), and declarations that
    // hold state or stand for other modules are never rewritten.
    auto hasOnlyReader = [](Value v, Operation *from, bool isWire) {
      for (OpOperand &use : v.getUses()) {
        Operation *owner = use.getOwner();
        if (isWire)
          if (auto connect = dyn_cast<FConnectLike>(owner))
            if (connect.getDest() == v)
              continue;
        if (owner != from)
          return false;
      }
      return true;
    };
    SmallVector<std::pair<Value, Operation *>> stack{
        {wmodeConnect.getSrc(), wmodeConnect}};
    llvm::DenseSet<Value> visited;
    while (!stack.empty()) {
      auto [value, from] = stack.pop_back_val();
      if (!visited.insert(value).second)
        continue;
      bool stop = false;
      while (value.getDefiningOp<WireOp>()) {
        if (!hasOnlyReader(value, from, /*isWire=*/true)) {
          stop = true;
          break;
        }
        auto connect = getFirstDriverConnect(value);
        if (!connect) {
          stop = true;
          break;
        }
        from = connect;
        value = connect.getSrc();
        if (!visited.insert(value).second) {
          stop = true;
          break;
        }
      }
      if (stop)
        continue;
      Operation *def = value.getDefiningOp();
      if (!def || !hasOnlyReader(value, from, /*isWire=*/false))
        continue;
      if (isa<RegOp, RegResetOp, InstanceOp, InstanceChoiceOp, MemOp>(def))
        continue;
      for (OpOperand &operand : def->getOpOperands()) {
        if (operand.get() == en)
          operand.set(one);
        else
          stack.push_back({operand.get(), def});
      }
    }
  }
}

Value InferReadWritePass::checkComplement(ArrayRef<Value> readTerms,
                                          ArrayRef<Value> writeTerms) {
  for (Value a : readTerms)
    for (Value b : writeTerms) {
      if (auto notOp = a.getDefiningOp<NotPrimOp>())
        if (notOp.getInput() == b)
          return b;
      if (auto notOp = b.getDefiningOp<NotPrimOp>())
        if (notOp.getInput() == a)
          return b;
    }
  return {};
}

/// The terms of an enable: the values whose conjunction it is, found
/// through nodes, `and`, `mux(c, x, 0)` and drivers.
static SmallVector<Value> getEnableTerms(Value enable) {
  SmallVector<Value> terms;
  SmallVector<Value> worklist{enable};
  llvm::DenseSet<Value> seen;
  while (!worklist.empty()) {
    Value v = worklist.pop_back_val();
    if (!seen.insert(v).second)
      continue;
    terms.push_back(v);
    if (auto node = v.getDefiningOp<NodeOp>()) {
      worklist.push_back(node.getInput());
      continue;
    }
    if (auto andOp = v.getDefiningOp<AndPrimOp>()) {
      worklist.push_back(andOp.getLhs());
      worklist.push_back(andOp.getRhs());
      continue;
    }
    if (auto mux = v.getDefiningOp<MuxPrimOp>()) {
      auto low = mux.getLow().getDefiningOp<ConstantOp>();
      if (low && low.getValue().isZero()) {
        worklist.push_back(mux.getSel());
        worklist.push_back(mux.getHigh());
      }
      continue;
    }
    if (Value driver = getFirstDriver(v))
      worklist.push_back(driver);
  }
  return terms;
}

void InferReadWritePass::mergeReadWrite(MemOp mem) {
  size_t numRead, numWrite, numReadWrite, numDebug;
  mem.getNumPorts(numRead, numWrite, numReadWrite, numDebug);
  if (numRead != 1 || numWrite != 1 || numReadWrite != 0 ||
      mem.getReadLatency() != 1 || mem.getWriteLatency() != 1)
    return;

  auto *ctx = &getContext();
  SmallVector<Type> portTypes;
  SmallVector<Attribute> portNames, portAnnotations;
  SmallVector<Attribute> readAnnos, writeAnnos;
  SmallVector<Value> readTerms, writeTerms;
  Value readClock, writeClock;
  size_t readIndex = 0, writeIndex = 0;
  SmallVector<size_t> debugIndices;
  for (size_t i = 0, e = mem.getNumResults(); i != e; ++i) {
    auto kind = mem.getPortKind(i);
    if (kind == MemOp::PortKind::Debug) {
      portNames.push_back(mem.getPortNameAttr(i));
      portTypes.push_back(mem.getResult(i).getType());
      portAnnotations.push_back(mem.getPortAnnotation(i));
      debugIndices.push_back(i);
      continue;
    }
    Value port = mem.getResult(i);
    // Every use is redirected field by field; a port used whole stays.
    if (!isUsedThroughFields(port))
      return;
    bool isRead = kind == MemOp::PortKind::Read;
    (isRead ? readIndex : writeIndex) = i;
    auto annos = mem.getPortAnnotation(i);
    auto &into = isRead ? readAnnos : writeAnnos;
    into.append(annos.begin(), annos.end());
    for (Operation *user : port.getUsers()) {
      auto field = cast<SubfieldOp>(user);
      StringRef name = field.getFieldName();
      if (name == "clk")
        (isRead ? readClock : writeClock) = getFirstDriver(field.getResult());
      else if (name == "en")
        (isRead ? readTerms : writeTerms) = getEnableTerms(field.getResult());
    }
  }

  // The clocks are the same value, or their driver chains meet.
  if (!readClock || !writeClock)
    return;
  llvm::DenseSet<Value> readChain;
  for (Value v = readClock; v && readChain.insert(v).second;
       v = getFirstDriver(v))
    ;
  bool sameClock = false;
  llvm::DenseSet<Value> writeChain;
  for (Value v = writeClock; v && writeChain.insert(v).second;
       v = getFirstDriver(v))
    if (readChain.count(v)) {
      sameClock = true;
      break;
    }
  if (!sameClock)
    return;

  Value complement = checkComplement(readTerms, writeTerms);
  if (!complement)
    return;

  ImplicitLocOpBuilder builder(mem.getLoc(), mem);
  FIRRTLBaseType dataType = mem.getDataType();
  portTypes.push_back(MemOp::getTypeForPort(
      mem.getDepth(), dataType, MemOp::PortKind::ReadWrite,
      getMaskBitsOf(mem.getResult(writeIndex).getType())));
  portNames.push_back(StringAttr::get(ctx, "rw"));
  SmallVector<Attribute> rwAnnos(readAnnos);
  rwAnnos.append(writeAnnos.begin(), writeAnnos.end());
  portAnnotations.push_back(ArrayAttr::get(ctx, rwAnnos));
  auto newMem = MemOp::create(
      builder, portTypes, mem.getReadLatency(), mem.getWriteLatency(),
      mem.getDepth(), RUWBehavior::Undefined, portNames, mem.getName(),
      mem.getNameKind(), mem.getAnnotations(),
      ArrayAttr::get(ctx, portAnnotations), mem.getInnerSymAttr(),
      mem.getInitAttr(), mem.getPrefixAttr());
  ++numRWPortMemoriesInferredCounter;

  Value rw = newMem.getResult(debugIndices.size());
  Value addr = SubfieldOp::create(builder, rw, "addr");
  Value en = SubfieldOp::create(builder, rw, "en");
  Value clk = SubfieldOp::create(builder, rw, "clk");
  Value rdata = SubfieldOp::create(builder, rw, "rdata");
  Value wmode = SubfieldOp::create(builder, rw, "wmode");
  Value wdata = SubfieldOp::create(builder, rw, "wdata");
  Value wmask = SubfieldOp::create(builder, rw, "wmask");
  auto makeWire = [&](Type type, StringRef name) -> Value {
    return WireOp::create(builder, type, name, NameKindEnum::DroppableName,
                          builder.getArrayAttr({}), hw::InnerSymAttr(), false)
        .getResult();
  };
  Value readAddr = makeWire(addr.getType(), "readAddr");
  Value writeAddr = makeWire(addr.getType(), "writeAddr");
  Value writeEnable = makeWire(en.getType(), "writeEnable");
  Value readEnable = makeWire(en.getType(), "readEnable");
  Value writeClockWire = makeWire(clk.getType(), "");

  emitConnect(builder, addr,
              MuxPrimOp::create(builder, writeEnable, writeAddr, readAddr));
  emitConnect(builder, en, OrPrimOp::create(builder, readEnable, writeEnable));
  // The write mode is connected at the end of the block, after everything
  // that computes the complementary term.
  auto endBuilder = ImplicitLocOpBuilder::atBlockEnd(
      mem.getLoc(), wmode.getDefiningOp()->getBlock());
  emitConnect(endBuilder, wmode, complement);

  auto redirect = [&](size_t index, bool isRead) {
    Value port = mem.getResult(index);
    auto users = llvm::to_vector(port.getUsers());
    for (Operation *user : users) {
      auto field = cast<SubfieldOp>(user);
      StringRef name = field.getFieldName();
      Value replacement;
      if (name == "addr")
        replacement = isRead ? readAddr : writeAddr;
      else if (name == "en")
        replacement = isRead ? readEnable : writeEnable;
      else if (name == "clk")
        replacement = isRead ? clk : writeClockWire;
      else if (name == "data")
        replacement = isRead ? rdata : wdata;
      else if (name == "mask")
        replacement = wmask;
      if (replacement)
        field.getResult().replaceAllUsesWith(replacement);
      opsToErase.push_back(field);
    }
  };
  redirect(readIndex, /*isRead=*/true);
  redirect(writeIndex, /*isRead=*/false);
  for (auto [newIndex, oldIndex] : llvm::enumerate(debugIndices))
    mem.getResult(oldIndex).replaceAllUsesWith(newMem.getResult(newIndex));

  simplifyWmode(newMem);
  opsToErase.push_back(mem);
}

void InferReadWritePass::runOnOperation() {
  FModuleOp module = getOperation();
  // Drivers are only known once when blocks are gone: refuse the module
  // before anything is changed.
  auto result = module.walk<WalkOrder::PostOrder>([](WhenOp when) {
    when.emitOpError(
        "is unsupported by InferReadWrite as this pass cannot trace signal "
        "drivers in their presence. Please run `ExpandWhens` to remove these "
        "operations before running this pass.");
    return WalkResult::interrupt();
  });
  if (result.wasInterrupted()) {
    signalPassFailure();
    return;
  }

  module.walk<WalkOrder::PostOrder>([&](MemOp mem) {
    MemOp current = narrowMasks(mem);
    simplifyWmode(current);
    mergeReadWrite(current);
  });

  for (Operation *op : opsToErase)
    if (op->use_empty())
      op->erase();
  opsToErase.clear();
  bitDrivers.clear();
}
