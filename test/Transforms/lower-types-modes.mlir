// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=none}))' | FileCheck %s --check-prefix=NONE
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=1d-vec}))' | FileCheck %s --check-prefix=ONED
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=vec}))' | FileCheck %s --check-prefix=VEC
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}))' | FileCheck %s --check-prefix=ALL

// The preservation modes, one table: each port type of the module below under
// "none", "1d-vec", "vec" and "all". A flipped, analog or zero-width aggregate
// is split under every mode, a non-forceable probe of a vector always, a
// forceable probe and an enumeration never. Under "all" the flipped bundle is
// split one level and its passive piece stays whole.

// NONE-LABEL: firrtl.module @Modes(
// NONE-SAME: input %v2_0: !firrtl.UInt<8>,
// NONE-SAME: input %v2_1: !firrtl.UInt<8>,
// NONE-SAME: input %v1_0: !firrtl.UInt<8>,
// NONE-SAME: input %vv_0_0: !firrtl.UInt<1>,
// NONE-SAME: input %vv_0_1: !firrtl.UInt<1>,
// NONE-SAME: input %vv_1_0: !firrtl.UInt<1>,
// NONE-SAME: input %vv_1_1: !firrtl.UInt<1>,
// NONE-SAME: input %vb_0_a: !firrtl.UInt<1>,
// NONE-SAME: input %vb_1_a: !firrtl.UInt<1>,
// NONE-SAME: input %b_a: !firrtl.UInt<1>,
// NONE-SAME: input %b_b_0: !firrtl.UInt<2>,
// NONE-SAME: input %b_b_1: !firrtl.UInt<2>,
// NONE-SAME: input %f_a: !firrtl.UInt<1>,
// NONE-SAME: output %f_b_c: !firrtl.UInt<1>,
// NONE-SAME: input %zb_a: !firrtl.UInt<0>,
// NONE-SAME: input %an_a: !firrtl.Analog<1>,
// NONE-SAME: input %an_b: !firrtl.UInt<1>,
// NONE-SAME: input %p_0: !firrtl.Probe<UInt<1>>,
// NONE-SAME: input %p_1: !firrtl.Probe<UInt<1>>,
// NONE-SAME: input %rw: !firrtl.RWProbe<Vec<2, UInt<1>>>,
// NONE-SAME: input %en: !firrtl.Enum<A: UInt<1>, B: UInt<2>>)

// ONED-LABEL: firrtl.module @Modes(
// ONED-SAME: input %v2: !firrtl.Vec<2, UInt<8>>,
// ONED-SAME: input %v1_0: !firrtl.UInt<8>,
// ONED-SAME: input %vv_0: !firrtl.Vec<2, UInt<1>>,
// ONED-SAME: input %vv_1: !firrtl.Vec<2, UInt<1>>,
// ONED-SAME: input %vb_0_a: !firrtl.UInt<1>,
// ONED-SAME: input %vb_1_a: !firrtl.UInt<1>,
// ONED-SAME: input %b_a: !firrtl.UInt<1>,
// ONED-SAME: input %b_b: !firrtl.Vec<2, UInt<2>>,
// ONED-SAME: input %f_a: !firrtl.UInt<1>,
// ONED-SAME: output %f_b_c: !firrtl.UInt<1>,
// ONED-SAME: input %zb_a: !firrtl.UInt<0>,
// ONED-SAME: input %an_a: !firrtl.Analog<1>,
// ONED-SAME: input %an_b: !firrtl.UInt<1>,
// ONED-SAME: input %p_0: !firrtl.Probe<UInt<1>>,
// ONED-SAME: input %p_1: !firrtl.Probe<UInt<1>>,
// ONED-SAME: input %rw: !firrtl.RWProbe<Vec<2, UInt<1>>>,
// ONED-SAME: input %en: !firrtl.Enum<A: UInt<1>, B: UInt<2>>)

// VEC-LABEL: firrtl.module @Modes(
// VEC-SAME: input %v2: !firrtl.Vec<2, UInt<8>>,
// VEC-SAME: input %v1: !firrtl.Vec<1, UInt<8>>,
// VEC-SAME: input %vv: !firrtl.Vec<2, Vec<2, UInt<1>>>,
// VEC-SAME: input %vb_0_a: !firrtl.UInt<1>,
// VEC-SAME: input %vb_1_a: !firrtl.UInt<1>,
// VEC-SAME: input %b_a: !firrtl.UInt<1>,
// VEC-SAME: input %b_b: !firrtl.Vec<2, UInt<2>>,
// VEC-SAME: input %f_a: !firrtl.UInt<1>,
// VEC-SAME: output %f_b_c: !firrtl.UInt<1>,
// VEC-SAME: input %zb_a: !firrtl.UInt<0>,
// VEC-SAME: input %an_a: !firrtl.Analog<1>,
// VEC-SAME: input %an_b: !firrtl.UInt<1>,
// VEC-SAME: input %p_0: !firrtl.Probe<UInt<1>>,
// VEC-SAME: input %p_1: !firrtl.Probe<UInt<1>>,
// VEC-SAME: input %rw: !firrtl.RWProbe<Vec<2, UInt<1>>>,
// VEC-SAME: input %en: !firrtl.Enum<A: UInt<1>, B: UInt<2>>)

// ALL-LABEL: firrtl.module @Modes(
// ALL-SAME: input %v2: !firrtl.Vec<2, UInt<8>>,
// ALL-SAME: input %v1: !firrtl.Vec<1, UInt<8>>,
// ALL-SAME: input %vv: !firrtl.Vec<2, Vec<2, UInt<1>>>,
// ALL-SAME: input %vb: !firrtl.Vec<2, Bundle<a: UInt<1>>>,
// ALL-SAME: input %b: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>,
// ALL-SAME: input %f_a: !firrtl.UInt<1>,
// ALL-SAME: output %f_b: !firrtl.Bundle<c: UInt<1>>,
// ALL-SAME: input %zb_a: !firrtl.UInt<0>,
// ALL-SAME: input %an_a: !firrtl.Analog<1>,
// ALL-SAME: input %an_b: !firrtl.UInt<1>,
// ALL-SAME: input %p_0: !firrtl.Probe<UInt<1>>,
// ALL-SAME: input %p_1: !firrtl.Probe<UInt<1>>,
// ALL-SAME: input %rw: !firrtl.RWProbe<Vec<2, UInt<1>>>,
// ALL-SAME: input %en: !firrtl.Enum<A: UInt<1>, B: UInt<2>>)

firrtl.circuit "Modes" {
  firrtl.module @Modes(input %v2: !firrtl.Vec<2, UInt<8>>,
                       input %v1: !firrtl.Vec<1, UInt<8>>,
                       input %vv: !firrtl.Vec<2, Vec<2, UInt<1>>>,
                       input %vb: !firrtl.Vec<2, Bundle<a: UInt<1>>>,
                       input %b: !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<2>>>,
                       input %f: !firrtl.Bundle<a: UInt<1>, flip b: Bundle<c: UInt<1>>>,
                       input %z: !firrtl.Vec<0, UInt<1>>,
                       input %zb: !firrtl.Bundle<a: UInt<0>>,
                       input %an: !firrtl.Bundle<a: Analog<1>, b: UInt<1>>,
                       input %e: !firrtl.Bundle<>,
                       input %p: !firrtl.Probe<Vec<2, UInt<1>>>,
                       input %rw: !firrtl.RWProbe<Vec<2, UInt<1>>>,
                       input %en: !firrtl.Enum<A: UInt<1>, B: UInt<2>>) {
  }
}
