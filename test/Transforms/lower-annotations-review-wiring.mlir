// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s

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
