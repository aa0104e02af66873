// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-randomize-register-init)))' \
// RUN:   | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-randomize-register-init)))' \
// RUN:   | FileCheck %s
// A second run over the output renumbers every register to the same offsets.
// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-randomize-register-init,firrtl-randomize-register-init)))' \
// RUN:   | FileCheck %s

// Each register starts where the one before it ends, in the order of the
// text: widths 8, 1 and 16 give 0, 8 and 9; a zero-width register takes no
// bits; an aggregate takes the sum of its leaves and an alias the width of
// its type; registers in a layer block are numbered where they stand, with
// and without reset alike. A stale offset is overwritten.
// CHECK-LABEL: firrtl.module @Widths
firrtl.circuit "Widths" {
  firrtl.layer @L bind {}
  firrtl.module @Widths(input %clock: !firrtl.Clock, input %rst: !firrtl.UInt<1>, input %v: !firrtl.UInt<2>) {
    // CHECK: %a = firrtl.reg "a" clock %clock {firrtl.random_init_start = 0 : ui64} : !firrtl.UInt<8>
    %a = firrtl.reg "a" clock %clock : !firrtl.UInt<8>
    // CHECK: %b = firrtl.reg "b" clock %clock {firrtl.random_init_start = 8 : ui64} : !firrtl.UInt<1>
    %b = firrtl.reg "b" clock %clock : !firrtl.UInt<1>
    // CHECK: %c = firrtl.reg "c" clock %clock {firrtl.random_init_start = 9 : ui64} : !firrtl.SInt<16>
    %c = firrtl.reg "c" clock %clock {firrtl.random_init_start = 3 : ui64} : !firrtl.SInt<16>
    // CHECK: %z = firrtl.reg "z" clock %clock {firrtl.random_init_start = 25 : ui64} : !firrtl.UInt<0>
    %z = firrtl.reg "z" clock %clock : !firrtl.UInt<0>
    // CHECK: %d = firrtl.reg "d" clock %clock {firrtl.random_init_start = 25 : ui64} : !firrtl.Bundle<x: UInt<3>, y: Vec<2, SInt<2>>>
    %d = firrtl.reg "d" clock %clock : !firrtl.Bundle<x: UInt<3>, y: Vec<2, SInt<2>>>
    // CHECK: %e = firrtl.reg "e" clock %clock {firrtl.random_init_start = 32 : ui64} : !firrtl.Alias<T = UInt<4>>
    %e = firrtl.reg "e" clock %clock : !firrtl.Alias<T = UInt<4>>
    firrtl.layerblock @L {
      // CHECK: %f = firrtl.regreset "f" clock %clock reset %rst init %v {firrtl.random_init_start = 36 : ui64}
      %f = firrtl.regreset "f" clock %clock reset %rst init %v : !firrtl.UInt<1>, !firrtl.UInt<2> -> !firrtl.UInt<2>
      firrtl.layerblock @L {
        // CHECK: %g = firrtl.reg "g" clock %clock {firrtl.random_init_start = 38 : ui64} : !firrtl.Clock
        %g = firrtl.reg "g" clock %clock : !firrtl.Clock
      }
    }
    // CHECK: %h = firrtl.reg "h" clock %clock {firrtl.random_init_start = 39 : ui64} : !firrtl.Enum<A: UInt<1>, B: UInt<2>>
    %h = firrtl.reg "h" clock %clock : !firrtl.Enum<A: UInt<1>, B: UInt<2>>
  }
}

// -----

// Every module starts again at 0.
// CHECK-LABEL: firrtl.module @First
// CHECK: %r = firrtl.reg "r" clock %clock {firrtl.random_init_start = 0 : ui64} : !firrtl.UInt<5>
// CHECK: %s = firrtl.reg "s" clock %clock {firrtl.random_init_start = 5 : ui64} : !firrtl.UInt<5>
// CHECK-LABEL: firrtl.module @Second
// CHECK: %r = firrtl.reg "r" clock %clock {firrtl.random_init_start = 0 : ui64} : !firrtl.UInt<7>
// CHECK: %s = firrtl.reg "s" clock %clock {firrtl.random_init_start = 7 : ui64} : !firrtl.UInt<1>
firrtl.circuit "First" {
  firrtl.module @First(input %clock: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<5>
    %s = firrtl.reg "s" clock %clock : !firrtl.UInt<5>
    %second_clock = firrtl.instance "second" @Second(input clock: !firrtl.Clock)
  }
  firrtl.module @Second(input %clock: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<7>
    %s = firrtl.reg "s" clock %clock : !firrtl.UInt<1>
  }
}

// -----

// A register whose width is not inferred has no size in the stream: each one
// is reported, whether the unknown width is the whole type or a field.
firrtl.circuit "Uninferred" {
  firrtl.module @Uninferred(input %clock: !firrtl.Clock) {
    %a = firrtl.reg "a" clock %clock : !firrtl.UInt<8>
    // expected-error @below {{'firrtl.reg' op has a type of uninferred width '!firrtl.UInt'; its random initialization bits cannot be laid out}}
    %u = firrtl.reg "u" clock %clock : !firrtl.UInt
    // expected-error @below {{'firrtl.reg' op has a type of uninferred width '!firrtl.Bundle<x: UInt<1>, y: SInt>'; its random initialization bits cannot be laid out}}
    %v = firrtl.reg "v" clock %clock : !firrtl.Bundle<x: UInt<1>, y: SInt>
  }
}
