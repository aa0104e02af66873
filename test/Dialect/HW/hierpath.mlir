// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

"test.module"() {sym_name = "Top"} : () -> ()
"test.module"() {sym_name = "Child"} : () -> ()
"test.module"() {sym_name = "Leaf"} : () -> ()

// CHECK: hw.hierpath private @nla [@Top::@c_sym, @Child]
hw.hierpath private @nla [@Top::@c_sym, @Child]
// CHECK: hw.hierpath @deep [@Top::@c, @Child::@l, @Leaf::@w]
hw.hierpath @deep [@Top::@c, @Child::@l, @Leaf::@w]
// CHECK: hw.hierpath public @explicit_public [@Top]
hw.hierpath public @explicit_public [@Top]
// CHECK: hw.hierpath nested @quoted [@Top::@"a b", @Child] {keep}
hw.hierpath nested @quoted [@Top::@"a b", @Child] {keep}
