// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s

// A port of an external module instantiated twice, named through the full
// instance path: the leaf reads the result of the last instance on the path.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         %e.o = firrtl.instance "e" @E(output o: !firrtl.UInt<4>)
// CHECK-NEXT:    %e2.o = firrtl.instance "e2" @E(output o: !firrtl.UInt<4>)
// CHECK-NEXT:    %o = firrtl.node "o" %e2.o droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 1 : i64}]
// CHECK-NEXT:  }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "V", companion = "~T|T",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [
     {name = "o", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "T", path = [{_1 = {value = "e2"}, _2 = {value = "E"}}], ref = "o", component = []}}}]}}]} {
  firrtl.module @T() {
    %e.o = firrtl.instance "e" @E(output o: !firrtl.UInt<4>)
    %e2.o = firrtl.instance "e2" @E(output o: !firrtl.UInt<4>)
  }
  firrtl.extmodule private @E(output o: !firrtl.UInt<4>)
}

// -----

// Two views of one name whose leaves share the path V_a: the hint names the
// innermost port on both sides, the second one with a suffix, and the port
// above the companion follows the child instance's port name.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:       firrtl.module private @D(output %V_a__bore: !firrtl.Probe<UInt<1>>, output %V_a__bore_0: !firrtl.Probe<UInt<2>>)
// CHECK:       firrtl.module private @M(input %c_V_a__bore: !firrtl.UInt<1>, input %c_V_a__bore_0: !firrtl.UInt<2>)
// CHECK-NEXT:    %c.V_a__bore, %c.V_a__bore_0 = firrtl.instance "c" @C(input V_a__bore: !firrtl.UInt<1>, input V_a__bore_0: !firrtl.UInt<2>)
// CHECK:       firrtl.module private @C(input %V_a__bore: !firrtl.UInt<1>, input %V_a__bore_0: !firrtl.UInt<2>)
// CHECK-NEXT:    %a = firrtl.node "a" %V_a__bore droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 1 : i64}]
// CHECK-NEXT:    %a_0 = firrtl.node "a" %V_a__bore_0 droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 3 : i64}]
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "V", companion = "~T|C",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [
     {name = "a", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "D", path = [], ref = "r", component = []}}}]}},
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "V", companion = "~T|C",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [
     {name = "a", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "D", path = [], ref = "s", component = []}}}]}}]} {
  firrtl.module @T() {
    firrtl.instance "d" @D()
    firrtl.instance "m" @M()
  }
  firrtl.module private @D() {
    %r = firrtl.wire "r" : !firrtl.UInt<1>
    %s = firrtl.wire "s" : !firrtl.UInt<2>
  }
  firrtl.module private @M() {
    firrtl.instance "c" @C()
  }
  firrtl.module private @C() {}
}

// -----

// A leaf naming a field of a wire declared inside a `when`: the subfield is
// made at the end of the wire's own block, where the wire is visible, and
// the connection to the companion's port lands there too.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         %c.V_o__bore = firrtl.instance "c" @C(input V_o__bore: !firrtl.UInt<1>)
// CHECK-NEXT:    firrtl.when %c
// CHECK-NEXT:      %w = firrtl.wire "w"
// CHECK-NEXT:      %[[A:.+]] = firrtl.subfield %w[a]
// CHECK-NEXT:      firrtl.matchingconnect %c.V_o__bore, %[[A]]
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "V", companion = "~T|C",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [
     {name = "o", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "T", path = [], ref = "w", component = [{class = "x", value = "a"}]}}}]}}]} {
  firrtl.module @T(input %c: !firrtl.UInt<1>) {
    firrtl.instance "c" @C()
    firrtl.when %c : !firrtl.UInt<1> {
      %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>>
    }
  }
  firrtl.module private @C() {}
}

// -----

// The same with the companion's instance after the `when`: the field read
// inside the `when` cannot reach the instance's port, which is reported
// instead of leaving a read of the field where the wire is not visible.
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "V", companion = "~T|C",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [
     {name = "o", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "T", path = [], ref = "w", component = [{class = "x", value = "a"}]}}}]}}]} {
  firrtl.module @T(input %c: !firrtl.UInt<1>) {
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-error @below {{This value is involved with a Wiring Problem where the destination is in the same module but neither dominates the other, which is not supported.}}
      %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>>
    }
    // expected-note @below {{The destination is here.}}
    firrtl.instance "c" @C()
  }
  firrtl.module private @C() {}
}
