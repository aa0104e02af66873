// RUN: norvex-opt %s --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' 2>&1 >/dev/null | FileCheck %s
// RUN: norvex-opt %s --print-pass-counters --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' 2>&1 >/dev/null | FileCheck %s
// Running twice: the second run starts from empty tables; the counters add
// up across both runs.
// RUN: norvex-opt %s --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop, firrtl-imconstprop))' 2>&1 >/dev/null | FileCheck %s --check-prefix=TWICE

// Folded: the wire (its readers now read 3) and the instance (its result).
// Erased: in @Top the connect into the wire, the node, then the wire; in
// @Child the constant made for the output port, which has no reader but its
// own connect. The placeholder at the top of each body is not counted.
// CHECK: firrtl-imconstprop num-erased-op = 4
// CHECK: firrtl-imconstprop num-folded-op = 2
// The second run finds the instance result constant again (it has no
// readers left, but it still counts as folded) and makes a constant for it
// and for the output port of @Child, both erased again as unused.
// TWICE: firrtl-imconstprop num-erased-op = 6
// TWICE: firrtl-imconstprop num-folded-op = 3
firrtl.circuit "Top" {
  firrtl.module private @Child(output %q: !firrtl.UInt<4>) {
    %k = firrtl.constant 3 : !firrtl.UInt<4>
    firrtl.matchingconnect %q, %k : !firrtl.UInt<4>
  }
  firrtl.module @Top(output %o: !firrtl.UInt<4>) {
    %c.q = firrtl.instance "c" @Child(output q: !firrtl.UInt<4>)
    %n = firrtl.node "n" %c.q droppable : !firrtl.UInt<4>
    %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %n : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %w : !firrtl.UInt<4>
  }
}
