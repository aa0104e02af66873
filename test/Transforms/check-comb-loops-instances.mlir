// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
//
// Instances are seen through by the port summaries of their modules.

// A child whose output follows its input, fed back in the parent.
firrtl.circuit "Top" {
  firrtl.module private @Child(input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    firrtl.connect %out, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{c.in <- c.out <- c.in}}}
  firrtl.module @Top() {
    %c.in, %c.out = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %c.in, %c.out : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// Two levels deep, through a node in the middle module.
firrtl.circuit "Top" {
  firrtl.module private @Leaf(input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    %n = firrtl.not %in : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.connect %out, %n : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module private @Mid(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>) {
    %l.in, %l.out = firrtl.instance "l" @Leaf(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %l.in, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    %t = firrtl.node "t" %l.out : !firrtl.UInt<1>
    firrtl.connect %b, %t : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{m.a <- w <- m.b <- m.a}}}
  firrtl.module @Top() {
    %m.a, %m.b = firrtl.instance "m" @Mid(input a: !firrtl.UInt<1>, output b: !firrtl.UInt<1>)
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.connect %w, %m.b : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %m.a, %w : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// One looping alternative of an instance choice is enough.
firrtl.circuit "Top" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module private @Reg(input %clock: !firrtl.Clock, input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    firrtl.connect %r, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %out, %r : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module private @Wire(input %clock: !firrtl.Clock, input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    firrtl.connect %out, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{ch.in <- ch.out <- ch.in}}}
  firrtl.module @Top(input %clock: !firrtl.Clock) {
    %ch.clock, %ch.in, %ch.out = firrtl.instancechoice "ch" @Reg alternatives [@Platform::@FPGA -> @Wire] (input clock: !firrtl.Clock, input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %ch.clock, %clock : !firrtl.Clock, !firrtl.Clock
    firrtl.connect %ch.in, %ch.out : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// The same choice with only the register alternative passes; so do an
// external module and a child whose output comes from a register.
firrtl.circuit "Top" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module private @Reg(input %clock: !firrtl.Clock, input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    firrtl.connect %r, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %out, %r : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
// CHECK: firrtl.instance "e" @Ext
  firrtl.extmodule private @Ext(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
  firrtl.module @Top(input %clock: !firrtl.Clock) {
    %ch.clock, %ch.in, %ch.out = firrtl.instancechoice "ch" @Reg alternatives [@Platform::@FPGA -> @Reg] (input clock: !firrtl.Clock, input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %ch.clock, %clock : !firrtl.Clock, !firrtl.Clock
    firrtl.connect %ch.in, %ch.out : !firrtl.UInt<1>, !firrtl.UInt<1>
    %r.clock, %r.in, %r.out = firrtl.instance "r" @Reg(input clock: !firrtl.Clock, input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %r.clock, %clock : !firrtl.Clock, !firrtl.Clock
    firrtl.connect %r.in, %r.out : !firrtl.UInt<1>, !firrtl.UInt<1>
    %e.in, %e.out = firrtl.instance "e" @Ext(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    firrtl.connect %e.in, %e.out : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
