// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
//
// Cycles on ground values, their reports, what breaks a cycle and which modules are checked.

// Three wires in a ring: the path starts and ends at the smallest name.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{a <- c <- b <- a}}}
  firrtl.module @Top(input %i: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %b = firrtl.wire "b" : !firrtl.UInt<1>
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    %c = firrtl.wire "c" : !firrtl.UInt<1>
    firrtl.connect %a, %c : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %c, %b : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %b, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %o, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// An unnamed value in the ring prints as "...".
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{x <- ... <- y <- x}}}
  firrtl.module @Top(input %i: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
    %y = firrtl.wire "y" : !firrtl.UInt<1>
    %n = firrtl.not %y : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.connect %x, %n : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %y, %x : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %o, %x : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// Nothing in the ring has a name: the note points at the closing value.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, but unable to find names for any involved values.}}
  firrtl.module @Top(input %i: !firrtl.UInt<1>) {
    %w = firrtl.wire "" : !firrtl.UInt<1>
    // expected-note @below {{cycle detected here}}
    %n = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.connect %w, %n : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A read port of latency 0 passes its address through to its data.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{m.r.addr <- m.r.data <- m.r.addr}}}
  firrtl.module @Top(input %clock: !firrtl.Clock) {
    %m.r = firrtl.mem "m" depth 2 latency 0, 1 ruw old (r: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>)
    %addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    %data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %addr, %data : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// With read latency 1 the data comes a cycle later; a register in the
// feedback path and a constant in place of a link break the cycle too.
// CHECK-LABEL: firrtl.module @Top(input %clock: !firrtl.Clock, output %o: !firrtl.UInt<1>)
// CHECK: %r = firrtl.reg "r" clock %clock
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, output %o: !firrtl.UInt<1>) {
    %m.r = firrtl.mem "m" depth 2 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>)
    %addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    %data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %addr, %data : !firrtl.UInt<1>, !firrtl.UInt<1>
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %n = firrtl.not %r : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.connect %r, %n : !firrtl.UInt<1>, !firrtl.UInt<1>
    %v = firrtl.reg "v" clock %clock : !firrtl.Vec<2, UInt<1>>
    %v_0 = firrtl.subindex %v[0] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    %v_1 = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %v_0, %v_1 : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %v_1, %v_0 : !firrtl.UInt<1>, !firrtl.UInt<1>
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    %b = firrtl.wire "b" : !firrtl.UInt<1>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    %and = firrtl.and %c1, %b : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.connect %a, %c1 : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %b, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    %x = firrtl.xor %n, %and : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.connect %o, %x : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A module the top-level module does not reach is not checked.
// CHECK: firrtl.module private @Unreached()
firrtl.circuit "Top" {
  firrtl.module @Top() {}
  firrtl.module private @Unreached() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A circuit whose main module does not exist has no top-level module:
// nothing is checked and the pass succeeds.
// CHECK: firrtl.circuit "Missing"
// CHECK-NEXT: firrtl.module @Other()
firrtl.circuit "Missing" {
  firrtl.module @Other() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// Children are checked before parents and the first failure stops the pass:
// B (after A) and Top are not reported.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: A.{w <- w}}}
  firrtl.module private @A() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module private @B() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module @Top() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B()
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A module without nodes passes, and an output driven by an input gives a
// summary entry that makes a feedback through a second instance a loop.
firrtl.circuit "Top" {
  firrtl.module private @Empty() {}
  firrtl.module private @Pass(input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    firrtl.connect %out, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{p.in <- q.out <- q.in <- p.out <- p.in}}}
  firrtl.module @Top() {
    firrtl.instance "e" @Empty()
    %p.in, %p.out = firrtl.instance "p" @Pass(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    %q.in, %q.out = firrtl.instance "q" @Pass(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %q.in, %p.out : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %p.in, %q.out : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
