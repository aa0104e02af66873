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
