// RUN: norvex-opt %s --split-input-file --verify-diagnostics

firrtl.circuit "MatchingWidths" {
  firrtl.module @MatchingWidths(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.matchingconnect' op type mismatch between destination '!firrtl.UInt<8>' and source '!firrtl.UInt<4>'}}
    firrtl.matchingconnect %y, %x : !firrtl.UInt<8>, !firrtl.UInt<4>
  }
}

// -----

firrtl.circuit "MatchingUninferred" {
  firrtl.module @MatchingUninferred(input %x: !firrtl.Bundle<a: UInt>, output %y: !firrtl.Bundle<a: UInt>) {
    // expected-error @below {{'firrtl.matchingconnect' op requires known widths}}
    firrtl.matchingconnect %y, %x : !firrtl.Bundle<a: UInt>
  }
}

// -----

firrtl.circuit "MatchingConstDest" {
  firrtl.module @MatchingConstDest(input %x: !firrtl.UInt<1>, output %y: !firrtl.const.UInt<1>) {
    // Only the source may drop const.
    // expected-error @below {{type mismatch between destination '!firrtl.const.UInt<1>' and source '!firrtl.UInt<1>'}}
    firrtl.matchingconnect %y, %x : !firrtl.const.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "ConnectKinds" {
  firrtl.module @ConnectKinds(input %x: !firrtl.SInt<4>, output %y: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.connect' op type mismatch between destination '!firrtl.UInt<8>' and source '!firrtl.SInt<4>'}}
    firrtl.connect %y, %x : !firrtl.UInt<8>, !firrtl.SInt<4>
  }
}

// -----

firrtl.circuit "ConnectToInput" {
  firrtl.module @ConnectToInput(input %x: !firrtl.UInt<8>, input %y: !firrtl.UInt<8>) {
    // expected-error @below {{'firrtl.connect' op has invalid flow: the destination has source flow}}
    firrtl.connect %x, %y : !firrtl.UInt<8>, !firrtl.UInt<8>
  }
}

// -----

firrtl.circuit "ConnectToNode" {
  firrtl.module @ConnectToNode(input %x: !firrtl.UInt<8>) {
    %n = firrtl.node "n" %x : !firrtl.UInt<8>
    // expected-error @below {{'firrtl.matchingconnect' op has invalid flow: the destination has source flow}}
    firrtl.matchingconnect %n, %x : !firrtl.UInt<8>
  }
}

// -----

// A flipped field of an input is written, its other fields are read.
firrtl.circuit "ConnectFields" {
  firrtl.module @ConnectFields(input %in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, input %v: !firrtl.UInt<1>) {
    %b = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %b, %v : !firrtl.UInt<1>
    %a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    // expected-error @below {{the destination has source flow}}
    firrtl.matchingconnect %a, %v : !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "RefDefine" {
  firrtl.module @RefDefine(input %x: !firrtl.Probe<UInt<4>>, output %y: !firrtl.Probe<UInt<8>>) {
    // expected-error @below {{'firrtl.ref.define' op type mismatch between destination '!firrtl.Probe<UInt<8>>' and source '!firrtl.Probe<UInt<4>>'}}
    firrtl.ref.define %y, %x : !firrtl.Probe<UInt<8>>, !firrtl.Probe<UInt<4>>
  }
}

// -----

firrtl.circuit "SubindexRange" {
  firrtl.module @SubindexRange(input %v: !firrtl.Vec<2, UInt<1>>) {
    // expected-error @below {{subindex index 2 out of range for !firrtl.Vec<2, UInt<1>>}}
    // expected-error @below {{'firrtl.subindex' op failed to infer returned types}}
    %0 = firrtl.subindex %v[2] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "RefSubRange" {
  firrtl.module @RefSubRange(input %p: !firrtl.Probe<Bundle<a: UInt<1>>>) {
    // expected-error @below {{subfield index 1 out of range for !firrtl.Bundle<a: UInt<1>>}}
    // expected-error @below {{'firrtl.ref.sub' op failed to infer returned types}}
    %0 = firrtl.ref.sub %p[1] : (!firrtl.Probe<Bundle<a: UInt<1>>>) -> !firrtl.Probe<UInt<1>>
  }
}

// -----

firrtl.circuit "SubfieldResult" {
  firrtl.module @SubfieldResult(input %b: !firrtl.Bundle<a: UInt<1>>) {
    // expected-error @below {{'firrtl.subfield' op inferred type(s) '!firrtl.UInt<1>' are incompatible with return type(s) of operation '!firrtl.UInt<2>'}}
    // expected-error @below {{'firrtl.subfield' op failed to infer returned types}}
    %0 = firrtl.subfield %b[a] : (!firrtl.Bundle<a: UInt<1>>) -> !firrtl.UInt<2>
  }
}

// -----

firrtl.circuit "SubfieldName" {
  firrtl.module @SubfieldName(input %b: !firrtl.Bundle<a: UInt<1>>) {
    // expected-error @below {{unknown field 'c' in '!firrtl.Bundle<a: UInt<1>>'}}
    %0 = firrtl.subfield %b[c] : (!firrtl.Bundle<a: UInt<1>>) -> !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "MatchTag" {
  firrtl.module @MatchTag(input %e: !firrtl.Enum<A, B: UInt<2>>) {
    // expected-error @below {{'firrtl.match' op case tag 2 does not name a variant of '!firrtl.Enum<A, B: UInt<2>>'}}
    "firrtl.match"(%e) <{tags = [0 : ui32, 2 : ui32]}> ({
    ^bb0(%a: !firrtl.UInt<0>):
    }, {
    ^bb0(%b: !firrtl.UInt<2>):
    }) : (!firrtl.Enum<A, B: UInt<2>>) -> ()
  }
}

// -----

firrtl.circuit "MatchPayload" {
  firrtl.module @MatchPayload(input %e: !firrtl.Enum<A, B: UInt<2>>) {
    // expected-error @below {{'firrtl.match' op case 'B' block argument has type '!firrtl.UInt<3>', expected '!firrtl.UInt<2>'}}
    "firrtl.match"(%e) <{tags = [1 : ui32]}> ({
    ^bb0(%b: !firrtl.UInt<3>):
    }) : (!firrtl.Enum<A, B: UInt<2>>) -> ()
  }
}

// -----

firrtl.circuit "MatchTagCount" {
  firrtl.module @MatchTagCount(input %e: !firrtl.Enum<A, B: UInt<2>>) {
    // expected-error @below {{'firrtl.match' op has 2 tags for 1 cases}}
    "firrtl.match"(%e) <{tags = [0 : ui32, 1 : ui32]}> ({
    ^bb0(%a: !firrtl.UInt<0>):
    }) : (!firrtl.Enum<A, B: UInt<2>>) -> ()
  }
}

// -----

firrtl.circuit "MatchName" {
  firrtl.module @MatchName(input %e: !firrtl.Enum<A, B: UInt<2>>) {
    // expected-error @+2 {{'C' is not a variant of '!firrtl.Enum<A, B: UInt<2>>'}}
    firrtl.match %e : !firrtl.Enum<A, B: UInt<2>> {
      case C(%c) {
      }
    }
  }
}

// -----

firrtl.circuit "MissingLayer" {
  firrtl.layer @A bind {}
  firrtl.module @MissingLayer() {
    // expected-error @below {{'firrtl.layerblock' op refers to layer @A::@B, which does not exist}}
    firrtl.layerblock @A::@B {
    }
  }
}

// -----

firrtl.circuit "FlushSubstitutions" {
  firrtl.module @FlushSubstitutions(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    // expected-error @below {{'firrtl.fflush' op has substitutions but no output file}}
    "firrtl.fflush"(%clock, %en, %en) : (!firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>) -> ()
  }
}
