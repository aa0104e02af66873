// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib --load-pass-plugin=%norvex_lib \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' %s | FileCheck %s

// Debian's mlir-opt runs annotation lowering from the plugin: a local, a
// non-local and an attribute annotation land where they belong.

// CHECK-LABEL: firrtl.circuit "Top"
// CHECK-NEXT:    hw.hierpath private @nla [@Top::@c, @Child]
// CHECK:         firrtl.instance "c" @Child() sym @c
// CHECK-NEXT:    %w = firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] {sv.attributes = [#sv.attribute<"keep">]}
// CHECK:         %x = firrtl.wire "x" annotations [{class = "firrtl.transforms.DontTouchAnnotation", norvex.nonlocal = @nla}]
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>w"},
    {class = "firrtl.AttributeAnnotation", target = "~Top|Top>w", description = "keep"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top/c:Child>x"}]} {
  firrtl.module @Top() {
    firrtl.instance "c" @Child()
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @Child() {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
}
