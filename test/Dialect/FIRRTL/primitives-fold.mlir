// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib %s --canonicalize | FileCheck %s

// The folds under MLIR's greedy driver: chains of folds, constants
// materialized for integer, clock and aggregate results, and ops that stay.

firrtl.circuit "Folds" {
  // CHECK-LABEL: firrtl.module @Folds
  firrtl.module @Folds(input %a: !firrtl.UInt<8>, input %sel: !firrtl.UInt<1>,
                       output %o: !firrtl.UInt<8>, output %o2: !firrtl.UInt<4>,
                       output %o3: !firrtl.Clock, output %o4: !firrtl.Vec<2, UInt<2>>,
                       output %o5: !firrtl.UInt<9>) {
    // CHECK-DAG: %[[T:.+]] = firrtl.constant 5 : !firrtl.UInt<4>
    // CHECK-DAG: %[[C:.+]] = firrtl.specialconstant true : !firrtl.Clock
    // CHECK-DAG: %[[V:.+]] = firrtl.aggregateconstant [3, 2] : !firrtl.Vec<2, UInt<2>>
    // CHECK-DAG: %[[ADD:.+]] = firrtl.add %a, %a
    %k = firrtl.constant 165 : !firrtl.UInt<8>
    %t = firrtl.tail %k, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    %z = firrtl.constant 0 : !firrtl.UInt<8>
    %and = firrtl.and %a, %z : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    %one = firrtl.constant 1 : !firrtl.UInt<1>
    %m = firrtl.mux %one, %and, %a : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    %c = firrtl.asClock %one : (!firrtl.UInt<1>) -> !firrtl.Clock
    %v = firrtl.aggregateconstant [1, 2] : !firrtl.Vec<2, UInt<2>>
    %w = firrtl.aggregateconstant [2, 0] : !firrtl.Vec<2, UInt<2>>
    %e = firrtl.elementwise.or %v, %w : (!firrtl.Vec<2, UInt<2>>, !firrtl.Vec<2, UInt<2>>) -> !firrtl.Vec<2, UInt<2>>
    %n = firrtl.not %a : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    %nn = firrtl.not %n : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    %x = firrtl.xor %nn, %m : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    %add = firrtl.add %a, %a : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<9>
    // CHECK: firrtl.matchingconnect %o, %a : !firrtl.UInt<8>
    firrtl.matchingconnect %o, %x : !firrtl.UInt<8>
    // CHECK: firrtl.matchingconnect %o2, %[[T]] : !firrtl.UInt<4>
    firrtl.matchingconnect %o2, %t : !firrtl.UInt<4>
    // CHECK: firrtl.matchingconnect %o3, %[[C]] : !firrtl.Clock
    firrtl.matchingconnect %o3, %c : !firrtl.Clock
    // CHECK: firrtl.matchingconnect %o4, %[[V]] : !firrtl.Vec<2, UInt<2>>
    firrtl.matchingconnect %o4, %e : !firrtl.Vec<2, UInt<2>>
    // CHECK: firrtl.matchingconnect %o5, %[[ADD]] : !firrtl.UInt<9>
    firrtl.matchingconnect %o5, %add : !firrtl.UInt<9>
  }
}
