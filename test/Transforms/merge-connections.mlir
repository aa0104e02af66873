// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-merge-connections)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-merge-connections{aggressive-merging=true})))' | FileCheck %s --check-prefix=AGG

// Every field copied from the same field of a source of the same type: one
// connect of the source; the field accesses are gone. Permuted fields, or a
// source of another type, do not merge (not even with the option, when they
// are the same source's fields in the wrong places: the option builds a
// bundle of them instead).
// CHECK-LABEL: firrtl.module @SameSource(
// CHECK-NEXT:    firrtl.matchingconnect %out, %in : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// CHECK-NEXT:    %[[IB:.+]] = firrtl.subfield %in[b]
// CHECK-NEXT:    %[[IA:.+]] = firrtl.subfield %in[a]
// CHECK-NEXT:    %[[PA:.+]] = firrtl.subfield %perm[a]
// CHECK-NEXT:    %[[PB:.+]] = firrtl.subfield %perm[b]
// CHECK-NEXT:    firrtl.matchingconnect %[[PA]], %[[IB]]
// CHECK-NEXT:    firrtl.matchingconnect %[[PB]], %[[IA]]
// CHECK-NEXT:    %[[OX:.+]] = firrtl.subfield %other[x]
// CHECK-NEXT:    %[[OY:.+]] = firrtl.subfield %other[y]
// CHECK-NEXT:    %[[DA:.+]] = firrtl.subfield %diff[a]
// CHECK-NEXT:    %[[DB:.+]] = firrtl.subfield %diff[b]
// CHECK-NEXT:    firrtl.matchingconnect %[[DA]], %[[OX]]
// CHECK-NEXT:    firrtl.matchingconnect %[[DB]], %[[OY]]
// CHECK-NEXT:  }
// AGG-LABEL: firrtl.module @SameSource(
// AGG-NEXT:    firrtl.matchingconnect %out, %in : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// AGG-NEXT:    %[[IB:.+]] = firrtl.subfield %in[b]
// AGG-NEXT:    %[[IA:.+]] = firrtl.subfield %in[a]
// AGG-NEXT:    %[[P:.+]] = firrtl.bundlecreate %[[IB]], %[[IA]]
// AGG-NEXT:    firrtl.matchingconnect %perm, %[[P]]
// AGG-NEXT:    %[[OX:.+]] = firrtl.subfield %other[x]
// AGG-NEXT:    %[[OY:.+]] = firrtl.subfield %other[y]
// AGG-NEXT:    %[[D:.+]] = firrtl.bundlecreate %[[OX]], %[[OY]]
// AGG-NEXT:    firrtl.matchingconnect %diff, %[[D]]
// AGG-NEXT:  }
firrtl.circuit "SameSource" {
  firrtl.module @SameSource(input %in: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, output %out: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>,
                            output %perm: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>,
                            input %other: !firrtl.Bundle<x: UInt<1>, y: UInt<1>>, output %diff: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
    %in_a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %in_b = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %out_a = firrtl.subfield %out[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %out_b = firrtl.subfield %out[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %out_a, %in_a : !firrtl.UInt<1>
    firrtl.matchingconnect %out_b, %in_b : !firrtl.UInt<1>
    %in_b2 = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %in_a2 = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %perm_a = firrtl.subfield %perm[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %perm_b = firrtl.subfield %perm[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %perm_a, %in_b2 : !firrtl.UInt<1>
    firrtl.matchingconnect %perm_b, %in_a2 : !firrtl.UInt<1>
    %other_x = firrtl.subfield %other[x] : (!firrtl.Bundle<x: UInt<1>, y: UInt<1>>) -> !firrtl.UInt<1>
    %other_y = firrtl.subfield %other[y] : (!firrtl.Bundle<x: UInt<1>, y: UInt<1>>) -> !firrtl.UInt<1>
    %diff_a = firrtl.subfield %diff[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    %diff_b = firrtl.subfield %diff[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %diff_a, %other_x : !firrtl.UInt<1>
    firrtl.matchingconnect %diff_b, %other_y : !firrtl.UInt<1>
  }
}

// -----

// A bundle of bundles whose leaves all come from the matching leaves of one
// source: the inner bundles merge first, and their new connects complete the
// outer bundle in the same run.
// CHECK-LABEL: firrtl.module @Nested(
// CHECK-NEXT:    firrtl.matchingconnect %out, %in : !firrtl.Bundle<p: Bundle<a: UInt<1>, b: UInt<2>>, q: Vec<2, UInt<3>>>
// CHECK-NEXT:  }
firrtl.circuit "Nested" {
  firrtl.module @Nested(input %in: !firrtl.Bundle<p: Bundle<a: UInt<1>, b: UInt<2>>, q: Vec<2, UInt<3>>>,
                        output %out: !firrtl.Bundle<p: Bundle<a: UInt<1>, b: UInt<2>>, q: Vec<2, UInt<3>>>) {
    %in_p = firrtl.subfield %in[p] : (!firrtl.Bundle<p: Bundle<a: UInt<1>, b: UInt<2>>, q: Vec<2, UInt<3>>>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %in_q = firrtl.subfield %in[q] : (!firrtl.Bundle<p: Bundle<a: UInt<1>, b: UInt<2>>, q: Vec<2, UInt<3>>>) -> !firrtl.Vec<2, UInt<3>>
    %out_p = firrtl.subfield %out[p] : (!firrtl.Bundle<p: Bundle<a: UInt<1>, b: UInt<2>>, q: Vec<2, UInt<3>>>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %out_q = firrtl.subfield %out[q] : (!firrtl.Bundle<p: Bundle<a: UInt<1>, b: UInt<2>>, q: Vec<2, UInt<3>>>) -> !firrtl.Vec<2, UInt<3>>
    %in_p_a = firrtl.subfield %in_p[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<1>
    %in_p_b = firrtl.subfield %in_p[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<2>
    %out_p_a = firrtl.subfield %out_p[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<1>
    %out_p_b = firrtl.subfield %out_p[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<2>>) -> !firrtl.UInt<2>
    %in_q_0 = firrtl.subindex %in_q[0] : (!firrtl.Vec<2, UInt<3>>) -> !firrtl.UInt<3>
    %in_q_1 = firrtl.subindex %in_q[1] : (!firrtl.Vec<2, UInt<3>>) -> !firrtl.UInt<3>
    %out_q_0 = firrtl.subindex %out_q[0] : (!firrtl.Vec<2, UInt<3>>) -> !firrtl.UInt<3>
    %out_q_1 = firrtl.subindex %out_q[1] : (!firrtl.Vec<2, UInt<3>>) -> !firrtl.UInt<3>
    firrtl.matchingconnect %out_p_a, %in_p_a : !firrtl.UInt<1>
    firrtl.matchingconnect %out_q_0, %in_q_0 : !firrtl.UInt<3>
    firrtl.matchingconnect %out_p_b, %in_p_b : !firrtl.UInt<2>
    firrtl.matchingconnect %out_q_1, %in_q_1 : !firrtl.UInt<3>
  }
}

// -----

// Every element driven by a constant or an invalid value (a bitcast of a
// constant counts): one connect of a vector built from them, folded into an
// aggregate constant when all are integer constants. Non-constant sources
// merge only with the option.
// CHECK-LABEL: firrtl.module @Constants(
// CHECK-NEXT:    %[[C1:.+]] = firrtl.constant 1 : !firrtl.UInt<2>
// CHECK-NEXT:    %[[INV:.+]] = firrtl.invalidvalue : !firrtl.UInt<2>
// CHECK-NEXT:    %[[C0:.+]] = firrtl.constant 0 : !firrtl.SInt<2>
// CHECK-NEXT:    %[[BC:.+]] = firrtl.bitcast %[[C0]] : (!firrtl.SInt<2>) -> !firrtl.UInt<2>
// CHECK-NEXT:    %[[V:.+]] = firrtl.vectorcreate %[[C1]], %[[INV]], %[[BC]] : (!firrtl.UInt<2>, !firrtl.UInt<2>, !firrtl.UInt<2>) -> !firrtl.Vec<3, UInt<2>>
// CHECK-NEXT:    firrtl.matchingconnect %v, %[[V]] : !firrtl.Vec<3, UInt<2>>
// CHECK-NEXT:    %[[AC:.+]] = firrtl.aggregateconstant [1, 2] : !firrtl.Bundle<a: UInt<2>, b: UInt<2>>
// CHECK-NEXT:    firrtl.matchingconnect %b, %[[AC]]
// CHECK-NEXT:    %[[N0:.+]] = firrtl.subindex %n[0]
// CHECK-NEXT:    %[[N1:.+]] = firrtl.subindex %n[1]
// CHECK-NEXT:    firrtl.matchingconnect %[[N0]], %x
// CHECK-NEXT:    firrtl.matchingconnect %[[N1]], %[[C1]]
// CHECK-NEXT:  }
// AGG-LABEL: firrtl.module @Constants(
// AGG:         %[[C1:.+]] = firrtl.constant 1 : !firrtl.UInt<2>
// AGG:         %[[N:.+]] = firrtl.vectorcreate %x, %[[C1]] : (!firrtl.UInt<2>, !firrtl.UInt<2>) -> !firrtl.Vec<2, UInt<2>>
// AGG-NEXT:    firrtl.matchingconnect %n, %[[N]]
// AGG-NEXT:  }
firrtl.circuit "Constants" {
  firrtl.module @Constants(input %x: !firrtl.UInt<2>, output %v: !firrtl.Vec<3, UInt<2>>,
                           output %b: !firrtl.Bundle<a: UInt<2>, b: UInt<2>>, output %n: !firrtl.Vec<2, UInt<2>>) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<2>
    %c2 = firrtl.constant 2 : !firrtl.UInt<2>
    %inv = firrtl.invalidvalue : !firrtl.UInt<2>
    %c0 = firrtl.constant 0 : !firrtl.SInt<2>
    %bc = firrtl.bitcast %c0 : (!firrtl.SInt<2>) -> !firrtl.UInt<2>
    %v0 = firrtl.subindex %v[0] : (!firrtl.Vec<3, UInt<2>>) -> !firrtl.UInt<2>
    %v1 = firrtl.subindex %v[1] : (!firrtl.Vec<3, UInt<2>>) -> !firrtl.UInt<2>
    %v2 = firrtl.subindex %v[2] : (!firrtl.Vec<3, UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %v0, %c1 : !firrtl.UInt<2>
    firrtl.matchingconnect %v1, %inv : !firrtl.UInt<2>
    firrtl.matchingconnect %v2, %bc : !firrtl.UInt<2>
    %b_a = firrtl.subfield %b[a] : (!firrtl.Bundle<a: UInt<2>, b: UInt<2>>) -> !firrtl.UInt<2>
    %b_b = firrtl.subfield %b[b] : (!firrtl.Bundle<a: UInt<2>, b: UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %b_a, %c1 : !firrtl.UInt<2>
    firrtl.matchingconnect %b_b, %c2 : !firrtl.UInt<2>
    %n0 = firrtl.subindex %n[0] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    %n1 = firrtl.subindex %n[1] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %n0, %x : !firrtl.UInt<2>
    firrtl.matchingconnect %n1, %c1 : !firrtl.UInt<2>
  }
}

// -----

// Untouched: a destination rooted in a memory port, elements of a
// non-passive aggregate, plain connects (the form of unknown widths), and
// connects of whole values. The same holds with the option.
// CHECK-LABEL: firrtl.module @Untouched(
// CHECK:         %[[C:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK-NEXT:    %[[MADDR:.+]] = firrtl.subfield %m.w[addr]
// CHECK-NEXT:    %[[MEN:.+]] = firrtl.subfield %m.w[en]
// CHECK-NEXT:    %[[MCLK:.+]] = firrtl.subfield %m.w[clk]
// CHECK-NEXT:    %[[MDATA:.+]] = firrtl.subfield %m.w[data]
// CHECK-NEXT:    %[[MMASK:.+]] = firrtl.subfield %m.w[mask]
// CHECK-NEXT:    firrtl.matchingconnect %[[MADDR]], %[[C]]
// CHECK-NEXT:    firrtl.matchingconnect %[[MEN]], %[[C]]
// CHECK-NEXT:    firrtl.matchingconnect %[[MCLK]], %clock
// CHECK-NEXT:    firrtl.matchingconnect %[[MDATA]], %[[C]]
// CHECK-NEXT:    firrtl.matchingconnect %[[MMASK]], %[[C]]
// CHECK-NEXT:    %[[FA:.+]] = firrtl.subfield %f[a]
// CHECK-NEXT:    %[[FB:.+]] = firrtl.subfield %f[b]
// CHECK-NEXT:    %[[FC:.+]] = firrtl.subfield %f[c]
// CHECK-NEXT:    firrtl.matchingconnect %[[FA]], %[[C]]
// CHECK-NEXT:    firrtl.matchingconnect %[[FB]], %[[C]]
// CHECK-NEXT:    firrtl.matchingconnect %[[FC]], %[[C]]
// CHECK-NEXT:    %[[U0:.+]] = firrtl.subindex %u[0]
// CHECK-NEXT:    %[[U1:.+]] = firrtl.subindex %u[1]
// CHECK-NEXT:    firrtl.connect %[[U0]], %[[C]]
// CHECK-NEXT:    firrtl.connect %[[U1]], %[[C]]
// CHECK-NEXT:    firrtl.matchingconnect %whole, %[[C]]
// CHECK-NEXT:  }
// AGG-LABEL: firrtl.module @Untouched(
// AGG-NOT:     create
// AGG:       }
firrtl.circuit "Untouched" {
  firrtl.module @Untouched(input %clock: !firrtl.Clock, output %u: !firrtl.Vec<2, UInt>, output %whole: !firrtl.UInt<1>) {
    %m_w = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (w: !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>)
    %f = firrtl.wire "f" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>, flip c: UInt<1>>
    %c = firrtl.constant 1 : !firrtl.UInt<1>
    %m_addr = firrtl.subfield %m_w[addr] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %m_en = firrtl.subfield %m_w[en] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %m_clk = firrtl.subfield %m_w[clk] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>) -> !firrtl.Clock
    %m_data = firrtl.subfield %m_w[data] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %m_mask = firrtl.subfield %m_w[mask] : (!firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<1>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %m_addr, %c : !firrtl.UInt<1>
    firrtl.matchingconnect %m_en, %c : !firrtl.UInt<1>
    firrtl.matchingconnect %m_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %m_data, %c : !firrtl.UInt<1>
    firrtl.matchingconnect %m_mask, %c : !firrtl.UInt<1>
    %f_a = firrtl.subfield %f[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>, flip c: UInt<1>>) -> !firrtl.UInt<1>
    %f_b = firrtl.subfield %f[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>, flip c: UInt<1>>) -> !firrtl.UInt<1>
    %f_c = firrtl.subfield %f[c] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>, flip c: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %f_a, %c : !firrtl.UInt<1>
    firrtl.matchingconnect %f_b, %c : !firrtl.UInt<1>
    firrtl.matchingconnect %f_c, %c : !firrtl.UInt<1>
    %u0 = firrtl.subindex %u[0] : (!firrtl.Vec<2, UInt>) -> !firrtl.UInt
    %u1 = firrtl.subindex %u[1] : (!firrtl.Vec<2, UInt>) -> !firrtl.UInt
    firrtl.connect %u0, %c : !firrtl.UInt, !firrtl.UInt<1>
    firrtl.connect %u1, %c : !firrtl.UInt, !firrtl.UInt<1>
    firrtl.matchingconnect %whole, %c : !firrtl.UInt<1>
  }
}

// -----

// Constants, invalid values, casts and sub-element accesses without users
// are erased anywhere in the module, in layer blocks too, also ones that
// only fed one another (a sub-index of a sub-field, a cat of constants).
// CHECK-LABEL: firrtl.module @DeadOps(
// CHECK-NEXT:    %[[A:.+]] = firrtl.subfield %in[a]
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[A]]
// CHECK-NEXT:    firrtl.layerblock @L {
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "DeadOps" {
  firrtl.layer @L bind {}
  firrtl.module @DeadOps(input %in: !firrtl.Bundle<a: UInt<1>, v: Vec<2, UInt<1>>>, output %o: !firrtl.UInt<1>) {
    %in_a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, v: Vec<2, UInt<1>>>) -> !firrtl.UInt<1>
    %in_v = firrtl.subfield %in[v] : (!firrtl.Bundle<a: UInt<1>, v: Vec<2, UInt<1>>>) -> !firrtl.Vec<2, UInt<1>>
    %in_v_1 = firrtl.subindex %in_v[1] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    %c = firrtl.constant 1 : !firrtl.UInt<1>
    %cat = firrtl.cat %c, %c : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<2>
    %bc = firrtl.bitcast %cat : (!firrtl.UInt<2>) -> !firrtl.SInt<2>
    firrtl.matchingconnect %o, %in_a : !firrtl.UInt<1>
    firrtl.layerblock @L {
      %k = firrtl.constant 0 : !firrtl.UInt<3>
      %inv = firrtl.invalidvalue : !firrtl.UInt<3>
    }
  }
}

// -----

// An element connected twice leaves an aggregate without one driver per
// element, even once the number of connects reaches the number of
// elements: nothing merges.
// CHECK-LABEL: firrtl.module @Duplicate(
// CHECK-NEXT:    %[[C0:.+]] = firrtl.constant 0
// CHECK-NEXT:    %[[C1:.+]] = firrtl.constant 1
// CHECK-NEXT:    %[[V0:.+]] = firrtl.subindex %v[0]
// CHECK-NEXT:    %[[V1:.+]] = firrtl.subindex %v[1]
// CHECK-NEXT:    firrtl.matchingconnect %[[V0]], %[[C0]]
// CHECK-NEXT:    firrtl.matchingconnect %[[V0]], %[[C1]]
// CHECK-NEXT:    firrtl.matchingconnect %[[V1]], %[[C1]]
// CHECK-NEXT:  }
// AGG-LABEL: firrtl.module @Duplicate(
// AGG-NOT:     create
// AGG:       }
firrtl.circuit "Duplicate" {
  firrtl.module @Duplicate(output %v: !firrtl.Vec<2, UInt<2>>) {
    %c0 = firrtl.constant 0 : !firrtl.UInt<2>
    %c1 = firrtl.constant 1 : !firrtl.UInt<2>
    %v0 = firrtl.subindex %v[0] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    %v1 = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %v0, %c0 : !firrtl.UInt<2>
    firrtl.matchingconnect %v0, %c1 : !firrtl.UInt<2>
    firrtl.matchingconnect %v1, %c1 : !firrtl.UInt<2>
  }
}

// -----

// The built aggregate stands after the connect that completes it. When an
// element's source is defined in a layer block that this connect is not in,
// nothing is built; inside that layer block the aggregate can be built.
// CHECK-LABEL: firrtl.module @Blocks(
// CHECK:         firrtl.layerblock @L {
// CHECK-NEXT:      %[[K:.+]] = firrtl.constant 3
// CHECK-NEXT:      firrtl.matchingconnect %{{.+}}, %[[K]]
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.matchingconnect %{{.+}}, %{{.+}} : !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.layerblock @L {
// CHECK-NEXT:      %[[AC:.+]] = firrtl.aggregateconstant [1, 3] : !firrtl.Vec<2, UInt<2>>
// CHECK-NEXT:      firrtl.matchingconnect %y, %[[AC]]
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Blocks" {
  firrtl.layer @L bind {}
  firrtl.module @Blocks(output %x: !firrtl.Vec<2, UInt<2>>, output %y: !firrtl.Vec<2, UInt<2>>) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<2>
    %x0 = firrtl.subindex %x[0] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    %x1 = firrtl.subindex %x[1] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    firrtl.layerblock @L {
      %k = firrtl.constant 3 : !firrtl.UInt<2>
      firrtl.matchingconnect %x0, %k : !firrtl.UInt<2>
    }
    firrtl.matchingconnect %x1, %c1 : !firrtl.UInt<2>
    %y0 = firrtl.subindex %y[0] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    %y1 = firrtl.subindex %y[1] : (!firrtl.Vec<2, UInt<2>>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %y0, %c1 : !firrtl.UInt<2>
    firrtl.layerblock @L {
      %k = firrtl.constant 3 : !firrtl.UInt<2>
      firrtl.matchingconnect %y1, %k : !firrtl.UInt<2>
    }
  }
}
