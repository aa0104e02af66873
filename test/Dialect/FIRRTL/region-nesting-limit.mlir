// Regions nested as deep as the limit allows (2048 levels, the circuit's and
// the module's bodies included: 2046 whens or layer blocks in a module, 2047
// layer declarations in the circuit) parse, take the whole main road with the
// same output on one thread, and print and parse again in the generic form.
// One level more is a parse error; far deeper input meets the driver's
// bracket limit before the parser.
// RUN: python3 %S/../../../bench/deep-cases.py whens 2046 > %t.whens.mlir
// RUN: norvex-opt %t.whens.mlir --mlir-print-op-generic | norvex-opt -o /dev/null
// RUN: norvex-opt %t.whens.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road), %end-of-road)' -o %t.whens.out
// RUN: norvex-opt %t.whens.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(%road), %end-of-road)' | cmp - %t.whens.out
// RUN: FileCheck %s --check-prefix=WHENS < %t.whens.out
// RUN: python3 %S/../../../bench/deep-cases.py layers 2047 > %t.layers.mlir
// RUN: norvex-opt %t.layers.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road), %end-of-road)' | FileCheck %s --check-prefix=NO-LAYER
// RUN: python3 %S/../../../bench/deep-cases.py layerblocks 2046 > %t.blocks.mlir
// RUN: norvex-opt %t.blocks.mlir --pass-pipeline='builtin.module(firrtl.circuit(%road), %end-of-road)' | FileCheck %s --check-prefix=NO-LAYER
// RUN: python3 %S/../../../bench/deep-cases.py whens 2047 > %t.over.mlir
// RUN: not norvex-opt %t.over.mlir 2>&1 | FileCheck %s --check-prefix=TOO-DEEP
// RUN: python3 %S/../../../bench/deep-cases.py whens 100000 > %t.far.mlir
// RUN: not norvex-opt %t.far.mlir 2>&1 | FileCheck %s --check-prefix=FAR
// RUN: python3 %S/../../../bench/deep-cases.py layers 2048 > %t.layers.over.mlir
// RUN: not norvex-opt %t.layers.over.mlir 2>&1 | FileCheck %s --check-prefix=TOO-DEEP
// RUN: python3 %S/../../../bench/deep-cases.py layerblocks 100000 > %t.blocks.far.mlir
// RUN: not norvex-opt %t.blocks.far.mlir 2>&1 | FileCheck %s --check-prefix=FAR

// The innermost connection wins whenever the condition holds.
// WHENS: firrtl.module @Top(input %c: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>)
// WHENS-NOT: firrtl.when

// NO-LAYER-NOT: firrtl.layer

// TOO-DEEP: error: custom op '{{firrtl.when|firrtl.layer|firrtl.layerblock}}' region nesting exceeds the limit of 2048 levels
// TOO-DEEP-NOT: error

// FAR: error: brackets nest deeper than 16384 levels
// FAR-NOT: error
