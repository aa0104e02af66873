// Every violation of every module is reported, none is lost when another
// module fails, and the diagnostics come out in module order, then op order,
// the same with and without multithreading (lint-scale.py).
//
// RUN: python3 %S/lint-scale.py 200 > %t.mlir
// RUN: python3 %S/lint-scale.py 200 --checks > %t.checks
// RUN: not norvex-opt %t.mlir --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint))' -o /dev/null 2> %t.threads.err
// RUN: not norvex-opt %t.mlir --mlir-print-op-on-diagnostic=false --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint))' -o /dev/null 2> %t.single.err
// RUN: FileCheck %t.checks --implicit-check-not=error: < %t.threads.err
// RUN: cmp %t.threads.err %t.single.err
//
// With one kind switched off, only the other is reported, still in order.
// RUN: not norvex-opt %t.mlir --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint{lint-static-asserts=false}))' -o /dev/null 2> %t.xmr.err
// RUN: grep -c "error: 'firrtl.xmr.deref' op" %t.xmr.err | FileCheck %s --check-prefix=COUNT200
// RUN: not grep "guaranteed" %t.xmr.err
// RUN: not norvex-opt %t.mlir --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint{lint-xmrs-in-design=false}))' -o /dev/null 2> %t.asserts.err
// RUN: grep -c "error: 'firrtl.assert' op" %t.asserts.err | FileCheck %s --check-prefix=COUNT400
// RUN: not grep "xmr" %t.asserts.err
//
// Both off: silent, and the circuit comes out as it went in.
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint{lint-static-asserts=false lint-xmrs-in-design=false}))' \
// RUN:   -o %t.off.mlir 2> %t.off.err
// RUN: not test -s %t.off.err
// RUN: norvex-opt %t.mlir -o %t.in.mlir
// RUN: cmp %t.in.mlir %t.off.mlir
//
// COUNT200: {{^200$}}
// COUNT400: {{^400$}}
//
// A hierarchy 20,000 instances deep, under a small stack: the dereference at
// its bottom is in the design and is the one thing reported.
// RUN: python3 %S/lint-scale.py 20000 --chain > %t.chain.mlir
// RUN: ulimit -s 2048 && not norvex-opt %t.chain.mlir --mlir-disable-threading --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint))' -o /dev/null 2>&1 \
// RUN:   | FileCheck %s --check-prefix=CHAIN --implicit-check-not=error:
// CHAIN: C20000.fir:1:1: error: 'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)
