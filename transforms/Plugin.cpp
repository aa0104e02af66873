// Entry points through which mlir-opt (--load-dialect-plugin,
// --load-pass-plugin) loads this library.
#include "mlir/Tools/Plugins/DialectPlugin.h"
#include "mlir/Tools/Plugins/PassPlugin.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/Config/llvm-config.h"

// C linkage keeps the symbol name unmangled, since the loader looks the function up by name. Weak
// linkage lets another definition of the same symbol be linked in without a clash.
extern "C" LLVM_ATTRIBUTE_WEAK ::mlir::DialectPluginLibraryInfo
mlirGetDialectPluginInfo() {
  return {MLIR_PLUGIN_API_VERSION, "NORVEX", LLVM_VERSION_STRING,
          [](mlir::DialectRegistry *registry) {
            norvex::registerAllDialects(*registry);
          }};
}

extern "C" LLVM_ATTRIBUTE_WEAK ::mlir::PassPluginLibraryInfo
mlirGetPassPluginInfo() {
  // The loader checks the API version before it runs the callback.
  return {MLIR_PLUGIN_API_VERSION, "NORVEX", LLVM_VERSION_STRING,
          []() { norvex::registerAllPasses(); }};
}
