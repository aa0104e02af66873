// RUN: norvex-opt %s --split-input-file --verify-diagnostics

firrtl.circuit "RegResetSignal" {
  firrtl.module @RegResetSignal(input %clock: !firrtl.Clock, input %rst: !firrtl.UInt<2>, input %v: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.regreset' op reset signal must be a reset type, got !firrtl.UInt<2>}}
    %r = firrtl.regreset "r" clock %clock reset %rst init %v : !firrtl.UInt<2>, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "RegResetClockAsReset" {
  firrtl.module @RegResetClockAsReset(input %clock: !firrtl.Clock, input %v: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.regreset' op reset signal must be a reset type, got !firrtl.Clock}}
    %r = firrtl.regreset "r" clock %clock reset %clock init %v : !firrtl.Clock, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "RegResetValue" {
  firrtl.module @RegResetValue(input %clock: !firrtl.Clock, input %rst: !firrtl.Reset, input %v: !firrtl.SInt<8>) {
    // expected-error @below {{'firrtl.regreset' op type mismatch between register !firrtl.UInt<8> and reset value !firrtl.SInt<8>}}
    %r = firrtl.regreset "r" clock %clock reset %rst init %v : !firrtl.Reset, !firrtl.SInt<8> -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "RegResetShape" {
  firrtl.module @RegResetShape(input %clock: !firrtl.Clock, input %rst: !firrtl.UInt, input %v: !firrtl.Vec<3, UInt<1>>) {
    // expected-error @below {{'firrtl.regreset' op type mismatch between register !firrtl.Vec<2, UInt<1>> and reset value !firrtl.Vec<3, UInt<1>>}}
    %r = firrtl.regreset "r" clock %clock reset %rst init %v : !firrtl.UInt, !firrtl.Vec<3, UInt<1>> -> !firrtl.Vec<2, UInt<1>>
  }
}

// -----

firrtl.circuit "RegFlip" {
  firrtl.module @RegFlip(input %clock: !firrtl.Clock) {
    // expected-error @below {{register type must be passive}}
    %r = firrtl.reg "r" clock %clock : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
  }
}

// -----

firrtl.circuit "ForceableRef" {
  firrtl.module @ForceableRef() {
    // expected-error @below {{reference result must be '!firrtl.RWProbe<UInt<8>>', got '!firrtl.RWProbe<UInt<4>>'}}
    %w:2 = "firrtl.wire"() <{annotations = [], forceable, name = "w", nameKind = #firrtl.name_kind<interesting>}> : () -> (!firrtl.UInt<8>, !firrtl.RWProbe<UInt<4>>)
  }
}

// -----

firrtl.circuit "ForceableMissingRef" {
  firrtl.module @ForceableMissingRef() {
    // expected-error @below {{forceable declarations must have two results}}
    %w = "firrtl.wire"() <{annotations = [], forceable, name = "w", nameKind = #firrtl.name_kind<interesting>}> : () -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "NodeType" {
  firrtl.module @NodeType(input %in: !firrtl.UInt<8>) {
    // expected-error @below {{result type '!firrtl.UInt<4>' must equal the input type '!firrtl.UInt<8>'}}
    %n = "firrtl.node"(%in) <{annotations = [], name = "n", nameKind = #firrtl.name_kind<interesting>}> : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
  }
}

// -----

firrtl.circuit "MemAddrWidth" {
  firrtl.module @MemAddrWidth() {
    // expected-error @below {{port "r" has type '!firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, flip data: UInt<8>>', expected '!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>'}}
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
  }
}

// -----

firrtl.circuit "MemDataMismatch" {
  firrtl.module @MemDataMismatch() {
    // expected-error @below {{port "w" has type '!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<4>, mask: UInt<1>>', expected '!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>'}}
    %m.r, %m.w = firrtl.mem "m" depth 16 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<4>, mask: UInt<1>>)
  }
}

// -----

firrtl.circuit "MemReadFlip" {
  firrtl.module @MemReadFlip() {
    // A read port whose data is not flipped is no memory port.
    // expected-error @below {{port "r" has type '!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>>', expected '!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>'}}
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>>)
  }
}

// -----

firrtl.circuit "MemDepthZero" {
  firrtl.module @MemDepthZero() {
    // expected-error @below {{'firrtl.mem' op depth must be positive}}
    %m.r = firrtl.mem "m" depth 0 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
  }
}

// -----

firrtl.circuit "MemNotAPort" {
  firrtl.module @MemNotAPort() {
    // expected-error @below {{port "x" has type '!firrtl.UInt<8>', which is not a memory port type}}
    %m.x = firrtl.mem "m" depth 4 latency 1, 1 ruw old (x: !firrtl.UInt<8>)
  }
}

// -----

// The node's own verifier reports a wrong reference result, not the generic
// comparison with the inferred types.
firrtl.circuit "NodeRefType" {
  firrtl.module @NodeRefType(input %in: !firrtl.UInt<8>) {
    // expected-error @below {{reference result must be '!firrtl.RWProbe<UInt<8>>', got '!firrtl.RWProbe<UInt<4>>'}}
    %n, %n_ref = "firrtl.node"(%in) <{annotations = [], forceable, name = "n", nameKind = #firrtl.name_kind<interesting>}> : (!firrtl.UInt<8>) -> (!firrtl.UInt<8>, !firrtl.RWProbe<UInt<4>>)
  }
}
