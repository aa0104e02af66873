// A thousand modules whose widths are all unknown, connected through
// instances (each module instantiated twice by its parent), with a settling
// register cycle in each.
// RUN: python3 %S/infer-widths-scale.py 1000 > %t.mlir
// RUN: norvex-opt %t.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   | FileCheck %t.mlir

// An instance cycle through 40,000 modules: every port width lies on one
// cycle of the bounds, which the cycle check settles without walking it from
// each of its variables and without recursion; and one through 20,000
// modules with arithmetic on the way around.
// RUN: python3 %S/infer-widths-scale.py 40000 --cycle > %t.cycle.mlir
// RUN: norvex-opt %t.cycle.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   | FileCheck %t.cycle.mlir
// RUN: python3 %S/infer-widths-scale.py 20000 --cycle --arith > %t.arith.mlir
// RUN: norvex-opt %t.arith.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   | FileCheck %t.arith.mlir
