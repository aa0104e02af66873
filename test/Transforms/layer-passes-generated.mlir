// The layer passes on a generated circuit of a few hundred modules (bench/
// gen-circuit.py --layers), after the passes that precede them: layers
// three deep, enable and disable lists, nested blocks, two blocks of one
// layer per module, instances in blocks, modules enabled only under the
// disabled layer, external modules with known layers. The output verifies;
// it is the same without threads.
// RUN: python3 %S/../../bench/gen-circuit.py 0.5 --layers > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers))' -o %t.out.mlir
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers))' -o %t.serial.mlir
// RUN: cmp %t.out.mlir %t.serial.mlir
// RUN: FileCheck %s < %t.out.mlir
// RUN: FileCheck %s --check-prefix=GONE < %t.out.mlir

// The lists are consumed; the enabled layer's nested layer moved up, the
// disabled layers are gone.
// CHECK:      firrtl.circuit "Top" {
// CHECK-NEXT:   firrtl.layer @A bind {
// CHECK:        firrtl.layer @X inline {
// CHECK-NEXT:     firrtl.layer @Y bind {
// CHECK-NEXT:       firrtl.layer @Z inline {
// CHECK-NEXT:       }
// CHECK-NEXT:     }
// CHECK-NEXT:   }
// CHECK-NEXT:   firrtl.layer @En_Inner bind {
// CHECK-NEXT:     firrtl.layer @Deep inline {

// Per module: the enabled block spliced into the body, the logic only the
// blocks read sunk into them, one merged block of A holding the second
// block's contents last, and the leaf instance in its nested block.
// CHECK-LABEL: firrtl.module private @Mod_0(
// CHECK:         firrtl.matchingconnect %out
// CHECK-NEXT:    %en = firrtl.node "en"
// CHECK-NEXT:    firrtl.layerblock @En_Inner {
// CHECK:         firrtl.layerblock @A {
// CHECK-NEXT:      %s2 = firrtl.node "s2" {{.*}} droppable
// CHECK-NEXT:      %a = firrtl.node "a" %s2
// CHECK:           firrtl.layerblock @A::@B {
// CHECK-NEXT:        firrtl.constant
// CHECK-NEXT:        %b = firrtl.node "b"
// CHECK-NEXT:        firrtl.instance "l" @Leaf_
// CHECK:           %a2 = firrtl.node "a2"
// CHECK-NEXT:    }
// CHECK-NEXT:  }
// CHECK-COUNT-199: firrtl.module private @Mod_
// CHECK:       firrtl.extmodule private @Ext_0(input i: !firrtl.UInt<8>) knownLayers [@A, @A::@B, @En_Inner]{{$}}

// GONE-NOT: @Dis
// GONE-NOT: @Gone
// GONE-NOT: "dead"
// GONE-NOT: @En{{[ :]}}
