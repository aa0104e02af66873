// The README's example: the shipped circuit along the whole main road, its
// circuit passes and then the metadata pass, as scripts/example.sh runs it. The output verifies,
// is the same with and without threads, and every JSON side file parses.
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road), %end-of-road)' -o %t.out 2>&1 | count 0
// RUN: FileCheck %s < %t.out
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %S/../../examples/example.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(%road), %end-of-road)' | cmp - %t.out
// RUN: python3 %S/emit-metadata-files.py %t.out | FileCheck %s --check-prefix=JSON

// JSON: json dut_blackboxes.json
// JSON-NEXT: json metadata/seq_mems.json
// JSON-NEXT: json retime_modules.json
// JSON-NEXT: json testharness_blackboxes.json

// Annotations attached (the full-reset ones consumed by the compatibility
// fixes), widths and resets inferred, the reset port added to Child.
// CHECK-NOT: rawAnnotations
// CHECK-NOT: FullResetAnnotation
// The probe Top reads in its bind-layer block becomes a hierarchical
// reference to each Child's "sum", read in the module the block became.
// CHECK: hw.hierpath private @xmrPath [@Top::@left, @Child::@sum]
// CHECK-NEXT: hw.hierpath private @xmrPath_0 [@Top::@right, @Child::@sum]
// CHECK: firrtl.module private @Top_Verification() {
// CHECK-NEXT: firrtl.xmr.deref @xmrPath : !firrtl.UInt<9>
// CHECK-NEXT: firrtl.xmr.deref @xmrPath_0 : !firrtl.UInt<9>
// CHECK: firrtl.module @Top(input %clock: !firrtl.Clock, input %reset: !firrtl.AsyncReset, input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<10>, output %io_seen: !firrtl.UInt<9>, input %io_ready: !firrtl.UInt<1>, output %memout: !firrtl.UInt<8>, output %metadataObj: !firrtl.AnyRef) {
// CHECK: firrtl.instance "left" @Child(input reset: !firrtl.AsyncReset, input clock: !firrtl.Clock, input rst: !firrtl.AsyncReset, input x: !firrtl.UInt<8>, output y: !firrtl.UInt<9>, output h_0: !firrtl.UInt<9>, output h_1: !firrtl.UInt<9>, output mem: !firrtl.UInt<8>, input sram_0_extra: !firrtl.UInt<4> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]) sym @left
// CHECK: firrtl.matchingconnect %left.reset, %reset : !firrtl.AsyncReset
// The dynamic read of the vector is a multiplexer over its elements.
// CHECK: firrtl.multibitmux %io_ready, %left.h_1, %left.h_0
// The bound module is instantiated unprinted and bound from its own file.
// CHECK: firrtl.instance "verification" droppable @Top_Verification() sym @verification doNotPrint
// The metadata object is exposed on the top module, assigned last.
// CHECK-NEXT: %varnel_metadata = firrtl.object "varnel_metadata"
// CHECK-NEXT: %[[ANY:.+]] = firrtl.object.anyref_cast %varnel_metadata
// CHECK-NEXT: firrtl.prop.assign %metadataObj, %[[ANY]] : !firrtl.AnyRef
// CHECK-NEXT: }
// CHECK: emit.file "layers-Top-Verification.sv" {
// CHECK: firrtl.bind #hw.innerref<@Top::@verification>
// CHECK-NOT: firrtl.layer
// CHECK-NOT: Probe<
// The sequential memory becomes a wrapper around a memory module with the
// extra port, threaded up to the design under test (Child, which stays
// public as the design).
// CHECK: firrtl.module private @table(
// CHECK: firrtl.memmodule private @table_ext(
// CHECK: firrtl.module @Child(input %reset: !firrtl.AsyncReset, input %clock: !firrtl.Clock, input %rst: !firrtl.AsyncReset, input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<9>, output %h_0: !firrtl.UInt<9>, output %h_1: !firrtl.UInt<9>, output %mem: !firrtl.UInt<8>, input %sram_0_extra: !firrtl.UInt<4> annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]) attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
// The "sum" wire became a node and kept its DontTouch annotation.
// CHECK: %sum = firrtl.node "sum" %{{.+}} annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK: %q = firrtl.regreset "q" clock %clock reset %rst init %{{.+}} {firrtl.random_init_start = 0 : ui64} : !firrtl.AsyncReset, !firrtl.UInt<1> -> !firrtl.UInt<9>
// The when became a multiplexer under last-connect semantics.
// CHECK: %[[ODD:.+]] = firrtl.bits %x, 0, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
// CHECK-NEXT: %[[MUX:.+]] = firrtl.mux %[[ODD]], %x, %sum
// CHECK-NEXT: firrtl.connect %q, %[[MUX]]
// CHECK-NOT: firrtl.when
// Const is dropped from the types.
// CHECK: %last = firrtl.regreset "last" clock %clock reset %reset init %{{.+}} {firrtl.random_init_start = 9 : ui64} : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
// CHECK-NOT: const.
// CHECK: %filter.in = firrtl.instance "filter" @Filter(input in: !firrtl.UInt<8>)
// CHECK: %hist_0 = firrtl.wire "hist_0" : !firrtl.UInt<9>
// CHECK: %hist_1 = firrtl.node "hist_1" %sum annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<9>
// CHECK-NOT: firrtl.invalidvalue
// The inline-layer block is guarded by the layer's macro at the end of Child.
// CHECK: sv.ifdef @layer$Debug {
// CHECK-NEXT: %[[DELTA:.+]] = firrtl.xor %q, %x : (!firrtl.UInt<9>, !firrtl.UInt<8>) -> !firrtl.UInt<9>
// CHECK-NEXT: %qDelta = firrtl.node "qDelta" %[[DELTA]] : !firrtl.UInt<9>
// CHECK-NEXT: }
// CHECK-NEXT: }
// The extra-port listing file names the memory through a path from the
// design under test.
// CHECK: emit.file "metadata/sram.txt" {
// CHECK-NEXT{LITERAL}: sv.verbatim "0 -> {{0}}.{{1}}\0A" symbols [@Child, @nla]
// The metadata files: the retimed design module, the black box of the design
// with its library, none in the test harness, the memory in the JSON list and
// the configuration file.
// CHECK: firrtl.class @RetimeModulesMetadata(
// CHECK: emit.file "retime_modules.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  \22{{0}}\22\0A]" symbols [@Child]
// CHECK: emit.file "testharness_blackboxes.json" {
// CHECK-NEXT: emit.verbatim "[]"
// CHECK: emit.file "dut_blackboxes.json" {
// CHECK-NEXT: emit.verbatim "[\0A  \22FilterBlackBox\22,\0A  \22filter_lib.v\22\0A]"
// CHECK: emit.file "metadata/seq_mems.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  {\0A    \22module_name\22: \22{{0}}\22,\0A    \22depth\22: 16,
// CHECK: emit.file "mems.conf" {
// CHECK-NEXT{LITERAL}: sv.verbatim "name {{0}} depth 16 width 8 ports write,read ruw old\0A" symbols [@table_ext]
// CHECK: firrtl.class @Varnel_Metadata(output %blackbox_field_0: {{.*}}, output %memory_field_1: {{.*}}, output %retime_field_2: {{.*}})
