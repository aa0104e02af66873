//===- FIRMemory.h - the shape summary of a memory --------------*- C++ -*-===//
//
// A summary of the shape of a memory: port counts, width, depth, latencies,
// mask, read/write-under-write behaviour, write clock sharing, initialisation
// and prefix. Memories with equal summaries can share one generated memory
// module; the order over summaries keys tables of such modules.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_FIRMEMORY_H
#define NORVEX_DIALECT_FIRRTL_FIRMEMORY_H

#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/Location.h"
#include "mlir/IR/Operation.h"
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "norvex/Dialect/Seq/SeqEnums.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include <cstdint>
#include <tuple>

namespace norvex::firrtl {

struct FirMemory {
  uint64_t numReadPorts;
  uint64_t numWritePorts;
  /// Read-write and debug ports.
  uint64_t numReadWritePorts;
  /// 0 when the data width is not a positive known number.
  uint64_t dataWidth;
  uint64_t depth;
  uint64_t readLatency;
  uint64_t writeLatency;
  uint64_t maskBits;
  seq::RUW readUnderWrite;
  seq::WUW writeUnderWrite;
  /// One clock number per clock connection of a write port, in write-port
  /// order; a clock first seen on write port k is numbered k.
  llvm::SmallVector<int32_t> writeClockIDs;
  mlir::StringAttr memoryName;
  bool isMasked;
  /// May be null.
  MemoryInitAttr init;
  /// May be null.
  mlir::StringAttr prefix;
  mlir::Location loc;
  bool isInDut;
  /// May be null.
  mlir::Operation *op;

  using Tuple =
      std::tuple<uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                 uint64_t, uint64_t, seq::RUW, seq::WUW,
                 llvm::SmallVector<int32_t>, llvm::StringRef, bool, bool,
                 llvm::StringRef>;

  /// The ordering key: the eight numbers, the two behaviours, the write
  /// clock numbers, the init file name and its binary and inline flags
  /// (empty and false without init), and the prefix (empty without one).
  /// Name, mask flag, location, placement and op are not part of it.
  Tuple getTuple() const {
    llvm::StringRef initFile;
    bool initBinary = false, initInline = false;
    if (init) {
      if (auto filename = init.getFilename())
        initFile = filename.getValue();
      initBinary = init.getIsBinary();
      initInline = init.getIsInline();
    }
    return Tuple(numReadPorts, numWritePorts, numReadWritePorts, dataWidth,
                 depth, readLatency, writeLatency, maskBits, readUnderWrite,
                 writeUnderWrite, writeClockIDs, initFile, initBinary,
                 initInline, prefix ? prefix.getValue() : llvm::StringRef());
  }

  /// Lexicographic order of the tuples.
  bool operator<(const FirMemory &other) const {
    return getTuple() < other.getTuple();
  }

  /// A name for an instance standing for the memory: the memory's name, or
  /// "mem" when it has none. Never null.
  mlir::StringAttr getFirMemoryName() const {
    if (memoryName && !memoryName.getValue().empty())
      return memoryName;
    return mlir::StringAttr::get(loc.getContext(), "mem");
  }
};

} // namespace norvex::firrtl

#endif
