// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-add-seqmem-ports))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-add-seqmem-ports))'

// expected-error @below {{MetadataDirAnnotation requires field 'dirname' of string type}}
firrtl.circuit "DirType" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = 1 : i64}]} {
  firrtl.module @DirType() {}
}

// -----

// The file lies below the output directory: neither the directory nor the
// file name may be absolute or climb out with "..". The directory is only
// checked when the file is asked for.
// expected-error @below {{MetadataDirAnnotation field 'dirname' must be a relative path without '..' components}}
firrtl.circuit "DirAbsolute" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = "/etc"},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "x.txt"}]} {
  firrtl.module @DirAbsolute() {}
}

// -----

// expected-error @below {{MetadataDirAnnotation field 'dirname' must be a relative path without '..' components}}
firrtl.circuit "DirUp" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "x.txt"},
  {class = "varnel.enterprise.firrtl.MetadataDirAnnotation", dirname = "a/../../b"}]} {
  firrtl.module @DirUp() {}
}

// -----

// expected-error @below {{AddSeqMemPortsFileAnnotation field 'filename' must be a non-empty relative path without '..' components}}
firrtl.circuit "FileAbsolute" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "/tmp/x.txt"}]} {
  firrtl.module @FileAbsolute() {}
}

// -----

// expected-error @below {{AddSeqMemPortsFileAnnotation field 'filename' must be a non-empty relative path without '..' components}}
firrtl.circuit "FileUp" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "../x.txt"}]} {
  firrtl.module @FileUp() {}
}

// -----

// expected-error @below {{AddSeqMemPortsFileAnnotation field 'filename' must be a non-empty relative path without '..' components}}
firrtl.circuit "FileEmpty" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = ""}]} {
  firrtl.module @FileEmpty() {}
}

// -----

// expected-error @below {{AddSeqMemPortsFileAnnotation requires field 'filename' of string type}}
firrtl.circuit "FileType" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation"}]} {
  firrtl.module @FileType() {}
}

// -----

// Only the first error is reported; later annotations stay unprocessed.
// expected-error @below {{circuit has two AddSeqMemPortsFileAnnotation annotations}}
firrtl.circuit "TwoFiles" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "a.txt"},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "b.txt"},
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", input = true, width = 1 : i64}]} {
  firrtl.module @TwoFiles() {}
}

// -----

// expected-error @below {{AddSeqMemPortAnnotation requires field 'name' of string type}}
firrtl.circuit "Name" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", input = true, width = 1 : i64}]} {
  firrtl.module @Name() {}
}

// -----

// expected-error @below {{AddSeqMemPortAnnotation requires field 'input' of boolean type}}
firrtl.circuit "Input" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = 1 : i64, width = 1 : i64}]} {
  firrtl.module @Input() {}
}

// -----

// expected-error @below {{AddSeqMemPortAnnotation requires field 'width' of integer type}}
firrtl.circuit "Width" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = true, width = "1"}]} {
  firrtl.module @Width() {}
}

// -----

// A width must fit a port width, not wrap to another one.
// expected-error @below {{AddSeqMemPortAnnotation field 'width' must be between 0 and 2147483647}}
firrtl.circuit "WidthNegative" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = true, width = -1 : i64}]} {
  firrtl.module @WidthNegative() {}
}

// -----

// expected-error @below {{AddSeqMemPortAnnotation field 'width' must be between 0 and 2147483647}}
firrtl.circuit "WidthLarge" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = true, width = 4294967297 : i64}]} {
  firrtl.module @WidthLarge() {}
}

// -----

// A memory module instantiated inside and outside the design: one note pair
// for an instance under a layer block, one note for an instance in a module
// also instantiated outside the design, none for an instance in the design.
firrtl.circuit "Mixed" attributes {annotations = [
  {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "a", input = true, width = 1 : i64}]} {
  firrtl.layer @L bind {}
  // expected-error @below {{'firrtl.memmodule' op cannot have ports added to it because it is instantiated both under and not under the design-under-test (DUT)}}
  firrtl.memmodule @M(input R0_addr: !firrtl.UInt<1>) <depth 2, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.module @Shared() {
    // expected-note @below {{this instance is inside a module that is instantiated outside the design}}
    %m.R0_addr = firrtl.instance "m" @M(input R0_addr: !firrtl.UInt<1>)
  }
  firrtl.module @Dut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    %m.R0_addr = firrtl.instance "m" @M(input R0_addr: !firrtl.UInt<1>)
    firrtl.instance "s" @Shared()
    // expected-note @below {{the innermost layer block is here}}
    firrtl.layerblock @L {
      // expected-note @below {{this instance is under a layer block}}
      %l.R0_addr = firrtl.instance "l" @M(input R0_addr: !firrtl.UInt<1>)
    }
  }
  firrtl.module @Mixed() {
    firrtl.instance "dut" @Dut()
    firrtl.instance "s" @Shared()
  }
}
