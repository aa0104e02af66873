// Failures of the deduplication pass: conflicting dedup groups, malformed
// must-deduplicate requests, and requests that did not come true, with the
// notes saying why. The same diagnostics without threads.
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-dedup))'

firrtl.circuit "Groups" {
  firrtl.module @Groups() { firrtl.instance "a" @A() }
  // expected-error @below {{module belongs to multiple dedup groups: g1, g2}}
  firrtl.module private @A() attributes {annotations = [
      {class = "firrtl.transforms.DedupGroupAnnotation", group = "g1"},
      {class = "firrtl.transforms.DedupGroupAnnotation", group = "g2"},
      {class = "firrtl.transforms.DedupGroupAnnotation", group = "g1"}]} {}
}

// -----

// Every request is looked at; an empty one is fine.
// expected-error @below {{MustDeduplicateAnnotation missing "modules" member}}
// expected-error @below {{MustDeduplicateAnnotation references module Nope which does not exist}}
// expected-error @below {{MustDeduplicateAnnotation references module Gone which does not exist}}
firrtl.circuit "Missing" attributes {annotations = [
    {class = "firrtl.transforms.MustDeduplicateAnnotation"},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Missing|A", "~Missing|Nope", "~Missing|Nope2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = []},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Missing|Gone"]}]} {
  firrtl.module @Missing() { firrtl.instance "a" @A() }
  firrtl.module private @A() {}
}

// -----

// Why two modules stayed apart, before their bodies are compared. A is
// merged into the public P1, so the requests naming A compare P1.
// expected-error @below {{module B not deduplicated with A}}
// expected-error @below {{module A not deduplicated with N}}
// expected-error @below {{module P2 not deduplicated with P1}}
// expected-error @below {{module G2 not deduplicated with G1}}
firrtl.circuit "Reasons" attributes {annotations = [
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Reasons|A", "~Reasons|B"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Reasons|N", "~Reasons|A"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Reasons|P1", "~Reasons|P2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Reasons|G1", "~Reasons|G2"]}]} {
  firrtl.module @Reasons() {
    firrtl.instance "a" @A()
    firrtl.instance "b" @B()
    firrtl.instance "n" @N()
    firrtl.instance "g1" @G1()
    firrtl.instance "g2" @G2()
  }
  firrtl.module private @A() {}
  // expected-note @below {{module marked NoDedup}}
  firrtl.module private @B() attributes {annotations = [{class = "firrtl.transforms.NoDedupAnnotation"}]} {}
  // expected-note @below {{module marked NoDedup}}
  firrtl.module private @N() attributes {annotations = [{class = "firrtl.transforms.NoDedupAnnotation"}]} {}
  // expected-note @below {{module is public}}
  firrtl.module @P1() {}
  // expected-note @below {{module is public}}
  firrtl.module @P2() {}
  // expected-note @below {{module is in dedup group 'x'}}
  firrtl.module private @G1() attributes {annotations = [{class = "firrtl.transforms.DedupGroupAnnotation", group = "x"}]} { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  // expected-note @below {{module is not part of a dedup group}}
  firrtl.module private @G2() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
}

// -----

// Bodies that differ: the first difference is pointed out.
// expected-error @below {{module A2 not deduplicated with A1}}
// expected-error @below {{module B2 not deduplicated with B1}}
// expected-error @below {{module C2 not deduplicated with C1}}
// expected-error @below {{module D2 not deduplicated with D1}}
// expected-error @below {{module E2 not deduplicated with E1}}
// expected-error @below {{module F2 not deduplicated with F1}}
// expected-error @below {{module G2 not deduplicated with G1}}
// expected-error @below {{module H2 not deduplicated with H1}}
// expected-error @below {{module Q2 not deduplicated with Q1}}
// expected-error @below {{module R2 not deduplicated with R1}}
firrtl.circuit "Ops" attributes {annotations = [
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|A1", "~Ops|A2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|B1", "~Ops|B2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|C1", "~Ops|C2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|D1", "~Ops|D2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|E1", "~Ops|E2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|F1", "~Ops|F2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|G1", "~Ops|G2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|H1", "~Ops|H2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|Q1", "~Ops|Q2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ops|R1", "~Ops|R2"]}]} {
  firrtl.module @Ops() {
    firrtl.instance "a1" @A1()
    firrtl.instance "a2" @A2()
    firrtl.instance "b1" @B1()
    firrtl.instance "b2" @B2()
    %c1.x, %c1.y = firrtl.instance "c1" @C1(input x: !firrtl.UInt<1>, input y: !firrtl.UInt<1>)
    %c2.x, %c2.y = firrtl.instance "c2" @C2(input x: !firrtl.UInt<1>, input y: !firrtl.UInt<1>)
    firrtl.instance "d1" @D1()
    firrtl.instance "d2" @D2()
    firrtl.instance "e1" @E1()
    firrtl.instance "e2" @E2()
    firrtl.instance "f1" @F1()
    firrtl.instance "f2" @F2()
    firrtl.instance "g1" @G1()
    firrtl.instance "g2" @G2()
    firrtl.instance "h1" @H1()
    firrtl.instance "h2" @H2()
    firrtl.instance "q1" @Q1()
    firrtl.instance "q2" @Q2()
    firrtl.instance "r1" @R1()
    firrtl.instance "r2" @R2()
  }
  // expected-note @below {{first operation is a firrtl.wire}}
  firrtl.module private @A1() { %w = firrtl.wire "w" : !firrtl.UInt<1> }
  // expected-note @below {{second operation is a firrtl.invalidvalue}}
  firrtl.module private @A2() { %w = firrtl.invalidvalue : !firrtl.UInt<1> }
  // expected-note @below {{operation result types don't match, first type is '!firrtl.UInt<2>'}}
  firrtl.module private @B1() { %w = firrtl.wire "w" : !firrtl.UInt<2> }
  // expected-note @below {{second type is '!firrtl.UInt<3>'}}
  firrtl.module private @B2() { %w = firrtl.wire "w" : !firrtl.UInt<3> }
  firrtl.module private @C1(input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>) {
    // expected-note @below {{operations use different operands, first operand is 'x'}}
    %n = firrtl.node "n" %x : !firrtl.UInt<1>
  }
  firrtl.module private @C2(input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>) {
    // expected-note @below {{second operand is 'y', but should have been 'x'}}
    %n = firrtl.node "n" %y : !firrtl.UInt<1>
  }
  // expected-note @below {{first block here}}
  firrtl.module private @D1() {
    %w = firrtl.wire "w" : !firrtl.UInt<4>
  }
  firrtl.module private @D2() {
    %w = firrtl.wire "w" : !firrtl.UInt<4>
    // expected-note @below {{second block has more operations}}
    %v = firrtl.wire "v" : !firrtl.UInt<4>
  }
  firrtl.module private @E1() {
    %w = firrtl.wire "w" : !firrtl.UInt<5>
    // expected-note @below {{first block has more operations}}
    %v = firrtl.wire "v" : !firrtl.UInt<5>
  }
  // expected-note @below {{second block here}}
  firrtl.module private @E2() {
    %w = firrtl.wire "w" : !firrtl.UInt<5>
  }
  firrtl.module private @F1() {
    // expected-note @below {{operation result bundle element b flip does not match}}
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
  }
  firrtl.module private @F2() {
    // expected-note @below {{second operation here}}
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
  }
  firrtl.module private @G1() {
    // expected-note @below {{operation result -> bundle element 'b' -> bundle element 'c' types don't match, first type is '!firrtl.UInt<1>'}}
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<1>>>
  }
  firrtl.module private @G2() {
    // expected-note @below {{second type is '!firrtl.UInt<2>'}}
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: Bundle<d: UInt<2>>>
  }
  firrtl.module private @H1() {
    // expected-note @below {{first operation has attribute 'value' with value 0x-3}}
    %c = firrtl.constant -3 : !firrtl.SInt<8>
  }
  firrtl.module private @H2() {
    // expected-note @below {{second operation has value 0x-4}}
    %c = firrtl.constant -4 : !firrtl.SInt<8>
  }
  // expected-note @below {{second operation is missing attribute extra}}
  firrtl.module private @Q1() { %w = firrtl.wire "w" {extra = 1 : i32} : !firrtl.UInt<6> }
  // expected-note @below {{second operation here}}
  firrtl.module private @Q2() { %w = firrtl.wire "w" : !firrtl.UInt<6> }
  // expected-note @below {{first operation is missing attribute extra}}
  firrtl.module private @R1() { %w = firrtl.wire "w" : !firrtl.UInt<7> }
  // expected-note @below {{second operation here}}
  firrtl.module private @R2() { %w = firrtl.wire "w" {extra = 1 : i32} : !firrtl.UInt<7> }
}

// -----

// Ports that differ: an extra port (with the reference-type wording for a
// probe), directions, the base type of a probe, the fields of a bundle, and
// inner references to different targets. Field names alone do not count.
// expected-error @below {{module A2 not deduplicated with A1}}
// expected-error @below {{module B2 not deduplicated with B1}}
// expected-error @below {{module C2 not deduplicated with C1}}
// expected-error @below {{module D2 not deduplicated with D1}}
// expected-error @below {{module E2 not deduplicated with E1}}
// expected-error @below {{module F2 not deduplicated with F1}}
firrtl.circuit "Ports" attributes {annotations = [
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ports|A1", "~Ports|A2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ports|B1", "~Ports|B2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ports|C1", "~Ports|C2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ports|D1", "~Ports|D2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ports|E1", "~Ports|E2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ports|F1", "~Ports|F2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Ports|N1", "~Ports|N2"]}]} {
  firrtl.module @Ports() {
    %a1.x, %a1.y = firrtl.instance "a1" @A1(input x: !firrtl.UInt<1>, input y: !firrtl.UInt<1>)
    %a2.x = firrtl.instance "a2" @A2(input x: !firrtl.UInt<1>)
    %b1.x, %b1.r = firrtl.instance "b1" @B1(input x: !firrtl.UInt<2>, output r: !firrtl.Probe<UInt<1>>)
    %b2.x = firrtl.instance "b2" @B2(input x: !firrtl.UInt<2>)
    %c1.x = firrtl.instance "c1" @C1(input x: !firrtl.UInt<3>)
    %c2.x = firrtl.instance "c2" @C2(output x: !firrtl.UInt<3>)
    %d1.r = firrtl.instance "d1" @D1(output r: !firrtl.Probe<UInt<1>>)
    %d2.r = firrtl.instance "d2" @D2(output r: !firrtl.Probe<UInt<2>>)
    %e1.x = firrtl.instance "e1" @E1(input x: !firrtl.Bundle<a: UInt<1>>)
    %e2.x = firrtl.instance "e2" @E2(input x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
    %f1.x = firrtl.instance "f1" @F1(input x: !firrtl.UInt<4>)
    %f2.x = firrtl.instance "f2" @F2(input x: !firrtl.UInt<4>)
    %n1.x = firrtl.instance "n1" @N1(input x: !firrtl.Bundle<a: UInt<5>>)
    %n2.y = firrtl.instance "n2" @N2(input y: !firrtl.Bundle<b: UInt<5>>)
  }
  // expected-note @below {{port 'y' only exists in one of the modules}}
  firrtl.module private @A1(input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>) {}
  // expected-note @below {{second module to be deduped that does not have the port}}
  firrtl.module private @A2(input %x: !firrtl.UInt<1>) {}
  // expected-note @below {{ contains a RefType port named 'r' that only exists in one of the modules (can be due to difference in Vell Torin Tap or View of two modules marked with must dedup)}}
  firrtl.module private @B1(input %x: !firrtl.UInt<2>, output %r: !firrtl.Probe<UInt<1>>) {}
  // expected-note @below {{second module to be deduped that does not have the RefType port}}
  firrtl.module private @B2(input %x: !firrtl.UInt<2>) {}
  // expected-note @below {{module port 'x' directions don't match, first direction is 'in'}}
  firrtl.module private @C1(input %x: !firrtl.UInt<3>) {}
  // expected-note @below {{second direction is 'out'}}
  firrtl.module private @C2(output %x: !firrtl.UInt<3>) {}
  // expected-note @below {{module port 'r', has a RefType with a different base type '!firrtl.UInt<1>' in the same position of the two modules marked as 'must dedup'. (This may be due to Vell Torin Taps or Views being different between the two modules.)}}
  firrtl.module private @D1(output %r: !firrtl.Probe<UInt<1>>) {}
  // expected-note @below {{the second module has a different base type '!firrtl.UInt<2>'}}
  firrtl.module private @D2(output %r: !firrtl.Probe<UInt<2>>) {}
  // expected-note @below {{module port 'x' bundle type has different number of elements}}
  firrtl.module private @E1(input %x: !firrtl.Bundle<a: UInt<1>>) {}
  // expected-note @below {{second operation here}}
  firrtl.module private @E2(input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {}
  firrtl.module private @F1(input %x: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" sym @s : !firrtl.UInt<4>
    %v = firrtl.wire "v" sym @t : !firrtl.UInt<4>
    // expected-note-re @below {{operations have different targets, first operation has op {{.*}}"w"{{.*}}}}
    %n = firrtl.node "n" %x {ref = #hw.innerref<@F1::@s>} : !firrtl.UInt<4>
  }
  firrtl.module private @F2(input %x: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" sym @s : !firrtl.UInt<4>
    %v = firrtl.wire "v" sym @t : !firrtl.UInt<4>
    // expected-note-re @below {{second operation has op {{.*}}"v"{{.*}}}}
    %n = firrtl.node "n" %x {ref = #hw.innerref<@F2::@t>} : !firrtl.UInt<4>
  }
  firrtl.module private @N1(input %x: !firrtl.Bundle<a: UInt<5>>) {}
  firrtl.module private @N2(input %y: !firrtl.Bundle<b: UInt<5>>) {}
}

// -----

// Instances of different modules: the targets are explained in full, at any
// depth; instance choices with different numbers of modules; equal bodies
// kept apart for another reason (a module an instance choice names keeps
// its port names).
// expected-error @below {{module T2 not deduplicated with T1}}
// expected-note @below {{in instance m of M1, and instance m of M2}}
// expected-note @below {{in instance c of C1, and instance c of C2}}
// expected-error @below {{module S2 not deduplicated with S1}}
// expected-error @below {{module W2 not deduplicated with W1}}
firrtl.circuit "Deep" attributes {annotations = [
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Deep|T1", "~Deep|T2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Deep|S1", "~Deep|S2"]},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", modules = ["~Deep|W1", "~Deep|W2"]}]} {
  firrtl.option @O {
    firrtl.option.case @X
    firrtl.option.case @Y
  }
  firrtl.module @Deep() {
    firrtl.instance "t1" @T1()
    firrtl.instance "t2" @T2()
    firrtl.instance "s1" @S1()
    firrtl.instance "s2" @S2()
    %w1.x = firrtl.instance "w1" @W1(input x: !firrtl.UInt<1>)
    %w2.y = firrtl.instancechoice "w2" @W2 alternatives [@O::@X -> @W3] (input y: !firrtl.UInt<1>)
  }
  firrtl.module private @T1() { firrtl.instance "m" @M1() }
  firrtl.module private @T2() { firrtl.instance "m" @M2() }
  firrtl.module private @M1() {
    firrtl.instance "c" @C1()
    firrtl.instance "d" @C1()
  }
  firrtl.module private @M2() {
    firrtl.instance "c" @C2()
    firrtl.instance "d" @C2()
  }
  // expected-note @below {{first operation has attribute 'value' with value 0xA}}
  firrtl.module private @C1() { %c = firrtl.constant 10 : !firrtl.UInt<8> }
  // expected-note @below {{second operation has value 0xB}}
  firrtl.module private @C2() { %c = firrtl.constant 11 : !firrtl.UInt<8> }
  firrtl.module private @S1() {
    // expected-note @below {{an instance has a different number of referenced modules: first instance has 2 modules}}
    firrtl.instancechoice "i" @K alternatives [@O::@X -> @K] ()
  }
  firrtl.module private @S2() {
    // expected-note @below {{second instance has 3 modules}}
    firrtl.instancechoice "i" @K alternatives [@O::@X -> @K, @O::@Y -> @K] ()
  }
  firrtl.module private @K() { %w = firrtl.wire "w" : !firrtl.UInt<2> }
  // expected-note @below {{first module here}}
  firrtl.module private @W1(input %x: !firrtl.UInt<1>) {}
  // expected-note @below {{second module here}}
  firrtl.module private @W2(input %y: !firrtl.UInt<1>) {}
  firrtl.module private @W3(input %y: !firrtl.UInt<1>) { %w = firrtl.wire "w" : !firrtl.UInt<3> }
}
