// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK-LABEL: "test.scopes"
// CHECK-NEXT:  %[[OUTER:.+]] = dbg.scope "u0", "Child"
// CHECK-NEXT:  %[[INNER:.+]] = dbg.scope "u1", "Leaf" scope %[[OUTER]] {tag}
// CHECK-NEXT:  "test.use"(%[[INNER]]) : (!dbg.Scope) -> ()
"test.scopes"() : () -> ()
%outer = dbg.scope "u0", "Child"
%inner = dbg.scope "u1", "Leaf" scope %outer {tag}
"test.use"(%inner) : (!dbg.Scope) -> ()

// Variables name values of any type, inside a scope or not.
// CHECK-LABEL: "test.variables"
// CHECK:       dbg.variable "io", %[[V:.+]] : !firrtl.UInt<8>
// CHECK-NEXT:  dbg.variable "x", %[[V]] scope %{{.+}} {tag} : !firrtl.UInt<8>
// CHECK-NEXT:  dbg.variable "n", %{{.+}} : i3
"test.variables"() : () -> ()
%v = "test.value"() : () -> !firrtl.UInt<8>
%i = "test.value"() : () -> i3
dbg.variable "io", %v : !firrtl.UInt<8>
dbg.variable "x", %v scope %outer {tag} : !firrtl.UInt<8>
dbg.variable "n", %i : i3

// Aggregates: structs with fields of different types (also none), arrays of
// one element type (also empty), nested into each other.
// CHECK-LABEL: "test.aggregates"
// CHECK:       %[[ARR:.+]] = dbg.array %[[V]], %[[V]] : !firrtl.UInt<8>
// CHECK-NEXT:  %[[EMPTY:.+]] = dbg.struct []
// CHECK-NEXT:  %[[S:.+]] = dbg.struct ["a", "b", "c"] %[[V]], %[[ARR]], %[[EMPTY]] : !firrtl.UInt<8>, !dbg.Array, !dbg.Struct
// CHECK-NEXT:  dbg.array [] {tag}
// CHECK-NEXT:  dbg.struct [] {tag}
// CHECK-NEXT:  dbg.variable "s", %[[S]] : !dbg.Struct
"test.aggregates"() : () -> ()
%arr = dbg.array %v, %v : !firrtl.UInt<8>
%empty = dbg.struct []
%s = dbg.struct ["a", "b", "c"] %v, %arr, %empty : !firrtl.UInt<8>, !dbg.Array, !dbg.Struct
%none = dbg.array [] {tag}
%none2 = dbg.struct [] {tag}
dbg.variable "s", %s : !dbg.Struct
