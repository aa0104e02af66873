// The README's example: the shipped circuit along the main road (annotation
// lowering, width and reset inference, the recursion check, type lowering).
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-check-recursive-instantiation, firrtl-lower-types))' | FileCheck %s
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-check-recursive-instantiation, firrtl-lower-types))' | norvex-opt -o /dev/null

// CHECK-NOT: rawAnnotations
// CHECK: firrtl.module @Top(input %clock: !firrtl.Clock, input %reset: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}], input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<10>, output %io_seen: !firrtl.UInt<9>, input %io_ready: !firrtl.UInt<1>)
// CHECK: firrtl.instance "left" @Child(input reset: !firrtl.AsyncReset, input clock: !firrtl.Clock, input rst: !firrtl.AsyncReset, input x: !firrtl.UInt<8>, output y: !firrtl.UInt<9>, output h_0: !firrtl.UInt<9>, output h_1: !firrtl.UInt<9>)
// CHECK-NEXT: firrtl.matchingconnect %left.reset, %reset : !firrtl.AsyncReset
// CHECK: firrtl.multibitmux %io_ready, %left.h_1, %left.h_0
// CHECK: firrtl.module private @Child(input %reset: !firrtl.AsyncReset, input %clock: !firrtl.Clock, input %rst: !firrtl.AsyncReset, input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<9>, output %h_0: !firrtl.UInt<9>, output %h_1: !firrtl.UInt<9>)
// CHECK: firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK: %q = firrtl.regreset "q" clock %clock reset %rst init %{{.+}} : !firrtl.AsyncReset, !firrtl.UInt<1> -> !firrtl.UInt<9>
// CHECK: %last = firrtl.regreset "last" clock %clock reset %reset init %{{.+}} : !firrtl.AsyncReset, !firrtl.const.UInt<8> -> !firrtl.UInt<8>
// CHECK: %hist_0 = firrtl.wire "hist_0" : !firrtl.UInt<9>
// CHECK: %hist_1 = firrtl.wire "hist_1" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
