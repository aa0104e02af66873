// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-sfc-compat)))'
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-sfc-compat)))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-sfc-compat)))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT

// An asynchronous reset to a module input, directly or through a wire and a
// node: the error names the register and the reset value, the note points
// at the input and names it. One error per module: the second register is
// not reported.
firrtl.circuit "Input" {
  firrtl.module @Input(input %clock: !firrtl.Clock, input %ar: !firrtl.AsyncReset,
      // expected-note @below {{reset driver is "in"}}
      input %in: !firrtl.UInt<8>) {
    %w = firrtl.wire "w" : !firrtl.UInt<8>
    %n = firrtl.node "n" %in : !firrtl.UInt<8>
    firrtl.matchingconnect %w, %n : !firrtl.UInt<8>
    // expected-error @below {{register a has an async reset, but its reset value "w" is not driven with a constant value through wires, nodes, or connects}}
    %a = firrtl.regreset "a" clock %clock reset %ar init %w : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %b = firrtl.regreset "b" clock %clock reset %ar init %in : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
}
// TEXT-LABEL: error: register a has an async reset, but its reset value "w" is not driven with a constant value through wires, nodes, or connects
// TEXT-NEXT: note: reset driver is "in"
// TEXT-NOT: register b

// -----

// Every module is checked on its own, and the reports come in module order.
// A reset value that is the input itself is named after it.
firrtl.circuit "Two" {
  firrtl.module @Two(input %clock: !firrtl.Clock, input %ar: !firrtl.AsyncReset,
      // expected-note @below {{reset driver is "x"}}
      input %x: !firrtl.UInt<4>) {
    // expected-error @below {{register r has an async reset, but its reset value "x" is not driven with a constant value through wires, nodes, or connects}}
    %r = firrtl.regreset "r" clock %clock reset %ar init %x : !firrtl.AsyncReset, !firrtl.UInt<4> -> !firrtl.UInt<4>
    %c_clock, %c_ar = firrtl.instance "c" @Child(input clock: !firrtl.Clock, input ar: !firrtl.AsyncReset)
  }
  firrtl.module private @Child(input %clock: !firrtl.Clock, input %ar: !firrtl.AsyncReset) {
    // expected-note @below {{reset driver is "g.o"}}
    %g_o = firrtl.instance "g" @Gen(output o: !firrtl.UInt<4>)
    // expected-error @below {{register s has an async reset, but its reset value "g.o" is not driven with a constant value through wires, nodes, or connects}}
    %s = firrtl.regreset "s" clock %clock reset %ar init %g_o : !firrtl.AsyncReset, !firrtl.UInt<4> -> !firrtl.UInt<4>
  }
  firrtl.module private @Gen(output %o: !firrtl.UInt<4>) {
    %c = firrtl.constant 3 : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %c : !firrtl.UInt<4>
  }
}
// TEXT-LABEL: error: register r has an async reset, but its reset value "x" is not driven with a constant value through wires, nodes, or connects
// TEXT-NEXT: note: reset driver is "x"
// TEXT-NEXT: error: register s has an async reset, but its reset value "g.o" is not driven with a constant value through wires, nodes, or connects
// TEXT-NEXT: note: reset driver is "g.o"

// -----

// A driver without a name is shown by its place: "reset driver is here";
// a reset value without a name leaves out the quoted name. The first
// leaf that is not constant is the one reported (here field y of a bundle
// whose field x is constant).
firrtl.circuit "Unnamed" {
  firrtl.module @Unnamed(input %clock: !firrtl.Clock, input %ar: !firrtl.AsyncReset, input %in: !firrtl.UInt<8>) {
    // expected-note @below {{reset driver is here}}
    %sum = firrtl.add %in, %in : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<9>
    // expected-error @below {{register a has an async reset, but its reset value is not driven with a constant value through wires, nodes, or connects}}
    %a = firrtl.regreset "a" clock %clock reset %ar init %sum : !firrtl.AsyncReset, !firrtl.UInt<9> -> !firrtl.UInt<9>
  }
  firrtl.module @Field(input %clock: !firrtl.Clock, input %ar: !firrtl.AsyncReset, input %in: !firrtl.UInt<8>) {
    %c = firrtl.constant 1 : !firrtl.UInt<1>
    %w = firrtl.wire "w" : !firrtl.Bundle<x: UInt<1>, y: UInt<8>>
    %wx = firrtl.subfield %w[x] : (!firrtl.Bundle<x: UInt<1>, y: UInt<8>>) -> !firrtl.UInt<1>
    %wy = firrtl.subfield %w[y] : (!firrtl.Bundle<x: UInt<1>, y: UInt<8>>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %wx, %c : !firrtl.UInt<1>
    // expected-note @below {{reset driver is here}}
    %t = firrtl.tail %in, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %wy, %t : !firrtl.UInt<8>
    // expected-error @below {{register b has an async reset, but its reset value "w.y" is not driven with a constant value through wires, nodes, or connects}}
    %b = firrtl.regreset "b" clock %clock reset %ar init %w : !firrtl.AsyncReset, !firrtl.Bundle<x: UInt<1>, y: UInt<8>> -> !firrtl.Bundle<x: UInt<1>, y: UInt<8>>
  }
}
// TEXT-LABEL: error: register a has an async reset, but its reset value is not driven with a constant value through wires, nodes, or connects
// TEXT-NEXT: note: reset driver is here
// TEXT-NEXT: error: register b has an async reset, but its reset value "w.y" is not driven with a constant value through wires, nodes, or connects
// TEXT-NEXT: note: reset driver is here

// -----

// A synchronous reset to a module input is fine, and a register reset to an
// invalid value through a wire driven by an input in one field is not
// turned into a register without reset: it is checked like any other.
firrtl.circuit "Mixed" {
  firrtl.module @Mixed(input %clock: !firrtl.Clock, input %r: !firrtl.UInt<1>, input %ar: !firrtl.AsyncReset,
      // expected-note @below {{reset driver is "in"}}
      input %in: !firrtl.UInt<1>) {
    %s = firrtl.regreset "s" clock %clock reset %r init %in : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<1>
    %w = firrtl.wire "w" : !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
    %wx = firrtl.subfield %w[x] : (!firrtl.Bundle<x: UInt<1>, y: UInt<1>>) -> !firrtl.UInt<1>
    %wy = firrtl.subfield %w[y] : (!firrtl.Bundle<x: UInt<1>, y: UInt<1>>) -> !firrtl.UInt<1>
    %inv = firrtl.invalidvalue : !firrtl.UInt<1>
    firrtl.matchingconnect %wx, %inv : !firrtl.UInt<1>
    firrtl.matchingconnect %wy, %in : !firrtl.UInt<1>
    // expected-error @below {{register a has an async reset, but its reset value "w.y" is not driven with a constant value through wires, nodes, or connects}}
    %a = firrtl.regreset "a" clock %clock reset %ar init %w : !firrtl.AsyncReset, !firrtl.Bundle<x: UInt<1>, y: UInt<1>> -> !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
  }
}
// TEXT-LABEL: error: register a has an async reset, but its reset value "w.y" is not driven with a constant value through wires, nodes, or connects
// TEXT-NEXT: note: reset driver is "in"
