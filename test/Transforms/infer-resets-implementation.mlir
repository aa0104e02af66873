// RUN: norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s

// Full resets: registers get the domain reset with a zero value, instances
// drive the reset port of the module they instantiate, and the reset's
// definition moves where it dominates every register and instance.

// An asynchronous domain. A register without reset of a bundle type gets a
// const wire of zeros (a clock field a clock cast of a one-bit zero); an
// enumeration its zero variant. A synchronous register reset keeps its old
// reset as a multiplexer in front of every connection (through subfield,
// subindex and subaccess) and of the register itself. An asynchronous
// register reset is kept. The child gets a new port 0, driven just after
// each instance; from a module outside any domain it is driven by a false
// asynchronous constant.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-SAME: attributes {annotations = [{class = "norvex.FullResetAnnotation"}]}
// CHECK-NEXT: %[[W:.+]] = firrtl.wire "" droppable : !firrtl.const.Bundle<a: UInt<8>, c: Clock, v: Vec<2, SInt<3>>>
// CHECK-NEXT: %[[Z8:.+]] = firrtl.constant 0 : !firrtl.const.UInt<8>
// CHECK-NEXT: %[[WA:.+]] = firrtl.subfield %[[W]][a]
// CHECK-NEXT: firrtl.matchingconnect %[[WA]], %[[Z8]] : !firrtl.const.UInt<8>
// CHECK-NEXT: %[[Z1:.+]] = firrtl.constant 0 : !firrtl.const.UInt<1>
// CHECK-NEXT: %[[CLK:.+]] = firrtl.asClock %[[Z1]] : (!firrtl.const.UInt<1>) -> !firrtl.const.Clock
// CHECK-NEXT: %[[WC:.+]] = firrtl.subfield %[[W]][c]
// CHECK-NEXT: firrtl.matchingconnect %[[WC]], %[[CLK]] : !firrtl.const.Clock
// CHECK-NEXT: %[[V:.+]] = firrtl.wire "" droppable : !firrtl.const.Vec<2, SInt<3>>
// CHECK-NEXT: %[[ZS:.+]] = firrtl.constant 0 : !firrtl.const.SInt<3>
// CHECK-NEXT: %[[V0:.+]] = firrtl.subindex %[[V]][0]
// CHECK-NEXT: firrtl.matchingconnect %[[V0]], %[[ZS]]
// CHECK-NEXT: %[[V1:.+]] = firrtl.subindex %[[V]][1]
// CHECK-NEXT: firrtl.matchingconnect %[[V1]], %[[ZS]]
// CHECK-NEXT: %[[WV:.+]] = firrtl.subfield %[[W]][v]
// CHECK-NEXT: firrtl.matchingconnect %[[WV]], %[[V]]
// CHECK-NEXT: %r = firrtl.regreset "r" clock %clk reset %rst init %[[W]] : !firrtl.AsyncReset, !firrtl.const.Bundle<a: UInt<8>, c: Clock, v: Vec<2, SInt<3>>> -> !firrtl.Bundle<a: UInt<8>, c: Clock, v: Vec<2, SInt<3>>>
// CHECK-NEXT: %[[E0:.+]] = firrtl.constant 0 : !firrtl.const.UInt<0>
// CHECK-NEXT: %[[E:.+]] = firrtl.enumcreate %[[E0]], 0 : (!firrtl.const.UInt<0>) -> !firrtl.const.Enum<None, Some: UInt<8>>
// CHECK-NEXT: %k = firrtl.regreset "k" clock %clk reset %rst init %[[E]]
// CHECK-NEXT: %c.rst, %c.clk, %c.d = firrtl.instance "c" @Child(input rst: !firrtl.AsyncReset, input clk: !firrtl.Clock, input d: !firrtl.UInt<8>)
// CHECK-NEXT: firrtl.matchingconnect %c.rst, %rst : !firrtl.AsyncReset
// CHECK: %sr = firrtl.regreset "sr" clock %clk reset %rst init %{{.+}} : !firrtl.AsyncReset, !firrtl.const.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>> -> !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>
// CHECK-NEXT: %[[M:.+]] = firrtl.mux %s, %init, %sr
// CHECK-NEXT: firrtl.matchingconnect %sr, %[[M]]
// CHECK-NEXT: %[[IX:.+]] = firrtl.subfield %init[x]
// CHECK-NEXT: %[[SX:.+]] = firrtl.subfield %sr[x]
// CHECK-NEXT: %[[MX:.+]] = firrtl.mux %s, %[[IX]], %d
// CHECK-NEXT: firrtl.connect %[[SX]], %[[MX]]
// CHECK-NEXT: %[[IY:.+]] = firrtl.subfield %init[y]
// CHECK-NEXT: %[[SY:.+]] = firrtl.subfield %sr[y]
// CHECK-NEXT: %[[IY0:.+]] = firrtl.subindex %[[IY]][0]
// CHECK-NEXT: %[[SY0:.+]] = firrtl.subindex %[[SY]][0]
// CHECK-NEXT: %[[MY0:.+]] = firrtl.mux %s, %[[IY0]], %d
// CHECK-NEXT: firrtl.connect %[[SY0]], %[[MY0]]
// CHECK-NEXT: %[[IYI:.+]] = firrtl.subaccess %[[IY]][%i]
// CHECK-NEXT: %[[SYI:.+]] = firrtl.subaccess %[[SY]][%i]
// CHECK-NEXT: %[[MYI:.+]] = firrtl.mux %s, %[[IYI]], %d
// CHECK-NEXT: firrtl.connect %[[SYI]], %[[MYI]]
// CHECK-NEXT: %ar = firrtl.regreset "ar" clock %clk reset %rst init %d : !firrtl.AsyncReset
// CHECK-LABEL: firrtl.module @Child(input %rst: !firrtl.AsyncReset, input %clk: !firrtl.Clock, input %d: !firrtl.UInt<8>)
// CHECK-SAME: attributes {annotations = [{class = "norvex.FullResetAnnotation"}]}
// CHECK-NEXT: %[[Z:.+]] = firrtl.constant 0 : !firrtl.const.UInt<8>
// CHECK-NEXT: %r = firrtl.regreset "r" clock %clk reset %rst init %[[Z]]
// CHECK-LABEL: firrtl.module @Other(
// CHECK-NOT: annotations
// CHECK-NEXT: %c.rst, %c.clk, %c.d = firrtl.instance "c" @Child
// CHECK-NEXT: %[[F:.+]] = firrtl.specialconstant false : !firrtl.AsyncReset
// CHECK-NEXT: firrtl.matchingconnect %c.rst, %[[F]]
firrtl.circuit "Top" {
  firrtl.module @Top(input %clk: !firrtl.Clock, input %rst: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}], input %d: !firrtl.UInt<8>, input %s: !firrtl.UInt<1>, input %i: !firrtl.UInt<1>) {
    %r = firrtl.reg "r" clock %clk : !firrtl.Bundle<a: UInt<8>, c: Clock, v: Vec<2, SInt<3>>>
    %k = firrtl.reg "k" clock %clk : !firrtl.Enum<None, Some: UInt<8>>
    %c.clk, %c.d = firrtl.instance "c" @Child(input clk: !firrtl.Clock, input d: !firrtl.UInt<8>)
    firrtl.connect %c.clk, %clk : !firrtl.Clock, !firrtl.Clock
    %init = firrtl.wire "init" : !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>
    %sr = firrtl.regreset "sr" clock %clk reset %s init %init : !firrtl.UInt<1>, !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>> -> !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>
    %srx = firrtl.subfield %sr[x] : (!firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>) -> !firrtl.UInt<8>
    firrtl.connect %srx, %d : !firrtl.UInt<8>, !firrtl.UInt<8>
    %sry = firrtl.subfield %sr[y] : (!firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<8>>>) -> !firrtl.Vec<2, UInt<8>>
    %sry0 = firrtl.subindex %sry[0] : (!firrtl.Vec<2, UInt<8>>) -> !firrtl.UInt<8>
    firrtl.connect %sry0, %d : !firrtl.UInt<8>, !firrtl.UInt<8>
    %sryi = firrtl.subaccess %sry[%i] : (!firrtl.Vec<2, UInt<8>>, !firrtl.UInt<1>) -> !firrtl.UInt<8>
    firrtl.connect %sryi, %d : !firrtl.UInt<8>, !firrtl.UInt<8>
    %ar = firrtl.regreset "ar" clock %clk reset %rst init %d : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
  }
  firrtl.module @Child(input %clk: !firrtl.Clock, input %d: !firrtl.UInt<8>) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<8>
    firrtl.connect %r, %d : !firrtl.UInt<8>, !firrtl.UInt<8>
  }
  firrtl.module @Other(input %clk: !firrtl.Clock) {
    %c.clk, %c.d = firrtl.instance "c" @Child(input clk: !firrtl.Clock, input d: !firrtl.UInt<8>)
  }
}

// -----

// A synchronous domain keeps every register reset; modules below join it,
// reusing a port of the reset's name and type. An excluded module passes no
// reset down; a module with its own annotation roots its own domain, and
// its instance is not connected. From outside any domain a reused port is
// driven by a one-bit zero, a new asynchronous one by a false constant.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NEXT: %ar = firrtl.regreset "ar" clock %clk reset %a init %d : !firrtl.AsyncReset
// CHECK-NEXT: %sr = firrtl.regreset "sr" clock %clk reset %reset init %d : !firrtl.UInt<1>
// CHECK-NEXT: %m.reset, %m.clk = firrtl.instance "m" @Mid
// CHECK-NEXT: firrtl.matchingconnect %m.reset, %reset : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.connect %m.clk, %clk
// CHECK-NEXT: %x.clk = firrtl.instance "x" @Excluded(input clk: !firrtl.Clock)
// CHECK-NEXT: %o.clk = firrtl.instance "o" @Own(input clk: !firrtl.Clock)
// CHECK-NEXT: }
// CHECK-LABEL: firrtl.module @Mid(input %reset: !firrtl.UInt<1>, input %clk: !firrtl.Clock) attributes {annotations = [{class = "norvex.FullResetAnnotation"}]}
// CHECK: %r = firrtl.regreset "r" clock %clk reset %reset
// CHECK-LABEL: firrtl.module @Excluded(input %clk: !firrtl.Clock) {
// CHECK-NEXT: %r = firrtl.reg "r"
// CHECK-LABEL: firrtl.module @Below(input %clk: !firrtl.Clock) {
// CHECK-NEXT: %r = firrtl.reg "r"
// CHECK-LABEL: firrtl.module @Own(input %clk: !firrtl.Clock) attributes {annotations = [{class = "norvex.FullResetAnnotation"}]}
// CHECK: %r = firrtl.regreset "r" clock %clk reset %w
// CHECK-LABEL: firrtl.module @Outside(
// CHECK-NEXT: %m.reset, %m.clk = firrtl.instance "m" @Mid
// CHECK-NEXT: %[[Z:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.matchingconnect %m.reset, %[[Z]]
// CHECK-NEXT: %l.r, %l.clk = firrtl.instance "l" @Leaf(input r: !firrtl.AsyncReset, input clk: !firrtl.Clock)
// CHECK-NEXT: %[[F:.+]] = firrtl.specialconstant false : !firrtl.AsyncReset
// CHECK-NEXT: firrtl.matchingconnect %l.r, %[[F]]
// CHECK-LABEL: firrtl.module @AsyncTop(
// CHECK-NEXT: %l.r, %l.clk = firrtl.instance "l" @Leaf
// CHECK-NEXT: firrtl.matchingconnect %l.r, %r : !firrtl.AsyncReset
firrtl.circuit "Top" {
  firrtl.module @Top(input %clk: !firrtl.Clock, input %reset: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}], input %a: !firrtl.AsyncReset, input %d: !firrtl.UInt<8>) {
    %ar = firrtl.regreset "ar" clock %clk reset %a init %d : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %sr = firrtl.regreset "sr" clock %clk reset %reset init %d : !firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %m.reset, %m.clk = firrtl.instance "m" @Mid(input reset: !firrtl.UInt<1>, input clk: !firrtl.Clock)
    firrtl.connect %m.clk, %clk : !firrtl.Clock, !firrtl.Clock
    %x.clk = firrtl.instance "x" @Excluded(input clk: !firrtl.Clock)
    %o.clk = firrtl.instance "o" @Own(input clk: !firrtl.Clock)
  }
  firrtl.module @Mid(input %reset: !firrtl.UInt<1>, input %clk: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<2>
  }
  firrtl.module @Excluded(input %clk: !firrtl.Clock) attributes {annotations = [{class = "norvex.ExcludeFromFullResetAnnotation"}]} {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<2>
    %l.clk = firrtl.instance "l" @Below(input clk: !firrtl.Clock)
  }
  firrtl.module @Below(input %clk: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<2>
  }
  firrtl.module @Own(input %clk: !firrtl.Clock) {
    %w = firrtl.wire "w" annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}] : !firrtl.AsyncReset
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<2>
  }
  firrtl.module @Outside(input %clk: !firrtl.Clock) {
    %m.reset, %m.clk = firrtl.instance "m" @Mid(input reset: !firrtl.UInt<1>, input clk: !firrtl.Clock)
    %l.clk = firrtl.instance "l" @Leaf(input clk: !firrtl.Clock)
  }
  firrtl.module @Leaf(input %clk: !firrtl.Clock) {
  }
  firrtl.module @AsyncTop(input %r: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}], input %clk: !firrtl.Clock) {
    %l.clk = firrtl.instance "l" @Leaf(input clk: !firrtl.Clock)
  }
}

// -----

// A domain rooted at a wire declared after the first register: the wire
// moves in front of it.
// CHECK-LABEL: firrtl.module @WireLater(
// CHECK-NEXT: %rst = firrtl.wire "rst"
// CHECK-NEXT: firrtl.constant 0
// CHECK-NEXT: %r = firrtl.regreset "r" clock %clk reset %rst
// CHECK-NEXT: %c.rst, %c.clk = firrtl.instance "c" @Leaf(input rst: !firrtl.UInt<1>, input clk: !firrtl.Clock)
// CHECK-NEXT: firrtl.matchingconnect %c.rst, %rst
// CHECK-NEXT: firrtl.connect %rst, %in
// CHECK-LABEL: firrtl.module @Leaf(input %rst: !firrtl.UInt<1>, input %clk: !firrtl.Clock)
firrtl.circuit "WireLater" {
  firrtl.module @WireLater(input %clk: !firrtl.Clock, input %in: !firrtl.UInt<1>, input %d: !firrtl.UInt<8>) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<8>
    %c.clk = firrtl.instance "c" @Leaf(input clk: !firrtl.Clock)
    %rst = firrtl.wire "rst" annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
    firrtl.connect %rst, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module @Leaf(input %clk: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<4>
  }
}

// -----

// Rooted at a node whose input is defined later: the node becomes a wire at
// the top of its block, still driven by the node.
// CHECK-LABEL: firrtl.module @NodeLater(
// CHECK-NEXT: %rst = firrtl.wire "rst" annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.constant 0
// CHECK-NEXT: %r = firrtl.regreset "r" clock %clk reset %rst
// CHECK-NEXT: %[[X:.+]] = firrtl.not %a
// CHECK-NEXT: %[[N:.+]] = firrtl.node "" %[[X]] droppable : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.matchingconnect %rst, %[[N]]
firrtl.circuit "NodeLater" {
  firrtl.module @NodeLater(input %clk: !firrtl.Clock, input %a: !firrtl.UInt<1>) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<8>
    %x = firrtl.not %a : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %rst = firrtl.node "rst" %x annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
  }
}

// -----

// Rooted at a node of the first instance's output: moving the node in front
// of the instance would put it before its own input, so it is spilt into a
// wire instead.
// CHECK-LABEL: firrtl.module @FromInstance(
// CHECK-NEXT: %rst = firrtl.wire "rst"
// CHECK-NEXT: %sync.rst, %sync.clk, %sync.out = firrtl.instance "sync" @Sync
// CHECK-NEXT: firrtl.matchingconnect %sync.rst, %rst
// CHECK-NEXT: firrtl.connect %sync.clk, %clk
// CHECK-NEXT: %[[N:.+]] = firrtl.node "" %sync.out droppable
// CHECK-NEXT: firrtl.matchingconnect %rst, %[[N]]
// CHECK-NEXT: firrtl.constant 0
// CHECK-NEXT: %r = firrtl.regreset "r" clock %clk reset %rst
firrtl.circuit "FromInstance" {
  firrtl.module @FromInstance(input %clk: !firrtl.Clock) {
    %sync.clk, %sync.out = firrtl.instance "sync" @Sync(input clk: !firrtl.Clock, output out: !firrtl.UInt<1>)
    firrtl.connect %sync.clk, %clk : !firrtl.Clock, !firrtl.Clock
    %rst = firrtl.node "rst" %sync.out annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<8>
  }
  firrtl.module @Sync(input %clk: !firrtl.Clock, output %out: !firrtl.UInt<1>) {
    %z = firrtl.constant 0 : !firrtl.UInt<1>
    firrtl.connect %out, %z : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A reset wire inside a when block that also holds the first register moves
// out of the block, in front of it, so it dominates the register after it.
// CHECK-LABEL: firrtl.module @InWhen(
// CHECK-NEXT: %rst = firrtl.wire "rst"
// CHECK-NEXT: firrtl.when %c
// CHECK-NEXT: firrtl.constant 0
// CHECK-NEXT: %r1 = firrtl.regreset "r1" clock %clk reset %rst
// CHECK-NEXT: firrtl.connect %rst, %in
// CHECK-NEXT: }
// CHECK-NEXT: firrtl.constant 0
// CHECK-NEXT: %r2 = firrtl.regreset "r2" clock %clk reset %rst
firrtl.circuit "InWhen" {
  firrtl.module @InWhen(input %clk: !firrtl.Clock, input %c: !firrtl.UInt<1>, input %in: !firrtl.UInt<1>) {
    firrtl.when %c : !firrtl.UInt<1> {
      %r1 = firrtl.reg "r1" clock %clk : !firrtl.UInt<8>
      %rst = firrtl.wire "rst" annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
      firrtl.connect %rst, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
    }
    %r2 = firrtl.reg "r2" clock %clk : !firrtl.UInt<8>
  }
}
