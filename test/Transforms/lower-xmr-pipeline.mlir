// Probes taken along the road to the low form and then out of the circuit,
// either as hierarchical references or as plain signals: the example circuit
// with a bind layer whose block reads a probe of each Child's "sum" wire, and
// a generated circuit with probe hierarchies nine levels deep. Outputs
// verify and are the same with and without threads.

// RUN: norvex-opt %S/Inputs/xmr-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-lower-xmr))' -o %t.xmr 2>&1 | count 0
// RUN: FileCheck %s --check-prefix=XMR < %t.xmr
// RUN: norvex-opt %t.xmr -o /dev/null
// RUN: norvex-opt %S/Inputs/xmr-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-lower-xmr))' | cmp - %t.xmr

// RUN: norvex-opt %S/Inputs/xmr-example.mlir.in --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-probes-to-signals))' -o %t.sig 2>&1 | count 0
// RUN: FileCheck %s --check-prefix=SIG < %t.sig
// RUN: norvex-opt %t.sig -o /dev/null
// RUN: norvex-opt %S/Inputs/xmr-example.mlir.in --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-probes-to-signals))' | cmp - %t.sig

// XMR: hw.hierpath private @[[L:.+]] [@Top::@left, @Child::@sum]
// XMR-NEXT: hw.hierpath private @[[R:.+]] [@Top::@right, @Child::@sum]
// XMR: firrtl.layerblock @Verification {
// XMR-NEXT: %[[A:.+]] = firrtl.xmr.deref @[[L]] : !firrtl.UInt<9>
// XMR-NEXT: %[[B:.+]] = firrtl.xmr.deref @[[R]] : !firrtl.UInt<9>
// XMR-NEXT: %[[S:.+]] = firrtl.add %[[A]], %[[B]]
// XMR-NEXT: %seenSums = firrtl.node "seenSums" %[[S]] : !firrtl.UInt<10>
// XMR: %sum = firrtl.wire "sum" sym @sum
// XMR-NOT: Probe<

// SIG-NOT: Probe<
// SIG: firrtl.instance "left" @Child({{.*}}, output sumProbe: !firrtl.UInt<9>)
// SIG: firrtl.layerblock @Verification {
// SIG-NEXT: %[[S:.+]] = firrtl.add %left.sumProbe, %right.sumProbe
// SIG-NEXT: %seenSums = firrtl.node "seenSums" %[[S]] : !firrtl.UInt<10>
// SIG: firrtl.module private @Child({{.*}}, output %sumProbe: !firrtl.UInt<9>)
// SIG: firrtl.matchingconnect %sumProbe, %sum
// SIG-NOT: Probe<

// The generated circuit: lowered directly, it has exactly the paths the
// generator counts and no probe but the destinations of forces.
// RUN: python3 %S/../../bench/gen-circuit.py 0.05 --probes xmr > %t.gen
// RUN: norvex-opt %t.gen --firrtl-lower-xmr --verify-each -o %t.gen.out
// RUN: grep -o '[0-9]* xmr paths' %t.gen | cut -d' ' -f1 > %t.expected
// RUN: grep -c 'hw.hierpath' %t.gen.out | cmp - %t.expected
// RUN: not grep -q '!firrtl.Probe<' %t.gen.out
// RUN: awk '/RWProbe</ && !/firrtl[.](xmr[.]ref|ref[.]force|ref[.]release) / { n++ } END { exit n > 0 }' %t.gen.out
// RUN: norvex-opt %t.gen --firrtl-lower-xmr --mlir-disable-threading | cmp - %t.gen.out
// The road up to it, on all threads and on one.
// RUN: norvex-opt %t.gen --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-lower-xmr))' --verify-each -o %t.road 2>&1 | count 0
// RUN: not grep -q '!firrtl.Probe<' %t.road
// RUN: norvex-opt %t.gen --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-lower-xmr))' | cmp - %t.road
// Without forces and memory debug ports the same goes through probes to
// signals.
// RUN: python3 %S/../../bench/gen-circuit.py 0.05 --probes signals > %t.sig.gen
// RUN: norvex-opt %t.sig.gen --firrtl-probes-to-signals --verify-each -o %t.sig.gen.out
// RUN: not grep -q 'Probe<' %t.sig.gen.out
// RUN: norvex-opt %t.sig.gen --firrtl-probes-to-signals --mlir-disable-threading | cmp - %t.sig.gen.out
// RUN: norvex-opt %t.sig.gen --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-probes-to-signals))' --verify-each -o %t.sig.road 2>&1 | count 0
// RUN: not grep -q 'Probe<' %t.sig.road
// RUN: norvex-opt %t.sig.gen --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens), firrtl-probes-to-signals))' | cmp - %t.sig.road
