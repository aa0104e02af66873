#include "norvex/Dialect/Emit/EmitDialect.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Transforms/Passes.h"

void norvex::registerAllDialects(mlir::DialectRegistry &registry) {
  registry.insert<firrtl::FIRRTLDialect, chirrtl::CHIRRTLDialect,
                  hw::HWDialect, sv::SVDialect>();
  registry.insert<emit::EmitDialect>();
}

void norvex::registerAllPasses() { firrtl::registerFIRRTLPasses(); }
