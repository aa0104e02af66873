// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl-imdeadcodeelim)' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-imdeadcodeelim)' | FileCheck %s

// The one error (more than one circuit) and the warnings of the empty-module
// sweep, each leaving the module where it is.

// expected-error @+1 {{cannot process multiple circuit operations}}
firrtl.circuit "First" {
  firrtl.module @First() {}
}
// expected-note @+1 {{second circuit here}}
firrtl.circuit "Second" {
  firrtl.module @Second() {}
}

// -----

// Without a circuit there is nothing to do.
// CHECK-LABEL: module attributes {norvex.nothing}
// CHECK-NEXT:  }
module attributes {norvex.nothing} {
}

// -----

// CHECK-LABEL: firrtl.circuit "Empty"
// CHECK-NEXT:    firrtl.module @Empty() {
// CHECK-NEXT:      firrtl.instance "a" @Annotated()
// CHECK-NEXT:      firrtl.instance "p" @Ported(input x: !firrtl.UInt<1>, input y: !firrtl.UInt<1>)
// CHECK-NEXT:      firrtl.instance "s1" @Symbols() sym @s1
// CHECK-NEXT:      firrtl.instance "s2" @Symbols() sym @s2
// CHECK-NEXT:      firrtl.verbatim.wire "x" {symbols = [#hw.innerref<@Empty::@s1>, #hw.innerref<@Empty::@s2>, @Named]} : () -> !firrtl.UInt<1>
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Annotated() attributes {annotations = [{class = "norvex.test"}]} {
// CHECK:         firrtl.module private @Ported(
// CHECK:         firrtl.module private @Symbols() {
// CHECK:         firrtl.module private @Named() {
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Empty" {
  firrtl.module @Empty() {
    firrtl.instance "a" @Annotated()
    %p.x, %p.y = firrtl.instance "p" @Ported(input x: !firrtl.UInt<1>, input y: !firrtl.UInt<1>)
    // expected-note @+1 {{these are instances with symbols}}
    firrtl.instance "s1" @Symbols() sym @s1
    firrtl.instance "s2" @Symbols() sym @s2
    // Without a symbol, the instance of a module that stays silently goes.
    firrtl.instance "n" @Named()
    %v = firrtl.verbatim.wire "x" {symbols = [#hw.innerref<@Empty::@s1>, #hw.innerref<@Empty::@s2>, @Named]} : () -> !firrtl.UInt<1>
  }
  // expected-warning @+1 {{module `Annotated` is empty but cannot be removed because the module has annotations [{class = "norvex.test"}]}}
  firrtl.module private @Annotated() attributes {annotations = [{class = "norvex.test"}]} {}
  // expected-warning @+1 {{module `Ported` is empty but cannot be removed because the module has ports "x", "y" are referenced by name or dontTouched}}
  firrtl.module private @Ported(input %x: !firrtl.UInt<1> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}], input %y: !firrtl.UInt<1> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]) {}
  // expected-warning @+1 {{module `Symbols` is empty but cannot be removed because an instance is referenced by name}}
  firrtl.module private @Symbols() {}
  firrtl.module private @Named() {}
}

// -----

// CHECK-LABEL: firrtl.circuit "Public"
// CHECK-NEXT:    firrtl.module @Public() {
firrtl.circuit "Public" {
  // expected-warning @+1 {{module `Public` is empty but cannot be removed because the module is public}}
  firrtl.module @Public() {}
}
