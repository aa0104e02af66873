// RUN: norvex-opt %s --split-input-file -verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))'
// RUN: norvex-opt %s --split-input-file -verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))'
// RUN: not norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' 2>&1 | FileCheck %s --check-prefix=FAIL

// Every error of type lowering: the value or operation stays as it was and
// the pass fails.
// FAIL-NOT: {{Assertion|Stack dump|PLEASE}}

// A port symbol on the whole aggregate.
firrtl.circuit "PortSym" {
  // expected-error @+1 {{unable to lower due to symbol s with target not preserved by lowering}}
  firrtl.module @PortSym(input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>> sym @s) {
  }
}

// -----

// A declaration symbol on the whole aggregate: the wire stays.
firrtl.circuit "WireSym" {
  firrtl.module @WireSym() {
    // expected-error @+1 {{unable to lower due to symbol w with target not preserved by lowering}}
    %w = firrtl.wire "w" sym @w : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
  }
}

// -----

// A symbol on a type that cannot be partitioned (an alias of a bundle).
firrtl.circuit "AliasSym" {
  firrtl.module @AliasSym() {
    // expected-error @+1 {{unable to partition symbol on unsupported type '!firrtl.Alias<Pair = Bundle<a: UInt<1>, b: UInt<1>>>'}}
    %w = firrtl.wire "w" sym [<@b, 2, public>] : !firrtl.Alias<Pair = Bundle<a: UInt<1>, b: UInt<1>>>
  }
}

// -----

// A probe of an aggregate cannot be rebuilt for a user that takes it whole.
firrtl.circuit "Probe" {
  firrtl.module @Probe(input %p: !firrtl.Probe<Vec<2, UInt<1>>>) {
    // expected-error @+1 {{unable to reconstruct source of type '!firrtl.Probe<Vec<2, UInt<1>>>'}}
    %0 = firrtl.verbatim.expr "{{0}}"(%p) : (!firrtl.Probe<Vec<2, UInt<1>>>) -> !firrtl.UInt<1>
  }
}

// -----

// A memory with a symbol and aggregate data.
firrtl.circuit "MemSym" {
  firrtl.module @MemSym() {
    // expected-error @+1 {{has a symbol, but no symbols may exist on aggregates passed through LowerTypes}}
    %m_r = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<1>>>) sym @m
  }
}

// -----

// A memory with a debug port and aggregate data.
firrtl.circuit "MemDebug" {
  firrtl.module @MemDebug() {
    // expected-error @+1 {{'firrtl.mem' op cannot lower memory with debug port}}
    %m_r, %m_d = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<1>>>, d: !firrtl.Probe<Vec<4, Bundle<a: UInt<1>>>>)
  }
}

// -----

// Errors of several modules: the modules are lowered in parallel, but only
// the diagnostics up to the first failing module, in circuit order, are
// reported, as when the modules are lowered one after the other.
firrtl.circuit "Order" {
  firrtl.module @Order() {
    %ok = firrtl.wire "ok" : !firrtl.Bundle<a: UInt<1>>
  }
  firrtl.module private @First() {
    // expected-error @+1 {{unable to lower due to symbol f1 with target not preserved by lowering}}
    %w1 = firrtl.wire "w1" sym @f1 : !firrtl.Bundle<a: UInt<1>>
    // expected-error @+1 {{unable to lower due to symbol f2 with target not preserved by lowering}}
    %w2 = firrtl.wire "w2" sym @f2 : !firrtl.Bundle<a: UInt<1>>
  }
  firrtl.module private @Second() {
    %w = firrtl.wire "w" sym @g : !firrtl.Bundle<a: UInt<1>>
  }
}
