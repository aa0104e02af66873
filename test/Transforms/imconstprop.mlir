// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' -o %t.out
// RUN: FileCheck %s < %t.out
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' | cmp - %t.out

// Constants across instance boundaries. Two instances driving the same
// constant make the input constant inside the module (its port stays in the
// signature); different constants leave it alone. The output of @Same is
// only known after solving, yet every instance result reads it. A public
// module's ports are unknown inside and outside it. A private module that
// nothing instantiates is not rewritten at all, dead operations included.
// CHECK-LABEL: firrtl.module @Ports(
// CHECK-NEXT:    %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<4>
// CHECK:         firrtl.matchingconnect %o1, %[[ONE]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o2, %c.o : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o3, %p.o : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o4, %[[ONE]] : !firrtl.UInt<4>
// CHECK-NEXT:  }
// CHECK-LABEL: firrtl.module @Pub(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
// CHECK-NEXT:    firrtl.matchingconnect %o, %i : !firrtl.UInt<4>
// CHECK-LABEL: firrtl.module private @Same(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
// CHECK-NEXT:    %[[K:.+]] = firrtl.constant 1 : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[K]] : !firrtl.UInt<4>
// CHECK-NEXT:  }
// CHECK-LABEL: firrtl.module private @Diff(
// CHECK-NEXT:    %n = firrtl.node "n" %i droppable : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o, %n : !firrtl.UInt<4>
// CHECK-LABEL: firrtl.module private @Unused(output %o: !firrtl.UInt<4>) {
// CHECK-NEXT:    %{{.+}} = firrtl.constant 3 : !firrtl.UInt<4>
// CHECK-NEXT:    %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %w, %{{.+}} : !firrtl.UInt<4>
// CHECK-NEXT:    %n = firrtl.node "n" %w droppable : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o, %w : !firrtl.UInt<4>
firrtl.circuit "Ports" {
  firrtl.module @Ports(output %o1: !firrtl.UInt<4>, output %o2: !firrtl.UInt<4>, output %o3: !firrtl.UInt<4>, output %o4: !firrtl.UInt<4>) {
    %k1 = firrtl.constant 1 : !firrtl.UInt<4>
    %k2 = firrtl.constant 2 : !firrtl.UInt<4>
    %a.i, %a.o = firrtl.instance "a" @Same(input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    %b.i, %b.o = firrtl.instance "b" @Same(input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    firrtl.matchingconnect %a.i, %k1 : !firrtl.UInt<4>
    firrtl.matchingconnect %b.i, %k1 : !firrtl.UInt<4>
    %c.i, %c.o = firrtl.instance "c" @Diff(input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    %d.i, %d.o = firrtl.instance "d" @Diff(input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    firrtl.matchingconnect %c.i, %k1 : !firrtl.UInt<4>
    firrtl.matchingconnect %d.i, %k2 : !firrtl.UInt<4>
    %p.i, %p.o = firrtl.instance "p" @Pub(input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    firrtl.matchingconnect %p.i, %k1 : !firrtl.UInt<4>
    firrtl.matchingconnect %o1, %a.o : !firrtl.UInt<4>
    firrtl.matchingconnect %o2, %c.o : !firrtl.UInt<4>
    firrtl.matchingconnect %o3, %p.o : !firrtl.UInt<4>
    firrtl.matchingconnect %o4, %b.o : !firrtl.UInt<4>
  }
  firrtl.module @Pub(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    firrtl.matchingconnect %o, %i : !firrtl.UInt<4>
  }
  firrtl.module private @Same(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    %n = firrtl.node "n" %i droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %n : !firrtl.UInt<4>
  }
  firrtl.module private @Diff(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    %n = firrtl.node "n" %i droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %n : !firrtl.UInt<4>
  }
  firrtl.module private @Unused(output %o: !firrtl.UInt<4>) {
    %k = firrtl.constant 3 : !firrtl.UInt<4>
    %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %k : !firrtl.UInt<4>
    %n = firrtl.node "n" %w droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %w : !firrtl.UInt<4>
  }
}

// -----

// A constant crossing a connect takes the destination's width, extended by
// its own signedness or truncated; a destination of unknown width makes the
// field overdefined. The wires have names that must stay, so they and their
// connects are kept while their readers read the constants.
// CHECK-LABEL: firrtl.module @Widths(
// CHECK-DAG:     %[[T:.+]] = firrtl.constant 3 : !firrtl.UInt<2>
// CHECK-DAG:     %[[S:.+]] = firrtl.constant -1 : !firrtl.SInt<8>
// CHECK-DAG:     %[[U:.+]] = firrtl.constant 15 : !firrtl.UInt<8>
// CHECK-DAG:     %[[Z:.+]] = firrtl.constant 0 : !firrtl.UInt<0>
// CHECK:         firrtl.connect %o1, %[[U]] : !firrtl.UInt<8>, !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.connect %o2, %[[S]] : !firrtl.SInt<8>, !firrtl.SInt<8>
// CHECK-NEXT:    firrtl.connect %o3, %w3 : !firrtl.UInt, !firrtl.UInt
// CHECK-NEXT:    firrtl.connect %o4, %[[T]] : !firrtl.UInt<2>, !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.connect %o5, %[[Z]] : !firrtl.UInt<0>, !firrtl.UInt<0>
firrtl.circuit "Widths" {
  firrtl.module @Widths(output %o1: !firrtl.UInt<8>, output %o2: !firrtl.SInt<8>, output %o3: !firrtl.UInt, output %o4: !firrtl.UInt<2>, output %o5: !firrtl.UInt<0>) {
    %u = firrtl.constant 15 : !firrtl.UInt<4>
    %s = firrtl.constant -1 : !firrtl.SInt<4>
    %w1 = firrtl.wire "w1" : !firrtl.UInt<8>
    %w2 = firrtl.wire "w2" : !firrtl.SInt<8>
    %w3 = firrtl.wire "w3" : !firrtl.UInt
    %w4 = firrtl.wire "w4" : !firrtl.UInt<2>
    %w5 = firrtl.wire "w5" : !firrtl.UInt<0>
    firrtl.connect %w1, %u : !firrtl.UInt<8>, !firrtl.UInt<4>
    firrtl.connect %w2, %s : !firrtl.SInt<8>, !firrtl.SInt<4>
    firrtl.connect %w3, %u : !firrtl.UInt, !firrtl.UInt<4>
    firrtl.connect %w4, %u : !firrtl.UInt<2>, !firrtl.UInt<4>
    firrtl.connect %w5, %u : !firrtl.UInt<0>, !firrtl.UInt<4>
    firrtl.connect %o1, %w1 : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.connect %o2, %w2 : !firrtl.SInt<8>, !firrtl.SInt<8>
    firrtl.connect %o3, %w3 : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %o4, %w4 : !firrtl.UInt<2>, !firrtl.UInt<2>
    firrtl.connect %o5, %w5 : !firrtl.UInt<0>, !firrtl.UInt<0>
  }
}

// -----

// Values that are overdefined from the start: an invalid value, a wire with
// DontTouch, a forceable wire, a vector written through a dynamic index
// (every element, though each is also driven by the same constant), and the
// output of an external module. Nothing about them changes.
// CHECK-LABEL: firrtl.module @Seeds(
// CHECK:         firrtl.matchingconnect %o1, %wi : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o2, %dt : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o3, %f : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o4, %[[V0:.+]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o5, %e.o : !firrtl.UInt<4>
// CHECK-NEXT:  }
firrtl.circuit "Seeds" {
  firrtl.extmodule private @Ext(input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
  firrtl.module @Seeds(input %i: !firrtl.UInt<1>, output %o1: !firrtl.UInt<4>, output %o2: !firrtl.UInt<4>, output %o3: !firrtl.UInt<4>, output %o4: !firrtl.UInt<4>, output %o5: !firrtl.UInt<4>) {
    %k = firrtl.constant 3 : !firrtl.UInt<4>
    %inv = firrtl.invalidvalue : !firrtl.UInt<4>
    %wi = firrtl.wire "wi" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %wi, %inv : !firrtl.UInt<4>
    %dt = firrtl.wire "dt" droppable annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<4>
    firrtl.matchingconnect %dt, %k : !firrtl.UInt<4>
    %f, %f_ref = firrtl.wire "f" droppable forceable : !firrtl.UInt<4>
    firrtl.matchingconnect %f, %k : !firrtl.UInt<4>
    %v = firrtl.wire "v" droppable : !firrtl.Vec<2, UInt<4>>
    %v0 = firrtl.subindex %v[0] : (!firrtl.Vec<2, UInt<4>>) -> !firrtl.UInt<4>
    %v1 = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %v0, %k : !firrtl.UInt<4>
    firrtl.matchingconnect %v1, %k : !firrtl.UInt<4>
    %va = firrtl.subaccess %v[%i] : (!firrtl.Vec<2, UInt<4>>, !firrtl.UInt<1>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %va, %k : !firrtl.UInt<4>
    %e.i, %e.o = firrtl.instance "e" @Ext(input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    firrtl.matchingconnect %e.i, %k : !firrtl.UInt<4>
    firrtl.matchingconnect %o1, %wi : !firrtl.UInt<4>
    firrtl.matchingconnect %o2, %dt : !firrtl.UInt<4>
    firrtl.matchingconnect %o3, %f : !firrtl.UInt<4>
    firrtl.matchingconnect %o4, %v0 : !firrtl.UInt<4>
    firrtl.matchingconnect %o5, %e.o : !firrtl.UInt<4>
  }
}

// -----

// Folding: an operation with 128 operands is folded, one with 129 is not.
// A folder that decides from the known operands alone (and with 0) folds
// while the other operand is still unknown; one that cannot (add) leaves
// the result unknown, and so unreplaced.
// CHECK-LABEL: firrtl.module @Folds(
// CHECK-DAG:     %[[ALL:.+]] = firrtl.constant 340282366920938463463374607431768211455 : !firrtl.UInt<128>
// CHECK-DAG:     %[[ZERO:.+]] = firrtl.constant 0 : !firrtl.UInt<4>
// CHECK:         %[[CAT:.+]] = firrtl.cat
// CHECK-NEXT:    firrtl.matchingconnect %o128, %[[ALL]] : !firrtl.UInt<128>
// CHECK-NEXT:    firrtl.matchingconnect %o129, %[[CAT]] : !firrtl.UInt<129>
// CHECK:         %[[ADD:.+]] = firrtl.add
// CHECK-NEXT:    %[[BITS:.+]] = firrtl.bits %[[ADD]], 3, 0
// CHECK-NEXT:    firrtl.matchingconnect %oa, %[[ZERO]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %ob, %[[BITS]] : !firrtl.UInt<4>
firrtl.circuit "Folds" {
  firrtl.module @Folds(output %o128: !firrtl.UInt<128>, output %o129: !firrtl.UInt<129>, output %oa: !firrtl.UInt<4>, output %ob: !firrtl.UInt<4>) {
    %b = firrtl.constant 1 : !firrtl.UInt<1>
    %cat128 = firrtl.cat %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<128>
    %cat129 = firrtl.cat %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b, %b : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<129>
    firrtl.matchingconnect %o128, %cat128 : !firrtl.UInt<128>
    firrtl.matchingconnect %o129, %cat129 : !firrtl.UInt<129>
    %z = firrtl.constant 0 : !firrtl.UInt<4>
    %u = firrtl.wire "u" : !firrtl.UInt<4>
    %and = firrtl.and %z, %u : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %add = firrtl.add %z, %u : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<5>
    %bits = firrtl.bits %add, 3, 0 : (!firrtl.UInt<5>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %oa, %and : !firrtl.UInt<4>
    firrtl.matchingconnect %ob, %bits : !firrtl.UInt<4>
  }
}

// -----

// The rewrite. A probe of a constant crosses the instance and is resolved
// to the constant. One constant per value and type at the top of the body,
// whose location fuses those of every value it replaced. A wire with a
// droppable name goes with its connect; one with a name that must stay, or
// with an annotation, stays with its connect while its readers read the
// constant. A connect into a field of an aggregate wire stays even though
// both fields are constant. Instance results are replaced, the instance
// stays. In @Child the probe becomes a send of the pooled constant.
// CHECK-LABEL: firrtl.module private @Child(
// CHECK-NEXT:    %[[C:.+]] = firrtl.constant 3 : !firrtl.UInt<4>
// CHECK-NEXT:    %[[SEND:.+]] = firrtl.ref.send %[[C]] : (!firrtl.UInt<4>) -> !firrtl.Probe<UInt<4>>
// CHECK-NEXT:    %[[K:.+]] = firrtl.constant 3 : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.ref.define %p, %[[SEND]]
// CHECK-NEXT:    firrtl.matchingconnect %q, %[[K]]
// CHECK-NEXT:  }
// CHECK-LABEL: firrtl.module @Rewrite(
// CHECK-NEXT:    %[[T:.+]] = firrtl.constant 3 : !firrtl.UInt<4>
// CHECK-NEXT:    %c.p, %c.q = firrtl.instance "c" @Child
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o2, %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o3, %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    %keep = firrtl.wire "keep" : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %keep, %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    %ann = firrtl.wire "ann" droppable annotations [{class = "x.y"}] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %ann, %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    %agg = firrtl.wire "agg" droppable : !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
// CHECK-NEXT:    %[[A:.+]] = firrtl.subfield %agg[a]
// CHECK-NEXT:    %[[B:.+]] = firrtl.subfield %agg[b]
// CHECK-NEXT:    firrtl.matchingconnect %[[A]], %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %[[B]], %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o4, %[[T]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o5, %agg
// CHECK-NEXT:  }
firrtl.circuit "Rewrite" {
  firrtl.module private @Child(output %p: !firrtl.Probe<UInt<4>>, output %q: !firrtl.UInt<4>) {
    %k = firrtl.constant 3 : !firrtl.UInt<4>
    %s = firrtl.ref.send %k : (!firrtl.UInt<4>) -> !firrtl.Probe<UInt<4>>
    firrtl.ref.define %p, %s : !firrtl.Probe<UInt<4>>, !firrtl.Probe<UInt<4>>
    firrtl.matchingconnect %q, %k : !firrtl.UInt<4>
  }
  firrtl.module @Rewrite(output %o: !firrtl.UInt<4>, output %o2: !firrtl.UInt<4>, output %o3: !firrtl.UInt<4>, output %o4: !firrtl.UInt<4>, output %o5: !firrtl.Bundle<a: UInt<4>, b: UInt<4>>) {
    %c.p, %c.q = firrtl.instance "c" @Child(output p: !firrtl.Probe<UInt<4>>, output q: !firrtl.UInt<4>)
    %r = firrtl.ref.resolve %c.p : (!firrtl.Probe<UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o, %r : !firrtl.UInt<4>
    %n1 = firrtl.node "n1" %c.q droppable : !firrtl.UInt<4>
    %n2 = firrtl.node "n2" %c.q droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %o2, %n1 : !firrtl.UInt<4>
    firrtl.matchingconnect %o3, %n2 : !firrtl.UInt<4>
    %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %c.q : !firrtl.UInt<4>
    %keep = firrtl.wire "keep" : !firrtl.UInt<4>
    firrtl.matchingconnect %keep, %c.q : !firrtl.UInt<4>
    %ann = firrtl.wire "ann" droppable annotations [{class = "x.y"}] : !firrtl.UInt<4>
    firrtl.matchingconnect %ann, %c.q : !firrtl.UInt<4>
    %agg = firrtl.wire "agg" droppable : !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
    %agg_a = firrtl.subfield %agg[a] : (!firrtl.Bundle<a: UInt<4>, b: UInt<4>>) -> !firrtl.UInt<4>
    %agg_b = firrtl.subfield %agg[b] : (!firrtl.Bundle<a: UInt<4>, b: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %agg_a, %c.q : !firrtl.UInt<4>
    firrtl.matchingconnect %agg_b, %c.q : !firrtl.UInt<4>
    %x = firrtl.xor %w, %keep : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %y = firrtl.or %x, %ann : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o4, %y : !firrtl.UInt<4>
    firrtl.matchingconnect %o5, %agg : !firrtl.Bundle<a: UInt<4>, b: UInt<4>>
  }
}

// -----

// An instance choice: its results are unknown, and every module it may
// select is reached with unknown ports, so the constant driven into it is
// not seen inside.
// CHECK-LABEL: firrtl.module @Choice(
// CHECK:         firrtl.matchingconnect %o, %ch.o : !firrtl.UInt<4>
// CHECK-LABEL: firrtl.module private @A(
// CHECK-NEXT:    %n = firrtl.node "n" %i : !firrtl.UInt<4>
// CHECK-LABEL: firrtl.module private @B(
// CHECK-NEXT:    %n = firrtl.node "n" %i : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o, %i : !firrtl.UInt<4>
firrtl.circuit "Choice" {
  firrtl.option @Opt {
    firrtl.option.case @X
  }
  firrtl.module @Choice(output %o: !firrtl.UInt<4>) {
    %k = firrtl.constant 2 : !firrtl.UInt<4>
    %ch.i, %ch.o = firrtl.instancechoice "ch" @A alternatives [@Opt::@X -> @B] (input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    firrtl.matchingconnect %ch.i, %k : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %ch.o : !firrtl.UInt<4>
  }
  firrtl.module private @A(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    %n = firrtl.node "n" %i : !firrtl.UInt<4>
    %k = firrtl.constant 1 : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %k : !firrtl.UInt<4>
  }
  firrtl.module private @B(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    %n = firrtl.node "n" %i : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %i : !firrtl.UInt<4>
  }
}

// -----

// A layer block is solved like the body: a wire in it folds away, and an
// instance in it carries the constant into its module.
// CHECK-LABEL: firrtl.module @Layers() {
// CHECK:         firrtl.layerblock @L {
// CHECK-NEXT:      %c.i = firrtl.instance "c" @InLayer
// CHECK-NEXT:      firrtl.matchingconnect %c.i
// CHECK-NEXT:      %n = firrtl.node "n" %{{.+}} : !firrtl.UInt<4>
// CHECK-NEXT:    }
// CHECK-LABEL: firrtl.module private @InLayer(
// CHECK-NEXT:    %[[K:.+]] = firrtl.constant 6 : !firrtl.UInt<4>
// CHECK-NEXT:    %n = firrtl.node "n" %[[K]] : !firrtl.UInt<4>
firrtl.circuit "Layers" {
  firrtl.layer @L bind {}
  firrtl.module @Layers() {
    %k = firrtl.constant 6 : !firrtl.UInt<4>
    firrtl.layerblock @L {
      %c.i = firrtl.instance "c" @InLayer(input i: !firrtl.UInt<4>)
      firrtl.matchingconnect %c.i, %k : !firrtl.UInt<4>
      %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
      firrtl.matchingconnect %w, %k : !firrtl.UInt<4>
      %n = firrtl.node "n" %w : !firrtl.UInt<4>
    }
  }
  firrtl.module private @InLayer(input %i: !firrtl.UInt<4>) {
    %n = firrtl.node "n" %i : !firrtl.UInt<4>
  }
}

// -----

// Property constants cross instances unchanged.
// CHECK-LABEL: firrtl.module @Props(
// CHECK-DAG:     %[[S:.+]] = firrtl.string "hello"
// CHECK-DAG:     %[[I:.+]] = firrtl.integer 42
// CHECK:         firrtl.prop.assign %s, %[[S]] : !firrtl.String
// CHECK-NEXT:    firrtl.prop.assign %i, %[[I]] : !firrtl.Integer
firrtl.circuit "Props" {
  firrtl.module private @Child(output %s: !firrtl.String, output %i: !firrtl.Integer) {
    %c = firrtl.string "hello"
    firrtl.prop.assign %s, %c : !firrtl.String
    %n = firrtl.integer 42
    firrtl.prop.assign %i, %n : !firrtl.Integer
  }
  firrtl.module @Props(output %s: !firrtl.String, output %i: !firrtl.Integer) {
    %c.s, %c.i = firrtl.instance "c" @Child(output s: !firrtl.String, output i: !firrtl.Integer)
    firrtl.prop.assign %s, %c.s : !firrtl.String
    firrtl.prop.assign %i, %c.i : !firrtl.Integer
  }
}
