// RUN: norvex-opt %s --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s

// Non-local targets: the annotation sits on its target and names, in
// "norvex.nonlocal", a hierarchical path made of the inner references to the
// instances along the target path and the module that holds the target.
// Equal paths are one path op, also one the circuit already had; instances
// without an inner symbol get one that does not clash with the module's
// symbols, once.

// CHECK-LABEL: firrtl.circuit "Top"
// CHECK-NEXT:    hw.hierpath private @nla_0 [@Top::@c_0, @Child]
// CHECK-NEXT:    hw.hierpath private @nla_1 [@Top::@c_0, @Child::@g, @Leaf]
// CHECK-NEXT:    hw.hierpath private @nla_2 [@Top::@d, @Child::@g, @Leaf]
// CHECK-NEXT:    hw.hierpath private @nla [@Top::@d, @Child]
// CHECK-NEXT:    firrtl.module @Top()
// CHECK-NEXT:      %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>) sym @c_0
// CHECK-NEXT:      %d.in = firrtl.instance "d" @Child(input in: !firrtl.UInt<1>) sym @d
// CHECK-NEXT:      %w = firrtl.wire "w" sym @c
// CHECK:         firrtl.module private @Child(input %in: !firrtl.UInt<1> annotations [{class = "norvex.test", n = 2 : i32, norvex.nonlocal = @nla_0}])
// CHECK-NEXT:      firrtl.instance "g" @Leaf() sym @g
// CHECK-NEXT:      %x = firrtl.wire "x" annotations [
// CHECK-SAME:        {class = "norvex.test", n = 0 : i32, norvex.nonlocal = @nla_0},
// CHECK-SAME:        {class = "norvex.test", n = 1 : i32, norvex.fieldID = 2 : i32, norvex.nonlocal = @nla_0},
// CHECK-SAME:        {class = "norvex.test", n = 3 : i32, norvex.nonlocal = @nla},
// CHECK-SAME:        {class = "norvex.test", n = 6 : i32}]
// CHECK:         firrtl.module private @Leaf()
// CHECK-NEXT:      %y = firrtl.wire "y" annotations [
// CHECK-SAME:        {class = "norvex.test", n = 4 : i32, norvex.nonlocal = @nla_1},
// CHECK-SAME:        {class = "norvex.test", n = 5 : i32, norvex.nonlocal = @nla_2}]
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "norvex.test", target = "~Top|Top/c:Child>x", n = 0 : i32},
    {class = "norvex.test", target = "~Top|Top/c:Child>x.b", n = 1 : i32},
    {class = "norvex.test", target = "~Top|Top/c:Child>in", n = 2 : i32},
    {class = "norvex.test", target = "~Top|Top/d:Child>x", n = 3 : i32},
    {class = "norvex.test", target = "~Top|Top/c:Child/g:Leaf>y", n = 4 : i32},
    {class = "norvex.test", target = "~Top|Top/d:Child/g:Leaf>y", n = 5 : i32},
    {class = "norvex.test", target = "~Top|Child>x", n = 6 : i32}]} {
  hw.hierpath private @nla [@Top::@d, @Child]
  firrtl.module @Top() {
    %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>)
    %d.in = firrtl.instance "d" @Child(input in: !firrtl.UInt<1>) sym @d
    %w = firrtl.wire "w" sym @c : !firrtl.UInt<1>
  }
  firrtl.module private @Child(input %in: !firrtl.UInt<1>) {
    firrtl.instance "g" @Leaf()
    %x = firrtl.wire "x" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
  }
  firrtl.module private @Leaf() {
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}
