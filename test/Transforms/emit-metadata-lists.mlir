// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl-emit-metadata)' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-emit-metadata)' | FileCheck %s

// Retime modules are listed in body order as symbols; one outside the
// design loses its mark but is not listed; without the file annotation the
// marks stay.
// CHECK-LABEL: firrtl.circuit "Retime"
// CHECK:       firrtl.module private @Z() {
// CHECK:       firrtl.module private @Out() {
// CHECK:       firrtl.module private @A() {
// CHECK:       firrtl.class @RetimeModulesMetadata(output %Z_field: {{.*}}, output %A_field: {{.*}})
// CHECK:       emit.file "dir/retime.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  \22{{0}}\22,\0A  \22{{1}}\22\0A]" symbols [@Z, @A]
// CHECK-NEXT:  }
firrtl.circuit "Retime" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "dir/retime.json"}]} {
  firrtl.module private @Z() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]} {}
  firrtl.module private @Out() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]} {}
  firrtl.module private @A() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}, {class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]} {}
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "z" @Z()
    firrtl.instance "a" @A()
  }
  firrtl.module @Retime() {
    firrtl.instance "dut" @DUT()
    firrtl.instance "out" @Out()
  }
}

// -----

// CHECK-LABEL: firrtl.circuit "NoneInDesign"
// CHECK:       emit.file "retime.json" {
// CHECK-NEXT:    sv.verbatim "[]"
// CHECK-NEXT:  }
// CHECK-NOT:   RetimeModulesSchema
firrtl.circuit "NoneInDesign" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "retime.json"}]} {
  firrtl.module @NoneInDesign() {}
}

// -----

// CHECK-LABEL: firrtl.circuit "Unrequested"
// CHECK:       firrtl.module @Unrequested() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]}
// CHECK-NOT:   emit.file
firrtl.circuit "Unrequested" {
  firrtl.module @Unrequested() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]} {}
}

// -----

// Black-box lists are sorted and de-duplicated; the test-harness file comes
// first. An inline black box is listed only through its libraries; one
// without a defname never; one used inside and outside counts as inside.
// CHECK-LABEL: firrtl.circuit "BB"
// CHECK:       firrtl.extmodule private @Lib() defname "Lib" attributes {annotations = [{class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", libraries = ["libA", 5, "Lib", "lib"]}]}
// One object-model entry per defname, in body order.
// CHECK:       firrtl.class @MorvaneBlackBoxMetadata(output %In1_field: {{.*}}, output %Both_field: {{.*}}, output %Lib_field: {{.*}}, output %Inline_field: {{.*}}, output %Out_field: {{.*}})
// CHECK-NEXT:    firrtl.string "In"
// CHECK-NEXT:    firrtl.bool true
// CHECK:         [[LIB:%.+]] = firrtl.string "Lib"
// CHECK-NEXT:    firrtl.bool true
// CHECK-NEXT:    [[A:%.+]] = firrtl.string "libA"
// CHECK-NEXT:    [[L:%.+]] = firrtl.string "lib"
// CHECK-NEXT:    firrtl.list.create [[LIB]], [[A]], [[LIB]], [[L]] :
// CHECK:         firrtl.string "Out"
// CHECK-NEXT:    firrtl.bool false
// CHECK:       emit.file "test/bb.json" {
// CHECK-NEXT:    emit.verbatim "[\0A  \22Out\22,\0A  \22lib\22\0A]"
// CHECK-NEXT:  }
// CHECK-NEXT:  emit.file "dut/bb.json" {
// CHECK-NEXT:    emit.verbatim "[\0A  \22Both\22,\0A  \22In\22,\0A  \22Lib\22,\0A  \22inline_lib\22,\0A  \22lib\22,\0A  \22libA\22\0A]"
// CHECK-NEXT:  }
firrtl.circuit "BB" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", filename = "dut/bb.json"},
    {class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", filename = "test/bb.json"}]} {
  firrtl.extmodule private @In1() attributes {defname = "In"}
  firrtl.extmodule private @In2() attributes {defname = "In"}
  firrtl.extmodule private @Both() attributes {defname = "Both"}
  firrtl.extmodule private @Lib() attributes {defname = "Lib", annotations = [{class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", libraries = ["libA", 5, "Lib", "lib"]}]}
  firrtl.extmodule private @Inline() attributes {defname = "Inline", annotations = [{class = "firrtl.transforms.BlackBoxInlineAnno"}, {class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", libraries = ["inline_lib"]}]}
  firrtl.extmodule private @NoDef() attributes {annotations = [{class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", libraries = ["nodef_lib"]}]}
  firrtl.extmodule private @Marked() attributes {defname = "Marked", annotations = [{class = "firrtl.transforms.BlackBox"}]}
  firrtl.extmodule private @Out() attributes {defname = "Out", annotations = [{class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", libraries = ["lib"]}]}
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "i1" @In1()
    firrtl.instance "i2" @In2()
    firrtl.instance "both" @Both()
    firrtl.instance "lib" @Lib()
    firrtl.instance "inline" @Inline()
    firrtl.instance "nodef" @NoDef()
    firrtl.instance "marked" @Marked()
  }
  firrtl.module @BB() {
    firrtl.instance "dut" @DUT()
    firrtl.instance "both" @Both()
    firrtl.instance "out" @Out()
  }
}

// -----

// Only the test-harness list is requested; the object model still records
// black boxes inside and outside the design.
// CHECK-LABEL: firrtl.circuit "OnlyTest"
// CHECK:       firrtl.class @MorvaneBlackBoxMetadata(output %In_field: {{.*}}, output %Out_field: {{.*}})
// CHECK:       emit.file "th.json" {
// CHECK-NEXT:    emit.verbatim "[\0A  \22Out\22\0A]"
// CHECK-NEXT:  }
// CHECK-NOT:   emit.file
firrtl.circuit "OnlyTest" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", filename = "th.json"}]} {
  firrtl.extmodule private @In() attributes {defname = "In"}
  firrtl.extmodule private @Out() attributes {defname = "Out"}
  firrtl.module private @DUT() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "in" @In()
  }
  firrtl.module @OnlyTest() {
    firrtl.instance "dut" @DUT()
    firrtl.instance "out" @Out()
  }
}

// -----

// A marked class loses its mark and is not listed.
// CHECK-LABEL: firrtl.circuit "MarkedClass"
// CHECK:       firrtl.class @C() {
// CHECK:       emit.file "r.json" {
// CHECK-NEXT:    sv.verbatim "[]"
firrtl.circuit "MarkedClass" attributes {annotations = [
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "r.json"}]} {
  firrtl.class @C() attributes {annotations = [{class = "freechips.rocketchip.util.RetimeModuleAnnotation"}]} {}
  firrtl.module @MarkedClass() {}
}
