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

// The layer passes after reference lowering, on the shipped example (its
// CHIRRTL memories lowered first): the probe read in Top's bind-layer block
// becomes a hierarchical reference in the bound module, the inline block of
// Child a macro-guarded region; the output verifies, holds no layer and no
// probe, and output and diagnostics are the same without threads.
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers, firrtl-lower-xmr, firrtl-lower-layers))' -o %t.example 2> %t.example.err
// RUN: norvex-opt %t.example -o /dev/null
// RUN: FileCheck %s --check-prefix=EXAMPLE < %t.example
// RUN: norvex-opt %S/../../examples/example.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers, firrtl-lower-xmr, firrtl-lower-layers))' 2> %t.example.serial.err | cmp - %t.example
// RUN: cmp %t.example.err %t.example.serial.err

// EXAMPLE-NOT:  firrtl.layer
// EXAMPLE:      hw.hierpath private @xmrPath [@Top::@left, @Child::@sum]
// EXAMPLE:      sv.macro.decl @layer$Debug{{$}}
// EXAMPLE:      firrtl.module private @Top_Verification() {
// EXAMPLE-NEXT:   firrtl.xmr.deref @xmrPath : !firrtl.UInt<9>
// EXAMPLE:      firrtl.instance "verification" droppable @Top_Verification() sym @verification doNotPrint
// EXAMPLE:      emit.file "layers-Top-Verification.sv" {
// EXAMPLE-NEXT:   sv.ifdef @layers_Top_Verification {
// EXAMPLE-NEXT:   } else {
// EXAMPLE-NEXT:     sv.macro.def @layers_Top_Verification
// EXAMPLE-NEXT:     firrtl.bind #hw.innerref<@Top::@verification>
// EXAMPLE:      firrtl.module @Child(
// EXAMPLE:        sv.ifdef @layer$Debug {
// EXAMPLE-NEXT:     firrtl.xor %q, %x
// EXAMPLE-NEXT:     %qDelta = firrtl.node "qDelta"
// EXAMPLE-NOT:  firrtl.layerblock
// EXAMPLE-NOT:  Probe<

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
