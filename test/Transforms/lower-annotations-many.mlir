// RUN: python3 %S/Inputs/many-annotations.py 40 > %t.mlir
// RUN: norvex-opt %t.mlir --print-pass-counters \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' 2>%t.counters \
// RUN:   | FileCheck %t.mlir
// RUN: FileCheck %s < %t.counters

// Several hundred annotations of mixed classes (320 raw ones, 80 queued by
// the trace names), generated together with the lines that check where each
// lands: on modules, ports, wires and fields, memories, the circuit, and
// through 40 distinct hierarchical paths onto one shared leaf module.

// CHECK:      firrtl-lower-annotations num-added-annos = 80
// CHECK-NEXT: firrtl-lower-annotations num-annos = 400
// CHECK-NEXT: firrtl-lower-annotations num-raw-annos = 320
// CHECK-NEXT: firrtl-lower-annotations num-reused-hierpath = 0
// CHECK-NEXT: firrtl-lower-annotations num-unhandled-annos = 0
