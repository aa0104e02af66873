//===- PassFrameTestPasses.td - passes that exist only for the frame test -===//

include "mlir/Pass/PassBase.td"

def FrameTestPass : Pass<"norvex-frame-test", "mlir::ModuleOp"> {
  let summary = "Count the operations of a module";
  let dependentDialects = ["norvex::hw::HWDialect"];
  let options = [
    Option<"level", "level", "unsigned", "1", "How much to do">,
    Option<"tag", "tag", "std::string", "\"none\"", "A label">,
  ];
  let statistics = [
    Statistic<"numOps", "num-ops", "Number of operations seen">,
  ];
}

def FrameTestPlainPass : Pass<"norvex-frame-test-plain"> {
  let summary = "Do nothing";
}
