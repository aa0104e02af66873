// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | FileCheck %s

// mem_a: masked, directly in the DUT and two levels below it; its module
// name takes symbol 0, the DUT 1, the path through A and B 2.
// mem_b: unmasked read-write with a read-under-write behaviour; reuses the
// DUT's index. mem_c: combinational read, described only as an object.
// mem_d: outside the design, only a configuration line. mem_e: one path
// through a layer block, which is left out of its hierarchy.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK:       hw.hierpath private @memHier [@DUT::@a, @A::@b]
// CHECK:       hw.hierpath private @memHier_0 [@DUT::@a]
// CHECK:       emit.file "meta/out/seq_mems.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  {\0A    \22module_name\22: \22{{0}}\22,\0A    \22depth\22: 1024,\0A    \22width\22: 32,\0A    \22masked\22: true,\0A    \22read\22: 1,\0A    \22write\22: 1,\0A    \22readwrite\22: 0,\0A    \22ruw_behavior\22: \22undefined\22,\0A    \22mask_granularity\22: 8,\0A    \22extra_ports\22: [\0A      {\0A        \22name\22: \22user\22,\0A        \22direction\22: \22input\22,\0A        \22width\22: 4\0A      }\0A    ],\0A    \22hierarchy\22: [\0A      \22{{1}}.{{2}}.mem_ext\22,\0A      \22{{1}}.mem_ext\22\0A    ]\0A  },\0A  {\0A    \22module_name\22: \22{{3}}\22,\0A    \22depth\22: 16,\0A    \22width\22: 8,\0A    \22masked\22: false,\0A    \22read\22: 0,\0A    \22write\22: 0,\0A    \22readwrite\22: 1,\0A    \22ruw_behavior\22: \22old\22,\0A    \22extra_ports\22: [],\0A    \22hierarchy\22: [\0A      \22{{1}}.{{4}}.mem_b_ext\22\0A    ]\0A  },\0A  {\0A    \22module_name\22: \22{{5}}\22,\0A    \22depth\22: 2,\0A    \22width\22: 2,\0A    \22masked\22: false,\0A    \22read\22: 1,\0A    \22write\22: 1,\0A    \22readwrite\22: 0,\0A    \22ruw_behavior\22: \22new\22,\0A    \22extra_ports\22: [],\0A    \22hierarchy\22: [\0A      \22{{1}}.e_ext\22\0A    ]\0A  }\0A]" symbols [@mem_a, @DUT, @memHier, @mem_b, @memHier_0, @mem_e]
// CHECK-NEXT:  }
// CHECK-NEXT:  emit.file "mems.conf" {
// CHECK-NEXT{LITERAL}: sv.verbatim "name {{0}} depth 1024 width 32 ports mwrite,read mask_gran 8\0Aname {{1}} depth 16 width 8 ports rw ruw old\0Aname {{2}} depth 8 width 4 ports write,write,read,rw\0Aname {{3}} depth 2 width 2 ports write,read ruw new\0A" symbols [@mem_a, @mem_b, @mem_d, @mem_e]
// CHECK-NEXT:  }
firrtl.circuit "Top" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = "meta/out"}]} {
  firrtl.layer @L bind {}
  firrtl.memmodule private @mem_a() <depth 1024, width 32, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 4, ruw undefined> extraPorts [{name = "user", direction = "input", width = 4 : ui32}]
  firrtl.memmodule private @mem_b() <depth 16, width 8, read 0, write 0, readwrite 1, readLatency 1, writeLatency 1, maskBits 1, ruw old>
  firrtl.memmodule private @mem_c() <depth 16, width 8, read 1, write 1, readwrite 0, readLatency 0, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.memmodule private @mem_d() <depth 8, width 4, read 1, write 2, readwrite 1, readLatency 2, writeLatency 1, maskBits 0, ruw undefined>
  firrtl.memmodule private @mem_e() <depth 2, width 2, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw new>
  firrtl.module private @B() {
    firrtl.instance "mem_ext" @mem_a()
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B()
    firrtl.instance "mem_b_ext" @mem_b()
  }
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "a" @A()
    firrtl.instance "mem_ext" @mem_a()
    firrtl.instance "c_ext" @mem_c()
    firrtl.layerblock @L {
      firrtl.instance "e_layer" @mem_e()
    }
    firrtl.instance "e_ext" @mem_e()
  }
  firrtl.module @Top() {
    firrtl.instance "dut" @DUT()
    firrtl.instance "d_ext" @mem_d()
  }
}

// -----

// A non-string directory silently gives the default; with no memories both
// files are still written, empty.
// CHECK-LABEL: firrtl.circuit "NoMems"
// CHECK:       emit.file "metadata/seq_mems.json" {
// CHECK-NEXT:    sv.verbatim "[]"
// CHECK-NEXT:  }
// CHECK-NEXT:  emit.file "mems.conf" {
// CHECK-NEXT:    sv.verbatim ""
// CHECK-NEXT:  }
firrtl.circuit "NoMems" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = 7}]} {
  firrtl.module @NoMems() {}
}

// -----

// A 64-bit depth with its top bit set is written unsigned in both files.
// CHECK-LABEL: firrtl.circuit "Deep"
// CHECK:       emit.file "metadata/seq_mems.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  {\0A    \22module_name\22: \22{{0}}\22,\0A    \22depth\22: 18446744073709551615,
// CHECK:       emit.file "mems.conf" {
// CHECK-NEXT{LITERAL}: sv.verbatim "name {{0}} depth 18446744073709551615 width 8 ports write,read\0A" symbols [@m]
firrtl.circuit "Deep" {
  firrtl.memmodule private @m() <depth 18446744073709551615, width 8, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module @Deep() {
    firrtl.instance "m_ext" @m()
  }
}
