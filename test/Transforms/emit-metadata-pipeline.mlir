// The metadata pass after the main road, at the builtin.module level, on the
// extended example and on a generated circuit with memory modules, retime
// marks and external modules inside and outside the design (with libraries,
// and under a layer). The outputs verify, are the same without threads,
// every JSON file parses, and the generated circuit gets one JSON entry per
// memory in the design with non-zero latencies and one configuration line
// per such memory anywhere.
// RUN: norvex-opt %S/Inputs/emit-metadata-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(%road), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' -o %t.example
// RUN: norvex-opt %t.example -o /dev/null
// RUN: norvex-opt %S/Inputs/emit-metadata-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(%road), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | cmp - %t.example
// RUN: python3 %S/emit-metadata-files.py %t.example | FileCheck %s --check-prefix=JSON
// RUN: FileCheck %s < %t.example
// RUN: python3 %S/../../bench/gen-circuit.py 0.4 --metadata --wiring 0 --memories 0 > %t.gen.mlir
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' -o %t.gen.out
// RUN: norvex-opt %t.gen.out -o /dev/null
// RUN: norvex-opt %t.gen.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(%road), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | cmp - %t.gen.out
// RUN: python3 %S/emit-metadata-files.py %t.gen.out %t.gen.mlir | FileCheck %s --check-prefix=GEN

// JSON: json dut_blackboxes.json
// JSON: json metadata/seq_mems.json
// JSON: json retime_modules.json
// JSON: json testharness_blackboxes.json

// GEN: json metadata/seq_mems.json
// GEN: counts

// CHECK: firrtl.module @Top({{.*}}, output %metadataObj: !firrtl.AnyRef)
// CHECK:      emit.file "retime_modules.json" {
// CHECK-NEXT{LITERAL}: sv.verbatim "[\0A  \22{{0}}\22\0A]" symbols [@Child]
// CHECK:      emit.file "testharness_blackboxes.json" {
// CHECK-NEXT:   emit.verbatim "[]"
// CHECK:      emit.file "dut_blackboxes.json" {
// CHECK-NEXT:   emit.verbatim "[\0A  \22ExtBlackBox\22,\0A  \22ext_lib.v\22\0A]"
// CHECK:      emit.file "metadata/seq_mems.json" {
// CHECK-NEXT:   sv.verbatim "[]"
// CHECK:      firrtl.class @Varnel_Metadata(output %blackbox_field_0: {{.*}}, output %retime_field_1: {{.*}})
