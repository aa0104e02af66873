// Failures of the rewrite itself: an operation whose type can no longer be
// inferred fails its module. Errors of several modules come in module order
// also when the modules are rewritten in parallel; rewritten one after the
// other, the first failing module stops the rewrite.
// RUN: not norvex-opt %s --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' 2>&1 \
// RUN:   | FileCheck %s
// RUN: not norvex-opt %s --mlir-print-op-on-diagnostic=false --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' 2>&1 \
// RUN:   | FileCheck %s --check-prefixes=CHECK,SEQ

// In parallel, B may or may not have been started before A failed; if it
// was, its error follows A's.
// CHECK-NOT: amount 4 larger
// CHECK: rewrite.mlir:[[@LINE+14]]:{{[0-9]+}}: error: 'firrtl.tail' op amount 5 larger than the width of '!firrtl.UInt<3>'
// SEQ-NOT: error
firrtl.circuit "A" {
  firrtl.module @A(input %i: !firrtl.UInt<3>) {
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %i : !firrtl.UInt, !firrtl.UInt<3>
    %a0 = firrtl.add %w, %w : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a1 = firrtl.add %a0, %a0 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a2 = firrtl.add %a1, %a1 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a3 = firrtl.add %a2, %a2 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a4 = firrtl.add %a3, %a3 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a5 = firrtl.add %a4, %a4 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a6 = firrtl.add %a5, %a5 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a7 = firrtl.add %a6, %a6 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %t = firrtl.tail %w, 5 : (!firrtl.UInt) -> !firrtl.UInt
  }
  firrtl.module @B(input %i: !firrtl.UInt<2>) {
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %i : !firrtl.UInt, !firrtl.UInt<2>
    %t = firrtl.tail %w, 4 : (!firrtl.UInt) -> !firrtl.UInt
  }
}
