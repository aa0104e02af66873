// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s

// Where attached annotations land: ports of instances and memories keep
// theirs on that op, a nested field carries its field index, existing
// annotations stay in front, only the named module port gets an entry, and a
// non-local module target names a path that ends at the module. A raw
// annotation that already carries a path reference gets the one built for
// its target, once.

// CHECK-LABEL: firrtl.circuit "Top"
// CHECK-NEXT:    hw.hierpath private @nla [@Top::@c, @Child]
// CHECK-NEXT:    firrtl.module @Top(input %a: !firrtl.UInt<1>, input %b: !firrtl.UInt<1> annotations [{class = "firrtl.DocStringAnnotation", description = "x"}], input %cc: !firrtl.UInt<1>)
// CHECK-NEXT:      %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]) sym @c
// CHECK-NEXT:      %m.r = firrtl.mem "m" {{.*}}(r: !firrtl.Bundle<{{.*}}> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}])
// CHECK-NEXT:      %w = firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation", norvex.fieldID = 3 : i32}]
// CHECK-NEXT:      %old = firrtl.wire "old" annotations [{class = "keep.me"}, {class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK:         firrtl.module private @Child(input %in: !firrtl.UInt<1>) attributes {annotations = [
// CHECK-SAME:      {class = "chisel3.util.experimental.ForceNameAnnotation", name = "n", norvex.nonlocal = @nla},
// CHECK-SAME:      {class = "norvex.test", norvex.nonlocal = @nla}]}
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>c.in"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>m.r"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>w.b.c"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>old"},
    {class = "firrtl.DocStringAnnotation", target = "~Top|Top>b", description = "x"},
    {class = "chisel3.util.experimental.ForceNameAnnotation", target = "~Top|Top/c:Child", name = "n"},
    {class = "norvex.test", target = "~Top|Top/c:Child", norvex.nonlocal = @stale}]} {
  firrtl.module @Top(input %a: !firrtl.UInt<1>, input %b: !firrtl.UInt<1>, input %cc: !firrtl.UInt<1>) {
    %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>)
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<1>>>
    %old = firrtl.wire "old" annotations [{class = "keep.me"}] : !firrtl.UInt<1>
  }
  firrtl.module private @Child(input %in: !firrtl.UInt<1>) {}
}

// -----

// A local-only class reached through an instance path: the error is at the
// target's op, the module for a module port and the instance for a port of an
// instance, each with its note and the pass's own error.

// expected-error @below {{Unable to apply annotation: {class = "firrtl.DocStringAnnotation", description = "x", target = "~Top|Top/c:Child>in"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.DocStringAnnotation", description = "y", target = "~Top|Top/c:Child>g.p"}}}
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.DocStringAnnotation", target = "~Top|Top/c:Child>in", description = "x"},
    {class = "firrtl.DocStringAnnotation", target = "~Top|Top/c:Child>g.p", description = "y"}]} {
  firrtl.module @Top() {
    %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>)
  }
  // expected-error @below {{is targeted by a non-local annotation "firrtl.DocStringAnnotation" with target "~Top|Top/c:Child>in", but this annotation cannot be non-local}}
  // expected-note @below {{see current annotation: {class = "firrtl.DocStringAnnotation", description = "x", target = "~Top|Top/c:Child>in"}}}
  firrtl.module private @Child(input %in: !firrtl.UInt<1>) {
    // expected-error @below {{is targeted by a non-local annotation "firrtl.DocStringAnnotation" with target "~Top|Top/c:Child>g.p", but this annotation cannot be non-local}}
    // expected-note @below {{see current annotation: {class = "firrtl.DocStringAnnotation", description = "y", target = "~Top|Top/c:Child>g.p"}}}
    %g.p = firrtl.instance "g" @Leaf(input p: !firrtl.UInt<1>)
  }
  firrtl.module private @Leaf(input %p: !firrtl.UInt<1>) {}
}
