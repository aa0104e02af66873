// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib --load-pass-plugin=%norvex_lib \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-recursive-instantiation))' %s | FileCheck %s

// Debian's mlir-opt runs the pass from the plugin; a design without recursion
// passes unchanged.

// CHECK-LABEL: firrtl.circuit "Top"
// CHECK:         firrtl.module @Top()
// CHECK-NEXT:      firrtl.instance "c0" @Child()
// CHECK-NEXT:      firrtl.instance "c1" @Child()
// CHECK:         firrtl.module private @Child()
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "c0" @Child()
    firrtl.instance "c1" @Child()
  }
  firrtl.module private @Child() {}
}
