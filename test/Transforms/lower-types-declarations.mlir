// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=vec}))' | FileCheck %s --check-prefix=VEC

// Declarations are split into one declaration per field, named after the
// whole one with the field suffixes, with its name kind and discardable
// attributes. An unnamed node gives unnamed pieces; a register with reset
// takes the matching piece of its reset value; a forceable wire stays whole;
// a probe wire of a vector becomes one probe wire per element.
// CHECK-LABEL: firrtl.module @Decls(
// CHECK-NEXT: %x_a = firrtl.wire "x_a" droppable {keep = "me"} : !firrtl.UInt<1>
// CHECK-NEXT: %x_b_0 = firrtl.wire "x_b_0" droppable {keep = "me"} : !firrtl.UInt<2>
// CHECK-NEXT: %x_b_1 = firrtl.wire "x_b_1" droppable {keep = "me"} : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.node "" %in_a : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.node "" %in_b_0 : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.node "" %in_b_1 : !firrtl.UInt<2>
// CHECK-NEXT: %r_a = firrtl.reg "r_a" clock %clock : !firrtl.UInt<1>
// CHECK-NEXT: %r_b_0 = firrtl.reg "r_b_0" clock %clock : !firrtl.UInt<2>
// CHECK-NEXT: %r_b_1 = firrtl.reg "r_b_1" clock %clock : !firrtl.UInt<2>
// CHECK-NEXT: %rr_a = firrtl.regreset "rr_a" clock %clock reset %reset init %in_a : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<1>
// CHECK-NEXT: %rr_b_0 = firrtl.regreset "rr_b_0" clock %clock reset %reset init %in_b_0
// CHECK-NEXT: %rr_b_1 = firrtl.regreset "rr_b_1" clock %clock reset %reset init %in_b_1
// CHECK-NEXT: %f, %f_ref = firrtl.wire "f" forceable : !firrtl.Bundle<a: UInt<1>>
// CHECK-NEXT: firrtl.matchingconnect %o, %x_b_1 : !firrtl.UInt<2>
// CHECK-NEXT: %pw_0 = firrtl.wire "pw_0" : !firrtl.Probe<UInt<1>>
// CHECK-NEXT: %pw_1 = firrtl.wire "pw_1" : !firrtl.Probe<UInt<1>>
// CHECK-NEXT: firrtl.invalidvalue : !firrtl.UInt<1>
// CHECK-NEXT: }

// Under "vec" the vector pieces stay whole and keep their sub-index users;
// the probe wire is split all the same.
// VEC-LABEL: firrtl.module @Decls(
// VEC-NEXT: %x_a = firrtl.wire "x_a" droppable {keep = "me"} : !firrtl.UInt<1>
// VEC-NEXT: %x_b = firrtl.wire "x_b" droppable {keep = "me"} : !firrtl.Vec<2, UInt<2>>
// VEC: %[[E:.+]] = firrtl.subindex %x_b[1]
// VEC-NEXT: firrtl.matchingconnect %o, %[[E]]
// VEC-NEXT: %pw_0 = firrtl.wire "pw_0" : !firrtl.Probe<UInt<1>>
firrtl.circuit "Decls" {
  firrtl.module @Decls(input %clock: !firrtl.Clock, input %reset: !firrtl.UInt<1>, input %in: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>, output %o: !firrtl.UInt<2>) {
    %x = firrtl.wire "x" droppable {keep = "me"} : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>
    %n = firrtl.node "" %in : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>
    %r = firrtl.reg "r" clock %clock : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>
    %rr = firrtl.regreset "rr" clock %clock reset %reset init %in : !firrtl.UInt<1>, !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>> -> !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>
    %f, %f_ref = firrtl.wire "f" forceable : !firrtl.Bundle<a: UInt<1>>
    %xb = firrtl.subfield %x[b] : (!firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>) -> !firrtl.Vec<2, UInt<2>>
    %xb1 = firrtl.subindex %xb[1] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o, %xb1 : !firrtl.UInt<2>
    %pw = firrtl.wire "pw" : !firrtl.Probe<Vec<2, UInt<1>>>
    %inv = firrtl.invalidvalue : !firrtl.Bundle<a: UInt<1>>
  }
}

// -----

// The pieces of a const aggregate are const, like the sub-field and
// sub-index values they replace; a bundle rebuilt for a whole-value user
// (a const cast) is const too.
// CHECK-LABEL: firrtl.module @Const(input %i_a: !firrtl.const.UInt<3>, input %i_v_0: !firrtl.const.SInt<4>, input %i_v_1: !firrtl.const.SInt<4>,
// CHECK-NEXT: %w_a = firrtl.wire "w_a" : !firrtl.const.UInt<3>
// CHECK-NEXT: %w_v_0 = firrtl.wire "w_v_0" : !firrtl.const.SInt<4>
// CHECK-NEXT: %w_v_1 = firrtl.wire "w_v_1" : !firrtl.const.SInt<4>
// CHECK-NEXT: firrtl.matchingconnect %w_a, %i_a : !firrtl.const.UInt<3>
// CHECK: %[[V:.+]] = firrtl.vectorcreate %w_v_0, %w_v_1 : (!firrtl.const.SInt<4>, !firrtl.const.SInt<4>) -> !firrtl.const.Vec<2, SInt<4>>
// CHECK-NEXT: %[[B:.+]] = firrtl.bundlecreate %w_a, %[[V]]
// CHECK-NEXT: firrtl.constcast %[[B]]
firrtl.circuit "Const" {
  firrtl.module @Const(input %i: !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>, output %o: !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) {
    %w = firrtl.wire "w" : !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
    firrtl.connect %w, %i : !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>, !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
    %c = firrtl.constcast %w : (!firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) -> !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
    firrtl.connect %o, %c : !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>, !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
  }
}
