// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl-imdeadcodeelim)' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl-imdeadcodeelim)' -o %t.par
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-imdeadcodeelim)' -o %t.seq
// RUN: diff %t.par %t.seq

// Outputs driven only by a constant or an invalid value are forwarded to
// every instance, and the ports go. The constant is made at the result's
// type: a UInt<2> 2 legally connected to a UInt<8> output reads as a UInt<8>
// 2, an SInt<2> -1 as an SInt<8> -1, so matching connects of the results
// still verify. A DontTouch output and an output of unknown width stay.
// CHECK-LABEL: firrtl.circuit "Forward"
// CHECK:         firrtl.module @Forward(
// CHECK-NEXT:      %[[C2:.+]] = firrtl.constant 2 : !firrtl.UInt<8>
// CHECK-NEXT:      %[[INV:.+]] = firrtl.invalidvalue : !firrtl.UInt<8>
// CHECK-NEXT:      %[[M1:.+]] = firrtl.constant -1 : !firrtl.SInt<8>
// CHECK-NEXT:      %k.z, %k.w = firrtl.instance "k" @Konst(output z: !firrtl.UInt<8>, output w: !firrtl.UInt)
// CHECK-NEXT:      firrtl.matchingconnect %a, %[[C2]] : !firrtl.UInt<8>
// CHECK-NEXT:      firrtl.matchingconnect %b, %[[INV]] : !firrtl.UInt<8>
// CHECK-NEXT:      firrtl.matchingconnect %c, %k.z : !firrtl.UInt<8>
// CHECK-NEXT:      firrtl.matchingconnect %d, %[[M1]] : !firrtl.SInt<8>
// CHECK-NEXT:      firrtl.connect %e, %k.w : !firrtl.UInt, !firrtl.UInt
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Konst(output %z: !firrtl.UInt<8> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], output %w: !firrtl.UInt) {
// CHECK-NEXT:      %[[C3:.+]] = firrtl.constant 3 : !firrtl.UInt<8>
// CHECK-NEXT:      firrtl.matchingconnect %z, %[[C3]] : !firrtl.UInt<8>
// CHECK-NEXT:      %[[C1:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK-NEXT:      firrtl.connect %w, %[[C1]] : !firrtl.UInt, !firrtl.UInt<1>
// CHECK-NEXT:    }
firrtl.circuit "Forward" {
  firrtl.module @Forward(output %a: !firrtl.UInt<8>, output %b: !firrtl.UInt<8>, output %c: !firrtl.UInt<8>, output %d: !firrtl.SInt<8>, output %e: !firrtl.UInt) {
    %k.x, %k.y, %k.z, %k.s, %k.w = firrtl.instance "k" @Konst(output x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>, output z: !firrtl.UInt<8>, output s: !firrtl.SInt<8>, output w: !firrtl.UInt)
    firrtl.matchingconnect %a, %k.x : !firrtl.UInt<8>
    firrtl.matchingconnect %b, %k.y : !firrtl.UInt<8>
    firrtl.matchingconnect %c, %k.z : !firrtl.UInt<8>
    firrtl.matchingconnect %d, %k.s : !firrtl.SInt<8>
    firrtl.connect %e, %k.w : !firrtl.UInt, !firrtl.UInt
  }
  firrtl.module private @Konst(output %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>, output %z: !firrtl.UInt<8> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], output %s: !firrtl.SInt<8>, output %w: !firrtl.UInt) {
    %c2 = firrtl.constant 2 : !firrtl.UInt<2>
    firrtl.connect %x, %c2 : !firrtl.UInt<8>, !firrtl.UInt<2>
    %inv = firrtl.invalidvalue : !firrtl.UInt<8>
    firrtl.matchingconnect %y, %inv : !firrtl.UInt<8>
    %c3 = firrtl.constant 3 : !firrtl.UInt<8>
    firrtl.matchingconnect %z, %c3 : !firrtl.UInt<8>
    %m1 = firrtl.constant -1 : !firrtl.SInt<2>
    firrtl.connect %s, %m1 : !firrtl.SInt<8>, !firrtl.SInt<2>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    firrtl.connect %w, %c1 : !firrtl.UInt, !firrtl.UInt<1>
  }
}

// -----

// A public module keeps all its ports, a private one loses every dead port
// (and the instances the matching results). An output that is alive inside
// (a printf reads it) but that no instance reads becomes a wire. A dead
// instance whose input result is still read is replaced by a wire; its dead
// results vanish with their users. Droppable declarations nothing live reads
// go; named ones stay with their drivers. The emptied module of the dead
// instance is removed.
// CHECK-LABEL: firrtl.circuit "Ports"
// CHECK:         firrtl.module @Ports(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %x: !firrtl.UInt<4>, input %unused: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
// CHECK-NEXT:      %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<4>, output y: !firrtl.UInt<4>)
// CHECK-NEXT:      firrtl.matchingconnect %c.x, %x : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %y, %c.y : !firrtl.UInt<4>
// CHECK-NEXT:      %p.clock, %p.en = firrtl.instance "p" @Printer(input clock: !firrtl.Clock, input en: !firrtl.UInt<1>)
// CHECK-NEXT:      firrtl.matchingconnect %p.clock, %clock : !firrtl.Clock
// CHECK-NEXT:      firrtl.matchingconnect %p.en, %en : !firrtl.UInt<1>
// CHECK-NEXT:      %[[W:.+]] = firrtl.wire "" droppable : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %[[W]], %x : !firrtl.UInt<4>
// CHECK-NEXT:      %named = firrtl.node "named" %[[W]] : !firrtl.UInt<4>
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Child(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
// CHECK-NEXT:      %keep = firrtl.wire "keep" : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %keep, %x : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %y, %x : !firrtl.UInt<4>
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Printer(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
// CHECK-NEXT:      %[[PW:.+]] = firrtl.wire "" droppable : !firrtl.UInt<1>
// CHECK-NEXT:      firrtl.printf %clock, %en, "v"(%[[PW]]) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
// CHECK-NEXT:      firrtl.matchingconnect %[[PW]], %en : !firrtl.UInt<1>
// CHECK-NEXT:    }
// CHECK-NEXT:  }
// CHECK-NEXT: }
firrtl.circuit "Ports" {
  firrtl.module @Ports(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %x: !firrtl.UInt<4>, input %unused: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
    %c.x, %c.unused, %c.y, %c.z = firrtl.instance "c" @Child(input x: !firrtl.UInt<4>, input unused: !firrtl.UInt<4>, output y: !firrtl.UInt<4>, output z: !firrtl.UInt<4>)
    firrtl.matchingconnect %c.x, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %c.unused, %unused : !firrtl.UInt<4>
    firrtl.matchingconnect %y, %c.y : !firrtl.UInt<4>
    %p.clock, %p.en, %p.v = firrtl.instance "p" @Printer(input clock: !firrtl.Clock, input en: !firrtl.UInt<1>, output v: !firrtl.UInt<1>)
    firrtl.matchingconnect %p.clock, %clock : !firrtl.Clock
    firrtl.matchingconnect %p.en, %en : !firrtl.UInt<1>
    %s.a, %s.b = firrtl.instance "s" @Sink(input a: !firrtl.UInt<4>, output b: !firrtl.UInt<4>)
    firrtl.matchingconnect %s.a, %x : !firrtl.UInt<4>
    %named = firrtl.node "named" %s.a : !firrtl.UInt<4>
    %dead = firrtl.node "dead" %s.b droppable : !firrtl.UInt<4>
  }
  firrtl.module private @Child(input %x: !firrtl.UInt<4>, input %unused: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>, output %z: !firrtl.UInt<4>) {
    %keep = firrtl.wire "keep" : !firrtl.UInt<4>
    firrtl.matchingconnect %keep, %x : !firrtl.UInt<4>
    %drop = firrtl.wire "drop" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %drop, %unused : !firrtl.UInt<4>
    firrtl.matchingconnect %y, %x : !firrtl.UInt<4>
    %sum = firrtl.add %x, %unused : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<5>
    %t = firrtl.bits %sum, 3, 0 : (!firrtl.UInt<5>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %z, %t : !firrtl.UInt<4>
  }
  firrtl.module private @Printer(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>, output %v: !firrtl.UInt<1>) {
    firrtl.printf %clock, %en, "v"(%v) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.matchingconnect %v, %en : !firrtl.UInt<1>
  }
  firrtl.module private @Sink(input %a: !firrtl.UInt<4>, output %b: !firrtl.UInt<4>) {
    %sum = firrtl.add %a, %a : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<5>
    %t = firrtl.bits %sum, 3, 0 : (!firrtl.UInt<5>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %b, %t : !firrtl.UInt<4>
  }
}

// -----

// A module nothing reaches goes, whatever it holds: here a printf and an
// instance of a module that is used elsewhere and loses a port, so its
// instance records must not outlive it. Children emptied by the rewrite go
// in the empty-module sweep, parents after children: Mid only held a dead
// instance of Leaf, and both go in the same sweep.
// CHECK-LABEL: firrtl.circuit "Unreached"
// CHECK:         firrtl.module @Unreached(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
// CHECK-NEXT:      %c.x, %c.y = firrtl.instance "c" @C(input x: !firrtl.UInt<4>, output y: !firrtl.UInt<4>)
// CHECK-NEXT:      firrtl.matchingconnect %c.x, %x : !firrtl.UInt<4>
// CHECK-NEXT:      firrtl.matchingconnect %y, %c.y : !firrtl.UInt<4>
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @C(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
// CHECK-NEXT:      firrtl.matchingconnect %y, %x : !firrtl.UInt<4>
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Unreached" {
  firrtl.module @Unreached(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
    %c.x, %c.dead, %c.y = firrtl.instance "c" @C(input x: !firrtl.UInt<4>, input dead: !firrtl.UInt<4>, output y: !firrtl.UInt<4>)
    firrtl.matchingconnect %c.x, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %c.dead, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %y, %c.y : !firrtl.UInt<4>
    firrtl.instance "m" @Mid()
  }
  firrtl.module private @U(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %c.x, %c.dead, %c.y = firrtl.instance "c" @C(input x: !firrtl.UInt<4>, input dead: !firrtl.UInt<4>, output y: !firrtl.UInt<4>)
    firrtl.printf %clock, %en, "unreached" : !firrtl.Clock, !firrtl.UInt<1>
  }
  firrtl.module private @C(input %x: !firrtl.UInt<4>, input %dead: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<4>
  }
  firrtl.module private @Mid() {
    firrtl.instance "l" @Leaf()
  }
  firrtl.module private @Leaf() {}
}

// -----

// Annotations: a port annotation keeps its port, module and path alive; a
// non-local one whose path is gone is removed, a local one stays. The dead
// instance d takes its path and its emptied module with it. A private path ending at a module lives exactly
// while the instance leading to it does (or something names it); paths
// ending at a declaration, and public paths, always live.
// CHECK-LABEL: firrtl.circuit "Paths"
// CHECK-NEXT:    hw.hierpath private @live [@Paths::@a, @A]
// CHECK-NEXT:    hw.hierpath private @named [@Paths::@b, @B]
// CHECK-NEXT:    hw.hierpath private @component [@Paths::@b, @B::@w]
// CHECK-NEXT:    hw.hierpath @public [@Paths::@b, @B]
// CHECK-NEXT:    firrtl.module @Paths(
// CHECK-NEXT:      %a.x = firrtl.instance "a" @A(input x: !firrtl.UInt<1>) sym @a
// CHECK-NEXT:      firrtl.matchingconnect %a.x, %x
// CHECK-NEXT:      firrtl.instance "b" @B() sym @b
// CHECK-NEXT:      firrtl.verbatim.wire "x" {symbols = [@named]}
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @A(input %x: !firrtl.UInt<1> annotations [{class = "norvex.test", norvex.nonlocal = @live}, {class = "norvex.local"}]) {
// CHECK-NEXT:      %n = firrtl.node "n" %x
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @B() {
// CHECK-NEXT:      %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Paths" {
  hw.hierpath private @live [@Paths::@a, @A]
  hw.hierpath private @dead [@Paths::@d, @D]
  hw.hierpath private @named [@Paths::@b, @B]
  hw.hierpath private @component [@Paths::@b, @B::@w]
  hw.hierpath @public [@Paths::@b, @B]
  firrtl.module @Paths(input %x: !firrtl.UInt<1>) {
    %a.x = firrtl.instance "a" @A(input x: !firrtl.UInt<1>) sym @a
    firrtl.matchingconnect %a.x, %x : !firrtl.UInt<1>
    %d.x = firrtl.instance "d" @D(input x: !firrtl.UInt<1>) sym @d
    firrtl.matchingconnect %d.x, %x : !firrtl.UInt<1>
    firrtl.instance "b" @B() sym @b
    %v = firrtl.verbatim.wire "x" {symbols = [@named]} : () -> !firrtl.UInt<1>
  }
  firrtl.module private @A(input %x: !firrtl.UInt<1> annotations [{class = "norvex.test", norvex.nonlocal = @live}, {class = "norvex.gone", norvex.nonlocal = @missing}, {class = "norvex.local"}]) {
    %n = firrtl.node "n" %x : !firrtl.UInt<1>
  }
  firrtl.module private @D(input %x: !firrtl.UInt<1>) {
    %n = firrtl.node "n" %x droppable : !firrtl.UInt<1>
  }
  firrtl.module private @B() {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
  }
}

// -----

// Roots: a module named by a symbol from an operation other than an
// instance lives and runs although nothing instantiates it; an external
// module may read all its inputs; a forceable wire lives through its probe;
// a named memory lives; the alternatives of an instance choice keep all
// their ports; operations with side effects keep what they read, also in
// the regions of a when.
// CHECK-LABEL: firrtl.circuit "Roots"
// CHECK:         firrtl.module @Roots(
// CHECK-NEXT:      %e.in, %e.out = firrtl.instance "e" @Ext(
// CHECK-NEXT:      firrtl.matchingconnect %e.in, %x
// CHECK-NEXT:      %f, %f_ref = firrtl.wire "f" droppable forceable
// CHECK-NEXT:      firrtl.matchingconnect %f, %x
// CHECK-NEXT:      firrtl.ref.define %p, %f_ref
// CHECK-NEXT:      %ch.a, %ch.b = firrtl.instancechoice "ch" @Alt alternatives [@Opt::@X -> @Alt2] (input a: !firrtl.UInt<4>, output b: !firrtl.UInt<4>)
// CHECK-NEXT:      firrtl.when %c
// CHECK-NEXT:        firrtl.not %x
// CHECK-NEXT:        firrtl.bits
// CHECK-NEXT:        firrtl.printf
// CHECK-NEXT:      }
// CHECK-NEXT:      firrtl.verbatim.wire "x" {symbols = [@Keep]}
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.extmodule private @Ext(
// CHECK-NEXT:    firrtl.module private @Alt(input %a: !firrtl.UInt<4>, output %b: !firrtl.UInt<4>) {
// CHECK-NEXT:      firrtl.matchingconnect %b, %a
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Alt2(input %a: !firrtl.UInt<4>, output %b: !firrtl.UInt<4>) {
// CHECK-NEXT:      firrtl.matchingconnect %b, %a
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Keep(input %x: !firrtl.UInt<4>) {
// CHECK-NEXT:      %n = firrtl.node "n" %x
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Roots" {
  firrtl.option @Opt {
    firrtl.option.case @X
  }
  firrtl.module @Roots(input %clock: !firrtl.Clock, input %c: !firrtl.UInt<1>, input %x: !firrtl.UInt<4>, output %p: !firrtl.RWProbe<UInt<4>>) {
    %e.in, %e.out = firrtl.instance "e" @Ext(input in: !firrtl.UInt<4>, output out: !firrtl.UInt<4>)
    firrtl.matchingconnect %e.in, %x : !firrtl.UInt<4>
    %f, %f_ref = firrtl.wire "f" droppable forceable : !firrtl.UInt<4>
    firrtl.matchingconnect %f, %x : !firrtl.UInt<4>
    firrtl.ref.define %p, %f_ref : !firrtl.RWProbe<UInt<4>>
    %g, %g_ref = firrtl.wire "g" droppable forceable : !firrtl.UInt<4>
    firrtl.matchingconnect %g, %x : !firrtl.UInt<4>
    %ch.a, %ch.b = firrtl.instancechoice "ch" @Alt alternatives [@Opt::@X -> @Alt2] (input a: !firrtl.UInt<4>, output b: !firrtl.UInt<4>)
    firrtl.when %c : !firrtl.UInt<1> {
      %y = firrtl.not %x : (!firrtl.UInt<4>) -> !firrtl.UInt<4>
      %en = firrtl.bits %y, 0, 0 : (!firrtl.UInt<4>) -> !firrtl.UInt<1>
      firrtl.printf %clock, %en, "in when" : !firrtl.Clock, !firrtl.UInt<1>
    }
    %v = firrtl.verbatim.wire "x" {symbols = [@Keep]} : () -> !firrtl.UInt<1>
  }
  firrtl.extmodule private @Ext(input in: !firrtl.UInt<4>, output out: !firrtl.UInt<4>)
  firrtl.module private @Alt(input %a: !firrtl.UInt<4>, output %b: !firrtl.UInt<4>) {
    firrtl.matchingconnect %b, %a : !firrtl.UInt<4>
  }
  firrtl.module private @Alt2(input %a: !firrtl.UInt<4>, output %b: !firrtl.UInt<4>) {
    firrtl.matchingconnect %b, %a : !firrtl.UInt<4>
  }
  firrtl.module private @Keep(input %x: !firrtl.UInt<4>) {
    %n = firrtl.node "n" %x : !firrtl.UInt<4>
  }
}

// -----

// A live port keeps the domain ports its domain information lists; a dead
// port with a domain takes nothing with it. A domain port itself lists
// nothing.
// CHECK-LABEL: firrtl.circuit "Domains"
// CHECK:         %c.d, %c.x, %c.y = firrtl.instance "c" @C(input d: !firrtl.Domain<@D>, input x: !firrtl.UInt<1> domains [0], output y: !firrtl.UInt<1> domains [0])
// CHECK:         firrtl.module private @C(input %d: !firrtl.Domain<@D>, input %x: !firrtl.UInt<1> domains [0], output %y: !firrtl.UInt<1> domains [0])
firrtl.circuit "Domains" {
  firrtl.domain @D()
  firrtl.module @Domains(input %d: !firrtl.Domain<@D>, input %e: !firrtl.Domain<@D>, input %x: !firrtl.UInt<1> domains [0], output %y: !firrtl.UInt<1> domains [0]) {
    %c.d, %c.e, %c.x, %c.dead, %c.y = firrtl.instance "c" @C(input d: !firrtl.Domain<@D>, input e: !firrtl.Domain<@D>, input x: !firrtl.UInt<1> domains [0], input dead: !firrtl.UInt<1> domains [1], output y: !firrtl.UInt<1> domains [0])
    firrtl.domain.define %c.d, %d : !firrtl.Domain<@D>
    firrtl.domain.define %c.e, %e : !firrtl.Domain<@D>
    firrtl.matchingconnect %c.x, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %c.dead, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %y, %c.y : !firrtl.UInt<1>
  }
  firrtl.module private @C(input %d: !firrtl.Domain<@D>, input %e: !firrtl.Domain<@D>, input %x: !firrtl.UInt<1> domains [0], input %dead: !firrtl.UInt<1> domains [1], output %y: !firrtl.UInt<1> domains [0]) {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<1>
  }
}

// -----

// A memory lives as a whole once one of its ports is read: the write port
// stays with it. A droppable memory nothing reads goes with its connects.
// CHECK-LABEL: firrtl.circuit "Mems"
// CHECK:         %m.r, %m.w = firrtl.mem "m"
// CHECK-NEXT:    firrtl.subfield %m.r[addr]
// CHECK-NEXT:    firrtl.matchingconnect
// CHECK-NEXT:    firrtl.subfield %m.r[data]
// CHECK-NEXT:    firrtl.matchingconnect %o
// CHECK-NEXT:    firrtl.subfield %m.w[addr]
// CHECK-NEXT:    firrtl.matchingconnect
// CHECK-NEXT:  }
firrtl.circuit "Mems" {
  firrtl.module @Mems(input %clock: !firrtl.Clock, input %a: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %m.r, %m.w = firrtl.mem "m" droppable depth 2 latency 0, 1 ruw old (r: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>, w: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>)
    %r.addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r.addr, %a : !firrtl.UInt<1>
    %r.data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %r.data : !firrtl.UInt<1>
    %w.addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %w.addr, %a : !firrtl.UInt<1>
    %d.r = firrtl.mem "d" droppable depth 2 latency 0, 1 ruw old (r: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>)
    %d.addr = firrtl.subfield %d.r[addr] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %d.addr, %a : !firrtl.UInt<1>
  }
}
