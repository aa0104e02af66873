// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-add-seqmem-ports))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-add-seqmem-ports))' > %t.1
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-add-seqmem-ports))' > %t.2
// RUN: diff %t.1 %t.2
// RUN: norvex-opt %s --split-input-file --print-pass-counters -o /dev/null --pass-pipeline='builtin.module(firrtl.circuit(firrtl-add-seqmem-ports))' 2>&1 | FileCheck %s --check-prefix=COUNT

// The statistic counts the user ports of each run (2 + 2 + 1 + 0 over the
// circuits below), not the ports inserted.
// COUNT: firrtl-add-seqmem-ports num-added-ports = 5

// Ports a (input, width 1) and b (output, width 2), in that order: reversed,
// b comes first. Every memory module of the design gets b then a and the
// extraPorts list; a module instantiating two memories gets sram_0_b,
// sram_0_a, sram_1_b, sram_1_a, wired to the instances (outputs from the
// instance, inputs into it). The design under test (here the top module)
// marks its new ports DontTouch. The annotations are consumed.
// CHECK-LABEL: firrtl.circuit "Two"
// CHECK-NOT:   AddSeqMemPort
// CHECK:       firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>, output b: !firrtl.UInt<2>, input a: !firrtl.UInt<1>) <{{.*}}> extraPorts [{direction = "output", name = "b", width = 2 : ui32}, {direction = "input", name = "a", width = 1 : ui32}]
// CHECK:       firrtl.module @Two(output %sram_0_b: !firrtl.UInt<2> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], input %sram_0_a: !firrtl.UInt<1> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], output %sram_1_b: !firrtl.UInt<2> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], input %sram_1_a: !firrtl.UInt<1> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]) {
// CHECK-NEXT:    %x.R0_addr, %x.b, %x.a = firrtl.instance "x" @M(
// CHECK-NEXT:    firrtl.matchingconnect %sram_0_b, %x.b
// CHECK-NEXT:    firrtl.matchingconnect %x.a, %sram_0_a
// CHECK-NEXT:    %y.R0_addr, %y.b, %y.a = firrtl.instance "y" @M(
// CHECK-NEXT:    firrtl.matchingconnect %sram_1_b, %y.b
// CHECK-NEXT:    firrtl.matchingconnect %y.a, %sram_1_a
// CHECK-NEXT:  }
firrtl.circuit "Two" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = true, width = 1 : i64},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "b", input = false, width = 2 : i64}]} {
  firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>) <depth 2, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module @Two() {
    %x.R0_addr = firrtl.instance "x" @M(input R0_addr: !firrtl.UInt<1>)
    %y.R0_addr = firrtl.instance "y" @M(input R0_addr: !firrtl.UInt<1>)
  }
}

// -----

// A sub-module that already carries two memories' ports, then a memory
// instantiated directly: sram_0 and sram_1 come from the sub-module,
// sram_2 from the memory, in walk order. Only the design under test (@Dut)
// marks its ports; its instance in the top module ties the new input to
// zero and leaves the output alone. An output connected inside a when also
// gets an invalid default at the start of the body. The memory module
// instantiated only outside the design is left alone.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK:       firrtl.memmodule @Outside(input R0_addr: !firrtl.UInt<1>) <
// CHECK-NOT:   extraPorts
// CHECK:       firrtl.module @Sub(input %c: !firrtl.UInt<1>, output %sram_0_b: !firrtl.UInt<2>, input %sram_0_a: !firrtl.UInt<1>, output %sram_1_b: !firrtl.UInt<2>, input %sram_1_a: !firrtl.UInt<1>) {
// CHECK-NEXT:    %[[INV:.+]] = firrtl.invalidvalue : !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.matchingconnect %sram_1_b, %[[INV]]
// CHECK-NEXT:    firrtl.matchingconnect %sram_0_b, %[[INV]]
// CHECK-NEXT:    firrtl.when %c
// CHECK-NEXT:      %x.R0_addr, %x.b, %x.a = firrtl.instance "x" @M(
// CHECK-NEXT:      firrtl.matchingconnect %sram_0_b, %x.b
// CHECK-NEXT:      firrtl.matchingconnect %x.a, %sram_0_a
// CHECK-NEXT:      %y.R0_addr, %y.b, %y.a = firrtl.instance "y" @M(
// CHECK-NEXT:      firrtl.matchingconnect %sram_1_b, %y.b
// CHECK:       firrtl.module @Dut(output %sram_0_b: !firrtl.UInt<2> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], input %sram_0_a: {{.*}}, output %sram_1_b: {{.*}}, input %sram_1_a: {{.*}}, output %sram_2_b: {{.*}}, input %sram_2_a: !firrtl.UInt<1> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]) attributes
// CHECK-NEXT:    %s.c, %s.sram_0_b, %s.sram_0_a, %s.sram_1_b, %s.sram_1_a = firrtl.instance "s" @Sub(
// CHECK-NEXT:    firrtl.matchingconnect %sram_0_b, %s.sram_0_b
// CHECK-NEXT:    firrtl.matchingconnect %s.sram_0_a, %sram_0_a
// CHECK-NEXT:    firrtl.matchingconnect %sram_1_b, %s.sram_1_b
// CHECK-NEXT:    firrtl.matchingconnect %s.sram_1_a, %sram_1_a
// CHECK-NEXT:    %z.R0_addr, %z.b, %z.a = firrtl.instance "z" @M(
// CHECK-NEXT:    firrtl.matchingconnect %sram_2_b, %z.b
// CHECK-NEXT:    firrtl.matchingconnect %z.a, %sram_2_a
// CHECK-NEXT:  }
// CHECK:       firrtl.module @Top() {
// CHECK-NEXT:    %dut.sram_0_b, %dut.sram_0_a, %dut.sram_1_b, %dut.sram_1_a, %dut.sram_2_b, %dut.sram_2_a = firrtl.instance "dut" @Dut(
// CHECK-NEXT:    %[[Z0:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %dut.sram_0_a, %[[Z0]]
// CHECK-NEXT:    %[[Z1:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %dut.sram_1_a, %[[Z1]]
// CHECK-NEXT:    %[[Z2:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %dut.sram_2_a, %[[Z2]]
// CHECK-NEXT:    firrtl.instance "o" @Outside(
// CHECK-NEXT:  }
firrtl.circuit "Top" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = true, width = 1 : i64},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "b", input = false, width = 2 : i64}]} {
  firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>) <depth 2, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.memmodule @Outside(input R0_addr: !firrtl.UInt<1>) <depth 2, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module @Sub(input %c: !firrtl.UInt<1>) {
    firrtl.when %c : !firrtl.UInt<1> {
      %x.R0_addr = firrtl.instance "x" @M(input R0_addr: !firrtl.UInt<1>)
      %y.R0_addr = firrtl.instance "y" @M(input R0_addr: !firrtl.UInt<1>)
    }
  }
  firrtl.module @Dut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    %s.c = firrtl.instance "s" @Sub(input c: !firrtl.UInt<1>)
    %z.R0_addr = firrtl.instance "z" @M(input R0_addr: !firrtl.UInt<1>)
  }
  firrtl.module @Top() {
    firrtl.instance "dut" @Dut()
    %o.R0_addr = firrtl.instance "o" @Outside(input R0_addr: !firrtl.UInt<1>)
  }
}

// -----

// The listing file: one line per path from the design under test to a
// memory instance, numbering the design module and each path as symbols.
// The memory instances get inner symbols and a tracker on their path. The
// directory comes from the metadata directory annotation, which stays.
// CHECK-LABEL: firrtl.circuit "File"
// CHECK-SAME:    {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = "meta/dir"}
// CHECK-NEXT:  hw.hierpath private @[[P1:.+]] [@File::@w, @W::@m]
// CHECK-NEXT:  hw.hierpath private @[[P2:.+]] [@File::@v, @W::@m]
// CHECK-NEXT:  hw.hierpath private @[[P3:.+]] [@File::@n]
// CHECK:       firrtl.instance "m" @M({{.*}}) sym @m attributes {annotations = [{class = "norvex.tracker", id = distinct[{{.*}}]<>, norvex.nonlocal = @[[P1]]}, {class = "norvex.tracker", id = distinct[{{.*}}]<>, norvex.nonlocal = @[[P2]]}]}
// CHECK:       firrtl.instance "w" @W({{.*}}) sym @w
// CHECK:       firrtl.instance "v" @W({{.*}}) sym @v
// CHECK:       firrtl.instance "n" @M({{.*}}) sym @n attributes {annotations = [{class = "norvex.tracker", id = distinct[{{.*}}]<>, norvex.nonlocal = @[[P3]]}]}
// CHECK:       emit.file "meta/dir/ports.txt" {
// CHECK-NEXT:    sv.verbatim "0 -> {{[{][{]0[}][}]}}.{{[{][{]1[}][}]}}\0A1 -> {{[{][{]0[}][}]}}.{{[{][{]2[}][}]}}\0A2 -> {{[{][{]0[}][}]}}.{{[{][{]3[}][}]}}\0A" symbols [@File, @[[P1]], @[[P2]], @[[P3]]]
// CHECK-NEXT:  }
// CHECK-NEXT: }
firrtl.circuit "File" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = "meta/dir"},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "ports.txt"},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = true, width = 1 : i64}]} {
  firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>) <depth 2, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module @W() {
    %m.R0_addr = firrtl.instance "m" @M(input R0_addr: !firrtl.UInt<1>)
  }
  firrtl.module @File() {
    firrtl.instance "w" @W()
    firrtl.instance "v" @W()
    %n.R0_addr = firrtl.instance "n" @M(input R0_addr: !firrtl.UInt<1>)
  }
}

// -----

// An absolute metadata directory does not matter when no file is asked for.
// CHECK-LABEL: firrtl.circuit "NoFile"
// CHECK-NOT:   emit.file
firrtl.circuit "NoFile" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = "/abs"}]} {
  firrtl.module @NoFile() {}
}

// -----

// A requested file is made, empty, without port annotations; nothing else
// changes. The default directory is "metadata".
// CHECK-LABEL: firrtl.circuit "Empty"
// CHECK:       firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>) <{{[^>]*}}>{{$}}
// CHECK:       emit.file "metadata/ports.txt" {
// CHECK-NEXT:    sv.verbatim ""{{$}}
// CHECK-NEXT:  }
firrtl.circuit "Empty" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "ports.txt"}]} {
  firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>) <depth 2, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module @Empty() {
    %n.R0_addr = firrtl.instance "n" @M(input R0_addr: !firrtl.UInt<1>)
  }
}
