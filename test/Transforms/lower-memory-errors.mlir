// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-memory))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-memory))'

// Data that is not a single unsigned integer stops the run.
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<1>>>
firrtl.circuit "NotFlat" {
  firrtl.module @NotFlat() {
    // expected-error @below {{memories should be flattened before running LowerMemory}}
    %m_r = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (r: !r)
  }
}

// -----

// An unknown width is reported and fails the run; the memory is kept.
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt>
firrtl.circuit "Unknown" {
  firrtl.module @Unknown() {
    // expected-error @below {{'firrtl.mem' should have simple type and known width}}
    %m_r = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (r: !r)
  }
}

// -----

// The generated modules have no debug ports.
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
firrtl.circuit "Debug" {
  firrtl.module @Debug(output %p: !firrtl.Probe<Vec<2, UInt<8>>>) {
    // expected-error @below {{'firrtl.mem' op cannot lower memory with debug port}}
    %m_r, %m_d = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (r: !r, d: !firrtl.Probe<Vec<2, UInt<8>>>)
    firrtl.ref.define %p, %m_d : !firrtl.Probe<Vec<2, UInt<8>>>
  }
}

// -----

// A port used whole, not through a field, cannot be taken over.
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
firrtl.circuit "Whole" {
  firrtl.module @Whole(input %in: !r) {
    // expected-error @below {{'firrtl.mem' op cannot lower memory whose port is used other than by a field access}}
    %m_r = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (r: !r)
    // expected-note @below {{used here}}
    firrtl.connect %m_r, %in : !r, !r
  }
}
