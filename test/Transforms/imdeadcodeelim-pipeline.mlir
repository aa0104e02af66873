// The example circuit with a private module holding a constant output and an
// unused input, through the front of the road and dead code elimination.
// The output verifies, and is the same with and without threads.
// RUN: norvex-opt %S/Inputs/imdeadcodeelim-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)), firrtl-imdeadcodeelim)' -o %t.out 2>&1 | count 0
// RUN: FileCheck %s < %t.out
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %S/Inputs/imdeadcodeelim-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)), firrtl-imdeadcodeelim)' | cmp - %t.out

// Top reads the constant in place of Extra's output k; both k and the
// unused input are gone from Extra and its instance.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NEXT:    %[[FIVE:.+]] = firrtl.constant 5 : !firrtl.UInt<3>
// CHECK-NEXT:    %extra.x, %extra.y = firrtl.instance "extra" @Extra(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>)
// CHECK-NEXT:    firrtl.connect %extra.x, %in
// CHECK-NEXT:    firrtl.connect %kout, %[[FIVE]]
// CHECK-NEXT:    firrtl.connect %yout, %extra.y

// The DontTouch wire "sum" stays, with its annotation and its driver.
// CHECK-LABEL: firrtl.module private @Child(
// CHECK:         %[[ADD:.+]] = firrtl.add %x
// CHECK-NEXT:    %sum = firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK-NEXT:    firrtl.connect %sum, %[[ADD]]

// CHECK-LABEL: firrtl.module private @Extra(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>)
// CHECK-NEXT:    firrtl.connect %y, %x
// CHECK-NEXT:  }
