// RUN: norvex-opt %s --verify-diagnostics --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true})'
// RUN: norvex-opt %s --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true})'

// expected-error @below {{metadata emission failed, the option `-repl-seq-mem-file=<filename>` is mandatory for specifying a valid seq mem metadata file}}
firrtl.circuit "NoFile" {
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {}
  firrtl.module @NoFile() {
    firrtl.instance "dut" @DUT()
  }
}
