// Modules that may not be instantiated under a layer: those holding layer
// blocks and companions, and the modules that instantiate them while under
// a layer themselves. The same diagnostics without threads; the order of
// the errors and of their notes.
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-layers))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-layers))'
// RUN: not norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-layers))' 2>&1 | FileCheck %s --check-prefix=ORDER

// Layer blocks in a module instantiated only outside layers are fine, and
// so is a companion instantiated outside layers; nothing is changed.
firrtl.circuit "Fine" {
  firrtl.layer @A bind {}
  firrtl.module @Fine() {
    firrtl.instance "x" @X()
    firrtl.instance "c" @Companion()
    firrtl.layerblock @A {
      firrtl.instance "leaf" @Leaf()
    }
  }
  firrtl.module private @X() {
    firrtl.layerblock @A {}
  }
  firrtl.module private @Companion() attributes {annotations = [
      {class = "varnel.enterprise.velltorin.ViewAnnotation.companion"}]} {}
  firrtl.module private @Leaf() {}
}

// -----

// A companion instantiated inside a layer block.
firrtl.circuit "Companion" {
  firrtl.layer @A bind {}
  firrtl.module @Companion() {
    firrtl.layerblock @A {
      // expected-note @below {{illegal instantiation under a layerblock here}}
      firrtl.instance "c" @View()
    }
  }
  // expected-error @below {{'firrtl.module' op is a Vell Torin companion that either contains layerblocks or has at least one instance that is or contains a Vell Torin companion or layerblocks}}
  firrtl.module private @View() attributes {annotations = [
      {class = "varnel.enterprise.velltorin.ViewAnnotation.companion"}]} {}
}

// -----

// X holds a layer block and is instantiated in P, which is instantiated in
// a layer block: X is reported first, then P, which instantiating X under
// a layer makes offend. Every offending module is reported in one run.
firrtl.circuit "Nested" {
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
  }
  firrtl.module @Nested() {
    firrtl.layerblock @A {
      // expected-note @below {{illegal instantiation under a layerblock here}}
      firrtl.instance "p" @P()
    }
  }
  // expected-error @below {{'firrtl.module' op either contains layerblocks or has at least one instance that is or contains a Vell Torin companion or layerblocks}}
  firrtl.module private @P() {
    // expected-note @below {{illegal instantiation in a module under a layer here}}
    firrtl.instance "x" @X()
  }
  // expected-error @below {{'firrtl.module' op either contains layerblocks or has at least one instance that is or contains a Vell Torin companion or layerblocks}}
  firrtl.module private @X() {
    // expected-note @below {{illegal layerblock here}}
    firrtl.layerblock @A {
      // expected-note @below {{illegal layerblock here}}
      firrtl.layerblock @A::@B {}
    }
  }
}

// ORDER:      error: 'firrtl.module' op is a Vell Torin companion
// ORDER-NEXT:   firrtl.module private @View()
// ORDER:      note: illegal instantiation under a layerblock here
// ORDER:      error: 'firrtl.module' op either contains layerblocks
// ORDER-NEXT:   firrtl.module private @X()
// ORDER:      note: illegal layerblock here
// ORDER-NEXT:   firrtl.layerblock @A::@B {}
// ORDER:      note: illegal layerblock here
// ORDER-NEXT:   firrtl.layerblock @A {
// ORDER:      note: illegal instantiation in a module under a layer here
// ORDER-NEXT:   firrtl.instance "x" @X()
// ORDER:      error: 'firrtl.module' op either contains layerblocks
// ORDER-NEXT:   firrtl.module private @P()
// ORDER:      note: illegal instantiation under a layerblock here
// ORDER-NEXT:   firrtl.instance "p" @P()

// -----

// A companion without layer blocks is reported for its instances under a
// layer: here the one in a module under a layer (a bound instance), not the
// one in the top. That module joins the illegal set but is not reported,
// as none of its own instances is under a layer.
firrtl.circuit "Where" {
  firrtl.layer @A bind {}
  firrtl.module @Where() {
    firrtl.instance "c" @View()
    firrtl.instance "u" @Under() doNotPrint
  }
  firrtl.module private @Under() {
    // expected-note @below {{illegal instantiation in a module under a layer here}}
    firrtl.instance "c" @View()
  }
  // expected-error @below {{'firrtl.module' op is a Vell Torin companion}}
  firrtl.module private @View() attributes {annotations = [
      {class = "varnel.enterprise.velltorin.ViewAnnotation.companion"}]} {}
}
