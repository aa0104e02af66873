// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s

// Where the annotations of the generic rows of the record table land, and
// what their filters refuse.

// The circuit-only classes and "norvex.testNT" ignore their target and land
// on the circuit without it; "norvex.missing" without a target means the
// circuit too. The two dropped classes leave nothing.
// CHECK-LABEL: firrtl.circuit "Top" attributes {annotations = [
// CHECK-SAME: {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", n = 0 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", n = 1 : i32}
// CHECK-SAME: {class = "varnel.enterprise.velltorin.AugmentedBundleType", n = 2 : i32}
// CHECK-SAME: {class = "varnel.enterprise.velltorin.AugmentedGroundType", n = 3 : i32}
// CHECK-SAME: {class = "varnel.enterprise.velltorin.AugmentedVectorType", n = 4 : i32}
// CHECK-SAME: {class = "firrtl.transforms.BlackBoxTargetDirAnno", n = 5 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$", n = 6 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.ExtractAssertionsAnnotation", n = 7 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.ExtractAssumptionsAnnotation", n = 8 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.ExtractClockGatesFileAnnotation", n = 9 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.ExtractCoverageAnnotation", n = 10 : i32}
// CHECK-SAME: {class = "varnel.enterprise.velltorin.ExtractVellTorinAnnotation", n = 11 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.ExtractSeqMemsFileAnnotation", n = 12 : i32}
// CHECK-SAME: {class = "varnel.enterprise.velltorin.VellTorinHierarchyFileAnnotation", n = 13 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.InjectDUTHierarchyAnnotation", n = 14 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", n = 15 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.ModuleHierarchyAnnotation", n = 16 : i32}
// CHECK-SAME: {class = "firrtl.transforms.MustDeduplicateAnnotation", n = 17 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", n = 18 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", n = 19 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", n = 20 : i32}
// CHECK-SAME: {class = "firrtl.annotations.TargetToken$Field", n = 21 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.TestBenchDirAnnotation", n = 22 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.TestHarnessHierarchyAnnotation", n = 23 : i32}
// CHECK-SAME: {class = "varnel.enterprise.firrtl.TestHarnessPathAnnotation", n = 24 : i32}, {class = "norvex.testNT", n = 25 : i32}, {class = "norvex.missing", n = 26 : i32}]} {
// CHECK-NEXT:    firrtl.module @Top()
// CHECK-NEXT:      %w = firrtl.wire "w" : !firrtl.UInt<1>
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", target = "~Nothing|Nowhere>x", n = 0 : i32},
    {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", target = "~Nothing|Nowhere>x", n = 1 : i32},
    {class = "varnel.enterprise.velltorin.AugmentedBundleType", target = "~Nothing|Nowhere>x", n = 2 : i32},
    {class = "varnel.enterprise.velltorin.AugmentedGroundType", target = "~Nothing|Nowhere>x", n = 3 : i32},
    {class = "varnel.enterprise.velltorin.AugmentedVectorType", target = "~Nothing|Nowhere>x", n = 4 : i32},
    {class = "firrtl.transforms.BlackBoxTargetDirAnno", target = "~Nothing|Nowhere>x", n = 5 : i32},
    {class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$", target = "~Nothing|Nowhere>x", n = 6 : i32},
    {class = "varnel.enterprise.firrtl.ExtractAssertionsAnnotation", target = "~Nothing|Nowhere>x", n = 7 : i32},
    {class = "varnel.enterprise.firrtl.ExtractAssumptionsAnnotation", target = "~Nothing|Nowhere>x", n = 8 : i32},
    {class = "varnel.enterprise.firrtl.ExtractClockGatesFileAnnotation", target = "~Nothing|Nowhere>x", n = 9 : i32},
    {class = "varnel.enterprise.firrtl.ExtractCoverageAnnotation", target = "~Nothing|Nowhere>x", n = 10 : i32},
    {class = "varnel.enterprise.velltorin.ExtractVellTorinAnnotation", target = "~Nothing|Nowhere>x", n = 11 : i32},
    {class = "varnel.enterprise.firrtl.ExtractSeqMemsFileAnnotation", target = "~Nothing|Nowhere>x", n = 12 : i32},
    {class = "varnel.enterprise.velltorin.VellTorinHierarchyFileAnnotation", target = "~Nothing|Nowhere>x", n = 13 : i32},
    {class = "varnel.enterprise.firrtl.InjectDUTHierarchyAnnotation", target = "~Nothing|Nowhere>x", n = 14 : i32},
    {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", target = "~Nothing|Nowhere>x", n = 15 : i32},
    {class = "varnel.enterprise.firrtl.ModuleHierarchyAnnotation", target = "~Nothing|Nowhere>x", n = 16 : i32},
    {class = "firrtl.transforms.MustDeduplicateAnnotation", target = "~Nothing|Nowhere>x", n = 17 : i32},
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", target = "~Nothing|Nowhere>x", n = 18 : i32},
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", target = "~Nothing|Nowhere>x", n = 19 : i32},
    {class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", target = "~Nothing|Nowhere>x", n = 20 : i32},
    {class = "firrtl.annotations.TargetToken$Field", target = "~Nothing|Nowhere>x", n = 21 : i32},
    {class = "varnel.enterprise.firrtl.TestBenchDirAnnotation", target = "~Nothing|Nowhere>x", n = 22 : i32},
    {class = "varnel.enterprise.firrtl.TestHarnessHierarchyAnnotation", target = "~Nothing|Nowhere>x", n = 23 : i32},
    {class = "varnel.enterprise.firrtl.TestHarnessPathAnnotation", target = "~Nothing|Nowhere>x", n = 24 : i32},
    {class = "chisel3.util.experimental.decode.DecodeTableAnnotation", target = "~Top|Top"},
    {class = "firrtl.stage.RunFirrtlTransformAnnotation"},
    {class = "norvex.testNT", target = "~Top|Top>w", n = 25 : i32},
    {class = "norvex.missing", n = 26 : i32}]} {
  firrtl.module @Top() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
}

// -----

// Classes restricted to external modules, modules, both, declarations and
// ports, and the classes accepted on any target. Non-local targets get a
// path where the class allows it: the instances, then the module that holds
// the target, shared by every annotation below that instance path.
// CHECK-LABEL: firrtl.circuit "Kinds"
// CHECK-NEXT:    hw.hierpath private @nla [@Kinds::@c, @Child]
// CHECK-NEXT:    firrtl.module @Kinds(
// CHECK-SAME:                       input %clock: !firrtl.Clock, input %p: !firrtl.UInt<1> annotations [
// CHECK-SAME:      {class = "varnel.enterprise.velltorin.ViewAnnotation.companion"},
// CHECK-SAME:      {class = "firrtl.DocStringAnnotation"},
// CHECK-SAME:      {class = "varnel.enterprise.firrtl.ExtractBlackBoxAnnotation"},
// CHECK-SAME:      {class = "norvex.FullResetAnnotation"},
// CHECK-SAME:      {class = "firrtl.transforms.DontTouchAnnotation"},
// CHECK-SAME:      {class = "chisel3.experimental.Trace$TraceAnnotation"}]
// CHECK-SAME:    ) attributes {annotations = [
// CHECK-SAME:      {class = "firrtl.transforms.DedupGroupAnnotation", group = "g"},
// CHECK-SAME:      {class = "firrtl.transforms.FlattenAnnotation"},
// CHECK-SAME:      {class = "firrtl.passes.InlineAnnotation"},
// CHECK-SAME:      {class = "firrtl.transforms.NoDedupAnnotation"},
// CHECK-SAME:      {class = "freechips.rocketchip.util.RetimeModuleAnnotation"},
// CHECK-SAME:      {class = "chisel3.util.experimental.ForceNameAnnotation", name = "K"},
// CHECK-SAME:      {class = "norvex.ExcludeFromFullResetAnnotation"}]}
// CHECK-NEXT:      %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>) sym @c
// CHECK-NEXT:      %e.a = firrtl.instance "e" @Ext
// CHECK-NEXT:      %w = firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NEXT:      %n = firrtl.node "n" %w annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NEXT:      %r = firrtl.reg "r" clock %clock annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NEXT:      %rr = firrtl.regreset "rr" clock %clock reset %p init %p annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NEXT:      %m.r = firrtl.mem "m" {{.*}} annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NEXT:      %cm = chirrtl.combmem "cm" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NEXT:      %sm = chirrtl.seqmem "sm" ruw undefined annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK-NEXT:      %rd, %rd_port = chirrtl.memoryport "rd" read %cm annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// CHECK:         firrtl.module private @Child(input %in: !firrtl.UInt<1> annotations [
// CHECK-SAME:      {class = "chisel3.experimental.Trace$TraceAnnotation", norvex.nonlocal = @nla}]
// CHECK-SAME:    ) attributes {annotations = [
// CHECK-SAME:      {class = "chisel3.util.experimental.ForceNameAnnotation", name = "C", norvex.nonlocal = @nla},
// CHECK-SAME:      {class = "norvex.ExcludeFromFullResetAnnotation", norvex.nonlocal = @nla}]}
// CHECK-NEXT:      %x = firrtl.wire "x" annotations [{class = "firrtl.transforms.DontTouchAnnotation", norvex.nonlocal = @nla}]
// CHECK:         firrtl.extmodule private @Ext(input a: !firrtl.UInt<1>) attributes {annotations = [
// CHECK-SAME:      {class = "firrtl.transforms.BlackBox"},
// CHECK-SAME:      {class = "firrtl.transforms.BlackBoxInlineAnno", name = "e.v", text = "module"},
// CHECK-SAME:      {class = "firrtl.transforms.BlackBoxPathAnno", path = "e.v"},
// CHECK-SAME:      {class = "freechips.rocketchip.annotations.InternalVerifBlackBoxAnnotation"},
// CHECK-SAME:      {class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation"},
// CHECK-SAME:      {class = "norvex.VerbatimBlackBoxAnno", files = []},
// CHECK-SAME:      {class = "firrtl.transforms.DedupGroupAnnotation", group = "g"},
// CHECK-SAME:      {class = "firrtl.transforms.NoDedupAnnotation"},
// CHECK-SAME:      {class = "freechips.rocketchip.util.RetimeModuleAnnotation"},
// CHECK-SAME:      {class = "chisel3.util.experimental.ForceNameAnnotation", name = "E"}]}
firrtl.circuit "Kinds" attributes {rawAnnotations = [
    {class = "firrtl.transforms.BlackBox", target = "~Kinds|Ext"},
    {class = "firrtl.transforms.BlackBoxInlineAnno", target = "~Kinds|Ext", name = "e.v", text = "module"},
    {class = "firrtl.transforms.BlackBoxPathAnno", target = "~Kinds|Ext", path = "e.v"},
    {class = "freechips.rocketchip.annotations.InternalVerifBlackBoxAnnotation", target = "~Kinds|Ext"},
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", target = "~Kinds|Ext"},
    {class = "norvex.VerbatimBlackBoxAnno", target = "~Kinds|Ext", files = []},
    {class = "firrtl.transforms.DedupGroupAnnotation", target = "~Kinds|Kinds", group = "g"},
    {class = "firrtl.transforms.DedupGroupAnnotation", target = "~Kinds|Ext", group = "g"},
    {class = "firrtl.transforms.FlattenAnnotation", target = "~Kinds|Kinds"},
    {class = "firrtl.passes.InlineAnnotation", target = "~Kinds|Kinds"},
    {class = "firrtl.transforms.NoDedupAnnotation", target = "~Kinds|Kinds"},
    {class = "firrtl.transforms.NoDedupAnnotation", target = "~Kinds|Ext"},
    {class = "freechips.rocketchip.util.RetimeModuleAnnotation", target = "~Kinds|Kinds"},
    {class = "freechips.rocketchip.util.RetimeModuleAnnotation", target = "~Kinds|Ext"},
    {class = "chisel3.util.experimental.ForceNameAnnotation", target = "~Kinds|Kinds", name = "K"},
    {class = "chisel3.util.experimental.ForceNameAnnotation", target = "~Kinds|Ext", name = "E"},
    {class = "chisel3.util.experimental.ForceNameAnnotation", target = "~Kinds|Kinds/c:Child", name = "C"},
    {class = "norvex.ExcludeFromFullResetAnnotation", target = "~Kinds|Kinds"},
    {class = "norvex.ExcludeFromFullResetAnnotation", target = "~Kinds|Kinds/c:Child"},
    {class = "varnel.enterprise.velltorin.ViewAnnotation.companion", target = "~Kinds|Kinds>p"},
    {class = "firrtl.DocStringAnnotation", target = "~Kinds|Kinds>p"},
    {class = "varnel.enterprise.firrtl.ExtractBlackBoxAnnotation", target = "~Kinds|Kinds>p"},
    {class = "norvex.FullResetAnnotation", target = "~Kinds|Kinds>p"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>p"},
    {class = "chisel3.experimental.Trace$TraceAnnotation", target = "~Kinds|Kinds>p"},
    {class = "chisel3.experimental.Trace$TraceAnnotation", target = "~Kinds|Kinds/c:Child>in"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>w"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>n"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>r"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>rr"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>m"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>cm"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>sm"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds>rd"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Kinds|Kinds/c:Child>x"}]} {
  firrtl.module @Kinds(input %clock: !firrtl.Clock, input %p: !firrtl.UInt<1>) {
    %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>)
    %e.a = firrtl.instance "e" @Ext(input a: !firrtl.UInt<1>)
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    %n = firrtl.node "n" %w : !firrtl.UInt<1>
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %rr = firrtl.regreset "rr" clock %clock reset %p init %p : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<1>
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<16, UInt<8>>
    %sm = chirrtl.seqmem "sm" ruw undefined : !chirrtl.CMemory<16, UInt<8>>
    %rd, %rd_port = chirrtl.memoryport "rd" read %cm : !chirrtl.CMemory<16, UInt<8>>
  }
  firrtl.module private @Child(input %in: !firrtl.UInt<1>) {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
  firrtl.extmodule private @Ext(input a: !firrtl.UInt<1>)
}

// -----

// What the filters refuse: the applier fails without a message of its own,
// except for a non-local target where the class must be local.
// expected-error @below {{Unable to apply annotation: {class = "firrtl.transforms.BlackBox", target = "~Refused|Refused"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.passes.InlineAnnotation", target = "~Refused|Refused>w"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.transforms.FlattenAnnotation", target = "~Refused|Refused>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.transforms.NoDedupAnnotation", target = "~Refused|Refused>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.ExcludeFromFullResetAnnotation", target = "~Refused|Ext"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~Refused|Refused"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.testLocalOnly", target = "~Refused|Refused/c:Child>x"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.DocStringAnnotation", target = "~Refused|Refused/c:Child>x"}}}
firrtl.circuit "Refused" attributes {rawAnnotations = [
    {class = "firrtl.transforms.BlackBox", target = "~Refused|Refused"},
    {class = "firrtl.passes.InlineAnnotation", target = "~Refused|Refused>w"},
    {class = "firrtl.transforms.FlattenAnnotation", target = "~Refused|Refused>p"},
    {class = "firrtl.transforms.NoDedupAnnotation", target = "~Refused|Refused>p"},
    {class = "norvex.ExcludeFromFullResetAnnotation", target = "~Refused|Ext"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Refused|Refused"},
    {class = "norvex.testLocalOnly", target = "~Refused|Refused/c:Child>x"},
    {class = "firrtl.DocStringAnnotation", target = "~Refused|Refused/c:Child>x"}]} {
  firrtl.module @Refused(input %p: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @Child() {
    // expected-error @below {{is targeted by a non-local annotation "norvex.testLocalOnly" with target "~Refused|Refused/c:Child>x", but this annotation cannot be non-local}}
    // expected-note @below {{see current annotation: {class = "norvex.testLocalOnly", target = "~Refused|Refused/c:Child>x"}}}
    // expected-error @below {{is targeted by a non-local annotation "firrtl.DocStringAnnotation" with target "~Refused|Refused/c:Child>x", but this annotation cannot be non-local}}
    // expected-note @below {{see current annotation: {class = "firrtl.DocStringAnnotation", target = "~Refused|Refused/c:Child>x"}}}
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
  firrtl.extmodule private @Ext()
}

// -----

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
