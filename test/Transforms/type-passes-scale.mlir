// The passes that reshape types around type lowering, each on a generated
// circuit of 250 modules (bench/gen-circuit.py --type-constructs: open
// bundle, const and vector-of-bundle ports, scalarized modules, enum wires
// read through matches, non-passive wires, aggregate constants, const casts,
// vectors of ors). Each pass runs on what the passes before it print, in
// their order; its output verifies when read back, and shows what the pass
// is for.
// RUN: python3 %S/../../bench/gen-circuit.py 1 --body 80 --type-constructs > %t.0.mlir
// RUN: norvex-opt %t.0.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets))' -o %t.1.mlir
//
// Open bundles are split into their hardware bundle and their probes, in
// modules and instances; the probes are still resolved.
// RUN: norvex-opt %t.1.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-open-aggs))' -o %t.open.mlir
// RUN: norvex-opt %t.open.mlir -o /dev/null
// RUN: not grep -E 'OpenBundle|firrtl.open' %t.open.mlir
// RUN: FileCheck %s --check-prefix=OPEN < %t.open.mlir
// OPEN-DAG: firrtl.module private scalarized @M3({{.*}}, output %ob: !firrtl.Bundle<x: UInt<8>>, output %ob_p: !firrtl.Probe<UInt<8>>)
// OPEN-DAG: firrtl.instance {{.*}}, output ob: !firrtl.Bundle<x: UInt<8>>, output ob_p: !firrtl.Probe<UInt<8>>)
// OPEN-DAG: firrtl.ref.resolve %{{.+}}.ob_p : (!firrtl.Probe<UInt<8>>) -> !firrtl.UInt<8>
//
// Matches become when chains on the tags.
// RUN: norvex-opt %t.open.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-matches)))' -o %t.match.mlir
// RUN: norvex-opt %t.match.mlir -o /dev/null
// RUN: not grep 'firrtl.match ' %t.match.mlir
// RUN: FileCheck %s --check-prefix=MATCH < %t.match.mlir
// MATCH:      %[[T:.+]] = firrtl.istag %[[E:.+]], 0 : (!firrtl.Enum<A: UInt<8>, B: UInt<4>>) -> !firrtl.UInt<1>
// MATCH-NEXT: firrtl.when %[[T]] : !firrtl.UInt<1> {
// MATCH-NEXT:   firrtl.subtag %[[E]], 0
// MATCH:      } else {
// MATCH-NEXT:   firrtl.subtag %[[E]], 1
//
// No wire keeps a flipped field.
// RUN: norvex-opt %t.match.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-passive-wires)))' -o %t.passive.mlir
// RUN: norvex-opt %t.passive.mlir -o /dev/null
// RUN: not grep -E 'firrtl.wire .*flip' %t.passive.mlir
// RUN: FileCheck %s --check-prefix=PASSIVE < %t.passive.mlir
// PASSIVE: %[[NP:np[0-9]+]] = firrtl.wire "[[NP]]" : !firrtl.Bundle<a: UInt<8>, b: UInt<8>>
//
// No vector of bundles remains: ports, wires and aggregate constants are
// bundles of vectors, with the constants' values transposed.
// RUN: norvex-opt %t.passive.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-vb-to-bv))' -o %t.vb.mlir
// RUN: norvex-opt %t.vb.mlir -o /dev/null
// RUN: not grep -E 'Vec<[0-9]+, (const\.)?Bundle' %t.vb.mlir
// RUN: FileCheck %s --check-prefix=VB < %t.vb.mlir
// VB-DAG: firrtl.module private scalarized @M3({{.*}}, input %vb: !firrtl.Bundle<x: Vec<2, UInt<{{[0-9]+}}>>, flip y: Vec<2, UInt<{{[0-9]+}}>>>
// VB-DAG: firrtl.instance {{.*}}, input vb: !firrtl.Bundle<x: Vec<2, UInt<{{[0-9]+}}>>, flip y: Vec<2, UInt<{{[0-9]+}}>>>
// VB-DAG: firrtl.wire "vb{{[0-9]+}}" : !firrtl.Bundle<a: Vec<2, UInt<8>>, b: Vec<2, UInt<4>>>
// VB-DAG: firrtl.aggregateconstant {{\[\[}}{{[0-9]+}}, {{[0-9]+}}], [{{[0-9]+}}, {{[0-9]+}}]] : !firrtl.Bundle<a: Vec<2, UInt<8>>, b: Vec<2, UInt<4>>>
//
// No const type and no const cast remains.
// RUN: norvex-opt %t.vb.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-drop-const))' -o %t.const.mlir
// RUN: norvex-opt %t.const.mlir -o /dev/null
// RUN: not grep -E 'const\.|constcast' %t.const.mlir
// RUN: FileCheck %s --check-prefix=CONST < %t.const.mlir
// CONST-DAG: firrtl.module private scalarized @M3({{.*}}, input %kin: !firrtl.UInt<8>{{[ ,]}}
// CONST-DAG: firrtl.instance {{.*}}, input kin: !firrtl.UInt<8>{{[ ,]}}
//
// After type lowering (aggregates kept), each vector of ors becomes one
// element-wise or of two vectors.
// RUN: norvex-opt %t.const.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}))' -o %t.types.mlir
// RUN: norvex-opt %t.types.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-vectorization)))' -o %t.vec.mlir
// RUN: norvex-opt %t.vec.mlir -o /dev/null
// RUN: FileCheck %s --check-prefix=VEC < %t.vec.mlir
// VEC:      %[[V:.+]] = firrtl.elementwise.or %{{.+}}, %{{.+}} : (!firrtl.Vec<[[N:[0-9]]], UInt<8>>, !firrtl.Vec<[[N]], UInt<8>>) -> !firrtl.Vec<[[N]], UInt<8>>
// VEC-NEXT: %ov{{[0-9]+}} = firrtl.node "ov{{[0-9]+}}" %[[V]] : !firrtl.Vec<[[N]], UInt<8>>
//
// The scalarized modules have ground ports only, and so do their instances.
// RUN: norvex-opt %t.vec.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))' -o %t.sig.mlir
// RUN: norvex-opt %t.sig.mlir -o /dev/null
// RUN: not grep -E 'scalarized @.*(Bundle|Vec)<' %t.sig.mlir
// RUN: FileCheck %s --check-prefix=SIG < %t.sig.mlir
// SIG-DAG: firrtl.module private scalarized @M3({{.*}}, input %vb_x_0: !firrtl.UInt<{{[0-9]+}}>, input %vb_x_1: !firrtl.UInt<{{[0-9]+}}>, output %vb_y_0: !firrtl.UInt<{{[0-9]+}}>, output %vb_y_1: !firrtl.UInt<{{[0-9]+}}>, output %ob_x: !firrtl.UInt<8>, output %ob_p: !firrtl.Probe<UInt<8>>)
// SIG-DAG: firrtl.instance "{{.+}}" @M3({{.*}}, input vb_x_0: !firrtl.UInt<{{[0-9]+}}>, input vb_x_1: !firrtl.UInt<{{[0-9]+}}>, output vb_y_0: !firrtl.UInt<{{[0-9]+}}>, output vb_y_1: !firrtl.UInt<{{[0-9]+}}>, output ob_x: !firrtl.UInt<8>, output ob_p: !firrtl.Probe<UInt<8>>)
//
// Signature lowering straight after const removal, on the circuit without
// annotations on ports (one on an aggregate that must be divided is an
// error): internal modules divide only the aggregates with flipped fields,
// down to their passive parts, and re-wire their bodies through a wire of the
// old port; instances read and drive droppable wires of the old port type.
// RUN: python3 %S/../../bench/gen-circuit.py 1 --body 80 --type-constructs --anno-every 0 > %t.bare.mlir
// RUN: norvex-opt %t.bare.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-open-aggs, firrtl.module(firrtl-lower-matches), firrtl.module(firrtl-passive-wires), firrtl-vb-to-bv, firrtl-drop-const))' -o %t.bare.const.mlir
// RUN: norvex-opt %t.bare.const.mlir --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-signatures))' -o %t.bare.sig.mlir
// RUN: norvex-opt %t.bare.sig.mlir -o /dev/null
// RUN: not grep -E 'scalarized @.*(Bundle|Vec)<' %t.bare.sig.mlir
// RUN: FileCheck %s --check-prefix=DIVIDE < %t.bare.sig.mlir
// DIVIDE:      %i0.io = firrtl.wire "i0.io" droppable : !firrtl.Bundle<a: UInt<{{[0-9]+}}>, flip b: UInt<{{[0-9]+}}>, c: SInt<{{[0-9]+}}>>
// DIVIDE:      firrtl.module private @M1({{.*}}, input %io_a: !firrtl.UInt<{{[0-9]+}}>, output %io_b: !firrtl.UInt<{{[0-9]+}}>, input %io_c: !firrtl.SInt<{{[0-9]+}}>,
// DIVIDE-NEXT:   %io = firrtl.wire "io" : !firrtl.Bundle<a: UInt<{{[0-9]+}}>, flip b: UInt<{{[0-9]+}}>, c: SInt<{{[0-9]+}}>>
// DIVIDE-NEXT:   %[[A:.+]] = firrtl.subfield %io[a]
// DIVIDE-NEXT:   firrtl.matchingconnect %[[A]], %io_a
// DIVIDE-NEXT:   %[[B:.+]] = firrtl.subfield %io[b]
// DIVIDE-NEXT:   firrtl.matchingconnect %io_b, %[[B]]
// DIVIDE:      firrtl.module private @M{{[0-9]+}}({{.*}}input %vin: !firrtl.Vec<2, UInt<{{[0-9]+}}>>, {{.*}}input %vb_x: !firrtl.Vec<2, UInt<{{[0-9]+}}>>, output %vb_y: !firrtl.Vec<2, UInt<{{[0-9]+}}>>
