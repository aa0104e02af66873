// The domain walk over modules that many instance paths share. A module
// reached again with the same reset records nothing new, so the walk does
// not enumerate every path: a chain of sixty modules, each instantiating the
// next twice, has 2^60 paths from the top. The memory limit keeps a walk
// that does enumerate them from taking the machine.
// RUN: python3 %S/infer-resets-chain.py 60 > %t.mlir
// RUN: %limit_address_space && norvex-opt %t.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s --check-prefix=CHAIN
// The excluded module stays out and drives the reset of the module below
// it, which is also reached inside the domain, with a zero; the last module
// gets the reset as well.
// CHAIN: firrtl.module private @X(input %clk: !firrtl.Clock) {
// CHAIN-NEXT: %m.rst, %m.clk = firrtl.instance "m" @L30(input rst: !firrtl.AsyncReset, input clk: !firrtl.Clock)
// CHAIN-NEXT: %0 = firrtl.specialconstant false : !firrtl.AsyncReset
// CHAIN-NEXT: firrtl.matchingconnect %m.rst, %0
// CHAIN: firrtl.module private @L30(input %rst: !firrtl.AsyncReset, input %clk: !firrtl.Clock)
// CHAIN: firrtl.module private @L59(input %rst: !firrtl.AsyncReset, input %clk: !firrtl.Clock)
// CHAIN-NEXT: [[ZERO:%.+]] = firrtl.constant 0 : !firrtl.const.UInt<4>
// CHAIN-NEXT: %r = firrtl.regreset "r" clock %clk reset %rst init [[ZERO]]

// A walk cut short by a module already on the path (a recursive
// instantiation, which a later pass reports) is not taken as the walk of
// that module: B, first met outside the domain, is met again inside it on
// the path T/c/b and joins it.
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s --check-prefix=CYCLE
// CYCLE: firrtl.module private @B(input %rst: !firrtl.AsyncReset) attributes {annotations = [{class = "norvex.FullResetAnnotation"}]} {
// CYCLE-NEXT: %c.rst = firrtl.instance "c" @C(input rst: !firrtl.AsyncReset)
// CYCLE-NEXT: firrtl.matchingconnect %c.rst, %rst
firrtl.circuit "T" {
  firrtl.module @T() {
    firrtl.instance "b" @B()
    %c.rst = firrtl.instance "c" @C(input rst: !firrtl.AsyncReset)
  }
  firrtl.module private @B() {
    %c.rst = firrtl.instance "c" @C(input rst: !firrtl.AsyncReset)
  }
  firrtl.module private @C(input %rst: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {
    firrtl.instance "b" @B()
  }
}
