// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s

// CHECK: "test.op"() {ref = #hw.innerref<@Top::@s>, sv = #sv.attribute<"keep">}
"test.op"() {ref = #hw.innerref<@Top::@s>, sv = #sv.attribute<"keep">} : () -> ()
