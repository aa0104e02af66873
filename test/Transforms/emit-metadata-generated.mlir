// The metadata pass after the memory road, at the builtin.module level, on
// the generated memory circuit with retime marks and external modules in the
// design, outside it, under a layer in it and in both (bench/gen-circuit.py
// --memory-design --metadata). The output verifies and is the same without
// threads; every JSON file parses; seq_mems.json has one entry per memory
// module of the design, one hierarchy string per sequential memory in it,
// and mems.conf one line per memory module; the retime
// and black-box lists hold exactly what the generator's METADATA-LISTS line
// expects (design membership, layers, libraries, sorting, de-duplication).
// RUN: python3 %S/../../bench/gen-circuit.py 1 --memory-design --metadata > %t.mlir
// RUN: norvex-opt %t.mlir -o %t.out --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory), firrtl-lower-memory, firrtl-mem-to-reg-of-vec, firrtl-add-seqmem-ports), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})'
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory), firrtl-lower-memory, firrtl-mem-to-reg-of-vec, firrtl-add-seqmem-ports), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | cmp - %t.out
// RUN: python3 %S/emit-metadata-files.py %t.out %t.mlir | FileCheck %s --check-prefix=FILES
// RUN: FileCheck %s < %t.out

// FILES: json dut_blackboxes.json
// FILES: json metadata/seq_mems.json
// FILES: json retime_modules.json
// FILES: json testharness_blackboxes.json
// FILES: counts 5 11
// FILES: hierarchy 127
// FILES: list dut_blackboxes.json 7
// FILES: list retime_modules.json 30
// FILES: list testharness_blackboxes.json 7

// The DUT instance is tracked through its own path; the top module exposes
// the metadata object on its last port.
// CHECK: hw.hierpath private @dutNLA [@Top::@dut]
// CHECK: firrtl.module @Top({{.*}}, output %rdata: !firrtl.UInt<16>, output %metadataObj: !firrtl.AnyRef) {
// CHECK: %varnel_metadata = firrtl.object "varnel_metadata"
// CHECK-NEXT: %[[CAST:.+]] = firrtl.object.anyref_cast %varnel_metadata
// CHECK-NEXT: firrtl.prop.assign %metadataObj, %[[CAST]] : !firrtl.AnyRef
// CHECK-NEXT: }

// The retime list: Dut first, MetaBoth (also instantiated in Top) last;
// neither Top, the Outside modules nor MetaLayered (only under a layer).
// CHECK: emit.file "retime_modules.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  \22{{0}}\22,\0A  \22{{1}}\22,
// CHECK-SAME: symbols [@Dut, @M4, @M13,
// CHECK-SAME: @M247, @MetaBoth]

// One object-model entry per defname (MetaExt0 to MetaExt4, not the later
// modules sharing them, nor the module without a defname); an instance only
// under a layer is outside the design, one in and one out of it is inside.
// CHECK: firrtl.class @MorvaneBlackBoxMetadata(output %MetaExt0_field:
// CHECK-SAME: output %MetaExt4_field: {{[^%]*}}) {
// CHECK: firrtl.prop.assign %MetaExt0_field, %MetaExt0
// CHECK-NEXT: firrtl.string "MetaBB1"
// CHECK-NEXT: firrtl.bool false
// CHECK-NEXT: firrtl.list.create
// CHECK-NEXT: %MetaExt1 = firrtl.object "MetaExt1"
// CHECK: firrtl.prop.assign %MetaExt2_field, %MetaExt2
// CHECK-NEXT: firrtl.string "MetaBB3"
// CHECK-NEXT: firrtl.bool true
// CHECK-NEXT: firrtl.string "lib3.v"
// CHECK-NEXT: firrtl.string "MetaBB4"
// CHECK-NEXT: firrtl.list.create
// CHECK-NEXT: %MetaExt3 = firrtl.object "MetaExt3"
// CHECK: emit.file "testharness_blackboxes.json" {
// CHECK-NEXT: emit.verbatim "[\0A  \22MetaBB0\22,\0A  \22MetaBB1\22,\0A  \22MetaBB2\22,\0A  \22MetaBB3\22,\0A  \22MetaBB4\22,\0A  \22lib0.v\22,\0A  \22lib1.v\22\0A]"
// CHECK: emit.file "dut_blackboxes.json" {
// CHECK-NEXT: emit.verbatim "[\0A  \22MetaBB0\22,\0A  \22MetaBB1\22,\0A  \22MetaBB2\22,\0A  \22MetaBB3\22,\0A  \22MetaBB4\22,\0A  \22lib2.v\22,\0A  \22lib3.v\22\0A]"

// Memory files: the first memory's paths run from the DUT through the
// "memHier" paths; every configured memory has its own symbol.
// CHECK: emit.file "metadata/seq_mems.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  {\0A    \22module_name\22: \22{{0}}\22,\0A    \22depth\22: 16,
// CHECK-SAME{LITERAL}: \22hierarchy\22: [\0A      \22{{1}}.{{2}}.mem_ext\22,\0A      \22{{1}}.{{3}}.mem_ext\22
// CHECK-SAME: symbols [@mem_ext, @Dut, @memHier, @memHier_0,
// CHECK: emit.file "mems.conf" {
// CHECK-NEXT{LITERAL}: sv.verbatim "name {{0}} depth 16 width 8 ports write,read\0Aname {{1}} depth 32 width 8 ports write,read\0A
// CHECK-SAME: symbols [@mem_ext, @mem_0_ext, @mem_1_ext,
// CHECK: firrtl.class @Varnel_Metadata(output %blackbox_field_0: {{.*}}, output %memory_field_1: {{.*}}, output %retime_field_2: {{.*}}, output %dutModulePath_field_3: !firrtl.List<Path>) {
