//===- MemorySummary.cpp - the summary of a memory, with its diagnostic ---===//
//
// The summary of a memory as the memory passes use it: the dialect's summary
// of the memory's shape, plus the diagnostic for a data width that is not
// known.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRMemory.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Transforms/Passes.h"

using namespace norvex;
using namespace norvex::firrtl;

FirMemory getSummary(MemOp op) {
  FirMemory summary = op.getSummary();
  // Only an unknown width is an error. A zero-width memory is well formed: it
  // keeps dataWidth 0, which tells the lowering to leave it to the register
  // conversion, and reports nothing.
  if (auto dataType = op.getDataType();
      dataType && dataType.getBitWidthOrSentinel() < 0)
    op.emitError("'firrtl.mem' should have simple type and known width");
  return summary;
}
