// Deduplication of a generated circuit of 3000 modules in a few dozen
// structural classes (bench/gen-circuit.py --dedup): renamed ports, wires and
// instances, three levels below the top, annotated wires, nodes and ports,
// bundle ports differing only in field names, NoDedup copies, a dedup
// group, public copies and property classes. The generator's check lines
// count the modules and classes that survive and the hierarchical paths
// the annotations end with. The output verifies and is the same without
// threads.
// RUN: python3 %S/../../bench/gen-circuit.py 1 --dedup --checks > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-dedup))' -o %t.out
// RUN: norvex-opt %t.out -o /dev/null
// RUN: FileCheck %t.mlir < %t.out
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-dedup))' | cmp - %t.out
// RUN: FileCheck %s < %t.out

// Copy 0 of leaf class 1 survives and keeps its annotation through a path
// from its own parent, which is kept apart (it holds a NoDedup leaf); the
// annotation of copy 3 comes through copy 3's instances, now of survivors;
// a dont-touch of another copy is there once, local.
// CHECK: hw.hierpath private @[[P3:.+]] [@Top::@u12, @Upper_0_1::@m1a, @Mid_0_1::@l1b, @Leaf_1_0]
// CHECK: hw.hierpath private @nla [@Mid_0_0::@l0b, @Leaf_1_0]
// CHECK-LABEL: firrtl.module private @Leaf_1_0(
// CHECK-NEXT: firrtl.constant
// CHECK-NEXT: firrtl.add
// CHECK-NEXT: %w0 = firrtl.wire "w0" annotations [{class = "firrtl.DocStringAnnotation", description = "wire 1 0", norvex.nonlocal = @nla}, {class = "firrtl.transforms.DontTouchAnnotation"}, {class = "firrtl.DocStringAnnotation", description = "wire 1 3", norvex.nonlocal = @[[P3]]}, {class = "firrtl.DocStringAnnotation", description = "wire 1 6",
