// RUN: norvex-opt %s --split-input-file --verify-diagnostics

firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %b: !firrtl.SInt<8>) {
    // expected-error @below {{mux2cell operand types !firrtl.UInt<8> and !firrtl.SInt<8> have no common type}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.int.mux2cell %s, %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.SInt<8>) -> !firrtl.UInt<8>
  }
}

// -----

// Const operands give a const result only under a const selector.
firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.UInt<1>, input %a: !firrtl.const.UInt<8>) {
    // expected-error @below {{inferred type(s) '!firrtl.UInt<8>' are incompatible with return type(s) of operation '!firrtl.const.UInt<8>'}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.int.mux2cell %s, %a, %a : (!firrtl.UInt<1>, !firrtl.const.UInt<8>, !firrtl.const.UInt<8>) -> !firrtl.const.UInt<8>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.UInt<3>, input %a: !firrtl.UInt<8>) {
    // expected-error @below {{mux4cell selector must have at most 2 bits}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.int.mux4cell %s, %a, %a, %a, %a : (!firrtl.UInt<3>, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
  }
}

// -----

// Every leaf of the result is as wide as the widest input leaf.
firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.UInt<2>, input %a: !firrtl.Bundle<x: UInt<3>, y: UInt<9>>, input %b: !firrtl.Bundle<x: UInt<5>, y: UInt<1>>) {
    // expected-error @below {{inferred type(s) '!firrtl.Bundle<x: UInt<5>, y: UInt<9>>' are incompatible}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.int.mux4cell %s, %a, %b, %a, %b : (!firrtl.UInt<2>, !firrtl.Bundle<x: UInt<3>, y: UInt<9>>, !firrtl.Bundle<x: UInt<5>, y: UInt<1>>, !firrtl.Bundle<x: UInt<3>, y: UInt<9>>, !firrtl.Bundle<x: UInt<5>, y: UInt<1>>) -> !firrtl.Bundle<x: UInt<5>, y: UInt<1>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.UInt<1>, input %a: !firrtl.Bundle<x: UInt<3>>, input %b: !firrtl.Bundle<y: UInt<3>>) {
    // expected-error @below {{have no common type}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.int.mux2cell %s, %a, %b : (!firrtl.UInt<1>, !firrtl.Bundle<x: UInt<3>>, !firrtl.Bundle<y: UInt<3>>) -> !firrtl.Bundle<x: UInt<3>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<1>, input %en: !firrtl.UInt<1>) {
    // expected-error @below {{operand #0 must be a clock}}
    %0 = firrtl.int.clockgate %a, %en : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.Clock
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<2>) {
    // expected-error @below {{operand #0 must be a 1-bit or unknown-width UInt}}
    %0 = firrtl.int.ltl.and %a, %a : (!firrtl.UInt<2>, !firrtl.UInt<2>) -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<2>) {
    // expected-error @below {{operand #0 must be a 1-bit or unknown-width UInt}}
    firrtl.int.verif.assert %a : !firrtl.UInt<2>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{has 2 input names for 1 inputs}}
    firrtl.int.dpi.call "f"(%a) inputNames ["x", "y"] : (!firrtl.UInt<8>) -> ()
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{has an output name but no result}}
    firrtl.int.dpi.call "f"(%a) outputName "r" : (!firrtl.UInt<8>) -> ()
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.Bundle<x: UInt<1>>) {
    // expected-error @below {{operand #0 must be variadic of a ground type}}
    firrtl.int.view "v", #firrtl.augmented_bundle<{}>, %a : !firrtl.Bundle<x: UInt<1>>
  }
}
