// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --mlir-print-debuginfo --mlir-print-local-scope --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --mlir-print-debuginfo --mlir-print-local-scope --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' -o %t.out
// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --mlir-print-debuginfo --mlir-print-local-scope --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' | cmp - %t.out

// Naming and debug scopes. Ports become droppable wires at the child's
// location, named after the instance; declarations get the instance prefix,
// nested ones the whole chain of prefixes. Each copied instance has a scope,
// nested scopes hang under their parent's, a copied variable without a scope
// takes its level's, one with a scope keeps it; the scope of a copy with no
// debug operations in it is removed again. Child and Grand are gone.

// CHECK-LABEL: firrtl.circuit "Names"
// CHECK-NOT:   firrtl.instance
// CHECK:       firrtl.module @Names(
// CHECK-NEXT:    %[[U:.+]] = dbg.scope "u", "Child"
// CHECK-NEXT:    %u_a = firrtl.wire "u_a" droppable : !firrtl.UInt<1> loc("child.fir":1:1)
// CHECK-NEXT:    %u_ = firrtl.wire "u_" droppable : !firrtl.UInt<1> loc("child.fir":1:1)
// CHECK-NEXT:    %u_clk = firrtl.wire "u_clk" : !firrtl.Clock
// CHECK-NEXT:    %u_r = firrtl.reg "u_r" clock %u_clk : !firrtl.UInt<1>
// CHECK-NEXT:    %[[V:.+]] = dbg.scope "v", "Grand" scope %[[U]]
// CHECK-NEXT:    %u_v_b = firrtl.wire "u_v_b" droppable : !firrtl.UInt<1>
// CHECK-NEXT:    %u_v_clk = firrtl.wire "u_v_clk" : !firrtl.Clock
// CHECK-NEXT:    %u_v_r = firrtl.reg "u_v_r" clock %u_v_clk : !firrtl.UInt<1>
// CHECK-NEXT:    dbg.variable "own", %u_v_r scope %[[V]] : !firrtl.UInt<1>
// CHECK-NEXT:    %[[S:.+]] = dbg.scope "s", "Elsewhere" scope %[[V]]
// CHECK-NEXT:    dbg.variable "kept", %u_v_r scope %[[S]] : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %u_v_b, %u_a
// CHECK-NEXT:    firrtl.matchingconnect %u_a, %in
// CHECK-NEXT:    firrtl.instance "w" @Plain
// CHECK-NOT:     firrtl.module private @Child
// CHECK-NOT:     firrtl.module private @Grand
// CHECK:         firrtl.module private @Plain
firrtl.circuit "Names" {
  firrtl.module @Names(input %in: !firrtl.UInt<1>, input %clk: !firrtl.Clock) {
    %u.a, %u.n = firrtl.instance "u" @Child(input a: !firrtl.UInt<1>, input "": !firrtl.UInt<1>)
    firrtl.matchingconnect %u.a, %in : !firrtl.UInt<1>
    %w.clk = firrtl.instance "w" @Plain(input clk: !firrtl.Clock)
  }
  firrtl.module private @Child(input %a: !firrtl.UInt<1>, input %n: !firrtl.UInt<1> name "") attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    %clk = firrtl.wire "clk" : !firrtl.Clock
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<1>
    %v.b = firrtl.instance "v" @Grand(input b: !firrtl.UInt<1>)
    firrtl.matchingconnect %v.b, %a : !firrtl.UInt<1>
  } loc("child.fir":1:1)
  firrtl.module private @Grand(input %b: !firrtl.UInt<1>) attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    %clk = firrtl.wire "clk" : !firrtl.Clock
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<1>
    dbg.variable "own", %r : !firrtl.UInt<1>
    %s = dbg.scope "s", "Elsewhere"
    dbg.variable "kept", %r scope %s : !firrtl.UInt<1>
  }
  firrtl.module private @Plain(input %clk: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<1>
  }
}

// -----

// Inner symbols of the copies are made unique in the receiving module: x
// clashes and becomes x_0, and the references inside the copy follow it. A
// reference to another module's symbol, and one to a symbol of the child that
// the copy never meets, are left as they are. An instance inside a layer
// block, of the child or of the module itself, is copied into that layer
// block. An op without a "name" keeps its attributes apart from its symbol.

// CHECK-LABEL: firrtl.circuit "Syms"
// CHECK:       firrtl.module @Syms()
// CHECK-NEXT:    %x = firrtl.wire "x" sym @x
// CHECK-NEXT:    %c_p = firrtl.wire "c_p" droppable sym @p : !firrtl.UInt<1>
// CHECK-NEXT:    %c_x = firrtl.wire "c_x" sym @x_0 {mine = #hw.innerref<@Syms::@x_0>, port = #hw.innerref<@Syms::@p>, theirs = #hw.innerref<@Syms::@x>, unmet = #hw.innerref<@Child::@nowhere>} : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.layerblock @L {
// CHECK-NEXT:      %c_g_a = firrtl.wire "c_g_a" droppable : !firrtl.UInt<1>
// CHECK-NEXT:      %c_g_y = firrtl.wire "c_g_y" sym @x_1 {mine = #hw.innerref<@Syms::@x_1>} : !firrtl.UInt<1>
// CHECK-NEXT:      firrtl.matchingconnect %c_g_a, %c_x
// CHECK-NEXT:    }
// CHECK-NEXT:    %c_w = firrtl.wire "c_w" {keep = 1 : i32} : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.layerblock @L {
// CHECK-NEXT:      %k_v = firrtl.wire "k_v"
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Syms" {
  firrtl.layer @L bind {}
  firrtl.module @Syms() {
    %x = firrtl.wire "x" sym @x : !firrtl.UInt<1>
    %c.p = firrtl.instance "c" @Child(input p: !firrtl.UInt<1>)
    firrtl.layerblock @L {
      firrtl.instance "k" @Small()
    }
  }
  firrtl.module private @Small() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    %v = firrtl.wire "v" : !firrtl.UInt<1>
  }
  firrtl.module private @Child(input %p: !firrtl.UInt<1> sym @p) attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    %x = firrtl.wire "x" sym @x {mine = #hw.innerref<@Child::@x>, port = #hw.innerref<@Child::@p>, theirs = #hw.innerref<@Syms::@x>, unmet = #hw.innerref<@Child::@nowhere>} : !firrtl.UInt<1>
    firrtl.layerblock @L {
      %g.a = firrtl.instance "g" @Grand(input a: !firrtl.UInt<1>)
      firrtl.matchingconnect %g.a, %x : !firrtl.UInt<1>
    }
    %w = firrtl.wire "w" {keep = 1 : i32} : !firrtl.UInt<1>
  }
  firrtl.module private @Grand(input %a: !firrtl.UInt<1>) attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    %y = firrtl.wire "y" sym @x {mine = #hw.innerref<@Grand::@x>} : !firrtl.UInt<1>
  }
}

// -----

// Flattening copies every module below, nested as deep as it goes; instances
// of external and memory modules stay and keep their modules; the annotation
// is removed. A module carrying both annotations is flattened into a plain
// parent. Instance choices keep all their alternatives alive.

// CHECK-LABEL: firrtl.circuit "Flat"
// CHECK:       firrtl.module @Flat()
// CHECK-NEXT:    firrtl.instance "both" @Both()
// CHECK-NEXT:  }
// CHECK-NEXT:  firrtl.module private @Both() {
// CHECK-NEXT:    firrtl.instance "m_e" @Ext()
// CHECK-NEXT:    firrtl.instance "m_l_mem" @Mem()
// CHECK-NEXT:    firrtl.instance "m_l_e" @Ext()
// CHECK-NEXT:    firrtl.instancechoice "m_l_ch" @ChoiceA alternatives [@Opt::@X -> @ChoiceB] ()
// CHECK-NEXT:    %m_l_r = firrtl.wire "m_l_r"
// CHECK-NEXT:  }
// CHECK-NEXT:  firrtl.extmodule @Ext()
// CHECK-NEXT:  firrtl.memmodule @Mem()
// CHECK-NEXT:  firrtl.module private @ChoiceA()
// CHECK:       firrtl.module private @ChoiceB()
// CHECK-NOT:   firrtl.module
firrtl.circuit "Flat" {
  firrtl.option @Opt {
    firrtl.option.case @X
  }
  firrtl.module @Flat() {
    firrtl.instance "both" @Both()
  }
  firrtl.module private @Both() attributes {annotations = [{class = "firrtl.transforms.FlattenAnnotation"}]} {
    firrtl.instance "m" @Mid()
  }
  firrtl.module private @Mid() {
    firrtl.instance "e" @Ext()
    firrtl.instance "l" @Leaf()
  }
  firrtl.module private @Leaf() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    firrtl.instance "mem" @Mem()
    firrtl.instance "e" @Ext()
    firrtl.instancechoice "ch" @ChoiceA alternatives [@Opt::@X -> @ChoiceB] ()
    %r = firrtl.wire "r" : !firrtl.UInt<1>
  }
  firrtl.extmodule @Ext()
  firrtl.memmodule @Mem() <depth 1, width 1, read 0, write 0, readwrite 0, readLatency 0, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module private @ChoiceA() {}
  firrtl.module private @ChoiceB() {}
}

// -----

// Both annotations on a module under a plain parent: flattened into the
// parent at each instance.

// CHECK-LABEL: firrtl.circuit "FlatInline"
// CHECK:       firrtl.module @FlatInline()
// CHECK-NEXT:    %a_b_w = firrtl.wire "a_b_w"
// CHECK-NEXT:    %c_b_w = firrtl.wire "c_b_w"
// CHECK-NEXT:  }
// CHECK-NOT:   firrtl.module
firrtl.circuit "FlatInline" {
  firrtl.module @FlatInline() {
    firrtl.instance "a" @Both()
    firrtl.instance "c" @Both()
  }
  firrtl.module private @Both() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}, {class = "firrtl.transforms.FlattenAnnotation"}]} {
    firrtl.instance "b" @Leaf()
  }
  firrtl.module private @Leaf() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
}

// -----

// Keep rules. A public inline-annotated module is copied at every instance
// and kept (without its annotation); a private module referred to only by a
// path goes; one whose symbol a circuit-level op uses stays; a module only
// instantiated by a dead module goes with it.

// CHECK-LABEL: firrtl.circuit "Keep"
// CHECK:       firrtl.module @Keep()
// CHECK-NEXT:    %p_w = firrtl.wire "p_w"
// CHECK-NEXT:  }
// CHECK-NEXT:  firrtl.module @Pub() {
// CHECK-NEXT:    %w = firrtl.wire "w"
// CHECK-NEXT:  }
// CHECK-NEXT:  firrtl.module private @Used()
// CHECK:       "norvex.uses"() {target = @Used}
// CHECK-NOT:   firrtl.module
firrtl.circuit "Keep" {
  hw.hierpath private @path [@PathOnly::@w]
  firrtl.module @Keep() {
    firrtl.instance "p" @Pub()
  }
  firrtl.module @Pub() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @PathOnly() {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
  }
  firrtl.module private @Used() {}
  "norvex.uses"() {target = @Used} : () -> ()
  firrtl.module private @Dead() {
    firrtl.instance "d" @DeadChild()
  }
  firrtl.module private @DeadChild() {}
}
