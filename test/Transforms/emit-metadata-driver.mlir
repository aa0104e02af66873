// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl-emit-metadata)' | FileCheck %s --check-prefix=OFF

// An outer module without a circuit is left alone.
// CHECK-LABEL: module @NoCircuit
// CHECK-NEXT:  }
module @NoCircuit {
}

// -----

// Without any request and without a DUT nothing is created.
// CHECK-LABEL: firrtl.circuit "Plain"
// CHECK-NOT:   firrtl.class
// CHECK:       firrtl.module @Plain() {
// CHECK-NEXT:  }
// CHECK-NOT:   firrtl.class
// OFF-LABEL:   firrtl.circuit "Plain"
// OFF-NEXT:      firrtl.module @Plain() {
// OFF-NEXT:      }
// OFF-NEXT:    }
firrtl.circuit "Plain" {
  firrtl.module @Plain() {}
}

// -----

// A DUT alone gives the top-level class with its path list and the port.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK:       hw.hierpath private @dutNLA [@Top::@dut]
// CHECK:       firrtl.module @Top(input %a: !firrtl.UInt<1>, output %metadataObj: !firrtl.AnyRef) {
// CHECK-NEXT:    firrtl.instance "dut" @DUT() sym @dut attributes {annotations = [{class = "norvex.tracker", id = [[ID:distinct\[[0-9]+\]<>]], norvex.nonlocal = @dutNLA}]}
// CHECK-NEXT:    %varnel_metadata = firrtl.object "varnel_metadata" : !firrtl.Class<@Varnel_Metadata(output dutModulePath_field_0: List<Path>)>
// CHECK-NEXT:    [[CAST:%.+]] = firrtl.object.anyref_cast %varnel_metadata
// CHECK-NEXT:    firrtl.prop.assign %metadataObj, [[CAST]] : !firrtl.AnyRef
// CHECK-NEXT:  }
// CHECK-NEXT:  emit.file "metadata/seq_mems.json" {
// CHECK-NEXT:    sv.verbatim "[]"
// CHECK-NEXT:  }
// CHECK-NEXT:  emit.file "mems.conf" {
// CHECK-NEXT:    sv.verbatim ""
// CHECK-NEXT:  }
// CHECK-NEXT:  firrtl.class @Varnel_Metadata(output %dutModulePath_field_0: !firrtl.List<Path>) {
// CHECK-NEXT:    [[P:%.+]] = firrtl.path instance [[ID]] : !firrtl.Path
// CHECK-NEXT:    [[L:%.+]] = firrtl.list.create [[P]] : (!firrtl.Path) -> !firrtl.List<Path>
// CHECK-NEXT:    firrtl.prop.assign %dutModulePath_field_0, [[L]] : !firrtl.List<Path>
// CHECK-NEXT:  }
// CHECK-NEXT: }
// OFF-LABEL:   firrtl.circuit "Top"
// OFF-NOT:     emit.file
// OFF:         firrtl.class @Varnel_Metadata(
firrtl.circuit "Top" {
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {}
  firrtl.module @Top(input %a: !firrtl.UInt<1>) {
    firrtl.instance "dut" @DUT()
  }
}

// -----

// Classes and files follow the steps: retime, black boxes, memories, top.
// CHECK-LABEL: firrtl.circuit "Order"
// CHECK:       firrtl.module @Order(output %metadataObj: !firrtl.AnyRef)
// CHECK:       firrtl.class @RetimeModulesSchema(
// CHECK:       firrtl.class @RetimeModulesMetadata(
// CHECK:       emit.file "retime.json"
// CHECK:       firrtl.class @MorvaneBlackBoxModulesSchema(
// CHECK:       firrtl.class @MorvaneBlackBoxMetadata(
// CHECK:       emit.file "test.json"
// CHECK:       emit.file "dut.json"
// CHECK:       firrtl.class @ExtraPortsMemorySchema(
// CHECK:       firrtl.class @MemorySchema(
// CHECK:       firrtl.class @MemoryMetadata(
// CHECK:       emit.file "metadata/seq_mems.json"
// CHECK:       emit.file "mems.conf"
// CHECK:       firrtl.class @Varnel_Metadata(output %blackbox_field_0: {{.*}}, output %memory_field_1: {{.*}}, output %retime_field_2: {{.*}})
// CHECK-NEXT:    %blackbox_metadata = firrtl.object "blackbox_metadata"
// CHECK-NEXT:    firrtl.prop.assign %blackbox_field_0, %blackbox_metadata
// CHECK-NEXT:    %memory_metadata = firrtl.object "memory_metadata"
// CHECK-NEXT:    firrtl.prop.assign %memory_field_1, %memory_metadata
// CHECK-NEXT:    %retime_modules_metadata = firrtl.object "retime_modules_metadata"
// CHECK-NEXT:    firrtl.prop.assign %retime_field_2, %retime_modules_metadata
// CHECK-NEXT:  }
// With the memory step off there is no memory file and no memory class.
// OFF-LABEL:   firrtl.circuit "Order"
// OFF-NOT:     MemorySchema
// OFF-NOT:     seq_mems
// OFF:         emit.file "retime.json"
// OFF:         emit.file "test.json"
// OFF:         emit.file "dut.json"
// OFF:         firrtl.class @Varnel_Metadata(output %blackbox_field_0: {{.*}}, output %retime_field_1: {{.*}})
firrtl.circuit "Order" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "retime.json"},
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", filename = "dut.json"},
    {class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", filename = "test.json"}]} {
  firrtl.memmodule private @m() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.extmodule private @E() attributes {defname = "E"}
  firrtl.module private @R() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]} {}
  firrtl.module @Order() {
    firrtl.instance "m" @m()
    firrtl.instance "e" @E()
    firrtl.instance "r" @R()
  }
}

// -----

// A top module that is not a plain module gets no port and no top class.
// CHECK-LABEL: firrtl.circuit "Ext"
// CHECK:       firrtl.extmodule @Ext() defname "X"
// CHECK:       firrtl.class @MorvaneBlackBoxMetadata(output %Ext_field
// CHECK-NOT:   Varnel_Metadata
firrtl.circuit "Ext" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", filename = "bb.json"}]} {
  firrtl.extmodule @Ext() attributes {defname = "X"}
}
