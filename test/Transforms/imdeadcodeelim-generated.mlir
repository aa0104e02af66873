// The generated circuit with its dead-code part (forty groups of five
// private modules) through the front of the road and dead code elimination.
// RUN: python3 %S/../../bench/gen-circuit.py 0.16 --dead-code 250 > %t.mlir
// RUN: norvex-opt %t.mlir --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)), firrtl-imdeadcodeelim)' -o %t.out 2> %t.counters
// RUN: FileCheck %s < %t.out
// RUN: FileCheck %s --check-prefix=COUNT < %t.counters
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)), firrtl-imdeadcodeelim)' | cmp - %t.out

// The top reads each group's constant in place of the port, and the group's
// instance has only its live ports left.
// CHECK-LABEL: firrtl.module @Top(
// CHECK:         %[[K0:.+]] = firrtl.constant {{[0-9]+}} : !firrtl.UInt<8>
// CHECK:         %dc0.a, %dc0.o = firrtl.instance "dc0" @DC0(input a: !firrtl.UInt<8>, output o: !firrtl.UInt<8>)
// CHECK-NEXT:    firrtl.matchingconnect %dc0.a, %in0
// CHECK-NEXT:    %dc0_o = firrtl.node "dc0_o" %dc0.o
// CHECK-NEXT:    %dc0_k = firrtl.node "dc0_k" %[[K0]]
// CHECK:         %dc39.a, %dc39.o = firrtl.instance "dc39" @DC39(
// CHECK-NOT:     @DC40(

// Each group module keeps its live logic only; its leaf and its chain of
// empty modules are gone.
// CHECK:         firrtl.module private @DC0(input %a: !firrtl.UInt<8>, output %o: !firrtl.UInt<8>) {
// CHECK-NEXT:      %[[NOT:.+]] = firrtl.not %a
// CHECK-NEXT:      firrtl.matchingconnect %o, %[[NOT]]
// CHECK-NEXT:    }
// CHECK-NOT:     firrtl.module private @DL
// CHECK-NOT:     firrtl.module private @DE

// Per group four modules go (the leaf and the three empty ones) and four
// ports (unused, dead_o and k, and the leaf's input): 160 of each; the rest
// of the circuit loses 14 more ports.
// COUNT: firrtl-imdeadcodeelim num-erased-modules = 160
// COUNT: firrtl-imdeadcodeelim num-removed-ports = 174

// A chain of 20,000 modules, far deeper than a recursive walk of the
// hierarchy would survive: every module stays, the outputs become constants.
// RUN: python3 %S/../../bench/deep-cases.py chain 20000 > %t.chain.mlir
// RUN: norvex-opt %t.chain.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations,firrtl-infer-widths),firrtl-imdeadcodeelim)' | FileCheck %s --check-prefix=CHAIN
// CHAIN:      firrtl.module private @M19998() {
// CHAIN-NEXT:   firrtl.constant 3 : !firrtl.UInt<2>
// CHAIN-NEXT:   %m.dst__bore = firrtl.instance "m" @M19999(input dst__bore: !firrtl.UInt<2>)
// CHAIN:      firrtl.module private @M19999(input %dst__bore: !firrtl.UInt<2>) {
// CHAIN-NEXT:   %dst = firrtl.node "dst" %dst__bore
