// Hundreds of modules under a design under test, each with a sequential or
// combinational CHIRRTL memory (some of bundle data), and a few memories
// outside the design (bench/gen-circuit.py --memory-design), taken along
// the memory road (bench/memory-road.txt). The output verifies, holds no
// CHIRRTL operation, and has one memory module per distinct sequential
// shape in the design plus one per sequential memory outside it (the
// generated FileCheck lines); it is the same with and without threads.
// RUN: python3 %S/../../bench/gen-circuit.py 1 --memory-design > %t.mlir
// RUN: norvex-opt %t.mlir -o %t.out --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory), firrtl-lower-memory, firrtl-mem-to-reg-of-vec, firrtl-add-seqmem-ports))'
// RUN: norvex-opt %t.out -o /dev/null
// RUN: FileCheck %t.mlir --implicit-check-not=chirrtl. < %t.out
// RUN: FileCheck %s < %t.out
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory), firrtl-lower-memory, firrtl-mem-to-reg-of-vec, firrtl-add-seqmem-ports))' | diff %t.out -

// The design under test gets the two extra ports of every memory below it,
// and the listing file names each path to a memory instance.
// CHECK: firrtl.module @Dut({{.*}}output %sram_0_user_out: !firrtl.UInt<3> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], input %sram_0_user_in: !firrtl.UInt<2>
// CHECK: emit.file "metadata/sram.txt" {
// CHECK-NEXT: sv.verbatim "0 -> {{[{][{]0[}][}]}}.{{[{][{]1[}][}]}}\0A1 -> {{.*}}" symbols [@Dut, @
