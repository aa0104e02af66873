// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK-LABEL: "test.innersym"
// CHECK-SAME: empty = #hw.innersym<[]>
// CHECK-SAME: list = #hw.innersym<[<@a, 0, private>, <@b, 2, public>, <@c, 5, nested>]>
// CHECK-SAME: one = #hw.innersym<@s>
// CHECK-SAME: props = #hw.innersym_props<@p, 3, private>
// CHECK-SAME: single_field = #hw.innersym<[<@f, 1, public>]>
// CHECK-SAME: sorted = #hw.innersym<[<@x, 0, public>, <@y, 4, public>]>
"test.innersym"() {
  one = #hw.innersym<@s>,
  empty = #hw.innersym<[]>,
  single_field = #hw.innersym<[<@f, 1, public>]>,
  list = #hw.innersym<[<@a, 0, private>, <@b, 2, public>, <@c, 5, nested>]>,
  sorted = #hw.innersym<[<@y, 4, public>, <@x, 0, public>]>,
  props = #hw.innersym_props<@p, 3, private>
} : () -> ()

// CHECK-LABEL: "test.innerref"
// CHECK-SAME: ref = #hw.innerref<@Top::@s>
"test.innerref"() {ref = #hw.innerref<@Top::@s>} : () -> ()

// CHECK-LABEL: "test.output_file"
// CHECK-SAME: both = #hw.output_file<"gen/", excludeFromFileList, includeReplicatedOps>
// CHECK-SAME: exclude = #hw.output_file<"a/b.sv", excludeFromFileList>
// CHECK-SAME: plain = #hw.output_file<"x.sv">
// CHECK-SAME: replicated = #hw.output_file<"dir/", includeReplicatedOps>
"test.output_file"() {
  plain = #hw.output_file<"x.sv">,
  exclude = #hw.output_file<"a/b.sv", excludeFromFileList>,
  replicated = #hw.output_file<"dir/", includeReplicatedOps>,
  both = #hw.output_file<"gen/", excludeFromFileList, includeReplicatedOps>
} : () -> ()
