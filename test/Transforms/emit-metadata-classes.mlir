// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | FileCheck %s

// Memory objects: "deep" lies two levels below the DUT (tracked through A
// and B, the tracker on B) and once under a layer block (untracked); its
// depth has the top bit set and stays non-negative. "direct" lies directly in
// the DUT (untracked). "outside" has empty lists and inDut false.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK:       hw.hierpath private @memHier [@DUT::@a, @A::@b]
// CHECK-NEXT:  hw.hierpath private @dutNLA [@Top::@dut]
// CHECK:       firrtl.instance "b" @B() sym @b attributes {annotations = [{class = "norvex.tracker", id = [[B:distinct\[[0-9]+\]<>]], norvex.nonlocal = @memHier}]}
// CHECK:       firrtl.instance "a" @A() sym @a{{$}}
// CHECK:       firrtl.instance "la" @A(){{$}}
// CHECK:       firrtl.instance "dut" @DUT() sym @dut attributes {annotations = [{class = "norvex.tracker", id = [[D:distinct\[[0-9]+\]<>]], norvex.nonlocal = @dutNLA}]}
// CHECK:       %varnel_metadata = firrtl.object "varnel_metadata"
// CHECK:       firrtl.class @ExtraPortsMemorySchema(input %name_in: !firrtl.String, output %name: !firrtl.String, input %direction_in: !firrtl.String, output %direction: !firrtl.String, input %width_in: !firrtl.Integer, output %width: !firrtl.Integer)
// CHECK:       firrtl.class @MemorySchema(input %name_in: !firrtl.String, output %name: !firrtl.String, input %depth_in: !firrtl.Integer, output %depth: !firrtl.Integer, input %width_in: !firrtl.Integer, output %width: !firrtl.Integer, input %maskBits_in: !firrtl.Integer, output %maskBits: !firrtl.Integer, input %readPorts_in: !firrtl.Integer, output %readPorts: !firrtl.Integer, input %writePorts_in: !firrtl.Integer, output %writePorts: !firrtl.Integer, input %readwritePorts_in: !firrtl.Integer, output %readwritePorts: !firrtl.Integer, input %writeLatency_in: !firrtl.Integer, output %writeLatency: !firrtl.Integer, input %readLatency_in: !firrtl.Integer, output %readLatency: !firrtl.Integer, input %ruwBehavior_in: !firrtl.String, output %ruwBehavior: !firrtl.String, input %hierarchy_in: !firrtl.List<Path>, output %hierarchy: !firrtl.List<Path>, input %inDut_in: !firrtl.Bool, output %inDut: !firrtl.Bool, input %extraPorts_in: !firrtl.List<Class<@ExtraPortsMemorySchema({{.*}})>>, output %extraPorts: !firrtl.List<Class<@ExtraPortsMemorySchema({{.*}})>>, input %preExtInstName_in: !firrtl.List<String>, output %preExtInstName: !firrtl.List<String>)
// CHECK:       firrtl.class @MemoryMetadata(output %deep_field: {{.*}}, output %direct_field: {{.*}}, output %outside_field: {{.*}})
// CHECK-NEXT:    [[N0:%.+]] = firrtl.string "deep_ext"
// CHECK-NEXT:    [[P0:%.+]] = firrtl.path instance [[B]] : !firrtl.Path
// CHECK-NEXT:    [[N1:%.+]] = firrtl.string "deep_ext"
// CHECK-NEXT:    [[P1:%.+]] = firrtl.path reference distinct
// CHECK-NEXT:    [[NAMES:%.+]] = firrtl.list.create [[N0]], [[N1]] : (!firrtl.String, !firrtl.String) -> !firrtl.List<String>
// CHECK-NEXT:    [[PATHS:%.+]] = firrtl.list.create [[P0]], [[P1]] : (!firrtl.Path, !firrtl.Path) -> !firrtl.List<Path>
// CHECK-NEXT:    %deep = firrtl.object "deep"
// CHECK-NEXT:    [[EXTRA:%.+]] = firrtl.list.create  : () -> !firrtl.List<Class<@ExtraPortsMemorySchema
// Each field's value is made right before its assignment.
// CHECK-NEXT:    [[NAME:%.+]] = firrtl.string "deep"
// CHECK-NEXT:    [[F0:%.+]] = firrtl.object.subfield %deep[0]
// CHECK-NEXT:    firrtl.prop.assign [[F0]], [[NAME]] : !firrtl.String
// CHECK-NEXT:    [[DEPTH:%.+]] = firrtl.integer 9223372036854775808
// CHECK-NEXT:    [[F1:%.+]] = firrtl.object.subfield %deep[2]
// CHECK-NEXT:    firrtl.prop.assign [[F1]], [[DEPTH]] : !firrtl.Integer
// CHECK-NEXT:    [[WIDTH:%.+]] = firrtl.integer 32
// CHECK-NEXT:    [[F2:%.+]] = firrtl.object.subfield %deep[4]
// CHECK-NEXT:    firrtl.prop.assign [[F2]], [[WIDTH]] : !firrtl.Integer
// CHECK:         [[RUW:%.+]] = firrtl.string "undefined"
// CHECK-NEXT:    [[F9:%.+]] = firrtl.object.subfield %deep[18]
// CHECK-NEXT:    firrtl.prop.assign [[F9]], [[RUW]] : !firrtl.String
// CHECK-NEXT:    [[F10:%.+]] = firrtl.object.subfield %deep[20]
// CHECK-NEXT:    firrtl.prop.assign [[F10]], [[PATHS]] : !firrtl.List<Path>
// CHECK-NEXT:    [[INDUT:%.+]] = firrtl.bool true
// CHECK-NEXT:    [[F11:%.+]] = firrtl.object.subfield %deep[22]
// CHECK-NEXT:    firrtl.prop.assign [[F11]], [[INDUT]] : !firrtl.Bool
// CHECK-NEXT:    [[F12:%.+]] = firrtl.object.subfield %deep[24]
// CHECK-NEXT:    firrtl.prop.assign [[F12]], [[EXTRA]]
// CHECK-NEXT:    [[F13:%.+]] = firrtl.object.subfield %deep[26]
// CHECK-NEXT:    firrtl.prop.assign [[F13]], [[NAMES]] : !firrtl.List<String>
// CHECK-NEXT:    firrtl.prop.assign %deep_field, %deep
// CHECK-NEXT:    firrtl.string "direct_ext"
// CHECK-NEXT:    firrtl.path reference distinct
// CHECK:         [[ONAMES:%.+]] = firrtl.list.create  : () -> !firrtl.List<String>
// CHECK-NEXT:    [[OPATHS:%.+]] = firrtl.list.create  : () -> !firrtl.List<Path>
// CHECK-NEXT:    %outside = firrtl.object "outside"
// CHECK:         firrtl.bool false
// CHECK:       firrtl.class @Varnel_Metadata(output %memory_field_0: {{.*}}, output %dutModulePath_field_1: !firrtl.List<Path>)
// CHECK-NEXT:    %memory_metadata = firrtl.object "memory_metadata"
// CHECK-NEXT:    firrtl.prop.assign %memory_field_0, %memory_metadata
// CHECK-NEXT:    [[DP:%.+]] = firrtl.path instance [[D]] : !firrtl.Path
// CHECK-NEXT:    [[DL:%.+]] = firrtl.list.create [[DP]] : (!firrtl.Path) -> !firrtl.List<Path>
// CHECK-NEXT:    firrtl.prop.assign %dutModulePath_field_1, [[DL]] : !firrtl.List<Path>
firrtl.circuit "Top" {
  firrtl.layer @L bind {}
  firrtl.memmodule private @deep() <depth 9223372036854775808, width 32, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.memmodule private @direct() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.memmodule private @outside() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module private @B() {
    firrtl.instance "deep_ext" @deep()
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B()
  }
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "a" @A()
    firrtl.layerblock @L {
      firrtl.instance "la" @A()
    }
    firrtl.instance "direct_ext" @direct()
  }
  firrtl.module @Top() {
    firrtl.instance "dut" @DUT()
    firrtl.instance "outside_ext" @outside()
  }
}

// -----

// Extra ports become objects of their schema; the DUT being the top module
// gives an empty DUT path list.
// CHECK-LABEL: firrtl.circuit "Dut"
// CHECK:       firrtl.class @MemoryMetadata(
// CHECK:         %extraPorts = firrtl.object "extraPorts"
// CHECK-NEXT:    [[N:%.+]] = firrtl.string "user"
// CHECK-NEXT:    [[S0:%.+]] = firrtl.object.subfield %extraPorts[0]
// CHECK-NEXT:    firrtl.prop.assign [[S0]], [[N]] : !firrtl.String
// CHECK-NEXT:    [[D:%.+]] = firrtl.string "output"
// CHECK-NEXT:    [[S1:%.+]] = firrtl.object.subfield %extraPorts[2]
// CHECK-NEXT:    firrtl.prop.assign [[S1]], [[D]] : !firrtl.String
// CHECK-NEXT:    [[W:%.+]] = firrtl.integer 4294967295
// CHECK-NEXT:    [[S2:%.+]] = firrtl.object.subfield %extraPorts[4]
// CHECK-NEXT:    firrtl.prop.assign [[S2]], [[W]] : !firrtl.Integer
// CHECK-NEXT:    firrtl.list.create %extraPorts :
// CHECK:       firrtl.class @Varnel_Metadata(output %memory_field_0: {{.*}}, output %dutModulePath_field_1: !firrtl.List<Path>)
// CHECK:         [[E:%.+]] = firrtl.list.create  : () -> !firrtl.List<Path>
// CHECK-NEXT:    firrtl.prop.assign %dutModulePath_field_1, [[E]] : !firrtl.List<Path>
firrtl.circuit "Dut" {
  firrtl.memmodule private @m() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined> extraPorts [{name = "user", direction = "output", width = 4294967295 : ui32}]
  firrtl.module @Dut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "m_ext" @m()
  }
}
