// The width rule of every primitive operation: the result type that the
// operation re-infers after the rewrite and the width the constraint gives
// its consumer agree with the table in infer-widths-table.py.
// RUN: python3 %S/infer-widths-table.py > %t.mlir
// RUN: norvex-opt %t.mlir --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' \
// RUN:   | FileCheck %t.mlir
//
// Every operand whose width an operation's verifier restricts bounds the
// variable behind it, so a wire driven wider than the operation accepts is
// reported instead of producing IR that does not verify.
// RUN: python3 %S/infer-widths-table.py limits > %t.limits.mlir
// RUN: norvex-opt %t.limits.mlir --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))'
