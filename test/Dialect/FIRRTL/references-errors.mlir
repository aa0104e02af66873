// RUN: norvex-opt %s --split-input-file --verify-diagnostics

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{has 1 operands but the bundle has 2 fields}}
    %0 = firrtl.bundlecreate %a : (!firrtl.UInt<8>) -> !firrtl.Bundle<x: UInt<8>, y: UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<4>) {
    // expected-error @below {{operand 1 has type '!firrtl.UInt<4>' but field 'y' has type '!firrtl.UInt<8>'}}
    %0 = firrtl.bundlecreate %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.Bundle<x: UInt<8>, y: UInt<8>>
  }
}

// -----

// A const field needs a const value.
firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{operand 0 has type '!firrtl.UInt<8>' but the element type is '!firrtl.const.UInt<8>'}}
    %0 = firrtl.vectorcreate %a : (!firrtl.UInt<8>) -> !firrtl.Vec<1, const.UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{has 1 operands but the vector has 2 elements}}
    %0 = firrtl.vectorcreate %a : (!firrtl.UInt<8>) -> !firrtl.Vec<2, UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<4>) {
    // expected-error @below {{input type '!firrtl.UInt<4>' does not match the payload type '!firrtl.UInt<8>' of variant 'Some'}}
    %0 = firrtl.enumcreate %a, 1 : (!firrtl.UInt<4>) -> !firrtl.Enum<None, Some: UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<0>) {
    // expected-error @below {{variant index 2 out of range}}
    %0 = firrtl.enumcreate %a, 2 : (!firrtl.UInt<0>) -> !firrtl.Enum<None, Some: UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %e: !firrtl.Enum<None, Some: UInt<8>>) {
    // expected-error @below {{istag variant index 2 out of range}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.istag %e, 2 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
  }
}

// -----

// The payload type is inferred; a wrong declared type is rejected.
firrtl.circuit "C" {
  firrtl.module @C(input %e: !firrtl.Enum<None, Some: UInt<8>>) {
    // expected-error @below {{inferred type(s) '!firrtl.UInt<8>' are incompatible with return type(s) of operation '!firrtl.UInt<4>'}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.subtag %e, 1 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<4>
  }
}

// -----

// A declared result may drop const, never add it.
firrtl.circuit "C" {
  firrtl.module @C(input %e: !firrtl.Enum<None, Some: UInt<8>>) {
    // expected-error @below {{inferred type(s) '!firrtl.UInt<1>' are incompatible with return type(s) of operation '!firrtl.const.UInt<1>'}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.istag %e, 0 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.const.UInt<1>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{input width 8 does not match result width 4}}
    %0 = firrtl.bitcast %a : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt) {
    // expected-error @below {{input must have a known width, got '!firrtl.UInt'}}
    %0 = firrtl.bitcast %a : (!firrtl.UInt) -> !firrtl.UInt<4>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.Bundle<x: UInt<4>, flip y: UInt<4>>) {
    // expected-error @below {{input must be passive}}
    %0 = firrtl.bitcast %a : (!firrtl.Bundle<x: UInt<4>, flip y: UInt<4>>) -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{result type '!firrtl.const.UInt<8>' is not the input type '!firrtl.UInt<8>' with const removed}}
    %0 = firrtl.constcast %a : (!firrtl.UInt<8>) -> !firrtl.const.UInt<8>
  }
}

// -----

// Const may be dropped at the top but not added inside.
firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.const.Bundle<x: UInt<8>>) {
    // expected-error @below {{is not the input type}}
    %0 = firrtl.constcast %a : (!firrtl.const.Bundle<x: UInt<8>>) -> !firrtl.Bundle<x: const.UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{is not the input type}}
    %0 = firrtl.constcast %a : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.AsyncReset) {
    // expected-error @below {{must cast between an uninferred reset and a reset kind, got '!firrtl.AsyncReset' to '!firrtl.UInt<1>'}}
    %0 = firrtl.uninferredresetcast %a : (!firrtl.AsyncReset) -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.Reset) {
    // expected-error @below {{must cast between an uninferred reset and a reset kind}}
    %0 = firrtl.uninferredresetcast %a : (!firrtl.Reset) -> !firrtl.UInt<2>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{must cast between a bundle and a hardware struct}}
    %0 = firrtl.hwstructcast %a : (!firrtl.UInt<8>) -> i8
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.Bundle<x: UInt<8>>) {
    // expected-error @below {{the non-bundle side must be a hardware struct}}
    %0 = firrtl.hwstructcast %a : (!firrtl.Bundle<x: UInt<8>>) -> !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %p: !firrtl.Probe<UInt<8>>) {
    // expected-error @below {{cannot make a non-forceable probe forceable}}
    %0 = firrtl.ref.cast %p : (!firrtl.Probe<UInt<8>>) -> !firrtl.RWProbe<UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %p: !firrtl.Probe<UInt<8>>) {
    // expected-error @below {{probed type '!firrtl.UInt<4>' is not the input's probed type '!firrtl.UInt<8>'}}
    %0 = firrtl.ref.cast %p : (!firrtl.Probe<UInt<8>>) -> !firrtl.Probe<UInt<4>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %p: !firrtl.Probe<UInt<8>>) {
    // expected-error @below {{probed type '!firrtl.const.UInt<8>' is not the input's probed type}}
    %0 = firrtl.ref.cast %p : (!firrtl.Probe<UInt<8>>) -> !firrtl.Probe<const.UInt<8>>
  }
}

// -----

// A sent probe is never forceable.
firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.UInt<8>) {
    // expected-error @below {{inferred type(s) '!firrtl.Probe<UInt<8>>' are incompatible}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.ref.send %a : (!firrtl.UInt<8>) -> !firrtl.RWProbe<UInt<8>>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C() {
    // expected-error @below {{result #0 must be a forceable probe type}}
    %0 = firrtl.rwprobe @C::@w : !firrtl.Probe<UInt<8>>
  }
}
