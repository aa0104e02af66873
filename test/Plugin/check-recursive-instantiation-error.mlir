// REQUIRES: mlir-opt
// RUN: not %mlir_opt --load-dialect-plugin=%norvex_lib --load-pass-plugin=%norvex_lib \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-recursive-instantiation))' %s 2>&1 >/dev/null | FileCheck %s

// A recursive design makes the plugin's pass fail with its diagnostics.

// CHECK:     check-recursive-instantiation-error.mlir:[[# @LINE + 10]]:3: error: recursive instantiation
// CHECK-NOT: note:
// CHECK:     check-recursive-instantiation-error.mlir:[[# @LINE + 9]]:5: note: Child instantiates Top here
// CHECK-NOT: note:
// CHECK:     check-recursive-instantiation-error.mlir:[[# @LINE + 4]]:5: note: Top instantiates Child here
// CHECK-NOT: note:
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "c" @Child()
  }
  firrtl.module private @Child() {
    firrtl.instance "t" @Top()
  }
}
