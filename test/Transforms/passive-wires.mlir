// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-passive-wires)))' --verify-each | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-passive-wires)))' | FileCheck %s

// A wire of a non-passive bundle becomes a wire of its passive form; the
// connection into it is re-emitted first, one connect per field, a flipped
// field driven the other way. The passive type spreads to the sub-fields
// built on the wire and stops at values already passive.
// CHECK-LABEL: firrtl.module @Bundle(
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<2>, d: UInt<3>>>
// CHECK-DAG: %[[WA:.+]] = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<2>, d: UInt<3>>>) -> !firrtl.UInt<1>
// CHECK-DAG: %[[IA:.+]] = firrtl.subfield %in[a] :
// CHECK: firrtl.matchingconnect %[[WA]], %[[IA]] : !firrtl.UInt<1>
// CHECK-DAG: %[[WB:.+]] = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<2>, d: UInt<3>>>) -> !firrtl.Bundle<c: UInt<2>, d: UInt<3>>
// CHECK-DAG: %[[IB:.+]] = firrtl.subfield %in[b] :
// CHECK-DAG: %[[WBC:.+]] = firrtl.subfield %[[WB]][c] : (!firrtl.Bundle<c: UInt<2>, d: UInt<3>>) -> !firrtl.UInt<2>
// CHECK-DAG: %[[IBC:.+]] = firrtl.subfield %[[IB]][c] :
// CHECK: firrtl.matchingconnect %[[WBC]], %[[IBC]] : !firrtl.UInt<2>
// CHECK-DAG: %[[WBD:.+]] = firrtl.subfield %[[WB]][d] : (!firrtl.Bundle<c: UInt<2>, d: UInt<3>>) -> !firrtl.UInt<3>
// CHECK-DAG: %[[IBD:.+]] = firrtl.subfield %[[IB]][d] :
// CHECK: firrtl.matchingconnect %[[IBD]], %[[WBD]] : !firrtl.UInt<3>
// CHECK-NEXT: %[[B:.+]] = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<2>, d: UInt<3>>>) -> !firrtl.Bundle<c: UInt<2>, d: UInt<3>>
// CHECK-NEXT: %[[D:.+]] = firrtl.subfield %[[B]][d] : (!firrtl.Bundle<c: UInt<2>, d: UInt<3>>) -> !firrtl.UInt<3>
// CHECK-NEXT: firrtl.matchingconnect %o, %[[D]] : !firrtl.UInt<3>
// CHECK-NOT: firrtl.connect
firrtl.circuit "Bundle" {
  firrtl.module @Bundle(input %in: !firrtl.Bundle<a: UInt<1>, flip b: Bundle<flip c: UInt<2>, d: UInt<3>>>, output %o: !firrtl.UInt<3>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, flip b: Bundle<flip c: UInt<2>, d: UInt<3>>>
    firrtl.connect %w, %in : !firrtl.Bundle<a: UInt<1>, flip b: Bundle<flip c: UInt<2>, d: UInt<3>>>, !firrtl.Bundle<a: UInt<1>, flip b: Bundle<flip c: UInt<2>, d: UInt<3>>>
    %b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, flip b: Bundle<flip c: UInt<2>, d: UInt<3>>>) -> !firrtl.Bundle<flip c: UInt<2>, d: UInt<3>>
    %d = firrtl.subfield %b[d] : (!firrtl.Bundle<flip c: UInt<2>, d: UInt<3>>) -> !firrtl.UInt<3>
    firrtl.matchingconnect %o, %d : !firrtl.UInt<3>
  }
}

// -----

// Inside a vector and inside nested regions too; a connection into a
// non-passive port (not a wire) is re-emitted as well, while the port keeps
// its type.
// CHECK-LABEL: firrtl.module @Vector(
// CHECK-SAME: output %out: !firrtl.Vec<1, Bundle<a: UInt<1>, flip b: UInt<1>>>
// CHECK: firrtl.when %c
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.Vec<1, Bundle<a: UInt<1>, b: UInt<1>>>
// CHECK-DAG: %[[W0:.+]] = firrtl.subindex %w[0] : (!firrtl.Vec<1, Bundle<a: UInt<1>, b: UInt<1>>>) -> !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// CHECK-DAG: %[[I0:.+]] = firrtl.subindex %in[0]
// CHECK-DAG: %[[W0A:.+]] = firrtl.subfield %[[W0]][a]
// CHECK-DAG: %[[I0A:.+]] = firrtl.subfield %[[I0]][a]
// CHECK: firrtl.matchingconnect %[[W0A]], %[[I0A]]
// CHECK-DAG: %[[W0B:.+]] = firrtl.subfield %[[W0]][b]
// CHECK-DAG: %[[I0B:.+]] = firrtl.subfield %[[I0]][b]
// CHECK: firrtl.matchingconnect %[[I0B]], %[[W0B]]
// CHECK-NEXT: }
// CHECK-DAG: %[[IN0:.+]] = firrtl.subindex %in[0]
// CHECK-DAG: %[[O0:.+]] = firrtl.subindex %out[0] : (!firrtl.Vec<1, Bundle<a: UInt<1>, flip b: UInt<1>>>) -> !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
// CHECK-DAG: %[[OA:.+]] = firrtl.subfield %[[O0]][a]
// CHECK-DAG: %[[INA:.+]] = firrtl.subfield %[[IN0]][a]
// CHECK: firrtl.matchingconnect %[[OA]], %[[INA]] : !firrtl.UInt<1>
// CHECK-DAG: %[[OB:.+]] = firrtl.subfield %[[O0]][b]
// CHECK-DAG: %[[INB:.+]] = firrtl.subfield %[[IN0]][b]
// CHECK: firrtl.matchingconnect %[[INB]], %[[OB]] : !firrtl.UInt<1>
// CHECK-NOT: firrtl.connect
firrtl.circuit "Vector" {
  firrtl.module @Vector(input %c: !firrtl.UInt<1>, input %in: !firrtl.Vec<1, Bundle<a: UInt<1>, flip b: UInt<1>>>,
                        output %out: !firrtl.Vec<1, Bundle<a: UInt<1>, flip b: UInt<1>>>) {
    firrtl.when %c : !firrtl.UInt<1> {
      %w = firrtl.wire "w" : !firrtl.Vec<1, Bundle<a: UInt<1>, flip b: UInt<1>>>
      firrtl.matchingconnect %w, %in : !firrtl.Vec<1, Bundle<a: UInt<1>, flip b: UInt<1>>>
    }
    firrtl.matchingconnect %out, %in : !firrtl.Vec<1, Bundle<a: UInt<1>, flip b: UInt<1>>>
  }
}

// -----

// Nothing to do: passive wires, wires of probe, property, domain and open
// aggregate type, and passive connections are left exactly as they are.
// CHECK-LABEL: firrtl.module @Untouched(
// CHECK-NEXT: %a = firrtl.wire "a" : !firrtl.Bundle<x: UInt<1>>
// CHECK-NEXT: %p = firrtl.wire "p" : !firrtl.Probe<UInt<1>>
// CHECK-NEXT: %s = firrtl.wire "s" : !firrtl.String
// CHECK-NEXT: %d = firrtl.wire "d" : !firrtl.Domain<@D>
// CHECK-NEXT: %o = firrtl.wire "o" : !firrtl.OpenBundle<x: UInt<1>, flip p: Probe<UInt<1>>>
// CHECK-NEXT: %f, %f_ref = firrtl.wire "f" forceable : !firrtl.Bundle<x: UInt<1>>
// CHECK-NEXT: firrtl.connect %a, %in : !firrtl.Bundle<x: UInt<1>>, !firrtl.Bundle<x: UInt<1>>
// CHECK-NEXT: }
firrtl.circuit "Untouched" {
  firrtl.domain @D()
  firrtl.module @Untouched(input %in: !firrtl.Bundle<x: UInt<1>>) {
    %a = firrtl.wire "a" : !firrtl.Bundle<x: UInt<1>>
    %p = firrtl.wire "p" : !firrtl.Probe<UInt<1>>
    %s = firrtl.wire "s" : !firrtl.String
    %d = firrtl.wire "d" : !firrtl.Domain<@D>
    %o = firrtl.wire "o" : !firrtl.OpenBundle<x: UInt<1>, flip p: Probe<UInt<1>>>
    %f, %f_ref = firrtl.wire "f" forceable : !firrtl.Bundle<x: UInt<1>>
    firrtl.connect %a, %in : !firrtl.Bundle<x: UInt<1>>, !firrtl.Bundle<x: UInt<1>>
  }
}

// -----

// A user of a retyped wire that has no result of its own is left as it is,
// and the walk goes on with the other users.
// CHECK-LABEL: firrtl.module @NoResultUser(
// CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// CHECK-NEXT: firrtl.int.fpgaprobe %clk, %w : !firrtl.Clock, !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// CHECK-NEXT: %{{.+}} = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
firrtl.circuit "NoResultUser" {
  firrtl.module @NoResultUser(input %clk: !firrtl.Clock) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    firrtl.int.fpgaprobe %clk, %w : !firrtl.Clock, !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    %b = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
  }
}
