// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK-LABEL: "test.types"
// CHECK-SAME: !hw.Array<4 x i8>
// CHECK-SAME: !hw.Array<0 x i1>
// CHECK-SAME: !hw.UArray<4 x i8>
// CHECK-SAME: !hw.UArray<0 x i8>
// CHECK-SAME: !hw.UArray<2 x !hw.UArray<3 x i8>>
// CHECK-SAME: !hw.Struct<a: i1, b: !hw.Array<2 x i8>>
// CHECK-SAME: !hw.Struct<>
// CHECK-SAME: !hw.Struct<"a b": i1, x: !hw.Struct<y: i0>>
// CHECK-SAME: !hw.Array<2 x !hw.Struct<a: !hw.UArray<1 x i2>>>
"test.types"() {t = [!hw.Array<4 x i8>, !hw.Array<0 x i1>,
                     !hw.UArray<4 x i8>, !hw.UArray<0 x i8>,
                     !hw.UArray<2 x !hw.UArray<3 x i8>>,
                     !hw.Struct<a: i1, b: !hw.Array<2 x i8>>,
                     !hw.Struct<>,
                     !hw.Struct<"a b": i1, x: !hw.Struct<y: i0>>,
                     !hw.Array<2 x !hw.Struct<a: !hw.UArray<1 x i2>>>]} : () -> ()

// CHECK-LABEL: "test.constants"
"test.constants"() ({
  // CHECK: hw.constant 0 : i0
  %z = hw.constant 0 : i0
  // CHECK: hw.constant 1 : i1
  %t = hw.constant 1 : i1
  // A literal may be written unsigned; it prints signed.
  // CHECK: hw.constant -1 : i8
  %m = hw.constant 255 : i8
  // CHECK: hw.constant -128 : i8
  %n = hw.constant -128 : i8
  // CHECK: hw.constant 18446744073709551616 {keep} : i66
  %w = hw.constant 18446744073709551616 {keep} : i66
  "test.sink"(%z, %t, %m, %n, %w) : (i0, i1, i8, i8, i66) -> ()
}) : () -> ()

// CHECK-LABEL: "test.gets"
"test.gets"() ({
^bb0(%a1: !hw.Array<1 x i8>, %a4: !hw.Array<4 x i8>, %a5: !hw.Array<5 x !hw.Array<2 x i1>>):
  // A one-element array takes a zero-bit index.
  // CHECK: %[[Z:.+]] = hw.constant 0 : i0
  // CHECK: hw.arrayget %{{.+}}[%[[Z]]] : !hw.Array<1 x i8>, i0
  %z = hw.constant 0 : i0
  %e0 = hw.arrayget %a1[%z] : !hw.Array<1 x i8>, i0
  // CHECK: hw.arrayget %{{.+}}[%{{.+}}] : !hw.Array<4 x i8>, i2
  %i2 = hw.constant 3 : i2
  %e1 = hw.arrayget %a4[%i2] : !hw.Array<4 x i8>, i2
  // CHECK: hw.arrayget %{{.+}}[%{{.+}}] {keep} : !hw.Array<5 x !hw.Array<2 x i1>>, i3
  %i3 = hw.constant 4 : i3
  %e2 = hw.arrayget %a5[%i3] {keep} : !hw.Array<5 x !hw.Array<2 x i1>>, i3
  "test.sink"(%e0, %e1, %e2) : (i8, i8, !hw.Array<2 x i1>) -> ()
}) : () -> ()
