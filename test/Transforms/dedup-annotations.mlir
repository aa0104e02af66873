// Annotations and hierarchical paths of merged modules: annotations of both
// stay on the survivor, non-local through one path per instance of the
// module they came from; paths starting at the removed module get longer;
// inner symbols are carried over and renamed where needed. The same output
// with and without threads.
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))' --mlir-print-debuginfo --mlir-print-local-scope | FileCheck %s --check-prefix=LOC

// Annotations on the same wire of two merged modules: both stay on the
// survivor, each through a path from the instances of its own module; a
// dont-touch stays local and once; a port annotation and a memory port
// annotation likewise. Identical paths are made once, named nla, nla_0, ...
firrtl.circuit "Annos" {
  firrtl.module @Annos() {
    %a.i = firrtl.instance "a" @A(input i: !firrtl.UInt<1>)
    %b.j = firrtl.instance "b" @B(input j: !firrtl.UInt<1>)
    %b2.j = firrtl.instance "b2" @B(input j: !firrtl.UInt<1>)
  }
  firrtl.module private @A(input %i: !firrtl.UInt<1> annotations [{class = "pa"}]) {
    %w = firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}, {class = "x", k = 1}] : !firrtl.UInt<1>
  }
  firrtl.module private @B(input %j: !firrtl.UInt<1> annotations [{class = "pb"}]) {
    %v = firrtl.wire "v" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}, {class = "y"}] : !firrtl.UInt<1>
  }
}

// CHECK-LABEL: firrtl.circuit "Annos"
// CHECK-NEXT: hw.hierpath private @nla_1 [@Annos::@b2, @A]
// CHECK-NEXT: hw.hierpath private @nla_0 [@Annos::@b, @A]
// CHECK-NEXT: hw.hierpath private @nla [@Annos::@a, @A]
// CHECK:      %a.i = firrtl.instance "a" @A(input i: !firrtl.UInt<1>) sym @a
// CHECK-NEXT: %b.i = firrtl.instance "b" @A(input i: !firrtl.UInt<1>) sym @b
// CHECK-NEXT: %b2.i = firrtl.instance "b2" @A(input i: !firrtl.UInt<1>) sym @b2
// CHECK:      firrtl.module private @A(input %i: !firrtl.UInt<1> annotations [{class = "pa", norvex.nonlocal = @nla}, {class = "pb", norvex.nonlocal = @nla_0}, {class = "pb", norvex.nonlocal = @nla_1}])
// CHECK-NEXT:   firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}, {class = "x", k = 1 : i64, norvex.nonlocal = @nla}, {class = "y", norvex.nonlocal = @nla_0}, {class = "y", norvex.nonlocal = @nla_1}]
// CHECK-NOT:  firrtl.module private @B

// -----

// An annotation that already has a path is kept as it is; a path that
// started at the removed module gets one step more per instance of it, its
// annotations follow, and the old path goes. Symbols of the removed module
// without a counterpart get fresh names in the survivor; a public symbol
// makes the survivor's public.
firrtl.circuit "Paths" {
  hw.hierpath private @fromB [@B::@inst, @Leaf]
  hw.hierpath private @toSym [@Paths::@b, @B::@v]
  firrtl.module @Paths() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B() sym @b
  }
  firrtl.module private @A() {
    firrtl.instance "inst" @Leaf()
    %w = firrtl.wire "w" sym [<@w,0,private>] : !firrtl.Bundle<a: UInt<1>>
  }
  firrtl.module private @B() {
    firrtl.instance "inst" @Leaf() sym @inst
    %v = firrtl.wire "v" sym [<@v,0,public>, <@v1,1,public>] annotations [{class = "z", norvex.nonlocal = @toSym}] : !firrtl.Bundle<a: UInt<1>>
  }
  firrtl.module private @Leaf() {
    %l = firrtl.wire "l" annotations [{class = "leaf", norvex.nonlocal = @fromB}] : !firrtl.UInt<1>
  }
}

// CHECK-LABEL: firrtl.circuit "Paths"
// CHECK-NEXT: hw.hierpath private @nla [@Paths::@b, @A::@inst, @Leaf]
// CHECK-NEXT: hw.hierpath private @toSym [@Paths::@b, @A::@w]
// CHECK-NOT:  @fromB
// CHECK:      firrtl.instance "a" @A()
// CHECK-NEXT: firrtl.instance "b" @A() sym @b
// CHECK:      firrtl.module private @A()
// CHECK-NEXT:   firrtl.instance "inst" @Leaf() sym @inst
// CHECK-NEXT:   firrtl.wire "w" sym [<@w, 0, public>, <@v1, 1, public>] annotations [{class = "z", norvex.nonlocal = @toSym}]
// CHECK:      firrtl.module private @Leaf()
// CHECK-NEXT:   firrtl.wire "l" annotations [{class = "leaf", norvex.nonlocal = @nla}]

// -----

// A path starting at the survivor gets the survivor's instances at the time
// of the merge; a memory port annotation becomes non-local like any other;
// locations of merged ops fuse.
firrtl.circuit "Own" {
  hw.hierpath private @fromA [@A::@i, @Leaf]
  firrtl.module @Own() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B()
  }
  firrtl.module private @A() {
    firrtl.instance "i" @Leaf() sym @i loc("x.fir":1:1)
    %m_r = firrtl.mem "m" depth 4 latency 0, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>> annotations [{class = "mp"}]) loc("x.fir":2:1)
  }
  firrtl.module private @B() {
    firrtl.instance "j" @Leaf() loc("y.fir":1:1)
    %n_r = firrtl.mem "n" depth 4 latency 0, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) loc("x.fir":2:1)
  }
  firrtl.module private @Leaf() {
    %l = firrtl.wire "l" annotations [{class = "leaf", norvex.nonlocal = @fromA}] : !firrtl.UInt<1>
  }
}
// CHECK-LABEL: firrtl.circuit "Own"
// CHECK-NEXT: hw.hierpath private @nla_0 [@Own::@a, @A::@i, @Leaf]
// CHECK-NEXT: hw.hierpath private @nla [@Own::@a, @A]
// CHECK-NOT:  @fromA
// CHECK:      firrtl.instance "a" @A() sym @a
// CHECK-NEXT: firrtl.instance "b" @A()
// CHECK:      firrtl.instance "i" @Leaf() sym @i
// CHECK-NEXT: firrtl.mem "m" {{.*}} annotations [{class = "mp", norvex.nonlocal = @nla}])
// LOC:        firrtl.instance "i" @Leaf() sym @i loc(fused["x.fir":1:1, "y.fir":1:1])
// LOC-NEXT:   firrtl.mem "m" {{.*}} loc("x.fir":2:1)
// CHECK:      firrtl.wire "l" annotations [{class = "leaf", norvex.nonlocal = @nla_0}]

// -----

// A private survivor whose annotation goes through a path is taken over by
// an equal public module and erased; the path, now naming the public
// module, later gets the context of the merge of its root, and only the
// public module's wire is visited for it.
firrtl.circuit "Stale" {
  hw.hierpath private @N0 [@A1::@y, @O]
  firrtl.module @Stale() {
    firrtl.instance "a1" @A1()
    firrtl.instance "a2" @A2()
  }
  firrtl.module private @A1() {
    firrtl.instance "y" @O() sym @y
    firrtl.instance "x" @M()
  }
  firrtl.module private @A2() {
    firrtl.instance "y" @M()
    firrtl.instance "x" @M()
  }
  firrtl.module private @O() {
    %w = firrtl.wire "w" annotations [{class = "foo", norvex.nonlocal = @N0}] : !firrtl.UInt<1>
  }
  firrtl.module @M() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
}
// CHECK-LABEL: firrtl.circuit "Stale"
// CHECK-NEXT: hw.hierpath private @nla [@Stale::@a1, @A1::@y, @M]
// CHECK-NOT:  hw.hierpath
// CHECK:      firrtl.instance "a1" @A1() sym @a1
// CHECK-NEXT: firrtl.instance "a2" @A1()
// CHECK:      firrtl.module @M()
// CHECK-NEXT:   firrtl.wire "w" annotations [{class = "foo", norvex.nonlocal = @nla}]
