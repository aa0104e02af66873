// Layer lowering at the end of the front half of the pipeline, on a circuit
// with a bind layer, an inline layer under it, and a bundle read inside a
// bind block: the output verifies, holds no layer, and is the same without
// threads.
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-lower-layers))' -o %t
// RUN: norvex-opt %t -o /dev/null
// RUN: FileCheck %s < %t
// RUN: norvex-opt %s --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-lower-layers))' | cmp - %t

// CHECK-NOT:  firrtl.layer
// CHECK:      sv.macro.decl @layer$Verification$Debug
// CHECK:      hw.hierpath private @[[P:.+]] [@Top::@in_a]
// CHECK:      firrtl.module private @Top_Verification() attributes {output_file = #hw.output_file<"verif/">} {
// CHECK-NEXT:   %[[X:.+]] = firrtl.xmr.deref @[[P]] : !firrtl.UInt<8>
// CHECK:        sv.ifdef @layer$Verification$Debug {
// CHECK:      firrtl.module @Top(
// CHECK:        firrtl.instance "verification" droppable @Top_Verification() sym @verification doNotPrint
// CHECK:      emit.file "verif/layers-Top-Verification.sv" {
// CHECK:        firrtl.bind #hw.innerref<@Top::@verification>
// CHECK-NOT:  firrtl.layerblock
firrtl.circuit "Top" {
  firrtl.layer @Verification bind outputFile #hw.output_file<"verif/"> {
    firrtl.layer @Debug inline {}
  }
  firrtl.module @Top(input %clock: !firrtl.Clock, input %in: !firrtl.Bundle<a: UInt<8>, b: UInt<8>>, output %out: !firrtl.UInt) {
    %a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<8>, b: UInt<8>>) -> !firrtl.UInt<8>
    firrtl.connect %out, %a : !firrtl.UInt, !firrtl.UInt<8>
    firrtl.layerblock @Verification {
      %p = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<8>, b: UInt<8>>) -> !firrtl.UInt<8>
      %q = firrtl.not %p : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
      firrtl.layerblock @Verification::@Debug {
        %r = firrtl.node "r" %q : !firrtl.UInt<8>
      }
    }
  }
}
