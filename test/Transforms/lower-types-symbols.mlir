// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}))' | FileCheck %s --check-prefix=ALL
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=vec}))' | FileCheck %s --check-prefix=VEC
// RUN: norvex-opt %s --split-input-file --mlir-print-op-generic --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' | FileCheck %s --check-prefix=GENERIC

// Symbols, annotations and domain indices follow the pieces. A port symbol
// moves to the piece holding its field, re-based; an annotation without field
// ID goes to every piece, one aimed at a piece loses its field ID, one aimed
// inside a piece kept whole is re-based, one beyond the type is dropped.
// Domain indices are renumbered after the split: y named port 2 (e), which is
// now port 3.
// CHECK-LABEL: firrtl.module @Syms(
// CHECK-SAME: input %d: !firrtl.Domain<@D>,
// CHECK-SAME: input %x_a: !firrtl.UInt<1> domains [0] annotations [{class = "Whole"}],
// CHECK-SAME: input %x_b: !firrtl.UInt<1> sym @xb domains [0] annotations [{class = "Whole"}, {class = "OnB"}],
// CHECK-SAME: input %e: !firrtl.Domain<@D>,
// CHECK-SAME: output %y: !firrtl.UInt<1> domains [3])
// CHECK-NEXT: %v_0 = firrtl.wire "v_0" : !firrtl.UInt<1>
// CHECK-NEXT: %v_1 = firrtl.wire "v_1" : !firrtl.UInt<1>
// CHECK-NEXT: %v_2 = firrtl.wire "v_2" sym @v2 : !firrtl.UInt<1>
// CHECK-NEXT: %n_a = firrtl.wire "n_a" : !firrtl.UInt<1>
// CHECK-NEXT: %n_b_c = firrtl.wire "n_b_c" sym [<@nc, 0, private>] : !firrtl.UInt<1>
// CHECK-NEXT: %n_b_d = firrtl.wire "n_b_d" sym @nd : !firrtl.UInt<1>
// CHECK-NEXT: %k_a = firrtl.wire "k_a" annotations [{class = "All"}] : !firrtl.UInt<1>
// CHECK-NEXT: %k_b_c = firrtl.wire "k_b_c" annotations [{class = "Piece"}, {class = "All"}] : !firrtl.UInt<1>
// CHECK-NEXT: %k_b_d = firrtl.wire "k_b_d" annotations [{class = "Nested"}, {class = "Piece"}, {class = "All"}] : !firrtl.UInt<1>

// Under "all" only the flipped bundle k is split; its piece k_b stays whole
// with the annotation inside it re-based.
// ALL-LABEL: firrtl.module @Syms(
// ALL-SAME: input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>> sym [<@xb, 2, public>] domains [0]
// ALL-SAME: output %y: !firrtl.UInt<1> domains [2])
// ALL-NEXT: %v = firrtl.wire "v" sym [<@v2, 3, public>] : !firrtl.Vec<3, UInt<1>>
// ALL-NEXT: %n = firrtl.wire "n" sym [<@nc, 3, private>, <@nd, 4, public>]
// ALL-NEXT: %k_a = firrtl.wire "k_a" annotations [{class = "All"}] : !firrtl.UInt<1>
// ALL-NEXT: %k_b = firrtl.wire "k_b" annotations [{class = "Nested", norvex.fieldID = 2 : i32}, {class = "Piece"}, {class = "All"}] : !firrtl.Bundle<c: UInt<1>, d: UInt<1>>

// Every port gets a domain array, empty for the domain ports themselves.
// GENERIC: domainInfo = {{\[\[\], \[0 : ui32\], \[0 : ui32\], \[\], \[3 : ui32\]\]}}
firrtl.circuit "Syms" {
  firrtl.domain @D()
  firrtl.module @Syms(input %d: !firrtl.Domain<@D>,
                      input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>> sym [<@xb, 2, public>] domains [0] annotations [{class = "Whole"}, {class = "OnB", norvex.fieldID = 2 : i32}, {class = "Beyond", norvex.fieldID = 9 : i32}],
                      input %e: !firrtl.Domain<@D>,
                      output %y: !firrtl.UInt<1> domains [2]) {
    %v = firrtl.wire "v" sym [<@v2, 3, public>] : !firrtl.Vec<3, UInt<1>>
    %n = firrtl.wire "n" sym [<@nd, 4, public>, <@nc, 3, private>] : !firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<1>, d: UInt<1>>>
    %k = firrtl.wire "k" annotations [{class = "Nested", norvex.fieldID = 4 : i32}, {class = "Piece", norvex.fieldID = 2 : i32}, {class = "All"}] : !firrtl.Bundle<a: UInt<1>, flip b: Bundle<c: UInt<1>, d: UInt<1>>>
  }
}

// -----

// Two symbols inside one piece reach it in ascending relative field ID,
// whatever their order on the whole value; a non-local annotation is copied
// like any other.
// VEC-LABEL: firrtl.module @Order(
// VEC-NEXT: %w_a = firrtl.wire "w_a" : !firrtl.UInt<1>
// VEC-NEXT: %w_b = firrtl.wire "w_b" sym [<@b0, 1, public>, <@b1, 2, private>] annotations [{class = "NL", norvex.fieldID = 1 : i32, norvex.nonlocal = @nla}] : !firrtl.Vec<2, UInt<1>>
firrtl.circuit "Order" {
  hw.hierpath private @nla [@Order::@w]
  firrtl.module @Order() {
    %w = firrtl.wire "w" sym [<@b1, 4, private>, <@b0, 3, public>] annotations [{class = "NL", norvex.fieldID = 3 : i32, norvex.nonlocal = @nla}] : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>
  }
}

// -----

// A module whose ports are all ground keeps them as they were; the domain
// information is rebuilt with an empty array per port and the port symbols
// stay empty.
// GENERIC: domainInfo = {{\[\[\], \[\]\]}}, {{.*}}portNames = ["a", "b"], portSymbols = [], {{.*}}sym_name = "Ground"
firrtl.circuit "Ground" {
  firrtl.module @Ground(input %a: !firrtl.UInt<1>, output %b: !firrtl.UInt<1>) {
    firrtl.matchingconnect %b, %a : !firrtl.UInt<1>
  }
}
