// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-register-optimizer)))' | FileCheck %s

// A register connected only to itself: its readers read an invalid value of
// its type. One connected to a literal constant: its readers read the
// constant, moved to the top of the body. Register and connect are gone.
// CHECK-LABEL: firrtl.module @Removed(
// CHECK-NEXT:    %[[K:.+]] = firrtl.constant 5 : !firrtl.UInt<4>
// CHECK-NEXT:    %[[INV:.+]] = firrtl.invalidvalue : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[INV]]
// CHECK-NEXT:    firrtl.matchingconnect %p, %[[K]]
// CHECK-NEXT:  }
firrtl.circuit "Removed" {
  firrtl.module @Removed(input %clk: !firrtl.Clock, output %o: !firrtl.UInt<4>, output %p: !firrtl.UInt<4>) {
    %self = firrtl.reg "self" clock %clk : !firrtl.UInt<4>
    firrtl.matchingconnect %self, %self : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %self : !firrtl.UInt<4>
    %lit = firrtl.reg "lit" clock %clk : !firrtl.UInt<4>
    firrtl.matchingconnect %p, %lit : !firrtl.UInt<4>
    %k = firrtl.constant 5 : !firrtl.UInt<4>
    firrtl.matchingconnect %lit, %k : !firrtl.UInt<4>
  }
}

// -----

// A register with reset and a constant reset value, fed back by itself or
// by the reset value: replaced by the reset value. Fed by another constant,
// or with a reset value of another type (here of another width), or with a
// reset value that is not constant: untouched.
// CHECK-LABEL: firrtl.module @Resets(
// CHECK-NEXT:    %[[R:.+]] = firrtl.constant 3 : !firrtl.UInt<4>
// CHECK-NEXT:    %[[R2:.+]] = firrtl.constant 2 : !firrtl.UInt<4>
// CHECK-NEXT:    %[[N:.+]] = firrtl.constant 1 : !firrtl.UInt<2>
// CHECK-NEXT:    %other = firrtl.regreset "other"
// CHECK-NEXT:    firrtl.matchingconnect %other, %[[R2]]
// CHECK-NEXT:    %narrow = firrtl.regreset "narrow"
// CHECK-NEXT:    firrtl.matchingconnect %narrow, %narrow
// CHECK-NEXT:    %port = firrtl.regreset "port"
// CHECK-NEXT:    firrtl.matchingconnect %port, %port
// CHECK-NEXT:    firrtl.matchingconnect %o1, %[[R]]
// CHECK-NEXT:    firrtl.matchingconnect %o2, %[[R]]
// CHECK-NEXT:    firrtl.matchingconnect %o3, %other
// CHECK-NEXT:    firrtl.matchingconnect %o4, %narrow
// CHECK-NEXT:    firrtl.matchingconnect %o5, %port
// CHECK-NEXT:  }
firrtl.circuit "Resets" {
  firrtl.module @Resets(input %clk: !firrtl.Clock, input %rst: !firrtl.UInt<1>, input %init: !firrtl.UInt<4>,
                        output %o1: !firrtl.UInt<4>, output %o2: !firrtl.UInt<4>, output %o3: !firrtl.UInt<4>,
                        output %o4: !firrtl.UInt<4>, output %o5: !firrtl.UInt<4>) {
    %r = firrtl.constant 3 : !firrtl.UInt<4>
    %r2 = firrtl.constant 2 : !firrtl.UInt<4>
    %n = firrtl.constant 1 : !firrtl.UInt<2>
    %self = firrtl.regreset "self" clock %clk reset %rst init %r : !firrtl.UInt<1>, !firrtl.UInt<4> -> !firrtl.UInt<4>
    firrtl.matchingconnect %self, %self : !firrtl.UInt<4>
    %fed = firrtl.regreset "fed" clock %clk reset %rst init %r : !firrtl.UInt<1>, !firrtl.UInt<4> -> !firrtl.UInt<4>
    firrtl.matchingconnect %fed, %r : !firrtl.UInt<4>
    %other = firrtl.regreset "other" clock %clk reset %rst init %r : !firrtl.UInt<1>, !firrtl.UInt<4> -> !firrtl.UInt<4>
    firrtl.matchingconnect %other, %r2 : !firrtl.UInt<4>
    %narrow = firrtl.regreset "narrow" clock %clk reset %rst init %n : !firrtl.UInt<1>, !firrtl.UInt<2> -> !firrtl.UInt<4>
    firrtl.matchingconnect %narrow, %narrow : !firrtl.UInt<4>
    %port = firrtl.regreset "port" clock %clk reset %rst init %init : !firrtl.UInt<1>, !firrtl.UInt<4> -> !firrtl.UInt<4>
    firrtl.matchingconnect %port, %port : !firrtl.UInt<4>
    firrtl.matchingconnect %o1, %self : !firrtl.UInt<4>
    firrtl.matchingconnect %o2, %fed : !firrtl.UInt<4>
    firrtl.matchingconnect %o3, %other : !firrtl.UInt<4>
    firrtl.matchingconnect %o4, %narrow : !firrtl.UInt<4>
    firrtl.matchingconnect %o5, %port : !firrtl.UInt<4>
  }
}

// -----

// Untouched: a don't-touch marking, other annotations, a forceable result,
// two connects, none, a source that is not constant, and a register inside
// a layer block.
// CHECK-LABEL: firrtl.module @Kept(
// CHECK-NEXT:    %dt = firrtl.reg "dt"
// CHECK-NEXT:    %ann = firrtl.reg "ann"
// CHECK-NEXT:    %f, %f_ref = firrtl.reg "f"
// CHECK-NEXT:    %two = firrtl.reg "two"
// CHECK-NEXT:    %none = firrtl.reg "none"
// CHECK-NEXT:    %in = firrtl.reg "in"
// CHECK-NEXT:    firrtl.matchingconnect %dt, %dt
// CHECK-NEXT:    firrtl.matchingconnect %ann, %ann
// CHECK-NEXT:    firrtl.matchingconnect %f, %f
// CHECK-NEXT:    firrtl.matchingconnect %two, %two
// CHECK-NEXT:    firrtl.matchingconnect %two, %two
// CHECK-NEXT:    firrtl.matchingconnect %in, %a
// CHECK-NEXT:    firrtl.ref.define %p, %f_ref
// CHECK-NEXT:    firrtl.layerblock @L {
// CHECK-NEXT:      %nested = firrtl.reg "nested"
// CHECK-NEXT:      firrtl.matchingconnect %nested, %nested
// CHECK-NEXT:    }
firrtl.circuit "Kept" {
  firrtl.layer @L bind {}
  firrtl.module @Kept(input %clk: !firrtl.Clock, input %a: !firrtl.UInt<4>, output %p: !firrtl.RWProbe<UInt<4>>) {
    %dt = firrtl.reg "dt" clock %clk annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<4>
    %ann = firrtl.reg "ann" clock %clk annotations [{class = "my.Annotation"}] : !firrtl.UInt<4>
    %f, %f_ref = firrtl.reg "f" clock %clk forceable : !firrtl.UInt<4>
    %two = firrtl.reg "two" clock %clk : !firrtl.UInt<4>
    %none = firrtl.reg "none" clock %clk : !firrtl.UInt<4>
    %in = firrtl.reg "in" clock %clk : !firrtl.UInt<4>
    firrtl.matchingconnect %dt, %dt : !firrtl.UInt<4>
    firrtl.matchingconnect %ann, %ann : !firrtl.UInt<4>
    firrtl.matchingconnect %f, %f : !firrtl.UInt<4>
    firrtl.matchingconnect %two, %two : !firrtl.UInt<4>
    firrtl.matchingconnect %two, %two : !firrtl.UInt<4>
    firrtl.matchingconnect %in, %a : !firrtl.UInt<4>
    firrtl.ref.define %p, %f_ref : !firrtl.RWProbe<UInt<4>>
    firrtl.layerblock @L {
      %nested = firrtl.reg "nested" clock %clk : !firrtl.UInt<4>
      firrtl.matchingconnect %nested, %nested : !firrtl.UInt<4>
    }
  }
}

// -----

// Fed by a constant that is not a literal: replaced when the constant comes
// before every reader; when it is defined after some reader, an unnamed
// wire driven by the connect takes the register's place.
// CHECK-LABEL: firrtl.module @ConstantExpr(
// CHECK-NEXT:    %[[K:.+]] = firrtl.constant 1 : !firrtl.SInt<2>
// CHECK-NEXT:    %[[BC:.+]] = firrtl.bitcast %[[K]] : (!firrtl.SInt<2>) -> !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.matchingconnect %o1, %[[BC]]
// CHECK-NEXT:    %[[W:.+]] = firrtl.wire "" droppable : !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.matchingconnect %o2, %[[W]]
// CHECK-NEXT:    %[[BL:.+]] = firrtl.bitcast %[[K]] : (!firrtl.SInt<2>) -> !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.matchingconnect %[[W]], %[[BL]]
// CHECK-NEXT:  }
firrtl.circuit "ConstantExpr" {
  firrtl.module @ConstantExpr(input %clk: !firrtl.Clock, output %o1: !firrtl.UInt<2>, output %o2: !firrtl.UInt<2>) {
    %k = firrtl.constant 1 : !firrtl.SInt<2>
    %bc = firrtl.bitcast %k : (!firrtl.SInt<2>) -> !firrtl.UInt<2>
    %early = firrtl.reg "early" clock %clk : !firrtl.UInt<2>
    firrtl.matchingconnect %early, %bc : !firrtl.UInt<2>
    firrtl.matchingconnect %o1, %early : !firrtl.UInt<2>
    %late = firrtl.reg "late" clock %clk : !firrtl.UInt<2>
    firrtl.matchingconnect %o2, %late : !firrtl.UInt<2>
    %bl = firrtl.bitcast %k : (!firrtl.SInt<2>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %late, %bl : !firrtl.UInt<2>
  }
}

// -----

// A register also written through a sub-field or sub-index is left alone:
// the field connect is a second write, and would otherwise drive a constant
// or an invalid value.
// CHECK-LABEL: firrtl.module @FieldWrites(
// CHECK-NEXT:    %[[K:.+]] = firrtl.aggregateconstant [1, 2]
// CHECK-NEXT:    %[[C:.+]] = firrtl.constant 3
// CHECK-NEXT:    %b = firrtl.reg "b"
// CHECK-NEXT:    firrtl.matchingconnect %b, %[[K]]
// CHECK-NEXT:    %[[BA:.+]] = firrtl.subfield %b[a]
// CHECK-NEXT:    firrtl.matchingconnect %[[BA]], %[[C]]
// CHECK-NEXT:    %[[VK:.+]] = firrtl.aggregateconstant [1, 2]
// CHECK-NEXT:    %v = firrtl.regreset "v" clock %clk reset %rst init %[[VK]]
// CHECK-NEXT:    firrtl.matchingconnect %v, %v
// CHECK-NEXT:    %[[V1:.+]] = firrtl.subindex %v[1]
// CHECK-NEXT:    firrtl.matchingconnect %[[V1]], %[[C]]
// CHECK-NEXT:    %s = firrtl.reg "s"
// CHECK-NEXT:    firrtl.matchingconnect %s, %s
// CHECK-NEXT:    %[[S0:.+]] = firrtl.subindex %s[0]
// CHECK-NEXT:    %[[S0A:.+]] = firrtl.subfield %[[S0]][a]
// CHECK-NEXT:    firrtl.matchingconnect %[[S0A]], %[[C]]
firrtl.circuit "FieldWrites" {
  firrtl.module @FieldWrites(input %clk: !firrtl.Clock, input %rst: !firrtl.UInt<1>) {
    %k = firrtl.aggregateconstant [1, 2] : !firrtl.Bundle<a: UInt<2>, b: UInt<2>>
    %c = firrtl.constant 3 : !firrtl.UInt<2>
    %b = firrtl.reg "b" clock %clk : !firrtl.Bundle<a: UInt<2>, b: UInt<2>>
    firrtl.matchingconnect %b, %k : !firrtl.Bundle<a: UInt<2>, b: UInt<2>>
    %b_a = firrtl.subfield %b[a] : (!firrtl.Bundle<a: UInt<2>, b: UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %b_a, %c : !firrtl.UInt<2>
    %vk = firrtl.aggregateconstant [1, 2] : !firrtl.Vec<2, UInt<2>>
    %v = firrtl.regreset "v" clock %clk reset %rst init %vk : !firrtl.UInt<1>, !firrtl.Vec<2, UInt<2>> -> !firrtl.Vec<2, UInt<2>>
    firrtl.matchingconnect %v, %v : !firrtl.Vec<2, UInt<2>>
    %v_1 = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %v_1, %c : !firrtl.UInt<2>
    %s = firrtl.reg "s" clock %clk : !firrtl.Vec<1, Bundle<a: UInt<2>>>
    firrtl.matchingconnect %s, %s : !firrtl.Vec<1, Bundle<a: UInt<2>>>
    %s_0 = firrtl.subindex %s[0] : (!firrtl.Vec<1, Bundle<a: UInt<2>>>) -> !firrtl.Bundle<a: UInt<2>>
    %s_0_a = firrtl.subfield %s_0[a] : (!firrtl.Bundle<a: UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %s_0_a, %c : !firrtl.UInt<2>
  }
}

// -----

// A constant of another width than the register (a connect may extend it)
// cannot replace the register at its readers: untouched.
// CHECK-LABEL: firrtl.module @Narrow(
// CHECK-NEXT:    %r = firrtl.reg "r"
// CHECK-NEXT:    %[[C:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.connect %r, %[[C]] : !firrtl.UInt<8>, !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %o, %r
firrtl.circuit "Narrow" {
  firrtl.module @Narrow(input %clk: !firrtl.Clock, output %o: !firrtl.UInt<8>) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<8>
    %c = firrtl.constant 0 : !firrtl.UInt<1>
    firrtl.connect %r, %c : !firrtl.UInt<8>, !firrtl.UInt<1>
    firrtl.matchingconnect %o, %r : !firrtl.UInt<8>
  }
}
