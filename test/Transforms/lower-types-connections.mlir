// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=vec}))' | FileCheck %s --check-prefix=VEC

// Writes through a dynamic index become one when block per element, in
// ascending order, on index == j with j as wide as the largest index needs
// (zero bits for one element); an empty vector drops the write. A nested
// dynamic access is expanded again inside each block. A constant index
// writes its element. Aggregate connects
// are split field by field, a flipped field the other way round, and a
// matching connect stays matching.
// CHECK-LABEL: firrtl.module @Conn(
// CHECK-NEXT: %[[C0:.+]] = firrtl.constant 0 : !firrtl.UInt<2>
// CHECK-NEXT: %[[E0:.+]] = firrtl.eq %i, %[[C0]]
// CHECK-NEXT: firrtl.when %[[E0]] : !firrtl.UInt<1> {
// CHECK-NEXT: firrtl.matchingconnect %x_0, %y
// CHECK-NEXT: }
// CHECK-NEXT: %[[C1:.+]] = firrtl.constant 1 : !firrtl.UInt<2>
// CHECK-NEXT: %[[E1:.+]] = firrtl.eq %i, %[[C1]]
// CHECK-NEXT: firrtl.when %[[E1]]
// CHECK-NEXT: firrtl.matchingconnect %x_1, %y
// CHECK: firrtl.constant 2 : !firrtl.UInt<2>
// CHECK: firrtl.matchingconnect %x_2, %y
// CHECK: firrtl.constant 3 : !firrtl.UInt<2>
// CHECK: firrtl.matchingconnect %x_3, %y
// CHECK-NEXT: }
// CHECK-NEXT: %[[Z:.+]] = firrtl.constant 0 : !firrtl.UInt<0>
// CHECK-NEXT: %[[EZ:.+]] = firrtl.eq %i, %[[Z]] : (!firrtl.UInt<2>, !firrtl.UInt<0>) -> !firrtl.UInt<1>
// CHECK-NEXT: firrtl.when %[[EZ]]
// CHECK-NEXT: firrtl.matchingconnect %one_0, %y
// CHECK-NEXT: }
// CHECK-NEXT: %[[N0:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-NEXT: %[[NE0:.+]] = firrtl.eq %j, %[[N0]]
// CHECK-NEXT: firrtl.when %[[NE0]]
// CHECK-NEXT: firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.eq %j
// CHECK-NEXT: firrtl.when
// CHECK-NEXT: firrtl.matchingconnect %nest_0_a_0, %y
// CHECK-NEXT: }
// CHECK-NEXT: firrtl.constant 1 : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.eq %j
// CHECK-NEXT: firrtl.when
// CHECK-NEXT: firrtl.matchingconnect %nest_0_a_1, %y
// CHECK: firrtl.matchingconnect %nest_1_a_0, %y
// CHECK: firrtl.matchingconnect %nest_1_a_1, %y
// CHECK: firrtl.constant 2 : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.connect %k_2, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
// CHECK-NEXT: firrtl.matchingconnect %p_a, %q_a
// CHECK-NEXT: firrtl.matchingconnect %q_b, %p_b
// CHECK-NEXT: firrtl.matchingconnect %mp_a, %mq_a
// CHECK-NEXT: firrtl.matchingconnect %mp_b, %mq_b
// CHECK-NEXT: }
firrtl.circuit "Conn" {
  firrtl.module @Conn(input %i: !firrtl.UInt<2>, input %j: !firrtl.UInt<1>, input %y: !firrtl.UInt<3>,
                      output %x: !firrtl.Vec<4, UInt<3>>, output %one: !firrtl.Vec<1, UInt<3>>, output %zero: !firrtl.Vec<0, UInt<3>>,
                      output %nest: !firrtl.Vec<2, Bundle<a: Vec<2, UInt<3>>>>, output %k: !firrtl.Vec<3, UInt<3>>,
                      output %p: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, input %q: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>,
                      output %mp: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, input %mq: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>) {
    %x_i = firrtl.subaccess %x[%i] : (!firrtl.Vec<4, UInt<3>>, !firrtl.UInt<2>) -> !firrtl.UInt<3>
    firrtl.connect %x_i, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
    %o_i = firrtl.subaccess %one[%i] : (!firrtl.Vec<1, UInt<3>>, !firrtl.UInt<2>) -> !firrtl.UInt<3>
    firrtl.connect %o_i, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
    %z_i = firrtl.subaccess %zero[%i] : (!firrtl.Vec<0, UInt<3>>, !firrtl.UInt<2>) -> !firrtl.UInt<3>
    firrtl.connect %z_i, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
    %n_j = firrtl.subaccess %nest[%j] : (!firrtl.Vec<2, Bundle<a: Vec<2, UInt<3>>>>, !firrtl.UInt<1>) -> !firrtl.Bundle<a: Vec<2, UInt<3>>>
    %n_j_a = firrtl.subfield %n_j[a] : (!firrtl.Bundle<a: Vec<2, UInt<3>>>) -> !firrtl.Vec<2, UInt<3>>
    %n_j_a_j = firrtl.subaccess %n_j_a[%j] : (!firrtl.Vec<2, UInt<3>>, !firrtl.UInt<1>) -> !firrtl.UInt<3>
    firrtl.connect %n_j_a_j, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
    %c2 = firrtl.constant 2 : !firrtl.UInt<2>
    %k_2 = firrtl.subaccess %k[%c2] : (!firrtl.Vec<3, UInt<3>>, !firrtl.UInt<2>) -> !firrtl.UInt<3>
    firrtl.connect %k_2, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
    firrtl.connect %p, %q : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    firrtl.matchingconnect %mp, %mq : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
  }
}

// -----

// A write through a constant index past the end of the vector writes no
// element: the connection is removed, as for an empty vector, instead of
// becoming a write to a sub-index out of range. A constant that only fits in
// 33 bits does not wrap into range.
// CHECK-LABEL: firrtl.module @WriteOutOfRange(
// CHECK-NEXT: firrtl.constant 3 : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.constant 4294967296 : !firrtl.UInt<33>
// CHECK-NEXT: }
firrtl.circuit "WriteOutOfRange" {
  firrtl.module @WriteOutOfRange(input %y: !firrtl.UInt<3>, output %k: !firrtl.Vec<3, UInt<3>>) {
    %c3 = firrtl.constant 3 : !firrtl.UInt<2>
    %k_3 = firrtl.subaccess %k[%c3] : (!firrtl.Vec<3, UInt<3>>, !firrtl.UInt<2>) -> !firrtl.UInt<3>
    firrtl.connect %k_3, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
    %big = firrtl.constant 4294967296 : !firrtl.UInt<33>
    %k_b = firrtl.subaccess %k[%big] : (!firrtl.Vec<3, UInt<3>>, !firrtl.UInt<33>) -> !firrtl.UInt<3>
    firrtl.connect %k_b, %y : !firrtl.UInt<3>, !firrtl.UInt<3>
  }
}

// -----

// Vectors kept whole are still connected element by element; a probe
// definition is split under the body mode, always for a probe of an
// aggregate.
// VEC-LABEL: firrtl.module @Vecs(input %a: !firrtl.Vec<2, UInt<1>>, output %b: !firrtl.Vec<2, UInt<1>>, output %r_0: !firrtl.Probe<UInt<1>>, output %r_1: !firrtl.Probe<UInt<1>>)
// VEC-NEXT: %[[A0:.+]] = firrtl.subindex %a[0]
// VEC-NEXT: %[[B0:.+]] = firrtl.subindex %b[0]
// VEC-NEXT: firrtl.matchingconnect %[[B0]], %[[A0]]
// VEC-NEXT: %[[A1:.+]] = firrtl.subindex %a[1]
// VEC-NEXT: %[[B1:.+]] = firrtl.subindex %b[1]
// VEC-NEXT: firrtl.matchingconnect %[[B1]], %[[A1]]
// VEC: %[[S0:.+]] = firrtl.ref.send
// VEC: %[[S1:.+]] = firrtl.ref.send
// VEC-NEXT: firrtl.ref.define %r_0, %[[S0]]
// VEC-NEXT: firrtl.ref.define %r_1, %[[S1]]
firrtl.circuit "Vecs" {
  firrtl.module @Vecs(input %a: !firrtl.Vec<2, UInt<1>>, output %b: !firrtl.Vec<2, UInt<1>>, output %r: !firrtl.Probe<Vec<2, UInt<1>>>) {
    firrtl.connect %b, %a : !firrtl.Vec<2, UInt<1>>, !firrtl.Vec<2, UInt<1>>
    %s = firrtl.ref.send %a : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.Probe<Vec<2, UInt<1>>>
    firrtl.ref.define %r, %s : !firrtl.Probe<Vec<2, UInt<1>>>
  }
}
