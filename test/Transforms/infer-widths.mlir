// RUN: norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-print-op-generic \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   | FileCheck %s --check-prefix=GENERIC

// A circuit without unknown widths is left as it is, wider-source connect
// included.
// CHECK-LABEL: firrtl.circuit "Known"
// CHECK-NEXT: firrtl.module @Known
// CHECK-NEXT: firrtl.connect %o, %i : !firrtl.UInt<4>, !firrtl.UInt<8>
// CHECK-NEXT: }
firrtl.circuit "Known" {
  firrtl.module @Known(input %i: !firrtl.UInt<8>, output %o: !firrtl.UInt<4>) {
    firrtl.connect %o, %i : !firrtl.UInt<4>, !firrtl.UInt<8>
  }
}

// -----

// Connects are lower bounds: the widest source wins. An inferred port has
// its new type on the block argument and in the module's port types. A
// source wider than a known destination is truncated (unsigned: tail; signed:
// tail and asSInt), also where both widths were known before; a narrower
// source is left alone. A module without unknown widths is not touched.
// CHECK-LABEL: firrtl.circuit "Connects"
// CHECK: firrtl.module @Connects(input %a: !firrtl.UInt<4>, input %b: !firrtl.UInt<8>, input %s: !firrtl.SInt<8>, output %o: !firrtl.UInt<8>, output %n4: !firrtl.UInt<4>, output %s4: !firrtl.SInt<4>, output %wide: !firrtl.UInt<16>, output %k: !firrtl.UInt<2>)
// GENERIC: portTypes = [!firrtl.UInt<4>, !firrtl.UInt<8>, !firrtl.SInt<8>, !firrtl.UInt<8>, {{.*}} sym_name = "Connects"
// GENERIC-NEXT: ^bb0(%{{.+}}: !firrtl.UInt<4>, %{{.+}}: !firrtl.UInt<8>, %{{.+}}: !firrtl.SInt<8>, %{{.+}}: !firrtl.UInt<8>,
// CHECK: %w = firrtl.wire "w" : !firrtl.UInt<8>
// CHECK: %sw = firrtl.wire "sw" : !firrtl.SInt<8>
// CHECK: firrtl.connect %o, %w : !firrtl.UInt<8>, !firrtl.UInt<8>
// CHECK: %[[T:.+]] = firrtl.tail %w, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
// CHECK-NEXT: firrtl.connect %n4, %[[T]] : !firrtl.UInt<4>, !firrtl.UInt<4>
// CHECK: %[[ST:.+]] = firrtl.tail %sw, 4 : (!firrtl.SInt<8>) -> !firrtl.UInt<4>
// CHECK-NEXT: %[[SS:.+]] = firrtl.asSInt %[[ST]] : (!firrtl.UInt<4>) -> !firrtl.SInt<4>
// CHECK-NEXT: firrtl.connect %s4, %[[SS]] : !firrtl.SInt<4>, !firrtl.SInt<4>
// CHECK-NEXT: firrtl.connect %wide, %w : !firrtl.UInt<16>, !firrtl.UInt<8>
// CHECK-NEXT: %[[KT:.+]] = firrtl.tail %a, 2 : (!firrtl.UInt<4>) -> !firrtl.UInt<2>
// CHECK-NEXT: firrtl.connect %k, %[[KT]] : !firrtl.UInt<2>, !firrtl.UInt<2>
// CHECK: firrtl.module private @Untouched
// CHECK-NEXT: firrtl.connect %o, %i : !firrtl.UInt<2>, !firrtl.UInt<4>
firrtl.circuit "Connects" {
  firrtl.module @Connects(input %a: !firrtl.UInt<4>, input %b: !firrtl.UInt<8>,
                          input %s: !firrtl.SInt<8>, output %o: !firrtl.UInt,
                          output %n4: !firrtl.UInt<4>, output %s4: !firrtl.SInt<4>,
                          output %wide: !firrtl.UInt<16>, output %k: !firrtl.UInt<2>) {
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %a : !firrtl.UInt, !firrtl.UInt<4>
    firrtl.connect %w, %b : !firrtl.UInt, !firrtl.UInt<8>
    %sw = firrtl.wire "sw" : !firrtl.SInt
    firrtl.connect %sw, %s : !firrtl.SInt, !firrtl.SInt<8>
    firrtl.connect %o, %w : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %n4, %w : !firrtl.UInt<4>, !firrtl.UInt
    firrtl.connect %s4, %sw : !firrtl.SInt<4>, !firrtl.SInt
    firrtl.connect %wide, %w : !firrtl.UInt<16>, !firrtl.UInt
    firrtl.connect %k, %a : !firrtl.UInt<2>, !firrtl.UInt<4>
  }
  firrtl.module private @Untouched(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<2>) {
    firrtl.connect %o, %i : !firrtl.UInt<2>, !firrtl.UInt<4>
  }
}

// -----

// Unsized constants take the smallest type that holds them; a stored value
// wider than that is truncated. Invalid values take the width of what they
// meet, or 0. A node shares its input's width, also when only a known-width
// port reads it.
// CHECK-LABEL: firrtl.circuit "Values"
// CHECK: firrtl.constant 0 : !firrtl.UInt<1>
// CHECK: firrtl.constant 5 : !firrtl.UInt<3>
// CHECK: firrtl.constant 5 : !firrtl.SInt<4>
// CHECK: firrtl.constant -1 : !firrtl.SInt<1>
// CHECK: firrtl.constant -4 : !firrtl.SInt<3>
// CHECK: firrtl.constant 6 : !firrtl.UInt<3>
// CHECK: %w8 = firrtl.wire "w8" : !firrtl.UInt<8>
// CHECK: firrtl.invalidvalue : !firrtl.UInt<8>
// CHECK: firrtl.invalidvalue : !firrtl.UInt<0>
// CHECK: %n = firrtl.node "n" %{{.+}} : !firrtl.UInt<9>
firrtl.circuit "Values" {
  firrtl.module @Values(input %i: !firrtl.UInt<8>, output %o: !firrtl.UInt<4>) {
    %c0 = firrtl.constant 0 : !firrtl.UInt
    %c1 = firrtl.constant 5 : !firrtl.UInt
    %c2 = firrtl.constant 5 : !firrtl.SInt
    %c3 = firrtl.constant -1 : !firrtl.SInt
    %c4 = firrtl.constant -4 : !firrtl.SInt
    %c5 = "firrtl.constant"() <{value = 6 : ui16}> : () -> !firrtl.UInt
    %w8 = firrtl.wire "w8" : !firrtl.UInt
    firrtl.connect %w8, %i : !firrtl.UInt, !firrtl.UInt<8>
    %inv = firrtl.invalidvalue : !firrtl.UInt
    firrtl.connect %w8, %inv : !firrtl.UInt, !firrtl.UInt
    %loose = firrtl.invalidvalue : !firrtl.UInt
    %sum = firrtl.add %w8, %c1 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %n = firrtl.node "n" %sum : !firrtl.UInt
    firrtl.connect %o, %n : !firrtl.UInt<4>, !firrtl.UInt
  }
}

// -----

// Cycles that settle: a counter register and a register fed back through a
// mux. A register with reset is at least as wide as its reset value.
// CHECK-LABEL: firrtl.circuit "Settle"
// CHECK: %count = firrtl.reg "count" clock %clk : !firrtl.UInt<3>
// CHECK: %acc = firrtl.regreset "acc" clock %clk reset %rst init %{{.+}} : !firrtl.UInt<1>, !firrtl.UInt<6> -> !firrtl.UInt<6>
firrtl.circuit "Settle" {
  firrtl.module @Settle(input %clk: !firrtl.Clock, input %rst: !firrtl.UInt<1>,
                        input %en: !firrtl.UInt<1>, input %d: !firrtl.UInt<5>) {
    %count = firrtl.reg "count" clock %clk : !firrtl.UInt
    %c3 = firrtl.constant 3 : !firrtl.UInt<3>
    firrtl.connect %count, %c3 : !firrtl.UInt, !firrtl.UInt<3>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    %inc = firrtl.add %count, %c1 : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt
    %next = firrtl.tail %inc, 1 : (!firrtl.UInt) -> !firrtl.UInt
    firrtl.connect %count, %next : !firrtl.UInt, !firrtl.UInt
    %init = firrtl.constant 33 : !firrtl.UInt<6>
    %acc = firrtl.regreset "acc" clock %clk reset %rst init %init : !firrtl.UInt<1>, !firrtl.UInt<6> -> !firrtl.UInt
    %m = firrtl.mux %en, %d, %acc : (!firrtl.UInt<1>, !firrtl.UInt<5>, !firrtl.UInt) -> !firrtl.UInt
    firrtl.connect %acc, %m : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// Aggregates: a flipped field is bound in the other direction, every
// element of a vector shares one width (writing element 2 widens all of
// them), an empty vector keeps its type, and sub-element accesses read the
// shared widths.
// CHECK-LABEL: firrtl.circuit "Aggregates"
// CHECK: %v = firrtl.wire "v" : !firrtl.Vec<4, UInt<9>>
// CHECK: %e = firrtl.wire "e" : !firrtl.Vec<0, UInt>
// CHECK: %p = firrtl.wire "p" : !firrtl.Bundle<a: UInt<3>, flip b: UInt<7>>
// CHECK: %q = firrtl.wire "q" : !firrtl.Bundle<a: UInt<3>, flip b: UInt<7>>
// CHECK: firrtl.subindex %v[2] : (!firrtl.Vec<4, UInt<9>>) -> !firrtl.UInt<9>
// CHECK: firrtl.subaccess %v[%{{.+}}] : (!firrtl.Vec<4, UInt<9>>, !firrtl.UInt<2>) -> !firrtl.UInt<9>
// CHECK: %r = firrtl.wire "r" : !firrtl.UInt<9>
firrtl.circuit "Aggregates" {
  firrtl.module @Aggregates(input %x: !firrtl.UInt<9>, input %y: !firrtl.UInt<7>) {
    %v = firrtl.wire "v" : !firrtl.Vec<4, UInt>
    %e = firrtl.wire "e" : !firrtl.Vec<0, UInt>
    %p = firrtl.wire "p" : !firrtl.Bundle<a: UInt, flip b: UInt>
    %q = firrtl.wire "q" : !firrtl.Bundle<a: UInt, flip b: UInt>
    %a3 = firrtl.constant 5 : !firrtl.UInt<3>
    %pa = firrtl.subfield %p[a] : (!firrtl.Bundle<a: UInt, flip b: UInt>) -> !firrtl.UInt
    firrtl.connect %pa, %a3 : !firrtl.UInt, !firrtl.UInt<3>
    %qb = firrtl.subfield %q[b] : (!firrtl.Bundle<a: UInt, flip b: UInt>) -> !firrtl.UInt
    firrtl.connect %qb, %y : !firrtl.UInt, !firrtl.UInt<7>
    // q.a is at least p.a; p.b, flipped, is at least q.b.
    firrtl.connect %q, %p : !firrtl.Bundle<a: UInt, flip b: UInt>, !firrtl.Bundle<a: UInt, flip b: UInt>
    %v2 = firrtl.subindex %v[2] : (!firrtl.Vec<4, UInt>) -> !firrtl.UInt
    firrtl.connect %v2, %x : !firrtl.UInt, !firrtl.UInt<9>
    %i = firrtl.constant 1 : !firrtl.UInt<2>
    %vi = firrtl.subaccess %v[%i] : (!firrtl.Vec<4, UInt>, !firrtl.UInt<2>) -> !firrtl.UInt
    %r = firrtl.wire "r" : !firrtl.UInt
    firrtl.connect %r, %vi : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// Instances share their module's port widths across modules, in both
// directions: the parent widens the child's input, the child's output widens
// what the parent reads. Modules come in any order.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK: firrtl.module @Top(input %a: !firrtl.UInt<6>, output %o: !firrtl.UInt<7>)
// CHECK: firrtl.instance "c" @Child(input in: !firrtl.UInt<6>, output out: !firrtl.UInt<7>)
// CHECK: %w = firrtl.wire "w" : !firrtl.UInt<7>
// CHECK: firrtl.module private @Child(input %in: !firrtl.UInt<6>, output %out: !firrtl.UInt<7>)
// CHECK: firrtl.add {{.*}} -> !firrtl.UInt<7>
firrtl.circuit "Top" {
  firrtl.module @Top(input %a: !firrtl.UInt<6>, output %o: !firrtl.UInt) {
    %c.in, %c.out = firrtl.instance "c" @Child(input in: !firrtl.UInt, output out: !firrtl.UInt)
    firrtl.connect %c.in, %a : !firrtl.UInt, !firrtl.UInt<6>
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %c.out : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %o, %w : !firrtl.UInt, !firrtl.UInt
  }
  firrtl.module private @Child(input %in: !firrtl.UInt, output %out: !firrtl.UInt) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    %s = firrtl.add %in, %c1 : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt
    firrtl.connect %out, %s : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// Memories: every data field of every port, and the debug port (even after
// the other ports), share one width; the write port sets it.
// CHECK-LABEL: firrtl.circuit "Mem"
// CHECK: firrtl.mem "m" {{.*}}(r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<9>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<9>, mask: UInt<1>>, rw: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<9>, wmode: UInt<1>, wdata: UInt<9>, wmask: UInt<1>>, dbg: !firrtl.Probe<Vec<4, UInt<9>>>)
// CHECK: %q = firrtl.wire "q" : !firrtl.UInt<9>
firrtl.circuit "Mem" {
  firrtl.module @Mem(input %d: !firrtl.UInt<9>) {
    %m.r, %m.w, %m.rw, %m.dbg = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt, mask: UInt<1>>, rw: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt, wmode: UInt<1>, wdata: UInt, wmask: UInt<1>>, dbg: !firrtl.Probe<Vec<4, UInt>>)
    %wd = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt, mask: UInt<1>>) -> !firrtl.UInt
    firrtl.connect %wd, %d : !firrtl.UInt, !firrtl.UInt<9>
    %rd = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt>) -> !firrtl.UInt
    %q = firrtl.wire "q" : !firrtl.UInt
    firrtl.connect %q, %rd : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// References: a probe of an unknown-width value becomes a probe of the
// inferred type, keeping its layer and forceability; a read-write probe of a
// vector element uses the shared element width; resolving gives it back.
// CHECK-LABEL: firrtl.circuit "Refs"
// CHECK: firrtl.module @Refs(input %i: !firrtl.UInt<5>, output %p: !firrtl.Probe<UInt<5>, @L>, output %q: !firrtl.RWProbe<UInt<5>>)
// CHECK: %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<5>
// CHECK: firrtl.ref.send %w : (!firrtl.UInt<5>) -> !firrtl.Probe<UInt<5>>
// CHECK: firrtl.ref.cast %{{.+}} : (!firrtl.Probe<UInt<5>>) -> !firrtl.Probe<UInt<5>, @L>
// CHECK: %v = firrtl.wire "v" sym @v : !firrtl.Vec<3, UInt<4>>
// CHECK: firrtl.rwprobe @Refs::@v : !firrtl.RWProbe<Vec<3, UInt<4>>>
// CHECK: firrtl.ref.resolve %{{.+}} : (!firrtl.RWProbe<UInt<5>>) -> !firrtl.UInt<5>
// CHECK: %r = firrtl.wire "r" : !firrtl.UInt<5>
firrtl.circuit "Refs" {
  firrtl.layer @L bind {}
  firrtl.module @Refs(input %i: !firrtl.UInt<5>, output %p: !firrtl.Probe<UInt, @L>,
                      output %q: !firrtl.RWProbe<UInt>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt
    firrtl.connect %w, %i : !firrtl.UInt, !firrtl.UInt<5>
    %s = firrtl.ref.send %w : (!firrtl.UInt) -> !firrtl.Probe<UInt>
    %c = firrtl.ref.cast %s : (!firrtl.Probe<UInt>) -> !firrtl.Probe<UInt, @L>
    firrtl.ref.define %p, %c : !firrtl.Probe<UInt, @L>, !firrtl.Probe<UInt, @L>
    firrtl.ref.define %q, %w_ref : !firrtl.RWProbe<UInt>, !firrtl.RWProbe<UInt>
    %v = firrtl.wire "v" sym @v : !firrtl.Vec<3, UInt>
    %v1 = firrtl.subindex %v[1] : (!firrtl.Vec<3, UInt>) -> !firrtl.UInt
    %c4 = firrtl.constant 9 : !firrtl.UInt<4>
    firrtl.connect %v1, %c4 : !firrtl.UInt, !firrtl.UInt<4>
    %vp = firrtl.rwprobe @Refs::@v : !firrtl.RWProbe<Vec<3, UInt>>
    %res = firrtl.ref.resolve %w_ref : (!firrtl.RWProbe<UInt>) -> !firrtl.UInt
    %r = firrtl.wire "r" : !firrtl.UInt
    firrtl.connect %r, %res : !firrtl.UInt, !firrtl.UInt
  }
}

// -----

// Attached analog values all take the widest width.
// CHECK-LABEL: firrtl.circuit "Analog"
// CHECK: firrtl.module @Analog(input %a: !firrtl.Analog<8>, input %b: !firrtl.Analog<8>, input %c: !firrtl.Analog<3>)
firrtl.circuit "Analog" {
  firrtl.module @Analog(input %a: !firrtl.Analog, input %b: !firrtl.Analog, input %c: !firrtl.Analog<3>) {
    %w = firrtl.wire "w" : !firrtl.Analog<8>
    firrtl.attach %a, %b, %w : !firrtl.Analog, !firrtl.Analog, !firrtl.Analog<8>
  }
}

// -----

// Aggregate muxes take the wider operand leaf by leaf; a const cast keeps
// the width of its input; a probe of a bundle field and a read-write probe of
// a port field see the widths of that field.
// CHECK-LABEL: firrtl.circuit "More"
// CHECK: firrtl.module @More(input %s: !firrtl.UInt<1>, input %io: !firrtl.Bundle<a: UInt<3>, b: UInt<6>> sym [<@iob, 2, public>], output %p: !firrtl.Probe<UInt<6>>, output %q: !firrtl.RWProbe<UInt<6>>)
// CHECK: %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt<3>, b: UInt<2>>
// CHECK: %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt<1>, b: UInt<6>>
// CHECK: firrtl.mux %s, %x, %y : (!firrtl.UInt<1>, !firrtl.Bundle<a: UInt<3>, b: UInt<2>>, !firrtl.Bundle<a: UInt<1>, b: UInt<6>>) -> !firrtl.Bundle<a: UInt<3>, b: UInt<6>>
// CHECK: %m = firrtl.wire "m" : !firrtl.Bundle<a: UInt<3>, b: UInt<6>>
// CHECK: firrtl.constant 6 : !firrtl.const.UInt<3>
// CHECK: firrtl.constcast %{{.+}} : (!firrtl.const.UInt<3>) -> !firrtl.UInt<3>
// CHECK: %k = firrtl.wire "k" : !firrtl.UInt<3>
// CHECK: firrtl.ref.sub %{{.+}}[1] : (!firrtl.Probe<Bundle<a: UInt<3>, b: UInt<6>>>) -> !firrtl.Probe<UInt<6>>
// CHECK: firrtl.rwprobe @More::@iob : !firrtl.RWProbe<UInt<6>>
firrtl.circuit "More" {
  firrtl.module @More(input %s: !firrtl.UInt<1>, input %io: !firrtl.Bundle<a: UInt<3>, b: UInt<6>> sym [<@iob, 2, public>],
                      output %p: !firrtl.Probe<UInt>, output %q: !firrtl.RWProbe<UInt>) {
    %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt, b: UInt>
    %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt, b: UInt>
    %c3 = firrtl.constant 5 : !firrtl.UInt<3>
    %c2 = firrtl.constant 2 : !firrtl.UInt<2>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    %c6 = firrtl.constant 33 : !firrtl.UInt<6>
    %xa = firrtl.subfield %x[a] : (!firrtl.Bundle<a: UInt, b: UInt>) -> !firrtl.UInt
    %xb = firrtl.subfield %x[b] : (!firrtl.Bundle<a: UInt, b: UInt>) -> !firrtl.UInt
    %ya = firrtl.subfield %y[a] : (!firrtl.Bundle<a: UInt, b: UInt>) -> !firrtl.UInt
    %yb = firrtl.subfield %y[b] : (!firrtl.Bundle<a: UInt, b: UInt>) -> !firrtl.UInt
    firrtl.connect %xa, %c3 : !firrtl.UInt, !firrtl.UInt<3>
    firrtl.connect %xb, %c2 : !firrtl.UInt, !firrtl.UInt<2>
    firrtl.connect %ya, %c1 : !firrtl.UInt, !firrtl.UInt<1>
    firrtl.connect %yb, %c6 : !firrtl.UInt, !firrtl.UInt<6>
    %mux = firrtl.mux %s, %x, %y : (!firrtl.UInt<1>, !firrtl.Bundle<a: UInt, b: UInt>, !firrtl.Bundle<a: UInt, b: UInt>) -> !firrtl.Bundle<a: UInt, b: UInt>
    %m = firrtl.wire "m" : !firrtl.Bundle<a: UInt, b: UInt>
    firrtl.connect %m, %mux : !firrtl.Bundle<a: UInt, b: UInt>, !firrtl.Bundle<a: UInt, b: UInt>
    %cc = firrtl.constant 6 : !firrtl.const.UInt
    %cast = firrtl.constcast %cc : (!firrtl.const.UInt) -> !firrtl.UInt
    %k = firrtl.wire "k" : !firrtl.UInt
    firrtl.connect %k, %cast : !firrtl.UInt, !firrtl.UInt
    %send = firrtl.ref.send %m : (!firrtl.Bundle<a: UInt, b: UInt>) -> !firrtl.Probe<Bundle<a: UInt, b: UInt>>
    %sub = firrtl.ref.sub %send[1] : (!firrtl.Probe<Bundle<a: UInt, b: UInt>>) -> !firrtl.Probe<UInt>
    firrtl.ref.define %p, %sub : !firrtl.Probe<UInt>, !firrtl.Probe<UInt>
    %rw = firrtl.rwprobe @More::@iob : !firrtl.RWProbe<UInt>
    firrtl.ref.define %q, %rw : !firrtl.RWProbe<UInt>, !firrtl.RWProbe<UInt>
  }
}

// -----

// A bundle and a vector of known widths inside a bundle with an unknown
// field take up their whole field range, so the unknown field after them is
// found and rewritten.
// CHECK-LABEL: firrtl.circuit "Nested"
// CHECK: %w = firrtl.wire "w" : !firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<2>>, v: Vec<2, UInt<3>>, b: UInt<5>>
firrtl.circuit "Nested" {
  firrtl.module @Nested(input %i: !firrtl.UInt<5>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<2>>, v: Vec<2, UInt<3>>, b: UInt>
    %b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<2>>, v: Vec<2, UInt<3>>, b: UInt>) -> !firrtl.UInt
    firrtl.connect %b, %i : !firrtl.UInt, !firrtl.UInt<5>
  }
}

// -----

// A wider signed source into an aliased signed destination: the cast back to
// signed yields the alias's underlying type, which the connect accepts.
// CHECK-LABEL: firrtl.circuit "Alias"
// CHECK: %[[T:.+]] = firrtl.tail %w, 4 : (!firrtl.SInt<8>) -> !firrtl.UInt<4>
// CHECK-NEXT: %[[S:.+]] = firrtl.asSInt %[[T]] : (!firrtl.UInt<4>) -> !firrtl.SInt<4>
// CHECK-NEXT: firrtl.connect %o, %[[S]] : !firrtl.Alias<T = SInt<4>>, !firrtl.SInt<4>
firrtl.circuit "Alias" {
  firrtl.module @Alias(input %i: !firrtl.SInt<8>, output %o: !firrtl.Alias<T = SInt<4>>) {
    %w = firrtl.wire "w" : !firrtl.SInt
    firrtl.connect %w, %i : !firrtl.SInt, !firrtl.SInt<8>
    firrtl.connect %o, %w : !firrtl.Alias<T = SInt<4>>, !firrtl.SInt
  }
}

// -----

// A conversion cast passes its operand's width on; a probe of any vector
// element sees the shared element width.
// CHECK-LABEL: firrtl.circuit "Casts"
// CHECK: builtin.unrealized_conversion_cast %x : !firrtl.UInt<5> to !firrtl.UInt<5>
// CHECK: %w = firrtl.wire "w" : !firrtl.UInt<5>
// CHECK: firrtl.ref.sub %{{.+}}[2] : (!firrtl.Probe<Vec<3, UInt<3>>>) -> !firrtl.Probe<UInt<3>>
firrtl.circuit "Casts" {
  firrtl.module @Casts(input %i: !firrtl.UInt<5>, input %s3: !firrtl.UInt<3>, output %p: !firrtl.Probe<UInt>) {
    %x = firrtl.wire "x" : !firrtl.UInt
    firrtl.connect %x, %i : !firrtl.UInt, !firrtl.UInt<5>
    %u = builtin.unrealized_conversion_cast %x : !firrtl.UInt to !firrtl.UInt
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %u : !firrtl.UInt, !firrtl.UInt
    %v = firrtl.wire "v" : !firrtl.Vec<3, UInt>
    %v0 = firrtl.subindex %v[0] : (!firrtl.Vec<3, UInt>) -> !firrtl.UInt
    firrtl.connect %v0, %s3 : !firrtl.UInt, !firrtl.UInt<3>
    %vs = firrtl.ref.send %v : (!firrtl.Vec<3, UInt>) -> !firrtl.Probe<Vec<3, UInt>>
    %e2 = firrtl.ref.sub %vs[2] : (!firrtl.Probe<Vec<3, UInt>>) -> !firrtl.Probe<UInt>
    firrtl.ref.define %p, %e2 : !firrtl.Probe<UInt>, !firrtl.Probe<UInt>
  }
}

// -----

// Const and domain casts of aggregates share their input's leaves.
// CHECK-LABEL: firrtl.circuit "AggregateCasts"
// CHECK: firrtl.constcast %w : (!firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) -> !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
// CHECK: %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
// CHECK: firrtl.unsafedomaincast %x : (!firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) -> !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
// CHECK: %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
firrtl.circuit "AggregateCasts" {
  firrtl.module @AggregateCasts(input %i: !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>) {
    %w = firrtl.wire "w" : !firrtl.const.Bundle<a: UInt, v: Vec<2, SInt>>
    firrtl.connect %w, %i : !firrtl.const.Bundle<a: UInt, v: Vec<2, SInt>>, !firrtl.const.Bundle<a: UInt<3>, v: Vec<2, SInt<4>>>
    %c = firrtl.constcast %w : (!firrtl.const.Bundle<a: UInt, v: Vec<2, SInt>>) -> !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    firrtl.connect %x, %c : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>, !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    %d = firrtl.unsafedomaincast %x : (!firrtl.Bundle<a: UInt, v: Vec<2, SInt>>) -> !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
    firrtl.connect %y, %d : !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>, !firrtl.Bundle<a: UInt, v: Vec<2, SInt>>
  }
}

// -----

// Bit extractions widen the variable they read to the bits they take; a
// wire inferred narrower than that would make them invalid.
// CHECK-LABEL: firrtl.circuit "ExtractWidens"
// CHECK: %a = firrtl.wire "a" : !firrtl.UInt<6>
// CHECK: = firrtl.bits %a, 5, 4 : (!firrtl.UInt<6>) -> !firrtl.UInt<2>
// CHECK: %h = firrtl.wire "h" : !firrtl.SInt<4>
// CHECK: = firrtl.head %h, 4 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>
// CHECK: %t = firrtl.wire "t" : !firrtl.UInt<7>
// CHECK: = firrtl.tail %t, 7 : (!firrtl.UInt<7>) -> !firrtl.UInt<0>
firrtl.circuit "ExtractWidens" {
  firrtl.module @ExtractWidens(input %i: !firrtl.UInt<3>, input %s: !firrtl.SInt<2>) {
    %a = firrtl.wire "a" : !firrtl.UInt
    firrtl.connect %a, %i : !firrtl.UInt, !firrtl.UInt<3>
    %b = firrtl.bits %a, 5, 4 : (!firrtl.UInt) -> !firrtl.UInt<2>
    %h = firrtl.wire "h" : !firrtl.SInt
    firrtl.connect %h, %s : !firrtl.SInt, !firrtl.SInt<2>
    %hh = firrtl.head %h, 4 : (!firrtl.SInt) -> !firrtl.UInt<4>
    %t = firrtl.wire "t" : !firrtl.UInt
    firrtl.connect %t, %i : !firrtl.UInt, !firrtl.UInt<3>
    %tt = firrtl.tail %t, 7 : (!firrtl.UInt) -> !firrtl.UInt
  }
}

// -----

// The rewrite changes widths only: a result declared non-const stays so
// when its operands are const, and the node, define or connect using it
// still matches.
// CHECK-LABEL: firrtl.circuit "KeepsConst"
// CHECK: %[[S:.+]] = firrtl.add %a, %a : (!firrtl.const.UInt<3>, !firrtl.const.UInt<3>) -> !firrtl.UInt<4>
// CHECK: %n = firrtl.node "n" %[[S]] : !firrtl.UInt<4>
// CHECK: %[[R:.+]] = firrtl.ref.send %a : (!firrtl.const.UInt<3>) -> !firrtl.Probe<UInt<3>>
// CHECK: firrtl.ref.define %p, %[[R]] : !firrtl.Probe<UInt<3>>
// CHECK: %[[F:.+]] = firrtl.subfield %b[x] : (!firrtl.const.Bundle<x: UInt<3>, y: SInt<2>>) -> !firrtl.UInt<3>
// CHECK: %m = firrtl.node "m" %[[F]] : !firrtl.UInt<3>
// CHECK: %[[K:.+]] = firrtl.subfield %b[y] : (!firrtl.const.Bundle<x: UInt<3>, y: SInt<2>>) -> !firrtl.const.SInt<2>
// CHECK: %v = firrtl.node "v" %[[K]] : !firrtl.const.SInt<2>
firrtl.circuit "KeepsConst" {
  firrtl.module @KeepsConst(input %i: !firrtl.const.UInt<3>, input %j: !firrtl.const.Bundle<x: UInt<3>, y: SInt<2>>, output %p: !firrtl.Probe<UInt>) {
    %a = firrtl.wire "a" : !firrtl.const.UInt
    firrtl.connect %a, %i : !firrtl.const.UInt, !firrtl.const.UInt<3>
    %s = firrtl.add %a, %a : (!firrtl.const.UInt, !firrtl.const.UInt) -> !firrtl.UInt
    %n = firrtl.node "n" %s : !firrtl.UInt
    %r = firrtl.ref.send %a : (!firrtl.const.UInt) -> !firrtl.Probe<UInt>
    firrtl.ref.define %p, %r : !firrtl.Probe<UInt>, !firrtl.Probe<UInt>
    %b = firrtl.wire "b" : !firrtl.const.Bundle<x: UInt, y: SInt>
    firrtl.connect %b, %j : !firrtl.const.Bundle<x: UInt, y: SInt>, !firrtl.const.Bundle<x: UInt<3>, y: SInt<2>>
    %f = firrtl.subfield %b[x] : (!firrtl.const.Bundle<x: UInt, y: SInt>) -> !firrtl.UInt
    %m = firrtl.node "m" %f : !firrtl.UInt
    %k = firrtl.subfield %b[y] : (!firrtl.const.Bundle<x: UInt, y: SInt>) -> !firrtl.const.SInt
    %v = firrtl.node "v" %k : !firrtl.const.SInt
  }
}
