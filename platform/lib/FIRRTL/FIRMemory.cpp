//===- FIRMemory.cpp - the shape summary of a memory ----------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/DenseMap.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

// Counts the ports by kind in result order, groups write ports by clock, and combines this with
// the op's own attributes into one value.
FirMemory MemOp::getSummary() {
  uint64_t numReadPorts = 0, numWritePorts = 0, numReadWritePorts = 0;
  llvm::SmallDenseMap<Value, int32_t> clockIDs;
  SmallVector<int32_t> writeClockIDs;

  for (size_t i = 0, e = getNumResults(); i != e; ++i) {
    switch (getPortKind(i)) {
    case PortKind::Read:
      ++numReadPorts;
      break;
    case PortKind::Write: {
      // The first access of the port's "clk" field (index 2) in use-list
      // order; every connect driving it gives one clock number, the number
      // of the write port where that clock was first seen.
      SubfieldOp clockField;
      // The search stops at the first matching subfield, so further accesses to the same clock
      // field are not looked at.
      for (Operation *user : getResult(i).getUsers()) {
        auto field = dyn_cast<SubfieldOp>(user);
        if (field && field.getFieldIndex() == 2) {
          clockField = field;
          break;
        }
      }
      if (clockField) {
        Value clockValue = clockField.getResult();
        for (Operation *user : clockValue.getUsers()) {
          auto connect = dyn_cast<FConnectLike>(user);
          // A connect that reads the clock field has it as its source, so only those with the
          // field as destination count as drivers.
          if (!connect || connect.getDest() != clockValue)
            continue;
          // try_emplace keeps an existing entry. Write ports clocked by a, b, a try the numbers 0,
          // 1, 2 and record 0, 1, 0. Keys are the connected values themselves, so two different
          // values get different numbers. A port whose clock is not driven adds no entry.
          auto [it, inserted] = clockIDs.try_emplace(
              connect.getSrc(), static_cast<int32_t>(numWritePorts));
          writeClockIDs.push_back(it->second);
        }
      }
      ++numWritePorts;
      break;
    }
    case PortKind::ReadWrite:
    case PortKind::Debug:
      ++numReadWritePorts;
      break;
    }
  }

  // Stays -1 without a data type. Negative sentinels and zero are both stored as width 0 below.
  int64_t width = -1;
  if (auto dataType = getDataType())
    width = dataType.getBitWidthOrSentinel();
  uint64_t maskBits = getMaskBits();

  // The fields are filled by position, so this order must follow the struct. A mask counts only
  // above one bit: maskBits 1 gives false, 4 gives true.
  return FirMemory{numReadPorts,
                   numWritePorts,
                   numReadWritePorts,
                   width > 0 ? static_cast<uint64_t>(width) : 0,
                   getDepth(),
                   getReadLatency(),
                   getWriteLatency(),
                   maskBits,
                   seq::symbolizeRUW(static_cast<uint32_t>(getRuw()))
                       .value_or(seq::RUW::Undefined),
                   seq::WUW::PortOrder,
                   std::move(writeClockIDs),
                   getNameAttr(),
                   maskBits > 1,
                   getInitAttr(),
                   getPrefixAttr(),
                   getLoc(),
                   /*isInDut=*/false,
                   /*op=*/nullptr};
}
