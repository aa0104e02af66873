// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics

// expected-error @+1 {{expected 'binary' or 'inline' once each}}
"test.op"() {init = #firrtl.meminit<"f.hex", inline, inline>} : () -> ()

// -----

// expected-error @+1 {{expected 'binary' or 'inline' once each}}
"test.op"() {init = #firrtl.meminit<"f.hex", hex>} : () -> ()

// -----

// A parameter always has a type.
// expected-error @+1 {{expected ':'}}
"test.op"() {p = #firrtl.param<W = 8>} : () -> ()
