//===- norvex-opt.cpp - the test driver ------------------------------------===//
//
// An mlir-opt style driver with every dialect of the platform layer and every
// pass of the library. --print-pass-counters prints the shadow counters of the
// pass statistics after the run (statistics themselves read 0 in this MLIR).
// Input nested deeper than the parser's stack allows is refused before it is
// parsed.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/DialectRegistry.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Support/FileUtilities.h"
#include "mlir/Tools/mlir-opt/MlirOptMain.h"
#include "norvex/Support/NestingScan.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/Support/CommandLine.h"
#include "llvm/Support/InitLLVM.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/SourceMgr.h"
#include "llvm/Support/ToolOutputFile.h"
#include "llvm/Support/thread.h"
#include "llvm/Support/raw_ostream.h"

static llvm::cl::opt<bool>
    printPassCounters("print-pass-counters",
                      llvm::cl::desc("Print the pass statistic counters to the "
                                     "error stream after the run"),
                      llvm::cl::init(false));

/// Reads the input, refuses it when its brackets nest deeper than the parser
/// can recurse, and otherwise runs it as mlir-opt does.
static mlir::LogicalResult run(int argc, char **argv,
                               mlir::DialectRegistry &registry) {
  auto [inputFilename, outputFilename] = mlir::registerAndParseCLIOptions(
      argc, argv, "NORVEX FIRRTL pass driver\n", registry);
  auto config = mlir::MlirOptMainConfig::createFromCLOptions();
  // Listing dialects or passes reads no input.
  if (config.shouldShowDialects() || config.shouldListPasses())
    return mlir::MlirOptMain(argc, argv, inputFilename, outputFilename,
                             registry);

  std::string errorMessage;
  auto file = mlir::openInputFile(inputFilename, &errorMessage);
  if (!file) {
    llvm::errs() << errorMessage << "\n";
    return mlir::failure();
  }
  if (auto offset = norvex::findExcessiveNesting(file->getBuffer())) {
    llvm::SourceMgr sourceMgr;
    const char *at = file->getBufferStart() + *offset;
    sourceMgr.AddNewSourceBuffer(std::move(file), llvm::SMLoc());
    sourceMgr.PrintMessage(llvm::SMLoc::getFromPointer(at),
                           llvm::SourceMgr::DK_Error,
                           "brackets nest deeper than " +
                               llvm::Twine(norvex::kMaxBracketNesting) +
                               " levels");
    return mlir::failure();
  }
  auto output = mlir::openOutputFile(outputFilename, &errorMessage);
  if (!output) {
    llvm::errs() << errorMessage << "\n";
    return mlir::failure();
  }
  mlir::LogicalResult status =
      mlir::MlirOptMain(output->os(), std::move(file), registry, config);
  // Standard output may be a shared buffered stream: whatever is printed
  // after the run (the pass counters) must follow the IR.
  output->os().flush();
  if (mlir::failed(status))
    return mlir::failure();
  output->keep();
  return mlir::success();
}

int main(int argc, char **argv) {
  llvm::InitLLVM initLLVM(argc, argv);
  mlir::DialectRegistry registry;
  norvex::registerAllDialects(registry);
  norvex::registerAllPasses();
  // The parser recurses once per bracket level; a stack far larger than the
  // default keeps every input the nesting check lets through within it.
  mlir::LogicalResult result = mlir::failure();
  llvm::thread worker(std::optional<unsigned>(norvex::kDriverStackSize),
                      [&] { result = run(argc, argv, registry); });
  worker.join();
  if (printPassCounters)
    norvex::PassCounter::printAll(llvm::errs());
  return mlir::asMainReturnCode(result);
}
