// Types nested as deep as the limit allows (bundles with flipped fields and
// vectors, 256 levels) parse, go through the passes, print and parse again in
// both forms. One level more is a parse error, however deep the input goes on,
// also when the inner types are written with the dialect prefix.
// RUN: python3 %S/../../../bench/deep-cases.py types 256 > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations,firrtl-infer-widths,firrtl-check-recursive-instantiation))' \
// RUN:   | norvex-opt --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../../../bench/deep-cases.py bundle 257 > %t.over.mlir
// RUN: not norvex-opt %t.over.mlir 2>&1 | FileCheck %s --check-prefix=TOO-DEEP
// RUN: python3 %S/../../../bench/deep-cases.py bundle 100000 > %t.far.mlir
// RUN: not norvex-opt %t.far.mlir 2>&1 | FileCheck %s --check-prefix=TOO-DEEP
// RUN: sed -e 's/Bundle</!firrtl.Bundle</g' -e 's/!firrtl.!firrtl/!firrtl/' %t.over.mlir > %t.prefixed.mlir
// RUN: not norvex-opt %t.prefixed.mlir 2>&1 | FileCheck %s --check-prefix=TOO-DEEP

// Every width was inferred, and the dont-touch reached the innermost field.
// CHECK-NOT: {{UInt[>,]}}
// CHECK: %w = firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation", norvex.fieldID = 256 : i32}]
// CHECK-NOT: {{UInt[>,]}}

// TOO-DEEP: error: type nesting exceeds the limit of 256 levels
// TOO-DEEP-NOT: error
