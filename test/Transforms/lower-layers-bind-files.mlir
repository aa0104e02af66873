// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-layers))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-layers))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-layers{emit-all-bind-files=true}))' | FileCheck %s --check-prefix=ALL

// Bind files: a public module without blocks gets one per bind layer; a bind
// layer in a bind layer includes the enclosing layer's file, one in an inline
// layer checks the macro; children's files are included only with content.

// CHECK-LABEL: firrtl.circuit "Top"
firrtl.circuit "Top" {
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
  }
  firrtl.layer @I inline {
    firrtl.layer @J bind {}
  }
  // A child whose file for A has content, and one whose file for A has none
  // (it exists only because of its own child).
  firrtl.module private @Leaf(input %x: !firrtl.UInt<1>) {
    firrtl.layerblock @A {
      %n = firrtl.node "n" %x : !firrtl.UInt<1>
    }
  }
  firrtl.module private @Mid() {
    %l.x = firrtl.instance "l" @Leaf(input x: !firrtl.UInt<1>)
  }
  // ALL-LABEL: firrtl.module private @Empty()
  // ALL-NEXT: }
  // ALL-NEXT: sv.macro.decl @layers_Empty_A "layers_Empty_A"
  // ALL-NEXT: emit.file "layers-Empty-A.sv" {
  // ALL-NEXT:   sv.ifdef @layers_Empty_A {
  // ALL-NEXT:   } else {
  // ALL-NEXT:     sv.macro.def @layers_Empty_A
  // ALL-NEXT:   }
  // ALL-NEXT: }
  // ALL-NEXT: sv.macro.decl @layers_Empty_A_B "layers_Empty_A_B"
  // ALL: sv.macro.decl @layers_Empty_I_J "layers_Empty_I_J"
  firrtl.module private @Empty() {}

  // CHECK: firrtl.module private @Leaf(
  // CHECK: sv.macro.decl @layers_Leaf_A "layers_Leaf_A"
  // CHECK-NEXT: emit.file "layers-Leaf-A.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Leaf_A {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Leaf_A
  // CHECK-NEXT:     firrtl.bind #hw.innerref<@Leaf::@a>
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module private @Mid()
  // CHECK-NEXT:   firrtl.instance "l"
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Mid_A "layers_Mid_A"
  // CHECK-NEXT: emit.file "layers-Mid-A.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Mid_A {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Mid_A
  // CHECK-NEXT:     sv.include local "layers-Leaf-A.sv"
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module private @Empty()
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module @Top()
  // CHECK-NEXT:   firrtl.instance "m" @Mid()
  // CHECK-NEXT:   firrtl.instance "e" @Empty()
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Top_A "layers_Top_A"
  // CHECK-NEXT: emit.file "layers-Top-A.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Top_A {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Top_A
  // CHECK-NEXT:     sv.include local "layers-Mid-A.sv"
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Top_A_B "layers_Top_A_B"
  // CHECK-NEXT: emit.file "layers-Top-A-B.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Top_A_B {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Top_A_B
  // CHECK-NEXT:     sv.include local "layers-Top-A.sv"
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Top_I_J "layers_Top_I_J"
  // CHECK-NEXT: emit.file "layers-Top-I-J.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Top_I_J {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Top_I_J
  // CHECK-NEXT:     sv.ifdef @layer$I {
  // CHECK-NEXT:     } else {
  // CHECK-NEXT:       sv.macro.error "I not enabled"
  // CHECK-NEXT:     }
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  firrtl.module @Top() {
    firrtl.instance "m" @Mid()
    firrtl.instance "e" @Empty()
  }
}

// -----

// An external module with known layer A::B provides files for A::B and A,
// named after its Verilog name; a layer's directory prefixes the file paths
// but not the includes; two blocks of one layer bind into one file, in order.

// CHECK-LABEL: firrtl.circuit "Ext"
firrtl.circuit "Ext" {
  firrtl.layer @A bind outputFile #hw.output_file<"gen/"> {
    firrtl.layer @B bind outputFile #hw.output_file<"gen/"> {}
  }
  firrtl.extmodule private @X() defname "XV" knownLayers [@A::@B]
  // CHECK: firrtl.module private @Ext_A() attributes {output_file = #hw.output_file<"gen/">}
  // CHECK: firrtl.module private @Ext_A_0() attributes {output_file = #hw.output_file<"gen/">}
  // CHECK: firrtl.module @Ext()
  // CHECK-NEXT: firrtl.instance "x" @X()
  // CHECK-NEXT: firrtl.instance "a" droppable @Ext_A() sym @a doNotPrint attributes {output_file = #hw.output_file<"gen/layers-Ext-A.sv", excludeFromFileList>}
  // CHECK-NEXT: firrtl.instance "a" droppable @Ext_A_0() sym @a_0 doNotPrint attributes {output_file = #hw.output_file<"gen/layers-Ext-A.sv", excludeFromFileList>}
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Ext_A "layers_Ext_A"
  // CHECK-NEXT: emit.file "gen/layers-Ext-A.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Ext_A {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Ext_A
  // CHECK-NEXT:     sv.include local "layers-XV-A.sv"
  // CHECK-NEXT:     firrtl.bind #hw.innerref<@Ext::@a>
  // CHECK-NEXT:     firrtl.bind #hw.innerref<@Ext::@a_0>
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Ext_A_B "layers_Ext_A_B"
  // CHECK-NEXT: emit.file "gen/layers-Ext-A-B.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Ext_A_B {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Ext_A_B
  // CHECK-NEXT:     sv.include local "layers-Ext-A.sv"
  // CHECK-NEXT:     sv.include local "layers-XV-A-B.sv"
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  firrtl.module @Ext() {
    firrtl.instance "x" @X()
    firrtl.layerblock @A {
      %w = firrtl.wire "w" : !firrtl.UInt<1>
    }
    firrtl.layerblock @A {
      %v = firrtl.wire "v" : !firrtl.UInt<1>
    }
  }
}

// -----

// A private module with a block of A::B only still gets a file for A, which
// the file for A::B includes.

// CHECK-LABEL: firrtl.circuit "NestedOnly"
firrtl.circuit "NestedOnly" {
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
  }
  // CHECK:      sv.macro.decl @layers_Sub_A "layers_Sub_A"
  // CHECK-NEXT: emit.file "layers-Sub-A.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Sub_A {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Sub_A
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Sub_A_B "layers_Sub_A_B"
  // CHECK-NEXT: emit.file "layers-Sub-A-B.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Sub_A_B {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Sub_A_B
  // CHECK-NEXT:     sv.include local "layers-Sub-A.sv"
  // CHECK-NEXT:     firrtl.bind #hw.innerref<@Sub::@a_b>
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  firrtl.module private @Sub() {
    firrtl.layerblock @A::@B {
      %w = firrtl.wire "w" : !firrtl.UInt<1>
    }
  }
  // The parent includes only the child's file with content.
  // CHECK:      emit.file "layers-NestedOnly-A.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_NestedOnly_A {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_NestedOnly_A
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK:      emit.file "layers-NestedOnly-A-B.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_NestedOnly_A_B {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_NestedOnly_A_B
  // CHECK-NEXT:     sv.include local "layers-NestedOnly-A.sv"
  // CHECK-NEXT:     sv.include local "layers-Sub-A-B.sv"
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  firrtl.module @NestedOnly() {
    firrtl.instance "s" @Sub()
  }
}

// -----

// Reserved names: the macro of inline layer A clashes with a symbol and keeps
// "layer$A" as its Verilog name; the bind-file guard clashes too.

// CHECK-LABEL: firrtl.circuit "Names"
firrtl.circuit "Names" {
  // CHECK-NEXT: sv.macro.decl @layer$A_0 "layer$A"
  // CHECK-NEXT: firrtl.module private @layer$A()
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module private @layers_Names_B()
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layer$C{{$}}
  firrtl.layer @A inline {}
  firrtl.module private @layer$A() {}
  firrtl.module private @layers_Names_B() {}
  firrtl.layer @B bind {}
  firrtl.layer @C inline {}
  // CHECK: firrtl.module @Names()
  // CHECK-NEXT: sv.ifdef @layer$A_0 {
  // CHECK-NEXT:   %w = firrtl.wire
  // CHECK-NEXT: }
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Names_B_0 "layers_Names_B"
  // CHECK-NEXT: emit.file "layers-Names-B.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Names_B_0 {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Names_B_0
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NOT: firrtl.layer
  firrtl.module @Names() {
    firrtl.layerblock @A {
      %w = firrtl.wire "w" : !firrtl.UInt<1>
    }
    firrtl.layerblock @C {
    }
  }
}

// -----

// A bind layer under an inline layer under a bind layer: its file checks the
// inline macro, includes the file of the outer bind layer and holds the bind.

// CHECK-LABEL: firrtl.circuit "Mixed"
firrtl.circuit "Mixed" {
  firrtl.layer @A bind {
    firrtl.layer @I inline {
      firrtl.layer @K bind {}
    }
  }
  // CHECK:      emit.file "layers-Mixed-A-I-K.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Mixed_A_I_K {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Mixed_A_I_K
  // CHECK-NEXT:     sv.ifdef @layer$A$I {
  // CHECK-NEXT:     } else {
  // CHECK-NEXT:       sv.macro.error "I not enabled"
  // CHECK-NEXT:     }
  // CHECK-NEXT:     sv.include local "layers-Mixed-A.sv"
  // CHECK-NEXT:     firrtl.bind #hw.innerref<@Mixed::@a_i_k>
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  firrtl.module @Mixed() {
    firrtl.layerblock @A {
      firrtl.layerblock @A::@I {
        firrtl.layerblock @A::@I::@K {
          %w = firrtl.wire "w" : !firrtl.UInt<1>
        }
      }
    }
  }
}
