// The main road over a generated circuit (about 10k operations: a module DAG
// with repeated instances, unknown widths, aggregates, registers, whens,
// memories, local and non-local annotations and wiring pins) prints the same
// bytes and the same diagnostics on all threads and on one.
//
// RUN: python3 %S/../../bench/gen-circuit.py 0.1 > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road))' \
// RUN:   -o %t.threads.mlir 2> %t.threads.err
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(%road))' \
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
// RUN: not norvex-opt %t.bad.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road))' \
// RUN:   -o /dev/null 2> %t.bad.threads.err
// RUN: not norvex-opt %t.bad.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(%road))' \
// RUN:   -o /dev/null 2> %t.bad.single.err
// RUN: cmp %t.bad.threads.err %t.bad.single.err
// RUN: FileCheck %s --check-prefix=BAD < %t.bad.threads.err
// BAD-COUNT-6: error: uninferred width: wire "undriven{{[0-9]+}}" is unconstrained
// BAD-NOT: error
//
// The road up to reset inference over the circuit with its reset constructs:
// two abstract reset networks through every instance, registers (bundles
// too) reset by them, a full-reset domain on the top's "frst" with an
// excluded subtree. The same bytes and diagnostics on all threads and on
// one; every abstract reset is decided, the modules of the domain get the
// reset as port 0, the annotation stays and the exclusion goes, and the
// output parses and verifies.
// RUN: python3 %S/../../bench/gen-circuit.py 0.1 --resets > %t.resets.mlir
// RUN: norvex-opt %t.resets.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-check-recursive-instantiation))' \
// RUN:   -o %t.resets.threads.mlir 2> %t.resets.threads.err
// RUN: norvex-opt %t.resets.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-check-recursive-instantiation))' \
// RUN:   -o %t.resets.single.mlir 2> %t.resets.single.err
// RUN: cmp %t.resets.threads.mlir %t.resets.single.mlir
// RUN: cmp %t.resets.threads.err %t.resets.single.err
// RUN: grep -c '!firrtl.Reset[,>) ]' %t.resets.mlir
// RUN: not grep -E '!firrtl\.Reset([^A-Za-z]|$)' %t.resets.threads.mlir
// RUN: norvex-opt %t.resets.threads.mlir -o /dev/null
// RUN: FileCheck %s --check-prefix=RESETS < %t.resets.threads.mlir
// RESETS-NOT: ExcludeFromFullResetAnnotation
// RESETS: firrtl.module @Top({{.*}}, input %frst: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]
// RESETS: firrtl.module private @M1(input %frst: !firrtl.AsyncReset, input %clock: !firrtl.Clock, input %reset: !firrtl.UInt<1>, input %ar: !firrtl.AsyncReset, input %sr: !firrtl.UInt<1>,
// RESETS: firrtl.regreset "br{{[0-9]+}}" clock %clock reset %frst init {{%[0-9]+}} : !firrtl.AsyncReset, !firrtl.const.Bundle<a: UInt<8>, b: SInt<8>> -> !firrtl.Bundle<a: UInt<8>, b: SInt<8>>
// RESETS-NOT: ExcludeFromFullResetAnnotation
// The excluded module (M8 in this circuit) gets no port for the full reset.
// RUN: FileCheck %s --check-prefix=EXCLUDED < %t.resets.threads.mlir
// EXCLUDED: firrtl.module private @M8(input %clock: !firrtl.Clock, input %reset: !firrtl.UInt<1>, input %ar: !firrtl.AsyncReset, input %sr: !firrtl.UInt<1>,
