// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-vb-to-bv))'
// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --verify-diagnostics \
// RUN:   --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-vb-to-bv))'

// A symbol on a whole bundle inside a vector would have to name one field
// per leaf of the new type; the module fails. Symbols on leaves follow their
// field (see vb-to-bv.mlir).
firrtl.circuit "WireSym" {
  firrtl.module @WireSym() {
    // expected-error @below {{inner symbol x cannot follow the vector-of-bundle conversion}}
    %w = firrtl.wire "w" sym [<@x, 1, public>] : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>
  }
}

// -----

firrtl.circuit "PortSym" {
  // expected-error @below {{inner symbol p cannot follow the vector-of-bundle conversion}}
  firrtl.module @PortSym(input %in: !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>> sym [<@p, 4, public>]) {
  }
}

// -----

// An operation the FIRRTL visitor does not know (a front-end memory, an
// unregistered op) fails its module. Every module is visited, so a second failing module reports too,
// whether or not the modules run in parallel.
firrtl.circuit "Invalid" {
  firrtl.module @Invalid() {
    // expected-error @below {{invalid operation operation}}
    %mem = chirrtl.combmem "mem" : !chirrtl.CMemory<4, UInt<1>>
  }
  firrtl.module @Other(input %in: !firrtl.Vec<2, Bundle<a: UInt<1>>>) {
    %w = firrtl.wire "w" : !firrtl.Vec<2, Bundle<a: UInt<1>>>
    // expected-error @below {{invalid operation operation}}
    "test.other"() : () -> ()
  }
}

// -----

// A probe that keeps its type (a memory's debug port, a probe result of an
// external module) cannot define a probe port of the converted type.
firrtl.circuit "ForwardProbe" {
  firrtl.extmodule private @Ext(output q: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>)
  firrtl.module @ForwardProbe(output %p: !firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>>>>>, output %q: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>) {
    %m.dbg = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined (dbg: !firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>>>>>)
    // expected-error @below {{'firrtl.ref.define' op cannot define a probe of type '!firrtl.Probe<Bundle<a: Vec<4, Vec<2, UInt<1>>>>>' from a probe of type '!firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>>>>>' that keeps its type under the vector-of-bundle conversion}}
    firrtl.ref.define %p, %m.dbg : !firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>>>>>
  }
  firrtl.module @Other(output %q: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>) {
    %e.q = firrtl.instance "e" @Ext(output q: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>)
    // expected-error @below {{'firrtl.ref.define' op cannot define a probe of type '!firrtl.Probe<Bundle<a: Vec<2, UInt<1>>>>' from a probe of type '!firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>' that keeps its type under the vector-of-bundle conversion}}
    firrtl.ref.define %q, %e.q : !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>
  }
}
