// RUN: norvex-opt %s --split-input-file -verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))'
// RUN: norvex-opt %s --split-input-file -verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))'
// RUN: not norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))' 2> %t.threads
// RUN: not norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))' 2> %t.single
// RUN: diff %t.threads %t.single
// RUN: FileCheck %s --input-file=%t.threads

// A symbol or annotation on an aggregate that has to be divided: the pass
// fails at the first such port.
// CHECK-NOT: {{Assertion|Stack dump|PLEASE}}

// A symbol on a bundle that must be divided; the error comes once its first
// element has been lowered.
firrtl.circuit "SymBundle" {
  // expected-error @+1 {{Port [x] should be subdivided, but cannot be because of symbol [s] on a bundle}}
  firrtl.module @SymBundle(input %x: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>> sym [<@s, 0, public>]) {
  }
}

// -----

// A symbol on an inner vector of a scalarized port.
firrtl.circuit "SymVector" {
  // expected-error @+1 {{Port [x] should be subdivided, but cannot be because of symbol [v] on a vector}}
  firrtl.module scalarized @SymVector(output %x: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>> sym [<@a, 1, public>, <@v, 2, public>]) {
  }
}

// -----

// Every annotation on the divided vector is listed, with its field ID.
firrtl.circuit "AnnoVector" {
  // expected-error @+1 {{Port [x] should be subdivided, but cannot be because of annotations [A(0), B(0)] on a vector}}
  firrtl.module scalarized @AnnoVector(input %x: !firrtl.Vec<2, UInt<1>> annotations [{class = "A"}, {class = "B", norvex.fieldID = 0 : i32}, {class = "C", norvex.fieldID = 1 : i32}]) {
  }
}

// -----

// An annotation on an inner bundle reports that bundle's field ID.
firrtl.circuit "AnnoBundle" {
  // expected-error @+1 {{Port [x] should be subdivided, but cannot be because of annotations [In(1)] on a bundle}}
  firrtl.module scalarized @AnnoBundle(input %x: !firrtl.Bundle<a: Bundle<p: UInt<1>, q: UInt<1>>> annotations [{class = "In", norvex.fieldID = 1 : i32}]) {
  }
}

// -----

// A symbol is reported before annotations on the same aggregate.
firrtl.circuit "SymFirst" {
  // expected-error @+1 {{Port [x] should be subdivided, but cannot be because of symbol [s] on a vector}}
  firrtl.module scalarized @SymFirst(input %x: !firrtl.Vec<1, UInt<1>> sym [<@s, 0, public>] annotations [{class = "A"}]) {
  }
}

// -----

// The first failing port ends the run: later ports and modules are not
// looked at, so only one error is reported.
firrtl.circuit "First" {
  firrtl.module @First() {
    firrtl.instance "a" @A(input p: !firrtl.Vec<1, UInt<1>>, input q: !firrtl.Vec<1, UInt<1>>)
  }
  // expected-error @+1 {{Port [p] should be subdivided, but cannot be because of annotations [P(0)] on a vector}}
  firrtl.module private scalarized @A(input %p: !firrtl.Vec<1, UInt<1>> annotations [{class = "P"}], input %q: !firrtl.Vec<1, UInt<1>> annotations [{class = "Q"}]) {
  }
  firrtl.module private scalarized @B(input %p: !firrtl.Vec<1, UInt<1>> annotations [{class = "R"}]) {
  }
}

// -----

// An empty aggregate has no element, so a symbol on it is no error.
firrtl.circuit "EmptySym" {
  firrtl.module scalarized @EmptySym(input %x: !firrtl.Bundle<> sym [<@s, 0, public>]) {
  }
}
