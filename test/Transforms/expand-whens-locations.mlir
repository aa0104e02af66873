// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(any(firrtl-expand-whens)))' --mlir-print-debuginfo --mlir-print-local-scope | FileCheck %s

// Conditions are made at the location of their when; a multiplexer at the
// fused location of the when and the two connects; the merged connect at the
// when's location.
// CHECK-LABEL: firrtl.module @Locs(
// CHECK:      firrtl.and %c, %d {{.*}} loc("n.fir":9:1)
// CHECK-NEXT: firrtl.not %c {{.*}} loc("w.fir":1:1)
// CHECK-NEXT: %[[M:.+]] = firrtl.mux %c, %a, %b {{.*}} loc(fused["w.fir":1:1, "t.fir":2:1, "e.fir":3:1])
// CHECK-NEXT: firrtl.connect %o, %[[M]] {{.*}} loc("w.fir":1:1)
firrtl.circuit "Locs" {
  firrtl.module @Locs(input %c: !firrtl.UInt<1>, input %d: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<8>, output %o: !firrtl.UInt<8>) {
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.connect %o, %a : !firrtl.UInt<8>, !firrtl.UInt<8> loc("t.fir":2:1)
      firrtl.when %d : !firrtl.UInt<1> {
      } loc("n.fir":9:1)
    } else {
      firrtl.connect %o, %b : !firrtl.UInt<8>, !firrtl.UInt<8> loc("e.fir":3:1)
    } loc("w.fir":1:1)
  }
}
