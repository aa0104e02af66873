// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))'

// What the specific appliers refuse, with their texts. Each failure is
// followed by the pass's "Unable to apply annotation: " at the circuit.

// expected-error @below {{Unable to apply annotation: {class = "firrtl.AttributeAnnotation", description = "d", target = "~Attr|Attr>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.AttributeAnnotation", description = "d", target = "~Attr|Attr/c:Child>x"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.AttributeAnnotation", description = "d", target = "~Attr|Attr>c"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.AttributeAnnotation", target = "~Attr|Attr>w"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.AttributeAnnotation", description = 1 : i32, target = "~Attr|Attr>w"}}}
firrtl.circuit "Attr" attributes {rawAnnotations = [
    {class = "firrtl.AttributeAnnotation", target = "~Attr|Attr>p", description = "d"},
    {class = "firrtl.AttributeAnnotation", target = "~Attr|Attr/c:Child>x", description = "d"},
    {class = "firrtl.AttributeAnnotation", target = "~Attr|Attr>c", description = "d"},
    {class = "firrtl.AttributeAnnotation", target = "~Attr|Attr>w"},
    {class = "firrtl.AttributeAnnotation", target = "~Attr|Attr>w", description = 1 : i32}]} {
  // expected-error @below {{firrtl.AttributeAnnotation must target an operation. Currently ports are not supported}}
  firrtl.module @Attr(input %p: !firrtl.UInt<1>) {
    // expected-error @below {{firrtl.AttributeAnnotation unhandled operation. The target must be a module, wire, node or register}}
    firrtl.instance "c" @Child()
    // expected-error @below {{Annotation 'firrtl.AttributeAnnotation' did not contain required key 'description'.}}
    // expected-note @below {{The full Annotation is reproduced here: {class = "firrtl.AttributeAnnotation", target = "~Attr|Attr>w"}}}
    // expected-error @below {{Annotation 'firrtl.AttributeAnnotation' did not contain the correct type for key 'description'.}}
    // expected-note @below {{The full Annotation is reproduced here: {class = "firrtl.AttributeAnnotation", description = 1 : i32, target = "~Attr|Attr>w"}}}
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @Child() {
    // expected-error @below {{firrtl.AttributeAnnotation must be local}}
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
}

// -----

// expected-error @below {{Unable to apply annotation: {class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", includeHierarchy = false, target = "~Body|Body>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", includeHierarchy = false, target = "~Body|Body/c:Child"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", includeHierarchy = false, target = "~Body|Ext"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.BodyTypeLoweringAnnotation", convention = "Scalarized", includeHierarchy = false, target = "~Body|Body"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", target = "~Body|Body"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", includeHierarchy = 1 : i32, target = "~Body|Body"}}}
firrtl.circuit "Body" attributes {rawAnnotations = [
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Body|Body>p", convention = "scalarized", includeHierarchy = false},
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Body|Body/c:Child", convention = "scalarized", includeHierarchy = false},
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Body|Ext", convention = "scalarized", includeHierarchy = false},
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Body|Body", convention = "Scalarized", includeHierarchy = false},
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Body|Body", convention = "scalarized"},
    {class = "norvex.BodyTypeLoweringAnnotation", target = "~Body|Body", convention = "scalarized", includeHierarchy = 1 : i32}]} {
  // expected-error @below {{norvex.BodyTypeLoweringAnnotation must target a module object}}
  // expected-error @below {{norvex.BodyTypeLoweringAnnotation unknown convention Scalarized}}
  // expected-error @below {{Annotation 'norvex.BodyTypeLoweringAnnotation' did not contain required key 'includeHierarchy'.}}
  // expected-note @below {{The full Annotation is reproduced here: {class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", target = "~Body|Body"}}}
  // expected-error @below {{Annotation 'norvex.BodyTypeLoweringAnnotation' did not contain the correct type for key 'includeHierarchy'.}}
  // expected-note @below {{The full Annotation is reproduced here: {class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", includeHierarchy = 1 : i32, target = "~Body|Body"}}}
  firrtl.module @Body(input %p: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
    firrtl.instance "e" @Ext()
  }
  // expected-error @below {{norvex.BodyTypeLoweringAnnotation must be local}}
  firrtl.module private @Child() {}
  // expected-error @below {{norvex.BodyTypeLoweringAnnotation can only target to a module}}
  firrtl.extmodule private @Ext()
}

// -----

// expected-error @below {{Unable to apply annotation: {class = "norvex.ConventionAnnotation", convention = "scalarized", target = "~Conv|Conv>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.ConventionAnnotation", convention = "scalarized", target = "~Conv|Conv/c:Child"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.ConventionAnnotation", convention = "Scalarized", target = "~Conv|Conv"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.ConventionAnnotation", convention = "scalarized", target = "~Conv|Conv>w"}}}
firrtl.circuit "Conv" attributes {rawAnnotations = [
    {class = "norvex.ConventionAnnotation", target = "~Conv|Conv>p", convention = "scalarized"},
    {class = "norvex.ConventionAnnotation", target = "~Conv|Conv/c:Child", convention = "scalarized"},
    {class = "norvex.ConventionAnnotation", target = "~Conv|Conv", convention = "Scalarized"},
    {class = "norvex.ConventionAnnotation", target = "~Conv|Conv>w", convention = "scalarized"}]} {
  // expected-error @below {{circuit.ConventionAnnotation must target a module object}}
  // expected-error @below {{circuit.ConventionAnnotation unknown convention Scalarized}}
  firrtl.module @Conv(input %p: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
    // expected-error @below {{circuit.ConventionAnnotation can only target to a module or extmodule}}
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  // expected-error @below {{circuit.ConventionAnnotation must be local}}
  firrtl.module private @Child() {}
}

// -----

// The deprecated classes warn even when they then fail.
// expected-error @below {{Unable to apply annotation: {class = "varnel.enterprise.firrtl.FullAsyncResetAnnotation", target = "~Reset|Reset/c:Child>r"}}}
// expected-error @below {{Unable to apply annotation: {class = "varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation", target = "~Reset|Reset>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation", target = "~Reset|Reset>w"}}}
firrtl.circuit "Reset" attributes {rawAnnotations = [
    {class = "varnel.enterprise.firrtl.FullAsyncResetAnnotation", target = "~Reset|Reset/c:Child>r"},
    {class = "varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation", target = "~Reset|Reset>p"},
    {class = "varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation", target = "~Reset|Reset>w"}]} {
  // expected-warning @below {{'varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation' is deprecated, use 'norvex.ExcludeFromFullResetAnnotation' instead}}
  firrtl.module @Reset(input %p: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
    // expected-warning @below {{'varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation' is deprecated, use 'norvex.ExcludeFromFullResetAnnotation' instead}}
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @Child() {
    // expected-warning @below {{'varnel.enterprise.firrtl.FullAsyncResetAnnotation' is deprecated, use 'norvex.FullResetAnnotation' instead}}
    // expected-error @below {{is targeted by a non-local annotation "norvex.FullResetAnnotation" with target "~Reset|Reset/c:Child>r", but this annotation cannot be non-local}}
    // expected-note @below {{see current annotation: {class = "norvex.FullResetAnnotation", resetType = "async", target = "~Reset|Reset/c:Child>r"}}}
    %r = firrtl.wire "r" : !firrtl.AsyncReset
  }
}

// -----

// expected-error @below {{has a "firrtl.annotations.LoadMemoryAnnotation" annotation which is non-local, but this annotation is not allowed to be non-local}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.annotations.LoadMemoryAnnotation", fileName = "f", hexOrBinary = "h", target = "~Load|Load/c:Child>m"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.annotations.LoadMemoryAnnotation", fileName = "f", hexOrBinary = "h", target = "~Load|Load>w"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.annotations.LoadMemoryAnnotation", fileName = "f", hexOrBinary = "hex", target = "~Load|Load>m"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.annotations.LoadMemoryAnnotation", filename = "f", hexOrBinary = "h", target = "~Load|Load>m"}}}
// expected-error @below {{Unable to apply annotation: {class = "firrtl.annotations.MemoryFileInlineAnnotation", fileName = "f", hexOrBinary = "h", target = "~Load|Load>m"}}}
firrtl.circuit "Load" attributes {rawAnnotations = [
    {class = "firrtl.annotations.LoadMemoryAnnotation", target = "~Load|Load/c:Child>m", fileName = "f", hexOrBinary = "h"},
    {class = "firrtl.annotations.LoadMemoryAnnotation", target = "~Load|Load>w", fileName = "f", hexOrBinary = "h"},
    {class = "firrtl.annotations.LoadMemoryAnnotation", target = "~Load|Load>m", fileName = "f", hexOrBinary = "hex"},
    {class = "firrtl.annotations.LoadMemoryAnnotation", target = "~Load|Load>m", filename = "f", hexOrBinary = "h"},
    {class = "firrtl.annotations.MemoryFileInlineAnnotation", target = "~Load|Load>m", fileName = "f", hexOrBinary = "h"}]} {
  firrtl.module @Load() {
    firrtl.instance "c" @Child()
    // expected-error @below {{can only apply a load memory annotation to a memory}}
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    // expected-error @below {{has memory initialization annotation with invalid format, 'hexOrBinary' field must be either 'h' or 'b'}}
    // expected-note @below {{the full annotation is: {class = "firrtl.annotations.LoadMemoryAnnotation", fileName = "f", hexOrBinary = "hex", target = "~Load|Load>m"}}}
    // expected-error @below {{Annotation 'firrtl.annotations.LoadMemoryAnnotation' did not contain required key 'fileName'.}}
    // expected-note @below {{The full Annotation is reproduced here: {class = "firrtl.annotations.LoadMemoryAnnotation", filename = "f", hexOrBinary = "h", target = "~Load|Load>m"}}}
    // expected-error @below {{Annotation 'firrtl.annotations.MemoryFileInlineAnnotation' did not contain required key 'filename'.}}
    // expected-note @below {{The full Annotation is reproduced here: {class = "firrtl.annotations.MemoryFileInlineAnnotation", fileName = "f", hexOrBinary = "h", target = "~Load|Load>m"}}}
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<16, UInt<8>>
  }
  firrtl.module private @Child() {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<16, UInt<8>>
  }
}

// -----

// expected-error @below {{Unable to apply annotation: {class = "varnel.enterprise.firrtl.MarkDUTAnnotation", target = "~Dut|Dut/c:Child"}}}
// expected-error @below {{Unable to apply annotation: {class = "varnel.enterprise.firrtl.MarkDUTAnnotation", target = "~Dut|Dut>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "chisel3.ModulePrefixAnnotation", prefix = "P", target = "~Dut|Dut>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "chisel3.ModulePrefixAnnotation", prefix = "P", target = "~Dut|Dut>w"}}}
// expected-error @below {{Unable to apply annotation: {class = "chisel3.ModulePrefixAnnotation", prefix = "P", target = "~Dut|Dut/c:Child>m"}}}
// expected-error @below {{Unable to apply annotation: {class = "chisel3.ModulePrefixAnnotation", target = "~Dut|Dut>m"}}}
firrtl.circuit "Dut" attributes {rawAnnotations = [
    {class = "varnel.enterprise.firrtl.MarkDUTAnnotation", target = "~Dut|Dut/c:Child"},
    {class = "varnel.enterprise.firrtl.MarkDUTAnnotation", target = "~Dut|Dut>p"},
    {class = "chisel3.ModulePrefixAnnotation", target = "~Dut|Dut>p", prefix = "P"},
    {class = "chisel3.ModulePrefixAnnotation", target = "~Dut|Dut>w", prefix = "P"},
    {class = "chisel3.ModulePrefixAnnotation", target = "~Dut|Dut/c:Child>m", prefix = "P"},
    {class = "chisel3.ModulePrefixAnnotation", target = "~Dut|Dut>m"}]} {
  // expected-error @below {{can only target to a module}}
  // expected-error @below {{chisel3.ModulePrefixAnnotation must target an operation}}
  firrtl.module @Dut(input %p: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
    // expected-error @below {{chisel3.ModulePrefixAnnotation must target a memory operation}}
    %w = firrtl.wire "w" : !firrtl.UInt<1>
    // expected-error @below {{Annotation 'chisel3.ModulePrefixAnnotation' did not contain required key 'prefix'.}}
    // expected-note @below {{The full Annotation is reproduced here: {class = "chisel3.ModulePrefixAnnotation", target = "~Dut|Dut>m"}}}
    %m = chirrtl.seqmem "m" ruw undefined : !chirrtl.CMemory<16, UInt<8>>
  }
  // expected-error @below {{must be local}}
  firrtl.module private @Child() {
    // expected-error @below {{chisel3.ModulePrefixAnnotation must be local}}
    %m = chirrtl.seqmem "m" ruw undefined : !chirrtl.CMemory<16, UInt<8>>
  }
}

// -----

// expected-error @below {{Unable to apply annotation: {class = "norvex.OutputDirAnnotation", dirname = "d", target = "~Out|Out>p"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.OutputDirAnnotation", dirname = "d", target = "~Out|Out/c:Child"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.OutputDirAnnotation", dirname = "d", target = "~Out|Ext"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.OutputDirAnnotation", dirname = "d", target = "~Out|Private"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.OutputDirAnnotation", dirname = "again", target = "~Out|Out"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.OutputDirAnnotation", dirname = "", target = "~Out|Other"}}}
// expected-error @below {{Unable to apply annotation: {class = "norvex.OutputDirAnnotation", target = "~Out|Other"}}}
firrtl.circuit "Out" attributes {rawAnnotations = [
    {class = "norvex.OutputDirAnnotation", target = "~Out|Out>p", dirname = "d"},
    {class = "norvex.OutputDirAnnotation", target = "~Out|Out/c:Child", dirname = "d"},
    {class = "norvex.OutputDirAnnotation", target = "~Out|Ext", dirname = "d"},
    {class = "norvex.OutputDirAnnotation", target = "~Out|Private", dirname = "d"},
    {class = "norvex.OutputDirAnnotation", target = "~Out|Out", dirname = "first"},
    {class = "norvex.OutputDirAnnotation", target = "~Out|Out", dirname = "again"},
    {class = "norvex.OutputDirAnnotation", target = "~Out|Other", dirname = ""},
    {class = "norvex.OutputDirAnnotation", target = "~Out|Other"}]} {
  // expected-error @below {{norvex.OutputDirAnnotation must target a module}}
  // expected-error @below {{norvex.OutputDirAnnotation target already has an output file}}
  firrtl.module @Out(input %p: !firrtl.UInt<1>) {
    firrtl.instance "c" @Child()
  }
  // expected-error @below {{norvex.OutputDirAnnotation must be local}}
  firrtl.module @Child() {}
  // expected-error @below {{norvex.OutputDirAnnotation must target a module}}
  firrtl.extmodule @Ext()
  // expected-error @below {{norvex.OutputDirAnnotation must target a public module}}
  firrtl.module private @Private() {}
  // expected-error @below {{norvex.OutputDirAnnotation dirname must not be empty}}
  // expected-error @below {{Annotation 'norvex.OutputDirAnnotation' did not contain required key 'dirname'.}}
  // expected-note @below {{The full Annotation is reproduced here: {class = "norvex.OutputDirAnnotation", target = "~Out|Other"}}}
  firrtl.module @Other() {}
}
