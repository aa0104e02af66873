// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s
// Every output parses again, verifies and goes through width inference,
// which resolves the targets of read-write probes.
// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' \
// RUN:   | norvex-opt --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' -o /dev/null

// A legacy pin whose source is two levels down one side and whose sink is one
// level down the other: plain ports named after the value and then after the
// child instance, joined in the top module. The undriven sink wire becomes a
// node of the new input.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK-NOT:   rawAnnotations
// CHECK:       firrtl.module @T()
// CHECK-NEXT:    %m.s_x__bore = firrtl.instance "m" @M(output s_x__bore: !firrtl.UInt<8>)
// CHECK-NEXT:    %k.y__bore = firrtl.instance "k" @K(input y__bore: !firrtl.UInt<8>)
// CHECK-NEXT:    firrtl.matchingconnect %k.y__bore, %m.s_x__bore
// CHECK:       firrtl.module private @M(output %s_x__bore: !firrtl.UInt<8>)
// CHECK-NEXT:    %s.x__bore = firrtl.instance "s" @S(output x__bore: !firrtl.UInt<8>)
// CHECK-NEXT:    firrtl.matchingconnect %s_x__bore, %s.x__bore
// CHECK:       firrtl.module private @S(output %x__bore: !firrtl.UInt<8>)
// CHECK-NEXT:    %x = firrtl.wire "x"
// CHECK-NEXT:    firrtl.matchingconnect %x__bore, %x
// CHECK:       firrtl.module private @K(input %y__bore: !firrtl.UInt<8>)
// CHECK-NEXT:    %y = firrtl.node "y" %y__bore : !firrtl.UInt<8>
// CHECK-NEXT:  }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|S>x", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"}]} {
  firrtl.module @T() {
    firrtl.instance "m" @M()
    firrtl.instance "k" @K()
  }
  firrtl.module private @M() {
    firrtl.instance "s" @S()
  }
  firrtl.module private @S() {
    %x = firrtl.wire "x" : !firrtl.UInt<8>
  }
  firrtl.module private @K() {
    %y = firrtl.wire "y" : !firrtl.UInt<8>
  }
}

// -----

// Field targets: each source annotation reads its field of a bundle wire
// right after the wire; the sink field of a port is reached at the end of the body. One
// source feeding two pins gives two ports of the same base name in each
// module; the second gets a suffix and the port above follows it.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:       firrtl.module @T()
// CHECK-NEXT:    %m.s_x_a__bore, %m.s_x_a__bore_0 = firrtl.instance "m" @M(output s_x_a__bore: !firrtl.UInt<1>, output s_x_a__bore_0: !firrtl.UInt<1>)
// CHECK-NEXT:    %k.out, %k.out_b__bore = firrtl.instance "k" @K(output out: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, input out_b__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    %n = firrtl.wire "n"
// CHECK-NEXT:    %u = firrtl.node "u" %n
// CHECK-NEXT:    firrtl.matchingconnect %n, %m.s_x_a__bore_0 :
// CHECK-NEXT:    firrtl.matchingconnect %k.out_b__bore, %m.s_x_a__bore :
// CHECK:       firrtl.module private @M(output %s_x_a__bore: !firrtl.UInt<1>, output %s_x_a__bore_0: !firrtl.UInt<1>)
// CHECK:       firrtl.module private @S(output %x_a__bore: !firrtl.UInt<1>, output %x_a__bore_0: !firrtl.UInt<1>)
// CHECK-NEXT:    %x = firrtl.wire "x"
// CHECK-NEXT:    %[[A2:.+]] = firrtl.subfield %x[a]
// CHECK-NEXT:    %[[A1:.+]] = firrtl.subfield %x[a]
// CHECK-NEXT:    %y = firrtl.node "y" %x
// CHECK-NEXT:    firrtl.matchingconnect %x_a__bore, %[[A1]]
// CHECK-NEXT:    firrtl.matchingconnect %x_a__bore_0, %[[A2]]
// CHECK:       firrtl.module private @K(output %out: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>, input %out_b__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    %z = firrtl.wire "z"
// CHECK-NEXT:    %[[B:.+]] = firrtl.subfield %out[b]
// CHECK-NEXT:    firrtl.matchingconnect %[[B]], %out_b__bore
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>out.b", pin = "p"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|S>x.a", pin = "p"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|S>x.a", pin = "q"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>n", pin = "q"}]} {
  firrtl.module @T() {
    firrtl.instance "m" @M()
    %k.out = firrtl.instance "k" @K(output out: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
    %n = firrtl.wire "n" : !firrtl.UInt<1>
    %u = firrtl.node "u" %n : !firrtl.UInt<1>
  }
  firrtl.module private @M() {
    firrtl.instance "s" @S()
  }
  firrtl.module private @S() {
    %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
    %y = firrtl.node "y" %x : !firrtl.Bundle<a: UInt<1>, b: UInt<2>>
  }
  firrtl.module private @K(output %out: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
    %z = firrtl.wire "z" : !firrtl.UInt<1>
  }
}

// -----

// A source in the top module and a sink two levels down: input ports on both
// modules below the top, the top driving the outer one. The source field of
// an input port is read at the start of the body.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:       firrtl.module @T(input %in: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// CHECK-NEXT:    %[[A:.+]] = firrtl.subfield %in[a]
// CHECK-NEXT:    %n = firrtl.node "n" %in
// CHECK-NEXT:    %m.k_y__bore = firrtl.instance "m" @M(input k_y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    firrtl.matchingconnect %m.k_y__bore, %[[A]]
// CHECK:       firrtl.module private @M(input %k_y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    %k.y__bore = firrtl.instance "k" @K(input y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    firrtl.matchingconnect %k.y__bore, %k_y__bore
// CHECK:       firrtl.module private @K(input %y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    %y = firrtl.node "y" %y__bore
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>in.a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"}]} {
  firrtl.module @T(input %in: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
    %n = firrtl.node "n" %in : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    firrtl.instance "m" @M()
  }
  firrtl.module private @M() {
    firrtl.instance "k" @K()
  }
  firrtl.module private @K() {
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

// A port of an external module instantiated twice is reached through the
// instance the target names; a source and sink in one block are connected
// at once, with no ports.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         %e.a = firrtl.instance "e" @E(input a: !firrtl.UInt<1>)
// CHECK-NEXT:    %e2.a = firrtl.instance "e2" @E(input a: !firrtl.UInt<1>)
// CHECK-NEXT:    firrtl.matchingconnect %e2.a, %r
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>r", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T/e2:E>a", pin = "p"}]} {
  firrtl.module @T(input %clock: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %e.a = firrtl.instance "e" @E(input a: !firrtl.UInt<1>)
    %e2.a = firrtl.instance "e2" @E(input a: !firrtl.UInt<1>)
  }
  firrtl.extmodule private @E(input a: !firrtl.UInt<1>)
}

// -----

// The applier's refusals. Every sink of pin "p" fails, so the pin ends up
// without sinks. An external module without any instance is refused like
// one with several.
// expected-error @below {{More than one firrtl.passes.wiring.SourceAnnotation defined for pin p}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.passes.wiring.SourceAnnotation", pin = "p", target = "~T|T>v"}}}
// expected-error @below {{Annotation targets non-wireable operation: {class = "firrtl.passes.wiring.SinkAnnotation", pin = "p", target = "~T|T>n"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.passes.wiring.SinkAnnotation", pin = "p", target = "~T|T>n"}}}
// expected-error @below {{Annotation does not have an associated pin name: {class = "firrtl.passes.wiring.SinkAnnotation", pin = 3 : i64, target = "~T|T>v"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.passes.wiring.SinkAnnotation", pin = 3 : i64, target = "~T|T>v"}}}
// expected-error @below {{Annotation has invalid target: {class = "firrtl.passes.wiring.SinkAnnotation", pin = "p", target = "~T|T>e.a"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.passes.wiring.SinkAnnotation", pin = "p", target = "~T|T>e.a"}}}
// expected-error @below {{cannot resolve a unique instance path from the external module target a}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.passes.wiring.SinkAnnotation", pin = "p", target = "~T|E>a"}}}
// expected-error @below {{cannot resolve a unique instance path from the external module target b}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.passes.wiring.SinkAnnotation", pin = "p", target = "~T|Lonely>b"}}}
// expected-error @below {{Unable to resolve sink(s) for pin: "p"}}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>w", pin = "p"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>v", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>n", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>v", pin = 3},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>e.a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|E>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|Lonely>b", pin = "p"}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    %v = firrtl.wire "v" : !firrtl.UInt<1>
    %n = firrtl.node "n" %w : !firrtl.UInt<1>
    %e.a = firrtl.instance "e" @E(input a: !firrtl.UInt<1>)
    %e2.a = firrtl.instance "e2" @E(input a: !firrtl.UInt<1>)
  }
  firrtl.extmodule private @E(input a: !firrtl.UInt<1>)
  firrtl.extmodule private @Lonely(input b: !firrtl.UInt<1>)
}

// -----

// Two pins driving one sink.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>b", pin = "q"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "q"}]} {
  firrtl.module @T() {
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    // expected-error @below {{This sink is involved with a Wiring Problem which is targeted by a source used by another Wiring Problem. (This is both illegal and should be impossible.)}}
    // expected-note @below {{The source is here}}
    %b = firrtl.wire "b" : !firrtl.UInt<1>
    firrtl.instance "k" @K()
  }
  firrtl.module private @K() {
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{This source is involved with a Wiring Problem where the source or the sink are multiply instantiated and this is not supported.}}
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    firrtl.instance "k" @K()
    firrtl.instance "k2" @K()
  }
  firrtl.module private @K() {
    // expected-note @below {{The sink is here.}}
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

// Legacy pins always use plain ports, so the types must agree.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.UInt<1> does not match sink type !firrtl.SInt<1>}}
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    firrtl.instance "k" @K()
  }
  firrtl.module private @K() {
    // expected-note @below {{The sink is here.}}
    %y = firrtl.wire "y" : !firrtl.SInt<1>
  }
}

// -----

firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"}]} {
  firrtl.module @T() {
    // expected-note @below {{source here}}
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    firrtl.instance "p" @P()
  }
  // expected-error @below {{cannot wire port through this public module}}
  firrtl.module @P() {
    firrtl.instance "k" @K()
  }
  firrtl.module private @K() {
    // expected-note @below {{sink here}}
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>y", pin = "p"}]} {
  firrtl.module @T(input %c: !firrtl.UInt<1>) {
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-error @below {{This value is involved with a Wiring Problem where the destination is in the same module but neither dominates the other, which is not supported.}}
      %a = firrtl.wire "a" : !firrtl.UInt<1>
    } else {
      // expected-note @below {{The destination is here.}}
      %y = firrtl.wire "y" : !firrtl.UInt<1>
    }
  }
}

// -----

// Source and sink in different blocks of one module that the top module does
// not instantiate: still connected, in the block of the sink, which the
// source reaches.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:       firrtl.module private @U
// CHECK-NEXT:    %a = firrtl.wire "a"
// CHECK-NEXT:    firrtl.when %c
// CHECK-NEXT:      %y = firrtl.node "y" %a :
// CHECK-NEXT:    }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|U>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|U>y", pin = "p"}]} {
  firrtl.module @T() {}
  firrtl.module private @U(input %c: !firrtl.UInt<1>) {
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    firrtl.when %c : !firrtl.UInt<1> {
      %y = firrtl.wire "y" : !firrtl.UInt<1>
    }
  }
}

// -----

// Declarations the solver replaces keep everything that names or describes
// them. The unused sink wires become nodes with the same inner symbol, name
// kind, forceability, annotations (a non-local one included) and other
// attributes, so the paths and the read-write probes that name them still
// resolve (width inference resolves the probes of unknown width). The
// instance that gets a new port keeps its symbol and name kind, and the
// module that gets it keeps the symbol of its existing port.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK-NEXT:    hw.hierpath private @nla [@T::@k, @K]
// CHECK-NEXT:    hw.hierpath private @toY [@T::@k, @K::@y]
// CHECK-NEXT:    hw.hierpath private @toIn [@T::@k, @K::@in]
// CHECK:         firrtl.module @T()
// CHECK:           %k.in, %k.y__bore = firrtl.instance "k" droppable @K(input in: !firrtl.UInt<1>, input y__bore: !firrtl.UInt<1>) sym @k
// CHECK-NEXT:      firrtl.rwprobe @T::@z
// CHECK-NEXT:      %z, %z_ref = firrtl.node "z" %b forceable sym @z : !firrtl.UInt<2>
// CHECK:         firrtl.module private @K(input %in: !firrtl.UInt<1> sym @in, input %y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:      firrtl.rwprobe @K::@y
// CHECK-NEXT:      firrtl.rwprobe @K::@in
// CHECK-NEXT:      %y = firrtl.node "y" %y__bore sym @y annotations [{class = "norvex.test", norvex.nonlocal = @nla}] {sv.attributes = [#sv.attribute<"keep">]} : !firrtl.UInt<1>
// CHECK-NEXT:    }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>b", pin = "q"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>z", pin = "q"},
  {class = "norvex.test", target = "~T|T/k:K>y"},
  {class = "firrtl.AttributeAnnotation", target = "~T|K>y", description = "keep"}]} {
  hw.hierpath private @toY [@T::@k, @K::@y]
  hw.hierpath private @toIn [@T::@k, @K::@in]
  firrtl.module @T() {
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    %b = firrtl.wire "b" : !firrtl.UInt<2>
    %k.in = firrtl.instance "k" droppable @K(input in: !firrtl.UInt<1>) sym @k
    %z, %z_ref = firrtl.wire "z" forceable sym @z : !firrtl.UInt<2>
    %zp = firrtl.rwprobe @T::@z : !firrtl.RWProbe<UInt>
  }
  firrtl.module private @K(input %in: !firrtl.UInt<1> sym @in) {
    %y = firrtl.wire "y" sym @y : !firrtl.UInt<1>
    %yp = firrtl.rwprobe @K::@y : !firrtl.RWProbe<UInt>
    %inp = firrtl.rwprobe @K::@in : !firrtl.RWProbe<UInt>
  }
}

// -----

// A sink wire whose type is not the source's is kept and driven: a node would
// change the declared type (a width still to be inferred, the const-ness)
// of the declaration that the symbol names.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         %u = firrtl.wire "u" sym @u : !firrtl.UInt
// CHECK-NEXT:    firrtl.rwprobe @T::@u
// CHECK-NEXT:    %c = firrtl.wire "c" sym @c : !firrtl.const.UInt<1>
// CHECK-NEXT:    %x = firrtl.wire "x" sym @x : !firrtl.UInt<1>
// CHECK-NEXT:    %k.y__bore = firrtl.instance "k" @K(input y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    firrtl.connect %u, %a : !firrtl.UInt, !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %x, %c : !firrtl.UInt<1>, !firrtl.const.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %k.y__bore, %x
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>u", pin = "p"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>c", pin = "q"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>x", pin = "q"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>x", pin = "r"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "r"}]} {
  firrtl.module @T() {
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    %u = firrtl.wire "u" sym @u : !firrtl.UInt
    %up = firrtl.rwprobe @T::@u : !firrtl.RWProbe<UInt>
    %c = firrtl.wire "c" sym @c : !firrtl.const.UInt<1>
    %x = firrtl.wire "x" sym @x : !firrtl.UInt<1>
    firrtl.instance "k" @K()
  }
  firrtl.module private @K() {
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

// Source and sink in one block are checked like ends in two modules before
// they are connected: ends of types no connection joins are refused with the
// type error at the source, one row (circuit) per pair below.
// A source with a flipped field and a ground sink.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>> does not match sink type !firrtl.UInt<1>}}
    %s = firrtl.wire "s" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.UInt<1>
  }
}

// -----

// A field of a bundle as the source of the whole bundle.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s.a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.UInt<1> does not match sink type !firrtl.Bundle<a: UInt<1>, b: UInt<1>>}}
    %s = firrtl.wire "s" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
  }
}

// -----

// The whole bundle as the source of one field.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k.b", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.Bundle<a: UInt<1>, b: UInt<1>> does not match sink type !firrtl.UInt<1>}}
    %s = firrtl.wire "s" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
  }
}

// -----

// A property source and a hardware sink.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.String does not match sink type !firrtl.UInt<1>}}
    %s = firrtl.wire "s" : !firrtl.String
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.UInt<1>
  }
}

// -----

// A clock into a one-bit integer.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.Clock does not match sink type !firrtl.UInt<1>}}
    %s = firrtl.wire "s" : !firrtl.Clock
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.UInt<1>
  }
}

// -----

// An integer into an analog sink.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.UInt<1> does not match sink type !firrtl.Analog<1>}}
    %s = firrtl.wire "s" : !firrtl.UInt<1>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.Analog<1>
  }
}

// -----

// An integer into a probe sink.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.UInt<1> does not match sink type !firrtl.Probe<UInt<1>>}}
    %s = firrtl.wire "s" : !firrtl.UInt<1>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.Probe<UInt<1>>
  }
}

// -----

// An integer into a property sink.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.UInt<1> does not match sink type !firrtl.String}}
    %s = firrtl.wire "s" : !firrtl.UInt<1>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.String
  }
}

// -----

// Probes of different widths: a reference is only defined by one of its own type.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.Probe<UInt<1>> does not match sink type !firrtl.Probe<UInt<2>>}}
    %s = firrtl.wire "s" : !firrtl.Probe<UInt<1>>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.Probe<UInt<2>>
  }
}

// -----

// A read-only probe into a read-write one.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem source type !firrtl.Probe<UInt<1>> does not match sink type !firrtl.RWProbe<UInt<1>>}}
    %s = firrtl.wire "s" : !firrtl.Probe<UInt<1>>
    // expected-note @below {{The sink is here.}}
    %k = firrtl.wire "k" : !firrtl.RWProbe<UInt<1>>
  }
}

// -----

// A const source and an input port of reset kind as the sink: the port may
// only drive, so the connection turns round, and a reset does not drive a
// const value.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>s", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>k", pin = "p"}]} {
  // expected-note @below {{The sink is here.}}
  firrtl.module @T(input %k: !firrtl.Reset) {
    // expected-error @below {{Wiring Problem source type !firrtl.const.UInt<1> does not match sink type !firrtl.Reset}}
    %s = firrtl.wire "s" : !firrtl.const.UInt<1>
  }
}

// -----

// Ends in one block whose types do join: analog values are attached (the
// analog sink is not made a node), properties assigned, a read-write probe
// defines a read-only one, a known width drives one still to be inferred
// and a flipped bundle is connected field by field both ways.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         %an2 = firrtl.wire "an2"
// CHECK:         firrtl.attach %an2, %an : !firrtl.Analog<1>, !firrtl.Analog<1>
// CHECK-NEXT:    firrtl.prop.assign %str2, %str : !firrtl.String
// CHECK-NEXT:    firrtl.ref.define %ro, %rw : !firrtl.Probe<UInt<1>>, !firrtl.RWProbe<UInt<1>>
// CHECK-NEXT:    firrtl.connect %u, %u1 : !firrtl.UInt, !firrtl.UInt<1>
// CHECK-NEXT:    %[[FA:.+]] = firrtl.subfield %f2[a]
// CHECK-NEXT:    %[[SA:.+]] = firrtl.subfield %f[a]
// CHECK-NEXT:    firrtl.matchingconnect %[[FA]], %[[SA]]
// CHECK-NEXT:    %[[FB:.+]] = firrtl.subfield %f2[b]
// CHECK-NEXT:    %[[SB:.+]] = firrtl.subfield %f[b]
// CHECK-NEXT:    firrtl.matchingconnect %[[SB]], %[[FB]]
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>an", pin = "a"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>an2", pin = "a"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>str", pin = "b"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>str2", pin = "b"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>rw", pin = "c"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>ro", pin = "c"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>u1", pin = "d"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>u", pin = "d"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>f", pin = "e"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>f2", pin = "e"}]} {
  firrtl.module @T() {
    %an = firrtl.wire "an" : !firrtl.Analog<1>
    %an2 = firrtl.wire "an2" : !firrtl.Analog<1>
    %str = firrtl.wire "str" : !firrtl.String
    %str2 = firrtl.wire "str2" : !firrtl.String
    %rw = firrtl.wire "rw" : !firrtl.RWProbe<UInt<1>>
    %ro = firrtl.wire "ro" : !firrtl.Probe<UInt<1>>
    %u1 = firrtl.wire "u1" : !firrtl.UInt<1>
    %u = firrtl.wire "u" : !firrtl.UInt
    %f = firrtl.wire "f" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    %f2 = firrtl.wire "f2" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
  }
}

// -----

// A sink that only drives cannot be wired to: an input port of the module
// where the two port chains meet (the source is in a child)...
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|S>x", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|M>in", pin = "p"}]} {
  firrtl.module @T() {
    %m.in = firrtl.instance "m" @M(input in: !firrtl.UInt<1>)
  }
  // expected-error @below {{Wiring Problem sink "in" cannot be driven: it is an input port of module "M"}}
  firrtl.module private @M(input %in: !firrtl.UInt<1>) {
    firrtl.instance "s" @S()
  }
  firrtl.module private @S() {
    // expected-note @below {{The source is here.}}
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
}

// -----

// ... a field of an input port of a module below the source ...
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>x", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>in.a", pin = "p"}]} {
  firrtl.module @T() {
    // expected-note @below {{The source is here.}}
    %x = firrtl.wire "x" : !firrtl.UInt<1>
    %k.in = firrtl.instance "k" @K(input in: !firrtl.Bundle<a: UInt<1>>)
  }
  // expected-error @below {{Wiring Problem sink "in.a" cannot be driven: it is an input port of module "K"}}
  firrtl.module private @K(input %in: !firrtl.Bundle<a: UInt<1>>) {
  }
}

// -----

// ... an output of an instance, with the source in another module ...
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|K>x", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|E>o", pin = "p"}]} {
  firrtl.module @T() {
    // expected-error @below {{Wiring Problem sink "e.o" cannot be driven: it may only be read}}
    %e.o = firrtl.instance "e" @E(output o: !firrtl.UInt<1>)
    firrtl.instance "k" @K()
  }
  firrtl.module private @K() {
    // expected-note @below {{The source is here.}}
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
  firrtl.extmodule private @E(output o: !firrtl.UInt<1>)
}

// -----

// ... and an input port with a source in the same block that only drives
// too.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>b", pin = "p"}]} {
  // expected-error @below {{Wiring Problem sink "b" cannot be driven: it is an input port of module "T"}}
  // expected-note @below {{The source is here.}}
  firrtl.module @T(input %a: !firrtl.UInt<1>, input %b: !firrtl.UInt<1>) {
  }
}

// -----

// An input port sink with a source in its block that can be driven: the
// flows decide the direction, and the port drives the source wire (an
// unused wire, which becomes a node).
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         firrtl.module @T(input %in: !firrtl.UInt<1>)
// CHECK-NEXT:      %x = firrtl.node "x" %in : !firrtl.UInt<1>
// CHECK-NEXT:    }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>x", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>in", pin = "p"}]} {
  firrtl.module @T(input %in: !firrtl.UInt<1>) {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
}

// -----

// A source with a flipped field that is an output port: the flipped field is
// driven from outside the module and cannot be driven by the wiring.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|S>o", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"}]} {
  firrtl.module @T() {
    %s.o = firrtl.instance "s" @S(output o: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>)
    firrtl.instance "k" @K()
  }
  // expected-error @below {{Wiring Problem source "o" cannot be wired: the fields its type flips cannot be driven through it}}
  firrtl.module private @S(output %o: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) {
  }
  firrtl.module private @K() {
    %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
  }
}

// -----

// The same source as a wire: plain ports of the flipped type carry each
// field its own way.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         firrtl.module private @S(output %o__bore: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>)
// CHECK-NEXT:      %o = firrtl.wire "o"
// CHECK-NEXT:      %[[PA:.+]] = firrtl.subfield %o__bore[a]
// CHECK-NEXT:      %[[OA:.+]] = firrtl.subfield %o[a]
// CHECK-NEXT:      firrtl.matchingconnect %[[PA]], %[[OA]]
// CHECK-NEXT:      %[[PB:.+]] = firrtl.subfield %o__bore[b]
// CHECK-NEXT:      %[[OB:.+]] = firrtl.subfield %o[b]
// CHECK-NEXT:      firrtl.matchingconnect %[[OB]], %[[PB]]
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|S>o", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "p"}]} {
  firrtl.module @T() {
    firrtl.instance "s" @S()
    firrtl.instance "k" @K()
  }
  firrtl.module private @S() {
    %o = firrtl.wire "o" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
  }
  firrtl.module private @K() {
    %y = firrtl.wire "y" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
  }
}

// -----

// A wire that is the sink of one pin and the source of another: it first
// becomes a node of its driver, but the second pin then reads it through a
// port, so it stays a wire, driven where the node was.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:       firrtl.module @T()
// CHECK-NEXT:    %a = firrtl.wire "a"
// CHECK-NEXT:    %x = firrtl.wire "x"
// CHECK-NEXT:    %k.y__bore = firrtl.instance "k" @K(input y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    firrtl.matchingconnect %x, %a
// CHECK-NEXT:    firrtl.matchingconnect %k.y__bore, %x
// CHECK-NEXT:  }
// CHECK:       firrtl.module private @K(input %y__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    %y = firrtl.node "y" %y__bore
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|T>x", pin = "p"},
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|T>x", pin = "q"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|K>y", pin = "q"}]} {
  firrtl.module @T() {
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    %x = firrtl.wire "x" : !firrtl.UInt<1>
    firrtl.instance "k" @K()
  }
  firrtl.module private @K() {
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

// Source and sink in two modules that only a module the top never reaches
// instantiates: there is no instance path to add ports along, so the problem
// is refused rather than dropped.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "firrtl.passes.wiring.SourceAnnotation", target = "~T|A>a", pin = "p"},
  {class = "firrtl.passes.wiring.SinkAnnotation", target = "~T|B>b", pin = "p"}]} {
  firrtl.module @T() {}
  firrtl.module private @X() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B()
  }
  firrtl.module private @A() {
    // expected-error @below {{This source is involved with a Wiring Problem where the source or the sink are multiply instantiated and this is not supported.}}
    %a = firrtl.wire "a" : !firrtl.UInt<1>
  }
  firrtl.module private @B() {
    // expected-note @below {{The sink is here.}}
    %b = firrtl.wire "b" : !firrtl.UInt<1>
  }
}
