// RUN: norvex-opt %s --split-input-file --verify-diagnostics

// Operand rules of the primitive ops, result types that differ from the
// inferred ones, and malformed constants. Inference failures are followed by
// the generic "failed to infer returned types".

firrtl.circuit "E0" {
  firrtl.module @E0(input %a: !firrtl.UInt<8>, input %b: !firrtl.SInt<4>) {
    // expected-error @below {{'firrtl.add' op operands must have the same signedness, got '!firrtl.UInt<8>' and '!firrtl.SInt<4>'}}
    // expected-error @below {{'firrtl.add' op failed to infer returned types}}
    %0 = firrtl.add %a, %b : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.UInt<9>
  }
}

// -----

firrtl.circuit "E1" {
  firrtl.module @E1(input %a: !firrtl.UInt<8>, input %b: !firrtl.SInt<4>) {
    // expected-error @below {{'firrtl.lt' op operands must have the same signedness}}
    // expected-error @below {{'firrtl.lt' op failed to infer returned types}}
    %0 = firrtl.lt %a, %b : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "E2" {
  firrtl.module @E2(input %a: !firrtl.Clock, input %b: !firrtl.UInt<4>) {
    // expected-error @below {{'firrtl.add' op operand #0 must be sint or uint type, but got '!firrtl.Clock'}}
    %0 = firrtl.add %a, %b : (!firrtl.Clock, !firrtl.UInt<4>) -> !firrtl.UInt<5>
  }
}

// -----

firrtl.circuit "E3" {
  firrtl.module @E3(input %a: !firrtl.UInt<8>, input %b: !firrtl.SInt<4>) {
    // expected-error @below {{'firrtl.dshl' op operand #1 must be uint type, but got '!firrtl.SInt<4>'}}
    %0 = firrtl.dshl %a, %b : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.UInt<23>
  }
}

// -----

firrtl.circuit "E4" {
  firrtl.module @E4(input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<32>) {
    // expected-error @below {{'firrtl.dshl' op shift amount too large}}
    // expected-error @below {{'firrtl.dshl' op failed to infer returned types}}
    %0 = firrtl.dshl %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<32>) -> !firrtl.UInt
  }
}

// -----

firrtl.circuit "E5" {
  firrtl.module @E5(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.bits' op high bit 3 must not be below low bit 4}}
    // expected-error @below {{'firrtl.bits' op failed to infer returned types}}
    %0 = firrtl.bits %a, 3, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "E6" {
  firrtl.module @E6(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.bits' op high bit 8 out of range for '!firrtl.UInt<8>'}}
    // expected-error @below {{'firrtl.bits' op failed to infer returned types}}
    %0 = firrtl.bits %a, 8, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<9>
  }
}

// -----

firrtl.circuit "E7" {
  firrtl.module @E7(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.head' op amount 9 larger than the width of '!firrtl.UInt<8>'}}
    // expected-error @below {{'firrtl.head' op failed to infer returned types}}
    %0 = firrtl.head %a, 9 : (!firrtl.UInt<8>) -> !firrtl.UInt<9>
  }
}

// -----

firrtl.circuit "E8" {
  firrtl.module @E8(input %a: !firrtl.SInt<2>) {
    // expected-error @below {{'firrtl.tail' op amount 3 larger than the width of '!firrtl.SInt<2>'}}
    // expected-error @below {{'firrtl.tail' op failed to infer returned types}}
    %0 = firrtl.tail %a, 3 : (!firrtl.SInt<2>) -> !firrtl.UInt<0>
  }
}

// -----

firrtl.circuit "E9" {
  firrtl.module @E9(input %a: !firrtl.Analog<1>) {
    // expected-error @below {{'firrtl.asUInt' op operand #0 must be uint, sint, clock, reset or asyncreset type, but got '!firrtl.Analog<1>'}}
    %0 = firrtl.asUInt %a : (!firrtl.Analog<1>) -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "E10" {
  firrtl.module @E10(input %a: !firrtl.UInt<2>) {
    // expected-error @below {{'firrtl.asClock' op operand #0 must be 1-bit uint or sint, reset or asyncreset type, but got '!firrtl.UInt<2>'}}
    %0 = firrtl.asClock %a : (!firrtl.UInt<2>) -> !firrtl.Clock
  }
}

// -----

firrtl.circuit "E11" {
  firrtl.module @E11(input %s: !firrtl.UInt<2>, input %a: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.mux' op selector must be UInt<1> or UInt of unknown width, got '!firrtl.UInt<2>'}}
    // expected-error @below {{'firrtl.mux' op failed to infer returned types}}
    %0 = firrtl.mux %s, %a, %a : (!firrtl.UInt<2>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "E12" {
  firrtl.module @E12(input %s: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %b: !firrtl.SInt<8>) {
    // expected-error @below {{'firrtl.mux' op inputs must have the same shape, got '!firrtl.UInt<8>' and '!firrtl.SInt<8>'}}
    // expected-error @below {{'firrtl.mux' op failed to infer returned types}}
    %0 = firrtl.mux %s, %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.SInt<8>) -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "E13" {
  firrtl.module @E13(input %s: !firrtl.UInt<1>, input %a: !firrtl.Bundle<a: UInt<1>>, input %b: !firrtl.Bundle<b: UInt<1>>) {
    // expected-error @below {{'firrtl.mux' op inputs must have the same shape}}
    // expected-error @below {{'firrtl.mux' op failed to infer returned types}}
    %0 = firrtl.mux %s, %a, %b : (!firrtl.UInt<1>, !firrtl.Bundle<a: UInt<1>>, !firrtl.Bundle<b: UInt<1>>) -> !firrtl.Bundle<a: UInt<1>>
  }
}

// -----

firrtl.circuit "E14" {
  firrtl.module @E14(input %s: !firrtl.UInt<1>, input %a: !firrtl.Analog<1>) {
    // expected-error @below {{'firrtl.mux' op inputs must be passive non-analog hardware types}}
    // expected-error @below {{'firrtl.mux' op failed to infer returned types}}
    %0 = firrtl.mux %s, %a, %a : (!firrtl.UInt<1>, !firrtl.Analog<1>, !firrtl.Analog<1>) -> !firrtl.Analog<1>
  }
}

// -----

firrtl.circuit "E15" {
  firrtl.module @E15(input %s: !firrtl.UInt<1>, input %a: !firrtl.Bundle<flip a: UInt<1>>) {
    // expected-error @below {{'firrtl.mux' op operand #1 must be passive base type, but got '!firrtl.Bundle<flip a: UInt<1>>'}}
    %0 = firrtl.mux %s, %a, %a : (!firrtl.UInt<1>, !firrtl.Bundle<flip a: UInt<1>>, !firrtl.Bundle<flip a: UInt<1>>) -> !firrtl.Bundle<flip a: UInt<1>>
  }
}

// -----

firrtl.circuit "E16" {
  firrtl.module @E16(input %i: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<4>) {
    // expected-error @below {{'firrtl.multibitmux' op inputs must have the same type, got '!firrtl.UInt<8>' and '!firrtl.UInt<4>'}}
    // expected-error @below {{'firrtl.multibitmux' op failed to infer returned types}}
    %0 = firrtl.multibitmux %i, %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "E17" {
  firrtl.module @E17(input %a: !firrtl.Vec<2, UInt<1>>, input %b: !firrtl.Vec<3, UInt<1>>) {
    // expected-error @below {{'firrtl.elementwise.or' op operands must have the same length}}
    // expected-error @below {{'firrtl.elementwise.or' op failed to infer returned types}}
    %0 = firrtl.elementwise.or %a, %b : (!firrtl.Vec<2, UInt<1>>, !firrtl.Vec<3, UInt<1>>) -> !firrtl.Vec<2, UInt<1>>
  }
}

// -----

firrtl.circuit "E18" {
  firrtl.module @E18(input %a: !firrtl.Vec<2, Clock>) {
    // expected-error @below {{'firrtl.elementwise.and' op operand #0 must be vector of uint or sint, but got '!firrtl.Vec<2, Clock>'}}
    %0 = firrtl.elementwise.and %a, %a : (!firrtl.Vec<2, Clock>, !firrtl.Vec<2, Clock>) -> !firrtl.Vec<2, UInt<1>>
  }
}

// -----

firrtl.circuit "E19" {
  firrtl.module @E19(input %a: !firrtl.UInt<8>, input %c: !firrtl.Clock) {
    // expected-error @below {{'firrtl.cat' op operand #1 must be variadic of sint or uint type, but got '!firrtl.Clock'}}
    %0 = firrtl.cat %a, %c : (!firrtl.UInt<8>, !firrtl.Clock) -> !firrtl.UInt<9>
  }
}

// -----

firrtl.circuit "E20" {
  firrtl.module @E20(input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<4>) {
    // expected-error @below {{'firrtl.add' op inferred type(s) '!firrtl.UInt<9>' are incompatible with return type(s) of operation '!firrtl.UInt<8>'}}
    // expected-error @below {{'firrtl.add' op failed to infer returned types}}
    %0 = firrtl.add %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "E21" {
  firrtl.module @E21(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.pad' op inferred type(s) '!firrtl.UInt<8>' are incompatible with return type(s) of operation '!firrtl.const.UInt<8>'}}
    // expected-error @below {{'firrtl.pad' op failed to infer returned types}}
    %0 = firrtl.pad %a, 4 : (!firrtl.UInt<8>) -> !firrtl.const.UInt<8>
  }
}

// -----

firrtl.circuit "E22" {
  firrtl.module @E22(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.not' op inferred type(s) '!firrtl.UInt<8>' are incompatible with return type(s) of operation '!firrtl.UInt'}}
    // expected-error @below {{'firrtl.not' op failed to infer returned types}}
    %0 = firrtl.not %a : (!firrtl.UInt<8>) -> !firrtl.UInt
  }
}

// -----

firrtl.circuit "E23" {
  firrtl.module @E23() {
    // expected-error @below {{negative value for unsigned type '!firrtl.UInt<4>'}}
    %0 = firrtl.constant -1 : !firrtl.UInt<4>
  }
}

// -----

firrtl.circuit "E24" {
  firrtl.module @E24() {
    // expected-error @below {{value does not fit in '!firrtl.UInt<4>'}}
    %0 = firrtl.constant 16 : !firrtl.UInt<4>
  }
}

// -----

firrtl.circuit "E25" {
  firrtl.module @E25() {
    // expected-error @below {{value does not fit in '!firrtl.SInt<4>'}}
    %0 = firrtl.constant 8 : !firrtl.SInt<4>
  }
}

// -----

firrtl.circuit "E26" {
  firrtl.module @E26() {
    // expected-error @below {{value does not fit in '!firrtl.SInt<0>'}}
    %0 = firrtl.constant -1 : !firrtl.SInt<0>
  }
}

// -----

firrtl.circuit "E27" {
  firrtl.module @E27() {
    // expected-error @below {{constant must be uint or sint, got '!firrtl.Clock'}}
    %0 = firrtl.constant 1 : !firrtl.Clock
  }
}

// -----

firrtl.circuit "E28" {
  firrtl.module @E28() {
    // expected-error @below {{'firrtl.constant' op value width 4 does not match '!firrtl.UInt<8>'}}
    %0 = "firrtl.constant"() <{value = 5 : ui4}> : () -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "E29" {
  firrtl.module @E29() {
    // expected-error @below {{'firrtl.constant' op value must be typed si<N> for '!firrtl.SInt<8>'}}
    %0 = "firrtl.constant"() <{value = 5 : ui8}> : () -> !firrtl.SInt<8>
  }
}

// -----

firrtl.circuit "E30" {
  firrtl.module @E30() {
    // expected-error @below {{'firrtl.specialconstant' op result #0 must be clock, reset or asyncreset type, but got '!firrtl.UInt<1>'}}
    %0 = firrtl.specialconstant true : !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "E31" {
  firrtl.module @E31() {
    // expected-error @below {{expected 2 fields for '!firrtl.Vec<2, UInt<1>>'}}
    %0 = firrtl.aggregateconstant [1] : !firrtl.Vec<2, UInt<1>>
  }
}

// -----

firrtl.circuit "E32" {
  firrtl.module @E32() {
    // expected-error @below {{unexpected field list for '!firrtl.UInt<1>'}}
    %0 = firrtl.aggregateconstant [[1], 0] : !firrtl.Vec<2, UInt<1>>
  }
}

// -----

firrtl.circuit "E33" {
  firrtl.module @E33() {
    // expected-error @below {{value does not fit in '!firrtl.UInt<1>'}}
    %0 = firrtl.aggregateconstant [2] : !firrtl.Bundle<a: UInt<1>>
  }
}

// -----

firrtl.circuit "E34" {
  firrtl.module @E34() {
    // expected-error @below {{unsupported field type '!firrtl.Analog<1>'}}
    %0 = firrtl.aggregateconstant [1] : !firrtl.Bundle<a: Analog<1>>
  }
}

// -----

firrtl.circuit "E35" {
  firrtl.module @E35() {
    // expected-error @below {{'firrtl.aggregateconstant' op value 5 : ui4 does not have the width of '!firrtl.UInt<8>'}}
    %0 = "firrtl.aggregateconstant"() <{fields = [5 : ui4]}> : () -> !firrtl.Vec<1, UInt<8>>
  }
}

// -----

firrtl.circuit "E36" {
  firrtl.module @E36() {
    // expected-error @below {{'firrtl.aggregateconstant' op expected an array of 1 fields for '!firrtl.Bundle<a: UInt<1>>', got [1 : ui1, 0 : ui1]}}
    %0 = "firrtl.aggregateconstant"() <{fields = [1 : ui1, 0 : ui1]}> : () -> !firrtl.Bundle<a: UInt<1>>
  }
}

// -----

firrtl.circuit "E37" {
  firrtl.module @E37() {
    // expected-error @below {{'firrtl.aggregateconstant' op result #0 must be bundle or vector type, but got '!firrtl.UInt<1>'}}
    %0 = "firrtl.aggregateconstant"() <{fields = [1 : ui1]}> : () -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "E38" {
  firrtl.module @E38() {
    // expected-error @below {{'firrtl.invalidvalue' op result #0 must be FIRRTL base type, but got '!firrtl.String'}}
    %0 = firrtl.invalidvalue : !firrtl.String
  }
}
