// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' \
// RUN:   | FileCheck %s --check-prefixes=CHECK,REF
// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations{no-ref-type-ports}))' \
// RUN:   | FileCheck %s --check-prefixes=CHECK,PLAIN

// A view with a nested bundle, a vector and a whole flipped bundle as leaves.
// The description gets the view id 0 and the leaves ids 1 to 4 in depth-first
// order; a field's "description" is kept, one written inside a type is not.
// Every leaf becomes a wire in the companion, bored to through ports named
// after the leaf's path, and then a node carrying the leaf annotation.
// CHECK-LABEL: firrtl.circuit "T" attributes {annotations = [{class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [{class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "A", description = "field a", elements = [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 1 : i64, name = "b"}], name = "a"}, {class = "varnel.enterprise.velltorin.AugmentedVectorType", description = "entries", elements = [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 2 : i64, name = "v"}, {class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 3 : i64, name = "v"}], name = "v"}, {class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 4 : i64, name = "whole"}], id = 0 : i64, name = "V"}]}
// CHECK:        firrtl.module @T()
// CHECK-NEXT:     %w = firrtl.wire "w"
// REF-NEXT:       %d.in, %d.V_a_b__bore, %d.V_v_0__bore, %d.V_whole__bore = firrtl.instance "d" @D(input in: !firrtl.UInt<2>, output V_a_b__bore: !firrtl.Probe<UInt<1>>, output V_v_0__bore: !firrtl.Probe<UInt<2>>, output V_whole__bore: !firrtl.Probe<Bundle<f: UInt<1>, g: UInt<1>>>)
// PLAIN-NEXT:     %d.in, %d.V_a_b__bore, %d.V_v_0__bore, %d.V_whole__bore = firrtl.instance "d" @D(input in: !firrtl.UInt<2>, output V_a_b__bore: !firrtl.UInt<1>, output V_v_0__bore: !firrtl.UInt<2>, output V_whole__bore: !firrtl.Bundle<f: UInt<1>, g: UInt<1>>)
// CHECK-NEXT:     %c.V_a_b__bore, %c.V_v_0__bore, %c.V_v_1__bore, %c.V_whole__bore = firrtl.instance "c" @C(input V_a_b__bore: !firrtl.UInt<1>, input V_v_0__bore: !firrtl.UInt<2>, input V_v_1__bore: !firrtl.UInt<3>, input V_whole__bore: !firrtl.Bundle<f: UInt<1>, g: UInt<1>>)
// CHECK-NEXT:     %[[W1:.+]] = firrtl.subindex %w[1]
// REF-NEXT:       %[[R0:.+]] = firrtl.ref.resolve %d.V_a_b__bore
// REF-NEXT:       firrtl.matchingconnect %c.V_a_b__bore, %[[R0]]
// REF-NEXT:       %[[R1:.+]] = firrtl.ref.resolve %d.V_v_0__bore
// REF-NEXT:       firrtl.matchingconnect %c.V_v_0__bore, %[[R1]]
// REF-NEXT:       firrtl.matchingconnect %c.V_v_1__bore, %[[W1]]
// REF-NEXT:       %[[R3:.+]] = firrtl.ref.resolve %d.V_whole__bore
// REF-NEXT:       firrtl.matchingconnect %c.V_whole__bore, %[[R3]]
// PLAIN-NEXT:     firrtl.matchingconnect %c.V_a_b__bore, %d.V_a_b__bore
// PLAIN-NEXT:     firrtl.matchingconnect %c.V_v_0__bore, %d.V_v_0__bore
// PLAIN-NEXT:     firrtl.matchingconnect %c.V_v_1__bore, %[[W1]]
// PLAIN-NEXT:     firrtl.matchingconnect %c.V_whole__bore, %d.V_whole__bore
// CHECK-NEXT:   }
// CHECK:        firrtl.module private @D
// CHECK-NEXT:     %r = firrtl.wire "r"
// CHECK-NEXT:     %[[F:.+]] = firrtl.subfield %r[f]
// REF-NEXT:       %[[S0:.+]] = firrtl.ref.send %[[F]]
// REF-NEXT:       firrtl.ref.define %V_a_b__bore, %[[S0]]
// REF-NEXT:       %[[S1:.+]] = firrtl.ref.send %in
// REF-NEXT:       firrtl.ref.define %V_v_0__bore, %[[S1]]
// REF-NEXT:       %[[S3:.+]] = firrtl.ref.send %r : (!firrtl.Bundle<f: UInt<1>, flip g: UInt<1>>) -> !firrtl.Probe<Bundle<f: UInt<1>, g: UInt<1>>>
// REF-NEXT:       firrtl.ref.define %V_whole__bore, %[[S3]]
// PLAIN-NEXT:     firrtl.matchingconnect %V_a_b__bore, %[[F]]
// PLAIN-NEXT:     firrtl.matchingconnect %V_v_0__bore, %in
// The flipped bundle is read field by field into its passive port.
// PLAIN-NEXT:     %[[PF:.+]] = firrtl.subfield %V_whole__bore[f]
// PLAIN-NEXT:     %[[RF:.+]] = firrtl.subfield %r[f]
// PLAIN-NEXT:     firrtl.matchingconnect %[[PF]], %[[RF]]
// PLAIN-NEXT:     %[[PG:.+]] = firrtl.subfield %V_whole__bore[g]
// PLAIN-NEXT:     %[[RG:.+]] = firrtl.subfield %r[g]
// PLAIN-NEXT:     firrtl.matchingconnect %[[PG]], %[[RG]]
// CHECK-NEXT:   }
// CHECK:        firrtl.module private @C({{.+}}) attributes {annotations = [{class = "varnel.enterprise.velltorin.ViewAnnotation.companion", id = 0 : i64, name = "V"}]}
// CHECK-NEXT:     %b = firrtl.node "b" %V_a_b__bore droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 1 : i64}] : !firrtl.UInt<1>
// CHECK-NEXT:     %v = firrtl.node "v" %V_v_0__bore droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 2 : i64}] : !firrtl.UInt<2>
// CHECK-NEXT:     %v_0 = firrtl.node "v" %V_v_1__bore droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 3 : i64}] : !firrtl.UInt<3>
// CHECK-NEXT:     %whole = firrtl.node "whole" %V_whole__bore droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 4 : i64}] : !firrtl.Bundle<f: UInt<1>, g: UInt<1>>
// CHECK-NEXT:   }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "V", companion = "~T|C",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [
     {name = "a", description = "field a", tpe = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "A", description = "dropped", elements = [
       {name = "b", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
         ref = {circuit = "T", module = "T", path = [{_1 = {class = "i", value = "d"}, _2 = {class = "m", value = "D"}}], ref = "r", component = [{class = "f", value = "f"}]}}}]}},
     {name = "v", description = "entries", tpe = {class = "varnel.enterprise.velltorin.AugmentedVectorType", elements = [
       {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "D", path = [], ref = "in", component = []}},
       {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], ref = "w", component = [{class = "i", value = 1 : i64}]}}]}},
     {name = "whole", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "T", path = [{_1 = {value = "d"}, _2 = {value = "D"}}], ref = "r", component = []}}}]}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.Vec<2, UInt<3>>
    %d.in = firrtl.instance "d" @D(input in: !firrtl.UInt<2>)
    firrtl.instance "c" @C()
  }
  firrtl.module private @D(input %in: !firrtl.UInt<2>) {
    %r = firrtl.wire "r" : !firrtl.Bundle<f: UInt<1>, flip g: UInt<1>>
  }
  firrtl.module private @C() {}
}

// -----

// Both view classes give the same description; an empty bundle gives an
// empty "elements", a companion annotation and no wire.
// CHECK-LABEL: firrtl.circuit "T" attributes {annotations = [{class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "E", elements = [], id = 0 : i64, name = "P"}, {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "E", elements = [], id = 1 : i64, name = "Q"}]}
// CHECK:        firrtl.module private @C() attributes {annotations = [{class = "varnel.enterprise.velltorin.ViewAnnotation.companion", id = 0 : i64, name = "P"}, {class = "varnel.enterprise.velltorin.ViewAnnotation.companion", id = 1 : i64, name = "Q"}]} {
// CHECK-NEXT:   }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "P", companion = "~T|C",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "E", elements = []}},
  {class = "varnel.enterprise.velltorin.VellTorinView$SerializedViewAnnotation", name = "Q", companion = "~T|C",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "E", elements = []}}]} {
  firrtl.module @T() {
    firrtl.instance "c" @C()
  }
  firrtl.module private @C() {}
}

// -----

// A leaf on a port of an external module instantiated once reads the
// instance's result; a leaf whose components are a field, a boolean index
// and a field reads .x[1].y. Both lie in the companion's own module, so
// their wires become nodes in place, with no ports.
// CHECK-LABEL: firrtl.circuit "T"
// CHECK:         %e.o = firrtl.instance "e" @E(output o: !firrtl.UInt<4>)
// CHECK-NEXT:    %w = firrtl.wire "w"
// CHECK-NEXT:    %[[X:.+]] = firrtl.subfield %w[x]
// CHECK-NEXT:    %[[X1:.+]] = firrtl.subindex %[[X]][1]
// CHECK-NEXT:    %[[Y:.+]] = firrtl.subfield %[[X1]][y]
// CHECK-NEXT:    %o = firrtl.node "o" %e.o droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 1 : i64}] : !firrtl.UInt<4>
// CHECK-NEXT:    %s = firrtl.node "s" %[[Y]] droppable annotations [{class = "varnel.enterprise.velltorin.AugmentedGroundType", id = 2 : i64}] : !firrtl.UInt<3>
// CHECK-NEXT:  }
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "V", companion = "~T|T",
   view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "VI", elements = [
     {name = "o", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "E", path = [], ref = "o", component = []}}},
     {name = "s", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType",
       ref = {module = "T", path = [], ref = "w", component = [{class = "a", value = "x"}, {class = "b", value = true}, {class = "c", value = "y"}]}}}]}}]} {
  firrtl.module @T() {
    %e.o = firrtl.instance "e" @E(output o: !firrtl.UInt<4>)
    %w = firrtl.wire "w" : !firrtl.Bundle<x: Vec<2, Bundle<y: UInt<3>>>>
  }
  firrtl.extmodule private @E(output o: !firrtl.UInt<4>)
}

// -----

// A view without "view" (of either class) reports only that key.
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' did not contain required key 'view'.}}
// expected-note @below {{The full Annotation is reproduced here: {class = "varnel.enterprise.velltorin.VellTorinView$SerializedViewAnnotation", companion = "~T|C", name = "V"}}}
// expected-error @below {{Unable to apply annotation: {class = "varnel.enterprise.velltorin.VellTorinView$SerializedViewAnnotation", companion = "~T|C", name = "V"}}}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.VellTorinView$SerializedViewAnnotation", name = "V", companion = "~T|C"}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A mistyped member.
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' did not contain the correct type for key 'name'.}}
// expected-note @below {{The full Annotation is reproduced here: }}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = 1, companion = "~T|C", view = {}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// The class prefix followed by more than a known kind.
// expected-error @below {{found unknown AugmentedType 'varnel.enterprise.velltorin.AugmentedBundleTypeX' (Did you misspell it?)}}
// expected-note @below {{see annotation: {class = "varnel.enterprise.velltorin.AugmentedBundleTypeX", defName = "D", elements = []}}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedBundleTypeX", defName = "D", elements = []}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A class without the full prefix.
// expected-error @below {{the 'class' was expected to start with 'varnel.enterprise.vellTorin.Augmented*', but was 'varnel.enterprise.velltorin.BundleType' (Did you misspell it?)}}
// expected-note @below {{see annotation: {class = "varnel.enterprise.velltorin.BundleType", defName = "D", elements = []}}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.BundleType", defName = "D", elements = []}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A bundle missing "defName" and "elements" reports only "defName".
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X' did not contain required key 'defName'.}}
// expected-note @below {{The full Annotation is reproduced here: }}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedBundleType"}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A field missing "name" and "tpe" reports both (the two notes are alike).
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X.elements[0]' did not contain required key 'name'.}}
// expected-note @below {{The full Annotation is reproduced here: {class = "varnel.enterprise.velltorin.ViewAnnotation", companion = "~T|C", name = "X", view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "D", elements = [{}]}}}}
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X.elements[0]' did not contain required key 'tpe'.}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "D", elements = [{}]}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A bundle element that is not a dictionary; the bundle's path is not shown.
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path '.elements[0]' contained an unexpected type (expected a DictionaryAttr).}}
// expected-note @below {{The received element was: 3 : i64}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "D", elements = [3]}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A vector entry that is not a dictionary is reported like a bundle element.
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path '.elements[1]' contained an unexpected type (expected a DictionaryAttr).}}
// expected-note @below {{The received element was: "s"}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedVectorType", elements = [{class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "D", elements = []}, "s"]}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A field "description" that is not a string.
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X.elements[0]' did not contain the correct type for key 'description'.}}
// expected-note @below {{The full Annotation is reproduced here: }}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "D", elements = [{name = "e", description = 5, tpe = {}}]}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A ground type without "ref".
// expected-error @below {{missing 'ref' key in {class = "varnel.enterprise.velltorin.AugmentedGroundType"}}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType"}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A reference target missing "module" and "component" reports both (the
// two notes are alike), and nothing about "ref".
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X' did not contain required key 'module'.}}
// expected-note @below {{The full Annotation is reproduced here: {path = [], ref = "w"}}}
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X' did not contain required key 'component'.}}
// expected-error @below {{Failed to parse ReferenceTarget}}
// expected-note @below {{See the full Annotation here: {class = "varnel.enterprise.velltorin.ViewAnnotation"}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {path = [], ref = "w"}}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A path element with "_1" but no "_2".
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X' did not contain required key '_2'.}}
// expected-note @below {{The full Annotation is reproduced here: {_1 = {value = "c"}}}}
// expected-error @below {{annotation 'varnel.enterprise.velltorin.ViewAnnotation has invalid type (expected DictionaryAttr)}}
// expected-error @below {{Failed to parse ReferenceTarget}}
// expected-note @below {{See the full Annotation here: {class = "varnel.enterprise.velltorin.ViewAnnotation"}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [{_1 = {value = "c"}}], component = [], ref = "w"}}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A path element that is not a dictionary.
// expected-error @below {{annotation 'varnel.enterprise.velltorin.ViewAnnotation has invalid type (expected DictionaryAttr)}}
// expected-error @below {{Failed to parse ReferenceTarget}}
// expected-note @below {{See the full Annotation here: {class = "varnel.enterprise.velltorin.ViewAnnotation"}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [7], component = [], ref = "w"}}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A component that is not a dictionary.
// expected-error @below {{annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X.component[0] has invalid type (expected DictionaryAttr)}}
// expected-error @below {{Failed to parse ReferenceTarget}}
// expected-note @below {{See the full Annotation here: {class = "varnel.enterprise.velltorin.ViewAnnotation"}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], component = [7], ref = "w"}}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A component without "value".
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X.component[0]' did not contain required key 'value'.}}
// expected-note @below {{The full Annotation is reproduced here: {component = [{class = "c"}], module = "T", path = [], ref = "w"}}}
// expected-error @below {{Failed to parse ReferenceTarget}}
// expected-note @below {{See the full Annotation here: {class = "varnel.enterprise.velltorin.ViewAnnotation"}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], component = [{class = "c"}], ref = "w"}}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A component "value" that is neither a string nor an integer.
// expected-error @below {{Annotation 'varnel.enterprise.velltorin.ViewAnnotation' with path 'X.component[0].value has unexpected type (should be StringAttr for subfield  or IntegerAttr for subindex).}}
// expected-note @below {{The value received was: 1.500000e+00 : f64}}
// expected-error @below {{Failed to parse ReferenceTarget}}
// expected-note @below {{See the full Annotation here: {class = "varnel.enterprise.velltorin.ViewAnnotation"}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], component = [{class = "c", value = 1.5}], ref = "w"}}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A leaf whose target names nothing, after a good leaf.
// expected-error @below {{cannot find name 'nope' in T}}
// expected-error @below {{Failed to resolve target ~|T>nope}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "D", elements = [{name = "ok", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], component = [], ref = "w"}}}, {name = "bad", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], component = [], ref = "nope"}}}]}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    firrtl.instance "c" @C()
  }
  firrtl.module private @C() {}
}

// -----

// A companion that names no module with a body.
// expected-error @below {{Failed to resolve target ~T|T>w}}
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|T>w", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], component = [], ref = "w"}}}]} {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @C() {}
}

// -----

// A declaration without exactly one result.
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedBundleType", defName = "Iface", elements = [{name = "i", tpe = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "T", path = [], component = [], ref = "c"}}}]}}]} {
  firrtl.module @T() {
    // expected-error @below {{'firrtl.instance' op cannot be used as a target of the Vell Torin View "Iface" because it does not have exactly one result}}
    %c.a, %c.b = firrtl.instance "c" @C(input a: !firrtl.UInt<1>, output b: !firrtl.UInt<1>)
  }
  firrtl.module private @C(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>) {}
}

// -----

// A port of an external module instantiated twice, named without an instance path.
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "E", path = [], component = [], ref = "a"}}}]} {
  firrtl.module @T() {
    %e.a = firrtl.instance "e" @E(input a: !firrtl.UInt<1>)
    %e2.a = firrtl.instance "e2" @E(input a: !firrtl.UInt<1>)
  }
  firrtl.module private @C() {}
  // expected-error @below {{cannot resolve a unique instance path from the external module '~|E>a'}}
  firrtl.extmodule private @E(input a: !firrtl.UInt<1>)
}

// -----

// A port of an external module that has no instance at all.
// expected-error @below {{Unable to apply annotation: }}
firrtl.circuit "T" attributes {rawAnnotations = [
  {class = "varnel.enterprise.velltorin.ViewAnnotation", name = "X", companion = "~T|C", view = {class = "varnel.enterprise.velltorin.AugmentedGroundType", ref = {module = "L", path = [], component = [], ref = "a"}}}]} {
  firrtl.module @T() {}
  firrtl.module private @C() {}
  // expected-error @below {{cannot resolve a unique instance path from the external module '~|L>a'}}
  firrtl.extmodule private @L(input a: !firrtl.UInt<1>)
}

// -----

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
// REF:         firrtl.module private @D(output %V_a__bore: !firrtl.Probe<UInt<1>>, output %V_a__bore_0: !firrtl.Probe<UInt<2>>)
// PLAIN:       firrtl.module private @D(output %V_a__bore: !firrtl.UInt<1>, output %V_a__bore_0: !firrtl.UInt<2>)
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
