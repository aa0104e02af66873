// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-eliminate-wires)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --print-pass-counters -o /dev/null \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-eliminate-wires)))' 2>&1 \
// RUN:   | FileCheck %s --check-prefix=COUNT
// RUN: norvex-opt %s --split-input-file --print-pass-counters -o /dev/null --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-eliminate-wires)))' 2>&1 \
// RUN:   | FileCheck %s --check-prefix=COUNT

// The counters add up over all cases below: 6 wires erased, 4 kept for
// complex writes, 2 for dominance and 4 for their types.
// COUNT: firrtl-eliminate-wires num-complex-wires = 4
// COUNT: firrtl-eliminate-wires num-erased-wires = 6
// COUNT: firrtl-eliminate-wires num-not-dominating-wires = 2
// COUNT: firrtl-eliminate-wires num-not-passive-wires = 4

// A wire connected once before all its reads becomes a node of the same
// name where the connect was; a chain of them goes in one run.
// CHECK-LABEL: firrtl.module @Single(
// CHECK-NEXT:    %[[B:.+]] = firrtl.not %a
// CHECK-NEXT:    %w = firrtl.node "w" %[[B]] : !firrtl.UInt<4>
// CHECK-NEXT:    %v = firrtl.node "v" %w : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.matchingconnect %o, %v
// CHECK-NEXT:  }
firrtl.circuit "Single" {
  firrtl.module @Single(input %a: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" : !firrtl.UInt<4>
    %v = firrtl.wire "v" : !firrtl.UInt<4>
    %b = firrtl.not %a : (!firrtl.UInt<4>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %w, %b : !firrtl.UInt<4>
    firrtl.matchingconnect %v, %w : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %v : !firrtl.UInt<4>
  }
}

// -----

// Connected twice, never, or read before the only connect: kept (two
// complex, one not dominating). The modules run in parallel unless threading
// is disabled; the counts are the same.
// CHECK-LABEL: firrtl.module @Kept(
// CHECK-NEXT:    %twice = firrtl.wire "twice"
// CHECK-NEXT:    %never = firrtl.wire "never"
// CHECK-NEXT:    firrtl.connect %twice, %a
// CHECK-NEXT:    firrtl.connect %twice, %a
// CHECK-LABEL: firrtl.module private @Early(
// CHECK-NEXT:    %early = firrtl.wire "early"
// CHECK-NEXT:    firrtl.matchingconnect %o, %early
// CHECK-NEXT:    firrtl.matchingconnect %early, %a
firrtl.circuit "Kept" {
  firrtl.module @Kept(input %a: !firrtl.UInt<4>) {
    %twice = firrtl.wire "twice" : !firrtl.UInt<4>
    %never = firrtl.wire "never" : !firrtl.UInt<4>
    firrtl.connect %twice, %a : !firrtl.UInt<4>, !firrtl.UInt<4>
    firrtl.connect %twice, %a : !firrtl.UInt<4>, !firrtl.UInt<4>
  }
  firrtl.module private @Early(input %a: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>) {
    %early = firrtl.wire "early" : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %early : !firrtl.UInt<4>
    firrtl.matchingconnect %early, %a : !firrtl.UInt<4>
  }
}

// -----

// Reads nested in a later layer block are dominated by the connect; a wire
// inside the layer block is not looked at (no counter moves).
// CHECK-LABEL: firrtl.module @Nested(
// CHECK-NEXT:    %w = firrtl.node "w" %a
// CHECK-NEXT:    firrtl.layerblock @L {
// CHECK-NEXT:      %n = firrtl.node "n" %w
// CHECK-NEXT:      %inner = firrtl.wire "inner"
// CHECK-NEXT:      firrtl.matchingconnect %inner, %a
firrtl.circuit "Nested" {
  firrtl.layer @L bind {}
  firrtl.module @Nested(input %a: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %a : !firrtl.UInt<4>
    firrtl.layerblock @L {
      %n = firrtl.node "n" %w : !firrtl.UInt<4>
      %inner = firrtl.wire "inner" : !firrtl.UInt<4>
      firrtl.matchingconnect %inner, %a : !firrtl.UInt<4>
    }
  }
}

// -----

// Not a passive hardware type (a flipped field, a probe, a property), or a
// connect from a value of another width: kept for the type.
// CHECK-LABEL: firrtl.module @Types(
// CHECK-NEXT:    %flip = firrtl.wire "flip"
// CHECK-NEXT:    %probe = firrtl.wire "probe"
// CHECK-NEXT:    %str = firrtl.wire "str"
// CHECK-NEXT:    %wide = firrtl.wire "wide"
firrtl.circuit "Types" {
  firrtl.module @Types(input %a: !firrtl.UInt<4>, input %b: !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>,
                       input %p: !firrtl.Probe<UInt<4>>, input %s: !firrtl.String, output %o: !firrtl.UInt<8>) {
    %flip = firrtl.wire "flip" : !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>
    %probe = firrtl.wire "probe" : !firrtl.Probe<UInt<4>>
    %str = firrtl.wire "str" : !firrtl.String
    %wide = firrtl.wire "wide" : !firrtl.UInt<8>
    firrtl.connect %flip, %b : !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>, !firrtl.Bundle<x: UInt<1>, flip y: UInt<1>>
    firrtl.ref.define %probe, %p : !firrtl.Probe<UInt<4>>
    firrtl.prop.assign %str, %s : !firrtl.String
    firrtl.connect %wide, %a : !firrtl.UInt<8>, !firrtl.UInt<4>
    firrtl.matchingconnect %o, %wide : !firrtl.UInt<8>
  }
}

// -----

// The node takes over the forceable flag with the probe uses, the symbol,
// the annotations, the name kind and the SystemVerilog attributes.
// CHECK-LABEL: firrtl.module @Carried(
// CHECK-NEXT:    %f, %f_ref = firrtl.node "f" %a forceable : !firrtl.UInt<4>
// CHECK-NEXT:    firrtl.ref.define %p, %f_ref
// CHECK-NEXT:    %s = firrtl.node "s" %a sym @s annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] {sv.attributes = [#sv.attribute<"keep">]} : !firrtl.UInt<4>
// CHECK-NEXT:    %d = firrtl.node "d" %a droppable :
// CHECK-NEXT:    firrtl.matchingconnect %o, %s
firrtl.circuit "Carried" {
  firrtl.module @Carried(input %a: !firrtl.UInt<4>, output %o: !firrtl.UInt<4>, output %p: !firrtl.RWProbe<UInt<4>>) {
    %f, %f_ref = firrtl.wire "f" forceable : !firrtl.UInt<4>
    %s = firrtl.wire "s" sym @s annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] {sv.attributes = [#sv.attribute<"keep">]} : !firrtl.UInt<4>
    %d = firrtl.wire "d" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %f, %a : !firrtl.UInt<4>
    firrtl.ref.define %p, %f_ref : !firrtl.RWProbe<UInt<4>>
    firrtl.matchingconnect %s, %a : !firrtl.UInt<4>
    firrtl.matchingconnect %d, %a : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %s : !firrtl.UInt<4>
  }
}

// -----

// A wire connected to itself is kept, under dominance: the connect's source
// is a read of the wire that the connect does not dominate, so a node here
// would read itself.
// CHECK-LABEL: firrtl.module @SelfConnect(
// CHECK-NEXT:    %w = firrtl.wire "w"
// CHECK-NEXT:    firrtl.matchingconnect %w, %w
// CHECK-NEXT:    firrtl.matchingconnect %o, %w
firrtl.circuit "SelfConnect" {
  firrtl.module @SelfConnect(output %o: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" : !firrtl.UInt<4>
    firrtl.matchingconnect %w, %w : !firrtl.UInt<4>
    firrtl.matchingconnect %o, %w : !firrtl.UInt<4>
  }
}

// -----

// A wire also written through a sub-field or a sub-index has a second
// write: kept as complex, so that the field connect keeps a wire to drive.
// CHECK-LABEL: firrtl.module @FieldWrites(
// CHECK-NEXT:    %b = firrtl.wire "b"
// CHECK-NEXT:    %v = firrtl.wire "v"
// CHECK-NEXT:    firrtl.matchingconnect %b, %x
// CHECK-NEXT:    %[[BA:.+]] = firrtl.subfield %b[a]
// CHECK-NEXT:    firrtl.matchingconnect %[[BA]], %c
// CHECK-NEXT:    firrtl.matchingconnect %v, %y
// CHECK-NEXT:    %[[V1:.+]] = firrtl.subindex %v[1]
// CHECK-NEXT:    %[[V1A:.+]] = firrtl.subfield %[[V1]][a]
// CHECK-NEXT:    firrtl.matchingconnect %[[V1A]], %c
firrtl.circuit "FieldWrites" {
  firrtl.module @FieldWrites(input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, input %y: !firrtl.Vec<2, Bundle<a: UInt<1>>>,
                             input %c: !firrtl.UInt<1>) {
    %b = firrtl.wire "b" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %v = firrtl.wire "v" : !firrtl.Vec<2, Bundle<a: UInt<1>>>
    firrtl.matchingconnect %b, %x : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %b_a = firrtl.subfield %b[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %b_a, %c : !firrtl.UInt<1>
    firrtl.matchingconnect %v, %y : !firrtl.Vec<2, Bundle<a: UInt<1>>>
    %v_1 = firrtl.subindex %v[1] : (!firrtl.Vec<2, Bundle<a: UInt<1>>>) -> !firrtl.Bundle<a: UInt<1>>
    %v_1_a = firrtl.subfield %v_1[a] : (!firrtl.Bundle<a: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %v_1_a, %c : !firrtl.UInt<1>
  }
}
