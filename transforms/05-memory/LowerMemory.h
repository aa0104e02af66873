//===- LowerMemory.h - ports of generated memory modules --------*- C++ -*-===//
//
// The port list of the modules that memory lowering generates for a memory
// summary, and the address width they use.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_MEMORY_LOWERMEMORY_H
#define NORVEX_TRANSFORMS_MEMORY_LOWERMEMORY_H

#include "norvex/Dialect/FIRRTL/FIRMemory.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.h"
#include "llvm/ADT/SmallVector.h"
#include <cstdint>

namespace norvex::firrtl {

/// The address width of a memory of `depth` entries: max(1, ceil(log2 depth)).
uint64_t getMemoryAddressWidth(uint64_t depth);

/// The ports of the wrapper and memory module generated for a memory of this
/// summary: per read port R<i>_addr, _en, _clk, _data; per read-write port
/// RW<i>_addr, _en, _clk, _wmode, _wdata, _rdata and, when masked, _wmask;
/// per write port W<i>_addr, _en, _clk, _data and, when masked, _mask.
llvm::SmallVector<PortInfo> getMemoryModulePorts(const FirMemory &mem,
                                                 mlir::MLIRContext *context);

} // namespace norvex::firrtl

#endif
