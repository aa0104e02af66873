// A thousand modules whose widths are all unknown, connected through
// instances (each module instantiated twice by its parent), with a settling
// register cycle in each.
// RUN: python3 %S/infer-widths-scale.py 1000 > %t.mlir
// RUN: norvex-opt %t.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   | FileCheck %t.mlir
