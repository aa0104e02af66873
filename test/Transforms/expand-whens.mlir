// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(any(firrtl-expand-whens)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(any(firrtl-expand-whens)))' | FileCheck %s --check-prefix=NOWHEN
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(any(firrtl-expand-whens)))' | norvex-opt --split-input-file -o /dev/null

// No when is left anywhere.
// NOWHEN-NOT: firrtl.when

// Last connect wins: the earlier connect to the same field is erased.
// CHECK-LABEL: firrtl.module @Last(
// CHECK-NEXT: firrtl.matchingconnect %o, %b
// CHECK-NEXT: }
firrtl.circuit "Last" {
  firrtl.module @Last(input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<8>, output %o: !firrtl.UInt<8>) {
    firrtl.connect %o, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.matchingconnect %o, %b : !firrtl.UInt<8>
  }
}

// -----

// The four multiplexer rows: before and then; both branches; before and
// else; and the invalid sides.
// CHECK-LABEL: firrtl.module @Rows(
// CHECK-NEXT: %[[INV:.+]] = firrtl.invalidvalue
// CHECK-NEXT: %[[INV2:.+]] = firrtl.invalidvalue
// CHECK-NEXT: %[[M0:.+]] = firrtl.mux %c, %b, %a
// CHECK-NEXT: firrtl.connect %thenOnly, %[[M0]]
// CHECK-NEXT: firrtl.not %c
// CHECK-NEXT: %[[M1:.+]] = firrtl.mux %c, %a, %b
// CHECK-NEXT: firrtl.connect %both, %[[M1]]
// CHECK-NEXT: %[[M2:.+]] = firrtl.mux %c, %a, %b
// CHECK-NEXT: firrtl.connect %elseOnly, %[[M2]]
// CHECK-NEXT: firrtl.connect %invThen, %b
// CHECK-NEXT: firrtl.connect %invElse, %a
// CHECK-NEXT: %[[M3:.+]] = firrtl.mux %c, %[[INV]], %[[INV2]]
// CHECK-NEXT: firrtl.connect %invBoth, %[[M3]]
// CHECK-NEXT: }
firrtl.circuit "Rows" {
  firrtl.module @Rows(input %c: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<8>,
                      output %thenOnly: !firrtl.UInt<8>, output %both: !firrtl.UInt<8>, output %elseOnly: !firrtl.UInt<8>,
                      output %invThen: !firrtl.UInt<8>, output %invElse: !firrtl.UInt<8>, output %invBoth: !firrtl.UInt<8>) {
    %inv = firrtl.invalidvalue : !firrtl.UInt<8>
    %inv2 = firrtl.invalidvalue : !firrtl.UInt<8>
    firrtl.connect %thenOnly, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.connect %elseOnly, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.connect %thenOnly, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %both, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %invThen, %inv : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %invElse, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %invBoth, %inv : !firrtl.UInt<8>, !firrtl.UInt<8>
    } else {
      firrtl.connect %both, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %elseOnly, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %invThen, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %invElse, %inv : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %invBoth, %inv2 : !firrtl.UInt<8>, !firrtl.UInt<8>
    }
  }
}

// -----

// Nested whens: the inner mux selects on the inner condition, the outer one
// on the outer; statements get and(outer, inner), else branches not(c).
// CHECK-LABEL: firrtl.module @Nested(
// CHECK-NEXT: %[[CD:.+]] = firrtl.and %c, %d
// CHECK-NEXT: %[[IN:.+]] = firrtl.mux %d, %b, %a
// CHECK-NEXT: %[[OUT:.+]] = firrtl.mux %c, %[[IN]], %a
// CHECK-NEXT: firrtl.connect %o, %[[OUT]]
// CHECK-NEXT: %[[PE:.+]] = firrtl.and %[[CD]], %en
// CHECK-NEXT: firrtl.printf %clock, %[[PE]], "inner"
// CHECK-NEXT: %[[ND:.+]] = firrtl.not %d
// CHECK-NEXT: %[[CND:.+]] = firrtl.and %c, %[[ND]]
// CHECK-NEXT: %[[SE:.+]] = firrtl.and %[[CND]], %en
// CHECK-NEXT: firrtl.stop %clock, %[[SE]], 1
// CHECK-NEXT: %[[NC:.+]] = firrtl.not %c
// CHECK-NEXT: %[[AE:.+]] = firrtl.and %[[NC]], %en
// CHECK-NEXT: firrtl.assert %clock, %d, %[[AE]], "else"
// CHECK-NEXT: }
firrtl.circuit "Nested" {
  firrtl.module @Nested(input %clock: !firrtl.Clock, input %c: !firrtl.UInt<1>, input %d: !firrtl.UInt<1>, input %en: !firrtl.UInt<1>,
                        input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<8>, output %o: !firrtl.UInt<8>) {
    firrtl.connect %o, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.when %d : !firrtl.UInt<1> {
        firrtl.connect %o, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
        firrtl.printf %clock, %en, "inner" : !firrtl.Clock, !firrtl.UInt<1>
      } else {
        firrtl.stop %clock, %en, 1 : !firrtl.Clock, !firrtl.UInt<1>
      }
    } else {
      firrtl.assert %clock, %d, %en, "else" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    }
  }
}

// -----

// Partial connects into aggregates: fields driven in different branches, a
// flipped field of an input port, and a wire declared in a branch.
// CHECK-LABEL: firrtl.module @Partial(
// CHECK-NEXT: %[[X:.+]] = firrtl.subfield %o[x]
// CHECK-NEXT: %[[Y:.+]] = firrtl.subfield %o[y]
// CHECK-NEXT: %[[Y0:.+]] = firrtl.subindex %[[Y]][0]
// CHECK-NEXT: %[[Y1:.+]] = firrtl.subindex %[[Y]][1]
// CHECK-NEXT: %[[BACK:.+]] = firrtl.subfield %io[back]
// CHECK-NEXT: %w = firrtl.wire "w"
// CHECK-NEXT: firrtl.connect %w, %b
// CHECK-NEXT: firrtl.not %c
// CHECK-NEXT: %[[M0:.+]] = firrtl.mux %c, %a, %b
// CHECK-NEXT: firrtl.connect %[[X]], %[[M0]]
// CHECK-NEXT: %[[M1:.+]] = firrtl.mux %c, %b, %a
// CHECK-NEXT: firrtl.connect %[[Y0]], %[[M1]]
// CHECK-NEXT: %[[M2:.+]] = firrtl.mux %c, %a, %b
// CHECK-NEXT: firrtl.connect %[[Y1]], %[[M2]]
// CHECK-NEXT: %[[M3:.+]] = firrtl.mux %c, %a, %b
// CHECK-NEXT: firrtl.connect %[[BACK]], %[[M3]]
// CHECK-NEXT: }
firrtl.circuit "Partial" {
  firrtl.module @Partial(input %c: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<8>,
                         output %o: !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>,
                         input %io: !firrtl.Bundle<in: UInt<8>, flip back: UInt<8>>) {
    %o_x = firrtl.subfield %o[x] : (!firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>) -> !firrtl.UInt<8>
    %o_y = firrtl.subfield %o[y] : (!firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>) -> !firrtl.Vec<2, UInt<8>>
    %o_y_0 = firrtl.subindex %o_y[0] : (!firrtl.Vec<2, UInt<8>>) -> !firrtl.UInt<8>
    %o_y_1 = firrtl.subindex %o_y[1] : (!firrtl.Vec<2, UInt<8>>) -> !firrtl.UInt<8>
    %io_back = firrtl.subfield %io[back] : (!firrtl.Bundle<in: UInt<8>, flip back: UInt<8>>) -> !firrtl.UInt<8>
    firrtl.connect %o_y_1, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.connect %o_x, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %o_y_0, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %io_back, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
      %w = firrtl.wire "w" : !firrtl.UInt<8>
      firrtl.connect %w, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
    } else {
      firrtl.connect %o_x, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %o_y_0, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %o_y_1, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
      firrtl.connect %io_back, %b : !firrtl.UInt<8>, !firrtl.UInt<8>
    }
  }
}

// -----

// Registers keep their value: one self-connect per leaf right after the
// register, so a register connected in a branch only becomes
// mux(c, v, r); a register declared in a branch moves up with its
// self-connects; an unconnected register is not reported.
// CHECK-LABEL: firrtl.module @Regs(
// CHECK-NEXT: %r = firrtl.reg "r"
// CHECK-NEXT: %[[RX:.+]] = firrtl.subfield %r[x]
// CHECK-NEXT: %[[RY:.+]] = firrtl.subfield %r[y]
// CHECK-NEXT: %[[RY0:.+]] = firrtl.subindex %[[RY]][0]
// CHECK-NEXT: firrtl.connect %[[RY0]], %[[RY0]]
// CHECK-NEXT: %[[RY1:.+]] = firrtl.subindex %[[RY]][1]
// CHECK-NEXT: firrtl.connect %[[RY1]], %[[RY1]]
// CHECK-NEXT: firrtl.constant 0
// CHECK-NEXT: %q = firrtl.regreset "q"
// CHECK-NEXT: %idle = firrtl.reg "idle"
// CHECK-NEXT: firrtl.connect %idle, %idle
// CHECK-NEXT: %[[MQ:.+]] = firrtl.mux %c, %a, %q
// CHECK-NEXT: firrtl.connect %q, %[[MQ]]
// CHECK-NEXT: %[[RX2:.+]] = firrtl.subfield %r[x]
// CHECK-NEXT: %[[MX:.+]] = firrtl.mux %c, %a, %[[RX]]
// CHECK-NEXT: firrtl.connect %[[RX2]], %[[MX]]
// CHECK-NEXT: %inner = firrtl.reg "inner"
// CHECK-NEXT: firrtl.connect %inner, %inner
// CHECK-NEXT: }
firrtl.circuit "Regs" {
  firrtl.module @Regs(input %clock: !firrtl.Clock, input %rst: !firrtl.UInt<1>, input %c: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>) {
    %r = firrtl.reg "r" clock %clock : !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>
    %z = firrtl.constant 0 : !firrtl.UInt<8>
    %q = firrtl.regreset "q" clock %clock reset %rst init %z : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %idle = firrtl.reg "idle" clock %clock : !firrtl.UInt<8>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.connect %q, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
      %r_x = firrtl.subfield %r[x] : (!firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>) -> !firrtl.UInt<8>
      firrtl.connect %r_x, %a : !firrtl.UInt<8>, !firrtl.UInt<8>
      %inner = firrtl.reg "inner" clock %clock : !firrtl.UInt<8>
    }
  }
}

// -----

// Verification intrinsics: an asserted property p becomes c implies p, an
// asserted implication a implies b becomes (c and a) implies b, a covered
// property c and p; nodes are looked through and clocked properties are
// rewritten inside their clock. Two assertions of one property under one
// condition share the implication; inside a layer block a new one is made,
// and it is not reused after the block. A foreign call without enable gets
// the condition, one with an enable gets it and'ed.
// CHECK-LABEL: firrtl.module @Verif(
// CHECK:      %n = firrtl.node "n" %p
// CHECK-NEXT: %[[CP:.+]] = firrtl.int.ltl.implication %c, %p
// CHECK-NEXT: firrtl.int.verif.assert %[[CP]] :
// CHECK-NEXT: firrtl.int.verif.assume %[[CP]] :
// CHECK-NEXT: %[[CA:.+]] = firrtl.int.ltl.and %c, %p
// CHECK-NEXT: %[[CAQ:.+]] = firrtl.int.ltl.implication %[[CA]], %q
// CHECK-NEXT: firrtl.int.verif.assert %[[CAQ]] :
// CHECK-NEXT: firrtl.int.verif.cover %[[CA]] :
// CHECK-NEXT: %[[CLK:.+]] = firrtl.int.ltl.clock %[[CP]], %clock
// CHECK-NEXT: firrtl.int.verif.assert %[[CLK]], %en :
// CHECK-NEXT: firrtl.layerblock @L {
// CHECK-NEXT: %[[INL:.+]] = firrtl.int.ltl.implication %c, %q
// CHECK-NEXT: firrtl.int.verif.assert %[[INL]] :
// CHECK-NEXT: }
// CHECK-NEXT: %[[AFTER:.+]] = firrtl.int.ltl.implication %c, %q
// CHECK-NEXT: firrtl.int.verif.assert %[[AFTER]] :
// CHECK-NEXT: firrtl.int.dpi.call "f" enable %c(%p)
// CHECK-NEXT: %[[GE:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.int.dpi.call "g" enable %[[GE]](%p)
// CHECK-NEXT: }
firrtl.circuit "Verif" {
  firrtl.layer @L bind {}
  firrtl.module @Verif(input %clock: !firrtl.Clock, input %c: !firrtl.UInt<1>, input %p: !firrtl.UInt<1>, input %q: !firrtl.UInt<1>, input %en: !firrtl.UInt<1>) {
    %imp = firrtl.int.ltl.implication %p, %q : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %clocked = firrtl.int.ltl.clock %p, %clock : (!firrtl.UInt<1>, !firrtl.Clock) -> !firrtl.UInt<1>
    %n = firrtl.node "n" %p : !firrtl.UInt<1>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.int.verif.assert %n : !firrtl.UInt<1>
      firrtl.int.verif.assume %p : !firrtl.UInt<1>
      firrtl.int.verif.assert %imp : !firrtl.UInt<1>
      firrtl.int.verif.cover %p : !firrtl.UInt<1>
      firrtl.int.verif.assert %clocked, %en : !firrtl.UInt<1>, !firrtl.UInt<1>
      firrtl.layerblock @L {
        firrtl.int.verif.assert %q : !firrtl.UInt<1>
      }
      firrtl.int.verif.assert %q : !firrtl.UInt<1>
      firrtl.int.dpi.call "f"(%p) : (!firrtl.UInt<1>) -> ()
      firrtl.int.dpi.call "g" enable %en(%p) : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> ()
    }
  }
}

// -----

// A class: property ports and object inputs are driven by prop.assign,
// which is recorded as their driver.
// CHECK-LABEL: firrtl.class @Cls(
// CHECK-NEXT: %o = firrtl.object "o"
// CHECK-NEXT: %[[OX:.+]] = firrtl.object.subfield %o[0]
// CHECK-NEXT: %[[OY:.+]] = firrtl.object.subfield %o[1]
// CHECK-NEXT: firrtl.prop.assign %[[OX]], %s
// CHECK-NEXT: firrtl.prop.assign %out, %[[OY]]
// CHECK-NEXT: }
firrtl.circuit "Cls" {
  firrtl.class private @K(input %x: !firrtl.String, output %y: !firrtl.String) {
    firrtl.prop.assign %y, %x : !firrtl.String
  }
  firrtl.class @Cls(input %s: !firrtl.String, output %out: !firrtl.String) {
    %o = firrtl.object "o" : !firrtl.Class<@K(input x: String, output y: String)>
    %o_x = firrtl.object.subfield %o[0] : (!firrtl.Class<@K(input x: String, output y: String)>) -> !firrtl.String
    %o_y = firrtl.object.subfield %o[1] : (!firrtl.Class<@K(input x: String, output y: String)>) -> !firrtl.String
    firrtl.prop.assign %o_x, %s : !firrtl.String
    firrtl.prop.assign %out, %o_y : !firrtl.String
  }
  firrtl.module @Top() {}
}

// -----

// A probe defined in one branch only, with no other definition: the
// definition becomes the driver and stays.
// CHECK-LABEL: firrtl.module @Probe(
// CHECK-NEXT: %[[S:.+]] = firrtl.ref.send %a
// CHECK-NEXT: firrtl.ref.define %p, %[[S]]
// CHECK-NEXT: }
firrtl.circuit "Probe" {
  firrtl.module @Probe(input %c: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, output %p: !firrtl.Probe<UInt<8>>) {
    firrtl.when %c : !firrtl.UInt<1> {
      %s = firrtl.ref.send %a : (!firrtl.UInt<8>) -> !firrtl.Probe<UInt<8>>
      firrtl.ref.define %p, %s : !firrtl.Probe<UInt<8>>
    }
  }
}

// -----

// Every statement with an effect gets the branch condition and'ed into its
// enable (an assume or cover keeps its predicate). Created values fold: a
// constant-true condition adds nothing.
// CHECK-LABEL: firrtl.module @Effects(
// CHECK-NEXT: firrtl.constant 1
// CHECK-NEXT: %[[E0:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.printf %clock, %[[E0]], "folded"
// CHECK-NEXT: %[[E1:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.fprintf %clock, %[[E1]], "f%d.txt"(%a)
// CHECK-NEXT: %[[E2:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.fflush %clock, %[[E2]] :
// CHECK-NEXT: %[[E3:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.assume %clock, %en, %[[E3]], "m"
// CHECK-NEXT: %[[E4:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.cover %clock, %en, %[[E4]], "m"
// CHECK-NEXT: %[[E5:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.int.unclockedassume %en, %[[E5]], "u"()
// CHECK-NEXT: %[[E6:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.ref.force %clock, %[[E6]], %p, %a
// CHECK-NEXT: %[[E7:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.ref.release %clock, %[[E7]], %p
// CHECK-NEXT: %[[E8:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.ref.forceinitial %[[E8]], %p, %a
// CHECK-NEXT: %[[E9:.+]] = firrtl.and %c, %en
// CHECK-NEXT: firrtl.ref.releaseinitial %[[E9]], %p
// CHECK-NEXT: }
firrtl.circuit "Effects" {
  firrtl.module @Effects(input %clock: !firrtl.Clock, input %c: !firrtl.UInt<1>, input %en: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %p: !firrtl.RWProbe<UInt<8>>) {
    %one = firrtl.constant 1 : !firrtl.UInt<1>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.when %one : !firrtl.UInt<1> {
        firrtl.printf %clock, %en, "folded" : !firrtl.Clock, !firrtl.UInt<1>
      }
      firrtl.fprintf %clock, %en, "f%d.txt"(%a), "x=%d"(%a) : !firrtl.Clock, !firrtl.UInt<1>, [!firrtl.UInt<8>], [!firrtl.UInt<8>]
      firrtl.fflush %clock, %en : !firrtl.Clock, !firrtl.UInt<1>
      firrtl.assume %clock, %en, %en, "m" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
      firrtl.cover %clock, %en, %en, "m" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
      firrtl.int.unclockedassume %en, %en, "u"() : !firrtl.UInt<1>, !firrtl.UInt<1>
      firrtl.ref.force %clock, %en, %p, %a : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>
      firrtl.ref.release %clock, %en, %p : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>
      firrtl.ref.forceinitial %en, %p, %a : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>
      firrtl.ref.releaseinitial %en, %p : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>
    }
  }
}

// -----

// A non-passive value whose other side is invalid needs no multiplexer: the
// valid side is connected as it is.
// CHECK-LABEL: firrtl.module @NonPassiveInvalid(
// CHECK-NEXT: %[[INV:.+]] = firrtl.invalidvalue
// CHECK-NEXT: firrtl.connect %z, %x
// CHECK-NEXT: }
firrtl.circuit "NonPassiveInvalid" {
  firrtl.module @NonPassiveInvalid(input %c: !firrtl.UInt<1>, output %x: !firrtl.Bundle<flip b: UInt<1>>, output %z: !firrtl.Bundle<flip b: UInt<1>>) {
    %inv = firrtl.invalidvalue : !firrtl.Bundle<flip b: UInt<1>>
    firrtl.connect %z, %x : !firrtl.Bundle<flip b: UInt<1>>, !firrtl.Bundle<flip b: UInt<1>>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.connect %z, %inv : !firrtl.Bundle<flip b: UInt<1>>, !firrtl.Bundle<flip b: UInt<1>>
    }
  }
}
