// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-open-aggs))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-open-aggs))'

// Every error of the pass, one circuit each. Errors on ports, wires and
// instances are reported at their location; an operation without a handler
// that uses or produces an open aggregate is reported as an op error.

firrtl.circuit "SymOnProbe" {
  // expected-error @+1 {{inner symbol s mapped to non-HW type}}
  firrtl.module @SymOnProbe(input %io: !firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>> sym [<@s, 2, public>]) {}
}

// -----

firrtl.circuit "SymOnWholeNonHW" {
  // expected-error @+1 {{inner symbol w mapped to non-HW type}}
  firrtl.module @SymOnWholeNonHW(input %io: !firrtl.OpenBundle<p: Probe<UInt<1>>> sym [<@w, 0, public>]) {}
}

// -----

firrtl.circuit "SymOnDroppedMember" {
  firrtl.domain @D()
  firrtl.module @SymOnDroppedMember() {
    // expected-error @+1 {{inner symbol d mapped to non-HW type}}
    %w = firrtl.wire "w" sym [<@d, 2, public>] : !firrtl.OpenBundle<a: UInt<1>, d: Domain<@D>>
  }
}

// -----

firrtl.circuit "PortAnnos" {
  // expected-error @+1 {{annotations on open aggregates not handled yet}}
  firrtl.module @PortAnnos(input %io: !firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>> annotations [{class = "A"}]) {}
}

// -----

firrtl.circuit "PortAnnosNoHW" {
  // expected-error @+1 {{annotations found on aggregate with no HW}}
  firrtl.module @PortAnnosNoHW(input %io: !firrtl.OpenBundle<p: Probe<UInt<1>>> annotations [{class = "A"}]) {}
}

// -----

firrtl.circuit "WireAnnos" {
  firrtl.module @WireAnnos() {
    // expected-error @+1 {{annotations on open aggregates not handled yet}}
    %w = firrtl.wire "w" annotations [{class = "A"}] : !firrtl.OpenBundle<p: Probe<UInt<1>>>
  }
}

// -----

firrtl.circuit "InstAnnos" {
  firrtl.extmodule @Ext(input io: !firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>>)
  firrtl.module @InstAnnos() {
    // expected-error @+1 {{annotations on open aggregates not handled yet}}
    %e.io = firrtl.instance "e" @Ext(input io: !firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>> annotations [{class = "A"}])
  }
}

// -----

firrtl.circuit "InstAnnosNoHW" {
  firrtl.extmodule @Ext(input io: !firrtl.OpenVec<1, Probe<UInt<1>>>)
  firrtl.module @InstAnnosNoHW() {
    // expected-error @+1 {{annotations found on aggregate with no HW}}
    %e.io = firrtl.instance "e" @Ext(input io: !firrtl.OpenVec<1, Probe<UInt<1>>> annotations [{class = "A"}])
  }
}

// -----

firrtl.circuit "WholeConnect" {
  firrtl.module @WholeConnect(input %a: !firrtl.OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>) {
    %w = firrtl.wire "w" : !firrtl.OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>
    // expected-error @+1 {{'firrtl.connect' op unhandled use or producer of types containing non-hw types}}
    firrtl.connect %w, %a : !firrtl.OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>, !firrtl.OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>
  }
}

// -----

firrtl.circuit "Producer" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module @Producer() {
    // expected-error @+1 {{'firrtl.instancechoice' op unhandled use or producer of types containing non-hw types}}
    %ch.io = firrtl.instancechoice "ch" @A alternatives [@Platform::@FPGA -> @B] (input io: !firrtl.OpenVec<2, Probe<UInt<1>>>)
  }
  firrtl.extmodule @A(input io: !firrtl.OpenVec<2, Probe<UInt<1>>>)
  firrtl.extmodule @B(input io: !firrtl.OpenVec<2, Probe<UInt<1>>>)
}

// -----

// A member that maps to nothing cannot be read: the reader is reported, and
// nothing is erased.
firrtl.circuit "DroppedRead" {
  firrtl.domain @D()
  firrtl.module @DroppedRead(input %io: !firrtl.OpenBundle<a: UInt<1>, d: Domain<@D>>) {
    %d = firrtl.open.subfield %io[d] : (!firrtl.OpenBundle<a: UInt<1>, d: Domain<@D>>) -> !firrtl.Domain<@D>
    // expected-error @+1 {{'firrtl.wire' op unhandled use or producer of types containing non-hw types}}
    %w = firrtl.wire "w" domains(%d : !firrtl.Domain<@D>) : !firrtl.UInt<1>
  }
}

// -----

// Only the first failing module is reported, threads or not: modules after
// it are not processed.
firrtl.circuit "First" {
  // expected-error @+1 {{annotations found on aggregate with no HW}}
  firrtl.module @First(input %io: !firrtl.OpenBundle<p: Probe<UInt<1>>> annotations [{class = "A"}]) {}
  firrtl.module @Second(input %io: !firrtl.OpenBundle<p: Probe<UInt<1>>> annotations [{class = "B"}]) {}
  firrtl.module @Third(input %io: !firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>> sym [<@s, 2, public>]) {}
}
