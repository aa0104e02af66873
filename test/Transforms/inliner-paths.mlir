// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' -o %t.out
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))' | cmp - %t.out

// Paths through inlined instances. A path that collapses into one module
// makes its annotation local; a path that no inlining touches stays as it
// is; a path that only names an inlined module is erased, with the module's
// annotation on it; a path rooted in a module inlined at two instances is
// written once per copy (p, p_0), each naming its own copy of the instance,
// and the annotation below is duplicated, one per path.

// CHECK-LABEL: firrtl.circuit "Paths"
// CHECK-NEXT:    hw.hierpath private @collapse [@Paths::@w]
// CHECK-NEXT:    hw.hierpath private @untouched [@Paths::@k, @Kept::@z]
// CHECK-NEXT:    hw.hierpath private @p [@Paths::@l, @Leaf::@x]
// CHECK-NEXT:    hw.hierpath private @p_0 [@Paths::@l_0, @Leaf::@x]
// CHECK-NEXT:    firrtl.module @Paths() {
// CHECK-NEXT:      %c_w = firrtl.wire "c_w" sym @w annotations [{class = "norvex.test"}]
// CHECK-NEXT:      firrtl.instance "k" @Kept() sym @k
// CHECK-NEXT:      firrtl.instance "a_l" @Leaf() sym @l
// CHECK-NEXT:      firrtl.instance "b_l" @Leaf() sym @l_0
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Kept() {
// CHECK-NEXT:      %z = firrtl.wire "z" sym @z annotations [{class = "norvex.test", norvex.nonlocal = @untouched}]
// CHECK:         firrtl.module private @Leaf() {
// CHECK-NEXT:      %x = firrtl.wire "x" sym @x annotations [{class = "norvex.test", norvex.nonlocal = @p}, {class = "norvex.test", norvex.nonlocal = @p_0}]
firrtl.circuit "Paths" {
  hw.hierpath private @collapse [@Paths::@c, @Child::@w]
  hw.hierpath private @untouched [@Paths::@k, @Kept::@z]
  hw.hierpath private @moduleOnly [@Paths::@c, @Child]
  hw.hierpath private @p [@Mid::@l, @Leaf::@x]
  firrtl.module @Paths() {
    firrtl.instance "c" @Child() sym @c
    firrtl.instance "k" @Kept() sym @k
    firrtl.instance "a" @Mid()
    firrtl.instance "b" @Mid()
  }
  firrtl.module private @Child() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}, {class = "norvex.test", norvex.nonlocal = @moduleOnly}]} {
    %w = firrtl.wire "w" sym @w annotations [{class = "norvex.test", norvex.nonlocal = @collapse}] : !firrtl.UInt<1>
  }
  firrtl.module private @Kept() {
    %z = firrtl.wire "z" sym @z annotations [{class = "norvex.test", norvex.nonlocal = @untouched}] : !firrtl.UInt<1>
  }
  firrtl.module private @Mid() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    firrtl.instance "l" @Leaf() sym @l
  }
  firrtl.module private @Leaf() {
    %x = firrtl.wire "x" sym @x annotations [{class = "norvex.test", norvex.nonlocal = @p}] : !firrtl.UInt<1>
  }
}

// -----

// The root copied twice through a nested instance: the second copy's path
// has a fresh name that no table knows; it is still rooted at the receiving
// module and names its own instance.

// CHECK-LABEL: firrtl.circuit "Nested"
// CHECK-NEXT:    hw.hierpath private @p [@Nested::@l, @Leaf::@x]
// CHECK-NEXT:    hw.hierpath private @p_0 [@Nested::@l_0, @Leaf::@x]
// CHECK-NEXT:    firrtl.module @Nested() {
// CHECK-NEXT:      firrtl.instance "x1_m_l" @Leaf() sym @l
// CHECK-NEXT:      firrtl.instance "x2_m_l" @Leaf() sym @l_0
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Leaf() {
// CHECK-NEXT:      %x = firrtl.wire "x" sym @x annotations [{class = "norvex.test", norvex.nonlocal = @p}, {class = "norvex.test", norvex.nonlocal = @p_0}]
firrtl.circuit "Nested" {
  hw.hierpath private @p [@Mid::@l, @Leaf::@x]
  firrtl.module @Nested() {
    firrtl.instance "x1" @X()
    firrtl.instance "x2" @X()
  }
  firrtl.module private @X() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    firrtl.instance "m" @Mid()
  }
  firrtl.module private @Mid() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    firrtl.instance "l" @Leaf() sym @l
  }
  firrtl.module private @Leaf() {
    %x = firrtl.wire "x" sym @x annotations [{class = "norvex.test", norvex.nonlocal = @p}] : !firrtl.UInt<1>
  }
}

// -----

// Flattening: a path through the flattened instance loses every later
// element and its annotation becomes local; one rooted below the flattened
// module is local in the copy and goes with its dead root; an annotation on a
// path through another instance is carried only into that instance's copy.

// CHECK-LABEL: firrtl.circuit "Flat"
// CHECK-NEXT:    hw.hierpath private @through [@Flat::@w]
// CHECK-NEXT:    firrtl.module @Flat() {
// CHECK-NEXT:      %a_b_w = firrtl.wire "a_b_w" sym @w annotations [{class = "norvex.test"}]
// CHECK-NEXT:      %a_b_v = firrtl.wire "a_b_v" sym @v annotations [{class = "norvex.test"}]
// CHECK-NEXT:      %a_b_u = firrtl.wire "a_b_u" sym @u :
// CHECK-NEXT:      %o_b_w = firrtl.wire "o_b_w" sym @w_0 :
// CHECK-NEXT:      %o_b_v = firrtl.wire "o_b_v" sym @v_0 :
// CHECK-NEXT:      %o_b_u = firrtl.wire "o_b_u" sym @u_0 annotations [{class = "norvex.test"}]
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Flat" {
  hw.hierpath private @through [@Flat::@a, @A::@b, @B::@w]
  hw.hierpath private @below [@A::@b, @B::@v]
  hw.hierpath private @other [@Other::@b, @B::@u]
  firrtl.module @Flat() attributes {annotations = [{class = "firrtl.transforms.FlattenAnnotation"}]} {
    firrtl.instance "a" @A() sym @a
    firrtl.instance "o" @Other()
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B() sym @b
  }
  firrtl.module private @Other() {
    firrtl.instance "b" @B() sym @b
  }
  firrtl.module private @B() {
    %w = firrtl.wire "w" sym @w annotations [{class = "norvex.test", norvex.nonlocal = @through}] : !firrtl.UInt<1>
    %v = firrtl.wire "v" sym @v annotations [{class = "norvex.test", norvex.nonlocal = @below}] : !firrtl.UInt<1>
    %u = firrtl.wire "u" sym @u annotations [{class = "norvex.test", norvex.nonlocal = @other}] : !firrtl.UInt<1>
  }
}

// -----

// Port annotations: one on a path through the copied instance is carried
// into the port's wire and made local, the path following the port symbol's
// new name (pa clashes in Ports and becomes pa_0); one on a path through
// another instance stays out of this copy; a local one is always kept.

// CHECK-LABEL: firrtl.circuit "Ports"
// CHECK-NEXT:    hw.hierpath private @viaPort [@Ports::@pa_0]
// CHECK-NEXT:    hw.hierpath private @elsewhere [@Other::@pa]
// CHECK-NEXT:    firrtl.module @Ports() {
// CHECK-NEXT:      %c_a = firrtl.wire "c_a" droppable sym @pa_0 annotations [{class = "norvex.test"}, {class = "norvex.local"}]
// CHECK:         firrtl.module private @Other() {
// CHECK-NEXT:      %c_a = firrtl.wire "c_a" droppable sym @pa annotations [{class = "norvex.test"}, {class = "norvex.local"}]
firrtl.circuit "Ports" {
  hw.hierpath private @viaPort [@Ports::@c, @Child::@pa]
  hw.hierpath private @elsewhere [@Other::@c, @Child::@pa]
  firrtl.module @Ports() {
    %c.a = firrtl.instance "c" @Child(input a: !firrtl.UInt<1>) sym @c
    %pa = firrtl.wire "pa" sym @pa : !firrtl.UInt<1>
    firrtl.instance "o" @Other()
  }
  firrtl.module private @Other() {
    %c.a = firrtl.instance "c" @Child(input a: !firrtl.UInt<1>) sym @c
  }
  firrtl.module private @Child(input %a: !firrtl.UInt<1> sym @pa annotations [{class = "norvex.test", norvex.nonlocal = @viaPort}, {class = "norvex.test", norvex.nonlocal = @elsewhere}, {class = "norvex.local"}]) attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
  }
}
