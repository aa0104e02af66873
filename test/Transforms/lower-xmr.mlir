// RUN: norvex-opt %s --split-input-file --firrtl-lower-xmr --verify-each | FileCheck %s --implicit-check-not=firrtl.ref.
// RUN: norvex-opt %s --split-input-file --firrtl-lower-xmr --mlir-disable-threading | FileCheck %s

// A probe of a child's port: the path goes through the instance to the port;
// sub-references become a suffix, field step first.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK-NEXT: hw.hierpath private @[[P:.+]] [@Top::@c, @Child::@w]
// CHECK-NEXT: hw.hierpath private @[[V:.+]] [@Top::@c, @Child::@v]
// CHECK: firrtl.module private @Child(input %w: !firrtl.UInt<4> sym @w, input %v: !firrtl.Bundle<a: Vec<3, UInt<2>>> sym @v) {
// CHECK-NEXT: }
// CHECK: firrtl.instance "c" @Child(input w: !firrtl.UInt<4>, input v: !firrtl.Bundle<a: Vec<3, UInt<2>>>) sym @c
// CHECK-NEXT: %[[R0:.+]] = firrtl.xmr.deref @[[P]] : !firrtl.UInt<4>
// CHECK-NEXT: firrtl.matchingconnect %o, %[[R0]]
// CHECK-NEXT: %[[R1:.+]] = firrtl.xmr.deref @[[V]], ".a[2]" : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.matchingconnect %o2, %[[R1]]
firrtl.circuit "Top" {
  firrtl.module private @Child(input %w: !firrtl.UInt<4>, output %p: !firrtl.Probe<UInt<4>>,
                               input %v: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output %q: !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>) {
    %0 = firrtl.ref.send %w : (!firrtl.UInt<4>) -> !firrtl.Probe<UInt<4>>
    firrtl.ref.define %p, %0 : !firrtl.Probe<UInt<4>>, !firrtl.Probe<UInt<4>>
    %1 = firrtl.ref.send %v : (!firrtl.Bundle<a: Vec<3, UInt<2>>>) -> !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>
    firrtl.ref.define %q, %1 : !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>, !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>
  }
  firrtl.module @Top(input %i: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>, output %o2: !firrtl.UInt<2>) {
    %c.w, %c.p, %c.v, %c.q = firrtl.instance "c" @Child(input w: !firrtl.UInt<4>, output p: !firrtl.Probe<UInt<4>>, input v: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output q: !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>)
    %0 = firrtl.ref.resolve %c.p : (!firrtl.Probe<UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<4>
    %1 = firrtl.ref.sub %c.q[0] : (!firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>) -> !firrtl.Probe<Vec<3, UInt<2>>>
    %2 = firrtl.ref.sub %1[2] : (!firrtl.Probe<Vec<3, UInt<2>>>) -> !firrtl.Probe<UInt<2>>
    %3 = firrtl.ref.resolve %2 : (!firrtl.Probe<UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o2, %3 : !firrtl.UInt<2>
  }
}

// -----

// External modules, verbatim texts, memories, expressions, forces and
// zero-width probes.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK-NEXT: hw.hierpath private @[[E:.+]] [@Top::@e]
// CHECK-NEXT: hw.hierpath private @[[M:.+]] [@Top::@c, @Child::@m]
// CHECK-NEXT: hw.hierpath private @[[N:.+]] [@Top::@c, @Child::@[[NS:.+]]]
// CHECK-NEXT: hw.hierpath private @[[W:.+]] [@Top::@c, @Child::@w]
// CHECK-NEXT: firrtl.extmodule private @XExt() defname "X"
// CHECK-NEXT: firrtl.module private @Child(input %clock: !firrtl.Clock, input %x: !firrtl.UInt<4>) {
// The debug port goes, every other attribute of the memory stays.
// CHECK-NEXT: %m.r = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) sym @m
// CHECK-NEXT: firrtl.add
// CHECK-NEXT: %[[T:.+]] = firrtl.bits
// An expression without a name is carried by an unnamed node.
// CHECK-NEXT: firrtl.node "" %[[T]] droppable sym @[[NS]] : !firrtl.UInt<4>
// CHECK-NEXT: %w, %w_ref = firrtl.wire "w" forceable sym @w
// CHECK: firrtl.module @Top
// Forces and releases of one probe share one reference at the top.
// CHECK-NEXT: %[[REF:.+]] = firrtl.xmr.ref @[[W]] : !firrtl.RWProbe<UInt<4>>
// CHECK-NEXT: firrtl.instance "e" @XExt() sym @e
// CHECK-NEXT: firrtl.xmr.deref @[[E]], ".`ref_X_q" : !firrtl.UInt<4>
// CHECK: firrtl.xmr.deref "FOO" : !firrtl.UInt<1>
// CHECK: firrtl.instance "c" @Child(input clock: !firrtl.Clock, input x: !firrtl.UInt<4>) sym @c
// CHECK-NEXT: firrtl.xmr.deref @[[M]], ".Memory" : !firrtl.Vec<4, UInt<8>>
// CHECK: firrtl.xmr.deref @[[N]] : !firrtl.UInt<4>
// CHECK: firrtl.ref.force %clock, %en, %[[REF]], %x
// CHECK-NEXT: firrtl.ref.release %clock, %en, %[[REF]]
// CHECK-NEXT: %z = firrtl.wire "z" : !firrtl.UInt<0>
// CHECK-NEXT: firrtl.constant 0 : !firrtl.UInt<0>
// CHECK-NEXT: }
firrtl.circuit "Top" {
  firrtl.extmodule private @XExt(output q: !firrtl.Probe<UInt<4>>, output r: !firrtl.Probe<UInt<2>>) attributes {defname = "X"}
  firrtl.module private @Child(input %clock: !firrtl.Clock, input %x: !firrtl.UInt<4>, output %m: !firrtl.Probe<Vec<4, UInt<8>>>, output %n: !firrtl.Probe<UInt<4>>, output %rw: !firrtl.RWProbe<UInt<4>>) {
    %m.r, %m.dbg = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, dbg: !firrtl.Probe<Vec<4, UInt<8>>>)
    firrtl.ref.define %m, %m.dbg : !firrtl.Probe<Vec<4, UInt<8>>>, !firrtl.Probe<Vec<4, UInt<8>>>
    %sum = firrtl.add %x, %x : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<5>
    %t = firrtl.bits %sum, 3, 0 : (!firrtl.UInt<5>) -> !firrtl.UInt<4>
    %0 = firrtl.ref.send %t : (!firrtl.UInt<4>) -> !firrtl.Probe<UInt<4>>
    firrtl.ref.define %n, %0 : !firrtl.Probe<UInt<4>>, !firrtl.Probe<UInt<4>>
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %x : !firrtl.UInt<4>
    firrtl.ref.define %rw, %w_ref : !firrtl.RWProbe<UInt<4>>, !firrtl.RWProbe<UInt<4>>
  }
  firrtl.module @Top(input %clock: !firrtl.Clock, input %x: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>, output %o1: !firrtl.UInt<1>, output %mo: !firrtl.Vec<4, UInt<8>>, output %no: !firrtl.UInt<4>, input %en: !firrtl.UInt<1>) {
    %e.q, %e.r = firrtl.instance "e" @XExt(output q: !firrtl.Probe<UInt<4>>, output r: !firrtl.Probe<UInt<2>>)
    %0 = firrtl.ref.resolve %e.q : (!firrtl.Probe<UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<4>
    %v = firrtl.verbatim.expr "FOO" : () -> !firrtl.UInt<1>
    %1 = firrtl.ref.send %v : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    %2 = firrtl.ref.resolve %1 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o1, %2 : !firrtl.UInt<1>
    %c.clock, %c.x, %c.m, %c.n, %c.rw = firrtl.instance "c" @Child(input clock: !firrtl.Clock, input x: !firrtl.UInt<4>, output m: !firrtl.Probe<Vec<4, UInt<8>>>, output n: !firrtl.Probe<UInt<4>>, output rw: !firrtl.RWProbe<UInt<4>>)
    %3 = firrtl.ref.resolve %c.m : (!firrtl.Probe<Vec<4, UInt<8>>>) -> !firrtl.Vec<4, UInt<8>>
    firrtl.matchingconnect %mo, %3 : !firrtl.Vec<4, UInt<8>>
    %4 = firrtl.ref.resolve %c.n : (!firrtl.Probe<UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %no, %4 : !firrtl.UInt<4>
    firrtl.ref.force %clock, %en, %c.rw, %x : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<4>>, !firrtl.UInt<4>
    firrtl.ref.release %clock, %en, %c.rw : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<4>>
    %z = firrtl.wire "z" : !firrtl.UInt<0>
    %zs = firrtl.ref.send %z : (!firrtl.UInt<0>) -> !firrtl.Probe<UInt<0>>
    %zr = firrtl.ref.resolve %zs : (!firrtl.Probe<UInt<0>>) -> !firrtl.UInt<0>
  }
}

// -----

// A named expression is carried by a node "<name>_probe"; connections keep
// driving the sent value. A verbatim text with symbols or a second use goes
// through a node too. A read in the sending module has a one-element path.
// CHECK-LABEL: firrtl.circuit "Same"
// CHECK-NEXT: hw.hierpath private @[[A:.+]] [@Same::@[[AS:.+]]]
// CHECK-NEXT: hw.hierpath private @[[B:.+]] [@Same::@[[BS:.+]]]
// CHECK-NEXT: hw.hierpath private @[[C:.+]] [@Same::@[[CS:.+]]]
// CHECK-NEXT: hw.hierpath private @[[D:.+]] [@Same::@[[DS:.+]]]
// CHECK: %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<2>>
// CHECK-NEXT: %[[SUB:.+]] = firrtl.subfield %w[a]
// CHECK-NEXT: %w_a_probe = firrtl.node "w_a_probe" %[[SUB]] sym @[[AS]] : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.matchingconnect %[[SUB]], %x
// CHECK-NEXT: firrtl.xmr.deref @[[A]] : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.matchingconnect %o,
// CHECK-NEXT: %[[V1:.+]] = firrtl.verbatim.expr "A{{[{][{]}}0{{[}][}]}}" symbols [@Same]
// CHECK-NEXT: firrtl.node "" %[[V1]] droppable sym @[[BS]]
// CHECK-NEXT: firrtl.xmr.deref @[[B]] : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.matchingconnect %o1
// CHECK-NEXT: %[[V2:.+]] = firrtl.verbatim.expr "B"
// CHECK-NEXT: %[[V2N:.+]] = firrtl.node "" %[[V2]] droppable sym @[[CS]]
// CHECK-NEXT: firrtl.matchingconnect %o3, %[[V2N]]
// CHECK-NEXT: firrtl.xmr.deref @[[C]] : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.matchingconnect %o2
// CHECK-NEXT: %n = firrtl.node "n" %x sym @[[DS]]
// CHECK-NEXT: firrtl.xmr.deref @[[D]] : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.matchingconnect %o4
// CHECK-NEXT: }
firrtl.circuit "Same" {
  firrtl.module @Same(input %x: !firrtl.UInt<2>, output %o: !firrtl.UInt<2>, output %o1: !firrtl.UInt<1>, output %o2: !firrtl.UInt<1>, output %o3: !firrtl.UInt<1>, output %o4: !firrtl.UInt<2>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<2>>
    %0 = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<2>>) -> !firrtl.UInt<2>
    %1 = firrtl.ref.send %0 : (!firrtl.UInt<2>) -> !firrtl.Probe<UInt<2>>
    firrtl.matchingconnect %0, %x : !firrtl.UInt<2>
    %2 = firrtl.ref.resolve %1 : (!firrtl.Probe<UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o, %2 : !firrtl.UInt<2>
    %v1 = firrtl.verbatim.expr "A{{0}}" symbols [@Same] : () -> !firrtl.UInt<1>
    %3 = firrtl.ref.send %v1 : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    %4 = firrtl.ref.resolve %3 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o1, %4 : !firrtl.UInt<1>
    %v2 = firrtl.verbatim.expr "B" : () -> !firrtl.UInt<1>
    %5 = firrtl.ref.send %v2 : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.matchingconnect %o3, %v2 : !firrtl.UInt<1>
    %6 = firrtl.ref.resolve %5 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o2, %6 : !firrtl.UInt<1>
    %n = firrtl.node "n" %x : !firrtl.UInt<2>
    %7 = firrtl.ref.send %n : (!firrtl.UInt<2>) -> !firrtl.Probe<UInt<2>>
    %8 = firrtl.ref.resolve %7 : (!firrtl.Probe<UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o4, %8 : !firrtl.UInt<2>
  }
}

// -----

// A probe arriving through an input port is rooted where it was sent; a
// module instantiated twice with output probes only gets one chain per
// instance; an rwprobe of a port names the port; a zero-width force goes.
// CHECK-LABEL: firrtl.circuit "In"
// CHECK-NEXT: hw.hierpath private @[[IN:.+]] [@In::@x]
// CHECK-NEXT: hw.hierpath private @[[L1:.+]] [@In::@l1, @Leaf::@y]
// CHECK-NEXT: hw.hierpath private @[[L2:.+]] [@In::@l2, @Leaf::@y]
// CHECK: firrtl.module private @Reader(output %o: !firrtl.UInt<2>, input %clock: !firrtl.Clock) {
// CHECK-NEXT: %[[R:.+]] = firrtl.xmr.deref @[[IN]] : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.matchingconnect %o, %[[R]]
// CHECK-NEXT: %z, %z_ref = firrtl.wire "z" forceable : !firrtl.UInt<0>
// CHECK-NOT: firrtl.ref.force
// CHECK: firrtl.module private @Leaf
// CHECK: firrtl.module @In(input %x: !firrtl.UInt<2> sym @x
// CHECK: firrtl.instance "r" @Reader(output o: !firrtl.UInt<2>, input clock: !firrtl.Clock)
// CHECK: firrtl.instance "l1" @Leaf(input y: !firrtl.UInt<2>) sym @l1
// CHECK-NEXT: firrtl.instance "l2" @Leaf(input y: !firrtl.UInt<2>) sym @l2
// CHECK-NEXT: firrtl.xmr.deref @[[L1]]
// CHECK-NEXT: firrtl.xmr.deref @[[L2]]
firrtl.circuit "In" {
  firrtl.module private @Reader(input %p: !firrtl.Probe<UInt<2>>, output %o: !firrtl.UInt<2>, input %clock: !firrtl.Clock) {
    %0 = firrtl.ref.resolve %p : (!firrtl.Probe<UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<2>
    %z, %z_ref = firrtl.wire "z" forceable : !firrtl.UInt<0>
    %c0 = firrtl.constant 0 : !firrtl.UInt<0>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    firrtl.ref.force %clock, %c1, %z_ref, %c0 : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<0>>, !firrtl.UInt<0>
  }
  firrtl.module private @Leaf(input %y: !firrtl.UInt<2>, output %q: !firrtl.RWProbe<UInt<2>>) {
    %0 = firrtl.rwprobe @Leaf::@y : !firrtl.RWProbe<UInt<2>>
    firrtl.ref.define %q, %0 : !firrtl.RWProbe<UInt<2>>, !firrtl.RWProbe<UInt<2>>
  }
  firrtl.module @In(input %x: !firrtl.UInt<2>, input %clock: !firrtl.Clock, output %o1: !firrtl.UInt<2>, output %o2: !firrtl.UInt<2>) {
    %r.p, %r.o, %r.clock = firrtl.instance "r" @Reader(input p: !firrtl.Probe<UInt<2>>, output o: !firrtl.UInt<2>, input clock: !firrtl.Clock)
    %0 = firrtl.ref.send %x : (!firrtl.UInt<2>) -> !firrtl.Probe<UInt<2>>
    firrtl.ref.define %r.p, %0 : !firrtl.Probe<UInt<2>>, !firrtl.Probe<UInt<2>>
    %l1.y, %l1.q = firrtl.instance "l1" @Leaf(input y: !firrtl.UInt<2>, output q: !firrtl.RWProbe<UInt<2>>)
    %l2.y, %l2.q = firrtl.instance "l2" @Leaf(input y: !firrtl.UInt<2>, output q: !firrtl.RWProbe<UInt<2>>)
    %1 = firrtl.ref.resolve %l1.q : (!firrtl.RWProbe<UInt<2>>) -> !firrtl.UInt<2>
    %2 = firrtl.ref.resolve %l2.q : (!firrtl.RWProbe<UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o1, %1 : !firrtl.UInt<2>
    firrtl.matchingconnect %o2, %2 : !firrtl.UInt<2>
  }
}

// -----

// A memory loses only its debug port: the read-under-write behaviour, the
// initial contents, the prefix, the symbol and the annotations stay.
// CHECK-LABEL: firrtl.circuit "Mem"
// CHECK: %m.r = firrtl.mem "m" depth 4 latency 1, 1 ruw new (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>> annotations [{class = "P"}]) init <"f.hex", binary, inline> prefix "P_" sym @m annotations [{class = "M"}]
// CHECK-NEXT: %[[D:.+]] = firrtl.xmr.deref @{{.+}}, ".Memory" : !firrtl.Vec<4, UInt<8>>
// CHECK-NEXT: firrtl.matchingconnect %o, %[[D]]
firrtl.circuit "Mem" {
  firrtl.module @Mem(output %o: !firrtl.Vec<4, UInt<8>>) {
    %m.r, %m.dbg = firrtl.mem "m" depth 4 latency 1, 1 ruw new (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>> annotations [{class = "P"}], dbg: !firrtl.Probe<Vec<4, UInt<8>>>) init <"f.hex", binary, inline> prefix "P_" sym @m annotations [{class = "M"}]
    %0 = firrtl.ref.resolve %m.dbg : (!firrtl.Probe<Vec<4, UInt<8>>>) -> !firrtl.Vec<4, UInt<8>>
    firrtl.matchingconnect %o, %0 : !firrtl.Vec<4, UInt<8>>
  }
}

// -----

// A force of the same probe from another module gets a reference of its own;
// a zero-width read needs no send.
// CHECK-LABEL: firrtl.circuit "Forces"
// CHECK-NEXT: hw.hierpath private @[[A:.+]] [@Mid::@l, @Leaf::@w]
// CHECK-NEXT: hw.hierpath private @[[B:.+]] [@Forces::@m, @Mid::@l, @Leaf::@w]
// CHECK: firrtl.module private @Mid(
// CHECK-NEXT: %[[RA:.+]] = firrtl.xmr.ref @[[A]] : !firrtl.RWProbe<UInt<1>>
// CHECK: firrtl.ref.force %clock, %en, %[[RA]], %en
// CHECK: firrtl.module @Forces(
// CHECK-NEXT: %[[RB:.+]] = firrtl.xmr.ref @[[B]] : !firrtl.RWProbe<UInt<1>>
// CHECK: firrtl.ref.release %clock, %en, %[[RB]]
// CHECK-NEXT: %[[Z:.+]] = firrtl.constant 0 : !firrtl.UInt<0>
// CHECK-NEXT: firrtl.matchingconnect %o, %[[Z]]
firrtl.circuit "Forces" {
  firrtl.module private @Leaf(output %p: !firrtl.RWProbe<UInt<1>>, input %zp: !firrtl.Probe<UInt<0>>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<1>
    firrtl.ref.define %p, %w_ref : !firrtl.RWProbe<UInt<1>>, !firrtl.RWProbe<UInt<1>>
  }
  firrtl.module private @Mid(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, output %p: !firrtl.RWProbe<UInt<1>>) {
    %l.p, %l.zp = firrtl.instance "l" @Leaf(output p: !firrtl.RWProbe<UInt<1>>, input zp: !firrtl.Probe<UInt<0>>)
    firrtl.ref.force %clock, %en, %l.p, %en : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
    firrtl.ref.define %p, %l.p : !firrtl.RWProbe<UInt<1>>, !firrtl.RWProbe<UInt<1>>
  }
  firrtl.module @Forces(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %zp: !firrtl.Probe<UInt<0>>, output %o: !firrtl.UInt<0>) {
    %m.clock, %m.en, %m.p = firrtl.instance "m" @Mid(input clock: !firrtl.Clock, input en: !firrtl.UInt<1>, output p: !firrtl.RWProbe<UInt<1>>)
    firrtl.ref.release %clock, %en, %m.p : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>
    %0 = firrtl.ref.resolve %zp : (!firrtl.Probe<UInt<0>>) -> !firrtl.UInt<0>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<0>
  }
}

// -----

// Sub-references that only find their origin through a later one resolve in
// further sweeps.
// CHECK-LABEL: firrtl.circuit "Sweep"
// CHECK-NEXT: hw.hierpath private @[[P:.+]] [@Sweep::@x]
// CHECK: firrtl.xmr.deref @[[P]], "[1][0]" : !firrtl.UInt<1>
firrtl.circuit "Sweep" {
  firrtl.module @Sweep(input %x: !firrtl.Vec<2, Vec<2, UInt<1>>>, output %o: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" : !firrtl.Probe<Vec<2, UInt<1>>>
    %s2 = firrtl.ref.sub %w[0] : (!firrtl.Probe<Vec<2, UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %0 = firrtl.ref.send %x : (!firrtl.Vec<2, Vec<2, UInt<1>>>) -> !firrtl.Probe<Vec<2, Vec<2, UInt<1>>>>
    %s1 = firrtl.ref.sub %0[1] : (!firrtl.Probe<Vec<2, Vec<2, UInt<1>>>>) -> !firrtl.Probe<Vec<2, UInt<1>>>
    firrtl.ref.define %w, %s1 : !firrtl.Probe<Vec<2, UInt<1>>>, !firrtl.Probe<Vec<2, UInt<1>>>
    %1 = firrtl.ref.resolve %s2 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %1 : !firrtl.UInt<1>
  }
}
