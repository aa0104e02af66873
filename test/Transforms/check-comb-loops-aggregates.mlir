// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' | FileCheck %s
//
// Cycles on the fields of aggregates.

// Two fields of one wire driving each other.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{w.a <- w.b <- w.a}}}
  firrtl.module @Top() {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %w_a = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %w_b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %w_a, %w_b : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %w_b, %w_a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// One direction alone is no cycle.
// CHECK-LABEL: firrtl.module @Top(output %o: !firrtl.UInt<1>)
// CHECK: firrtl.connect %o, %{{.+}} : !firrtl.UInt<1>, !firrtl.UInt<1>
firrtl.circuit "Top" {
  firrtl.module @Top(output %o: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %w_a = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %w_b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %w_a, %w_b : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %o, %w_a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A whole-bundle connect sends a flipped field the other way: x.b drives
// y.b, which is fed back into x.b through its flip.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{x.a <- x.b <- y.b <- y.a <- x.a}}}
  firrtl.module @Top() {
    %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    firrtl.connect %y, %x : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    %x_a = firrtl.subfield %x[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    %y_a = firrtl.subfield %y[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    %y_b = firrtl.subfield %y[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %y_b, %y_a : !firrtl.UInt<1>, !firrtl.UInt<1>
    %x_b = firrtl.subfield %x[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %x_a, %x_b : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A dynamic index may select any element: reading v[i] into v[0] loops.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{v[0] <- v[0]}}}
  firrtl.module @Top(input %i: !firrtl.UInt<1>) {
    %v = firrtl.wire "v" : !firrtl.Vec<2, UInt<1>>
    %v_i = firrtl.subaccess %v[%i] : (!firrtl.Vec<2, UInt<1>>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %v_0 = firrtl.subindex %v[0] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %v_0, %v_i : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// The operands of a created aggregate stand for its fields, which are
// unnamed; the wire it drives is named.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{w.a <- ... <- w.b <- ... <- w.a}}}
  firrtl.module @Top() {
    %p = firrtl.wire "p" : !firrtl.UInt<1>
    %q = firrtl.wire "q" : !firrtl.UInt<1>
    %b = firrtl.bundlecreate %p, %q : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    firrtl.connect %w, %b : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %w_a = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %w_b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %p, %w_b : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.connect %q, %w_a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A run of unnamed fields (of the created vector and the inverter) prints
// once.
firrtl.circuit "Top" {
  // expected-error @below {{detected combinational cycle in a FIRRTL module, sample path: Top.{x[0] <- ... <- x[0]}}}
  firrtl.module @Top(output %o: !firrtl.UInt<1>) {
    %v = firrtl.vectorcreate %o : (!firrtl.UInt<1>) -> !firrtl.Vec<1, UInt<1>>
    %x = firrtl.wire "x" : !firrtl.Vec<1, UInt<1>>
    firrtl.connect %x, %v : !firrtl.Vec<1, UInt<1>>, !firrtl.Vec<1, UInt<1>>
    %x_0 = firrtl.subindex %x[0] : (!firrtl.Vec<1, UInt<1>>) -> !firrtl.UInt<1>
    %n = firrtl.not %x_0 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.connect %o, %n : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
