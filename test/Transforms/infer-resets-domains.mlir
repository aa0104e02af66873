// RUN: norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | FileCheck %s

// Reset domains over the instance hierarchy, and the annotations left
// behind: accepted full-reset annotations stay, exclusions go.

// Two tops whose annotated resets have the same name and type give their
// shared module one domain; it gets one new port.
// CHECK-LABEL: firrtl.circuit "SameName"
// CHECK: firrtl.module @SameName(input %rst: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}])
// CHECK-NEXT: %s.rst = firrtl.instance "s" @Shared(input rst: !firrtl.UInt<1>)
// CHECK-NEXT: firrtl.matchingconnect %s.rst, %rst
// CHECK: firrtl.module @Other(input %clk: !firrtl.Clock, input %rst: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}])
// CHECK-NEXT: %s.rst = firrtl.instance "s" @Shared(input rst: !firrtl.UInt<1>)
// CHECK-NEXT: firrtl.matchingconnect %s.rst, %rst
// CHECK: firrtl.module @Shared(input %rst: !firrtl.UInt<1>) attributes {annotations = [{class = "norvex.FullResetAnnotation"}]}
firrtl.circuit "SameName" {
  firrtl.module @SameName(input %rst: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}]) {
    firrtl.instance "s" @Shared()
  }
  firrtl.module @Other(input %clk: !firrtl.Clock, input %rst: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}]) {
    firrtl.instance "s" @Shared()
  }
  firrtl.module @Shared() {}
}

// -----

// A module below an excluded module and below an annotated one records only
// the annotated domain. The exclusion is removed; other annotations stay.
// CHECK-LABEL: firrtl.circuit "Excl"
// CHECK: firrtl.module @Excl(input %r: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}])
// CHECK-NEXT: %x.r = firrtl.instance "x" @X(input r: !firrtl.AsyncReset)
// CHECK-NEXT: firrtl.matchingconnect %x.r, %r
// CHECK-NEXT: %l.r = firrtl.instance "l" @L(input r: !firrtl.AsyncReset)
// CHECK-NEXT: firrtl.matchingconnect %l.r, %r
// CHECK: firrtl.module @X(input %r: !firrtl.AsyncReset) attributes {annotations = [{class = "norvex.FullResetAnnotation"}]}
// CHECK: firrtl.module @Ex() attributes {annotations = [{class = "Keep"}]} {
// CHECK-NEXT: %l.r = firrtl.instance "l" @L(input r: !firrtl.AsyncReset)
// CHECK-NEXT: %[[F:.+]] = firrtl.specialconstant false
// CHECK-NEXT: firrtl.matchingconnect %l.r, %[[F]]
// CHECK: firrtl.module @L(input %r: !firrtl.AsyncReset) attributes {annotations = [{class = "norvex.FullResetAnnotation"}]}
firrtl.circuit "Excl" {
  firrtl.module @Excl(input %r: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {
    firrtl.instance "x" @X()
    firrtl.instance "l" @L()
  }
  firrtl.module @X() {
    firrtl.instance "e" @Ex()
  }
  firrtl.module @Ex() attributes {annotations = [{class = "norvex.ExcludeFromFullResetAnnotation"}, {class = "Keep"}]} {
    firrtl.instance "l" @L()
  }
  firrtl.module @L() {}
}

// -----

// Every module instantiates the next one twice, so the hierarchy holds 2^40
// instance paths to the bottom. Each module is still walked once per reset it
// receives, and the whole tree joins the domain of the top's reset.
// CHECK-LABEL: firrtl.circuit "Doubling"
// CHECK: firrtl.module private @D1(input %rst: !firrtl.AsyncReset, input %clock: !firrtl.Clock)
// CHECK: firrtl.module private @D40(input %rst: !firrtl.AsyncReset, input %clock: !firrtl.Clock)
// CHECK-NEXT: firrtl.constant 0
// CHECK-NEXT: %r = firrtl.regreset "r" clock %clock reset %rst init
firrtl.circuit "Doubling" {
  firrtl.module @Doubling(input %clock: !firrtl.Clock, input %rst: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {
    %a.clock = firrtl.instance "a" @D1(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D1(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D2(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D2(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D2(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D3(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D3(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D3(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D4(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D4(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D4(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D5(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D5(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D5(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D6(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D6(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D6(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D7(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D7(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D7(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D8(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D8(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D8(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D9(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D9(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D9(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D10(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D10(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D10(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D11(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D11(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D11(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D12(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D12(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D12(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D13(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D13(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D13(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D14(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D14(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D14(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D15(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D15(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D15(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D16(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D16(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D16(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D17(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D17(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D17(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D18(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D18(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D18(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D19(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D19(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D19(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D20(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D20(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D20(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D21(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D21(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D21(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D22(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D22(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D22(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D23(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D23(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D23(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D24(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D24(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D24(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D25(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D25(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D25(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D26(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D26(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D26(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D27(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D27(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D27(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D28(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D28(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D28(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D29(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D29(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D29(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D30(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D30(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D30(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D31(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D31(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D31(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D32(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D32(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D32(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D33(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D33(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D33(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D34(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D34(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D34(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D35(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D35(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D35(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D36(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D36(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D36(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D37(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D37(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D37(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D38(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D38(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D38(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D39(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D39(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D39(input %clock: !firrtl.Clock) {
    %a.clock = firrtl.instance "a" @D40(input clock: !firrtl.Clock)
    firrtl.matchingconnect %a.clock, %clock : !firrtl.Clock
    %b.clock = firrtl.instance "b" @D40(input clock: !firrtl.Clock)
    firrtl.matchingconnect %b.clock, %clock : !firrtl.Clock
  }
  firrtl.module private @D40(input %clock: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
  }
}
