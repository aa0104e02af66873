// The five inter-module passes in their full order after the front of the
// road: deduplication, inlining and constant propagation inside the circuit,
// then dead code elimination and inner symbol removal on the builtin module.
// Inputs: the example with a renamed copy of Child (merged into Child), the
// example with Child marked for inlining (copied into Top), the example with
// a private module whose input nobody uses, and generated circuits for
// deduplication and for constants and dead code. Every output verifies and
// is the same without threads.
// RUN: norvex-opt %S/Inputs/dedup-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' -o %t.dedup
// RUN: norvex-opt %t.dedup -o /dev/null
// RUN: FileCheck %s --check-prefix=DEDUP < %t.dedup
// RUN: norvex-opt %S/Inputs/dedup-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' | cmp - %t.dedup
// RUN: norvex-opt %S/Inputs/inliner-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' -o %t.inline
// RUN: norvex-opt %t.inline -o /dev/null
// RUN: FileCheck %s --check-prefix=INLINE < %t.inline
// RUN: norvex-opt %S/Inputs/inliner-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' | cmp - %t.inline
// RUN: norvex-opt %S/Inputs/imdeadcodeelim-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' -o %t.dce
// RUN: norvex-opt %t.dce -o /dev/null
// RUN: norvex-opt %S/Inputs/imdeadcodeelim-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' | cmp - %t.dce
// RUN: python3 %S/../../bench/gen-circuit.py 0.2 --dedup > %t.gen-dedup.mlir
// RUN: norvex-opt %t.gen-dedup.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' -o %t.gen-dedup.out
// RUN: norvex-opt %t.gen-dedup.out -o /dev/null
// RUN: norvex-opt %t.gen-dedup.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' | cmp - %t.gen-dedup.out
// RUN: python3 %S/../../bench/gen-circuit.py 0.1 --constants --dead-code 100 --memories 0 > %t.gen-const.mlir
// RUN: norvex-opt %t.gen-const.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' -o %t.gen-const.out
// RUN: norvex-opt %t.gen-const.out -o /dev/null
// RUN: norvex-opt %t.gen-const.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner, firrtl-imconstprop), firrtl-imdeadcodeelim, firrtl-inner-symbol-dce)' | cmp - %t.gen-const.out

// The copy is merged into Child, which keeps one path per instance.
// DEDUP:     hw.hierpath private @nla_1 [@Top::@third, @Child]
// DEDUP:     firrtl.module @Top(
// DEDUP-NOT: @ChildCopy
// DEDUP:     firrtl.module private @Child(
// DEDUP:     firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]

// Child is copied into Top twice and is gone; both sums keep their
// dont-touch.
// INLINE:     firrtl.module @Top(
// INLINE:     firrtl.wire "left_sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// INLINE:     firrtl.wire "right_sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// INLINE-NOT: firrtl.module
