// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})'

// expected-error @below {{cannot process multiple circuit operations}}
firrtl.circuit "A" {
  firrtl.module @A() {}
}
// expected-note @below {{second circuit here}}
firrtl.circuit "B" {
  firrtl.module @B() {}
}

// -----

// expected-error @below {{more than one varnel.enterprise.firrtl.RetimeModulesAnnotation annotation attached}}
firrtl.circuit "Two" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "a.json"},
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "b.json"}]} {
  firrtl.module @Two() {}
}

// -----

// expected-error @below {{varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation requires a filename}}
firrtl.circuit "NoName" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", filename = 3}]} {
  firrtl.module @NoName() {}
}

// -----

// expected-error @below {{varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation requires a non-empty filename}}
firrtl.circuit "Empty" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", filename = ""}]} {
  firrtl.module @Empty() {}
}

// -----

// A list file name may not leave the output directory.
// expected-error @below {{varnel.enterprise.firrtl.RetimeModulesAnnotation filename must be a relative path without '..' components}}
firrtl.circuit "Abs" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "/etc/retime.json"}]} {
  firrtl.module @Abs() {}
}

// -----

// expected-error @below {{varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation filename must be a relative path without '..' components}}
firrtl.circuit "Up" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", filename = "lists/../../bb.json"}]} {
  firrtl.module @Up() {}
}

// -----

// Neither may the metadata directory.
// expected-error @below {{MetadataDirAnnotation field 'dirname' must be a relative path without '..' components}}
firrtl.circuit "Dir" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = "../out"}]} {
  firrtl.module @Dir() {}
}

// -----

// An extra port without its integer width is refused before any memory is
// described.
firrtl.circuit "Extra" {
  // expected-error @below {{'firrtl.memmodule' op has a malformed extraPorts entry; it needs a string 'name', a string 'direction' and an integer 'width'}}
  firrtl.memmodule private @m() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined> extraPorts [{name = "user", direction = "input", width = "4"}]
  firrtl.module @Extra() {
    firrtl.instance "m" @m()
  }
}

// -----

firrtl.circuit "NotDict" {
  // expected-error @below {{'firrtl.memmodule' op has a malformed extraPorts entry; it needs a string 'name', a string 'direction' and an integer 'width'}}
  firrtl.memmodule private @m() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined> extraPorts [{direction = "input", width = 4 : ui32}]
  firrtl.module @NotDict() {
    firrtl.instance "m" @m()
  }
}

// -----

// A bool is no integer width.
firrtl.circuit "BoolWidth" {
  // expected-error @below {{'firrtl.memmodule' op has a malformed extraPorts entry; it needs a string 'name', a string 'direction' and an integer 'width'}}
  firrtl.memmodule private @m() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined> extraPorts [{name = "user", direction = "input", width = true}]
  firrtl.module @BoolWidth() {
    firrtl.instance "m" @m()
  }
}

// -----

// A circuit that already holds a symbol of a metadata class's name.
// expected-error @below {{cannot create metadata class 'MemorySchema': the circuit already has a symbol of that name}}
firrtl.circuit "Clash" {
  firrtl.memmodule private @m() <depth 4, width 1, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module private @MemorySchema() {}
  firrtl.module @Clash() {
    firrtl.instance "m" @m()
    firrtl.instance "s" @MemorySchema()
  }
}

// -----

// expected-error @below {{cannot create metadata class 'Varnel_Metadata': the circuit already has a symbol of that name}}
firrtl.circuit "Again" {
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {}
  firrtl.class @Varnel_Metadata() {}
  firrtl.module @Again() {
    firrtl.instance "dut" @DUT()
  }
}
