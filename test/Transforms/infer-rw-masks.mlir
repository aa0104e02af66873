// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-infer-rw)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-infer-rw)))' | FileCheck %s

// A write mask of UInt<4> driven by the constant 15: the memory is rebuilt
// with one-bit masks tied to 1, every other field on the new memory, and the
// old mask connect drives an unnamed wire.
// CHECK-LABEL: firrtl.module @Narrow(
// CHECK:      %[[C15:.+]] = firrtl.constant 15 : !firrtl.UInt<4>
// CHECK:      %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: {{.*}}, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
// CHECK:      %[[MASK:.+]] = firrtl.subfield %m.w[mask]
// CHECK-NEXT: %[[WIRE:.+]] = firrtl.wire "" droppable : !firrtl.UInt<4>
// CHECK-NEXT: %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK-NEXT: firrtl.matchingconnect %[[MASK]], %[[ONE]]
// CHECK:      firrtl.matchingconnect %[[WIRE]], %[[C15]]
// CHECK-NOT:  firrtl.mem
firrtl.circuit "Narrow" {
  firrtl.module @Narrow(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %c15 = firrtl.constant 15 : !firrtl.UInt<4>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %c15 : !firrtl.UInt<4>
  }
}

// -----

// A mask built by `cat` of three copies of one all-ones constant qualifies.
// CHECK-LABEL: firrtl.module @Cat3(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<1>>)
firrtl.circuit "Cat3" {
  firrtl.module @Cat3(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %one = firrtl.constant 1 : !firrtl.UInt<1>
    %cat = firrtl.cat %one, %one, %one : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<3>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<3>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<3>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<3>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<3>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<3>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<3>>) -> !firrtl.UInt<3>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %cat : !firrtl.UInt<3>
  }
}

// -----

// Left alone: a mask driven by a constant whose bits differ, by a module
// port, or by a wide wire.
// CHECK-LABEL: firrtl.module @Mixed5(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<4>>)
// CHECK-LABEL: firrtl.module private @Port(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<4>>)
// CHECK-LABEL: firrtl.module private @WideWire(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<4>>)
firrtl.circuit "Mixed5" {
  firrtl.module @Mixed5(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %c5 = firrtl.constant 5 : !firrtl.UInt<4>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %c5 : !firrtl.UInt<4>
  }
  firrtl.module private @Port(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %mk : !firrtl.UInt<4>
  }
  firrtl.module private @WideWire(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %c15 = firrtl.constant 15 : !firrtl.UInt<4>
    %ww = firrtl.wire "ww" : !firrtl.UInt<4>
    firrtl.matchingconnect %ww, %c15 : !firrtl.UInt<4>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %ww : !firrtl.UInt<4>
  }
}

// -----

// Narrowing ties masks to 1, so only masks that are all ones qualify: not a
// mask of zeros, nor one signal repeated through a one-bit wire. A `cat`
// lists its last operand's bits first: bits 7..4 of cat(0, 15) are the
// zeros, bits 7..4 of cat(15, 0) the ones.
// CHECK-LABEL: firrtl.module @Zeros(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<4>>)
// CHECK-LABEL: firrtl.module private @Repeated(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<4>>)
// CHECK-LABEL: firrtl.module private @HighZeros(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<4>>)
// CHECK-LABEL: firrtl.module private @HighOnes(
// CHECK:      firrtl.mem "m" {{.*}}mask: UInt<1>>)
firrtl.circuit "Zeros" {
  firrtl.module @Zeros(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %c0 = firrtl.constant 0 : !firrtl.UInt<4>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %c0 : !firrtl.UInt<4>
  }
  firrtl.module private @Repeated(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %b = firrtl.wire "b" : !firrtl.UInt<1>
    firrtl.matchingconnect %b, %x : !firrtl.UInt<1>
    %cat = firrtl.cat %b, %b, %b, %b : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<4>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %cat : !firrtl.UInt<4>
  }
  firrtl.module private @HighZeros(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %c15 = firrtl.constant 15 : !firrtl.UInt<4>
    %c0 = firrtl.constant 0 : !firrtl.UInt<4>
    %cat = firrtl.cat %c0, %c15 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %hi = firrtl.bits %cat, 7, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %hi : !firrtl.UInt<4>
  }
  firrtl.module private @HighOnes(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %c15 = firrtl.constant 15 : !firrtl.UInt<4>
    %c0 = firrtl.constant 0 : !firrtl.UInt<4>
    %cat = firrtl.cat %c15, %c0 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %hi = firrtl.bits %cat, 7, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %y : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %hi : !firrtl.UInt<4>
  }
}

// -----

// One write port's mask is all ones, the other's is not: the memory keeps
// its wide masks.
// CHECK-LABEL: firrtl.module @OneOfTwo(
// CHECK:      %m.v, %m.w = firrtl.mem "m" {{.*}}mask: UInt<4>>, w: {{.*}}mask: UInt<4>>)
firrtl.circuit "OneOfTwo" {
  firrtl.module @OneOfTwo(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %m.v, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (v: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>)
    %v_mask = firrtl.subfield %m.v[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>) -> !firrtl.UInt<4>
    %c15 = firrtl.constant 15 : !firrtl.UInt<4>
    firrtl.matchingconnect %v_mask, %c15 : !firrtl.UInt<4>
    firrtl.matchingconnect %w_mask, %mk : !firrtl.UInt<4>
  }
}

// -----

// Write-mode simplification changes only logic that feeds nothing but the
// write mode: an `and` also read by a node keeps the enable, and so does
// the reset value of a register on the way.
// CHECK-LABEL: firrtl.module @Shared(
// CHECK:      %[[AND:.+]] = firrtl.and %w, %x
// CHECK:      firrtl.node "keep" %[[AND]]
// CHECK-LABEL: firrtl.module private @Register(
// CHECK:      %r = firrtl.regreset "r" clock %clock reset %y init %w
// CHECK:      firrtl.and %r, %x
firrtl.circuit "Shared" {
  firrtl.module @Shared(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %m.p = firrtl.mem "m" depth 4 latency 1, 1 ruw old (p: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>)
    %p_en = firrtl.subfield %m.p[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>) -> !firrtl.UInt<1>
    %p_wmode = firrtl.subfield %m.p[wmode] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>) -> !firrtl.UInt<1>
    %a = firrtl.and %w, %x : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %keep = firrtl.node "keep" %a : !firrtl.UInt<1>
    firrtl.matchingconnect %p_wmode, %a : !firrtl.UInt<1>
    firrtl.matchingconnect %p_en, %w : !firrtl.UInt<1>
  }
  firrtl.module private @Register(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %m.p = firrtl.mem "m" depth 4 latency 1, 1 ruw old (p: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>)
    %p_en = firrtl.subfield %m.p[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>) -> !firrtl.UInt<1>
    %p_wmode = firrtl.subfield %m.p[wmode] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>) -> !firrtl.UInt<1>
    %r = firrtl.regreset "r" clock %clock reset %y init %w : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<1>
    %a = firrtl.and %r, %x : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %p_wmode, %a : !firrtl.UInt<1>
    firrtl.matchingconnect %p_en, %w : !firrtl.UInt<1>
  }
}
