// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib %s --allow-unregistered-dialect | FileCheck %s

// Debian's mlir-opt parses and prints the plugin's sequential and debug
// dialects.

// CHECK: "test.clock"() : () -> !seq.Clock
%c = "test.clock"() : () -> !seq.Clock

// CHECK: %[[S:.+]] = dbg.scope "u0", "Child"
// CHECK: dbg.variable "c", %{{.+}} scope %[[S]] : !seq.Clock
%s = dbg.scope "u0", "Child"
dbg.variable "c", %c scope %s : !seq.Clock
