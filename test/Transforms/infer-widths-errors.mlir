// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))'
// Repeated notes at one line are counted here (the verifier cannot):
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   2>&1 | FileCheck %s --check-prefix=COUNT

// Ports are reported before the body, each variable once, in creation
// order. A known destination does not bound its unknown source.
firrtl.circuit "Unsolved" {
  // expected-error @below {{uninferred width: port "io.a" width cannot be determined}}
  firrtl.module @Unsolved(output %io: !firrtl.Bundle<a: UInt>, output %k: !firrtl.UInt<4>) {
    // expected-error @below {{uninferred width: wire "u" is unconstrained}}
    %u = firrtl.wire "u" : !firrtl.UInt
    %ioa = firrtl.subfield %io[a] : (!firrtl.Bundle<a: UInt>) -> !firrtl.UInt
    // expected-note @below {{width is constrained by an uninferred width here:}}
    firrtl.connect %ioa, %u : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %k, %u : !firrtl.UInt<4>, !firrtl.UInt
  }
}

// -----

// A mux selector is at most one bit wide.
firrtl.circuit "Selector" {
  firrtl.module @Selector(input %s2: !firrtl.UInt<2>, input %a: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    // expected-error @below {{uninferred width: wire "sel" cannot satisfy all width requirements}}
    %sel = firrtl.wire "sel" : !firrtl.UInt
    // expected-note @below {{width is constrained to be at least 2 here:}}
    firrtl.connect %sel, %s2 : !firrtl.UInt, !firrtl.UInt<2>
    // expected-note @below {{width is constrained to be at most 1 here:}}
    %m = firrtl.mux %sel, %a, %a : (!firrtl.UInt, !firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    firrtl.connect %o, %m : !firrtl.UInt<4>, !firrtl.UInt<4>
  }
}

// -----

// A register that grows by one bit every cycle. The cycle error stops the
// solve: the unconstrained wire is not reported.
firrtl.circuit "Grow" {
  firrtl.module @Grow(input %clk: !firrtl.Clock) {
    %loose = firrtl.wire "loose" : !firrtl.UInt
    // expected-error @below {{'firrtl.reg' op is constrained to be wider than itself}}
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    // expected-note @below {{constrained width W >= W+1 here:}}
    %next = firrtl.add %r, %c1 : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt
    // expected-note @below {{constrained width W >= W+1 here:}}
    firrtl.connect %r, %next : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// Doubling itself, through a node.
firrtl.circuit "Double" {
  firrtl.module @Double() {
    // expected-error @below {{'firrtl.wire' op is constrained to be wider than itself}}
    %w = firrtl.wire "w" : !firrtl.UInt
    // expected-note @below {{constrained width W >= 2W here:}}
    %m = firrtl.mul %w, %w : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %n = firrtl.node "n" %m : !firrtl.UInt
    // expected-note @below {{constrained width W >= 2W here:}}
    firrtl.connect %w, %n : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// An invalid value of unknown width inside a bound, and a dynamic shift by
// a 31-bit amount, cannot be checked.
firrtl.circuit "Unbounded" {
  firrtl.module @Unbounded(input %a: !firrtl.UInt<4>, input %amt: !firrtl.UInt<31>) {
    %inv = firrtl.invalidvalue : !firrtl.UInt
    // expected-note @below {{constrained width W >= 0W here:}}
    %s = firrtl.add %inv, %a : (!firrtl.UInt, !firrtl.UInt<4>) -> !firrtl.UInt
    // expected-error @below {{'firrtl.wire' op is constrained to be wider than itself}}
    %w = firrtl.wire "w" : !firrtl.UInt
    // expected-note @below {{constrained width W >= 0W here:}}
    firrtl.connect %w, %s : !firrtl.UInt, !firrtl.UInt
    %amtw = firrtl.wire "amtw" : !firrtl.UInt
    firrtl.connect %amtw, %amt : !firrtl.UInt, !firrtl.UInt<31>
    // expected-note @below {{constrained width W >= 0W here:}}
    %sh = firrtl.dshl %a, %amtw : (!firrtl.UInt<4>, !firrtl.UInt) -> !firrtl.UInt
    // expected-error @below {{'firrtl.wire' op is constrained to be wider than itself}}
    %v = firrtl.wire "v" : !firrtl.UInt
    // expected-note @below {{constrained width W >= 0W here:}}
    firrtl.connect %v, %sh : !firrtl.UInt, !firrtl.UInt
    // Inner expressions first: the maximum and the sum, then the bound.
    // COUNT: errors.mlir:[[@LINE-12]]:{{[0-9]+}}: error: 'firrtl.wire' op is constrained to be wider than itself
    // COUNT: errors.mlir:[[@LINE-15]]:{{[0-9]+}}: note: constrained width W >= 0W here:
    // COUNT: errors.mlir:[[@LINE-16]]:{{[0-9]+}}: note: constrained width W >= 0W here:
    // COUNT-NOT: errors.mlir:[[@LINE-17]]:{{[0-9]+}}: note
    // COUNT: errors.mlir:[[@LINE-14]]:{{[0-9]+}}: note: constrained width W >= 0W here:
    // The power of two, the sum with -1, the sum with the shifted value.
    // COUNT: errors.mlir:[[@LINE-10]]:{{[0-9]+}}: error: 'firrtl.wire' op is constrained to be wider than itself
    // COUNT: errors.mlir:[[@LINE-13]]:{{[0-9]+}}: note: constrained width W >= 0W here:
    // COUNT: errors.mlir:[[@LINE-14]]:{{[0-9]+}}: note: constrained width W >= 0W here:
    // COUNT: errors.mlir:[[@LINE-15]]:{{[0-9]+}}: note: constrained width W >= 0W here:
    // COUNT-NOT: errors.mlir:[[@LINE-16]]:{{[0-9]+}}: note
    // COUNT: errors.mlir:[[@LINE-13]]:{{[0-9]+}}: note: constrained width W >= 0W here:
  }
}

// -----

// External modules cannot have their ports inferred: every port of unknown
// width is named, with the fields of aggregate ports.
firrtl.circuit "Extern" {
  // expected-note @below {{Module `Ext` defined here:}}
  firrtl.extmodule private @Ext(input in: !firrtl.UInt, input k: !firrtl.UInt<2>,
                                output io: !firrtl.Bundle<a: UInt, b: Vec<2, Bundle<c: UInt<4>, d: SInt>>>)
  firrtl.module @Extern() {
    // expected-error @below {{extern module `Ext` has ports of uninferred width}}
    // expected-note @below {{Port: in}}
    // expected-note @below {{Port: io}}
    // expected-note @below {{Field: "io.a"}}
    // expected-note @below {{Field: "io.b[].d"}}
    // expected-note @below {{Only non-extern FIRRTL modules may contain unspecified widths to be inferred automatically.}}
    %e.in, %e.k, %e.io = firrtl.instance "e" @Ext(input in: !firrtl.UInt, input k: !firrtl.UInt<2>, output io: !firrtl.Bundle<a: UInt, b: Vec<2, Bundle<c: UInt<4>, d: SInt>>>)
  }
}

// -----

// Only the first operation that cannot be mapped is reported.
firrtl.circuit "Unsupported" {
  firrtl.module @Unsupported(input %i: !firrtl.UInt<1>, input %a: !firrtl.UInt<3>) {
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %a : !firrtl.UInt, !firrtl.UInt<3>
    // expected-error @below {{'firrtl.multibitmux' op not supported in width inference}}
    %m = firrtl.multibitmux %i, %w, %w : (!firrtl.UInt<1>, !firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %n = firrtl.multibitmux %i, %w, %w : (!firrtl.UInt<1>, !firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
  }
}

// -----

// Widths are computed in 64 bits: a product of two very wide values does not
// wrap around, it is too wide for any type.
firrtl.circuit "TooWide" {
  firrtl.module @TooWide(input %a: !firrtl.UInt<2000000000>) {
    %x = firrtl.wire "x" : !firrtl.UInt
    firrtl.connect %x, %a : !firrtl.UInt, !firrtl.UInt<2000000000>
    // expected-error @below {{uninferred width: wire "w" cannot be wider than 2147483647 bits}}
    %w = firrtl.wire "w" : !firrtl.UInt
    %m = firrtl.mul %x, %x : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    // expected-note @below {{width is constrained to be at least 4000000000 here:}}
    firrtl.connect %w, %m : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// The same for a value that no variable needs.
firrtl.circuit "TooWideValue" {
  firrtl.module @TooWideValue(input %a: !firrtl.UInt<2000000000>, output %o: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %a : !firrtl.UInt, !firrtl.UInt<2000000000>
    // expected-error @below {{uninferred width: value cannot be wider than 2147483647 bits}}
    // expected-note @below {{width is constrained to be at least 4000000000 here:}}
    %m = firrtl.mul %w, %w : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %n = firrtl.node "n" %m : !firrtl.UInt
    firrtl.connect %o, %n : !firrtl.UInt<1>, !firrtl.UInt
  }
}

// -----

// A value the mapping has no width for is an error on the operation that
// reads it, not a crash.
firrtl.circuit "NoExpr" {
  firrtl.module @NoExpr(input %a: !firrtl.UInt) {
    %w = firrtl.wire "w" : !firrtl.UInt
    %c:1 = firrtl.contract %a : !firrtl.UInt {
    ^bb0(%x: !firrtl.UInt):
      // expected-error @below {{'firrtl.connect' op width of operand #1 is unknown to width inference}}
      firrtl.connect %w, %x : !firrtl.UInt, !firrtl.UInt
    }
  }
}

// -----

// A memory with only debug ports has no port to take its data width from.
firrtl.circuit "DebugOnly" {
  firrtl.module @DebugOnly() {
    // expected-error @below {{'firrtl.mem' op has only debug ports, so width inference has no port to take the data width from}}
    %m.dbg = firrtl.mem "m" depth 4 latency 1, 1 ruw old (dbg: !firrtl.Probe<Vec<4, UInt>>)
  }
}

// -----

// A port that must be wider than itself is reported at the port, as a value.
firrtl.circuit "PortCycle" {
  // expected-error @below {{value is constrained to be wider than itself}}
  firrtl.module @PortCycle(output %o: !firrtl.UInt) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    // expected-note @below {{constrained width W >= W+1 here:}}
    %s = firrtl.add %o, %c1 : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt
    // expected-note @below {{constrained width W >= W+1 here:}}
    firrtl.connect %o, %s : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// The kind of value in the report: registers (with and without reset), other
// values, and memory data fields named by their field.
firrtl.circuit "Kinds" {
  firrtl.module @Kinds(input %clk: !firrtl.Clock, input %rst: !firrtl.UInt<1>) {
    // expected-error @below {{uninferred width: reg "r" is unconstrained}}
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt
    // expected-error @below {{uninferred width: wire "z" is unconstrained}}
    %z = firrtl.wire "z" : !firrtl.UInt
    // expected-error @below {{uninferred width: reg "rr" width cannot be determined}}
    // expected-note @below {{width is constrained by an uninferred width here:}}
    %rr = firrtl.regreset "rr" clock %clk reset %rst init %z : !firrtl.UInt<1>, !firrtl.UInt -> !firrtl.UInt
    // expected-error @below {{uninferred width: value width cannot be determined}}
    // expected-note @below {{width is constrained by an uninferred width here:}}
    %s = firrtl.ref.send %r : (!firrtl.UInt) -> !firrtl.Probe<UInt>
    // expected-error @below {{uninferred width: value "m.w.data" is unconstrained}}
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt, mask: UInt<1>>)
  }
}

// -----

firrtl.circuit "Unresolved" {
  firrtl.module @Unresolved() {
    // expected-error @below {{target of rwprobe could not be resolved}}
    %p = firrtl.rwprobe @Unresolved::@nope : !firrtl.RWProbe<UInt>
  }
}

// -----

firrtl.circuit "Unsupported" {
  firrtl.module private @C(input %x: !firrtl.UInt<1>) {}
  firrtl.module @Unsupported() {
    %c.x = firrtl.instance "c" @C(input x: !firrtl.UInt<1>) sym @s
    // expected-error @below {{target of rwprobe resolved to unsupported target}}
    %p = firrtl.rwprobe @Unsupported::@s : !firrtl.RWProbe<UInt>
  }
}

// -----

// The selector of a four-way mux cell is at most two bits wide.
firrtl.circuit "Mux4" {
  firrtl.module @Mux4(input %s3: !firrtl.UInt<3>, input %a: !firrtl.UInt<2>) {
    // expected-error @below {{uninferred width: wire "sel" cannot satisfy all width requirements}}
    %sel = firrtl.wire "sel" : !firrtl.UInt
    // expected-note @below {{width is constrained to be at least 3 here:}}
    firrtl.connect %sel, %s3 : !firrtl.UInt, !firrtl.UInt<3>
    // expected-note @below {{width is constrained to be at most 2 here:}}
    %m = firrtl.int.mux4cell %sel, %a, %a, %a, %a : (!firrtl.UInt, !firrtl.UInt<2>, !firrtl.UInt<2>, !firrtl.UInt<2>, !firrtl.UInt<2>) -> !firrtl.UInt<2>
  }
}

// -----

// Operands that are not variables (results of operations) cannot be bounded;
// a solved width that the operation does not accept is reported at the
// operation, each one, in order. A zero-width condition is rejected too.
firrtl.circuit "OperandOutOfRange" {
  firrtl.module @OperandOutOfRange(input %i: !firrtl.UInt<2>, input %clk: !firrtl.Clock) {
    %a = firrtl.wire "a" : !firrtl.UInt
    firrtl.connect %a, %i : !firrtl.UInt, !firrtl.UInt<2>
    %and = firrtl.and %a, %a : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    // expected-error @below {{'firrtl.when' op uninferred width: operand #0 is inferred to be 2 bits wide, but must be exactly 1 bit wide}}
    firrtl.when %and : !firrtl.UInt {
    }
    // expected-error @below {{'firrtl.bits' op uninferred width: operand #0 is inferred to be 2 bits wide, but must be at least 4 bits wide}}
    %b = firrtl.bits %and, 3, 3 : (!firrtl.UInt) -> !firrtl.UInt<1>
    %none = firrtl.tail %a, 2 : (!firrtl.UInt) -> !firrtl.UInt
    // expected-error @below {{'firrtl.stop' op uninferred width: operand #1 is inferred to be 0 bits wide, but must be exactly 1 bit wide}}
    firrtl.stop %clk, %none, 1 : !firrtl.Clock, !firrtl.UInt
    %wide = firrtl.cat %a, %and : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    // expected-error @below {{'firrtl.int.mux4cell' op uninferred width: operand #0 is inferred to be 4 bits wide, but must be at most 2 bits wide}}
    %m = firrtl.int.mux4cell %wide, %i, %i, %i, %i : (!firrtl.UInt, !firrtl.UInt<2>, !firrtl.UInt<2>, !firrtl.UInt<2>, !firrtl.UInt<2>) -> !firrtl.UInt<2>
  }
}
