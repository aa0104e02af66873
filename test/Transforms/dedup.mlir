// Which modules merge and how their instances follow: names do not count,
// parents merge after their children, visibility picks the survivor,
// modules that are never merged or kept apart, bundle field names, classes,
// and pairs kept apart because merging them would lose something. The
// counter counts the erased modules. The output verifies, and is the same
// without threads.
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup{dedup-classes=false}))' | FileCheck %s --check-prefix=NOCLASS
// RUN: norvex-opt %s --split-input-file --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))' 2>&1 >/dev/null | FileCheck %s --check-prefix=COUNT
// COUNT: firrtl-dedup num-erased-modules = 14

// Names of ports, wires and instances do not count.
firrtl.circuit "Names" {
  firrtl.module @Names(input %i: !firrtl.UInt<8>) {
    %a.x = firrtl.instance "a" @A(input x: !firrtl.UInt<8>)
    %b.u = firrtl.instance "b" @B(input u: !firrtl.UInt<8>)
    firrtl.connect %a.x, %i : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.connect %b.u, %i : !firrtl.UInt<8>, !firrtl.UInt<8>
  }
  firrtl.module private @A(input %x: !firrtl.UInt<8>) {
    %w = firrtl.wire "w" : !firrtl.UInt<8>
    firrtl.connect %w, %x : !firrtl.UInt<8>, !firrtl.UInt<8>
  }
  firrtl.module private @B(input %u: !firrtl.UInt<8>) {
    %v = firrtl.wire "v" : !firrtl.UInt<8>
    firrtl.connect %v, %u : !firrtl.UInt<8>, !firrtl.UInt<8>
  }
}
// CHECK-LABEL: firrtl.circuit "Names"
// CHECK:      firrtl.instance "a" @A(input x: !firrtl.UInt<8>)
// CHECK-NEXT: %b.x = firrtl.instance "b" @A(input x: !firrtl.UInt<8>)
// CHECK-NOT:  firrtl.module private @B

// -----

// Parents of merged children merge in the same run; a module that differs
// in a constant stays.
firrtl.circuit "Parents" {
  firrtl.module @Parents() {
    firrtl.instance "p" @P()
    firrtl.instance "q" @Q()
    firrtl.instance "r" @R()
  }
  firrtl.module private @P() {
    firrtl.instance "c" @C1()
  }
  firrtl.module private @Q() {
    firrtl.instance "c" @C2()
  }
  firrtl.module private @R() {
    firrtl.instance "c" @C3()
  }
  firrtl.module private @C1() {
    %c = firrtl.constant 1 : !firrtl.UInt<4>
    %n = firrtl.node "n" %c : !firrtl.UInt<4>
  }
  firrtl.module private @C2() {
    %c = firrtl.constant 1 : !firrtl.UInt<4>
    %n = firrtl.node "m" %c : !firrtl.UInt<4>
  }
  firrtl.module private @C3() {
    %c = firrtl.constant 2 : !firrtl.UInt<4>
    %n = firrtl.node "n" %c : !firrtl.UInt<4>
  }
}
// CHECK-LABEL: firrtl.circuit "Parents"
// CHECK:      firrtl.instance "p" @P()
// CHECK-NEXT: firrtl.instance "q" @P()
// CHECK-NEXT: firrtl.instance "r" @R()
// CHECK:      firrtl.module private @P()
// CHECK-NEXT:   firrtl.instance "c" @C1()
// CHECK:      firrtl.module private @R()
// CHECK-NEXT:   firrtl.instance "c" @C3()
// CHECK-NOT:  firrtl.module private @Q
// CHECK-NOT:  firrtl.module private @C2

// -----

// Visibility: a public module takes over from an earlier equal private one
// (and so does every module that stood for it); two public modules stay.
firrtl.circuit "Vis" {
  firrtl.module @Vis() {
    firrtl.instance "a" @A()
    firrtl.instance "a2" @A2()
    firrtl.instance "b" @B()
    firrtl.instance "c" @C()
  }
  firrtl.module private @A() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.module private @A2() { %w = firrtl.wire "x" : !firrtl.UInt<1> }
  firrtl.module @B() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.module @C() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
}
// CHECK-LABEL: firrtl.circuit "Vis"
// CHECK:      firrtl.instance "a" @B()
// CHECK-NEXT: firrtl.instance "a2" @B()
// CHECK-NEXT: firrtl.instance "b" @B()
// CHECK-NEXT: firrtl.instance "c" @C()
// CHECK-NOT:  @A
// CHECK:      firrtl.module @B()
// CHECK:      firrtl.module @C()

// -----

// NoDedup, external modules with and without defname, dedup groups.
firrtl.circuit "Skip" {
  firrtl.module @Skip() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B()
    firrtl.instance "e1" @E1()
    firrtl.instance "e2" @E2()
    firrtl.instance "n1" @N1()
    firrtl.instance "n2" @N2()
    firrtl.instance "g1" @G1()
    firrtl.instance "g2" @G2()
    firrtl.instance "g3" @G3()
    firrtl.instance "g4" @G4()
  }
  firrtl.module private @A() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.module private @B() attributes {annotations = [{class = "firrtl.transforms.NoDedupAnnotation"}]} { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.extmodule private @E1() attributes {defname = "E"}
  firrtl.extmodule private @E2() attributes {defname = "E"}
  firrtl.extmodule private @N1()
  firrtl.extmodule private @N2()
  firrtl.module private @G1() attributes {annotations = [{class = "firrtl.transforms.DedupGroupAnnotation", group = "x"}]} { %w = firrtl.wire "v" : !firrtl.UInt<2> }
  firrtl.module private @G2() attributes {annotations = [{class = "firrtl.transforms.DedupGroupAnnotation", group = "y"}]} { %w = firrtl.wire "v" : !firrtl.UInt<2> }
  firrtl.module private @G3() attributes {annotations = [{class = "firrtl.transforms.DedupGroupAnnotation", group = "x"}]} { %w = firrtl.wire "v" : !firrtl.UInt<2> }
  firrtl.module private @G4() { %w = firrtl.wire "v" : !firrtl.UInt<2> }
}
// CHECK-LABEL: firrtl.circuit "Skip"
// CHECK:      firrtl.instance "a" @A()
// CHECK-NEXT: firrtl.instance "b" @B()
// CHECK-NEXT: firrtl.instance "e1" @E1()
// CHECK-NEXT: firrtl.instance "e2" @E1()
// CHECK-NEXT: firrtl.instance "n1" @N1()
// CHECK-NEXT: firrtl.instance "n2" @N2()
// CHECK-NEXT: firrtl.instance "g1" @G1()
// CHECK-NEXT: firrtl.instance "g2" @G2()
// CHECK-NEXT: firrtl.instance "g3" @G1()
// CHECK-NEXT: firrtl.instance "g4" @G4()
// CHECK:      firrtl.module private @B() attributes {annotations = [{class = "firrtl.transforms.NoDedupAnnotation"}]}
// CHECK-NOT:  firrtl.extmodule private @E2
// CHECK:      firrtl.module private @G1() {
// CHECK:      firrtl.module private @G2() {
// CHECK-NOT:  @G3
// CHECK:      firrtl.module private @G4() {

// -----

// Bundle ports that differ in field names only: the instance takes the
// survivor's type and a wire of the old type, named after the port, keeps
// the users as they were.
firrtl.circuit "Bundles" {
  firrtl.module @Bundles(input %i: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, output %o: !firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>) {
    %x.p = firrtl.instance "x" @X(input p: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>)
    %y.q = firrtl.instance "y" @Y(input q: !firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>)
    firrtl.connect %x.p, %i : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    firrtl.connect %o, %y.q : !firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>, !firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>
  }
  firrtl.module private @X(input %p: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) {
    %b = firrtl.subfield %p[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    %a = firrtl.subfield %p[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %b, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  firrtl.module private @Y(input %q: !firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>) {
    %d = firrtl.subfield %q[d] : (!firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>) -> !firrtl.UInt<1>
    %c = firrtl.subfield %q[c] : (!firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %d, %c : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
// CHECK-LABEL: firrtl.circuit "Bundles"
// CHECK:      %y.p = firrtl.instance "y" @X(input p: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>)
// CHECK-NEXT: %p = firrtl.wire "p" droppable : !firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %y.p[a]
// CHECK-NEXT: %[[C:.+]] = firrtl.subfield %p[c]
// CHECK-NEXT: firrtl.matchingconnect %[[A]], %[[C]]
// CHECK-NEXT: %[[B:.+]] = firrtl.subfield %y.p[b]
// CHECK-NEXT: %[[D:.+]] = firrtl.subfield %p[d]
// CHECK-NEXT: firrtl.matchingconnect %[[D]], %[[B]]
// CHECK:      firrtl.connect %o, %p : !firrtl.Bundle<c: UInt<1>, flip d: UInt<1>>

// -----

// Classes merge like modules; their port names count. An object of a
// removed class takes the survivor's class type, and so do the ports and
// instance results that name it.
firrtl.circuit "Classes" {
  firrtl.class private @C1(input %a: !firrtl.String, output %b: !firrtl.String) {
    firrtl.prop.assign %b, %a : !firrtl.String
  }
  firrtl.class private @C2(input %a: !firrtl.String, output %b: !firrtl.String) {
    firrtl.prop.assign %b, %a : !firrtl.String
  }
  firrtl.class private @C3(input %x: !firrtl.String, output %b: !firrtl.String) {
    firrtl.prop.assign %b, %x : !firrtl.String
  }
  firrtl.module private @User(output %o: !firrtl.Class<@C2(input a: String, output b: String)>) {
    %obj = firrtl.object "obj" : !firrtl.Class<@C2(input a: String, output b: String)>
    firrtl.prop.assign %o, %obj : !firrtl.Class<@C2(input a: String, output b: String)>
  }
  firrtl.module @Classes() {
    %u.o = firrtl.instance "u" @User(output o: !firrtl.Class<@C2(input a: String, output b: String)>)
    %o1 = firrtl.object "o1" : !firrtl.Class<@C1(input a: String, output b: String)>
    %o3 = firrtl.object "o3" : !firrtl.Class<@C3(input x: String, output b: String)>
    %x1 = firrtl.object "x1" : !firrtl.Class<@X1(input a: String)>
    %x2 = firrtl.object "x2" : !firrtl.Class<@X2(input a: String)>
  }
  firrtl.extclass private @X1(input a: !firrtl.String)
  firrtl.extclass private @X2(input a: !firrtl.String)
}
// CHECK-LABEL: firrtl.circuit "Classes"
// CHECK:      firrtl.class private @C1(
// CHECK-NOT:  firrtl.class private @C2
// CHECK:      firrtl.class private @C3(
// CHECK:      firrtl.module private @User(output %o: !firrtl.Class<@C1(input a: String, output b: String)>)
// CHECK-NEXT:   %obj = firrtl.object "obj" : !firrtl.Class<@C1(input a: String, output b: String)>
// CHECK-NEXT:   firrtl.prop.assign %o, %obj : !firrtl.Class<@C1(
// CHECK:      %u.o = firrtl.instance "u" @User(output o: !firrtl.Class<@C1(input a: String, output b: String)>)
// CHECK-NEXT: %o1 = firrtl.object "o1" : !firrtl.Class<@C1(
// CHECK-NEXT: %o3 = firrtl.object "o3" : !firrtl.Class<@C3(
// CHECK-NEXT: %x1 = firrtl.object "x1" : !firrtl.Class<@X1(input a: String)>
// CHECK-NEXT: %x2 = firrtl.object "x2" : !firrtl.Class<@X1(input a: String)>
// CHECK-NOT:  @X2
// NOCLASS-LABEL: firrtl.circuit "Classes"
// NOCLASS: firrtl.class private @C1(
// NOCLASS: firrtl.class private @C2(
// NOCLASS: firrtl.class private @C3(
// NOCLASS: %x2 = firrtl.object "x2" : !firrtl.Class<@X1(input a: String)>
// NOCLASS-NOT: @X2

// -----

// Modules naming different classes only in their port types keep the class
// names in their keys: they are not merged.
firrtl.circuit "TypeOnly" {
  firrtl.module @TypeOnly() {
    %m1.p = firrtl.instance "m1" @M1(input p: !firrtl.Class<@K1(input a: String, output b: String)>)
    %m2.p = firrtl.instance "m2" @M2(input p: !firrtl.Class<@K2(input a: String, output b: String)>)
  }
  firrtl.module private @M1(input %p: !firrtl.Class<@K1(input a: String, output b: String)>) {}
  firrtl.module private @M2(input %p: !firrtl.Class<@K2(input a: String, output b: String)>) {}
  firrtl.class private @K1(input %a: !firrtl.String, output %b: !firrtl.String) {
    firrtl.prop.assign %b, %a : !firrtl.String
  }
  firrtl.class private @K2(input %a: !firrtl.String, output %b: !firrtl.String) {
    %s = firrtl.string "s"
    firrtl.prop.assign %b, %s : !firrtl.String
  }
}
// CHECK-LABEL: firrtl.circuit "TypeOnly"
// CHECK:      firrtl.instance "m1" @M1(
// CHECK-NEXT: firrtl.instance "m2" @M2(
// CHECK:      firrtl.module private @M2(
// CHECK:      firrtl.class private @K2(

// -----

// A module that is never merged (NoDedup) still has its instances of merged
// modules reconciled: bundle field names get the wire, like anywhere else.
firrtl.circuit "Unhashed" {
  firrtl.module @Unhashed() {
    firrtl.instance "n" @N()
  }
  firrtl.module private @N() attributes {annotations = [{class = "firrtl.transforms.NoDedupAnnotation"}]} {
    %x.p = firrtl.instance "x" @X(input p: !firrtl.Bundle<a: UInt<1>>)
    %y.q = firrtl.instance "y" @Y(input q: !firrtl.Bundle<c: UInt<1>>)
    %w = firrtl.wire "w" : !firrtl.Bundle<c: UInt<1>>
    firrtl.connect %y.q, %w : !firrtl.Bundle<c: UInt<1>>, !firrtl.Bundle<c: UInt<1>>
  }
  firrtl.module private @X(input %p: !firrtl.Bundle<a: UInt<1>>) {}
  firrtl.module private @Y(input %q: !firrtl.Bundle<c: UInt<1>>) {}
}
// CHECK-LABEL: firrtl.circuit "Unhashed"
// CHECK:      %y.p = firrtl.instance "y" @X(input p: !firrtl.Bundle<a: UInt<1>>)
// CHECK-NEXT: %p = firrtl.wire "p" droppable : !firrtl.Bundle<c: UInt<1>>
// CHECK-NEXT: %[[A:.+]] = firrtl.subfield %y.p[a]
// CHECK-NEXT: %[[C:.+]] = firrtl.subfield %p[c]
// CHECK-NEXT: firrtl.matchingconnect %[[A]], %[[C]]
// CHECK:      firrtl.connect %p, %w
// CHECK-NOT:  firrtl.module private @Y

// -----

// A public survivor without instances cannot make annotations non-local
// or give its paths the context of its instances: the pair stays apart
// while it has such annotations or paths.
firrtl.circuit "NoInstances" {
  hw.hierpath private @p [@Spare3::@x, @L]
  firrtl.module @NoInstances() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B()
    firrtl.instance "c" @C()
  }
  firrtl.module private @C() { firrtl.instance "x" @L() }
  firrtl.module @Spare3() { firrtl.instance "x" @L() sym @x }
  firrtl.module private @L() { %w = firrtl.wire "w" annotations [{class = "bar", norvex.nonlocal = @p}] : !firrtl.UInt<3> }
  firrtl.module private @A() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.module private @B() { %w = firrtl.wire "w" : !firrtl.UInt<2> }
  firrtl.module @Spare() { %w = firrtl.wire "w" annotations [{class = "foo"}] : !firrtl.UInt<1> }
  firrtl.module @Spare2() { %w = firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<2> }
}
// CHECK-LABEL: firrtl.circuit "NoInstances"
// CHECK-NEXT: hw.hierpath private @p [@Spare3::@x, @L]
// CHECK:      firrtl.instance "a" @A()
// CHECK-NEXT: firrtl.instance "b" @Spare2()
// CHECK-NEXT: firrtl.instance "c" @C()
// CHECK:      firrtl.module private @C()
// CHECK:      firrtl.module @Spare3()
// CHECK:      firrtl.wire "w" annotations [{class = "bar", norvex.nonlocal = @p}]
// CHECK:      firrtl.module private @A()
// CHECK:      firrtl.module @Spare()
// CHECK-NEXT:   firrtl.wire "w" annotations [{class = "foo"}]
// CHECK:      firrtl.module @Spare2()
// CHECK-NOT:  firrtl.module private @B

// -----

// An instance choice takes the survivor's port names: a module it names is
// merged only into a survivor with the same port names and types.
firrtl.circuit "Choice" {
  firrtl.option @O {
    firrtl.option.case @X
  }
  firrtl.module @Choice() {
    %a.x = firrtl.instance "a" @A(input x: !firrtl.UInt<1>)
    %c.y = firrtl.instancechoice "c" @B alternatives [@O::@X -> @C] (input y: !firrtl.UInt<1>)
    %d.x = firrtl.instancechoice "d" @D alternatives [@O::@X -> @A] (input x: !firrtl.UInt<1>)
  }
  firrtl.module private @A(input %x: !firrtl.UInt<1>) {}
  firrtl.module private @B(input %y: !firrtl.UInt<1>) {}
  firrtl.module private @C(input %y: !firrtl.UInt<1>) { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.module private @D(input %x: !firrtl.UInt<1>) {}
}
// CHECK-LABEL: firrtl.circuit "Choice"
// CHECK:      %a.x = firrtl.instance "a" @A(input x: !firrtl.UInt<1>)
// CHECK-NEXT: %c.y = firrtl.instancechoice "c" @B alternatives [@O::@X -> @C] (input y: !firrtl.UInt<1>)
// CHECK-NEXT: %d.x = firrtl.instancechoice "d" @A alternatives [@O::@X -> @A] (input x: !firrtl.UInt<1>)
// CHECK:      firrtl.module private @B(
// CHECK-NOT:  firrtl.module private @D

// -----

// Satisfied and empty must-deduplicate requests are consumed; so are the
// dedup groups, also where nothing merges.
firrtl.circuit "Requests" attributes {annotations = [
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Requests|A", "~Requests|B"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = []},
    {class = "other"}]} {
  firrtl.module @Requests() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B()
    firrtl.instance "c" @C()
  }
  firrtl.module private @A() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.module private @B() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  firrtl.module private @C() attributes {annotations = [{class = "firrtl.transforms.DedupGroupAnnotation", group = "g"}, {class = "kept"}]} {}
}
// CHECK-LABEL: firrtl.circuit "Requests" attributes {annotations = [{class = "other"}]}
// CHECK:      firrtl.instance "b" @A()
// CHECK:      firrtl.module private @C() attributes {annotations = [{class = "kept"}]} {
// CHECK-NOT:  firrtl.dedup_group
