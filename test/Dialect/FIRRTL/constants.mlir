// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | FileCheck %s --check-prefix=GENERIC
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

firrtl.circuit "Consts" {
  // CHECK-LABEL: firrtl.module @Consts
  firrtl.module @Consts() {
    // CHECK-NEXT: firrtl.constant 5 : !firrtl.UInt<8>
    // GENERIC: "firrtl.constant"() <{value = 5 : ui8}> : () -> !firrtl.UInt<8>
    %0 = firrtl.constant 5 : !firrtl.UInt<8>
    // Unsigned values print unsigned, whatever the literal's base.
    // CHECK-NEXT: firrtl.constant 255 : !firrtl.UInt<8>
    %1 = firrtl.constant 0xFF : !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.constant -1 : !firrtl.SInt<4>
    // GENERIC: <{value = -1 : si4}> : () -> !firrtl.SInt<4>
    %2 = firrtl.constant -1 : !firrtl.SInt<4>
    // CHECK-NEXT: firrtl.constant 7 : !firrtl.SInt<4>
    %3 = firrtl.constant 7 : !firrtl.SInt<4>
    // An unknown width stores the value at its minimal width.
    // CHECK-NEXT: firrtl.constant 5 : !firrtl.UInt
    // GENERIC: <{value = 5 : ui3}> : () -> !firrtl.UInt
    %4 = firrtl.constant 5 : !firrtl.UInt
    // CHECK-NEXT: firrtl.constant 5 : !firrtl.SInt
    // GENERIC: <{value = 5 : si4}> : () -> !firrtl.SInt
    %5 = firrtl.constant 5 : !firrtl.SInt
    // CHECK-NEXT: firrtl.constant -4 : !firrtl.SInt
    // GENERIC: <{value = -4 : si3}> : () -> !firrtl.SInt
    %6 = firrtl.constant -4 : !firrtl.SInt
    // CHECK-NEXT: firrtl.constant 0 : !firrtl.UInt
    // GENERIC: <{value = 0 : ui1}> : () -> !firrtl.UInt
    %7 = firrtl.constant 0 : !firrtl.UInt
    // CHECK-NEXT: firrtl.constant 0 : !firrtl.UInt<0>
    // GENERIC: <{value = 0 : ui0}> : () -> !firrtl.UInt<0>
    %8 = firrtl.constant 0 : !firrtl.UInt<0>
    // CHECK-NEXT: firrtl.constant 0 : !firrtl.SInt<0>
    %9 = firrtl.constant 0 : !firrtl.SInt<0>
    // Values wider than 64 bits.
    // CHECK-NEXT: firrtl.constant 340282366920938463463374607431768211455 : !firrtl.UInt<128>
    %10 = firrtl.constant 340282366920938463463374607431768211455 : !firrtl.UInt<128>
    // CHECK-NEXT: firrtl.constant -170141183460469231731687303715884105728 : !firrtl.SInt<128>
    %11 = firrtl.constant -170141183460469231731687303715884105728 : !firrtl.SInt<128>
    // CHECK-NEXT: firrtl.constant 3 : !firrtl.const.UInt<2>
    %12 = firrtl.constant 3 : !firrtl.const.UInt<2>
    // CHECK-NEXT: firrtl.constant 1 {extra} : !firrtl.UInt<1>
    %13 = firrtl.constant 1 {extra} : !firrtl.UInt<1>

    // CHECK-NEXT: firrtl.specialconstant true : !firrtl.Clock
    // GENERIC: "firrtl.specialconstant"() <{value = true}> : () -> !firrtl.Clock
    %14 = firrtl.specialconstant true : !firrtl.Clock
    // CHECK-NEXT: firrtl.specialconstant false : !firrtl.AsyncReset
    %15 = firrtl.specialconstant false : !firrtl.AsyncReset
    // CHECK-NEXT: firrtl.specialconstant true : !firrtl.const.Reset
    %16 = firrtl.specialconstant true : !firrtl.const.Reset

    // CHECK-NEXT: firrtl.invalidvalue : !firrtl.UInt<8>
    // GENERIC: "firrtl.invalidvalue"() : () -> !firrtl.UInt<8>
    %17 = firrtl.invalidvalue : !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.invalidvalue : !firrtl.Bundle<a: UInt<1>, flip b: Analog<2>>
    %18 = firrtl.invalidvalue : !firrtl.Bundle<a: UInt<1>, flip b: Analog<2>>

    // Aggregate fields are typed by their leaf.
    // CHECK-NEXT: firrtl.aggregateconstant [1, [0, -2]] : !firrtl.Bundle<a: UInt<1>, b: Vec<2, SInt<3>>>
    // GENERIC: "firrtl.aggregateconstant"() <{fields = [1 : ui1, [0 : si3, -2 : si3]]}>
    %19 = firrtl.aggregateconstant [1, [0, -2]] : !firrtl.Bundle<a: UInt<1>, b: Vec<2, SInt<3>>>
    // CHECK-NEXT: firrtl.aggregateconstant [true, 0, 5] : !firrtl.Bundle<c: Clock, r: AsyncReset, u: UInt>
    // GENERIC: <{fields = [true, 0 : ui1, 5 : ui3]}>
    %20 = firrtl.aggregateconstant [true, 0, 5] : !firrtl.Bundle<c: Clock, r: AsyncReset, u: UInt>
    // CHECK-NEXT: firrtl.aggregateconstant [] : !firrtl.Vec<0, UInt<1>>
    %21 = firrtl.aggregateconstant [] : !firrtl.Vec<0, UInt<1>>
    // CHECK-NEXT: firrtl.aggregateconstant {{\[}}[1, 2], [3, 0]] : !firrtl.const.Vec<2, Vec<2, UInt<2>>>
    %22 = firrtl.aggregateconstant [[1, 2], [3, 0]] : !firrtl.const.Vec<2, Vec<2, UInt<2>>>
  }
}
