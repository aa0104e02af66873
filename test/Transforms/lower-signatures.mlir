// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))' > %t.threads
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))' > %t.single
// RUN: diff %t.threads %t.single

// Ports that need no change: fresh arguments and port attributes, no wire,
// and the instance is re-created with its symbol and its own attributes but
// without port annotations.
// CHECK-LABEL: firrtl.module @Same(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>)
// CHECK-NEXT: %c.x, %c.y = firrtl.instance "c" @Leaf(input x: !firrtl.UInt<1>, output y: !firrtl.UInt<1>) sym @c attributes {extra = 1 : i32}
// CHECK-NEXT: firrtl.matchingconnect %c.x, %a
// CHECK-NEXT: firrtl.matchingconnect %b, %c.y
// CHECK-NOT: firrtl.wire
firrtl.circuit "Same" {
  firrtl.module @Same(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>) {
    %c.x, %c.y = firrtl.instance "c" @Leaf(input x: !firrtl.UInt<1> annotations [{class = "OnPort"}], output y: !firrtl.UInt<1>) sym @c attributes {extra = 1 : i32}
    firrtl.matchingconnect %c.x, %a : !firrtl.UInt<1>
    firrtl.matchingconnect %b, %c.y : !firrtl.UInt<1>
  }
  firrtl.module private @Leaf(input %x: !firrtl.UInt<1>, output %y: !firrtl.UInt<1>) {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<1>
  }
}

// -----

// Internal convention: a passive bundle stays one port with all its symbols
// and annotations (sorted by field ID, a zero field ID dropped); a bundle with
// a flipped field is divided into its elements, and a passive element stays
// whole with its symbol re-based.
// CHECK-LABEL: firrtl.module @Internal(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<2>> sym [<@pb, 2, public>] annotations [{class = "A"}, {class = "C", norvex.fieldID = 1 : i32}, {class = "B", norvex.fieldID = 2 : i32}], output %io_a: !firrtl.Bundle<x: UInt<1>, y: UInt<1>> sym [<@y, 2, private>], input %io_b: !firrtl.UInt<1>)
// CHECK-NEXT: %io = firrtl.wire "io" : !firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<1>>, flip b: UInt<1>>
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %io[a]
// CHECK-NEXT: firrtl.matchingconnect %io_a, %[[A]] : !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
// CHECK-NEXT: %[[B:.+]] = firrtl.subfield %io[b]
// CHECK-NEXT: firrtl.matchingconnect %[[B]], %io_b : !firrtl.UInt<1>
// CHECK-NEXT: %n = firrtl.node "n" %p
// CHECK-NEXT: firrtl.subfield %io[b]
firrtl.circuit "Internal" {
  firrtl.module @Internal(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<2>> sym [<@pb, 2, public>] annotations [{class = "B", norvex.fieldID = 2 : i32}, {class = "A", norvex.fieldID = 0 : i32}, {class = "C", norvex.fieldID = 1 : i32}], output %io: !firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<1>>, flip b: UInt<1>> sym [<@y, 3, private>]) {
    %n = firrtl.node "n" %p : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %io_b = firrtl.subfield %io[b] : (!firrtl.Bundle<a: Bundle<x: UInt<1>, y: UInt<1>>, flip b: UInt<1>>) -> !firrtl.UInt<1>
  }
}

// -----

// Scalarized convention: every aggregate is divided to its leaves,
// depth-first; flipped fields yield inputs under an output, vector elements
// take the direction of the vector.
// CHECK-LABEL: firrtl.module @Scalar()
// CHECK-NEXT: %s.io_a, %s.io_b_0, %s.io_b_1, %s.v_0_x, %s.v_0_y, %s.v_1_x, %s.v_1_y = firrtl.instance "s" @Scal(output io_a: !firrtl.UInt<1>, input io_b_0: !firrtl.UInt<1>, input io_b_1: !firrtl.UInt<1>, input v_0_x: !firrtl.UInt<1>, output v_0_y: !firrtl.UInt<1>, input v_1_x: !firrtl.UInt<1>, output v_1_y: !firrtl.UInt<1>)
// CHECK-NEXT: %s.io = firrtl.wire "s.io" droppable : !firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<1>>>
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %s.io[a]
// CHECK-NEXT: firrtl.matchingconnect %[[A]], %s.io_a
// CHECK-NEXT: %[[B:.+]] = firrtl.subfield %s.io[b]
// CHECK-NEXT: %[[B0:.+]] = firrtl.subindex %[[B]][0]
// CHECK-NEXT: firrtl.matchingconnect %s.io_b_0, %[[B0]]
// CHECK: %s.v = firrtl.wire "s.v" droppable : !firrtl.Vec<2, Bundle<x: UInt<1>, flip y: UInt<1>>>
// CHECK: %[[Y:.+]] = firrtl.subfield %{{.+}}[y]
// CHECK-NEXT: firrtl.matchingconnect %[[Y]], %s.v_0_y
// CHECK-LABEL: firrtl.module private scalarized @Scal(output %io_a: !firrtl.UInt<1>, input %io_b_0: !firrtl.UInt<1>, input %io_b_1: !firrtl.UInt<1>, input %v_0_x: !firrtl.UInt<1>, output %v_0_y: !firrtl.UInt<1>, input %v_1_x: !firrtl.UInt<1>, output %v_1_y: !firrtl.UInt<1>)
// CHECK-NEXT: %io = firrtl.wire "io" : !firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<1>>>
// CHECK-NEXT: %v = firrtl.wire "v" : !firrtl.Vec<2, Bundle<x: UInt<1>, flip y: UInt<1>>>
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %io[a]
// CHECK-NEXT: firrtl.matchingconnect %io_a, %[[A]]
// CHECK: %[[Y:.+]] = firrtl.subfield %{{.+}}[y]
// CHECK-NEXT: firrtl.matchingconnect %v_0_y, %[[Y]]
firrtl.circuit "Scalar" {
  firrtl.module @Scalar() {
    %s.io, %s.v = firrtl.instance "s" @Scal(output io: !firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<1>>>, input v: !firrtl.Vec<2, Bundle<x: UInt<1>, flip y: UInt<1>>>)
  }
  firrtl.module private scalarized @Scal(output %io: !firrtl.Bundle<a: UInt<1>, flip b: Vec<2, UInt<1>>>, input %v: !firrtl.Vec<2, Bundle<x: UInt<1>, flip y: UInt<1>>>) {
  }
}

// -----

// Any instance by an instance choice makes the module scalarized, the default
// target and the alternatives alike.
// CHECK-LABEL: firrtl.module @Choice()
// CHECK-NEXT: %ch.p_a, %ch.p_b = firrtl.instancechoice "ch" @A alternatives [@Opt::@X -> @B] (input p_a: !firrtl.UInt<1>, input p_b: !firrtl.UInt<1>)
// CHECK: %k.p = firrtl.instance "k" @K(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// CHECK: firrtl.module private @A(input %p_a: !firrtl.UInt<1>, input %p_b: !firrtl.UInt<1>)
// CHECK: firrtl.module private @B(input %p_a: !firrtl.UInt<1>, input %p_b: !firrtl.UInt<1>)
// CHECK: firrtl.module private @K(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
firrtl.circuit "Choice" {
  firrtl.option @Opt {
    firrtl.option.case @X
  }
  firrtl.module @Choice() {
    %ch.p = firrtl.instancechoice "ch" @A alternatives [@Opt::@X -> @B] (input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
    %k.p = firrtl.instance "k" @K(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
  }
  firrtl.module private @A(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
  }
  firrtl.module private @B(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
  }
  firrtl.module private @K(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
  }
}

// -----

// An empty bundle or a zero-length vector that is divided leaves no port: the
// body reads an unconnected droppable wire, the connections of an instance
// to it are erased.
// CHECK-LABEL: firrtl.module @Empty(input %x: !firrtl.Bundle<>)
// CHECK-NEXT: %c.k = firrtl.instance "c" @Child(input k: !firrtl.UInt<1>)
// CHECK-NEXT: }
// CHECK-LABEL: firrtl.module private scalarized @Child(input %k: !firrtl.UInt<1>)
// CHECK-NEXT: %e = firrtl.wire "e" droppable : !firrtl.Bundle<>
// CHECK-NEXT: %z = firrtl.wire "z" droppable : !firrtl.Vec<0, UInt<1>>
// CHECK-NEXT: %n = firrtl.node "n" %e
// CHECK-NEXT: }
firrtl.circuit "Empty" {
  firrtl.module @Empty(input %x: !firrtl.Bundle<>) {
    %c.e, %c.z, %c.k = firrtl.instance "c" @Child(input e: !firrtl.Bundle<>, output z: !firrtl.Vec<0, UInt<1>>, input k: !firrtl.UInt<1>)
    firrtl.matchingconnect %c.e, %x : !firrtl.Bundle<>
  }
  firrtl.module private scalarized @Child(input %e: !firrtl.Bundle<>, output %z: !firrtl.Vec<0, UInt<1>>, input %k: !firrtl.UInt<1>) {
    %n = firrtl.node "n" %e : !firrtl.Bundle<>
  }
}

// -----

// A vanished instance port whose user has uses of its own (a node, a
// sub-access of an empty vector): the user reads a droppable "inst.port"
// wire and keeps its uses; only the connections are erased.
// CHECK-LABEL: firrtl.module @Vanished(
// CHECK-NEXT: firrtl.instance "c" @Child()
// CHECK-NEXT: %c.e = firrtl.wire "c.e" droppable : !firrtl.Bundle<>
// CHECK-NEXT: %c.z = firrtl.wire "c.z" droppable : !firrtl.Vec<0, UInt<1>>
// CHECK-NEXT: %n = firrtl.node "n" %c.e
// CHECK-NEXT: %m = firrtl.node "m" %n
// CHECK-NEXT: %[[A:.+]] = firrtl.subaccess %c.z[%i]
// CHECK-NEXT: firrtl.matchingconnect %o, %[[A]]
// CHECK-NEXT: }
firrtl.circuit "Vanished" {
  firrtl.module @Vanished(input %i: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %c.e, %c.z = firrtl.instance "c" @Child(output e: !firrtl.Bundle<>, output z: !firrtl.Vec<0, UInt<1>>)
    %n = firrtl.node "n" %c.e : !firrtl.Bundle<>
    %m = firrtl.node "m" %n : !firrtl.Bundle<>
    %a = firrtl.subaccess %c.z[%i] : (!firrtl.Vec<0, UInt<1>>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %a : !firrtl.UInt<1>
  }
  firrtl.module private scalarized @Child(output %e: !firrtl.Bundle<>, output %z: !firrtl.Vec<0, UInt<1>>) {
  }
}

// -----

// Domain information is renumbered to the new positions of the domain
// ports; external modules have their ports divided too.
// CHECK-LABEL: firrtl.module @Doms(
// CHECK-NEXT: %c.v_0, %c.v_1, %c.d, %c.x = firrtl.instance "c" @Ext(input v_0: !firrtl.UInt<1>, input v_1: !firrtl.UInt<1>, input d: !firrtl.Domain<@D>, input x: !firrtl.UInt<1> domains [2])
// CHECK: firrtl.extmodule private scalarized @Ext(input v_0: !firrtl.UInt<1>, input v_1: !firrtl.UInt<1> annotations [{class = "E1"}], input d: !firrtl.Domain<@D>, input x: !firrtl.UInt<1> domains [2])
firrtl.circuit "Doms" {
  firrtl.domain @D()
  firrtl.module @Doms(input %d: !firrtl.Domain<@D>) {
    %c.v, %c.d, %c.x = firrtl.instance "c" @Ext(input v: !firrtl.Vec<2, UInt<1>>, input d: !firrtl.Domain<@D>, input x: !firrtl.UInt<1> domains [1])
  }
  firrtl.extmodule private scalarized @Ext(input v: !firrtl.Vec<2, UInt<1>> annotations [{class = "E1", norvex.fieldID = 2 : i32}], input d: !firrtl.Domain<@D>, input x: !firrtl.UInt<1> domains [1])
}

// -----

// Instances in nested regions are rebuilt too, their wires placed beside
// them.
// CHECK-LABEL: firrtl.module @Nested(
// CHECK-NEXT: firrtl.when %c : !firrtl.UInt<1> {
// CHECK-NEXT: %w.p_a, %w.p_b = firrtl.instance "w" @Leaf(input p_a: !firrtl.UInt<1>, output p_b: !firrtl.UInt<1>)
// CHECK-NEXT: %w.p = firrtl.wire "w.p" droppable
// CHECK: firrtl.layerblock @L {
// CHECK-NEXT: %l.p_a, %l.p_b = firrtl.instance "l" @Leaf(input p_a: !firrtl.UInt<1>, output p_b: !firrtl.UInt<1>)
// CHECK-NEXT: %l.p = firrtl.wire "l.p" droppable
firrtl.circuit "Nested" {
  firrtl.layer @L bind {}
  firrtl.module @Nested(input %c: !firrtl.UInt<1>) {
    firrtl.when %c : !firrtl.UInt<1> {
      %w.p = firrtl.instance "w" @Leaf(input p: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>)
    }
    firrtl.layerblock @L {
      %l.p = firrtl.instance "l" @Leaf(input p: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>)
    }
  }
  firrtl.module private @Leaf(input %p: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) {
  }
}

// -----

// Internal convention on a vector of bundles with a flipped field: divided
// into elements, then fields; a passive vector stays whole. Annotations land
// on the new port holding their field, re-based.
// CHECK-LABEL: firrtl.module @IntVec(input %v_0_a: !firrtl.Vec<2, UInt<1>> annotations [{class = "OnV0A"}], output %v_0_b: !firrtl.UInt<1>, input %v_1_a: !firrtl.Vec<2, UInt<1>> annotations [{class = "OnV1A0", norvex.fieldID = 1 : i32}], output %v_1_b: !firrtl.UInt<1>, input %k: !firrtl.Vec<2, UInt<1>>)
// CHECK-NEXT: %v = firrtl.wire "v" : !firrtl.Vec<2, Bundle<a: Vec<2, UInt<1>>, flip b: UInt<1>>>
firrtl.circuit "IntVec" {
  firrtl.module @IntVec(input %v: !firrtl.Vec<2, Bundle<a: Vec<2, UInt<1>>, flip b: UInt<1>>> annotations [{class = "OnV1A0", norvex.fieldID = 8 : i32}, {class = "OnV0A", norvex.fieldID = 2 : i32}], input %k: !firrtl.Vec<2, UInt<1>>) {
  }
}
