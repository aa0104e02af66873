// Failures of the rewrite itself fail their module. Every module is
// rewritten, so the errors of all failing modules are reported, one per
// module, in module order: the same diagnostics whether the modules are
// rewritten in parallel or one after the other.
// RUN: not norvex-opt %s --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' 2>%t.par
// RUN: not norvex-opt %s --mlir-print-op-on-diagnostic=false --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' 2>%t.seq
// RUN: FileCheck %s < %t.seq
// RUN: diff %t.par %t.seq

// A value of unknown width that no operation gives a width (a conversion
// cast without operands) has nothing to be rewritten from. Module B has no
// such value; the failing modules around it all report.
// CHECK: rewrite.mlir:[[@LINE+12]]:{{[0-9]+}}: error: width should have been inferred
// CHECK: rewrite.mlir:[[@LINE+19]]:{{[0-9]+}}: error: width should have been inferred
// CHECK: rewrite.mlir:[[@LINE+21]]:{{[0-9]+}}: error: width should have been inferred
// CHECK-NOT: error
firrtl.circuit "A" {
  firrtl.module @A(input %i: !firrtl.UInt<3>) {
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %i : !firrtl.UInt, !firrtl.UInt<3>
    %a0 = firrtl.add %w, %w : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a1 = firrtl.add %a0, %a0 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a2 = firrtl.add %a1, %a1 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %a3 = firrtl.add %a2, %a2 : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    %u = builtin.unrealized_conversion_cast to !firrtl.UInt
  }
  firrtl.module @B(input %i: !firrtl.UInt<2>) {
    %w = firrtl.wire "w" : !firrtl.UInt
    firrtl.connect %w, %i : !firrtl.UInt, !firrtl.UInt<2>
  }
  firrtl.module @C() {
    %w = firrtl.wire "w" : !firrtl.UInt<2>
    %u = builtin.unrealized_conversion_cast to !firrtl.SInt
  }
  firrtl.module @D(input %i: !firrtl.UInt<2>) {
    %u = builtin.unrealized_conversion_cast to !firrtl.UInt
  }
}
