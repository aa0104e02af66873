// The example circuit with Child annotated for inlining, along the first
// passes of the road, the inliner and inner symbol removal; then the
// generated circuit (gen-circuit.py --inliner-circuit) the same way. The
// outputs verify and are the same with and without threads.
// RUN: norvex-opt %S/Inputs/inliner-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-inliner), firrtl-inner-symbol-dce)' -o %t.example
// RUN: FileCheck %s < %t.example
// RUN: norvex-opt %t.example -o /dev/null
// RUN: norvex-opt %S/Inputs/inliner-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-inliner), firrtl-inner-symbol-dce)' | cmp - %t.example
// With deduplication before the inliner (nothing to merge in the example)
// the result is the same.
// RUN: norvex-opt %S/Inputs/inliner-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner), firrtl-inner-symbol-dce)' | cmp - %t.example
//
// RUN: python3 %S/../../bench/gen-circuit.py 0.1 --inliner-circuit both > %t.gen.mlir
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-inliner), firrtl-inner-symbol-dce)' -o %t.gen
// RUN: norvex-opt %t.gen -o /dev/null
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' | norvex-opt -o /dev/null
// RUN: norvex-opt %t.gen.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-inliner), firrtl-inner-symbol-dce)' | cmp - %t.gen
// RUN: FileCheck %s --check-prefix=GEN < %t.gen
// RUN: not grep -E 'firrtl.instance .*@(Chain|Mid|T)_' %t.gen
// RUN: grep -c 'hw.hierpath' %t.gen | FileCheck %s --check-prefix=PATHS
// With deduplication first, the trees and leaves merge; the output verifies
// and does not depend on threads.
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner), firrtl-inner-symbol-dce)' -o %t.dedup
// RUN: norvex-opt %t.dedup -o /dev/null
// RUN: norvex-opt %t.gen.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-dedup, firrtl-inliner), firrtl-inner-symbol-dce)' | cmp - %t.dedup
// RUN: not grep -E 'firrtl.instance .*@(Chain|Mid|T)_' %t.dedup

// Top holds both copies of Child, prefixed left_ and right_; both sum wires
// keep their DontTouch. Child and the copies' (unused) scopes are gone.
// CHECK-NOT:   dbg.scope
// CHECK:       firrtl.module @Top(
// CHECK-NOT:     firrtl.instance
// CHECK:         %left_x = firrtl.wire "left_x" droppable : !firrtl.UInt<8>
// CHECK:         %left_sum = firrtl.wire "left_sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK:         %left_q = firrtl.regreset "left_q" clock %left_clock reset %left_rst
// CHECK:         %right_x = firrtl.wire "right_x" droppable : !firrtl.UInt<8>
// CHECK:         %right_sum = firrtl.wire "right_sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK:         %right_q = firrtl.regreset "right_q" clock %right_clock reset %right_rst
// CHECK:         firrtl.add %left_y, %right_y
// CHECK-NOT:   firrtl.module private @Child
// CHECK-NOT:   dbg.scope

// 280 paths: each tenth link of the chain roots one, which both copies of
// the chain re-root at Top (60); the ten re-rooted modules, two copies each
// (20); two per flattened tree (200).
// PATHS: 280

// The generated circuit keeps Top, the flattened modules and the leaves; no
// symbol is left that no path names.
// GEN-NOT:     firrtl.module private @Chain_
// GEN-NOT:     firrtl.module private @Mid_
// GEN-NOT:     firrtl.module private @T_
// GEN:         hw.hierpath private @chain_0 [@Top::@w_0]
// GEN:         hw.hierpath private @chain_0_0 [@Top::@w_{{[0-9]+}}]
// GEN:         hw.hierpath private @top_0 [@Top::@f0, @Flat_0::@w_0]
// GEN:         hw.hierpath private @root_0 [@Top::@l, @Leaf_0::@x]
// GEN:         hw.hierpath private @root_0_0 [@Top::@l_0, @Leaf_0::@x]
// GEN:         firrtl.module @Top(
// GEN-NOT:       firrtl.instance "{{[cd]}}" @Chain_
// GEN-NOT:       firrtl.instance {{.*}} @Mid_
// GEN:           firrtl.instance "mx0_l" @Leaf_0(input a: !firrtl.UInt<8>, output b: !firrtl.UInt<8>) sym @l
// GEN:         firrtl.module private @Flat_0(
// GEN-NOT:       firrtl.instance {{.*}} @T_
// GEN:           %t0_w = firrtl.wire "t0_w" sym @w_0 annotations [{class = "norvex.test", norvex.nonlocal = @top_0}]
// GEN:           %t0_t0_w = firrtl.wire "t0_t0_w" {{(sym @[a-z_0-9]+ )?}}annotations [{class = "norvex.test"}]
// GEN:           firrtl.instance "t0_t0_e" @Ext(
