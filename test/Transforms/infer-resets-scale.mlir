// Five hundred modules in a tree, so that instance paths grow with the
// modules: one abstract reset network crossing every instance, an
// asynchronous full-reset domain with an excluded subtree, and bundle
// registers. The output verifies and is the same with and without threads.
// RUN: python3 %S/infer-resets-scale.py 500 > %t.mlir
// RUN: norvex-opt %t.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   > %t.out
// RUN: FileCheck %t.mlir < %t.out
// RUN: norvex-opt %t.mlir --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   | diff %t.out -
// The annotation, width and reset pipeline runs on it as well.
// RUN: norvex-opt %t.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets))' \
// RUN:   | FileCheck %t.mlir
