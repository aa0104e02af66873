// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

// A file holds its contents as operations of any dialect, in a graph region;
// an empty body is kept and prints back.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK:       emit.file "layers/bind.sv" {
// CHECK-NEXT:    sv.ifdef @G {
// CHECK-NEXT:    } else {
// CHECK-NEXT:      sv.macro.def @G
// CHECK-NEXT:      sv.include local "other.sv"
// CHECK-NEXT:    }
// CHECK-NEXT:    emit.verbatim "// done"
// CHECK-NEXT:  }
// CHECK-NEXT:  emit.file "empty.json" attributes {tag} {
// CHECK-NEXT:  }
firrtl.circuit "Top" {
  sv.macro.decl @G
  emit.file "layers/bind.sv" {
    sv.ifdef @G {
    } else {
      sv.macro.def @G
      sv.include local "other.sv"
    }
    emit.verbatim "// done"
  }
  emit.file "empty.json" attributes {tag} {}
  firrtl.module @Top() {}
}
