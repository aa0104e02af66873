// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))'

// A port that must be wider than itself is reported at the port, as a value.
firrtl.circuit "PortCycle" {
  // expected-error @below {{value is constrained to be wider than itself}}
  firrtl.module @PortCycle(output %o: !firrtl.UInt) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    // expected-note @below {{constrained width W >= W+1 here:}}
    %s = firrtl.add %o, %c1 : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt
    // expected-note @below {{constrained width W >= W+1 here:}}
    firrtl.connect %o, %s : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// The kind of value in the report: registers (with and without reset), other
// values, and memory data fields named by their field.
firrtl.circuit "Kinds" {
  firrtl.module @Kinds(input %clk: !firrtl.Clock, input %rst: !firrtl.UInt<1>) {
    // expected-error @below {{uninferred width: reg "r" is unconstrained}}
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt
    // expected-error @below {{uninferred width: wire "z" is unconstrained}}
    %z = firrtl.wire "z" : !firrtl.UInt
    // expected-error @below {{uninferred width: reg "rr" width cannot be determined}}
    // expected-note @below {{width is constrained by an uninferred width here:}}
    %rr = firrtl.regreset "rr" clock %clk reset %rst init %z : !firrtl.UInt<1>, !firrtl.UInt -> !firrtl.UInt
    // expected-error @below {{uninferred width: value width cannot be determined}}
    // expected-note @below {{width is constrained by an uninferred width here:}}
    %s = firrtl.ref.send %r : (!firrtl.UInt) -> !firrtl.Probe<UInt>
    // expected-error @below {{uninferred width: value "m.w.data" is unconstrained}}
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt, mask: UInt<1>>)
  }
}

// -----

firrtl.circuit "Unresolved" {
  firrtl.module @Unresolved() {
    // expected-error @below {{target of rwprobe could not be resolved}}
    %p = firrtl.rwprobe @Unresolved::@nope : !firrtl.RWProbe<UInt>
  }
}

// -----

firrtl.circuit "Unsupported" {
  firrtl.module private @C(input %x: !firrtl.UInt<1>) {}
  firrtl.module @Unsupported() {
    %c.x = firrtl.instance "c" @C(input x: !firrtl.UInt<1>) sym @s
    // expected-error @below {{target of rwprobe resolved to unsupported target}}
    %p = firrtl.rwprobe @Unsupported::@s : !firrtl.RWProbe<UInt>
  }
}

// -----

// The selector of a four-way mux cell is at most two bits wide.
firrtl.circuit "Mux4" {
  firrtl.module @Mux4(input %s3: !firrtl.UInt<3>, input %a: !firrtl.UInt<2>) {
    // expected-error @below {{uninferred width: wire "sel" cannot satisfy all width requirements}}
    %sel = firrtl.wire "sel" : !firrtl.UInt
    // expected-note @below {{width is constrained to be at least 3 here:}}
    firrtl.connect %sel, %s3 : !firrtl.UInt, !firrtl.UInt<3>
    // expected-note @below {{width is constrained to be at most 2 here:}}
    %m = firrtl.int.mux4cell %sel, %a, %a, %a, %a : (!firrtl.UInt, !firrtl.UInt<2>, !firrtl.UInt<2>, !firrtl.UInt<2>, !firrtl.UInt<2>) -> !firrtl.UInt<2>
  }
}
