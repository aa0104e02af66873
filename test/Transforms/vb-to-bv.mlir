// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-vb-to-bv))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-vb-to-bv))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-vb-to-bv))' --verify-each | FileCheck %s --check-prefix=CIRCUIT
// CIRCUIT-NOT: Vec<{{[0-9]+}}, Bundle
// CIRCUIT: firrtl.extmodule private @Ext(output q: !firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<2>>>)
// CIRCUIT: firrtl.instance "e" @Ext(output q: !firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<2>>>)
// CIRCUIT-NOT: firrtl.wire {{.*}}Vec<{{[0-9]+}}, Bundle

// A module without vectors of bundles keeps its types, but its accesses are
// rebuilt right after their bases and shared; dead ones vanish.
// CHECK-LABEL: firrtl.module @Unchanged(
// CHECK-NEXT:    %[[A:.+]] = firrtl.subfield %in[a]
// CHECK-NEXT:    %[[AND:.+]] = firrtl.and %[[A]], %[[A]]
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[AND]]
// CHECK-NEXT:    %[[NOT:.+]] = firrtl.not %o
// CHECK-NEXT:    firrtl.matchingconnect %p, %[[NOT]]
// CHECK-NEXT:  }

firrtl.circuit "Unchanged" {
  firrtl.module @Unchanged(input %in: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>, output %o: !firrtl.UInt<1>, output %p: !firrtl.UInt<1>) {
    %0 = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>) -> !firrtl.UInt<1>
    %1 = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>) -> !firrtl.UInt<1>
    %2 = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>) -> !firrtl.Vec<2, UInt<1>>
    %3 = firrtl.and %0, %1 : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %3 : !firrtl.UInt<1>
    %4 = firrtl.not %o : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %p, %4 : !firrtl.UInt<1>
  }
}

// -----

// Ports are replaced in place. A const bundle loses const. Annotations are
// re-targeted: element 1 field a (4) and element 1 whole (3) of a one-field
// bundle both become a[1] (3), written as i64. A non-zero ID on a probe
// port has no place in the split and is kept as it was. Symbols on leaves
// follow them: element 1 field b (6) becomes b[1] (6).
// CHECK-LABEL: firrtl.module @Ports(
// CHECK-SAME:    input %c: !firrtl.Bundle<a: UInt<1>>,
// CHECK-SAME:    input %v: !firrtl.Bundle<a: Vec<2, UInt<1>>> annotations [{class = "E1A", norvex.fieldID = 3 : i64}, {class = "E1", norvex.fieldID = 3 : i64}, {class = "W"}],
// CHECK-SAME:    output %r: !firrtl.Probe<Bundle<a: Vec<2, UInt<1>>>> annotations [{class = "Deep", norvex.fieldID = 3 : i32}],
// CHECK-SAME:    input %s: !firrtl.Bundle<a: Vec<2, UInt<1>>, b: Vec<2, UInt<1>>> sym [<@s0, 0, public>, <@sb, 6, public>])

firrtl.circuit "Ports" {
  firrtl.module @Ports(input %c: !firrtl.const.Bundle<a: UInt<1>>,
                       input %v: !firrtl.Vec<2, Bundle<a: UInt<1>>> annotations [{class = "E1A", norvex.fieldID = 4 : i32}, {class = "E1", norvex.fieldID = 3 : i32}, {class = "W"}],
                       output %r: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>> annotations [{class = "Deep", norvex.fieldID = 3 : i32}],
                       input %s: !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>> sym [<@s0, 0, public>, <@sb, 6, public>]) {
  }
}

// -----

// Dynamic accesses: field steps first, element steps after. A read of
// w[i] becomes a bundle of w.a[i] and w.b[i] right after the access; a
// connect into w[i] explodes into one connect per leaf, and so does one
// between two exploded sides. The wire's leaf symbol (element 1 field a)
// becomes a[1].
// CHECK-LABEL: firrtl.module @Access(
// CHECK-NEXT:    %[[XB:.+]] = firrtl.subfield %x[b]
// CHECK-NEXT:    %[[XA:.+]] = firrtl.subfield %x[a]
// CHECK-NEXT:    %w = firrtl.wire "w" sym [<@wa1, 3, public>] : !firrtl.Bundle<a: Vec<4, UInt<1>>, b: Vec<4, UInt<1>>>
// CHECK-NEXT:    %[[WB:.+]] = firrtl.subfield %w[b]
// CHECK-NEXT:    %[[WA:.+]] = firrtl.subfield %w[a]
// CHECK-NEXT:    %z = firrtl.wire "z" : !firrtl.Bundle<a: Vec<4, UInt<1>>, b: Vec<4, UInt<1>>>
// CHECK-NEXT:    %[[ZB:.+]] = firrtl.subfield %z[b]
// CHECK-NEXT:    %[[ZA:.+]] = firrtl.subfield %z[a]
// CHECK-NEXT:    %[[WAI:.+]] = firrtl.subaccess %[[WA]][%i]
// CHECK-NEXT:    %[[WBI:.+]] = firrtl.subaccess %[[WB]][%i]
// CHECK-NEXT:    %[[BC:.+]] = firrtl.bundlecreate %[[WAI]], %[[WBI]] : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// CHECK-NEXT:    %n = firrtl.node "n" %[[BC]]
// CHECK-NEXT:    %m = firrtl.node "m" %[[WAI]]
// CHECK-NEXT:    firrtl.connect %[[WAI]], %[[XA]]
// CHECK-NEXT:    firrtl.connect %[[WBI]], %[[XB]]
// CHECK-NEXT:    firrtl.connect %[[WAI]], %y
// CHECK-NEXT:    %[[ZAI:.+]] = firrtl.subaccess %[[ZA]][%i]
// CHECK-NEXT:    %[[ZBI:.+]] = firrtl.subaccess %[[ZB]][%i]
// CHECK-NEXT:    firrtl.connect %[[ZAI]], %[[WAI]]
// CHECK-NEXT:    firrtl.connect %[[ZBI]], %[[WBI]]
// CHECK-NEXT:  }

firrtl.circuit "Access" {
  firrtl.module @Access(input %i: !firrtl.UInt<2>, input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, input %y: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" sym [<@wa1, 5, public>] : !firrtl.Vec<4, Bundle<a: UInt<1>, b: UInt<1>>>
    %z = firrtl.wire "z" : !firrtl.Vec<4, Bundle<a: UInt<1>, b: UInt<1>>>
    %0 = firrtl.subaccess %w[%i] : (!firrtl.Vec<4, Bundle<a: UInt<1>, b: UInt<1>>>, !firrtl.UInt<2>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %n = firrtl.node "n" %0 : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %1 = firrtl.subfield %0[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %m = firrtl.node "m" %1 : !firrtl.UInt<1>
    firrtl.connect %0, %x : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    firrtl.connect %1, %y : !firrtl.UInt<1>, !firrtl.UInt<1>
    %2 = firrtl.subaccess %z[%i] : (!firrtl.Vec<4, Bundle<a: UInt<1>, b: UInt<1>>>, !firrtl.UInt<2>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    firrtl.connect %2, %0 : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
  }
}

// -----

// A flipped field swaps destination and source of its leaves.
// CHECK-LABEL: firrtl.module @Flip(
// CHECK:         %[[XB:.+]] = firrtl.subfield %x[b]
// CHECK:         %[[XA:.+]] = firrtl.subfield %x[a]
// CHECK:         %[[WAI:.+]] = firrtl.subaccess
// CHECK-NEXT:    %[[WBI:.+]] = firrtl.subaccess
// CHECK-NEXT:    firrtl.connect %[[WAI]], %[[XA]]
// CHECK-NEXT:    firrtl.connect %[[XB]], %[[WBI]]

firrtl.circuit "Flip" {
  firrtl.module @Flip(input %i: !firrtl.UInt<1>, input %x: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) {
    %w = firrtl.wire "w" : !firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<1>>>
    %0 = firrtl.subaccess %w[%i] : (!firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<1>>>, !firrtl.UInt<1>) -> !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    firrtl.connect %0, %x : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
  }
}

// -----

// A vector of two bundles becomes a bundle of vector creations; a vector of
// UInt<8> with unchanged operands stays; constants are transposed.
// CHECK-LABEL: firrtl.module @Create(
// CHECK-NEXT:    %[[QB:.+]] = firrtl.subfield %q[b]
// CHECK-NEXT:    %[[PB:.+]] = firrtl.subfield %p[b]
// CHECK-NEXT:    %[[QA:.+]] = firrtl.subfield %q[a]
// CHECK-NEXT:    %[[PA:.+]] = firrtl.subfield %p[a]
// CHECK-NEXT:    %[[VA:.+]] = firrtl.vectorcreate %[[PA]], %[[QA]] : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.Vec<2, UInt<1>>
// CHECK-NEXT:    %[[VB:.+]] = firrtl.vectorcreate %[[PB]], %[[QB]] : (!firrtl.UInt<2>, !firrtl.UInt<2>) -> !firrtl.Vec<2, UInt<2>>
// CHECK-NEXT:    %[[B:.+]] = firrtl.bundlecreate %[[VA]], %[[VB]] : (!firrtl.Vec<2, UInt<1>>, !firrtl.Vec<2, UInt<2>>) -> !firrtl.Bundle<a: Vec<2, UInt<1>>, b: Vec<2, UInt<2>>>
// CHECK-NEXT:    %n = firrtl.node "n" %[[B]]
// CHECK-NEXT:    %[[U:.+]] = firrtl.vectorcreate %u, %u : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.Vec<2, UInt<8>>
// CHECK-NEXT:    %k = firrtl.node "k" %[[U]]
// CHECK-NEXT:    %[[C:.+]] = firrtl.aggregateconstant {{\[\[}}1, 0], [1, 0]] : !firrtl.Bundle<a: Vec<2, UInt<1>>, b: Vec<2, UInt<1>>>
// CHECK-NEXT:    %cn = firrtl.node "cn" %[[C]]

firrtl.circuit "Create" {
  firrtl.module @Create(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, input %q: !firrtl.Bundle<a: UInt<1>, b: UInt<2>>, input %u: !firrtl.UInt<8>) {
    %0 = firrtl.vectorcreate %p, %q : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>, !firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>
    %n = firrtl.node "n" %0 : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>
    %1 = firrtl.vectorcreate %u, %u : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.Vec<2, UInt<8>>
    %k = firrtl.node "k" %1 : !firrtl.Vec<2, UInt<8>>
    %c = firrtl.aggregateconstant [[1, 1], [0, 0]] : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>
    %cn = firrtl.node "cn" %c : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>
  }
}

// -----

// A probe read of element 1 of a probe of {a}[2] reads field a at element 1
// of the converted probe and rebuilds the one-field bundle.
// CHECK-LABEL: firrtl.module @Probe(
// CHECK-NEXT:    %[[A:.+]] = firrtl.ref.sub %r[0] : (!firrtl.Probe<Bundle<a: Vec<2, UInt<1>>>>) -> !firrtl.Probe<Vec<2, UInt<1>>>
// CHECK-NEXT:    %[[A1:.+]] = firrtl.ref.sub %[[A]][1]
// CHECK-NEXT:    %[[R:.+]] = firrtl.ref.resolve %[[A1]]
// CHECK-NEXT:    %[[B:.+]] = firrtl.bundlecreate %[[R]] : (!firrtl.UInt<1>) -> !firrtl.Bundle<a: UInt<1>>
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[B]]

firrtl.circuit "Probe" {
  firrtl.module @Probe(input %r: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>, output %o: !firrtl.Bundle<a: UInt<1>>) {
    %0 = firrtl.ref.sub %r[1] : (!firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>) -> !firrtl.Probe<Bundle<a: UInt<1>>>
    %1 = firrtl.ref.resolve %0 : (!firrtl.Probe<Bundle<a: UInt<1>>>) -> !firrtl.Bundle<a: UInt<1>>
    firrtl.matchingconnect %o, %1 : !firrtl.Bundle<a: UInt<1>>
  }
}

// -----

// A when with an unchanged condition is rewritten where it stands; one whose
// condition changes is cloned whole.
// CHECK-LABEL: firrtl.module @When(
// CHECK-NEXT:    %[[A:.+]] = firrtl.subfield %v[a]
// CHECK-NEXT:    %[[A0:.+]] = firrtl.subindex %[[A]][0]
// CHECK-NEXT:    %[[A1:.+]] = firrtl.subindex %[[A]][1]
// CHECK-NEXT:    firrtl.when %c : !firrtl.UInt<1> {
// CHECK-NEXT:      firrtl.connect %o, %[[A1]]
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.when %[[A0]] : !firrtl.UInt<1> {
// CHECK-NEXT:      firrtl.connect %o, %c
// CHECK-NEXT:    }
// CHECK-NEXT:  }

firrtl.circuit "When" {
  firrtl.module @When(input %c: !firrtl.UInt<1>, input %v: !firrtl.Vec<2, Bundle<a: UInt<1>>>, output %o: !firrtl.UInt<1>) {
    firrtl.when %c : !firrtl.UInt<1> {
      %0 = firrtl.subindex %v[1] : (!firrtl.Vec<2, Bundle<a: UInt<1>>>) -> !firrtl.Bundle<a: UInt<1>>
      %1 = firrtl.subfield %0[a] : (!firrtl.Bundle<a: UInt<1>>) -> !firrtl.UInt<1>
      firrtl.connect %o, %1 : !firrtl.UInt<1>, !firrtl.UInt<1>
    }
    %2 = firrtl.subindex %v[0] : (!firrtl.Vec<2, Bundle<a: UInt<1>>>) -> !firrtl.Bundle<a: UInt<1>>
    %3 = firrtl.subfield %2[a] : (!firrtl.Bundle<a: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.when %3 : !firrtl.UInt<1> {
      firrtl.connect %o, %c : !firrtl.UInt<1>, !firrtl.UInt<1>
    }
  }
}

// -----

// An instance of a converted module gets the converted result types and
// re-targeted port annotations. An external module keeps its ports, so its
// instance keeps its result types; the body uses a wire of the converted
// type, connected leaf by leaf in each leaf's direction.
// CHECK-LABEL: firrtl.module @Inst(
// CHECK-NEXT:    %c.p = firrtl.instance "c" @Child(input p: !firrtl.Bundle<a: Vec<2, UInt<1>>> annotations [{class = "A", norvex.fieldID = 3 : i64}])
// CHECK-NEXT:    %e.q = firrtl.instance "e" @Ext(output q: !firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<2>>>)
// CHECK-NEXT:    %e_q = firrtl.wire "e_q" droppable : !firrtl.Bundle<a: Vec<2, UInt<1>>, flip b: Vec<2, UInt<2>>>
// CHECK-NEXT:    %[[WA:.+]] = firrtl.subfield %e_q[a]
// CHECK-NEXT:    %[[WA1:.+]] = firrtl.subindex %[[WA]][1]
// CHECK-NEXT:    %[[E0:.+]] = firrtl.subindex %e.q[0]
// CHECK-NEXT:    %[[E0A:.+]] = firrtl.subfield %[[E0]][a]
// CHECK-NEXT:    %[[X:.+]] = firrtl.subfield %e_q[a]
// CHECK-NEXT:    %[[X0:.+]] = firrtl.subindex %[[X]][0]
// CHECK-NEXT:    firrtl.matchingconnect %[[X0]], %[[E0A]] : !firrtl.UInt<1>
// CHECK-NEXT:    %[[F0:.+]] = firrtl.subindex %e.q[0]
// CHECK-NEXT:    %[[F0B:.+]] = firrtl.subfield %[[F0]][b]
// CHECK-NEXT:    %[[Y:.+]] = firrtl.subfield %e_q[b]
// CHECK-NEXT:    %[[Y0:.+]] = firrtl.subindex %[[Y]][0]
// CHECK-NEXT:    firrtl.matchingconnect %[[F0B]], %[[Y0]] : !firrtl.UInt<2>
// CHECK-COUNT-2: firrtl.matchingconnect
// CHECK-NEXT:    firrtl.connect %o, %[[WA1]]

firrtl.circuit "Inst" {
  firrtl.extmodule private @Ext(output q: !firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<2>>>)
  firrtl.module private @Child(input %p: !firrtl.Vec<2, Bundle<a: UInt<1>>>) {}
  firrtl.module @Inst(output %o: !firrtl.UInt<1>) {
    %c.p = firrtl.instance "c" @Child(input p: !firrtl.Vec<2, Bundle<a: UInt<1>>> annotations [{class = "A", norvex.fieldID = 4 : i32}])
    %e.q = firrtl.instance "e" @Ext(output q: !firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<2>>>)
    %0 = firrtl.subindex %e.q[1] : (!firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<2>>>) -> !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>
    %1 = firrtl.subfield %0[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) -> !firrtl.UInt<1>
    firrtl.connect %o, %1 : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// Payload arguments of match cases stand for themselves; one whose type
// changes is read through a wire of the converted type.
// CHECK-LABEL: firrtl.module @Match(
// CHECK:         case A(%arg0) {
// CHECK-NEXT:      %n = firrtl.node "n" %arg0
// CHECK-NEXT:      firrtl.connect %o, %n
// CHECK-NEXT:    }
// CHECK-NEXT:    case B(%arg0) {
// CHECK-NEXT:      %[[W:.+]] = firrtl.wire "" droppable : !firrtl.Bundle<x: Vec<2, UInt<1>>>
// CHECK-NEXT:      %[[WX:.+]] = firrtl.subfield %[[W]][x]
// CHECK-NEXT:      %[[WX1:.+]] = firrtl.subindex %[[WX]][1]
// CHECK-COUNT-2:   firrtl.matchingconnect
// CHECK-NEXT:      firrtl.connect %o, %[[WX1]]

firrtl.circuit "Match" {
  firrtl.module @Match(input %e: !firrtl.Enum<A: UInt<1>, B: Vec<2, Bundle<x: UInt<1>>>>, output %o: !firrtl.UInt<1>) {
    firrtl.match %e : !firrtl.Enum<A: UInt<1>, B: Vec<2, Bundle<x: UInt<1>>>> {
      case A(%arg0) {
        %n = firrtl.node "n" %arg0 : !firrtl.UInt<1>
        firrtl.connect %o, %n : !firrtl.UInt<1>, !firrtl.UInt<1>
      }
      case B(%arg0) {
        %2 = firrtl.subindex %arg0[1] : (!firrtl.Vec<2, Bundle<x: UInt<1>>>) -> !firrtl.Bundle<x: UInt<1>>
        %3 = firrtl.subfield %2[x] : (!firrtl.Bundle<x: UInt<1>>) -> !firrtl.UInt<1>
        firrtl.connect %o, %3 : !firrtl.UInt<1>, !firrtl.UInt<1>
      }
    }
  }
}

// -----

// A const bundle loses its const flag, so its fields are no longer const:
// a node or an operation on such a field takes the type of its new operand.
// CHECK-LABEL: firrtl.module @ConstLeaf(
// CHECK-SAME:    input %j: !firrtl.Bundle<x: UInt<3>, y: SInt<2>>
// CHECK-NEXT:    %[[Y:.+]] = firrtl.subfield %j[y] : (!firrtl.Bundle<x: UInt<3>, y: SInt<2>>) -> !firrtl.SInt<2>
// CHECK-NEXT:    %v = firrtl.node "v" %[[Y]] : !firrtl.SInt<2>
// CHECK-NEXT:    %[[N:.+]] = firrtl.neg %[[Y]] : (!firrtl.SInt<2>) -> !firrtl.SInt<3>
firrtl.circuit "ConstLeaf" {
  firrtl.module @ConstLeaf(input %j: !firrtl.const.Bundle<x: UInt<3>, y: SInt<2>>) {
    %k = firrtl.subfield %j[y] : (!firrtl.const.Bundle<x: UInt<3>, y: SInt<2>>) -> !firrtl.const.SInt<2>
    %v = firrtl.node "v" %k : !firrtl.const.SInt<2>
    %n = firrtl.neg %k : (!firrtl.const.SInt<2>) -> !firrtl.const.SInt<3>
  }
}

// -----

// A probe result of an external module keeps its type, so the accesses on
// it, and on values read from it, keep their order and old types.
// CHECK-LABEL: firrtl.module @ExtProbe(
// CHECK-NEXT:    %e.q = firrtl.instance "e" @Ext(output q: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>)
// CHECK-NEXT:    %[[E1:.+]] = firrtl.ref.sub %e.q[1] : (!firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>) -> !firrtl.Probe<Bundle<a: UInt<1>, b: UInt<1>>>
// CHECK-NEXT:    %[[E1B:.+]] = firrtl.ref.sub %[[E1]][1]
// CHECK-NEXT:    %[[R:.+]] = firrtl.ref.resolve %[[E1B]]
// CHECK-NEXT:    %[[ALL:.+]] = firrtl.ref.resolve %e.q : (!firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>) -> !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>
// CHECK-NEXT:    %n = firrtl.node "n" %[[ALL]] : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>
// CHECK-NEXT:    %[[N1:.+]] = firrtl.subindex %n[1]
// CHECK-NEXT:    %[[N1B:.+]] = firrtl.subfield %[[N1]][b]
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[R]]
// CHECK-NEXT:    firrtl.matchingconnect %p, %[[N1B]]
firrtl.circuit "ExtProbe" {
  firrtl.extmodule private @Ext(output q: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>)
  firrtl.module @ExtProbe(output %o: !firrtl.UInt<1>, output %p: !firrtl.UInt<1>) {
    %e.q = firrtl.instance "e" @Ext(output q: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>)
    %0 = firrtl.ref.sub %e.q[1] : (!firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>) -> !firrtl.Probe<Bundle<a: UInt<1>, b: UInt<1>>>
    %1 = firrtl.ref.sub %0[1] : (!firrtl.Probe<Bundle<a: UInt<1>, b: UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %2 = firrtl.ref.resolve %1 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    %3 = firrtl.ref.resolve %e.q : (!firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>) -> !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>
    %n = firrtl.node "n" %3 : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>
    %4 = firrtl.subindex %n[1] : (!firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %5 = firrtl.subfield %4[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %2 : !firrtl.UInt<1>
    firrtl.matchingconnect %p, %5 : !firrtl.UInt<1>
  }
}

// -----

// A memory with a debug port keeps all its port types, so that the debug
// port, a vector of the data, still agrees with the data ports: the data
// ports are read and driven through wires of the converted types and the
// probe's accesses keep their old order. The whole memory read through the
// probe keeps the old type too, and drives the converted port through a wire
// of the converted type, leaf by leaf. A memory without a debug port takes
// the converted data type.
// CHECK-LABEL: firrtl.module @MemDebug(
// CHECK-NEXT:    %m.r, %m.dbg = firrtl.mem "m" {{.*}}(r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>, dbg: !firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>>)
// CHECK-NEXT:    %[[E3:.+]] = firrtl.ref.sub %m.dbg[3]
// CHECK-NEXT:    %[[E31:.+]] = firrtl.ref.sub %[[E3]][1] : (!firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>) -> !firrtl.Probe<Bundle<a: UInt<1>, b: UInt<2>>>
// CHECK-NEXT:    %[[B:.+]] = firrtl.ref.sub %[[E31]][1] : (!firrtl.Probe<Bundle<a: UInt<1>, b: UInt<2>>>) -> !firrtl.Probe<UInt<2>>
// CHECK-NEXT:    %m_r = firrtl.wire "m_r" droppable : !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: Vec<2, UInt<1>>, b: Vec<2, UInt<2>>>>
// CHECK:         %[[WB1:.+]] = firrtl.subindex %{{.+}}[1] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.matchingconnect %[[WB1]], %{{.+}} : !firrtl.UInt<2>
// CHECK:         firrtl.connect %o, %{{.+}} : !firrtl.Bundle<a: Vec<2, UInt<1>>, b: Vec<2, UInt<2>>>
// CHECK:         firrtl.ref.resolve %[[B]]
// CHECK:         %[[ALL:.+]] = firrtl.ref.resolve %m.dbg : (!firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>>) -> !firrtl.Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>
// CHECK-NEXT:    %[[W:.+]] = firrtl.wire "" droppable : !firrtl.Bundle<a: Vec<4, Vec<2, UInt<1>>>, b: Vec<4, Vec<2, UInt<2>>>>
// CHECK-COUNT-16: firrtl.matchingconnect
// CHECK-NEXT:    firrtl.connect %all, %[[W]] : !firrtl.Bundle<a: Vec<4, Vec<2, UInt<1>>>, b: Vec<4, Vec<2, UInt<2>>>>
// CHECK:         %n.r = firrtl.mem "n" {{.*}}(r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: Vec<2, UInt<1>>, b: Vec<2, UInt<2>>>>)
firrtl.circuit "MemDebug" {
  firrtl.module @MemDebug(input %clk: !firrtl.Clock, output %o: !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>, output %p: !firrtl.UInt<2>, output %q: !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>, output %all: !firrtl.Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>) {
    %m.r, %m.dbg = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>, dbg: !firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>>)
    %data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>) -> !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>
    firrtl.connect %o, %data : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>, !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>
    %clkf = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>) -> !firrtl.Clock
    firrtl.connect %clkf, %clk : !firrtl.Clock, !firrtl.Clock
    %e3 = firrtl.ref.sub %m.dbg[3] : (!firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>>) -> !firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>
    %e31 = firrtl.ref.sub %e3[1] : (!firrtl.Probe<Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>) -> !firrtl.Probe<Bundle<a: UInt<1>, b: UInt<2>>>
    %b = firrtl.ref.sub %e31[1] : (!firrtl.Probe<Bundle<a: UInt<1>, b: UInt<2>>>) -> !firrtl.Probe<UInt<2>>
    %r = firrtl.ref.resolve %b : (!firrtl.Probe<UInt<2>>) -> !firrtl.UInt<2>
    firrtl.connect %p, %r : !firrtl.UInt<2>, !firrtl.UInt<2>
    %whole = firrtl.ref.resolve %m.dbg : (!firrtl.Probe<Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>>) -> !firrtl.Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>
    firrtl.connect %all, %whole : !firrtl.Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>, !firrtl.Vec<4, Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>
    %n.r = firrtl.mem "n" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>)
    %ndata = firrtl.subfield %n.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>>) -> !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>
    firrtl.connect %q, %ndata : !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>, !firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<2>>>
  }
}

// -----

// A read-only probe port defined from a forceable wire: both convert, and the
// definition keeps dropping forceability.
// CHECK-LABEL: firrtl.module @Forceable(
// CHECK-SAME:    output %p: !firrtl.Probe<Bundle<a: Vec<2, UInt<1>>>>)
// CHECK-NEXT:    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.Bundle<a: Vec<2, UInt<1>>>
// CHECK-NEXT:    firrtl.ref.define %p, %w_ref : !firrtl.Probe<Bundle<a: Vec<2, UInt<1>>>>, !firrtl.RWProbe<Bundle<a: Vec<2, UInt<1>>>>
firrtl.circuit "Forceable" {
  firrtl.module @Forceable(output %p: !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>) {
    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.Vec<2, Bundle<a: UInt<1>>>
    firrtl.ref.define %p, %w_ref : !firrtl.Probe<Vec<2, Bundle<a: UInt<1>>>>, !firrtl.RWProbe<Vec<2, Bundle<a: UInt<1>>>>
  }
}
