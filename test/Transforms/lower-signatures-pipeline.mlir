// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}, firrtl-lower-signatures))' | FileCheck %s
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}, firrtl-lower-signatures))' | norvex-opt --verify-diagnostics > /dev/null

// After type lowering keeps every passive aggregate, signature lowering
// divides only what the conventions ask for, and the result verifies.
// CHECK-LABEL: firrtl.module scalarized @Top(
// CHECK-SAME: input %in_a: !firrtl.UInt<1>, input %in_b_0: !firrtl.UInt<1>, input %in_b_1: !firrtl.UInt<1>
// CHECK-SAME: output %out_a: !firrtl.UInt<1>, output %out_b_0: !firrtl.UInt<1>, output %out_b_1: !firrtl.UInt<1>
// CHECK: firrtl.instance "k" @Kept(input p: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>, output q: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>)
// CHECK: firrtl.module private @Kept(input %p: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>, output %q: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>)
firrtl.circuit "Top" {
  firrtl.module scalarized @Top(input %in: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>, output %out: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>) {
    %k.p, %k.q = firrtl.instance "k" @Kept(input p: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>, output q: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>)
    firrtl.matchingconnect %k.p, %in : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>
    firrtl.matchingconnect %out, %k.q : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>
  }
  firrtl.module private @Kept(input %p: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>, output %q: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>) {
    firrtl.matchingconnect %q, %p : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>
  }
}
