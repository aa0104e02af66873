// RUN: norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s

// Which connections join signals into one reset network. Every case decides
// its networks, so the result types show who was joined with whom.

// A circuit without abstract resets is left as it is.
// CHECK-LABEL: firrtl.circuit "NoReset"
// CHECK: firrtl.module @NoReset(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>)
// CHECK-NEXT: firrtl.connect %b, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
firrtl.circuit "NoReset" {
  firrtl.module @NoReset(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>) {
    firrtl.connect %b, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// All elements of a vector are one signal: element 0 driven by an
// asynchronous reset and element 3 driving a wire join all three.
// CHECK-LABEL: firrtl.circuit "Vec"
// CHECK: %v = firrtl.wire "v" : !firrtl.Vec<4, AsyncReset>
// CHECK: %w = firrtl.wire "w" : !firrtl.AsyncReset
// CHECK: %u = firrtl.wire "u" : !firrtl.Vec<2, Bundle<a: AsyncReset, b: UInt<1>>>
firrtl.circuit "Vec" {
  firrtl.module @Vec(input %arst: !firrtl.AsyncReset, input %i: !firrtl.UInt<2>) {
    %v = firrtl.wire "v" : !firrtl.Vec<4, Reset>
    %w = firrtl.wire "w" : !firrtl.Reset
    %v0 = firrtl.subindex %v[0] : (!firrtl.Vec<4, Reset>) -> !firrtl.Reset
    %v3 = firrtl.subindex %v[3] : (!firrtl.Vec<4, Reset>) -> !firrtl.Reset
    firrtl.connect %v0, %arst : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %w, %v3 : !firrtl.Reset, !firrtl.Reset
    // A dynamic index reaches the same shared field.
    %u = firrtl.wire "u" : !firrtl.Vec<2, Bundle<a: Reset, b: UInt<1>>>
    %ui = firrtl.subaccess %u[%i] : (!firrtl.Vec<2, Bundle<a: Reset, b: UInt<1>>>, !firrtl.UInt<2>) -> !firrtl.Bundle<a: Reset, b: UInt<1>>
    %uia = firrtl.subfield %ui[a] : (!firrtl.Bundle<a: Reset, b: UInt<1>>) -> !firrtl.Reset
    firrtl.connect %uia, %w : !firrtl.Reset, !firrtl.Reset
  }
}

// -----

// Bundle connections join field by field; a flipped field is traced with
// source and destination exchanged.
// CHECK-LABEL: firrtl.circuit "Bundle"
// CHECK: output %out: !firrtl.Bundle<a: AsyncReset, flip b: UInt<1>>
// CHECK: %x = firrtl.wire "x" : !firrtl.UInt<1>
firrtl.circuit "Bundle" {
  firrtl.module @Bundle(input %in: !firrtl.Bundle<a: AsyncReset, flip b: Reset>, output %out: !firrtl.Bundle<a: Reset, flip b: UInt<1>>) {
    firrtl.connect %out, %in : !firrtl.Bundle<a: Reset, flip b: UInt<1>>, !firrtl.Bundle<a: AsyncReset, flip b: Reset>
    %inb = firrtl.subfield %in[b] : (!firrtl.Bundle<a: AsyncReset, flip b: Reset>) -> !firrtl.Reset
    %x = firrtl.wire "x" : !firrtl.Reset
    firrtl.connect %x, %inb : !firrtl.Reset, !firrtl.Reset
  }
}

// -----

// An invalid value with three uses becomes three invalid values, one per
// use, which then belong to different networks.
// CHECK-LABEL: firrtl.circuit "Invalid"
// CHECK: %a = firrtl.wire "a" : !firrtl.AsyncReset
// CHECK-NEXT: %b = firrtl.wire "b" : !firrtl.UInt<1>
// CHECK-NEXT: %c = firrtl.wire "c" : !firrtl.UInt<1>
// CHECK-NEXT: %[[I0:.+]] = firrtl.invalidvalue : !firrtl.UInt<1>
// CHECK-NEXT: %[[I1:.+]] = firrtl.invalidvalue : !firrtl.AsyncReset
// CHECK-NEXT: %[[I2:.+]] = firrtl.invalidvalue : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.connect %a, %[[I1]]
// CHECK-NEXT: firrtl.connect %b, %[[I0]]
// CHECK-NEXT: firrtl.connect %c, %[[I2]]
firrtl.circuit "Invalid" {
  firrtl.module @Invalid(input %arst: !firrtl.AsyncReset, input %srst: !firrtl.UInt<1>) {
    %a = firrtl.wire "a" : !firrtl.Reset
    %b = firrtl.wire "b" : !firrtl.Reset
    %c = firrtl.wire "c" : !firrtl.Reset
    %inv = firrtl.invalidvalue : !firrtl.Reset
    firrtl.connect %a, %inv : !firrtl.Reset, !firrtl.Reset
    firrtl.connect %b, %inv : !firrtl.Reset, !firrtl.Reset
    firrtl.connect %c, %inv : !firrtl.Reset, !firrtl.Reset
    firrtl.connect %a, %arst : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %b, %srst : !firrtl.Reset, !firrtl.UInt<1>
  }
}

// -----

// An instance joins its results with the module's ports, by direction. An
// instance of an external module joins nothing; the network reaching its
// result gives the external module the instance's types.
// CHECK-LABEL: firrtl.circuit "Inst"
// CHECK: firrtl.extmodule @Ext(input r: !firrtl.UInt<1>)
// CHECK: firrtl.module @Child(input %r: !firrtl.AsyncReset, output %o: !firrtl.AsyncReset)
// CHECK: firrtl.module @Inst({{.*}}output %o: !firrtl.AsyncReset)
// CHECK: firrtl.instance "c" @Child(input r: !firrtl.AsyncReset, output o: !firrtl.AsyncReset)
// CHECK: firrtl.instance "e" @Ext(input r: !firrtl.UInt<1>)
firrtl.circuit "Inst" {
  firrtl.extmodule @Ext(input r: !firrtl.Reset)
  firrtl.module @Child(input %r: !firrtl.Reset, output %o: !firrtl.Reset) {
    firrtl.connect %o, %r : !firrtl.Reset, !firrtl.Reset
  }
  firrtl.module @Inst(input %arst: !firrtl.AsyncReset, input %srst: !firrtl.UInt<1>, output %o: !firrtl.Reset) {
    %c.r, %c.o = firrtl.instance "c" @Child(input r: !firrtl.Reset, output o: !firrtl.Reset)
    firrtl.connect %c.r, %arst : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %o, %c.o : !firrtl.Reset, !firrtl.Reset
    %e.r = firrtl.instance "e" @Ext(input r: !firrtl.Reset)
    firrtl.connect %e.r, %srst : !firrtl.Reset, !firrtl.UInt<1>
  }
}

// -----

// A cast from an asynchronous reset to a one-bit value joins nothing; a
// forceable wire joins its data with its read-write probe, and a resolved
// probe joins the probe.
// CHECK-LABEL: firrtl.circuit "Probes"
// CHECK: output %o: !firrtl.UInt<1>, output %r: !firrtl.AsyncReset
// CHECK: %f, %f_ref = firrtl.wire "f" forceable : !firrtl.AsyncReset
// CHECK: firrtl.ref.resolve %f_ref : (!firrtl.RWProbe<AsyncReset>) -> !firrtl.AsyncReset
// CHECK: %s = firrtl.wire "s" : !firrtl.AsyncReset
// CHECK: firrtl.ref.send %s : (!firrtl.AsyncReset) -> !firrtl.Probe<AsyncReset>
// CHECK: %n, %n_ref = firrtl.node "n" %arst forceable : !firrtl.AsyncReset
// CHECK: %t = firrtl.wire "t" : !firrtl.AsyncReset
firrtl.circuit "Probes" {
  firrtl.module @Probes(input %arst: !firrtl.AsyncReset, output %o: !firrtl.UInt<1>, output %r: !firrtl.Reset) {
    %c = firrtl.asUInt %arst : (!firrtl.AsyncReset) -> !firrtl.UInt<1>
    firrtl.connect %o, %c : !firrtl.UInt<1>, !firrtl.UInt<1>
    %f, %f_ref = firrtl.wire "f" forceable : !firrtl.Reset
    firrtl.connect %r, %f : !firrtl.Reset, !firrtl.Reset
    %p = firrtl.ref.resolve %f_ref : (!firrtl.RWProbe<Reset>) -> !firrtl.Reset
    %g = firrtl.wire "g" : !firrtl.Reset
    firrtl.connect %g, %p : !firrtl.Reset, !firrtl.Reset
    firrtl.connect %g, %arst : !firrtl.Reset, !firrtl.AsyncReset
    // A sent probe joins the sent value; a node joins its input.
    %s = firrtl.wire "s" : !firrtl.Reset
    %sp = firrtl.ref.send %s : (!firrtl.Reset) -> !firrtl.Probe<Reset>
    %sr = firrtl.ref.resolve %sp : (!firrtl.Probe<Reset>) -> !firrtl.Reset
    %n, %n_ref = firrtl.node "n" %arst forceable : !firrtl.AsyncReset
    %nr = firrtl.ref.resolve %n_ref : (!firrtl.RWProbe<AsyncReset>) -> !firrtl.AsyncReset
    %t = firrtl.wire "t" : !firrtl.Reset
    firrtl.connect %t, %nr : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %s, %t : !firrtl.Reset, !firrtl.Reset
  }
}

// -----

// A read-write probe of a field joins the probed field.
// CHECK-LABEL: firrtl.circuit "RWProbe"
// CHECK: %w = firrtl.wire "w" sym [<@w, 0, public>, <@w_b, 2, public>] : !firrtl.Bundle<a: UInt<1>, b: AsyncReset>
// CHECK: firrtl.rwprobe @RWProbe::@w_b : !firrtl.RWProbe<AsyncReset>
firrtl.circuit "RWProbe" {
  firrtl.module @RWProbe(input %arst: !firrtl.AsyncReset) {
    %w = firrtl.wire "w" sym [<@w, 0, public>, <@w_b, 2, public>] : !firrtl.Bundle<a: UInt<1>, b: Reset>
    %p = firrtl.rwprobe @RWProbe::@w_b : !firrtl.RWProbe<Reset>
    %r = firrtl.ref.resolve %p : (!firrtl.RWProbe<Reset>) -> !firrtl.Reset
    %x = firrtl.wire "x" : !firrtl.Reset
    firrtl.connect %x, %r : !firrtl.Reset, !firrtl.Reset
    firrtl.connect %x, %arst : !firrtl.Reset, !firrtl.AsyncReset
  }
}
