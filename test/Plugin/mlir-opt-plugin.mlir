// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib --load-pass-plugin=%norvex_lib %s --allow-unregistered-dialect | FileCheck %s

// CHECK: #hw.innerref<@Top::@s>
"test.op"() {ref = #hw.innerref<@Top::@s>} : () -> ()

// CHECK: emit.file "f.sv" {
// CHECK-NEXT: emit.verbatim "t"
emit.file "f.sv" {
  emit.verbatim "t"
}
