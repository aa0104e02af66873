// The README's example with one more private module, @Konst, whose output
// is a constant and whose input is never read; Top adds that output to its
// sum. Along the front of the road and constant propagation the output
// verifies and is the same with and without threads.
// RUN: sed -e '/firrtl.connect %%out, %%sum/{r %S/Inputs/imconstprop-constant-reader.mlir.in' -e 'd}' \
// RUN:     -e '0,/^  }$/{/^  }$/r %S/Inputs/imconstprop-constant-module.mlir.in' -e '}' \
// RUN:     %S/../../examples/example.mlir > %t.in.mlir
// RUN: norvex-opt %t.in.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop))' -o %t.out 2>&1 | count 0
// RUN: FileCheck %s < %t.out
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %t.in.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop))' | cmp - %t.out
// Then dead code elimination on the builtin module.
// RUN: norvex-opt %t.in.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop), firrtl-imdeadcodeelim)' -o %t.dce 2> %t.dce.err
// RUN: FileCheck %s --check-prefix=DCE < %t.dce
// RUN: FileCheck %s --check-prefix=WARN < %t.dce.err
// RUN: norvex-opt %t.dce -o /dev/null
// RUN: norvex-opt %t.in.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop), firrtl-imdeadcodeelim)' 2>&1 >/dev/null | cmp - %t.dce.err
// RUN: norvex-opt %t.in.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-imconstprop), firrtl-imdeadcodeelim)' 2>/dev/null | cmp - %t.dce

// Top's adder reads the constant 5 in place of the instance result; the
// instance and its ports stay.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NEXT:    %[[FIVE:.+]] = firrtl.constant 5 : !firrtl.UInt<3>
// CHECK:         %[[SUM:.+]] = firrtl.add %left.y, %right.y
// CHECK-NEXT:    %konst.reset, %konst.unused, %konst.k = firrtl.instance "konst" @Konst(
// CHECK:         %[[TOTAL:.+]] = firrtl.add %[[SUM]], %[[FIVE]] : (!firrtl.UInt<10>, !firrtl.UInt<3>) -> !firrtl.UInt<11>
// CHECK-NEXT:    firrtl.connect %out, %[[TOTAL]]
// CHECK-LABEL: firrtl.module private @Konst(input %reset: !firrtl.AsyncReset, input %unused: !firrtl.UInt<8>, output %k: !firrtl.UInt<3>)
// CHECK-NEXT:    %[[K:.+]] = firrtl.constant 5 : !firrtl.UInt<3>
// CHECK-NEXT:    firrtl.connect %k, %[[K]]
// CHECK-NEXT:  }
// The DontTouch "sum" keeps its wire and its connect; Child's inputs differ
// per instance only through Top's input, so nothing in Child is constant but
// its own literals.
// CHECK-LABEL: firrtl.module {{(private )?}}@Child(
// CHECK:         %sum = firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK-NEXT:    firrtl.connect %sum, %{{.+}} : !firrtl.UInt<9>, !firrtl.UInt<9>
// CHECK:         firrtl.mux %{{.+}}, %x, %sum

// With dead code elimination the readers still get the constant, and every
// port of @Konst goes: the unused input, the constant output and the reset
// that reset inference added. @Konst is left empty but kept for its
// annotation. "sum" (DontTouch) stays.
// DCE-LABEL: firrtl.module @Top(
// DCE-NEXT:    %[[FIVE:.+]] = firrtl.constant 5 : !firrtl.UInt<3>
// DCE:         firrtl.instance "konst" @Konst()
// DCE-NEXT:    %[[TOTAL:.+]] = firrtl.add %{{.+}}, %[[FIVE]] : (!firrtl.UInt<10>, !firrtl.UInt<3>) -> !firrtl.UInt<11>
// DCE-NEXT:    firrtl.connect %out, %[[TOTAL]]
// DCE-LABEL: firrtl.module private @Konst() attributes {annotations = [{class = "norvex.FullResetAnnotation"}]} {
// DCE-NEXT:  }
// DCE-LABEL: firrtl.module {{(private )?}}@Child(
// DCE:         %sum = firrtl.wire "sum" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// WARN: warning: module `Konst` is empty but cannot be removed because the module has annotations [{class = "norvex.FullResetAnnotation"}]
