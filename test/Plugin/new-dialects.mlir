// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib %s --allow-unregistered-dialect | FileCheck %s

// Debian's mlir-opt parses and prints the plugin's sequential, debug and
// simulation dialects.

// CHECK: "test.clock"() : () -> !seq.Clock
%c = "test.clock"() : () -> !seq.Clock

// CHECK: %[[S:.+]] = dbg.scope "u0", "Child"
// CHECK: dbg.variable "c", %{{.+}} scope %[[S]] : !seq.Clock
%s = dbg.scope "u0", "Child"
dbg.variable "c", %c scope %s : !seq.Clock

// CHECK: sim.dpi.func private @f_0 verilogName "f" : !sim.DPIFunc<input in_0: i8, output out_0: i1>
// CHECK: sim.dpi.call @f_0(%{{.+}}) clock %{{.+}} : (i8) -> i1
sim.dpi.func private @f_0 verilogName "f" : !sim.DPIFunc<input in_0: i8, output out_0: i1>
%a = "test.value"() : () -> i8
%r = sim.dpi.call @f_0(%a) clock %c : (i8) -> i1
