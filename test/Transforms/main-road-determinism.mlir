// The main road over a generated circuit (about 10k operations: a module DAG
// with repeated instances, unknown widths, aggregates, registers, whens,
// memories, local and non-local annotations and wiring pins) prints the same
// bytes and the same diagnostics on all threads and on one.
//
// RUN: python3 %S/../../bench/gen-circuit.py 0.1 > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-check-recursive-instantiation))' \
// RUN:   -o %t.threads.mlir 2> %t.threads.err
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-check-recursive-instantiation))' \
// RUN:   -o %t.single.mlir 2> %t.single.err
// RUN: cmp %t.threads.mlir %t.single.mlir
// RUN: cmp %t.threads.err %t.single.err
// The road did its work: annotations are lowered, pins are wired, and no
// width is left unknown.
// RUN: FileCheck %s --check-prefix=ROAD < %t.threads.mlir
// RUN: not grep -E '(UInt|SInt)([,>)]|$)' %t.threads.mlir
// ROAD-NOT: rawAnnotations
// ROAD: hw.hierpath private
// ROAD: __bore
//
// Width errors in several modules: the same diagnostics, in the same order.
// RUN: python3 %S/../../bench/gen-circuit.py 0.1 --width-errors 6 > %t.bad.mlir
// RUN: not norvex-opt %t.bad.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-check-recursive-instantiation))' \
// RUN:   -o /dev/null 2> %t.bad.threads.err
// RUN: not norvex-opt %t.bad.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-check-recursive-instantiation))' \
// RUN:   -o /dev/null 2> %t.bad.single.err
// RUN: cmp %t.bad.threads.err %t.bad.single.err
// RUN: FileCheck %s --check-prefix=BAD < %t.bad.threads.err
// BAD-COUNT-6: error: uninferred width: wire "undriven{{[0-9]+}}" is unconstrained
// BAD-NOT: error
