// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// The clock type stands alone and nested in other types and attributes.
// CHECK-LABEL: "test.clock"() {attr = !seq.Clock} : () -> !seq.Clock
// CHECK-NEXT:  "test.use"(%{{.*}}) : (!seq.Clock) -> tuple<!seq.Clock, i1>
%c = "test.clock"() {attr = !seq.Clock} : () -> !seq.Clock
"test.use"(%c) : (!seq.Clock) -> (tuple<!seq.Clock, i1>)
