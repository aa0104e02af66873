// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-infer-rw)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-infer-rw)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-infer-rw)))' 2>&1 >/dev/null | FileCheck %s --check-prefix=COUNT

// Over the whole file, four memories are merged.
// COUNT: firrtl-infer-rw num-rw-port-mems-inferred = 4

// Read enable not(w), write enable w: one read-write port "rw" behind the
// debug port, with read-under-write undefined, the read port's annotations
// before the write port's, and the memory's symbol. Address and enable come
// from wires the old connects now drive; the read clock connect drives the
// port's clock, the write clock's an unnamed wire; the write mode is the
// write-side term, connected at the end of the block. The probe's reader
// reads the new debug port. A one-bit mask is not looked at.
// CHECK-LABEL: firrtl.module @Merge(
// CHECK:      %[[NW:.+]] = firrtl.not %w
// CHECK:      %m.d, %m.rw = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined (d: !firrtl.Probe<Vec<4, UInt<8>>>, rw: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>> annotations [{class = "R"}, {class = "W"}]) sym @m
// CHECK-NEXT: %[[ADDR:.+]] = firrtl.subfield %m.rw[addr]
// CHECK-NEXT: %[[EN:.+]] = firrtl.subfield %m.rw[en]
// CHECK-NEXT: %[[CLK:.+]] = firrtl.subfield %m.rw[clk]
// CHECK-NEXT: %[[RDATA:.+]] = firrtl.subfield %m.rw[rdata]
// CHECK-NEXT: %[[WMODE:.+]] = firrtl.subfield %m.rw[wmode]
// CHECK-NEXT: %[[WDATA:.+]] = firrtl.subfield %m.rw[wdata]
// CHECK-NEXT: %[[WMASK:.+]] = firrtl.subfield %m.rw[wmask]
// CHECK-NEXT: %readAddr = firrtl.wire "readAddr" droppable : !firrtl.UInt<2>
// CHECK-NEXT: %writeAddr = firrtl.wire "writeAddr" droppable : !firrtl.UInt<2>
// CHECK-NEXT: %writeEnable = firrtl.wire "writeEnable" droppable : !firrtl.UInt<1>
// CHECK-NEXT: %readEnable = firrtl.wire "readEnable" droppable : !firrtl.UInt<1>
// CHECK-NEXT: %[[WCLK:.+]] = firrtl.wire "" droppable : !firrtl.Clock
// CHECK-NEXT: %[[MUX:.+]] = firrtl.mux %writeEnable, %writeAddr, %readAddr
// CHECK-NEXT: firrtl.matchingconnect %[[ADDR]], %[[MUX]]
// CHECK-NEXT: %[[OR:.+]] = firrtl.or %readEnable, %writeEnable
// CHECK-NEXT: firrtl.matchingconnect %[[EN]], %[[OR]]
// CHECK-NEXT: firrtl.matchingconnect %readAddr, %ra
// CHECK-NEXT: firrtl.matchingconnect %readEnable, %[[NW]]
// CHECK-NEXT: firrtl.matchingconnect %[[CLK]], %clock
// CHECK-NEXT: firrtl.matchingconnect %o, %[[RDATA]]
// CHECK-NEXT: firrtl.matchingconnect %writeAddr, %wa
// CHECK-NEXT: firrtl.matchingconnect %writeEnable, %w
// CHECK-NEXT: firrtl.matchingconnect %[[WCLK]], %clock
// CHECK-NEXT: firrtl.matchingconnect %[[WDATA]], %wd
// CHECK-NEXT: firrtl.matchingconnect %[[WMASK]], %w
// CHECK-NEXT: firrtl.ref.resolve %m.d
// CHECK-NEXT: firrtl.matchingconnect %[[WMODE]], %w
// CHECK-NEXT: }
firrtl.circuit "Merge" {
  firrtl.module @Merge(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nw = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.d, %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (d: !firrtl.Probe<Vec<4, UInt<8>>>, r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>> annotations [{class = "R"}], w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>> annotations [{class = "W"}]) sym @m
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nw : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
    %v = firrtl.ref.resolve %m.d : (!firrtl.Probe<Vec<4, UInt<8>>>) -> !firrtl.Vec<4, UInt<8>>
  }
}

// -----

// Read enable x, write enable not(x): the write mode is not(x).
// CHECK-LABEL: firrtl.module @MergeNotWrite(
// CHECK:      %[[NX:.+]] = firrtl.not %x
// CHECK:      %[[WMODE:.+]] = firrtl.subfield %m.rw[wmode]
// CHECK:      firrtl.matchingconnect %[[WMODE]], %[[NX]]
// CHECK-NEXT: }
firrtl.circuit "MergeNotWrite" {
  firrtl.module @MergeNotWrite(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nx = firrtl.not %x : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %nx : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
}

// -----

// Terms are found through a node, an `and` and a `mux` whose false value is
// zero: y & not(x) against mux(y, x, 0). A `mux` whose false value is not a
// zero constant hides its inputs: no merge.
// CHECK-LABEL: firrtl.module @Terms(
// CHECK:      %m.rw = firrtl.mem
// CHECK:      %[[WMODE:.+]] = firrtl.subfield %m.rw[wmode]
// CHECK:      firrtl.matchingconnect %[[WMODE]], %x
// CHECK-NEXT: }
// CHECK-LABEL: firrtl.module private @MuxStops(
// CHECK:      %m.r, %m.w = firrtl.mem
firrtl.circuit "Terms" {
  firrtl.module @Terms(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nx = firrtl.not %x : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %a = firrtl.and %y, %nx : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %rn = firrtl.node "rn" %a : !firrtl.UInt<1>
    %zero = firrtl.constant 0 : !firrtl.UInt<1>
    %wm = firrtl.mux %y, %x, %zero : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %rn : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %wm : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
  firrtl.module private @MuxStops(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nx = firrtl.not %x : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %wm = firrtl.mux %y, %x, %w : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nx : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %wm : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
}

// -----

// Clocks driven through different wires from the same clock: merged.
// Different clocks: not merged.
// CHECK-LABEL: firrtl.module @Clocks(
// CHECK:      %m.rw = firrtl.mem
// CHECK-LABEL: firrtl.module private @OtherClock(
// CHECK:      %m.r, %m.w = firrtl.mem
firrtl.circuit "Clocks" {
  firrtl.module @Clocks(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nw = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %c1 = firrtl.wire "c1" : !firrtl.Clock
    %c2 = firrtl.wire "c2" : !firrtl.Clock
    firrtl.matchingconnect %c1, %clock : !firrtl.Clock
    firrtl.matchingconnect %c2, %clock : !firrtl.Clock
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nw : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %c1 : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %c2 : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
  firrtl.module private @OtherClock(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nw = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nw : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock2 : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
}

// -----

// No merge with read latency 0, with two read ports, or with a read-write
// port already.
// CHECK-LABEL: firrtl.module @Latency0(
// CHECK:      %m.r, %m.w = firrtl.mem "m" depth 4 latency 0, 1 ruw old
// CHECK-LABEL: firrtl.module private @TwoReads(
// CHECK:      %m.s, %m.r, %m.w = firrtl.mem
// CHECK-LABEL: firrtl.module private @HasReadWrite(
// CHECK:      %m.p, %m.r, %m.w = firrtl.mem
firrtl.circuit "Latency0" {
  firrtl.module @Latency0(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nw = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 0, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nw : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
  firrtl.module private @TwoReads(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nw = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.s, %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (s: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nw : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
  firrtl.module private @HasReadWrite(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nw = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.p, %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (p: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>, r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nw : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
  }
}

// -----

// The write mode of a read-write port: where the port's enable is a term of
// the write mode, it is 1 there.
// CHECK-LABEL: firrtl.module @Wmode(
// CHECK-NEXT: %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK:      %[[AND:.+]] = firrtl.and %[[ONE]], %x
// CHECK:      firrtl.matchingconnect %{{.+}}, %[[AND]]
firrtl.circuit "Wmode" {
  firrtl.module @Wmode(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %m.p = firrtl.mem "m" depth 4 latency 1, 1 ruw old (p: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>)
    %p_en = firrtl.subfield %m.p[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>) -> !firrtl.UInt<1>
    %p_wmode = firrtl.subfield %m.p[wmode] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>) -> !firrtl.UInt<1>
    %a = firrtl.and %w, %x : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %p_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %p_wmode, %a : !firrtl.UInt<1>
  }
}

// -----

// A port also used whole, not through its fields, cannot be redirected
// field by field: no merge, and no narrowing of its mask.
// CHECK-LABEL: firrtl.module @A(
// CHECK:      %m.r, %m.w = firrtl.mem
// CHECK-LABEL: firrtl.module private @B(
// CHECK:      %m.r, %m.w = firrtl.mem {{.*}}mask: UInt<4>>)
firrtl.circuit "A" {
  firrtl.module @A(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %nw = firrtl.not %w : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %m.r, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %r_addr = firrtl.subfield %m.r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<2>
    %r_en = firrtl.subfield %m.r[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<1>
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.Clock
    %r_data = firrtl.subfield %m.r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>) -> !firrtl.UInt<8>
    %w_addr = firrtl.subfield %m.w[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<2>
    %w_en = firrtl.subfield %m.w[en] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    %w_clk = firrtl.subfield %m.w[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.Clock
    %w_data = firrtl.subfield %m.w[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<8>
    %w_mask = firrtl.subfield %m.w[mask] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %r_addr, %ra : !firrtl.UInt<2>
    firrtl.matchingconnect %r_en, %nw : !firrtl.UInt<1>
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %o, %r_data : !firrtl.UInt<8>
    firrtl.matchingconnect %w_addr, %wa : !firrtl.UInt<2>
    firrtl.matchingconnect %w_en, %w : !firrtl.UInt<1>
    firrtl.matchingconnect %w_clk, %clock : !firrtl.Clock
    firrtl.matchingconnect %w_data, %wd : !firrtl.UInt<8>
    firrtl.matchingconnect %w_mask, %w : !firrtl.UInt<1>
    %whole = firrtl.wire "whole" : !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
    firrtl.connect %whole, %m.r : !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
  }
  firrtl.module private @B(input %clock: !firrtl.Clock, input %clock2: !firrtl.Clock, input %w: !firrtl.UInt<1>, input %x: !firrtl.UInt<1>, input %y: !firrtl.UInt<1>, input %ra: !firrtl.UInt<2>, input %wa: !firrtl.UInt<2>, input %wd: !firrtl.UInt<8>, input %mk: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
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
    %whole = firrtl.wire "whole" : !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>
    firrtl.connect %whole, %m.w : !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>, !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<4>>
  }
}
