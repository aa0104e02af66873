// The project's example extended with memories (Inputs/
// memory-passes-example.mlir.in) along the memory road: annotations
// attached, CHIRRTL memories lowered before width inference, types lowered
// with memories kept whole, whens expanded, then read-write inference, data
// flattening, lowering to memory modules, register vectors and extra ports.
// The output verifies and is the same without threads.
// RUN: norvex-opt %S/Inputs/memory-passes-example.mlir.in -o %t.out --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory), firrtl-lower-memory, firrtl-mem-to-reg-of-vec, firrtl-add-seqmem-ports))'
// RUN: norvex-opt %t.out -o /dev/null
// RUN: FileCheck %s --implicit-check-not=chirrtl. < %t.out
// RUN: norvex-opt %S/Inputs/memory-passes-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory), firrtl-lower-memory, firrtl-mem-to-reg-of-vec, firrtl-add-seqmem-ports))' | cmp - %t.out

// The memory annotations are consumed; the listing file's path runs from
// the design under test (Child) through the wrapper instance.
// CHECK-NOT:   rawAnnotations
// CHECK-NOT:   ConvertMemToRegOfVec
// CHECK-NOT:   AddSeqMemPort
// CHECK:       firrtl.circuit "Top" {
// CHECK-NEXT:    hw.hierpath private @[[PATH:.+]] [@Child::@table, @table::@table_ext]
// Top instantiates the design twice and ties its extra input to zero.
// CHECK:         %left.reset, {{.*}}, %left.mem, %left.sram_0_extra = firrtl.instance "left" @Child(
// CHECK-NEXT:    %[[Z:.+]] = firrtl.constant 0 : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %left.sram_0_extra, %[[Z]]
// The sequential memory: a wrapper around its memory module, which carries
// the extra port; the combinational one became a register vector.
// CHECK:       firrtl.module private @table(input %R0_addr: !firrtl.UInt<4>, input %R0_en: !firrtl.UInt<1>, input %R0_clk: !firrtl.Clock, output %R0_data: !firrtl.UInt<8>, input %W0_addr: !firrtl.UInt<4>, input %W0_en: !firrtl.UInt<1>, input %W0_clk: !firrtl.Clock, input %W0_data: !firrtl.UInt<8>, input %sram_0_extra: !firrtl.UInt<4>) {
// CHECK-NEXT:    firrtl.instance "table_ext" @table_ext({{.*}}) sym @table_ext attributes {annotations = [{class = "norvex.tracker", id = distinct[0]<>, norvex.nonlocal = @[[PATH]]}]}
// CHECK:       firrtl.memmodule private @table_ext({{.*}}, input extra: !firrtl.UInt<4>) <depth 16, width 8, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw old> extraPorts [{direction = "input", name = "extra", width = 4 : ui32}]
// CHECK:       firrtl.module @Child({{.*}}, output %mem: !firrtl.UInt<8>, input %sram_0_extra: !firrtl.UInt<4> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}])
// CHECK:         firrtl.instance "table" @table(
// CHECK:         %pairs = firrtl.reg "pairs" clock %{{.+}} droppable : !firrtl.Vec<4, UInt<8>>
// The flattened bundle's two-bit mask writes its two granules separately.
// CHECK:         firrtl.mux
// CHECK:         firrtl.mux
// CHECK:         firrtl.cat
// CHECK-NOT:     firrtl.mem "
// CHECK:       emit.file "metadata/sram.txt" {
// CHECK-NEXT:    sv.verbatim "0 -> {{[{][{]0[}][}]}}.{{[{][{]1[}][}]}}\0A" symbols [@Child, @[[PATH]]]
// CHECK-NEXT:  }
