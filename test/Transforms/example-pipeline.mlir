// The README's example: the shipped circuit through annotation lowering,
// width inference, reset inference and the recursion check.
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-check-recursive-instantiation))' | FileCheck %s
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-check-recursive-instantiation))' | norvex-opt -verify-diagnostics -o /dev/null

// CHECK-NOT: rawAnnotations
// CHECK: firrtl.module @Top(input %clock: !firrtl.Clock, input %reset: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}], input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<10>)
// CHECK: firrtl.instance "left" @Child(input reset: !firrtl.AsyncReset, input clock: !firrtl.Clock, input rst: !firrtl.AsyncReset, input x: !firrtl.UInt<8>, output y: !firrtl.UInt<9>)
// CHECK-NEXT: firrtl.matchingconnect %left.reset, %reset : !firrtl.AsyncReset
// CHECK: firrtl.module private @Child(input %reset: !firrtl.AsyncReset, input %clock: !firrtl.Clock, input %rst: !firrtl.AsyncReset, input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<9>)
// CHECK: firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK: %q = firrtl.regreset "q" clock %clock reset %rst init %{{.+}} : !firrtl.AsyncReset, !firrtl.UInt<1> -> !firrtl.UInt<9>
// CHECK: %last = firrtl.regreset "last" clock %clock reset %reset init %{{.+}} : !firrtl.AsyncReset, !firrtl.const.UInt<8> -> !firrtl.UInt<8>
