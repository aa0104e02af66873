// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}))' | FileCheck %s --check-prefix=ALL

// Sub-access reads: a constant index becomes a sub-index, a dynamic one a
// multiplexer over the elements from the last down to the first, and an
// index into an empty vector an invalid value.
// CHECK-LABEL: firrtl.module @SubAccess(
// CHECK-NEXT: firrtl.constant 1
// CHECK-NEXT: firrtl.matchingconnect %o0, %v_1
// CHECK-NEXT: %[[MUX:.+]] = firrtl.multibitmux %i, %v_2, %v_1, %v_0 :
// CHECK-NEXT: firrtl.matchingconnect %o1, %[[MUX]]
// CHECK-NEXT: %[[INV0:.+]] = firrtl.invalidvalue : !firrtl.UInt<4>
// CHECK-NEXT: firrtl.matchingconnect %o2, %[[INV0]]
// CHECK-NEXT: }
firrtl.circuit "SubAccess" {
  firrtl.module @SubAccess(input %v: !firrtl.Vec<3, UInt<4>>, input %z: !firrtl.Vec<0, UInt<4>>, input %i: !firrtl.UInt<2>,
                           output %o0: !firrtl.UInt<4>, output %o1: !firrtl.UInt<4>, output %o2: !firrtl.UInt<4>) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<2>
    %a = firrtl.subaccess %v[%c1] : (!firrtl.Vec<3, UInt<4>>, !firrtl.UInt<2>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o0, %a : !firrtl.UInt<4>
    %b = firrtl.subaccess %v[%i] : (!firrtl.Vec<3, UInt<4>>, !firrtl.UInt<2>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o1, %b : !firrtl.UInt<4>
    %c = firrtl.subaccess %z[%i] : (!firrtl.Vec<0, UInt<4>>, !firrtl.UInt<2>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o2, %c : !firrtl.UInt<4>
  }
}

// -----

// A constant index past the end of the vector reads as an invalid value of
// the element type, as an index into an empty vector does, and not as a
// sub-index out of range; so does a constant that only fits in 33 bits and
// would wrap into range when cut to 32.
// CHECK-LABEL: firrtl.module @ReadOutOfRange(
// CHECK-NEXT: firrtl.constant 3
// CHECK-NEXT: %[[INV1:.+]] = firrtl.invalidvalue : !firrtl.UInt<4>
// CHECK-NEXT: firrtl.matchingconnect %o3, %[[INV1]]
// CHECK-NEXT: firrtl.constant 4294967297
// CHECK-NEXT: %[[INV2:.+]] = firrtl.invalidvalue : !firrtl.UInt<4>
// CHECK-NEXT: firrtl.matchingconnect %o4, %[[INV2]]
// CHECK-NEXT: }
firrtl.circuit "ReadOutOfRange" {
  firrtl.module @ReadOutOfRange(input %v: !firrtl.Vec<3, UInt<4>>, output %o3: !firrtl.UInt<4>, output %o4: !firrtl.UInt<4>) {
    %c3 = firrtl.constant 3 : !firrtl.UInt<2>
    %d = firrtl.subaccess %v[%c3] : (!firrtl.Vec<3, UInt<4>>, !firrtl.UInt<2>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o3, %d : !firrtl.UInt<4>
    %big = firrtl.constant 4294967297 : !firrtl.UInt<33>
    %e = firrtl.subaccess %v[%big] : (!firrtl.Vec<3, UInt<4>>, !firrtl.UInt<33>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o4, %e : !firrtl.UInt<4>
  }
}

// -----

// Bit casts: the first bundle field lands in the top bits, vector element 0
// in the bottom bits; a signed result ends in asSInt.
// CHECK-LABEL: firrtl.module @BitCast(
// CHECK-NEXT: %[[C0:.+]] = firrtl.cat %b_a, %b_b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
// CHECK-NEXT: firrtl.matchingconnect %o, %[[C0]]
// CHECK-NEXT: %[[C1:.+]] = firrtl.cat %b_a, %b_b
// CHECK-NEXT: %[[S:.+]] = firrtl.asSInt %[[C1]] : (!firrtl.UInt<8>) -> !firrtl.SInt<8>
// CHECK-NEXT: firrtl.matchingconnect %s, %[[S]]
// CHECK-NEXT: %[[C2:.+]] = firrtl.cat %v_1, %v_0
// CHECK-NEXT: firrtl.matchingconnect %ov, %[[C2]]
// CHECK-NEXT: %[[BA:.+]] = firrtl.bits %u, 7, 4
// CHECK-NEXT: %[[BB:.+]] = firrtl.bits %u, 3, 0
// CHECK-NEXT: firrtl.matchingconnect %ob_a, %[[BA]]
// CHECK-NEXT: firrtl.matchingconnect %ob_b, %[[BB]]
// CHECK-NEXT: %[[V0:.+]] = firrtl.bits %u, 3, 0
// CHECK-NEXT: %[[V1:.+]] = firrtl.bits %u, 7, 4
// CHECK-NEXT: firrtl.matchingconnect %ovec_0, %[[V0]]
// CHECK-NEXT: firrtl.matchingconnect %ovec_1, %[[V1]]
// CHECK-NEXT: }


firrtl.circuit "BitCast" {
  firrtl.module @BitCast(input %b: !firrtl.Bundle<a: UInt<4>, b: UInt<4>>, input %v: !firrtl.Vec<2, UInt<4>>, input %u: !firrtl.UInt<8>,
                         output %o: !firrtl.UInt<8>, output %s: !firrtl.SInt<8>, output %ov: !firrtl.UInt<8>,
                         output %ob: !firrtl.Bundle<a: UInt<4>, b: UInt<4>>, output %ovec: !firrtl.Vec<2, UInt<4>>) {
    %0 = firrtl.bitcast %b : (!firrtl.Bundle<a: UInt<4>, b: UInt<4>>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<8>
    %1 = firrtl.bitcast %b : (!firrtl.Bundle<a: UInt<4>, b: UInt<4>>) -> !firrtl.SInt<8>
    firrtl.matchingconnect %s, %1 : !firrtl.SInt<8>
    %2 = firrtl.bitcast %v : (!firrtl.Vec<2, UInt<4>>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %ov, %2 : !firrtl.UInt<8>
    %3 = firrtl.bitcast %u : (!firrtl.UInt<8>) -> !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
    firrtl.matchingconnect %ob, %3 : !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
    %4 = firrtl.bitcast %u : (!firrtl.UInt<8>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %ovec, %4 : !firrtl.Vec<2, UInt<4>>
  }
}

// -----

// A bit cast of an aggregate to a clock ends in a bit cast of the gathered
// bits to the clock, so that its users still get a clock; the zero-width
// field contributes nothing.
// CHECK-LABEL: firrtl.module @CastToClock(
// CHECK-NEXT: %[[CLK:.+]] = firrtl.bitcast %zw_b : (!firrtl.UInt<1>) -> !firrtl.Clock
// CHECK-NEXT: firrtl.matchingconnect %clk, %[[CLK]] : !firrtl.Clock
// CHECK-NEXT: }
firrtl.circuit "CastToClock" {
  firrtl.module @CastToClock(input %zw: !firrtl.Bundle<a: UInt<0>, b: UInt<1>>, output %clk: !firrtl.Clock) {
    %0 = firrtl.bitcast %zw : (!firrtl.Bundle<a: UInt<0>, b: UInt<1>>) -> !firrtl.Clock
    firrtl.matchingconnect %clk, %0 : !firrtl.Clock
  }
}

// -----

// A bit cast of an aggregate without any bits (an empty bundle, a bundle of
// zero-width fields) gathers a zero-width zero.
// CHECK-LABEL: firrtl.module @CastFromNothing(
// CHECK-NEXT: %[[Z0:.+]] = firrtl.constant 0 : !firrtl.UInt<0>
// CHECK-NEXT: firrtl.matchingconnect %oe, %[[Z0]] : !firrtl.UInt<0>
// CHECK-NEXT: %[[Z1:.+]] = firrtl.constant 0 : !firrtl.UInt<0>
// CHECK-NEXT: firrtl.matchingconnect %oz, %[[Z1]] : !firrtl.UInt<0>
// CHECK-NEXT: }
firrtl.circuit "CastFromNothing" {
  firrtl.module @CastFromNothing(input %e: !firrtl.Bundle<>, input %z: !firrtl.Bundle<a: UInt<0>>, output %oe: !firrtl.UInt<0>, output %oz: !firrtl.UInt<0>) {
    %0 = firrtl.bitcast %e : (!firrtl.Bundle<>) -> !firrtl.UInt<0>
    firrtl.matchingconnect %oe, %0 : !firrtl.UInt<0>
    %1 = firrtl.bitcast %z : (!firrtl.Bundle<a: UInt<0>>) -> !firrtl.UInt<0>
    firrtl.matchingconnect %oz, %1 : !firrtl.UInt<0>
  }
}

// -----

// Expressions of aggregate type become one expression per field: a bundle
// create hands out its operands, muxes and multiplexers select field by
// field, an element-wise op becomes the ground op per element, probes are
// sent and resolved per field. A user that takes the whole value (a verbatim
// expression) gets a bundle rebuilt from the pieces.
// CHECK-LABEL: firrtl.module @Exprs(
// CHECK-NEXT: %[[M0:.+]] = firrtl.mux %s, %a, %x_a
// CHECK-NEXT: %[[M1:.+]] = firrtl.mux %s, %b, %x_b
// CHECK-NEXT: firrtl.matchingconnect %o1_a, %[[M0]]
// CHECK-NEXT: firrtl.matchingconnect %o1_b, %[[M1]]
// CHECK-NEXT: %[[MM0:.+]] = firrtl.multibitmux %i, %x_a, %y_a
// CHECK-NEXT: %[[MM1:.+]] = firrtl.multibitmux %i, %x_b, %y_b
// CHECK-NEXT: firrtl.matchingconnect %o2_a, %[[MM0]]
// CHECK-NEXT: firrtl.matchingconnect %o2_b, %[[MM1]]
// CHECK-NEXT: %[[X0:.+]] = firrtl.xor %p_0, %q_0
// CHECK-NEXT: %[[X1:.+]] = firrtl.xor %p_1, %q_1
// CHECK-NEXT: firrtl.matchingconnect %o3_0, %[[X0]]
// CHECK-NEXT: firrtl.matchingconnect %o3_1, %[[X1]]
// CHECK-NEXT: %[[BC:.+]] = firrtl.bundlecreate %x_a, %x_b : (!firrtl.UInt<1>, !firrtl.UInt<2>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
// CHECK-NEXT: %[[VB:.+]] = firrtl.verbatim.expr "f({{.*}})"(%[[BC]])
// CHECK-NEXT: firrtl.matchingconnect %o4, %[[VB]]
// CHECK-NEXT: %[[R0:.+]] = firrtl.ref.send %x_a
// CHECK-NEXT: %[[R1:.+]] = firrtl.ref.send %x_b
// CHECK-NEXT: firrtl.ref.resolve %[[R0]]
// CHECK-NEXT: %[[RR:.+]] = firrtl.ref.resolve %[[R1]]
// CHECK-NEXT: firrtl.matchingconnect %o5, %[[RR]]
// CHECK-NEXT: }


firrtl.circuit "Exprs" {
  firrtl.module @Exprs(input %a: !firrtl.UInt<1>, input %b: !firrtl.UInt<2>, input %s: !firrtl.UInt<1>,
                       input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, input %y: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>,
                       input %i: !firrtl.UInt<1>, input %p: !firrtl.Vec<2, UInt<2>>, input %q: !firrtl.Vec<2, UInt<2>>,
                       output %o1: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, output %o2: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>,
                       output %o3: !firrtl.Vec<2, UInt<2>>, output %o4: !firrtl.UInt<3>, output %o5: !firrtl.UInt<2>) {
    %bc = firrtl.bundlecreate %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<2>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %m = firrtl.mux %s, %bc, %x : (!firrtl.UInt<1>, !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, !firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    firrtl.matchingconnect %o1, %m : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %mm = firrtl.multibitmux %i, %x, %y : (!firrtl.UInt<1>, !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, !firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    firrtl.matchingconnect %o2, %mm : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %ew = firrtl.elementwise.xor %p, %q : (!firrtl.Vec<2, UInt<2>>, !firrtl.Vec<2, UInt<2>>) -> !firrtl.Vec<2, UInt<2>>
    firrtl.matchingconnect %o3, %ew : !firrtl.Vec<2, UInt<2>>
    %vb = firrtl.verbatim.expr "f({{0}})"(%x) : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<3>
    firrtl.matchingconnect %o4, %vb : !firrtl.UInt<3>
    %r = firrtl.ref.send %x : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.Probe<Bundle<a: UInt<1>, b: UInt<2>>>
    %rr = firrtl.ref.resolve %r : (!firrtl.Probe<Bundle<a: UInt<1>, b: UInt<2>>>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %rb = firrtl.subfield %rr[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o5, %rb : !firrtl.UInt<2>
  }
}
// -----

// When and else blocks are lowered, match regions are not entered. An
// unrealized cast between aggregates of one shape is split; one from a
// ground value stays.
// CHECK-LABEL: firrtl.module @Regions(
// CHECK: %inmatch = firrtl.wire "inmatch" : !firrtl.Bundle<a: UInt<1>>
// CHECK: %inwhen_a = firrtl.wire "inwhen_a" : !firrtl.UInt<1>
// CHECK: %inelse_a = firrtl.wire "inelse_a" : !firrtl.UInt<1>
// CHECK: builtin.unrealized_conversion_cast %o_a : !firrtl.UInt<1> to !firrtl.UInt<1>
// CHECK: builtin.unrealized_conversion_cast %c : !firrtl.UInt<1> to !firrtl.Bundle<a: UInt<1>>
firrtl.circuit "Regions" {
  firrtl.module @Regions(input %e: !firrtl.Enum<A: UInt<1>, B: UInt<1>>, input %c: !firrtl.UInt<1>, output %o: !firrtl.Bundle<a: UInt<1>>) {
    firrtl.match %e : !firrtl.Enum<A: UInt<1>, B: UInt<1>> {
      case A(%arg0) {
        %w = firrtl.wire "inmatch" : !firrtl.Bundle<a: UInt<1>>
      }
      case B(%arg0) {
      }
    }
    firrtl.when %c : !firrtl.UInt<1> {
      %w = firrtl.wire "inwhen" : !firrtl.Bundle<a: UInt<1>>
      firrtl.matchingconnect %o, %w : !firrtl.Bundle<a: UInt<1>>
    } else {
      %w = firrtl.wire "inelse" : !firrtl.Bundle<a: UInt<1>>
    }
    %u = builtin.unrealized_conversion_cast %o : !firrtl.Bundle<a: UInt<1>> to !firrtl.Bundle<b: UInt<1>>
    %uu = builtin.unrealized_conversion_cast %c : !firrtl.UInt<1> to !firrtl.Bundle<a: UInt<1>>
  }
}

// -----

// A bit cast to an aggregate that the mode keeps whole is left as it is,
// with nothing built for it; a cast from a kept bundle is still taken apart.
// ALL-LABEL: firrtl.module @Kept(
// ALL-NEXT: %[[K:.+]] = firrtl.bitcast %u : (!firrtl.UInt<8>) -> !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
// ALL-NEXT: firrtl.subfield %[[K]][a]
// ALL-NOT: firrtl.bits
// ALL: %[[A:.+]] = firrtl.subfield %b[a]
// ALL-NEXT: %[[B:.+]] = firrtl.subfield %b[b]
// ALL-NEXT: %[[C:.+]] = firrtl.cat %[[A]], %[[B]]
// ALL-NEXT: firrtl.matchingconnect %o, %[[C]]
firrtl.circuit "Kept" {
  firrtl.module @Kept(input %u: !firrtl.UInt<8>, output %ob: !firrtl.Bundle<a: UInt<4>, b: UInt<4>>, input %b: !firrtl.Bundle<a: UInt<4>, b: UInt<4>>, output %o: !firrtl.UInt<8>) {
    %3 = firrtl.bitcast %u : (!firrtl.UInt<8>) -> !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
    firrtl.matchingconnect %ob, %3 : !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
    %0 = firrtl.bitcast %b : (!firrtl.Bundle<a: UInt<4>, b: UInt<4>>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<8>
  }
}
