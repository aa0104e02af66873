// RUN: norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' | FileCheck %s

// A bundle and a vector of known widths inside a bundle with an unknown
// field take up their whole field range, so the unknown field after them is
// found and rewritten.
// CHECK-LABEL: firrtl.circuit "Nested"
// CHECK: %w = firrtl.wire "w" : !firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<2>>, v: Vec<2, UInt<3>>, b: UInt<5>>
firrtl.circuit "Nested" {
  firrtl.module @Nested(input %i: !firrtl.UInt<5>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<2>>, v: Vec<2, UInt<3>>, b: UInt>
    %b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<2>>, v: Vec<2, UInt<3>>, b: UInt>) -> !firrtl.UInt
    firrtl.connect %b, %i : !firrtl.UInt, !firrtl.UInt<5>
  }
}

// -----

// A wider signed source into an aliased signed destination: the cast back to
// signed yields the alias's underlying type, which the connect accepts.
// CHECK-LABEL: firrtl.circuit "Alias"
// CHECK: %[[T:.+]] = firrtl.tail %w, 4 : (!firrtl.SInt<8>) -> !firrtl.UInt<4>
// CHECK-NEXT: %[[S:.+]] = firrtl.asSInt %[[T]] : (!firrtl.UInt<4>) -> !firrtl.SInt<4>
// CHECK-NEXT: firrtl.connect %o, %[[S]] : !firrtl.Alias<T = SInt<4>>, !firrtl.SInt<4>
firrtl.circuit "Alias" {
  firrtl.module @Alias(input %i: !firrtl.SInt<8>, output %o: !firrtl.Alias<T = SInt<4>>) {
    %w = firrtl.wire "w" : !firrtl.SInt
    firrtl.connect %w, %i : !firrtl.SInt, !firrtl.SInt<8>
    firrtl.connect %o, %w : !firrtl.Alias<T = SInt<4>>, !firrtl.SInt
  }
}

// -----

// A conversion cast passes its operand's width on; a probe of any vector
// element sees the shared element width.
// CHECK-LABEL: firrtl.circuit "Casts"
// CHECK: builtin.unrealized_conversion_cast %x : !firrtl.UInt<5> to !firrtl.UInt<5>
// CHECK: %w = firrtl.wire "w" : !firrtl.UInt<5>
// CHECK: firrtl.ref.sub %{{.+}}[2] : (!firrtl.Probe<Vec<3, UInt<3>>>) -> !firrtl.Probe<UInt<3>>
firrtl.circuit "Casts" {
  firrtl.module @Casts(input %i: !firrtl.UInt<5>, input %s3: !firrtl.UInt<3>, output %p: !firrtl.Probe<UInt>) {
    %x = firrtl.wire "x" : !firrtl.UInt
    firrtl.connect %x, %i : !firrtl.UInt, !firrtl.UInt<5>
    %u = builtin.unrealized_conversion_cast %x : !firrtl.UInt to !firrtl.UInt
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %u : !firrtl.UInt, !firrtl.UInt
    %v = firrtl.wire "v" : !firrtl.Vec<3, UInt>
    %v0 = firrtl.subindex %v[0] : (!firrtl.Vec<3, UInt>) -> !firrtl.UInt
    firrtl.connect %v0, %s3 : !firrtl.UInt, !firrtl.UInt<3>
    %vs = firrtl.ref.send %v : (!firrtl.Vec<3, UInt>) -> !firrtl.Probe<Vec<3, UInt>>
    %e2 = firrtl.ref.sub %vs[2] : (!firrtl.Probe<Vec<3, UInt>>) -> !firrtl.Probe<UInt>
    firrtl.ref.define %p, %e2 : !firrtl.Probe<UInt>, !firrtl.Probe<UInt>
  }
}

// -----

// Const and domain casts of aggregates share their input's leaves.
// CHECK-LABEL: firrtl.circuit "AggregateCasts"
// CHECK: firrtl.constcast %w : (!firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) -> !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
// CHECK: %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
// CHECK: firrtl.unsafedomaincast %x : (!firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) -> !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
// CHECK: %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
firrtl.circuit "AggregateCasts" {
  firrtl.module @AggregateCasts(input %i: !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) {
    %w = firrtl.wire "w" : !firrtl.const.Bundle<a: UInt, v: Vec<2, SInt>>
    firrtl.connect %w, %i : !firrtl.const.Bundle<a: UInt, v: Vec<2, SInt>>, !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
    %c = firrtl.constcast %w : (!firrtl.const.Bundle<a: UInt, v: Vec<2, SInt>>) -> !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    firrtl.connect %x, %c : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>, !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    %d = firrtl.unsafedomaincast %x : (!firrtl.Bundle<a: UInt, v: Vec<2, SInt>>) -> !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    firrtl.connect %y, %d : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>, !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
  }
}
