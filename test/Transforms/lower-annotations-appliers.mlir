// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s

// The classes with appliers of their own: what they leave in the IR.

// CHECK-LABEL: firrtl.circuit "Top"
// Attribute annotations become SystemVerilog attributes.
// CHECK:         firrtl.module @Top(input %clock: !firrtl.Clock, input %in: !firrtl.UInt<1>)
// CHECK-SAME:      body_type_lowering = #firrtl.convention<scalarized>
// CHECK-SAME:      sv.attributes = [#sv.attribute<"on module">]
// CHECK-NEXT:      %w = firrtl.wire "w" {sv.attributes = [#sv.attribute<"on wire">, #sv.attribute<"twice">]}
// CHECK-NEXT:      %n = firrtl.node "n" %in {sv.attributes = [#sv.attribute<"on node">]}
// CHECK-NEXT:      %r = firrtl.reg "r" clock %clock {sv.attributes = [#sv.attribute<"on reg">]}
// CHECK-NEXT:      %rr = firrtl.regreset "rr" clock %clock reset %in init %in {sv.attributes = [#sv.attribute<"on regreset">]}
// Load-memory annotations set the memory's initial contents; the module
// prefix annotation its prefix.
// CHECK-NEXT:      %m.r = firrtl.mem "m" {{.*}} init <"m.bin", binary> prefix "P_"
// CHECK-NEXT:      %sm = chirrtl.seqmem "sm" ruw undefined init <"sm.hex", inline> :
// CHECK-NEXT:      %cm = chirrtl.combmem "cm" init <"cm.hex"> prefix "Q_" :
// CHECK-NEXT:      firrtl.instance "c0" @Child()
// CHECK-NEXT:      firrtl.instance "c1" @Child()
// CHECK-NEXT:      firrtl.instance "e" @Ext()
// With the whole hierarchy, every module below gets the body lowering
// attribute (once), external modules do not.
// CHECK:         firrtl.module private @Child() attributes {body_type_lowering = #firrtl.convention<scalarized>}
// CHECK-NEXT:      firrtl.instance "g" @Grandchild()
// CHECK:         firrtl.module private @Grandchild() attributes {body_type_lowering = #firrtl.convention<scalarized>}
// CHECK:         firrtl.extmodule private @Ext()
// CHECK-NOT:       body_type_lowering
// Without the hierarchy only the target module gets it.
// CHECK:         firrtl.module private @Alone() attributes {body_type_lowering = #firrtl.convention<scalarized>}
// CHECK-NEXT:      firrtl.instance "g" @Grandchild2()
// CHECK:         firrtl.module private @Grandchild2() {
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.AttributeAnnotation", target = "~Top|Top", description = "on module"},
    {class = "firrtl.AttributeAnnotation", target = "~Top|Top>w", description = "on wire"},
    {class = "firrtl.AttributeAnnotation", target = "~Top|Top>w", description = "twice"},
    {class = "firrtl.AttributeAnnotation", target = "~Top|Top>n", description = "on node"},
    {class = "firrtl.AttributeAnnotation", target = "~Top|Top>r", description = "on reg"},
    {class = "firrtl.AttributeAnnotation", target = "~Top|Top>rr", description = "on regreset"},
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Top|Top", convention = "scalarized", includeHierarchy = true},
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Top|Alone", convention = "scalarized", includeHierarchy = false},
    {class = "firrtl.annotations.LoadMemoryAnnotation", target = "~Top|Top>m", fileName = "m.bin", hexOrBinary = "b"},
    {class = "firrtl.annotations.MemoryFileInlineAnnotation", target = "~Top|Top>sm", filename = "sm.hex", hexOrBinary = "h"},
    {class = "firrtl.annotations.LoadMemoryAnnotation", target = "~Top|Top>cm", fileName = "old.hex", hexOrBinary = "h"},
    {class = "firrtl.annotations.LoadMemoryAnnotation", target = "~Top|Top>cm", fileName = "cm.hex", hexOrBinary = "h"},
    {class = "chisel3.ModulePrefixAnnotation", target = "~Top|Top>m", prefix = "P_"},
    {class = "chisel3.ModulePrefixAnnotation", target = "~Top|Top>cm", prefix = "Q_"}]} {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %in: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    %n = firrtl.node "n" %in : !firrtl.UInt<1>
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %rr = firrtl.regreset "rr" clock %clock reset %in init %in : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<1>
    %m.r = firrtl.mem "m" depth 16 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    %sm = chirrtl.seqmem "sm" ruw undefined : !chirrtl.CMemory<16, UInt<8>>
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<16, UInt<8>>
    firrtl.instance "c0" @Child()
    firrtl.instance "c1" @Child()
    firrtl.instance "e" @Ext()
  }
  firrtl.module private @Child() {
    firrtl.instance "g" @Grandchild()
  }
  firrtl.module private @Grandchild() {}
  firrtl.extmodule private @Ext()
  firrtl.module private @Alone() {
    firrtl.instance "g" @Grandchild2()
  }
  firrtl.module private @Grandchild2() {}
}

// -----

// The port convention, the design under test (made public, annotated), the
// output directory of a public module, and the deprecated reset classes,
// which warn and become their successors.
// CHECK-LABEL: firrtl.circuit "Conv"
// CHECK:         firrtl.module scalarized @Conv(input %r: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}])
// CHECK-SAME:      output_file = #hw.output_file<"gen/">
// CHECK:         firrtl.module @Dut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}, {class = "norvex.ExcludeFromFullResetAnnotation"}]}
// CHECK:         firrtl.extmodule private scalarized @Ext()
firrtl.circuit "Conv" attributes {rawAnnotations = [
    {class = "norvex.ConventionAnnotation", target = "~Conv|Conv", convention = "scalarized"},
    {class = "norvex.ConventionAnnotation", target = "~Conv|Ext", convention = "scalarized"},
    {class = "varnel.enterprise.firrtl.MarkDUTAnnotation", target = "~Conv|Dut"},
    {class = "norvex.OutputDirAnnotation", target = "~Conv|Conv", dirname = "gen"},
    {class = "varnel.enterprise.firrtl.FullAsyncResetAnnotation", target = "~Conv|Conv>r"},
    {class = "varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation", target = "~Conv|Dut"}]} {
  // expected-warning @below {{'varnel.enterprise.firrtl.FullAsyncResetAnnotation' is deprecated, use 'norvex.FullResetAnnotation' instead}}
  firrtl.module @Conv(input %r: !firrtl.AsyncReset) {
    firrtl.instance "dut" @Dut()
    firrtl.instance "e" @Ext()
  }
  // expected-warning @below {{'varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation' is deprecated, use 'norvex.ExcludeFromFullResetAnnotation' instead}}
  firrtl.module private @Dut() {}
  firrtl.extmodule private @Ext()
}

// -----

// A trace name becomes a trace annotation; ports and declarations also get a
// dont-touch annotation, modules and instances do not. A non-local target
// gives both annotations the same path.
// CHECK-LABEL: firrtl.circuit "Trace"
// CHECK-NEXT:    hw.hierpath private @nla [@Trace::@c, @Child]
// CHECK:         firrtl.module @Trace(input %p: !firrtl.UInt<1> annotations [
// CHECK-SAME:      {chiselTarget = "P", class = "chisel3.experimental.Trace$TraceAnnotation"},
// CHECK-SAME:      {class = "firrtl.transforms.DontTouchAnnotation"}])
// CHECK-SAME:      attributes {annotations = [{chiselTarget = "T", class = "chisel3.experimental.Trace$TraceAnnotation"}]}
// CHECK-NEXT:      firrtl.instance "c" @Child() sym @c attributes {annotations = [{chiselTarget = "C", class = "chisel3.experimental.Trace$TraceAnnotation"}]}
// CHECK-NEXT:      %w = firrtl.wire "w" annotations [
// CHECK-SAME:      {chiselTarget = "W", class = "chisel3.experimental.Trace$TraceAnnotation", norvex.fieldID = 1 : i32},
// CHECK-SAME:      {class = "firrtl.transforms.DontTouchAnnotation", norvex.fieldID = 1 : i32}]
// CHECK:         firrtl.module private @Child()
// CHECK-NEXT:      %x = firrtl.wire "x" annotations [
// CHECK-SAME:      {chiselTarget = "X", class = "chisel3.experimental.Trace$TraceAnnotation", norvex.nonlocal = @nla},
// CHECK-SAME:      {class = "firrtl.transforms.DontTouchAnnotation", norvex.nonlocal = @nla}]
firrtl.circuit "Trace" attributes {rawAnnotations = [
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Trace|Trace>p", chiselTarget = "P"},
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Trace|Trace", chiselTarget = "T"},
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Trace|Trace>c", chiselTarget = "C"},
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Trace|Trace>w.a", chiselTarget = "W"},
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Trace|Trace/c:Child>x", chiselTarget = "X"}]} {
  firrtl.module @Trace(input %p: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>>
  }
  firrtl.module private @Child() {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
}

// -----

// Memory taps are not supported.
// expected-error @below {{memory tap annotations are not supported}}
// expected-error @below {{Unable to apply annotation: {class = "varnel.enterprise.velltorin.MemTapAnnotation", sink = "~Tap|Tap>t", source = "~Tap|Tap>m"}}}
firrtl.circuit "Tap" attributes {rawAnnotations = [
    {class = "varnel.enterprise.velltorin.MemTapAnnotation", source = "~Tap|Tap>m", sink = "~Tap|Tap>t"}]} {
  firrtl.module @Tap() {}
}
