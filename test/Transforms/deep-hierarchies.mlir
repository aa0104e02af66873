// Hierarchies far deeper than a recursive walk would survive, through the
// passes of the road: a wiring pin through 500 instances, a chain of
// 10,000 modules whose widths flow up from the bottom with a pin between its
// two deepest modules, and a cycle through 10,000 modules.
// RUN: python3 %S/../../bench/deep-cases.py wiring 500 > %t.wiring.mlir
// RUN: norvex-opt %t.wiring.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' \
// RUN:   | FileCheck %s --check-prefix=WIRING
// RUN: python3 %S/../../bench/deep-cases.py chain 10000 > %t.chain.mlir
// RUN: norvex-opt %t.chain.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations,firrtl-infer-widths,firrtl-check-recursive-instantiation))' \
// RUN:   | FileCheck %s --check-prefix=CHAIN
// RUN: python3 %S/../../bench/deep-cases.py cycle 10000 > %t.cycle.mlir
// RUN: not norvex-opt %t.cycle.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations,firrtl-infer-widths,firrtl-check-recursive-instantiation))' \
// RUN:   2>&1 >/dev/null | FileCheck %s --check-prefix=CYCLE

// The source leaves the top module through the first instance and reaches
// the sink wire, now a node, at the bottom; every module on the way passes
// it down.
// WIRING:      firrtl.module @M0()
// WIRING:        %src = firrtl.wire "src"
// WIRING:        firrtl.matchingconnect %m.{{.*}}dst__bore, %src
// WIRING:      firrtl.module private @M250(input %[[IN:.*dst__bore]]: !firrtl.UInt<8>)
// WIRING-NEXT:   %m.[[OUT:.*dst__bore]] = firrtl.instance "m" @M251(input [[OUT]]: !firrtl.UInt<8>)
// WIRING-NEXT:   firrtl.matchingconnect %m.[[OUT]], %[[IN]]
// WIRING:      firrtl.module private @M499(input %dst__bore: !firrtl.UInt<8>)
// WIRING-NEXT:   %dst = firrtl.node "dst" %dst__bore : !firrtl.UInt<8>

// CHAIN:      firrtl.module @M0(output %o: !firrtl.UInt<2>)
// CHAIN:      firrtl.module private @M9998(output %o: !firrtl.UInt<2>)
// CHAIN-NEXT:   %m.o, %m.dst__bore = firrtl.instance "m" @M9999(output o: !firrtl.UInt<2>, input dst__bore: !firrtl.UInt<2>)
// CHAIN:        firrtl.connect %m.dst__bore, %src
// CHAIN:      firrtl.module private @M9999(output %o: !firrtl.UInt<2>, input %dst__bore: !firrtl.UInt<2>)
// CHAIN:        %dst = firrtl.node "dst" %dst__bore

// One diagnostic for the whole cycle, a note per edge.
// CYCLE:     error: recursive instantiation
// CYCLE:     note: A9999 instantiates A0 here
// CYCLE:     note: A9998 instantiates A9999 here
// CYCLE:     note: A0 instantiates A1 here
// CYCLE-NOT: error
