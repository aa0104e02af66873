/*
 * Adds the dialects to a registry supplied by the caller and hands pass registration over to the
 * FIRRTL pass library.
 */
#include "norvex/Dialect/Emit/EmitDialect.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/Debug/DebugDialect.h"
#include "norvex/Dialect/OM/OMDialect.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Dialect/Seq/SeqDialect.h"
#include "norvex/Dialect/Sim/SimDialect.h"
#include "norvex/Transforms/Passes.h"

void norvex::registerAllDialects(mlir::DialectRegistry &registry) {
  // Inserting only records how to create each dialect; a context loads it later, when it is needed
  // or explicitly requested.
  registry.insert<firrtl::FIRRTLDialect, chirrtl::CHIRRTLDialect,
                  hw::HWDialect, sv::SVDialect>();
  registry.insert<emit::EmitDialect>();
  registry.insert<seq::SeqDialect>();
  registry.insert<debug::DebugDialect>();
  registry.insert<sim::SimDialect>();
  registry.insert<om::OMDialect>();
}

void norvex::registerAllPasses() { firrtl::registerFIRRTLPasses(); }
