//===- norvex-opt.cpp - the test driver ------------------------------------===//
//
// An mlir-opt style driver with every dialect of the platform layer and every
// pass of the library. --print-pass-counters prints the shadow counters of the
// pass statistics after the run (statistics themselves read 0 in this MLIR).
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Tools/mlir-opt/MlirOptMain.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/Support/CommandLine.h"
#include "llvm/Support/raw_ostream.h"

static llvm::cl::opt<bool>
    printPassCounters("print-pass-counters",
                      llvm::cl::desc("Print the pass statistic counters to the "
                                     "error stream after the run"),
                      llvm::cl::init(false));

int main(int argc, char **argv) {
  mlir::DialectRegistry registry;
  norvex::registerAllDialects(registry);
  norvex::registerAllPasses();
  auto result = mlir::MlirOptMain(argc, argv, "NORVEX FIRRTL pass driver\n",
                                  registry);
  if (printPassCounters)
    norvex::PassCounter::printAll(llvm::errs());
  return mlir::asMainReturnCode(result);
}
