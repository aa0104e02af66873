// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

// expected-error @+1 {{unknown seq type 'Clk'}}
"test.op"() : () -> !seq.Clk

// -----

// The clock takes no parameters.
// expected-error @+1 {{'!seq.Clock' takes no parameters}}
"test.op"() : () -> !seq.Clock<1>
