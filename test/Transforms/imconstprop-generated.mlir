// A generated circuit with a chain of 50 private modules carrying constants
// down and up, fan-out instances and bundle ports (see bench/gen-circuit.py
// --constants), along the front of the road and constant propagation. The
// output verifies and is the same with and without threads.
// RUN: python3 %S/../../bench/gen-circuit.py 0.02 --constants --memories 0 > %t.in.mlir
// RUN: norvex-opt %t.in.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop))' -o %t.out 2>&1 | count 0
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %t.in.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop))' | cmp - %t.out
// RUN: FileCheck %s < %t.out
// With dead-code constructs too, and dead code elimination after it.
// RUN: python3 %S/../../bench/gen-circuit.py 0.02 --constants --dead-code 100 --memories 0 > %t.both.mlir
// RUN: norvex-opt %t.both.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop), firrtl-imdeadcodeelim)' -o %t.both.out 2>&1 | count 0
// RUN: norvex-opt %t.both.out -o /dev/null
// RUN: norvex-opt %t.both.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop), firrtl-imdeadcodeelim)' | cmp - %t.both.out
// RUN: FileCheck %s --check-prefix=DCE < %t.both.out

// The top reads the head's constant output (13) and drives the head.
// CHECK-LABEL: firrtl.module @Top(
// CHECK:         %[[TOPK:.+]] = firrtl.constant 13 : !firrtl.UInt<8>
// CHECK:         firrtl.instance "kc0" @KC0_0(
// CHECK:         firrtl.xor %[[TOPK]], %kc0.q

// Equal constants from every instance: the input is 7, the output 8.
// Different ones: the adder stays.
// CHECK-LABEL: firrtl.module private @KF0(
// CHECK-NEXT:    %[[EIGHT:.+]] = firrtl.constant 8 : !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[EIGHT]] : !firrtl.UInt<8>
// CHECK-NEXT:  }
// CHECK-LABEL: firrtl.module private @KG0(
// CHECK:         firrtl.add %i,

// The head: the input 1 flows down, the end's 5 ^ 1 comes back up through 49
// folds, and the three equal fan-out instances add their constant output 8:
// 13. The two different ones leave q to the adder.
// CHECK-LABEL: firrtl.module private @KC0_0(
// CHECK-DAG:     %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<8>
// CHECK-DAG:     %[[THIRTEEN:.+]] = firrtl.constant 13 : !firrtl.UInt<8>
// CHECK-DAG:     %[[ZERO4:.+]] = firrtl.constant 0 : !firrtl.UInt<4>
// CHECK:         firrtl.matchingconnect %n.a, %[[ONE]] : !firrtl.UInt<8>
// CHECK:         firrtl.matchingconnect %n.b_x, %[[ZERO4]] : !firrtl.UInt<4>
// CHECK:         firrtl.matchingconnect %p_x, %[[ZERO4]] : !firrtl.UInt<4>
// CHECK:         firrtl.matchingconnect %o, %[[THIRTEEN]] : !firrtl.UInt<8>
// CHECK:         %[[G0:.+]] = firrtl.xor %{{.+}}, %g0.o
// CHECK-NEXT:    %[[G1:.+]] = firrtl.xor %[[G0]], %g1.o
// CHECK-NEXT:    firrtl.matchingconnect %q, %[[G1]]

// Halfway down, the new constant of the level (25 * 7 % 16 = 15) enters the
// bundle field; the value coming up is 4.
// CHECK-LABEL: firrtl.module private @KC0_25(
// CHECK-DAG:     %[[FOUR:.+]] = firrtl.constant 4 : !firrtl.UInt<8>
// CHECK-DAG:     %[[K15:.+]] = firrtl.constant 15 : !firrtl.UInt<4>
// CHECK:         firrtl.matchingconnect %n.b_y, %[[K15]] : !firrtl.UInt<4>
// CHECK:         firrtl.matchingconnect %o, %[[FOUR]] : !firrtl.UInt<8>

// The end of the chain: its input reads 1, so its output is 1 ^ 5.
// CHECK-LABEL: firrtl.module private @KC0_49(
// CHECK-NEXT:    %[[Z:.+]] = firrtl.constant 0 : !firrtl.UInt<4>
// CHECK-NEXT:    %[[E:.+]] = firrtl.constant 4 : !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[E]] : !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.matchingconnect %q, %v : !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.matchingconnect %p_x, %[[Z]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %p_y, %[[Z]] : !firrtl.UInt<4>
// CHECK-NEXT:  }

// After dead code elimination: the module fed equal constants only had a
// constant output, so its ports and then the module itself are gone; the
// end of the chain keeps only the non-constant path.
// DCE-NOT:     @KF0
// DCE-LABEL:   firrtl.module private @KG0(input %i: !firrtl.UInt<8>, output %o: !firrtl.UInt<8>)
// DCE-LABEL:   firrtl.module private @KC0_49(input %v: !firrtl.UInt<8>, output %q: !firrtl.UInt<8>) {
// DCE-NEXT:      firrtl.matchingconnect %q, %v : !firrtl.UInt<8>
// DCE-NEXT:    }
