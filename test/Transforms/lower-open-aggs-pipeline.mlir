// Open-aggregate lowering and passive wires in their place on the road: after
// annotation lowering and width and reset inference, before type lowering
// (aggregates kept) and when expansion. The output verifies and is the same
// with and without threads.
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-open-aggs, firrtl.module(firrtl-passive-wires), firrtl-lower-types{preserve-aggregate=all}, any(firrtl-expand-whens)))' -o %t.out 2>&1 | count 0
// RUN: FileCheck %s < %t.out
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %s --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-open-aggs, firrtl.module(firrtl-passive-wires), firrtl-lower-types{preserve-aggregate=all}, any(firrtl-expand-whens)))' | cmp - %t.out

// The open port is split into its hardware bundle and its probe, and type
// lowering then splits the bundle, which is not passive; the wire w became
// passive and type lowering keeps it whole.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-SAME: output %o: !firrtl.UInt<8>, output %seen: !firrtl.UInt<8>)
// CHECK-NEXT: %c.io_x, %c.io_p = firrtl.instance "c" @Child(input io_x: !firrtl.UInt<8>, output io_p: !firrtl.Probe<UInt<8>>)
// CHECK-NEXT: firrtl.connect %c.io_x, %in
// CHECK-NEXT: firrtl.ref.resolve %c.io_p
// CHECK: %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<8>, b: UInt<8>>
// CHECK-LABEL: firrtl.module private @Child(
// CHECK-SAME: input %io_x: !firrtl.UInt<8>, output %io_p: !firrtl.Probe<UInt<8>>)
// CHECK-NEXT: %[[S:.+]] = firrtl.ref.send %io_x
// CHECK-NEXT: firrtl.ref.define %io_p, %[[S]]
// CHECK-NOT: firrtl.open
firrtl.circuit "Top" {
  firrtl.module @Top(input %in: !firrtl.UInt<8>, output %o: !firrtl.UInt, output %seen: !firrtl.UInt<8>) {
    %c.io = firrtl.instance "c" @Child(output io: !firrtl.OpenBundle<flip x: UInt<8>, p: Probe<UInt<8>>>)
    %x = firrtl.open.subfield %c.io[x] : (!firrtl.OpenBundle<flip x: UInt<8>, p: Probe<UInt<8>>>) -> !firrtl.UInt<8>
    firrtl.connect %x, %in : !firrtl.UInt<8>, !firrtl.UInt<8>
    %p = firrtl.open.subfield %c.io[p] : (!firrtl.OpenBundle<flip x: UInt<8>, p: Probe<UInt<8>>>) -> !firrtl.Probe<UInt<8>>
    %r = firrtl.ref.resolve %p : (!firrtl.Probe<UInt<8>>) -> !firrtl.UInt<8>
    firrtl.connect %seen, %r : !firrtl.UInt<8>, !firrtl.UInt<8>
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<8>, flip b: UInt<8>>
    %wa = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<8>, flip b: UInt<8>>) -> !firrtl.UInt<8>
    %wb = firrtl.subfield %w[b] : (!firrtl.Bundle<a: UInt<8>, flip b: UInt<8>>) -> !firrtl.UInt<8>
    firrtl.connect %wa, %in : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.connect %wb, %wa : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.connect %o, %wb : !firrtl.UInt, !firrtl.UInt<8>
  }
  firrtl.module private @Child(output %io: !firrtl.OpenBundle<flip x: UInt<8>, p: Probe<UInt<8>>>) {
    %x = firrtl.open.subfield %io[x] : (!firrtl.OpenBundle<flip x: UInt<8>, p: Probe<UInt<8>>>) -> !firrtl.UInt<8>
    %s = firrtl.ref.send %x : (!firrtl.UInt<8>) -> !firrtl.Probe<UInt<8>>
    %p = firrtl.open.subfield %io[p] : (!firrtl.OpenBundle<flip x: UInt<8>, p: Probe<UInt<8>>>) -> !firrtl.Probe<UInt<8>>
    firrtl.ref.define %p, %s : !firrtl.Probe<UInt<8>>
  }
}
