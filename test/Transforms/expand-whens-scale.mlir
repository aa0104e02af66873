// Forty modules in a tree, each with whens nested eight levels deep: bundle
// fields and register fields connected in branches, a register with reset, a
// wire of uninferred width, prints, assertions and invalid values
// (expand-whens-scale.py). The main road up to when expansion runs on it; the
// output verifies, holds no when, and is the same with and without threads.
// RUN: python3 %S/expand-whens-scale.py 40 > %t.mlir
// RUN: norvex-opt %t.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)))' \
// RUN:   -o %t.out
// RUN: norvex-opt %t.out -o /dev/null
// RUN: FileCheck %t.mlir --implicit-check-not=firrtl.when < %t.out
// RUN: norvex-opt %t.mlir --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)))' \
// RUN:   | diff %t.out -
// Deeper nesting, on fewer modules.
// RUN: python3 %S/expand-whens-scale.py 5 --depth=16 > %t.deep.mlir
// RUN: norvex-opt %t.deep.mlir \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens)))' \
// RUN:   | FileCheck %t.deep.mlir --implicit-check-not=firrtl.when

// The same circuit through the clean-up passes that follow when expansion:
// it verifies, the same on all threads and on one, every register has its
// random initialisation offset and no invalid value is left.
// RUN: norvex-opt %t.out --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-eliminate-wires, firrtl-merge-connections, firrtl-register-optimizer, firrtl-randomize-register-init, firrtl-sfc-compat)))' -o %t.clean
// RUN: norvex-opt %t.clean -o /dev/null
// RUN: norvex-opt %t.out --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-eliminate-wires, firrtl-merge-connections, firrtl-register-optimizer, firrtl-randomize-register-init, firrtl-sfc-compat)))' | cmp - %t.clean
// RUN: FileCheck %s --check-prefix=CLEAN --implicit-check-not=firrtl.invalidvalue < %t.clean
// CLEAN: firrtl.reg{{(reset)?}} {{.*}}{firrtl.random_init_start = 0 : ui64}
