// The passes that reshape types, in their order around type lowering, after
// annotation lowering and width and reset inference: on the shipped example
// and on a generated circuit of 250 modules with the constructs they work on
// (bench/gen-circuit.py --type-constructs). The outputs verify when read back
// and are the same with and without threads.
// DEFINE: %{types} = builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-open-aggs, firrtl.module(firrtl-lower-matches), firrtl.module(firrtl-passive-wires), firrtl-vb-to-bv, firrtl-drop-const, firrtl-lower-types{preserve-aggregate=all}, firrtl.module(firrtl-vectorization), firrtl-lower-signatures))
//
// RUN: norvex-opt %S/../../examples/example.mlir --pass-pipeline='%{types}' -o %t.example 2>&1 | count 0
// RUN: norvex-opt %t.example -o /dev/null
// RUN: norvex-opt %S/../../examples/example.mlir --mlir-disable-threading --pass-pipeline='%{types}' | cmp - %t.example
// RUN: FileCheck %s --check-prefix=EXAMPLE < %t.example
// The non-passive bundle port of the top is split; the internal module
// keeps its passive vector port whole.
// EXAMPLE-NOT: rawAnnotations
// EXAMPLE: firrtl.module @Top({{.*}}, output %io_seen: !firrtl.UInt<9>, input %io_ready: !firrtl.UInt<1>{{.*}})
// EXAMPLE: firrtl.module {{(private )?}}@Child({{.*}}, output %h: !firrtl.Vec<2, UInt<9>>, output %sumProbe: !firrtl.Probe<UInt<9>>{{.*}})
//
// RUN: python3 %S/../../bench/gen-circuit.py 1 --body 80 --type-constructs > %t.mlir
// RUN: norvex-opt %t.mlir --pass-pipeline='%{types}' -o %t.out 2>&1 | count 0
// RUN: norvex-opt %t.out -o /dev/null
// RUN: norvex-opt %t.mlir --mlir-disable-threading --pass-pipeline='%{types}' | cmp - %t.out
// RUN: not grep -E 'OpenBundle|firrtl.open|firrtl.match |Vec<[0-9]+, Bundle|const\.|constcast|firrtl.wire .*flip|scalarized @.*(Bundle|Vec)<' %t.out
// RUN: FileCheck %s --check-prefix=GEN < %t.out
// Nothing the passes remove is left (above); matches became tag tests and
// vectors of ors element-wise ors.
// GEN: firrtl.circuit "Top"
// GEN: firrtl.istag
// GEN: firrtl.elementwise.or
