// Chains far deeper than a machine stack would take through recursion:
// 20000 inline-annotated links, and a 20000-deep hierarchy under a flattened
// module. Each ends as one wire in the top module, named after the whole
// chain of instances, and nothing else is left.
// RUN: python3 %S/inliner-deep.py 20000 name > %t.name
// RUN: python3 %S/inliner-deep.py 20000 inline > %t.inline.mlir
// RUN: norvex-opt %t.inline.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' -o %t.inline.out
// RUN: norvex-opt %t.inline.out -o /dev/null
// RUN: FileCheck %s < %t.inline.out
// RUN: grep -F -q -f %t.name %t.inline.out
// RUN: python3 %S/inliner-deep.py 20000 flatten > %t.flatten.mlir
// RUN: norvex-opt %t.flatten.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' -o %t.flatten.out
// RUN: norvex-opt %t.flatten.out -o /dev/null
// RUN: FileCheck %s < %t.flatten.out
// RUN: grep -F -q -f %t.name %t.flatten.out

// CHECK:      firrtl.module @Deep() {
// CHECK-NEXT:   %{{(c_)+}}w = firrtl.wire "{{(c_)+}}w" : !firrtl.UInt<1>
// CHECK-NEXT: }
// CHECK-NEXT: }
