// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

// Every primitive op in its textual form: operands, integer attributes, then
// the operand and result types.

firrtl.circuit "Prims" {
  // CHECK-LABEL: firrtl.module @Prims
  firrtl.module @Prims(input %u8: !firrtl.UInt<8>, input %u4: !firrtl.UInt<4>,
                       input %s4: !firrtl.SInt<4>, input %u: !firrtl.UInt,
                       input %sel: !firrtl.UInt<1>, input %clock: !firrtl.Clock,
                       input %reset: !firrtl.Reset, input %c4: !firrtl.const.UInt<4>,
                       input %v: !firrtl.Vec<2, UInt<3>>, input %vs: !firrtl.Vec<2, SInt<5>>,
                       input %b1: !firrtl.Bundle<a: UInt<1>, b: Vec<2, SInt<3>>>,
                       input %b2: !firrtl.Bundle<a: UInt<4>, b: Vec<2, SInt>>) {
    // CHECK-NEXT: firrtl.add %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<9>
    %add = firrtl.add %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<9>
    // CHECK-NEXT: firrtl.sub %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.SInt<5>
    %sub = firrtl.sub %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.SInt<5>
    // CHECK-NEXT: firrtl.mul %u8, %u : (!firrtl.UInt<8>, !firrtl.UInt) -> !firrtl.UInt
    %mul = firrtl.mul %u8, %u : (!firrtl.UInt<8>, !firrtl.UInt) -> !firrtl.UInt
    // CHECK-NEXT: firrtl.div %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.SInt<5>
    %div = firrtl.div %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.SInt<5>
    // CHECK-NEXT: firrtl.rem %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %rem = firrtl.rem %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    // CHECK-NEXT: firrtl.and %u8, %s4 : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.UInt<8>
    %and = firrtl.and %u8, %s4 : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.or %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %or = firrtl.or %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.xor %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.UInt<4>
    %xor = firrtl.xor %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.UInt<4>
    // CHECK-NEXT: firrtl.lt %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<1>
    %lt = firrtl.lt %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.leq %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.UInt<1>
    %leq = firrtl.leq %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.gt %u, %u8 : (!firrtl.UInt, !firrtl.UInt<8>) -> !firrtl.UInt<1>
    %gt = firrtl.gt %u, %u8 : (!firrtl.UInt, !firrtl.UInt<8>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.geq %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<1>
    %geq = firrtl.geq %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.eq %c4, %c4 : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.const.UInt<1>
    %eq = firrtl.eq %c4, %c4 : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.const.UInt<1>
    // A declared result may drop the const the inference gives.
    // CHECK-NEXT: firrtl.neq %c4, %c4 : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.UInt<1>
    %neq = firrtl.neq %c4, %c4 : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.cat %u8, %s4 : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.UInt<12>
    %cat = firrtl.cat %u8, %s4 : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.UInt<12>
    // CHECK-NEXT: firrtl.cat : () -> !firrtl.UInt<0>
    %cat0 = firrtl.cat : () -> !firrtl.UInt<0>
    // CHECK-NEXT: firrtl.dshl %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<23>
    %dshl = firrtl.dshl %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<23>
    // CHECK-NEXT: firrtl.dshlw %s4, %u4 : (!firrtl.SInt<4>, !firrtl.UInt<4>) -> !firrtl.SInt<4>
    %dshlw = firrtl.dshlw %s4, %u4 : (!firrtl.SInt<4>, !firrtl.UInt<4>) -> !firrtl.SInt<4>
    // CHECK-NEXT: firrtl.dshr %u8, %u : (!firrtl.UInt<8>, !firrtl.UInt) -> !firrtl.UInt<8>
    %dshr = firrtl.dshr %u8, %u : (!firrtl.UInt<8>, !firrtl.UInt) -> !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.neg %u4 : (!firrtl.UInt<4>) -> !firrtl.SInt<5>
    %neg = firrtl.neg %u4 : (!firrtl.UInt<4>) -> !firrtl.SInt<5>
    // CHECK-NEXT: firrtl.cvt %u4 : (!firrtl.UInt<4>) -> !firrtl.SInt<5>
    %cvt = firrtl.cvt %u4 : (!firrtl.UInt<4>) -> !firrtl.SInt<5>
    // CHECK-NEXT: firrtl.not %s4 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>
    %not = firrtl.not %s4 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>
    // CHECK-NEXT: firrtl.andr %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
    %andr = firrtl.andr %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.orr %u : (!firrtl.UInt) -> !firrtl.UInt<1>
    %orr = firrtl.orr %u : (!firrtl.UInt) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.xorr %s4 : (!firrtl.SInt<4>) -> !firrtl.UInt<1>
    %xorr = firrtl.xorr %s4 : (!firrtl.SInt<4>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.asUInt %clock : (!firrtl.Clock) -> !firrtl.UInt<1>
    %asUInt = firrtl.asUInt %clock : (!firrtl.Clock) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.asSInt %u8 : (!firrtl.UInt<8>) -> !firrtl.SInt<8>
    %asSInt = firrtl.asSInt %u8 : (!firrtl.UInt<8>) -> !firrtl.SInt<8>
    // CHECK-NEXT: firrtl.asClock %sel : (!firrtl.UInt<1>) -> !firrtl.Clock
    %asClock = firrtl.asClock %sel : (!firrtl.UInt<1>) -> !firrtl.Clock
    // CHECK-NEXT: firrtl.asAsyncReset %reset : (!firrtl.Reset) -> !firrtl.AsyncReset
    %asAsyncReset = firrtl.asAsyncReset %reset : (!firrtl.Reset) -> !firrtl.AsyncReset
    // CHECK-NEXT: firrtl.asReset %sel : (!firrtl.UInt<1>) -> !firrtl.Reset
    %asReset = firrtl.asReset %sel : (!firrtl.UInt<1>) -> !firrtl.Reset
    // CHECK-NEXT: firrtl.bits %u8, 7, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    %bits = firrtl.bits %u8, 7, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    // CHECK-NEXT: firrtl.head %u8, 3 : (!firrtl.UInt<8>) -> !firrtl.UInt<3>
    %head = firrtl.head %u8, 3 : (!firrtl.UInt<8>) -> !firrtl.UInt<3>
    // CHECK-NEXT: firrtl.tail %u8, 3 : (!firrtl.UInt<8>) -> !firrtl.UInt<5>
    %tail = firrtl.tail %u8, 3 : (!firrtl.UInt<8>) -> !firrtl.UInt<5>
    // CHECK-NEXT: firrtl.pad %s4, 8 : (!firrtl.SInt<4>) -> !firrtl.SInt<8>
    %pad = firrtl.pad %s4, 8 : (!firrtl.SInt<4>) -> !firrtl.SInt<8>
    // CHECK-NEXT: firrtl.shl %u4, 2 : (!firrtl.UInt<4>) -> !firrtl.UInt<6>
    %shl = firrtl.shl %u4, 2 : (!firrtl.UInt<4>) -> !firrtl.UInt<6>
    // CHECK-NEXT: firrtl.shr %s4, 9 : (!firrtl.SInt<4>) -> !firrtl.SInt<1>
    %shr = firrtl.shr %s4, 9 : (!firrtl.SInt<4>) -> !firrtl.SInt<1>
    // CHECK-NEXT: firrtl.mux %sel, %u8, %u4 : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %mux = firrtl.mux %sel, %u8, %u4 : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.mux %sel, %b1, %b2 : (!firrtl.UInt<1>, !firrtl.Bundle<a: UInt<1>, b: Vec<2, SInt<3>>>, !firrtl.Bundle<a: UInt<4>, b: Vec<2, SInt>>) -> !firrtl.Bundle<a: UInt<4>, b: Vec<2, SInt>>
    %muxb = firrtl.mux %sel, %b1, %b2 : (!firrtl.UInt<1>, !firrtl.Bundle<a: UInt<1>, b: Vec<2, SInt<3>>>, !firrtl.Bundle<a: UInt<4>, b: Vec<2, SInt>>) -> !firrtl.Bundle<a: UInt<4>, b: Vec<2, SInt>>
    // CHECK-NEXT: firrtl.multibitmux %u4, %u8, %u8, %u8 : (!firrtl.UInt<4>, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    %mbm = firrtl.multibitmux %u4, %u8, %u8, %u8 : (!firrtl.UInt<4>, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.elementwise.or %v, %vs : (!firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, SInt<5>>) -> !firrtl.Vec<2, UInt<5>>
    %ewor = firrtl.elementwise.or %v, %vs : (!firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, SInt<5>>) -> !firrtl.Vec<2, UInt<5>>
    // CHECK-NEXT: firrtl.elementwise.and %v, %v : (!firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, UInt<3>>) -> !firrtl.Vec<2, UInt<3>>
    %ewand = firrtl.elementwise.and %v, %v : (!firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, UInt<3>>) -> !firrtl.Vec<2, UInt<3>>
    // CHECK-NEXT: firrtl.elementwise.xor %vs, %v : (!firrtl.Vec<2, SInt<5>>, !firrtl.Vec<2, UInt<3>>) -> !firrtl.Vec<2, UInt<5>>
    %ewxor = firrtl.elementwise.xor %vs, %v : (!firrtl.Vec<2, SInt<5>>, !firrtl.Vec<2, UInt<3>>) -> !firrtl.Vec<2, UInt<5>>
    // Other attributes follow the integer attributes.
    // CHECK-NEXT: firrtl.bits %u8, 0, 0 {extra = 1 : i32} : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
    %battr = firrtl.bits %u8, 0, 0 {extra = 1 : i32} : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
  }
}
