// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-open-aggs))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-open-aggs))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-open-aggs))' --verify-each | FileCheck %s

// Ports, one row per shape. Each open port is replaced in its place by its
// hardware port (when a hardware member is left), then one port per probe or
// property leaf, named with one suffix per level; the direction of a leaf is
// the port's, flipped by every flip on the way. Domain, LHS and format-string
// members vanish; a zero-length open vector or one without hardware leaves no
// port at all. A port without open aggregate stays as it is.
// CHECK-LABEL: firrtl.module @Ports(
// CHECK-SAME: input %first: !firrtl.UInt<1>,
// CHECK-SAME: output %io: !firrtl.Bundle<a: UInt<1>>,
// CHECK-SAME: input %io_b: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: output %io_c_d: !firrtl.Probe<UInt<2>>,
// CHECK-SAME: output %np_p: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: output %np_s: !firrtl.String,
// CHECK-SAME: input %v_0: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: input %v_1: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: input %dropped: !firrtl.Bundle<x: UInt<1>>,
// CHECK-SAME: output %nest_c_0_d: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: input %nest_c_0_e: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: output %nest_c_1_d: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: input %nest_c_1_e: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: input %hw: !firrtl.Vec<2, SInt<2>>,
// CHECK-SAME: input %chw: !firrtl.const.Bundle<a: const.UInt<1>, v: Vec<2, UInt<3>>>,
// CHECK-SAME: input %chw_p: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: input %last: !firrtl.UInt<1>)
firrtl.circuit "Ports" {
  firrtl.domain @D()
  firrtl.module @Ports(input %first: !firrtl.UInt<1>,
                       output %io: !firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>, c: OpenBundle<d: Probe<UInt<2>>>>,
                       output %np: !firrtl.OpenBundle<p: Probe<UInt<1>>, s: String>,
                       input %v: !firrtl.OpenVec<2, Probe<UInt<1>>>,
                       input %zero: !firrtl.OpenVec<0, Probe<UInt<1>>>,
                       input %dropped: !firrtl.OpenBundle<d: Domain<@D>, l: LHS<UInt<1>>, f: FString, x: UInt<1>>,
                       input %gone: !firrtl.OpenBundle<d: Domain<@D>, f: FString>,
                       output %nest: !firrtl.OpenBundle<c: OpenVec<2, OpenBundle<d: Probe<UInt<1>>, flip e: Probe<UInt<1>>>>>,
                       input %hw: !firrtl.OpenVec<2, SInt<2>>,
                       input %chw: !firrtl.const.OpenBundle<a: const.UInt<1>, v: Vec<2, UInt<3>>, p: Probe<UInt<1>>>,
                       input %last: !firrtl.UInt<1>) {
  }
}

// -----

// Accesses. A hardware member read through an open sub-field or sub-index
// becomes a sub-field or sub-index of the hardware port, keeping its name; a
// non-hardware one is the split-out port itself; an interior holding only
// non-hardware members is passed through to the accesses below it.
// CHECK-LABEL: firrtl.module @Access(
// CHECK-SAME: input %io: !firrtl.Bundle<a: UInt<1>, v: Vec<2, UInt<1>>>, input %io_p: !firrtl.Probe<UInt<1>>, input %io_q_r: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: input %ov: !firrtl.Vec<2, Bundle<x: UInt<1>>>, input %ov_0_p: !firrtl.Probe<UInt<1>>, input %ov_1_p: !firrtl.Probe<UInt<1>>,
// CHECK-SAME: output %o: !firrtl.UInt<1>
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %io[a] {name = "keep"} : (!firrtl.Bundle<a: UInt<1>, v: Vec<2, UInt<1>>>) -> !firrtl.UInt<1>
// CHECK-NEXT: %[[V:.+]] = firrtl.subfield %io[v] :
// CHECK-NEXT: %[[V1:.+]] = firrtl.subindex %[[V]][1] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
// CHECK-NEXT: firrtl.ref.resolve %io_p :
// CHECK-NEXT: firrtl.ref.resolve %io_q_r :
// CHECK-NEXT: %[[E1:.+]] = firrtl.subindex %ov[1] : (!firrtl.Vec<2, Bundle<x: UInt<1>>>) -> !firrtl.Bundle<x: UInt<1>>
// CHECK-NEXT: %[[X:.+]] = firrtl.subfield %[[E1]][x] :
// CHECK-NEXT: firrtl.ref.resolve %ov_1_p :
// CHECK-NEXT: %[[AND:.+]] = firrtl.and %[[A]], %[[V1]]
// CHECK-NEXT: %[[AND2:.+]] = firrtl.and %[[AND]], %[[X]]
// CHECK-NEXT: firrtl.matchingconnect %o, %[[AND2]]
// CHECK-NOT: firrtl.open
firrtl.circuit "Access" {
  firrtl.module @Access(input %io: !firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, v: Vec<2, UInt<1>>, q: OpenBundle<r: Probe<UInt<1>>>>,
                        input %ov: !firrtl.OpenVec<2, OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>>,
                        output %o: !firrtl.UInt<1>) {
    %a = firrtl.open.subfield %io[a] {name = "keep"} : (!firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, v: Vec<2, UInt<1>>, q: OpenBundle<r: Probe<UInt<1>>>>) -> !firrtl.UInt<1>
    %v = firrtl.open.subfield %io[v] : (!firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, v: Vec<2, UInt<1>>, q: OpenBundle<r: Probe<UInt<1>>>>) -> !firrtl.Vec<2, UInt<1>>
    %v1 = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    %p = firrtl.open.subfield %io[p] : (!firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, v: Vec<2, UInt<1>>, q: OpenBundle<r: Probe<UInt<1>>>>) -> !firrtl.Probe<UInt<1>>
    %rp = firrtl.ref.resolve %p : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    %q = firrtl.open.subfield %io[q] : (!firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, v: Vec<2, UInt<1>>, q: OpenBundle<r: Probe<UInt<1>>>>) -> !firrtl.OpenBundle<r: Probe<UInt<1>>>
    %r = firrtl.open.subfield %q[r] : (!firrtl.OpenBundle<r: Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %rr = firrtl.ref.resolve %r : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    %e1 = firrtl.open.subindex %ov[1] : (!firrtl.OpenVec<2, OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>>) -> !firrtl.OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>
    %x = firrtl.open.subfield %e1[x] : (!firrtl.OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>) -> !firrtl.UInt<1>
    %e1p = firrtl.open.subfield %e1[p] : (!firrtl.OpenBundle<x: UInt<1>, p: Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %re = firrtl.ref.resolve %e1p : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    %and = firrtl.and %a, %v1 : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %and2 = firrtl.and %and, %x : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %and2 : !firrtl.UInt<1>
  }
}

// -----

// Wires: the hardware part keeps the wire's name, name kind and domains;
// every leaf gets a droppable wire named after it. A wire without open
// aggregate is left alone.
// CHECK-LABEL: firrtl.module @Wires(
// CHECK-NEXT: %w = firrtl.wire "w" domains(%d : !firrtl.Domain<@D>) : !firrtl.Bundle<a: UInt<1>>
// CHECK-NEXT: %w_p = firrtl.wire "w_p" droppable : !firrtl.Probe<UInt<1>>
// CHECK-NEXT: %w_s_t = firrtl.wire "w_s_t" droppable : !firrtl.String
// CHECK-NEXT: %only_0 = firrtl.wire "only_0" droppable : !firrtl.Probe<UInt<1>>
// CHECK-NEXT: %plain = firrtl.wire "plain" : !firrtl.UInt<1>
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %w[a]
// CHECK-NEXT: firrtl.matchingconnect %[[A]], %in
// CHECK-NEXT: firrtl.ref.define %w_p, %in_p
// CHECK-NEXT: firrtl.ref.define %only_0, %w_p
// CHECK-NEXT: }
firrtl.circuit "Wires" {
  firrtl.domain @D()
  firrtl.module @Wires(input %d: !firrtl.Domain<@D>, input %in: !firrtl.UInt<1>, input %in_p: !firrtl.Probe<UInt<1>>) {
    %w = firrtl.wire "w" domains(%d : !firrtl.Domain<@D>) : !firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, s: OpenBundle<t: String>>
    %only = firrtl.wire "only" : !firrtl.OpenVec<1, Probe<UInt<1>>>
    %plain = firrtl.wire "plain" : !firrtl.UInt<1>
    %a = firrtl.open.subfield %w[a] : (!firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, s: OpenBundle<t: String>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %a, %in : !firrtl.UInt<1>
    %p = firrtl.open.subfield %w[p] : (!firrtl.OpenBundle<a: UInt<1>, p: Probe<UInt<1>>, s: OpenBundle<t: String>>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %p, %in_p : !firrtl.Probe<UInt<1>>
    %o0 = firrtl.open.subindex %only[0] : (!firrtl.OpenVec<1, Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %o0, %p : !firrtl.Probe<UInt<1>>
  }
}

// -----

// Instances are rebuilt from their own result types, in the module's port
// order; uses of kept results move to the new instance.
// CHECK-LABEL: firrtl.module @Child(
// CHECK-SAME: input %x: !firrtl.UInt<1>, output %io: !firrtl.Bundle<a: UInt<1>>, input %io_b: !firrtl.Probe<UInt<1>>, output %y: !firrtl.UInt<1>)
// CHECK-LABEL: firrtl.module @Inst(
// CHECK-NEXT: %c.x, %c.io, %c.io_b, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<1>, output io: !firrtl.Bundle<a: UInt<1>>, input io_b: !firrtl.Probe<UInt<1>>, output y: !firrtl.UInt<1>)
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %c.io[a]
// CHECK-NEXT: firrtl.ref.define %c.io_b, %p
// CHECK-NEXT: firrtl.matchingconnect %c.x, %[[A]]
// CHECK-NEXT: firrtl.matchingconnect %o, %c.y
// CHECK-NEXT: }
firrtl.circuit "Inst" {
  firrtl.module @Child(input %x: !firrtl.UInt<1>, output %io: !firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>, output %y: !firrtl.UInt<1>) {
    %a = firrtl.open.subfield %io[a] : (!firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %a, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %y, %x : !firrtl.UInt<1>
  }
  firrtl.module @Inst(input %p: !firrtl.Probe<UInt<1>>, output %o: !firrtl.UInt<1>) {
    %c.x, %c.io, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<1>, output io: !firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>, output y: !firrtl.UInt<1>)
    %a = firrtl.open.subfield %c.io[a] : (!firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>) -> !firrtl.UInt<1>
    %b = firrtl.open.subfield %c.io[b] : (!firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %b, %p : !firrtl.Probe<UInt<1>>
    firrtl.matchingconnect %c.x, %a : !firrtl.UInt<1>
    firrtl.matchingconnect %o, %c.y : !firrtl.UInt<1>
  }
}

// -----

// An open port whose members all vanish (a zero-length open vector, domains
// and format strings only) leaves no new port; its module loses it, and so
// does every instance of it, which is rebuilt without it.
// CHECK-LABEL: firrtl.extmodule @Empty(
// CHECK-SAME: input x: !firrtl.UInt<1>)
// CHECK-LABEL: firrtl.module @Gone(
// CHECK-SAME: output %y: !firrtl.UInt<1>)
// CHECK-LABEL: firrtl.module @NoNewPort(
// CHECK-NEXT: %e.x = firrtl.instance "e" @Empty(input x: !firrtl.UInt<1>)
// CHECK-NEXT: %g.y = firrtl.instance "g" @Gone(output y: !firrtl.UInt<1>)
// CHECK-NEXT: firrtl.matchingconnect %e.x, %g.y
// CHECK-NEXT: }
firrtl.circuit "NoNewPort" {
  firrtl.domain @D()
  firrtl.extmodule @Empty(input x: !firrtl.UInt<1>, input z: !firrtl.OpenVec<0, Probe<UInt<1>>>)
  firrtl.module @Gone(input %d: !firrtl.OpenBundle<d: Domain<@D>, f: FString>, output %y: !firrtl.UInt<1>) {
    %c = firrtl.constant 0 : !firrtl.UInt<1>
    firrtl.matchingconnect %y, %c : !firrtl.UInt<1>
  }
  firrtl.module @NoNewPort() {
    %e.x, %e.z = firrtl.instance "e" @Empty(input x: !firrtl.UInt<1>, input z: !firrtl.OpenVec<0, Probe<UInt<1>>>)
    %g.d, %g.y = firrtl.instance "g" @Gone(input d: !firrtl.OpenBundle<d: Domain<@D>, f: FString>, output y: !firrtl.UInt<1>)
    firrtl.matchingconnect %e.x, %g.y : !firrtl.UInt<1>
  }
}

// -----

// Symbols on hardware members move to the hardware value, with the field IDs
// of the closed type and visibility "public", in ascending field ID; a symbol
// on the whole value stays on the whole. Domain information follows every
// new port, renumbered after the split.
// CHECK-LABEL: firrtl.module @Syms(
// CHECK-SAME: input %d: !firrtl.Domain<@D>,
// CHECK-SAME: input %io: !firrtl.Bundle<a: UInt<1>, c: Vec<2, UInt<1>>> sym [<@whole, 0, public>, <@a, 1, public>, <@c1, 4, public>] domains [0],
// CHECK-SAME: input %io_b: !firrtl.Probe<UInt<1>> domains [0],
// CHECK-SAME: input %e: !firrtl.Domain<@D>,
// CHECK-SAME: output %o: !firrtl.UInt<1> domains [3])
// CHECK-NEXT: %w = firrtl.wire "w" sym [<@wx, 2, public>] : !firrtl.Bundle<q: UInt<1>, x: UInt<1>>
// CHECK-NEXT: %w_p = firrtl.wire "w_p" droppable : !firrtl.Probe<UInt<1>>
// CHECK-LABEL: firrtl.module @User(
// CHECK-NEXT: %s.d, %s.io, %s.io_b, %s.e, %s.o = firrtl.instance "s" @Syms(input d: !firrtl.Domain<@D>, input io: !firrtl.Bundle<a: UInt<1>, c: Vec<2, UInt<1>>> domains [0], input io_b: !firrtl.Probe<UInt<1>> domains [0], input e: !firrtl.Domain<@D>, output o: !firrtl.UInt<1> domains [3])
// CHECK-NEXT: firrtl.domain.define %s.d, %d
// CHECK-NEXT: firrtl.domain.define %s.e, %d
firrtl.circuit "Syms" {
  firrtl.domain @D()
  firrtl.module @Syms(input %d: !firrtl.Domain<@D>,
                      input %io: !firrtl.OpenBundle<a: UInt<1>, b: Probe<UInt<1>>, c: Vec<2, UInt<1>>> sym [<@c1, 5, private>, <@a, 1, private>, <@whole, 0, private>] domains [0],
                      input %e: !firrtl.Domain<@D>,
                      output %o: !firrtl.UInt<1> domains [2]) {
    %w = firrtl.wire "w" sym [<@wx, 3, private>] : !firrtl.OpenBundle<q: UInt<1>, p: Probe<UInt<1>>, x: UInt<1>>
  }
  firrtl.module @User(input %d: !firrtl.Domain<@D>) {
    %s.d, %s.io, %s.e, %s.o = firrtl.instance "s" @Syms(input d: !firrtl.Domain<@D>, input io: !firrtl.OpenBundle<a: UInt<1>, b: Probe<UInt<1>>, c: Vec<2, UInt<1>>> domains [0], input e: !firrtl.Domain<@D>, output o: !firrtl.UInt<1> domains [2])
    firrtl.domain.define %s.d, %d : !firrtl.Domain<@D>
    firrtl.domain.define %s.e, %d : !firrtl.Domain<@D>
  }
}
