// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib %s --allow-unregistered-dialect | FileCheck %s

// Debian's mlir-opt parses and prints the plugin's sequential dialect.

// CHECK: "test.clock"() : () -> !seq.Clock
%c = "test.clock"() : () -> !seq.Clock
