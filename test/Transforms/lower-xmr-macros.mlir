// RUN: norvex-opt %s --split-input-file --firrtl-lower-xmr --verify-each | FileCheck %s

// Output probe ports of a public module become macros: the declarations at
// the top of the circuit (each after the paths its rule made), the
// definitions in a file right before the module. Zero-width and input probe
// ports get nothing.
// CHECK-LABEL: firrtl.circuit "Top" {
// CHECK-NEXT: hw.hierpath private @[[PI:.+]] [@Top::@i]
// CHECK-NEXT: sv.macro.decl @ref_Top_a
// CHECK-NEXT: hw.hierpath private @[[PJ:.+]] [@Top::@c, @Child::@j]
// CHECK-NEXT: sv.macro.decl @ref_Top_b
// CHECK-NEXT: sv.macro.decl @ref_Top_e
// CHECK-NEXT: firrtl.module private @Child(input %j: !firrtl.Vec<4, UInt<2>> sym @j) {
// CHECK-NEXT: }
// CHECK-NEXT: emit.file "ref_Top.sv" {
// CHECK-NEXT: sv.macro.def @ref_Top_a "{{[{][{]}}0{{[}][}]}}" symbols [@[[PI]]]
// CHECK-NEXT: sv.macro.def @ref_Top_b "{{[{][{]}}0{{[}][}]}}" symbols [@[[PJ]]]
// CHECK-NEXT: sv.macro.def @ref_Top_e "{{[{][{]}}0{{[}][}]}}[3]" symbols [@[[PJ]]]
// CHECK-NEXT: }
// CHECK-NEXT: firrtl.module @Top(input %i: !firrtl.UInt<2> sym @i) {
// CHECK-NEXT: firrtl.instance "c" @Child(input j: !firrtl.Vec<4, UInt<2>>) sym @c
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.UInt<0>
// CHECK-NEXT: }
// CHECK-NEXT: firrtl.module @OnlyZeroAndInputs() {
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.UInt<0>
// CHECK-NEXT: }
// CHECK-NEXT: }
firrtl.circuit "Top" {
  firrtl.module private @Child(input %j: !firrtl.Vec<4, UInt<2>>, output %p: !firrtl.Probe<Vec<4, UInt<2>>>) {
    %0 = firrtl.ref.send %j : (!firrtl.Vec<4, UInt<2>>) -> !firrtl.Probe<Vec<4, UInt<2>>>
    firrtl.ref.define %p, %0 : !firrtl.Probe<Vec<4, UInt<2>>>, !firrtl.Probe<Vec<4, UInt<2>>>
  }
  firrtl.module @Top(input %i: !firrtl.UInt<2>, output %a: !firrtl.Probe<UInt<2>>, output %b: !firrtl.Probe<Vec<4, UInt<2>>>, output %z: !firrtl.Probe<UInt<0>>, output %e: !firrtl.Probe<UInt<2>>) {
    %c.j, %c.p = firrtl.instance "c" @Child(input j: !firrtl.Vec<4, UInt<2>>, output p: !firrtl.Probe<Vec<4, UInt<2>>>)
    %0 = firrtl.ref.send %i : (!firrtl.UInt<2>) -> !firrtl.Probe<UInt<2>>
    firrtl.ref.define %a, %0 : !firrtl.Probe<UInt<2>>, !firrtl.Probe<UInt<2>>
    firrtl.ref.define %b, %c.p : !firrtl.Probe<Vec<4, UInt<2>>>, !firrtl.Probe<Vec<4, UInt<2>>>
    %1 = firrtl.ref.sub %c.p[3] : (!firrtl.Probe<Vec<4, UInt<2>>>) -> !firrtl.Probe<UInt<2>>
    firrtl.ref.define %e, %1 : !firrtl.Probe<UInt<2>>, !firrtl.Probe<UInt<2>>
    %w = firrtl.wire "w" : !firrtl.UInt<0>
    %2 = firrtl.ref.send %w : (!firrtl.UInt<0>) -> !firrtl.Probe<UInt<0>>
    firrtl.ref.define %z, %2 : !firrtl.Probe<UInt<0>>, !firrtl.Probe<UInt<0>>
  }
  firrtl.module @OnlyZeroAndInputs(input %in: !firrtl.Probe<UInt<1>>, output %z: !firrtl.Probe<UInt<0>>) {
    %w = firrtl.wire "w" : !firrtl.UInt<0>
    %0 = firrtl.ref.send %w : (!firrtl.UInt<0>) -> !firrtl.Probe<UInt<0>>
    firrtl.ref.define %z, %0 : !firrtl.Probe<UInt<0>>, !firrtl.Probe<UInt<0>>
  }
}

// -----

// A verbatim text sent out of a public module has no path: the macro text is
// the text alone, without symbols; read through an instance it follows the
// path. Declarations of a module handled later stand before those of one
// handled earlier.
// CHECK-LABEL: firrtl.circuit "V" {
// CHECK-NEXT: sv.macro.decl @ref_V_q
// CHECK-NEXT: sv.macro.decl @ref_Pub_p
// CHECK-NEXT: emit.file "ref_Pub.sv" {
// CHECK-NEXT: sv.macro.def @ref_Pub_p "SOME.TEXT"
// CHECK-NEXT: }
// CHECK-NEXT: hw.hierpath private @[[PV:.+]] [@V::@pub]
// CHECK-NEXT: firrtl.module @Pub() {
// CHECK-NEXT: }
// CHECK-NEXT: emit.file "ref_V.sv" {
// CHECK-NEXT: sv.macro.def @ref_V_q "{{[{][{]}}0{{[}][}]}}.SOME.TEXT" symbols [@[[PV]]]
// CHECK-NEXT: }
firrtl.circuit "V" {
  firrtl.module @Pub(output %p: !firrtl.Probe<UInt<1>>) {
    %v = firrtl.verbatim.expr "SOME.TEXT" : () -> !firrtl.UInt<1>
    %0 = firrtl.ref.send %v : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %p, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
  }
  firrtl.module @V(output %q: !firrtl.Probe<UInt<1>>) {
    %pub.p = firrtl.instance "pub" @Pub(output p: !firrtl.Probe<UInt<1>>)
    firrtl.ref.define %q, %pub.p : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
  }
}
