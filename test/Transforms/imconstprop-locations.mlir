// RUN: norvex-opt %s --mlir-print-debuginfo --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' | FileCheck %s

// Two nodes folding to the same constant of the same type share one
// constant, whose location fuses both of theirs and that of the instance
// result, in the order the bottom-up walk replaced them.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NEXT:    firrtl.constant 3 : !firrtl.UInt<4> loc(#[[FUSED:.+]])
// CHECK-NOT:     firrtl.constant
// CHECK-DAG: #[[N1:.+]] = loc("n1.fir":1:1)
// CHECK-DAG: #[[N2:.+]] = loc("n2.fir":2:2)
// CHECK-DAG: #[[R:.+]] = loc("result.fir":3:3)
// CHECK-DAG: #[[FUSED]] = loc(fused[#[[N2]], #[[N1]], #[[R]]])
firrtl.circuit "Top" {
  firrtl.module private @Child(output %q: !firrtl.UInt<4>) {
    %k = firrtl.constant 3 : !firrtl.UInt<4>
    firrtl.matchingconnect %q, %k : !firrtl.UInt<4>
  }
  firrtl.module @Top(output %o1: !firrtl.UInt<4>, output %o2: !firrtl.UInt<4>) {
    %c.q = firrtl.instance "c" @Child(output q: !firrtl.UInt<4>) loc("result.fir":3:3)
    %n1 = firrtl.node "n1" %c.q droppable : !firrtl.UInt<4> loc("n1.fir":1:1)
    %n2 = firrtl.node "n2" %c.q droppable : !firrtl.UInt<4> loc("n2.fir":2:2)
    firrtl.matchingconnect %o1, %n1 : !firrtl.UInt<4>
    firrtl.matchingconnect %o2, %n2 : !firrtl.UInt<4>
  }
}
