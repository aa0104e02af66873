// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-eliminate-wires, firrtl-merge-connections, firrtl-register-optimizer)))' | FileCheck %s
// RUN: norvex-opt %s --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-eliminate-wires, firrtl-merge-connections, firrtl-register-optimizer)))' | FileCheck %s

// The three clean-up passes in the order the main road runs them, on the
// kind of module when expansion leaves: a singly driven wire becomes a
// node, field connects from one bundle become one connect, a register fed
// by a constant goes, and what is left without users is erased.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NEXT:    %[[K:.+]] = firrtl.constant 0 : !firrtl.UInt<2>
// CHECK-NEXT:    %t = firrtl.node "t" %in : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
// CHECK-NEXT:    firrtl.matchingconnect %out, %t
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[K]]
// CHECK-NEXT:  }
// CHECK-LABEL: firrtl.module private @Other(
// CHECK-NEXT:    %r = firrtl.reg "r"
// CHECK-NEXT:    firrtl.matchingconnect %r, %x
// CHECK-NEXT:    firrtl.matchingconnect %y, %r
// CHECK-NEXT:  }
firrtl.circuit "Top" {
  firrtl.module @Top(input %clk: !firrtl.Clock, input %in: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>,
                     output %out: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, output %o: !firrtl.UInt<2>) {
    %t = firrtl.wire "t" : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<2>
    firrtl.matchingconnect %t, %in : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %t_a = firrtl.subfield %t[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<1>
    %t_b = firrtl.subfield %t[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<2>
    %out_a = firrtl.subfield %out[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<1>
    %out_b = firrtl.subfield %out[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %out_a, %t_a : !firrtl.UInt<1>
    firrtl.matchingconnect %out_b, %t_b : !firrtl.UInt<2>
    %k = firrtl.constant 0 : !firrtl.UInt<2>
    %unused = firrtl.constant 3 : !firrtl.UInt<2>
    firrtl.matchingconnect %r, %k : !firrtl.UInt<2>
    firrtl.matchingconnect %o, %r : !firrtl.UInt<2>
  }
  firrtl.module private @Other(input %clk: !firrtl.Clock, input %x: !firrtl.UInt<2>, output %y: !firrtl.UInt<2>) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<2>
    firrtl.matchingconnect %r, %x : !firrtl.UInt<2>
    firrtl.matchingconnect %y, %r : !firrtl.UInt<2>
  }
}
