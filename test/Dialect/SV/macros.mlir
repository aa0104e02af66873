// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// Declarations with and without parameters and a separate Verilog name; an
// empty parameter list is kept apart from none.
// CHECK-LABEL: sv.macro.decl @A{{$}}
// CHECK-NEXT:  sv.macro.decl @B args ["a", "b"] "B_v"{{$}}
// CHECK-NEXT:  sv.macro.decl @C args []{{$}}
// CHECK-NEXT:  sv.macro.decl @D "D_v" {tag}{{$}}
sv.macro.decl @A
sv.macro.decl @B args ["a", "b"] "B_v"
sv.macro.decl @C args []
sv.macro.decl @D "D_v" {tag}

// Definitions: empty, with text, with symbols (flat and inner references),
// with symbols but no text.
// CHECK-NEXT:  sv.macro.def @A{{$}}
// CHECK-NEXT:  sv.macro.def @B "{{[{][{]}}0{{[}][}]}}.x" symbols [@A, #hw.innerref<@M::@s>]{{$}}
// CHECK-NEXT:  sv.macro.def @C symbols [@A]{{$}}
sv.macro.def @A
sv.macro.def @B "{{0}}.x" symbols [@A, #hw.innerref<@M::@s>]
sv.macro.def @C symbols [@A]

// CHECK-NEXT:  sv.macro.error "A not enabled"{{$}}
// CHECK-NEXT:  sv.include local "f.sv"{{$}}
// CHECK-NEXT:  sv.include system "g.svh"{{$}}
sv.macro.error "A not enabled"
sv.include local "f.sv"
sv.include system "g.svh"

// Verbatim text without operands carries no `:`; discardable attributes
// (the output file among them) are kept.
// CHECK-NEXT:  sv.verbatim "plain"{{$}}
// CHECK-NEXT:  sv.verbatim "t" symbols [@A] {output_file = #hw.output_file<"defs.vh", excludeFromFileList>}{{$}}
sv.verbatim "plain"
sv.verbatim "t" symbols [@A] {output_file = #hw.output_file<"defs.vh", excludeFromFileList>}

// Operands of any type, then symbols.
// CHECK:       sv.verbatim "x"(%{{.*}}, %{{.*}}) symbols [#hw.innerref<@M::@w>] : i8, !firrtl.UInt<1>{{$}}
// CHECK-NEXT:  sv.verbatim "y"(%{{.*}}) : i8{{$}}
"test.region"() ({
^bb0(%a: i8, %b: !firrtl.UInt<1>):
  sv.verbatim "x"(%a, %b) symbols [#hw.innerref<@M::@w>] : i8, !firrtl.UInt<1>
  sv.verbatim "y"(%a) : i8
}) : () -> ()
