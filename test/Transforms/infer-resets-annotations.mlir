// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))'
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT

// The checks of the full-reset annotations. Every module is checked, all
// annotations of a kind within a module are checked before it fails, and
// the diagnostics come in module order.

firrtl.circuit "Kinds" {
  // A missing or non-string resetType, a kind other than sync and async, and
  // targets of the wrong type (tested exactly: an alias of UInt<1> is not
  // accepted) are all reported for one module.
  firrtl.module @Kinds(
    // expected-error @below {{'FullResetAnnotation' requires resetType == 'sync' | 'async', but got no resetType}}
    input %a: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation"}],
    // expected-error @below {{'FullResetAnnotation' requires resetType == 'sync' | 'async', but got no resetType}}
    input %b: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = 1 : i32}],
    // expected-error @below {{'FullResetAnnotation' requires resetType == 'sync' | 'async', but got resetType == both}}
    input %c: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "both"}],
    // expected-error @below {{'FullResetAnnotation' with resetType == 'sync' must target sync reset, but targets '!firrtl.UInt<2>'}}
    input %d: !firrtl.UInt<2> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}],
    // expected-error @below {{'FullResetAnnotation' with resetType == 'sync' must target sync reset, but targets '!firrtl.Alias<Bit = UInt<1>>'}}
    input %e: !firrtl.Alias<Bit = UInt<1>> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}],
    // expected-error @below {{'FullResetAnnotation' with resetType == 'async' must target async reset, but targets '!firrtl.UInt<1>'}}
    input %f: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {
  }
  // The first module that fails ends the check: later ones are not reported.
  firrtl.module @Other() {
    %w = firrtl.wire "w" annotations [{class = "norvex.ExcludeFromFullResetAnnotation"}] : !firrtl.UInt<1>
  }
}
// TEXT-LABEL: error: 'FullResetAnnotation' requires resetType == 'sync' | 'async', but got no resetType
// TEXT-NEXT: error: 'FullResetAnnotation' requires resetType == 'sync' | 'async', but got no resetType
// TEXT-NEXT: error: 'FullResetAnnotation' requires resetType == 'sync' | 'async', but got resetType == both
// TEXT-NEXT: error: 'FullResetAnnotation' with resetType == 'sync' must target sync reset, but targets '!firrtl.UInt<2>'
// TEXT-NEXT: error: 'FullResetAnnotation' with resetType == 'sync' must target sync reset, but targets '!firrtl.Alias<Bit = UInt<1>>'
// TEXT-NEXT: error: 'FullResetAnnotation' with resetType == 'async' must target async reset, but targets '!firrtl.UInt<1>'
// TEXT-NOT: error

// -----

// An exclusion on a wire; modules before the failing one pass.
firrtl.circuit "Wire" {
  firrtl.module @Fine(input %r: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}]) {
  }
  firrtl.module @Wire() {
    // expected-error @below {{'ExcludeFromFullResetAnnotation' cannot target port/wire/node; must target module instead}}
    %w = firrtl.wire "w" annotations [{class = "norvex.ExcludeFromFullResetAnnotation"}] : !firrtl.UInt<1>
  }
}
// TEXT-LABEL: error: 'ExcludeFromFullResetAnnotation' cannot target port/wire/node; must target module instead

// -----

// A full-reset annotation on a module; the text begins with two quotes.
firrtl.circuit "OnModule" {
  // expected-error @below {{''FullResetAnnotation' cannot target module; must target port or wire/node instead}}
  firrtl.module @OnModule() attributes {annotations = [{class = "norvex.FullResetAnnotation", resetType = "sync"}]} {
  }
}
// TEXT-LABEL: error: ''FullResetAnnotation' cannot target module; must target port or wire/node instead

// -----

// Annotations of either class on other operations, nested ones included.
firrtl.circuit "OnOther" {
  firrtl.module @OnOther(input %clk: !firrtl.Clock, input %c: !firrtl.UInt<1>) {
    // expected-error @below {{reset annotations must target module, port, or wire/node}}
    %r = firrtl.reg "r" clock %clk annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-error @below {{reset annotations must target module, port, or wire/node}}
      %s = firrtl.reg "s" clock %clk annotations [{class = "norvex.ExcludeFromFullResetAnnotation"}] : !firrtl.UInt<1>
    }
  }
}
// TEXT-LABEL: error: reset annotations must target module, port, or wire/node
// TEXT-NEXT: error: reset annotations must target module, port, or wire/node

// -----

// An exclusion and a full reset in one module, and two full resets in
// another: one note per annotation, in the order they were found.
firrtl.circuit "Multiple" {
  // expected-error @below {{multiple reset annotations on module 'Multiple'}}
  // expected-note @below {{conflicting "norvex.ExcludeFromFullResetAnnotation":}}
  firrtl.module @Multiple(
    // expected-note @below {{conflicting "norvex.FullResetAnnotation":}}
    input %r: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}])
      attributes {annotations = [{class = "norvex.ExcludeFromFullResetAnnotation"}]} {
  }
}
// TEXT-LABEL: error: multiple reset annotations on module 'Multiple'
// TEXT-NEXT: note: conflicting "norvex.ExcludeFromFullResetAnnotation":
// TEXT-NEXT: note: conflicting "norvex.FullResetAnnotation":

// -----

firrtl.circuit "Two" {
  // expected-error @below {{multiple reset annotations on module 'Two'}}
  firrtl.module @Two(
    // expected-note @below {{conflicting "norvex.FullResetAnnotation":}}
    input %r: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}]) {
    // expected-note @below {{conflicting "norvex.FullResetAnnotation":}}
    %n = firrtl.node "n" %r annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
  }
}
// TEXT-LABEL: error: multiple reset annotations on module 'Two'
// TEXT-NEXT: note: conflicting "norvex.FullResetAnnotation":
// TEXT-NEXT: note: conflicting "norvex.FullResetAnnotation":
