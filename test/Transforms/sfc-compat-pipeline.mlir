// RUN: norvex-opt %s \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets,firrtl.module(firrtl-sfc-compat)))' \
// RUN:   | FileCheck %s
// RUN: norvex-opt %s --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets,firrtl.module(firrtl-sfc-compat)))' \
// RUN:   | FileCheck %s
// Numbered before the clean-up, the register that loses its reset keeps its
// offset.
// RUN: norvex-opt %s \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets,firrtl.module(firrtl-randomize-register-init,firrtl-sfc-compat)))' \
// RUN:   | FileCheck %s --check-prefix=INIT

// Reset inference gives the registers of the full-reset domain (Top and the
// Child it instantiates) the domain reset and leaves the full-reset
// annotations behind; the clean-up then removes them, from the port and from
// the modules. The domain's registers keep their resets, whose values are
// constants, and the invalid value feeding q's reset mux becomes a zero. In
// Other, outside the domain, a register reset to an invalid value becomes a
// register without reset.
// CHECK-LABEL: firrtl.module @Top
// CHECK-SAME: input %reset: !firrtl.AsyncReset, input %en
// CHECK-NOT: FullResetAnnotation
// CHECK: %r = firrtl.regreset "r" clock %clock reset %reset init
// CHECK: %[[ZERO:.+]] = firrtl.constant 0 : !firrtl.UInt<8>
// CHECK: %q = firrtl.regreset "q" clock %clock reset %reset init
// CHECK: firrtl.mux %en, %[[ZERO]], %r
// CHECK-LABEL: firrtl.module private @Child(input %reset: !firrtl.AsyncReset
// CHECK-NOT: FullResetAnnotation
// CHECK: %s = firrtl.regreset "s" clock %clock reset %reset init
// CHECK-LABEL: firrtl.module @Other
// CHECK-NEXT: %t = firrtl.reg "t" clock %clock : !firrtl.UInt<8>
// CHECK-NOT: firrtl.invalidvalue

// INIT-LABEL: firrtl.module @Top
// INIT: %r = firrtl.regreset "r" {{.*}} {firrtl.random_init_start = 0 : ui64}
// INIT: %q = firrtl.regreset "q" {{.*}} {firrtl.random_init_start = 8 : ui64}
// INIT-LABEL: firrtl.module private @Child
// INIT: %s = firrtl.regreset "s" {{.*}} {firrtl.random_init_start = 0 : ui64}
// INIT-LABEL: firrtl.module @Other
// INIT-NEXT: %t = firrtl.reg "t" clock %clock {firrtl.random_init_start = 0 : ui64} : !firrtl.UInt<8>
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %reset: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}], input %en: !firrtl.UInt<1>, input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<8>) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<8>
    firrtl.matchingconnect %r, %in : !firrtl.UInt<8>
    %inv = firrtl.invalidvalue : !firrtl.UInt<8>
    %q = firrtl.regreset "q" clock %clock reset %en init %inv : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
    firrtl.matchingconnect %q, %r : !firrtl.UInt<8>
    %c_clock, %c_in, %c_out = firrtl.instance "c" @Child(input clock: !firrtl.Clock, input in: !firrtl.UInt<8>, output out: !firrtl.UInt<8>)
    firrtl.matchingconnect %c_clock, %clock : !firrtl.Clock
    firrtl.matchingconnect %c_in, %q : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %c_out : !firrtl.UInt<8>
  }
  firrtl.module private @Child(input %clock: !firrtl.Clock, input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<8>) {
    %s = firrtl.reg "s" clock %clock : !firrtl.UInt<8>
    firrtl.matchingconnect %s, %in : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %s : !firrtl.UInt<8>
  }
  firrtl.module @Other(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<8>) {
    %inv = firrtl.invalidvalue : !firrtl.UInt<8>
    %t = firrtl.regreset "t" clock %clock reset %en init %inv : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
    firrtl.matchingconnect %t, %in : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %t : !firrtl.UInt<8>
  }
}
