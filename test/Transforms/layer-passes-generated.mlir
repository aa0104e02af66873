// The layer passes on a generated circuit of a few hundred modules (bench/
// gen-circuit.py --layers), after the passes that precede them: layers
// three deep, enable and disable lists, nested blocks, several blocks of one
// layer per module, instances in blocks, modules enabled only under the
// disabled layer, external modules with known layers, blocks reading every
// kind of outside value, and domains crossing a bind block. The output
// verifies; it is the same without threads.
// RUN: python3 %S/../../bench/gen-circuit.py 0.5 --layers > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers))' -o %t.out.mlir
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers))' -o %t.serial.mlir
// RUN: cmp %t.out.mlir %t.serial.mlir
// RUN: FileCheck %s < %t.out.mlir
// RUN: FileCheck %s --check-prefix=GONE < %t.out.mlir

// The whole road through reference and layer lowering: no layer, layer
// block or coloured probe is left; the output re-parses and verifies;
// output and diagnostics are the same without threads.
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers, firrtl-lower-xmr, firrtl-lower-layers))' -o %t.low.mlir 2> %t.low.err
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers, firrtl-lower-xmr, firrtl-lower-layers))' -o %t.low.serial.mlir 2> %t.low.serial.err
// RUN: cmp %t.low.mlir %t.low.serial.mlir
// RUN: cmp %t.low.err %t.low.serial.err
// RUN: norvex-opt %t.low.mlir -o /dev/null
// RUN: FileCheck %s --check-prefix=LOW < %t.low.mlir
// RUN: FileCheck %s --check-prefix=NOLAYER < %t.low.mlir

// The layer passes alone, without type lowering: the access of a bundle
// with a flipped field moves out of the bind block.
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-specialize-layers, firrtl-layer-sink, firrtl.module(firrtl-layer-merge), firrtl-check-layers, firrtl-lower-xmr, firrtl-lower-layers))' | FileCheck %s --check-prefix=HOIST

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
// blocks read sunk into them, one merged block of A holding the later
// blocks' contents last, and the leaf instance in its nested block. Values
// read both outside and inside (the format string, the register, the
// forced wire) stay outside.
// CHECK-LABEL: firrtl.module private @Mod_0(
// CHECK:         %fw, %fw_ref = firrtl.wire "fw" forceable
// CHECK:         %[[T:.+]] = firrtl.time : !firrtl.FString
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
// CHECK-NEXT:      firrtl.constant
// CHECK-NEXT:      %cp = firrtl.node "cp" %clock
// CHECK-NEXT:      %co = firrtl.node "co" %c0.out
// CHECK-NEXT:      %ci = firrtl.node "ci" %c0.in
// CHECK-NEXT:      firrtl.ref.resolve %c0.probe
// CHECK:           %cr = firrtl.node "cr" %r
// CHECK-NEXT:      %cz = firrtl.node "cz" %zw
// CHECK-NEXT:      firrtl.ref.force %clock, {{.*}}, %fw_ref,
// CHECK-NEXT:      firrtl.printf %clock, {{.*}}(%[[T]])
// CHECK-NEXT:    }
// CHECK-NEXT:  }
// CHECK-COUNT-199: firrtl.module private @Mod_
// CHECK:       firrtl.extmodule private @Ext_0(input i: !firrtl.UInt<8>) knownLayers [@A, @A::@B, @En_Inner]{{$}}

// GONE-NOT: @Dis
// GONE-NOT: @Gone
// GONE-NOT: "dead"
// GONE-NOT: @En{{[ :]}}

// NOLAYER-NOT: firrtl.layer
// NOLAYER-NOT: {{[Pp]}}robe<{{[^>]*}}, @
// NOLAYER-NOT: {{[lL]}}ayers [

// Reference lowering reaches the probe of a child through the child's bound
// module; the forced wire is reached from its module.
// LOW:      firrtl.circuit "Top" {
// LOW:        hw.hierpath private @[[PRB:[_a-zA-Z0-9]+]] [@Mod_0::@c0, @{{Mod_[0-9]+}}::@a_0, @{{Mod_[0-9]+}}_A::@a]
// LOW:        hw.hierpath private @[[FW:[_a-zA-Z0-9]+]] [@Mod_0::@fw]
// LOW:        sv.macro.decl @layer$A$B
// LOW-NEXT:   sv.macro.decl @layer$X
// LOW-NEXT:   sv.macro.decl @layer$X$Y$Z
// LOW-NEXT:   sv.macro.decl @layer$En_Inner$Deep
// LOW-NEXT:   firrtl.domain @ClockDomain

// The public top without blocks has a file per bind layer, each including
// its child's file (and, nested, its enclosing layer's file).
// LOW-LABEL:  firrtl.module @Top(
// LOW:        sv.macro.decl @layers_Top_A "layers_Top_A"
// LOW-NEXT:   emit.file "layers-Top-A.sv" {
// LOW-NEXT:     sv.ifdef @layers_Top_A {
// LOW-NEXT:     } else {
// LOW-NEXT:       sv.macro.def @layers_Top_A
// LOW-NEXT:       sv.include local "layers-Mod_0-A.sv"
// LOW-NEXT:     }
// LOW-NEXT:   }
// LOW-NEXT:   sv.macro.decl @layers_Top_A_B_C "layers_Top_A_B_C"
// LOW-NEXT:   emit.file "layers-Top-A-B-C.sv" {
// LOW-NEXT:     sv.ifdef @layers_Top_A_B_C {
// LOW-NEXT:     } else {
// LOW-NEXT:       sv.macro.def @layers_Top_A_B_C
// LOW-NEXT:       sv.ifdef @layer$A$B {
// LOW-NEXT:       } else {
// LOW-NEXT:         sv.macro.error "B not enabled"
// LOW-NEXT:       }
// LOW-NEXT:       sv.include local "layers-Top-A.sv"
// LOW-NEXT:       sv.include local "layers-Mod_0-A-B-C.sv"
// LOW-NEXT:     }
// LOW-NEXT:   }

// Each bind block becomes a module before its own; a nested inline layer
// becomes an ifdef region inside it.
// LOW:        hw.hierpath private @__lowerLayers_path_Mod_0_En_Inner_0 [@Mod_0::@en]
// LOW-NEXT:   firrtl.module private @Mod_0_En_Inner() {
// LOW:        hw.hierpath private @[[XY:__lowerLayers_path_Mod_0_X_Y_0]] [@Mod_0::@_layerCapture]
// LOW-NEXT:   firrtl.module private @Mod_0_X_Y() {
// LOW-NEXT:     %0 = firrtl.xmr.deref @[[XY]] : !firrtl.UInt<8>
// LOW-NEXT:     %y = firrtl.node "y" %0
// LOW-NEXT:     sv.ifdef @layer$X$Y$Z {
// LOW-NEXT:       %z = firrtl.node "z" %y
// LOW-NEXT:     }
// LOW-NEXT:   }
// A value of a block nested in another bind block is reached through the
// instance of the outer block's module.
// LOW-NEXT:   hw.hierpath private @[[ABC:__lowerLayers_path_Mod_0_A_B_C_0]] [@Mod_0::@a_0, @Mod_0_A::@l_out_layerCapture]
// LOW-NEXT:   firrtl.module private @Mod_0_A_B_C() {
// LOW-NEXT:     %0 = firrtl.xmr.deref @[[ABC]] : !firrtl.UInt<8>
// LOW-NEXT:     %cc = firrtl.node "cc" %0
// LOW-NEXT:   }
// The captures of the merged block of A: a port, an instance output, the
// driver of an instance input (the port "in"), an unnamed expression, a
// register and an unnamed bit select by path; the zero-width wire by a
// constant; the reference of the force and the format string cloned.
// LOW-NEXT:   hw.hierpath private @[[CLK:__lowerLayers_path_Mod_0_A_0]] [@Mod_0::@clock]
// LOW-NEXT:   hw.hierpath private @[[OUT:__lowerLayers_path_Mod_0_A_1]] [@Mod_0::@c0_out_layerCapture]
// LOW-NEXT:   hw.hierpath private @[[IN:__lowerLayers_path_Mod_0_A_2]] [@Mod_0::@in]
// LOW-NEXT:   hw.hierpath private @[[EXPR:__lowerLayers_path_Mod_0_A_3]] [@Mod_0::@_layerCapture_0]
// LOW-NEXT:   hw.hierpath private @[[REG:__lowerLayers_path_Mod_0_A_4]] [@Mod_0::@r]
// LOW-NEXT:   hw.hierpath private @[[BIT:__lowerLayers_path_Mod_0_A_5]] [@Mod_0::@_layerCapture_1]
// LOW-NEXT:   firrtl.module private @Mod_0_A() {
// LOW-NEXT:     %[[RW:[0-9]+]] = firrtl.xmr.ref @[[FW]] : !firrtl.RWProbe<UInt<8>>
// LOW-NEXT:     %[[EN1:[0-9]+]] = firrtl.xmr.deref @[[BIT]] : !firrtl.UInt<1>
// LOW-NEXT:     %[[ZERO:[0-9]+]] = firrtl.constant 0 : !firrtl.UInt<0>
// LOW-NEXT:     %[[R:[0-9]+]] = firrtl.xmr.deref @[[REG]] : !firrtl.UInt<8>
// LOW-NEXT:     %[[X:[0-9]+]] = firrtl.xmr.deref @[[EXPR]] : !firrtl.UInt<8>
// LOW-NEXT:     %[[I:[0-9]+]] = firrtl.xmr.deref @[[IN]] : !firrtl.UInt<8>
// LOW-NEXT:     %[[O:[0-9]+]] = firrtl.xmr.deref @[[OUT]] : !firrtl.UInt<8>
// LOW-NEXT:     %[[C:[0-9]+]] = firrtl.xmr.deref @[[CLK]] : !firrtl.Clock
// LOW-NEXT:     %[[S1:[0-9]+]] = firrtl.xmr.deref @[[XY]] : !firrtl.UInt<8>
// LOW-NEXT:     %s2 = firrtl.node "s2" %[[S1]] droppable
// LOW-NEXT:     %a = firrtl.node "a" %s2 sym @a
// LOW-NEXT:     sv.ifdef @layer$A$B {
// LOW-NEXT:       firrtl.constant
// LOW-NEXT:       %b = firrtl.node "b"
// LOW-NEXT:       %l.in, %l.out = firrtl.instance "l" @Leaf_
// LOW-NEXT:       %l_out_layerCapture = firrtl.node "l_out_layerCapture" %l.out droppable sym @l_out_layerCapture
// LOW-NEXT:       firrtl.matchingconnect %l.in, %b
// LOW-NEXT:     }
// LOW-NEXT:     %a2 = firrtl.node "a2" %[[S1]]
// LOW-NEXT:     %[[K:[0-9]+]] = firrtl.constant
// LOW-NEXT:     %cp = firrtl.node "cp" %[[C]] : !firrtl.Clock
// LOW-NEXT:     %co = firrtl.node "co" %[[O]]
// LOW-NEXT:     %ci = firrtl.node "ci" %[[I]]
// LOW-NEXT:     %[[P:[0-9]+]] = firrtl.xmr.deref @[[PRB]] : !firrtl.UInt<8>
// LOW-NEXT:     %cpr = firrtl.node "cpr" %[[P]]
// LOW-NEXT:     %cx = firrtl.node "cx" %[[X]]
// LOW-NEXT:     %cr = firrtl.node "cr" %[[R]]
// LOW-NEXT:     %cz = firrtl.node "cz" %[[ZERO]] : !firrtl.UInt<0>
// LOW-NEXT:     firrtl.ref.force %[[C]], %[[EN1]], %[[RW]], %[[K]]
// LOW-NEXT:     %[[T:[0-9]+]] = firrtl.time : !firrtl.FString
// LOW-NEXT:     firrtl.printf %[[C]], %[[EN1]], "{{.*}}"(%[[T]])
// LOW-NEXT:   }
// The captured values gain symbols or carrying nodes; the instances of the
// bound modules are not printed and go to their bind files.
// LOW-NEXT:   firrtl.module private @Mod_0(input %clock: !firrtl.Clock sym @clock, input %in: !firrtl.UInt<8> sym @in, output %out: !firrtl.UInt<8>) {
// LOW-NEXT:     firrtl.xmr.ref @[[FW]]
// LOW:          %_layerCapture = firrtl.node "_layerCapture" {{.*}} droppable sym @_layerCapture
// LOW-NEXT:     %c0.clock, %c0.in, %c0.out = firrtl.instance "c0"
// LOW-NEXT:     %c0_out_layerCapture = firrtl.node "c0_out_layerCapture" %c0.out droppable sym @c0_out_layerCapture
// LOW-NEXT:     firrtl.matchingconnect %c0.clock, %clock
// LOW-NEXT:     firrtl.matchingconnect %c0.in, %in
// LOW:          %_layerCapture_0 = firrtl.node "_layerCapture" {{.*}} droppable sym @_layerCapture_0
// LOW-NEXT:     %r = firrtl.reg "r" clock %clock sym @r
// LOW:          %fw, %fw_ref = firrtl.wire "fw" forceable sym @fw
// LOW:          %_layerCapture_1 = firrtl.node "_layerCapture" {{.*}} droppable sym @_layerCapture_1 : !firrtl.UInt<1>
// LOW-NEXT:     %[[TO:[0-9]+]] = firrtl.time
// LOW-NEXT:     firrtl.printf %clock, %_layerCapture_1, "{{.*}}"(%[[TO]])
// LOW:          firrtl.instance "en_Inner" droppable @Mod_0_En_Inner() sym @en_Inner doNotPrint attributes {output_file = #hw.output_file<"layers-Mod_0-En_Inner.sv", excludeFromFileList>}
// LOW-NEXT:     sv.ifdef @layer$X {
// LOW-NEXT:       firrtl.instance "x_y" droppable @Mod_0_X_Y() sym @x_y doNotPrint attributes {output_file = #hw.output_file<"layers-Mod_0-X-Y.sv", excludeFromFileList>}
// LOW-NEXT:     }
// LOW-NEXT:     firrtl.instance "a_b_c" droppable @Mod_0_A_B_C() sym @a_b_c doNotPrint attributes {output_file = #hw.output_file<"layers-Mod_0-A-B-C.sv", excludeFromFileList>}
// LOW-NEXT:     firrtl.instance "a" droppable @Mod_0_A() sym @a_0 doNotPrint attributes {output_file = #hw.output_file<"layers-Mod_0-A.sv", excludeFromFileList>}
// LOW-NEXT:   }
// The bind files: guard, the children's files (an external module's by its
// bare name), the enclosing bind layer's file and the inline layers' checks
// for a nested one, and the binds.
// LOW-NEXT:   sv.macro.decl @layers_Mod_0_A "layers_Mod_0_A"
// LOW-NEXT:   emit.file "layers-Mod_0-A.sv" {
// LOW-NEXT:     sv.ifdef @layers_Mod_0_A {
// LOW-NEXT:     } else {
// LOW-NEXT:       sv.macro.def @layers_Mod_0_A
// LOW-NEXT:       sv.include local "layers-Mod_1-A.sv"
// LOW-NEXT:       sv.include local "layers-{{Mod_[0-9]+}}-A.sv"
// LOW:            sv.include local "layers-Ext_0-A.sv"
// LOW-NEXT:       firrtl.bind #hw.innerref<@Mod_0::@a_0>
// LOW-NEXT:     }
// LOW-NEXT:   }
// LOW-NEXT:   sv.macro.decl @layers_Mod_0_A_B_C "layers_Mod_0_A_B_C"
// LOW-NEXT:   emit.file "layers-Mod_0-A-B-C.sv" {
// LOW-NEXT:     sv.ifdef @layers_Mod_0_A_B_C {
// LOW-NEXT:     } else {
// LOW-NEXT:       sv.macro.def @layers_Mod_0_A_B_C
// LOW-NEXT:       sv.ifdef @layer$A$B {
// LOW-NEXT:       } else {
// LOW-NEXT:         sv.macro.error "B not enabled"
// LOW-NEXT:       }
// LOW-NEXT:       sv.include local "layers-Mod_0-A.sv"
// LOW-NEXT:       sv.include local "layers-Mod_1-A-B-C.sv"
// LOW:            firrtl.bind #hw.innerref<@Mod_0::@a_b_c>
// LOW-NEXT:     }
// LOW-NEXT:   }
// LOW-NEXT:   sv.macro.decl @layers_Mod_0_X_Y "layers_Mod_0_X_Y"
// LOW-NEXT:   emit.file "layers-Mod_0-X-Y.sv" {
// LOW-NEXT:     sv.ifdef @layers_Mod_0_X_Y {
// LOW-NEXT:     } else {
// LOW-NEXT:       sv.macro.def @layers_Mod_0_X_Y
// LOW-NEXT:       sv.ifdef @layer$X {
// LOW-NEXT:       } else {
// LOW-NEXT:         sv.macro.error "X not enabled"
// LOW-NEXT:       }
// LOW-NEXT:       sv.include local "layers-Mod_1-X-Y.sv"
// LOW:            firrtl.bind #hw.innerref<@Mod_0::@x_y>

// Domains crossing the bind block become ports of its module: the domain
// port read inside, the outside anonymous domain, and the domain made
// inside and driven out; the instance connects them. The flipped bundle,
// split by type lowering, is read through a path to its field.
// LOW:        hw.hierpath private @[[BW:__lowerLayers_path_Dom_0_A_0]] [@Dom_0::@bw_p]
// LOW-NEXT:   firrtl.module private @Dom_0_A(input %d: !firrtl.Domain<@ClockDomain, name: String>, input %anonDomain: !firrtl.Domain<@ClockDomain, name: String>, output %anonDomain_0: !firrtl.Domain<@ClockDomain, name: String>) {
// LOW-NEXT:     %[[B:[0-9]+]] = firrtl.xmr.deref @[[BW]] : !firrtl.UInt<8>
// LOW-NEXT:     %x = firrtl.wire "x"
// LOW-NEXT:     firrtl.domain.define %x, %d
// LOW-NEXT:     %y = firrtl.wire "y"
// LOW-NEXT:     firrtl.domain.define %y, %anonDomain
// LOW-NEXT:     %[[NEW:[0-9]+]] = firrtl.domain.createanon @ClockDomain
// LOW-NEXT:     firrtl.domain.define %anonDomain_0, %[[NEW]]
// LOW-NEXT:     %nb = firrtl.node "nb" %[[B]]
// LOW-NEXT:   }
// LOW-NEXT:   firrtl.module private @Dom_0(
// LOW-NEXT:     %[[ANON:[0-9]+]] = firrtl.domain.createanon @ClockDomain
// LOW:          %a.d, %a.anonDomain, %a.anonDomain_0 = firrtl.instance "a" droppable @Dom_0_A(
// LOW-NEXT:     firrtl.domain.define %a.d, %d
// LOW-NEXT:     firrtl.domain.define %a.anonDomain, %[[ANON]]
// LOW-NEXT:     firrtl.domain.define %o, %a.anonDomain_0
// LOW-NEXT:   }
// LOW-NEXT:   sv.macro.decl @layers_Dom_0_A "layers_Dom_0_A"
// LOW-NEXT:   emit.file "layers-Dom_0-A.sv" {
// LOW:            firrtl.bind #hw.innerref<@Dom_0::@a>
// LOW:        firrtl.extmodule private @Ext_0(input i: !firrtl.UInt<8>){{$}}

// HOIST-LABEL: firrtl.module private @Dom_0_A(
// HOIST-NOT:     firrtl.subfield
// HOIST:       firrtl.module private @Dom_0(
// HOIST:         %bw = firrtl.wire "bw" : !firrtl.Bundle<p: UInt<8>, flip q: UInt<8>>
// HOIST:         firrtl.subfield %bw[q]
// HOIST-NEXT:    firrtl.matchingconnect
// HOIST-NEXT:    %[[P:[0-9]+]] = firrtl.subfield %bw[p]
// HOIST-NEXT:    %nb = firrtl.node "nb" %[[P]]
// HOIST-NEXT:    firrtl.instance "a" droppable @Dom_0_A(
