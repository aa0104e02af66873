// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' -o %t.out
// RUN: FileCheck %s < %t.out
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' | cmp - %t.out

// The branches of a when and the cases of a match are never solved, so all
// they define or drive is unknown. A wire driven with 0 outside and with 1
// under a condition keeps both connects and its readers. A wire declared in
// a branch keeps its driver and readers. A module output driven under a
// condition is not constant at the instance, and an input driven under a
// condition is not constant inside the module. An instance inside a branch
// exposes its module's inputs as a public module's. Readers of values that
// really are constant, outside and inside the branches, still read them.
// CHECK-LABEL: firrtl.module @Top(
// CHECK:         %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %w, %[[ZERO:.+]] : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.when %c : !firrtl.UInt<1> {
// CHECK-NEXT:      firrtl.matchingconnect %w, %[[ONE:.+]] : !firrtl.UInt<4>
// CHECK-NEXT:      %inner = firrtl.wire "inner" droppable : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %inner, %[[ONE]] : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %o2, %inner : !firrtl.UInt<4>
// CHECK-NEXT:      %b.i = firrtl.instance "b" @Branch(input i: !firrtl.UInt<4>)
// CHECK-NEXT:      firrtl.matchingconnect %b.i, %[[ONE]] : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %a.i, %[[ONE]] : !firrtl.UInt<4>
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.matchingconnect %o1, %w : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o3, %a.o : !firrtl.UInt<4>
// CHECK-LABEL: firrtl.module private @Out(input %c: !firrtl.UInt<1>, input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
// CHECK:         firrtl.node "n" %i droppable
// CHECK-LABEL: firrtl.module private @Branch(input %i: !firrtl.UInt<4>) {
// CHECK-NEXT:    %n = firrtl.node "n" %i : !firrtl.UInt<4>
firrtl.circuit "Top" {
  firrtl.module @Top(input %c: !firrtl.UInt<1>, output %o1: !firrtl.UInt<4>, output %o2: !firrtl.UInt<4>, output %o3: !firrtl.UInt<4>) {
    %zero = firrtl.constant 0 : !firrtl.UInt<4>
    %one = firrtl.constant 1 : !firrtl.UInt<4>
    %a.c, %a.i, %a.o = firrtl.instance "a" @Out(input c: !firrtl.UInt<1>, input i: !firrtl.UInt<4>, output o: !firrtl.UInt<4>)
    firrtl.matchingconnect %a.c, %c : !firrtl.UInt<1>
    firrtl.matchingconnect %a.i, %zero : !firrtl.UInt<4>
    %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %zero : !firrtl.UInt<4>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.matchingconnect %w, %one : !firrtl.UInt<4>
      %inner = firrtl.wire "inner" droppable : !firrtl.UInt<4>
      firrtl.matchingconnect %inner, %one : !firrtl.UInt<4>
      firrtl.matchingconnect %o2, %inner : !firrtl.UInt<4>
      %b.i = firrtl.instance "b" @Branch(input i: !firrtl.UInt<4>)
      firrtl.matchingconnect %b.i, %one : !firrtl.UInt<4>
      firrtl.matchingconnect %a.i, %one : !firrtl.UInt<4>
    }
    firrtl.matchingconnect %o1, %w : !firrtl.UInt<4>
    firrtl.matchingconnect %o3, %a.o : !firrtl.UInt<4>
  }
  firrtl.module private @Out(input %c: !firrtl.UInt<1>, input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    %k = firrtl.constant 2 : !firrtl.UInt<4>
    %n = firrtl.node "n" %i droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %k : !firrtl.UInt<4>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.matchingconnect %o, %n : !firrtl.UInt<4>
    }
  }
  firrtl.module private @Branch(input %i: !firrtl.UInt<4>) {
    %n = firrtl.node "n" %i : !firrtl.UInt<4>
  }
}

// -----

// A match case: its payload argument and what it drives are unknown.
// CHECK-LABEL: firrtl.module @Match(
// CHECK:         %w = firrtl.wire "w" droppable : !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.matchingconnect %w, %{{.+}} : !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
// CHECK-NEXT:    case None(%{{.+}}) {
// CHECK-NEXT:    }
// CHECK-NEXT:    case Some(%[[ARG:.+]]) {
// CHECK-NEXT:      firrtl.matchingconnect %w, %[[ARG]] : !firrtl.UInt<8>
// CHECK-NEXT:    }
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.matchingconnect %o, %w : !firrtl.UInt<8>
firrtl.circuit "Match" {
  firrtl.module @Match(input %e: !firrtl.Enum<None, Some: UInt<8>>, output %o: !firrtl.UInt<8>) {
    %zero = firrtl.constant 0 : !firrtl.UInt<8>
    %w = firrtl.wire "w" droppable : !firrtl.UInt<8>
    firrtl.matchingconnect %w, %zero : !firrtl.UInt<8>
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
    case None(%n) {
    }
    case Some(%s) {
      firrtl.matchingconnect %w, %s : !firrtl.UInt<8>
    }
    }
    firrtl.matchingconnect %o, %w : !firrtl.UInt<8>
  }
}
