// Deduplication after annotation lowering, width and reset inference, type
// lowering and when expansion: on the project's example with a renamed copy
// of Child instantiated a third time (Inputs/dedup-example.mlir.in), and on
// the generated deduplication circuit, whose annotations arrive raw. Both
// outputs verify and are the same without threads.
// RUN: norvex-opt %S/Inputs/dedup-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup))' -o %t.example
// RUN: norvex-opt %t.example -o /dev/null
// RUN: FileCheck %s < %t.example
// RUN: norvex-opt %S/Inputs/dedup-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup))' | cmp - %t.example
// RUN: python3 %S/../../bench/gen-circuit.py 0.3 --dedup --checks > %t.gen.mlir
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup))' -o %t.gen.out
// RUN: norvex-opt %t.gen.out -o /dev/null
// RUN: FileCheck %t.gen.mlir < %t.gen.out
// RUN: norvex-opt %t.gen.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup))' | cmp - %t.gen.out

// The copy is merged into Child: all three instances name Child, whose
// module annotation now comes through one path per instance; "sum" keeps
// its dont-touch, local.
// CHECK:      hw.hierpath private @nla_1 [@Top::@third, @Child]
// CHECK-NEXT: hw.hierpath private @nla_0 [@Top::@right, @Child]
// CHECK-NEXT: hw.hierpath private @nla [@Top::@left, @Child]
// CHECK:      firrtl.instance "left" @Child(
// CHECK:      firrtl.instance "right" @Child(
// CHECK:      %third.reset, %third.clock, %third.rst, %third.x, %third.y, %third.h_0, %third.h_1 = firrtl.instance "third" @Child(
// CHECK-NOT:  @ChildCopy
// CHECK:      firrtl.module private @Child(
// CHECK:      %sum = firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK:      %hist_1 = firrtl.wire "hist_1" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NOT:  firrtl.module
