// Aggregate types nest up to 256 levels; deeper input is one parse error,
// however deep it goes, also when packed arrays, unpacked arrays, open
// arrays and structures alternate.
// RUN: python3 -c "n=256; print('\"test.t\"() {t = ' + '!hw.Array<1 x '*n + 'i1' + '>'*n + '} : () -> ()')" > %t.ok.mlir
// RUN: norvex-opt %t.ok.mlir --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 -c "n=257; print('\"test.t\"() {t = ' + '!hw.UArray<1 x '*n + 'i1' + '>'*n + '} : () -> ()')" > %t.over.mlir
// RUN: not norvex-opt %t.over.mlir --allow-unregistered-dialect 2>&1 | FileCheck %s --check-prefix=TOO-DEEP
// RUN: python3 -c "n=50000; print('\"test.t\"() {t = ' + '!hw.Struct<a: !hw.Array<1 x '*n + 'i1' + '>>'*n + '} : () -> ()')" > %t.far.mlir
// RUN: not norvex-opt %t.far.mlir --allow-unregistered-dialect 2>&1 | FileCheck %s --check-prefix=TOO-DEEP
// RUN: python3 -c "n=50000; print('\"test.t\"() {t = ' + '!sv.OpenArray<!hw.UArray<2 x '*n + 'i1' + '>>'*n + '} : () -> ()')" > %t.open.mlir
// RUN: not norvex-opt %t.open.mlir --allow-unregistered-dialect 2>&1 | FileCheck %s --check-prefix=TOO-DEEP

// CHECK: "test.t"() {t = !hw.Array<1 x !hw.Array<1 x
// CHECK-SAME: i1>>>
// TOO-DEEP: error: type nesting exceeds the limit of 256 levels
// TOO-DEEP-NOT: error
