// Three hundred modules with nested bundle and vector ports with flips,
// instances, memories of bundle data, dynamic reads and writes, and
// annotations with field IDs (lower-types-scale.py).
// RUN: python3 %S/lower-types-scale.py 300 > %t.none.mlir
// RUN: norvex-opt %t.none.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' -o %t.none.out
// RUN: FileCheck %t.none.mlir < %t.none.out
// RUN: norvex-opt %t.none.out -o /dev/null
//
// Under "none" no bundle or vector remains, apart from the port bundles of
// the memories (which begin with addr).
// RUN: FileCheck %s --check-prefix=NOAGG < %t.none.out
// NOAGG: firrtl.circuit "Top"
// NOAGG-NOT: {{Bundle<([^a]|a[^d])|Vec<}}
//
// The output is the same with and without multithreading.
// RUN: norvex-opt %t.none.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' -o %t.none.seq
// RUN: diff %t.none.out %t.none.seq
//
// Under "all" the passive output bundle and the wire stay whole except in
// the scalarized module (ports) and the module with a scalarized body (body).
// RUN: python3 %S/lower-types-scale.py 300 --mode=all > %t.all.mlir
// RUN: norvex-opt %t.all.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}))' -o %t.all.out
// RUN: FileCheck %t.all.mlir < %t.all.out
// RUN: norvex-opt %t.all.out -o /dev/null
