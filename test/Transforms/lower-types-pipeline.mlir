// Type lowering after annotation lowering, width and reset inference: on a small
// circuit with a bundle port and a vector, and on the generated circuit
// whose convention and body-type-lowering requests arrive as raw
// annotations. Both outputs verify.
// RUN: norvex-opt %S/Inputs/lower-types-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types))' -o %t.example
// RUN: norvex-opt %t.example -o /dev/null
// RUN: FileCheck %s < %t.example
// RUN: python3 %S/lower-types-scale.py 300 --mode=all --raw-annotations > %t.scale.mlir
// RUN: norvex-opt %t.scale.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-aggregate=all}))' -o %t.scale.out
// RUN: norvex-opt %t.scale.out -o /dev/null
// RUN: FileCheck %t.scale.mlir < %t.scale.out

// CHECK-NOT: rawAnnotations
// CHECK-LABEL: firrtl.module @Top(input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<10>, output %io_seen: !firrtl.UInt<9>, input %io_ready: !firrtl.UInt<1>)
// CHECK-NEXT: %left.x, %left.y, %left.h_0, %left.h_1 = firrtl.instance "left" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<9>, output h_0: !firrtl.UInt<9>, output h_1: !firrtl.UInt<9>)
// CHECK: %[[H:.+]] = firrtl.multibitmux %io_ready, %left.h_1, %left.h_0
// CHECK-NEXT: firrtl.connect %io_seen, %[[H]] : !firrtl.UInt<9>, !firrtl.UInt<9>
// CHECK-LABEL: firrtl.module private @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<9>, output %h_0: !firrtl.UInt<9>, output %h_1: !firrtl.UInt<9>)
// CHECK: %sum = firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK: %hist_0 = firrtl.wire "hist_0" : !firrtl.UInt<9>
// CHECK-NEXT: %hist_1 = firrtl.wire "hist_1" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK: firrtl.matchingconnect %h_0, %hist_0
// CHECK-NEXT: firrtl.matchingconnect %h_1, %hist_1
