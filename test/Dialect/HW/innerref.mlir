// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK: "test.op"() {ref = #hw.innerref<@Top::@s>, sv = #sv.attribute<"keep">}
"test.op"() {ref = #hw.innerref<@Top::@s>, sv = #sv.attribute<"keep">} : () -> ()
