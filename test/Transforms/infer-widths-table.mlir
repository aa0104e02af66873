// The width rule of every primitive operation: the result type that the
// operation re-infers after the rewrite and the width the constraint gives
// its consumer agree with the table in infer-widths-table.py.
// RUN: python3 %S/infer-widths-table.py > %t.mlir
// RUN: norvex-opt %t.mlir --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   | FileCheck %t.mlir
