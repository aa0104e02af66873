// The README's example: the shipped circuit through annotation lowering,
// width inference and the recursion check.
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-check-recursive-instantiation))' | FileCheck %s

// CHECK-NOT: rawAnnotations
// CHECK: firrtl.module @Top(input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<10>)
// CHECK: firrtl.module private @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<9>)
// CHECK: firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
