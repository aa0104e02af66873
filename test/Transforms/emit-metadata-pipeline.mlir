// The metadata pass after the main road, at the builtin.module level, on a
// generated circuit with memory modules, retime marks and external modules
// inside and outside the design (with libraries, and under a layer). The
// output verifies, is the same without threads, every JSON file parses, and
// it gets one JSON entry per memory in the design with non-zero latencies
// and one configuration line per such memory anywhere. (The example takes
// the same road in example-pipeline.mlir.)
// RUN: python3 %S/../../bench/gen-circuit.py 0.4 --metadata --wiring 0 --memories 0 > %t.gen.mlir
// RUN: norvex-opt %t.gen.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' -o %t.gen.out
// RUN: norvex-opt %t.gen.out -o /dev/null
// RUN: norvex-opt %t.gen.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(%road), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' | cmp - %t.gen.out
// RUN: python3 %S/emit-metadata-files.py %t.gen.out %t.gen.mlir | FileCheck %s --check-prefix=GEN

// GEN: json metadata/seq_mems.json
// GEN: counts
