// RUN: norvex-opt %s --firrtl-probes-to-signals --verify-each | FileCheck %s --implicit-check-not=firrtl.ref.
// RUN: norvex-opt %s --firrtl-probes-to-signals --mlir-disable-threading | FileCheck %s --implicit-check-not=firrtl.ref.

// Probe ports take the probed type and are driven at the end of the body;
// a forceable wire loses its probe result.
// CHECK-LABEL: firrtl.module private @Child(input %x: !firrtl.UInt<4>, output %p: !firrtl.UInt<4>, input %v: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output %q: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output %rw: !firrtl.UInt<4>) {
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.UInt<4>
// CHECK-NEXT: firrtl.matchingconnect %w, %x
// CHECK-NEXT: firrtl.matchingconnect %p, %x
// CHECK-NEXT: firrtl.matchingconnect %q, %v
// CHECK-NEXT: firrtl.matchingconnect %rw, %w
// CHECK-NEXT: }
// Instances are cloned with plain results; sub-references become sub-field
// and sub-index accesses; a read in the sending module is the value itself.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NEXT: %c.x, %c.p, %c.v, %c.q, %c.rw = firrtl.instance "c" @Child(input x: !firrtl.UInt<4>, output p: !firrtl.UInt<4>, input v: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output q: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output rw: !firrtl.UInt<4>)
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %c.q[a]
// CHECK-NEXT: firrtl.matchingconnect %c.x, %i
// CHECK-NEXT: firrtl.matchingconnect %c.v, %v
// CHECK-NEXT: firrtl.matchingconnect %o, %c.p
// CHECK-NEXT: %[[E:.+]] = firrtl.subindex %[[A]][2]
// CHECK-NEXT: firrtl.matchingconnect %o2, %[[E]]
// CHECK-NEXT: firrtl.matchingconnect %o3, %c.rw
// CHECK-NEXT: firrtl.matchingconnect %o4, %i
// CHECK-NEXT: }
// A module without probes is left alone.
// CHECK-LABEL: firrtl.module private @Plain(
// CHECK-NEXT: firrtl.matchingconnect %y, %x
// CHECK-NEXT: }
// A read-write probe of a port field reads that field.
// CHECK-LABEL: firrtl.module private @RW(
// CHECK-NEXT: %[[XA:.+]] = firrtl.subfield %x[a]
// CHECK-NEXT: %n = firrtl.node "n" %x : !firrtl.Bundle<a: UInt<1>>
// CHECK-NEXT: firrtl.matchingconnect %o, %[[XA]]
// CHECK-NEXT: }
// A tap of a combinational memory becomes one read port per element on the
// common clock and a vector of their data.
// CHECK-LABEL: firrtl.module private @Tap(
// CHECK-NEXT: %[[W:.+]] = firrtl.wire "" droppable : !firrtl.Vec<4, UInt<8>>
// CHECK-NEXT: %cm = chirrtl.combmem
// CHECK-NEXT: chirrtl.memoryport "rd"
// CHECK-NEXT: chirrtl.memoryportaccess
// CHECK-NEXT: firrtl.matchingconnect %o, %[[W]]
// CHECK-NEXT: %memTap_0, %memTap_0_port = chirrtl.memoryport "memTap_0" read %cm
// CHECK-NEXT: %[[I0:.+]] = firrtl.constant 0 : !firrtl.UInt{{$}}
// CHECK-NEXT: chirrtl.memoryportaccess %memTap_0_port[%[[I0]]], %clock
// CHECK-NEXT: %memTap_1, %memTap_1_port = chirrtl.memoryport "memTap_1" read %cm
// CHECK-NEXT: firrtl.constant 1
// CHECK-NEXT: chirrtl.memoryportaccess %memTap_1_port
// CHECK-NEXT: %memTap_2, %memTap_2_port = chirrtl.memoryport "memTap_2" read %cm
// CHECK-NEXT: firrtl.constant 2
// CHECK-NEXT: chirrtl.memoryportaccess %memTap_2_port
// CHECK-NEXT: %memTap_3, %memTap_3_port = chirrtl.memoryport "memTap_3" read %cm
// CHECK-NEXT: firrtl.constant 3
// CHECK-NEXT: chirrtl.memoryportaccess %memTap_3_port
// CHECK-NEXT: %[[V:.+]] = firrtl.vectorcreate %memTap_0, %memTap_1, %memTap_2, %memTap_3
// CHECK-NEXT: firrtl.matchingconnect %[[W]], %[[V]]
// CHECK-NEXT: }
firrtl.circuit "Top" {
  firrtl.module private @Child(input %x: !firrtl.UInt<4>, output %p: !firrtl.Probe<UInt<4>>, input %v: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output %q: !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>, output %rw: !firrtl.RWProbe<UInt<4>>) {
    %0 = firrtl.ref.send %x : (!firrtl.UInt<4>) -> !firrtl.Probe<UInt<4>>
    firrtl.ref.define %p, %0 : !firrtl.Probe<UInt<4>>, !firrtl.Probe<UInt<4>>
    %1 = firrtl.ref.send %v : (!firrtl.Bundle<a: Vec<3, UInt<2>>>) -> !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>
    firrtl.ref.define %q, %1 : !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>, !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %x : !firrtl.UInt<4>
    firrtl.ref.define %rw, %w_ref : !firrtl.RWProbe<UInt<4>>, !firrtl.RWProbe<UInt<4>>
  }
  firrtl.module @Top(input %i: !firrtl.UInt<4>, input %v: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output %o: !firrtl.UInt<4>, output %o2: !firrtl.UInt<2>, output %o3: !firrtl.UInt<4>, output %o4: !firrtl.UInt<4>) {
    %c.x, %c.p, %c.v, %c.q, %c.rw = firrtl.instance "c" @Child(input x: !firrtl.UInt<4>, output p: !firrtl.Probe<UInt<4>>, input v: !firrtl.Bundle<a: Vec<3, UInt<2>>>, output q: !firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>, output rw: !firrtl.RWProbe<UInt<4>>)
    firrtl.matchingconnect %c.x, %i : !firrtl.UInt<4>
    firrtl.matchingconnect %c.v, %v : !firrtl.Bundle<a: Vec<3, UInt<2>>>
    %0 = firrtl.ref.resolve %c.p : (!firrtl.Probe<UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<4>
    %1 = firrtl.ref.sub %c.q[0] : (!firrtl.Probe<Bundle<a: Vec<3, UInt<2>>>>) -> !firrtl.Probe<Vec<3, UInt<2>>>
    %2 = firrtl.ref.sub %1[2] : (!firrtl.Probe<Vec<3, UInt<2>>>) -> !firrtl.Probe<UInt<2>>
    %3 = firrtl.ref.resolve %2 : (!firrtl.Probe<UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o2, %3 : !firrtl.UInt<2>
    %4 = firrtl.ref.resolve %c.rw : (!firrtl.RWProbe<UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o3, %4 : !firrtl.UInt<4>
    %5 = firrtl.ref.send %i : (!firrtl.UInt<4>) -> !firrtl.Probe<UInt<4>>
    %6 = firrtl.ref.resolve %5 : (!firrtl.Probe<UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o4, %6 : !firrtl.UInt<4>
  }
  firrtl.module private @Plain(input %x: !firrtl.UInt<1>, output %y: !firrtl.UInt<1>) {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<1>
  }
  firrtl.module private @RW(input %x: !firrtl.Bundle<a: UInt<1>> sym [<@xa, 1, public>], output %o: !firrtl.UInt<1>) {
    %n, %n_ref = firrtl.node "n" %x forceable : !firrtl.Bundle<a: UInt<1>>
    %0 = firrtl.rwprobe @RW::@xa : !firrtl.RWProbe<UInt<1>>
    %1 = firrtl.ref.resolve %0 : (!firrtl.RWProbe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %1 : !firrtl.UInt<1>
  }
  firrtl.module private @Tap(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<2>, output %o: !firrtl.Vec<4, UInt<8>>) {
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<4, UInt<8>>
    %rd, %rd_port = chirrtl.memoryport "rd" read %cm : !chirrtl.CMemory<4, UInt<8>>
    chirrtl.memoryportaccess %rd_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<2>, !firrtl.Clock
    %dbg = chirrtl.memorydebugport "dbg" %cm : (!chirrtl.CMemory<4, UInt<8>>) -> !firrtl.Probe<Vec<4, UInt<8>>>
    %0 = firrtl.ref.resolve %dbg : (!firrtl.Probe<Vec<4, UInt<8>>>) -> !firrtl.Vec<4, UInt<8>>
    firrtl.matchingconnect %o, %0 : !firrtl.Vec<4, UInt<8>>
  }

  // A send of a value whose type differs from the probed one (const) goes
  // through a wire; a define from an outer block into a nested destination
  // is placed at the end of the destination's block.
  // CHECK-LABEL: firrtl.module private @Nest(
  // CHECK-NEXT: %[[CW:.+]] = firrtl.wire "" droppable : !firrtl.UInt<1>
  // CHECK-NEXT: firrtl.matchingconnect %[[CW]], %c
  // CHECK-NEXT: firrtl.when %en : !firrtl.UInt<1> {
  // CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.UInt<1>
  // CHECK-NEXT: firrtl.matchingconnect %o, %w
  // CHECK-NEXT: firrtl.matchingconnect %w, %[[CW]]
  // CHECK-NEXT: }
  firrtl.module private @Nest(input %c: !firrtl.const.UInt<1>, input %en: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %0 = firrtl.ref.send %c : (!firrtl.const.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.when %en : !firrtl.UInt<1> {
      %w = firrtl.wire "w" : !firrtl.Probe<UInt<1>>
      firrtl.ref.define %w, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
      %1 = firrtl.ref.resolve %w : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
      firrtl.matchingconnect %o, %1 : !firrtl.UInt<1>
    }
  }
}
