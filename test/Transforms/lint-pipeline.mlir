// Lint at the end of the road (annotation lowering, width and reset
// inference, type lowering): the shipped example and a generated circuit
// have nothing to report, the outputs verify and are the same on all
// threads and on one. An assertion injected into the generated circuit is
// the one thing reported.
//
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops, firrtl-lint))' -o %t.example
// RUN: norvex-opt %t.example -o /dev/null
// RUN: FileCheck %s --check-prefix=EXAMPLE < %t.example
//
// RUN: python3 %S/../../bench/gen-circuit.py 0.1 > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops, firrtl-lint))' \
// RUN:   -o %t.threads 2> %t.threads.err
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops, firrtl-lint))' \
// RUN:   -o %t.single 2> %t.single.err
// RUN: norvex-opt %t.threads -o /dev/null
// RUN: cmp %t.threads %t.single
// RUN: not test -s %t.threads.err
// RUN: not test -s %t.single.err
//
// RUN: echo '    %%lint_c0 = firrtl.constant 0 : !firrtl.UInt<1>' > %t.inject
// RUN: echo '    %%lint_c1 = firrtl.constant 1 : !firrtl.UInt<1>' >> %t.inject
// RUN: echo '    firrtl.assert %%clock, %%lint_c0, %%lint_c1, "injected" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1> loc("injected.fir":7:3)' >> %t.inject
// RUN: sed '/firrtl.module @Top(/r %t.inject' %t.mlir > %t.injected.mlir
// RUN: not norvex-opt %t.injected.mlir --mlir-print-op-on-diagnostic=false --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-check-comb-loops, firrtl-lint))' \
// RUN:   -o /dev/null 2>&1 | FileCheck %s --check-prefix=INJECT --implicit-check-not=error:
//
// EXAMPLE: firrtl.circuit "Top"
// INJECT: injected.fir:7:3: error: 'firrtl.assert' op is guaranteed to fail simulation, as the predicate is constant false
