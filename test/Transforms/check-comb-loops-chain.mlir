// A chain of 100,000 nodes in one module passes, and the same chain closed
// into a loop is reported, under a stack far too small for a recursive
// search (check-comb-loops-chain.py).
// RUN: python3 %S/check-comb-loops-chain.py 100000 > %t.chain.mlir
// RUN: bash -c "ulimit -s 2048 && norvex-opt %t.chain.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' -o /dev/null"
// RUN: python3 %S/check-comb-loops-chain.py 100000 --loop > %t.loop.mlir
// RUN: bash -c "ulimit -s 2048 && not norvex-opt %t.loop.mlir --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-comb-loops))' -o /dev/null 2>%t.loop.err"
// RUN: FileCheck %s < %t.loop.err

// The path starts at the smallest name and follows the drivers back round.
// CHECK: error: detected combinational cycle in a FIRRTL module, sample path: Top.{n0 <- w <- n99999 <- n99998 <- n99997
// CHECK-SAME: <- n2 <- n1 <- n0}
// CHECK-NOT: error
