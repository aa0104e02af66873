// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec))'
// RUN: not norvex-opt %s --split-input-file --mlir-print-ir-after-failure --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec))' 2>&1 | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec))'

// Bundle data under a single multi-bit mask has no mask leaf per field:
// both errors (the mask error on the data field, the conversion error on
// the write data), and the memory is kept with all its uses instead of
// losing its write logic; the run fails. Another module's memory is still
// converted.
// CHECK-LABEL: firrtl.circuit "Shape"
// CHECK:       firrtl.module @Shape(
// CHECK-NEXT:    %m.w = firrtl.mem "m"
// CHECK-NEXT:    %[[E:.+]] = firrtl.subfield %m.w[en]
// CHECK-NEXT:    firrtl.matchingconnect %[[E]], %en
// CHECK-NEXT:    firrtl.instance "o" @Other()
// CHECK-NEXT:  }
// CHECK:       firrtl.module @Other() {
// CHECK-NEXT:    firrtl.wire "c_r"
!w = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<1>, b: UInt<1>>, mask: UInt<2>>
!r = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
firrtl.circuit "Shape" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Shape(input %en: !firrtl.UInt<1>) {
    // expected-error @below {{'firrtl.subfield' op Mask type is not valid}}
    // expected-error @below {{'firrtl.subfield' op Cannot convert memory to bank of registers}}
    %m_w = firrtl.mem "m" depth 4 latency 0, 1 ruw undefined (w: !w)
    %e = firrtl.subfield %m_w[en] : (!w) -> !firrtl.UInt<1>
    firrtl.matchingconnect %e, %en : !firrtl.UInt<1>
    firrtl.instance "o" @Other()
  }
  firrtl.module @Other() {
    %c_r = firrtl.mem "c" depth 4 latency 0, 1 ruw undefined (r: !r)
  }
}

// -----

// A UInt<3> mask cannot divide an 8-bit word into granules.
!w = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<3>>
firrtl.circuit "Granule" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Granule() {
    // expected-error @below {{'firrtl.subfield' op Mask type is not valid}}
    // expected-error @below {{'firrtl.subfield' op Cannot convert memory to bank of registers}}
    %m_w = firrtl.mem "m" depth 4 latency 0, 1 ruw undefined (w: !w)
  }
}

// -----

// Data whose width is not known (which selects the memory, like a zero
// width) cannot be converted; with a write delay the
// error sits on the delaying register.
!rw = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt, wmode: UInt<1>, wdata: UInt, wmask: UInt<1>>
firrtl.circuit "Unknown" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Unknown() {
    // expected-error @below {{'firrtl.reg' op Cannot convert memory to bank of registers}}
    %m_rw = firrtl.mem "m" depth 4 latency 1, 2 ruw undefined (rw: !rw)
  }
}
