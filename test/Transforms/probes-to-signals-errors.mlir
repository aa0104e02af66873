// RUN: norvex-opt %s --split-input-file --verify-diagnostics --firrtl-probes-to-signals --allow-unregistered-dialect
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --firrtl-probes-to-signals --allow-unregistered-dialect --mlir-disable-threading

firrtl.circuit "Force" {
  firrtl.module @Force(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    // expected-error @below {{force not supported}}
    firrtl.ref.force %clock, %en, %w_ref, %x : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "Force" {
  firrtl.module @Force(input %en: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    // expected-error @below {{force_initial not supported}}
    firrtl.ref.forceinitial %en, %w_ref, %x : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "Force" {
  firrtl.module @Force(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    // expected-error @below {{release not supported}}
    firrtl.ref.release %clock, %en, %w_ref : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>
  }
}

// -----

firrtl.circuit "Force" {
  firrtl.module @Force(input %en: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    // expected-error @below {{release_initial not supported}}
    firrtl.ref.releaseinitial %en, %w_ref : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>
  }
}

// -----

firrtl.circuit "Mem" {
  firrtl.module @Mem() {
    // expected-error @below {{memory has unsupported debug port (memtap)}}
    %m.r, %m.dbg = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, dbg: !firrtl.Probe<Vec<4, UInt<8>>>)
  }
}

// -----

firrtl.circuit "Define" {
  // expected-note @below {{destination here}}
  firrtl.module @Define(input %en: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, output %p: !firrtl.Probe<UInt<1>>) {
    firrtl.when %en : !firrtl.UInt<1> {
      %y = firrtl.wire "y" : !firrtl.UInt<1>
      // expected-note @below {{source here}}
      %0 = firrtl.ref.send %y : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
      // expected-error @below {{unable to convert to equivalent connect}}
      firrtl.ref.define %p, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
    }
  }
}

// -----

firrtl.circuit "Layer" {
  firrtl.layer @A bind {}
  // expected-error @below {{layer-colored probes not supported, cannot convert type '!firrtl.Probe<UInt<1>, @A>'}}
  firrtl.module @Layer(output %p: !firrtl.Probe<UInt<1>, @A>) {
  }
}

// -----

firrtl.circuit "Open" {
  // expected-error @below {{open aggregates not supported, cannot convert type '!firrtl.OpenBundle<a: Probe<UInt<1>>>'}}
  firrtl.module @Open(output %p: !firrtl.OpenBundle<a: Probe<UInt<1>>>) {
  }
}

// -----

firrtl.circuit "Unhandled" {
  firrtl.module @Unhandled(input %x: !firrtl.UInt<1>) {
    %0 = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    // expected-error @below {{unhandled operation needs conversion of type '!firrtl.Probe<UInt<1>>' to '!firrtl.UInt<1>'}}
    sv.verbatim "{{0}}" (%0) : !firrtl.Probe<UInt<1>>
  }
}

// -----

firrtl.circuit "Clocks" {
  firrtl.module @Clocks(input %c1: !firrtl.Clock, input %c2: !firrtl.Clock, input %a: !firrtl.UInt<1>) {
    // expected-error @below {{'chirrtl.combmem' op has different clocks on different ports (this is ambiguous when compiling without reference types)}}
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<2, UInt<8>>
    %r1, %r1_port = chirrtl.memoryport "r1" read %cm : !chirrtl.CMemory<2, UInt<8>>
    chirrtl.memoryportaccess %r1_port[%a], %c1 : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    %r2, %r2_port = chirrtl.memoryport "r2" read %cm : !chirrtl.CMemory<2, UInt<8>>
    chirrtl.memoryportaccess %r2_port[%a], %c2 : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    %dbg = chirrtl.memorydebugport "dbg" %cm : (!chirrtl.CMemory<2, UInt<8>>) -> !firrtl.Probe<Vec<2, UInt<8>>>
  }
}

// -----

firrtl.circuit "NoClock" {
  firrtl.module @NoClock() {
    // expected-error @below {{'chirrtl.combmem' op does not have an access port to determine a clock connection (this is necessary when compiling without reference types)}}
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<2, UInt<8>>
    %dbg = chirrtl.memorydebugport "dbg" %cm : (!chirrtl.CMemory<2, UInt<8>>) -> !firrtl.Probe<Vec<2, UInt<8>>>
  }
}

// -----

// A sequential memory reads with a latency; its tap has no plain-port form.
firrtl.circuit "Seq" {
  firrtl.module @Seq(input %clock: !firrtl.Clock, input %a: !firrtl.UInt<1>) {
    %sm = chirrtl.seqmem "sm" ruw old : !chirrtl.CMemory<2, UInt<8>>
    %r, %r_port = chirrtl.memoryport "r" read %sm : !chirrtl.CMemory<2, UInt<8>>
    chirrtl.memoryportaccess %r_port[%a], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    // expected-error @below {{memory tap requires a combinational memory}}
    %dbg = chirrtl.memorydebugport "dbg" %sm : (!chirrtl.CMemory<2, UInt<8>>) -> !firrtl.Probe<Vec<2, UInt<8>>>
  }
}

// -----

// In a region without dominance a probe can be used ahead of its
// definition; the use has nothing to stand for it yet.
firrtl.circuit "Ahead" {
  firrtl.module @Ahead(input %x: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    "test.graph"() ({
      // expected-error @below {{probe operand has no converted value}}
      %1 = firrtl.ref.resolve %0 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
      %0 = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    }) : () -> ()
  }
}

// -----

// Reports stop at the first failing module in circuit order, however the
// modules were scheduled.
firrtl.circuit "First" {
  firrtl.module @First(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    // expected-error @below {{release not supported}}
    firrtl.ref.release %clock, %en, %w_ref : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>
  }
  firrtl.module @Second(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    firrtl.ref.release %clock, %en, %w_ref : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>
  }
}
