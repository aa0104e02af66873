// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-sfc-compat)))' \
// RUN:   | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-sfc-compat)))' \
// RUN:   | FileCheck %s

// Full-reset annotations are removed from ports and ops; other annotations
// stay.
// CHECK-LABEL: firrtl.module @Annotations
// CHECK-SAME: (input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1> annotations [{class = "other"}])
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.UInt<1>
// CHECK-NEXT: %v = firrtl.wire "v" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<1>
// CHECK-NEXT: }
firrtl.circuit "Annotations" {
  firrtl.module @Annotations(input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}, {class = "other"}]) {
    %w = firrtl.wire "w" annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
    %v = firrtl.wire "v" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}, {class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
  }
}

// -----

// A register reset to nothing but invalid values (directly, through a wire
// and a node, or field by field) becomes a register without reset with the
// same name, symbol, annotations, forceable flag and discardable attributes
// (here a random initialisation offset). Its uses follow it.
// CHECK-LABEL: firrtl.module @InvalidReset
// CHECK-NOT: firrtl.regreset
// CHECK: %a = firrtl.reg "a" clock %clock sym @a {firrtl.random_init_start = 3 : ui64} : !firrtl.UInt<8>
// CHECK: firrtl.matchingconnect %o, %a
// CHECK: %b, %b_ref = firrtl.reg "b" clock %clock forceable annotations [{class = "x"}] : !firrtl.UInt<8>
// CHECK: %c = firrtl.reg "c" clock %clock : !firrtl.Bundle<x: UInt<1>, y: UInt<2>>
// CHECK-NOT: firrtl.regreset
// CHECK-NOT: firrtl.invalidvalue
firrtl.circuit "InvalidReset" {
  firrtl.module @InvalidReset(input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1>, input %ar: !firrtl.AsyncReset, output %o: !firrtl.UInt<8>, output %p: !firrtl.RWProbe<UInt<8>>) {
    %inv = firrtl.invalidvalue : !firrtl.UInt<8>
    %a = firrtl.regreset "a" clock %clock reset %r init %inv sym @a {firrtl.random_init_start = 3 : ui64} : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
    firrtl.matchingconnect %o, %a : !firrtl.UInt<8>
    %w = firrtl.wire "w" : !firrtl.UInt<8>
    firrtl.matchingconnect %w, %inv : !firrtl.UInt<8>
    %n = firrtl.node "n" %w : !firrtl.UInt<8>
    %b, %b_ref = firrtl.regreset "b" clock %clock reset %ar init %n forceable annotations [{class = "x"}] : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    firrtl.ref.define %p, %b_ref : !firrtl.RWProbe<UInt<8>>
    %cw = firrtl.wire "cw" : !firrtl.Bundle<x: UInt<1>, y: UInt<2>>
    %cx = firrtl.subfield %cw[x] : (!firrtl.Bundle<x: UInt<1>, y: UInt<2>>) -> !firrtl.UInt<1>
    %cy = firrtl.subfield %cw[y] : (!firrtl.Bundle<x: UInt<1>, y: UInt<2>>) -> !firrtl.UInt<2>
    %i1 = firrtl.invalidvalue : !firrtl.UInt<1>
    %i2 = firrtl.invalidvalue : !firrtl.UInt<2>
    firrtl.matchingconnect %cx, %i1 : !firrtl.UInt<1>
    firrtl.matchingconnect %cy, %i2 : !firrtl.UInt<2>
    %c = firrtl.regreset "c" clock %clock reset %r init %cw : !firrtl.UInt<1>, !firrtl.Bundle<x: UInt<1>, y: UInt<2>> -> !firrtl.Bundle<x: UInt<1>, y: UInt<2>>
  }
}

// -----

// With a full-reset annotation anywhere in the module (here on a wire), an
// invalid reset value is kept: the register stays a register with reset,
// and its reset value becomes a zero like every other invalid value.
// CHECK-LABEL: firrtl.module @KeptReset
// CHECK-NEXT: %[[ZERO:.+]] = firrtl.constant 0 : !firrtl.UInt<8>
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.UInt<1>
// CHECK-NEXT: %a = firrtl.regreset "a" clock %clock reset %r init %[[ZERO]] : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
firrtl.circuit "KeptReset" {
  firrtl.module @KeptReset(input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1>) {
    %inv = firrtl.invalidvalue : !firrtl.UInt<8>
    %w = firrtl.wire "w" annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
    %a = firrtl.regreset "a" clock %clock reset %r init %inv : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
}

// -----

// Accepted reset values: an asynchronous reset to a constant through a node
// and a wire, to an aggregate constant, to a special constant through a bit
// cast, or partly invalid; a synchronous reset to anything. Nothing changes
// but the invalid value.
// CHECK-LABEL: firrtl.module @Accepted
// CHECK: %a = firrtl.regreset "a" clock %clock reset %ar init %w
// CHECK: %b = firrtl.regreset "b" clock %clock reset %ar init %{{.+}} : !firrtl.AsyncReset, !firrtl.Vec<2, UInt<2>>
// CHECK: %c = firrtl.regreset "c" clock %clock reset %ar init %{{.+}} : !firrtl.AsyncReset, !firrtl.UInt<1>
// CHECK: %d = firrtl.regreset "d" clock %clock reset %ar init %dw
// CHECK: %e = firrtl.regreset "e" clock %clock reset %r init %in
// CHECK-NOT: firrtl.invalidvalue
firrtl.circuit "Accepted" {
  firrtl.module @Accepted(input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1>, input %ar: !firrtl.AsyncReset, input %in: !firrtl.UInt<8>) {
    %c5 = firrtl.constant 5 : !firrtl.UInt<8>
    %n = firrtl.node "n" %c5 : !firrtl.UInt<8>
    %w = firrtl.wire "w" : !firrtl.UInt<8>
    firrtl.matchingconnect %w, %n : !firrtl.UInt<8>
    %a = firrtl.regreset "a" clock %clock reset %ar init %w : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %agg = firrtl.aggregateconstant [1, 2] : !firrtl.Vec<2, UInt<2>>
    %b = firrtl.regreset "b" clock %clock reset %ar init %agg : !firrtl.AsyncReset, !firrtl.Vec<2, UInt<2>> -> !firrtl.Vec<2, UInt<2>>
    %sc = firrtl.specialconstant true : !firrtl.Clock
    %cast = firrtl.bitcast %sc : (!firrtl.Clock) -> !firrtl.UInt<1>
    %c = firrtl.regreset "c" clock %clock reset %ar init %cast : !firrtl.AsyncReset, !firrtl.UInt<1> -> !firrtl.UInt<1>
    %dw = firrtl.wire "dw" : !firrtl.Bundle<x: UInt<1>, y: UInt<8>>
    %dx = firrtl.subfield %dw[x] : (!firrtl.Bundle<x: UInt<1>, y: UInt<8>>) -> !firrtl.UInt<1>
    %dy = firrtl.subfield %dw[y] : (!firrtl.Bundle<x: UInt<1>, y: UInt<8>>) -> !firrtl.UInt<8>
    %i1 = firrtl.invalidvalue : !firrtl.UInt<1>
    firrtl.matchingconnect %dx, %i1 : !firrtl.UInt<1>
    firrtl.matchingconnect %dy, %c5 : !firrtl.UInt<8>
    %d = firrtl.regreset "d" clock %clock reset %ar init %dw : !firrtl.AsyncReset, !firrtl.Bundle<x: UInt<1>, y: UInt<8>> -> !firrtl.Bundle<x: UInt<1>, y: UInt<8>>
    %e = firrtl.regreset "e" clock %clock reset %r init %in : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
}

// -----

// The zero of each type: an integer constant of the type (also of a const
// or zero-width type), a bit cast of a zero of the total width for a
// bundle, vector or enum, a special constant false for a clock and a reset,
// and the zero of the aliased type cast to the alias. An unused invalid
// value is only erased.
// CHECK-LABEL: firrtl.module @Zeros
// CHECK-NEXT: %[[U:.+]] = firrtl.constant 0 : !firrtl.UInt<8>
// CHECK-NEXT: firrtl.matchingconnect %u, %[[U]]
// CHECK-NEXT: %[[S:.+]] = firrtl.constant 0 : !firrtl.SInt<4>
// CHECK-NEXT: firrtl.matchingconnect %s, %[[S]]
// CHECK-NEXT: %[[K:.+]] = firrtl.constant 0 : !firrtl.const.UInt<3>
// CHECK-NEXT: firrtl.matchingconnect %k, %[[K]]
// CHECK-NEXT: %[[Z:.+]] = firrtl.constant 0 : !firrtl.UInt<0>
// CHECK-NEXT: firrtl.matchingconnect %z, %[[Z]]
// CHECK-NEXT: %[[B0:.+]] = firrtl.constant 0 : !firrtl.UInt<10>
// CHECK-NEXT: %[[B:.+]] = firrtl.bitcast %[[B0]] : (!firrtl.UInt<10>) -> !firrtl.Bundle<a: UInt<2>, b: UInt<8>>
// CHECK-NEXT: firrtl.matchingconnect %b, %[[B]]
// CHECK-NEXT: %[[V0:.+]] = firrtl.constant 0 : !firrtl.UInt<6>
// CHECK-NEXT: %[[V:.+]] = firrtl.bitcast %[[V0]] : (!firrtl.UInt<6>) -> !firrtl.Vec<3, SInt<2>>
// CHECK-NEXT: firrtl.matchingconnect %v, %[[V]]
// CHECK-NEXT: %[[E0:.+]] = firrtl.constant 0 : !firrtl.UInt<3>
// CHECK-NEXT: %[[E:.+]] = firrtl.bitcast %[[E0]] : (!firrtl.UInt<3>) -> !firrtl.Enum<A: UInt<1>, B: UInt<2>>
// CHECK-NEXT: firrtl.matchingconnect %e, %[[E]]
// CHECK-NEXT: %[[C:.+]] = firrtl.specialconstant false : !firrtl.Clock
// CHECK-NEXT: firrtl.matchingconnect %c, %[[C]]
// CHECK-NEXT: %[[A:.+]] = firrtl.specialconstant false : !firrtl.AsyncReset
// CHECK-NEXT: firrtl.matchingconnect %ar, %[[A]]
// CHECK-NEXT: %[[R:.+]] = firrtl.specialconstant false : !firrtl.Reset
// CHECK-NEXT: firrtl.connect %r, %[[R]]
// CHECK-NEXT: %[[T0:.+]] = firrtl.constant 0 : !firrtl.UInt<3>
// CHECK-NEXT: %[[T:.+]] = firrtl.bitcast %[[T0]] : (!firrtl.UInt<3>) -> !firrtl.Alias<T = UInt<3>>
// CHECK-NEXT: firrtl.matchingconnect %t, %[[T]]
// CHECK-NEXT: }
firrtl.circuit "Zeros" {
  firrtl.module @Zeros(output %u: !firrtl.UInt<8>, output %s: !firrtl.SInt<4>, output %k: !firrtl.const.UInt<3>, output %z: !firrtl.UInt<0>, output %b: !firrtl.Bundle<a: UInt<2>, b: UInt<8>>, output %v: !firrtl.Vec<3, SInt<2>>, output %e: !firrtl.Enum<A: UInt<1>, B: UInt<2>>, output %c: !firrtl.Clock, output %ar: !firrtl.AsyncReset, output %r: !firrtl.Reset, output %t: !firrtl.Alias<T = UInt<3>>) {
    %iu = firrtl.invalidvalue : !firrtl.UInt<8>
    firrtl.matchingconnect %u, %iu : !firrtl.UInt<8>
    %is = firrtl.invalidvalue : !firrtl.SInt<4>
    firrtl.matchingconnect %s, %is : !firrtl.SInt<4>
    %ik = firrtl.invalidvalue : !firrtl.const.UInt<3>
    firrtl.matchingconnect %k, %ik : !firrtl.const.UInt<3>
    %iz = firrtl.invalidvalue : !firrtl.UInt<0>
    firrtl.matchingconnect %z, %iz : !firrtl.UInt<0>
    %ib = firrtl.invalidvalue : !firrtl.Bundle<a: UInt<2>, b: UInt<8>>
    firrtl.matchingconnect %b, %ib : !firrtl.Bundle<a: UInt<2>, b: UInt<8>>
    %iv = firrtl.invalidvalue : !firrtl.Vec<3, SInt<2>>
    firrtl.matchingconnect %v, %iv : !firrtl.Vec<3, SInt<2>>
    %ie = firrtl.invalidvalue : !firrtl.Enum<A: UInt<1>, B: UInt<2>>
    firrtl.matchingconnect %e, %ie : !firrtl.Enum<A: UInt<1>, B: UInt<2>>
    %ic = firrtl.invalidvalue : !firrtl.Clock
    firrtl.matchingconnect %c, %ic : !firrtl.Clock
    %ia = firrtl.invalidvalue : !firrtl.AsyncReset
    firrtl.matchingconnect %ar, %ia : !firrtl.AsyncReset
    %ir = firrtl.invalidvalue : !firrtl.Reset
    firrtl.connect %r, %ir : !firrtl.Reset, !firrtl.Reset
    %it = firrtl.invalidvalue : !firrtl.Alias<T = UInt<3>>
    firrtl.matchingconnect %t, %it : !firrtl.Alias<T = UInt<3>>
    %unused = firrtl.invalidvalue : !firrtl.UInt<3>
  }
}

// -----

// An invalid value that has no zero of its type stays where it is while it
// is used: an analog value, an aggregate or enum of unknown width, a
// bundle with a flipped field. An unused one is erased whatever its type.
// An integer of unknown width gets a zero of its own type.
// CHECK-LABEL: firrtl.module @NoZero
// CHECK-NEXT: %[[A:.+]] = firrtl.invalidvalue : !firrtl.Analog<4>
// CHECK-NEXT: firrtl.attach %a, %[[A]]
// CHECK-NEXT: %[[B:.+]] = firrtl.invalidvalue : !firrtl.Bundle<x: UInt>
// CHECK-NEXT: firrtl.connect %b, %[[B]]
// CHECK-NEXT: %[[E:.+]] = firrtl.invalidvalue : !firrtl.Enum<A: UInt, B: UInt<2>>
// CHECK-NEXT: firrtl.connect %e, %[[E]]
// CHECK-NEXT: %[[F:.+]] = firrtl.invalidvalue : !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>
// CHECK-NEXT: firrtl.connect %f, %[[F]]
// CHECK-NEXT: %[[U:.+]] = firrtl.constant 0 : !firrtl.UInt
// CHECK-NEXT: firrtl.connect %u, %[[U]] : !firrtl.UInt, !firrtl.UInt
// CHECK-NEXT: %[[S:.+]] = firrtl.constant 0 : !firrtl.SInt
// CHECK-NEXT: firrtl.connect %s, %[[S]] : !firrtl.SInt, !firrtl.SInt
// CHECK-NEXT: }
firrtl.circuit "NoZero" {
  firrtl.module @NoZero(output %a: !firrtl.Analog<4>, output %b: !firrtl.Bundle<x: UInt>, output %e: !firrtl.Enum<A: UInt, B: UInt<2>>, output %f: !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>, output %u: !firrtl.UInt, output %s: !firrtl.SInt) {
    %ia = firrtl.invalidvalue : !firrtl.Analog<4>
    firrtl.attach %a, %ia : !firrtl.Analog<4>, !firrtl.Analog<4>
    %ib = firrtl.invalidvalue : !firrtl.Bundle<x: UInt>
    firrtl.connect %b, %ib : !firrtl.Bundle<x: UInt>, !firrtl.Bundle<x: UInt>
    %ie = firrtl.invalidvalue : !firrtl.Enum<A: UInt, B: UInt<2>>
    firrtl.connect %e, %ie : !firrtl.Enum<A: UInt, B: UInt<2>>, !firrtl.Enum<A: UInt, B: UInt<2>>
    %if = firrtl.invalidvalue : !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>
    firrtl.connect %f, %if : !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>, !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>
    %iu = firrtl.invalidvalue : !firrtl.UInt
    firrtl.connect %u, %iu : !firrtl.UInt, !firrtl.UInt
    %is = firrtl.invalidvalue : !firrtl.SInt
    firrtl.connect %s, %is : !firrtl.SInt, !firrtl.SInt
    %gone = firrtl.invalidvalue : !firrtl.Analog<2>
    %gone2 = firrtl.invalidvalue : !firrtl.Bundle<x: UInt>
  }
}
