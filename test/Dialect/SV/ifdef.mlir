// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK-LABEL: sv.ifdef @SYNTHESIS {
// CHECK-NEXT:    "test.a"() : () -> ()
// CHECK-NEXT:  } else {
// CHECK-NEXT:    sv.ifdef @NESTED {
// CHECK-NEXT:    }
// CHECK-NEXT:    "test.b"() : () -> ()
// CHECK-NEXT:  }
sv.ifdef @SYNTHESIS {
  "test.a"() : () -> ()
} else {
  sv.ifdef @NESTED {}
  "test.b"() : () -> ()
}

// An else branch is kept even when empty; attributes follow the macro name.
// CHECK-LABEL: sv.ifdef @EMPTY_ELSE attributes {tag = 1 : i64} {
// CHECK-NEXT:  } else {
// CHECK-NEXT:  }
sv.ifdef @EMPTY_ELSE attributes {tag = 1} {} else {}

// Values defined outside are visible inside: the regions are not isolated.
// CHECK-LABEL: "test.def"
// CHECK:      sv.ifdef @USE {
// CHECK-NEXT:   "test.use"(%0) : (i1) -> ()
%v = "test.def"() : () -> i1
sv.ifdef @USE {
  "test.use"(%v) : (i1) -> ()
}

// CHECK-LABEL: "test.sv_attributes"
// CHECK-SAME: sv.attributes = [#sv.attribute<"keep">, #sv.attribute<"mark" = "1", emitAsComment = true>]
"test.sv_attributes"() {sv.attributes = [#sv.attribute<"keep">, #sv.attribute<"mark" = "1", emitAsComment = true>]} : () -> ()
