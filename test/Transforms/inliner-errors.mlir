// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-inliner))'

// An instance to inline inside a when of the module being processed.
firrtl.circuit "When" {
  firrtl.module @When(input %c: !firrtl.UInt<1>) {
    // expected-note @below {{containing operation 'firrtl.when' not safe to inline into}}
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-error @below {{cannot inline instance}}
      firrtl.instance "i" @Child()
    }
  }
  firrtl.module private @Child() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {}
}

// -----

// The same inside the body of a module being copied.
firrtl.circuit "NestedWhen" {
  firrtl.module @NestedWhen() {
    firrtl.instance "m" @Mid()
  }
  firrtl.module private @Mid() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    %c = firrtl.wire "c" : !firrtl.UInt<1>
    // expected-note @below {{containing operation 'firrtl.when' not safe to inline into}}
    firrtl.when %c : !firrtl.UInt<1> {
    } else {
      // expected-error @below {{cannot inline instance}}
      firrtl.instance "i" @Child()
    }
  }
  firrtl.module private @Child() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {}
}

// -----

// An op with regions that a copy cannot take.
firrtl.circuit "Contract" {
  firrtl.module @Contract() {
    firrtl.instance "c" @Child()
  }
  firrtl.module private @Child() attributes {annotations = [{class = "firrtl.transforms.FlattenAnnotation"}, {class = "firrtl.passes.InlineAnnotation"}]} {
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    // expected-error @below {{unsupported operation 'firrtl.contract' cannot be inlined}}
    %c:1 = firrtl.contract %a : !firrtl.UInt<1> {
    ^bb0(%x: !firrtl.UInt<1>):
    }
  }
}

// -----

// Recursive instantiation is reported instead of copied forever: a flattened
// module that instantiates itself,
firrtl.circuit "SelfFlat" {
  firrtl.module @SelfFlat() attributes {annotations = [{class = "firrtl.transforms.FlattenAnnotation"}]} {
    // expected-error @below {{cannot inline or flatten recursive instantiation of module 'SelfFlat'}}
    firrtl.instance "s" @SelfFlat()
  }
}

// -----

// a cycle of inline-annotated modules met while copying,
firrtl.circuit "Cycle" {
  firrtl.module @Cycle() {
    firrtl.instance "a" @A()
  }
  firrtl.module private @A() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    firrtl.instance "b" @B()
  }
  firrtl.module private @B() attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]} {
    // expected-error @below {{cannot inline or flatten recursive instantiation of module 'A'}}
    firrtl.instance "a" @A()
  }
}

// -----

// and a flattened module reached again below itself.
firrtl.circuit "FlatCycle" {
  firrtl.module @FlatCycle() attributes {annotations = [{class = "firrtl.transforms.FlattenAnnotation"}]} {
    firrtl.instance "a" @A()
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B()
  }
  firrtl.module private @B() {
    // expected-error @below {{cannot inline or flatten recursive instantiation of module 'A'}}
    firrtl.instance "a" @A()
  }
}
