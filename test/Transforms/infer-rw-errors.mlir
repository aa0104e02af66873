// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-infer-rw)))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-infer-rw)))'

// A when block: drivers cannot be traced. The innermost when is met first;
// the memory before it is left as it is.
firrtl.circuit "When" {
  firrtl.module @When(input %c: !firrtl.UInt<1>, input %d: !firrtl.UInt<1>, input %clock: !firrtl.Clock) {
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    %c15 = firrtl.constant 15 : !firrtl.UInt<4>
    firrtl.matchingconnect %w_mask, %c15 : !firrtl.UInt<4>
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-error @below {{'firrtl.when' op is unsupported by InferReadWrite as this pass cannot trace signal drivers in their presence. Please run `ExpandWhens` to remove these operations before running this pass.}}
      firrtl.when %d : !firrtl.UInt<1> {
      }
    }
  }
}
