// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
//
// Probes, forces and read-write probes exported through ports.

// A wire forced through its own read-write probe from a value that reads
// it: the force makes the wire driven by the forced value.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{w <- ... <- w}}}
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    %n = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.ref.force %clock, %en, %w_ref, %n : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
  }
}

// -----

// The same through an initial force.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{w <- ... <- w}}}
  firrtl.module @Top(input %en: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    %n = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.ref.forceinitial %en, %w_ref, %n : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
  }
}

// -----

// Forcing from a value that does not depend on the wire is no cycle.
// CHECK: firrtl.ref.force %clock, %en, %w_ref, %x
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    firrtl.ref.force %clock, %en, %w_ref, %x : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
    firrtl.connect %o, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A child exports a read-write probe of the wire that drives its output;
// forcing that probe in the parent from the output closes a loop there.
firrtl.circuit "Top" {
  firrtl.module private @Child(output %p: !firrtl.RWProbe<UInt<1>>, output %out: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    firrtl.ref.define %p, %w_ref : !firrtl.RWProbe<UInt<1>>, !firrtl.RWProbe<UInt<1>>
    firrtl.connect %out, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{c.out <- c.p <- ... <- c.out}}}
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %c.p, %c.out = firrtl.instance "c" @Child(output p: !firrtl.RWProbe<UInt<1>>, output out: !firrtl.UInt<1>)
    %n = firrtl.not %c.out : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.ref.force %clock, %en, %c.p, %n : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
  }
}

// -----

// Data sent into a probe and resolved again flows on.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{n <- ... <- w <- n}}}
  firrtl.module @Top() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    %s = firrtl.ref.send %w : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    %r = firrtl.ref.resolve %s : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    %n = firrtl.node "n" %r : !firrtl.UInt<1>
    firrtl.connect %w, %n : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// Two ports exporting the same read-write probe are one probe in the parent,
// whose data is the port with the lower number (p): forcing through q drives
// p, which the output follows.
firrtl.circuit "Top" {
  firrtl.module private @Child(output %p: !firrtl.RWProbe<UInt<1>>, output %q: !firrtl.RWProbe<UInt<1>>, output %out: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    firrtl.ref.define %p, %w_ref : !firrtl.RWProbe<UInt<1>>, !firrtl.RWProbe<UInt<1>>
    firrtl.ref.define %q, %w_ref : !firrtl.RWProbe<UInt<1>>, !firrtl.RWProbe<UInt<1>>
    firrtl.connect %out, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{c.out <- c.p <- ... <- c.out}}}
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %c.p, %c.q, %c.out = firrtl.instance "c" @Child(output p: !firrtl.RWProbe<UInt<1>>, output q: !firrtl.RWProbe<UInt<1>>, output out: !firrtl.UInt<1>)
    %n = firrtl.not %c.out : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.ref.force %clock, %en, %c.q, %n : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
  }
}
