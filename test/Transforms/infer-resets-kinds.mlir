// RUN: norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s

// How a network's kind is decided from its members' votes, and how values,
// results and ports are retyped.

// Invalid values and fields of empty vectors count as invalid votes: such a
// network is not reported and becomes synchronous.
// CHECK-LABEL: firrtl.circuit "InvalidOnly"
// CHECK: %w = firrtl.wire "w" : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.invalidvalue : !firrtl.UInt<1>
// CHECK: %v = firrtl.wire "v" : !firrtl.Vec<0, UInt<1>>
// CHECK-NEXT: %u = firrtl.wire "u" : !firrtl.Vec<0, UInt<1>>
firrtl.circuit "InvalidOnly" {
  firrtl.module @InvalidOnly() {
    %w = firrtl.wire "w" : !firrtl.Reset
    %inv = firrtl.invalidvalue : !firrtl.Reset
    firrtl.connect %w, %inv : !firrtl.Reset, !firrtl.Reset
    %v = firrtl.wire "v" : !firrtl.Vec<0, Reset>
    %u = firrtl.wire "u" : !firrtl.Vec<0, Reset>
    firrtl.connect %v, %u : !firrtl.Vec<0, Reset>, !firrtl.Vec<0, Reset>
  }
}

// -----

// An unsigned member of unknown width votes synchronous and is itself
// retyped to one bit; so is everything computed from the network. The
// reset cast of a member of the network is erased while it waits for
// re-inference, and the asReset is replaced by its input.
// CHECK-LABEL: firrtl.circuit "Sync"
// CHECK: %z = firrtl.wire "z" : !firrtl.UInt<1>
// CHECK-NEXT: %y = firrtl.wire "y" : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.connect %y, %z : !firrtl.UInt<1>, !firrtl.UInt<1>
// CHECK-NEXT: firrtl.connect %y, %z : !firrtl.UInt<1>, !firrtl.UInt<1>
// CHECK-NEXT: %n = firrtl.node "n" %y : !firrtl.UInt<1>
// CHECK-NEXT: %reg = firrtl.regreset "reg" clock %clk reset %n init %in : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
// CHECK-NOT: asReset
firrtl.circuit "Sync" {
  firrtl.module @Sync(input %clk: !firrtl.Clock, input %in: !firrtl.UInt<8>) {
    %z = firrtl.wire "z" : !firrtl.UInt
    %y = firrtl.wire "y" : !firrtl.Reset
    firrtl.connect %y, %z : !firrtl.Reset, !firrtl.UInt
    %r = firrtl.asReset %z : (!firrtl.UInt) -> !firrtl.Reset
    firrtl.connect %y, %r : !firrtl.Reset, !firrtl.Reset
    %n = firrtl.node "n" %y : !firrtl.Reset
    %reg = firrtl.regreset "reg" clock %clk reset %n init %in : !firrtl.Reset, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
}

// -----

// One asynchronous member makes the whole network asynchronous: a bundle
// keeps its other fields, an asReset becomes asAsyncReset, a reset cast is
// replaced by its input, and re-inferred results follow.
// CHECK-LABEL: firrtl.circuit "Async"
// CHECK: firrtl.module @Async(input %arst: !firrtl.AsyncReset, input %s: !firrtl.UInt<1>, output %o: !firrtl.AsyncReset)
// CHECK: %b = firrtl.wire "b" : !firrtl.Bundle<r: AsyncReset, d: UInt<4>>
// CHECK: %[[R:.+]] = firrtl.asAsyncReset %s : (!firrtl.UInt<1>) -> !firrtl.AsyncReset
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.AsyncReset
// CHECK-NEXT: firrtl.connect %w, %[[R]] : !firrtl.AsyncReset, !firrtl.AsyncReset
// CHECK: %k = firrtl.node "k" %w : !firrtl.AsyncReset
// CHECK-NEXT: firrtl.connect %o, %w : !firrtl.AsyncReset, !firrtl.AsyncReset
firrtl.circuit "Async" {
  firrtl.module @Async(input %arst: !firrtl.AsyncReset, input %s: !firrtl.UInt<1>, output %o: !firrtl.Reset) {
    %b = firrtl.wire "b" : !firrtl.Bundle<r: Reset, d: UInt<4>>
    %br = firrtl.subfield %b[r] : (!firrtl.Bundle<r: Reset, d: UInt<4>>) -> !firrtl.Reset
    firrtl.connect %br, %arst : !firrtl.Reset, !firrtl.AsyncReset
    %r = firrtl.asReset %s : (!firrtl.UInt<1>) -> !firrtl.Reset
    %w = firrtl.wire "w" : !firrtl.Reset
    firrtl.connect %w, %r : !firrtl.Reset, !firrtl.Reset
    firrtl.connect %w, %br : !firrtl.Reset, !firrtl.Reset
    %c = firrtl.uninferredresetcast %w : (!firrtl.Reset) -> !firrtl.AsyncReset
    %k = firrtl.node "k" %c : !firrtl.AsyncReset
    firrtl.connect %o, %c : !firrtl.Reset, !firrtl.AsyncReset
  }
}

// -----

// Networks reaching an external module's instance give the module the
// instance's result types; instances of one module that agree are fine.
// CHECK-LABEL: firrtl.circuit "Ext"
// CHECK: firrtl.extmodule @E(input r: !firrtl.AsyncReset, input d: !firrtl.UInt<1>)
firrtl.circuit "Ext" {
  firrtl.extmodule @E(input r: !firrtl.Reset, input d: !firrtl.UInt<1>)
  firrtl.module @Ext(input %a: !firrtl.AsyncReset, input %b: !firrtl.AsyncReset) {
    %e1.r, %e1.d = firrtl.instance "e1" @E(input r: !firrtl.Reset, input d: !firrtl.UInt<1>)
    %e2.r, %e2.d = firrtl.instance "e2" @E(input r: !firrtl.Reset, input d: !firrtl.UInt<1>)
    firrtl.connect %e1.r, %a : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %e2.r, %b : !firrtl.Reset, !firrtl.AsyncReset
  }
}
