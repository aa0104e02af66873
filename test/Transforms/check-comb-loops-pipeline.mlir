// The combinational cycle check after annotation lowering, width and reset
// inference and type lowering, on when-free input: the shipped example and a
// generated circuit of 200 modules (check-comb-loops-pipeline.py) pass, verify
// and come out exactly as the road without the check leaves them. With one
// loop injected, exactly that loop is reported.
//
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)))' -o %t.example.road
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops))' -o %t.example.out
// RUN: norvex-opt %t.example.out -o /dev/null
// RUN: diff %t.example.road %t.example.out
//
// In the example, left's input x follows its output h[0]; feeding h[0] back
// into x (cut to 8 bits, so widths still settle) closes a loop in Top.
// RUN: sed -e '/firrtl.connect %%seen, %%h/a\    %%lh0 = firrtl.subindex %%left.h[0] : (!firrtl.Vec<2, UInt>) -> !firrtl.UInt\n    %%cut = firrtl.bits %%lh0, 7, 0 : (!firrtl.UInt) -> !firrtl.UInt<8>\n    firrtl.connect %%left.x, %%cut : !firrtl.UInt, !firrtl.UInt<8>' %S/../../examples/example.mlir > %t.example-loop.mlir
// RUN: not norvex-opt %t.example-loop.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops))' -o /dev/null 2> %t.example-loop.err
// RUN: FileCheck %s --check-prefix=EXAMPLE --implicit-check-not=error: < %t.example-loop.err
// EXAMPLE: error: detected combinational cycle in a FIRRTL module, sample path: Top.{left.h_0 <- left.x <- ... <- left.h_0}
//
// RUN: python3 %S/check-comb-loops-pipeline.py 200 > %t.gen.mlir
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)))' -o %t.gen.road
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops))' -o %t.gen.out
// RUN: norvex-opt %t.gen.out -o /dev/null
// RUN: diff %t.gen.road %t.gen.out
// RUN: FileCheck %s --check-prefix=GEN < %t.gen.out
// GEN: firrtl.module @Top(input %clock: !firrtl.Clock, input %reset: !firrtl.AsyncReset, input %in_a: !firrtl.UInt<8>, input %in_b_0: !firrtl.UInt<8>, input %in_b_1: !firrtl.UInt<8>, output %out_s: !firrtl.UInt<8>, output %out_t: !firrtl.UInt<8>)
// GEN: firrtl.module private @M199(
//
// The loop in M120 goes through its first child's summary; the children
// pass, and no module after M120 is checked.
// RUN: python3 %S/check-comb-loops-pipeline.py 200 --loop=120 > %t.gen-loop.mlir
// RUN: not norvex-opt %t.gen-loop.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops))' -o /dev/null 2> %t.gen-loop.err
// RUN: FileCheck %s --check-prefix=GENLOOP --implicit-check-not=error: < %t.gen-loop.err
// RUN: not norvex-opt %t.gen-loop.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops))' -o /dev/null 2> %t.gen-loop.seq.err
// RUN: diff %t.gen-loop.err %t.gen-loop.seq.err
// GENLOOP: error: detected combinational cycle in a FIRRTL module, sample path: M120.{c.in_a <- ... <- c.out_s <- c.in_a}
