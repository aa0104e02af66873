// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK-LABEL: "test.types"
// CHECK-SAME: !sv.OpenArray<i8>, !sv.OpenArray<!sv.OpenArray<i1>>, !sv.OpenArray<!hw.Struct<a: i1>>
"test.types"() {t = [!sv.OpenArray<i8>, !sv.OpenArray<!sv.OpenArray<i1>>,
                     !sv.OpenArray<!hw.Struct<a: i1>>]} : () -> ()

// CHECK-LABEL: "test.arrays"
"test.arrays"() ({
^bb0(%e0: i8, %e1: i8, %r0: !hw.UArray<3 x i1>, %r1: !hw.UArray<3 x i1>):
  // Elements are listed from the highest index down.
  // CHECK: %[[A:.+]] = sv.unpackedarraycreate %{{.+}}, %{{.+}} : (i8, i8) -> !hw.UArray<2 x i8>
  %a = sv.unpackedarraycreate %e1, %e0 : (i8, i8) -> !hw.UArray<2 x i8>
  // CHECK: sv.unpackedopenarraycast %[[A]] : (!hw.UArray<2 x i8>) -> !sv.OpenArray<i8>
  %o = sv.unpackedopenarraycast %a : (!hw.UArray<2 x i8>) -> !sv.OpenArray<i8>
  // A zero-length array has no operand.
  // CHECK: %[[E:.+]] = sv.unpackedarraycreate {keep} : () -> !hw.UArray<0 x i8>
  %e = sv.unpackedarraycreate {keep} : () -> !hw.UArray<0 x i8>
  // CHECK: sv.unpackedopenarraycast %[[E]] {keep} : (!hw.UArray<0 x i8>) -> !sv.OpenArray<i8>
  %eo = sv.unpackedopenarraycast %e {keep} : (!hw.UArray<0 x i8>) -> !sv.OpenArray<i8>
  // Nested arrays open level by level, or only at the outer level.
  // CHECK: %[[N:.+]] = sv.unpackedarraycreate %{{.+}}, %{{.+}} : (!hw.UArray<3 x i1>, !hw.UArray<3 x i1>) -> !hw.UArray<2 x !hw.UArray<3 x i1>>
  %n = sv.unpackedarraycreate %r1, %r0 : (!hw.UArray<3 x i1>, !hw.UArray<3 x i1>) -> !hw.UArray<2 x !hw.UArray<3 x i1>>
  // CHECK: sv.unpackedopenarraycast %[[N]] : (!hw.UArray<2 x !hw.UArray<3 x i1>>) -> !sv.OpenArray<!sv.OpenArray<i1>>
  %no = sv.unpackedopenarraycast %n : (!hw.UArray<2 x !hw.UArray<3 x i1>>) -> !sv.OpenArray<!sv.OpenArray<i1>>
  // CHECK: sv.unpackedopenarraycast %[[N]] : (!hw.UArray<2 x !hw.UArray<3 x i1>>) -> !sv.OpenArray<!hw.UArray<3 x i1>>
  %nu = sv.unpackedopenarraycast %n : (!hw.UArray<2 x !hw.UArray<3 x i1>>) -> !sv.OpenArray<!hw.UArray<3 x i1>>
  "test.sink"(%o, %eo, %no, %nu) : (!sv.OpenArray<i8>, !sv.OpenArray<i8>, !sv.OpenArray<!sv.OpenArray<i1>>, !sv.OpenArray<!hw.UArray<3 x i1>>) -> ()
}) : () -> ()
