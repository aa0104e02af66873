// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

// CHECK-LABEL: firrtl.circuit "Top"
firrtl.circuit "Top" {
  // An interface with a comment, signals and verbatim lines; the body is a
  // graph region, so an instance may name an interface defined later.
  // CHECK:      sv.interface @View comment "VCS coverage exclude_file" {
  // CHECK-NEXT:   sv.verbatim "// a field"
  // CHECK-NEXT:   sv.interface.signal @a : i8
  // CHECK-NEXT:   sv.interface.signal @z : i0
  // CHECK-NEXT:   sv.interface.signal @v : !hw.UArray<2 x i4>
  // CHECK-NEXT:   sv.interface.signal @m : !hw.UArray<3 x !hw.UArray<2 x i1>>
  // CHECK-NEXT:   sv.verbatim "Inner inner();" {firrtl.velltorin.yaml.type = "instance"}
  // CHECK-NEXT: }
  sv.interface @View comment "VCS coverage exclude_file" {
    sv.verbatim "// a field"
    sv.interface.signal @a : i8
    sv.interface.signal @z : i0
    sv.interface.signal @v : !hw.UArray<2 x i4>
    sv.interface.signal @m : !hw.UArray<3 x !hw.UArray<2 x i1>>
    sv.verbatim "Inner inner();" {firrtl.velltorin.yaml.type = "instance"}
  }
  // CHECK:      sv.interface @Inner attributes {output_file = #hw.output_file<"tb/", excludeFromFileList>} {
  // CHECK-NEXT: }
  sv.interface @Inner attributes {output_file = #hw.output_file<"tb/", excludeFromFileList>} {
  }
  // CHECK: firrtl.module @Top
  firrtl.module @Top() {
    // CHECK-NEXT: %view = sv.interface.instance "view" sym @s doNotPrint : !sv.Interface<@View>
    // CHECK-NEXT: %inner = sv.interface.instance "inner" : !sv.Interface<@Inner>
    // CHECK-NEXT: %later = sv.interface.instance "later" sym [<@t, 0, private>] : !sv.Interface<@Later>
    // CHECK-NEXT: sv.verbatim "assign {{[{][{]}}0{{[}][}]}}.a = 1;" symbols [#hw.innerref<@Top::@s>]
    %view = sv.interface.instance "view" sym @s doNotPrint : !sv.Interface<@View>
    %inner = sv.interface.instance "inner" : !sv.Interface<@Inner>
    %later = sv.interface.instance "later" sym [<@t, 0, private>] : !sv.Interface<@Later>
    sv.verbatim "assign {{0}}.a = 1;" symbols [#hw.innerref<@Top::@s>]
  }
  sv.interface @Later {}
}
