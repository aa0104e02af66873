// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// Declarations with and without visibility, Verilog name and argument
// locations; argument names that are not identifiers are quoted.
// CHECK-LABEL: sim.dpi.func private @f_0 verilogName "f" : !sim.DPIFunc<input in_0: i8, output out_0: i1>
// CHECK-NEXT:  sim.dpi.func @g argument_locs [#{{.+}}, #{{.+}}] {tag} : !sim.DPIFunc<input "a b": i16, output r: tuple<i1, !seq.Clock>>
// CHECK-NEXT:  sim.dpi.func @none : !sim.DPIFunc<>
// CHECK-NEXT:  sim.dpi.func @sink : !sim.DPIFunc<input a: i8, input b: i8>
sim.dpi.func private @f_0 verilogName "f" : !sim.DPIFunc<input in_0: i8, output out_0: i1>
sim.dpi.func @g argument_locs [loc("a.fir":1:2), loc("a.fir":3:4)] {tag} : !sim.DPIFunc<input "a b": i16, output r: tuple<i1, !seq.Clock>>
sim.dpi.func @none : !sim.DPIFunc<>
sim.dpi.func @sink : !sim.DPIFunc<input a: i8, input b: i8>

// Calls with each combination of clock and enable, with and without a
// result and inputs.
// CHECK-LABEL: "test.calls"
// CHECK:       %{{.+}} = sim.dpi.call @f_0(%[[A:.+]]) clock %[[C:.+]] enable %[[E:.+]] : (i8) -> i1
// CHECK-NEXT:  %{{.+}} = sim.dpi.call @f_0(%[[A]]) clock %[[C]] : (i8) -> i1
// CHECK-NEXT:  %{{.+}} = sim.dpi.call @f_0(%[[A]]) enable %[[E]] {tag} : (i8) -> i1
// CHECK-NEXT:  %{{.+}} = sim.dpi.call @f_0(%[[A]]) : (i8) -> i1
// CHECK-NEXT:  sim.dpi.call @sink(%[[A]], %[[A]]) clock %[[C]] : (i8, i8) -> ()
// CHECK-NEXT:  sim.dpi.call @none() : () -> ()
"test.calls"() : () -> ()
%a = "test.value"() : () -> i8
%c = "test.value"() : () -> !seq.Clock
%e = "test.value"() : () -> i1
%r0 = sim.dpi.call @f_0(%a) clock %c enable %e : (i8) -> i1
%r1 = sim.dpi.call @f_0(%a) clock %c : (i8) -> i1
%r2 = sim.dpi.call @f_0(%a) enable %e {tag} : (i8) -> i1
%r3 = sim.dpi.call @f_0(%a) : (i8) -> i1
sim.dpi.call @sink(%a, %a) clock %c : (i8, i8) -> ()
sim.dpi.call @none() : () -> ()

// A call inside a module finds its declaration in the circuit.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK-NEXT:    sim.dpi.func private @f_0 verilogName "f"
// CHECK:         sim.dpi.call @f_0(%{{.+}}) : (i8) -> i1
firrtl.circuit "Top" {
  sim.dpi.func private @f_0 verilogName "f" : !sim.DPIFunc<input in_0: i8, output out_0: i1>
  firrtl.module @Top(input %x: !firrtl.UInt<8>) {
    %0 = builtin.unrealized_conversion_cast %x : !firrtl.UInt<8> to i8
    %1 = sim.dpi.call @f_0(%0) : (i8) -> i1
  }
}
