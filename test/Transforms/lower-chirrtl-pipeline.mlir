// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory)))' > %t.mt.mlir
// RUN: norvex-opt %s --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl.module(firrtl-lower-chirrtl), firrtl-infer-widths, firrtl-infer-resets, firrtl-lower-types{preserve-memories=all}, any(firrtl-expand-whens), firrtl.module(firrtl-infer-rw, firrtl-flatten-memory)))' > %t.st.mlir
// RUN: diff %t.mt.mlir %t.st.mlir
// RUN: norvex-opt %t.mt.mlir | FileCheck %s

// The memory passes in pipeline order on front-end memories: a sequential
// memory written under `wen` and read under `not(wen)` becomes one memory
// with a read-write port whose write mode is `wen`; a combinational memory
// of bundle data, written one field at a time, becomes a memory of UInt<12>
// with a three-bit mask. The output verifies, holds no CHIRRTL operation,
// and is the same on one thread and on many.
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NOT:   chirrtl.
// CHECK:       %s.rw = firrtl.mem "s" depth 16 latency 1, 1 ruw undefined (rw: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>)
// CHECK:       %[[WMODE:.+]] = firrtl.subfield %s.rw[wmode]
// CHECK:       %c.cr, %c.cw = firrtl.mem "c" depth 8 latency 0, 1 ruw undefined (cr: !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, flip data: UInt<12>>, cw: !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, data: UInt<12>, mask: UInt<3>>)
// CHECK-NOT:   chirrtl.
// CHECK:       firrtl.matchingconnect %[[WMODE]], %wen
// CHECK-NEXT:  }
firrtl.circuit "Top" {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %wen: !firrtl.UInt<1>, input %addr: !firrtl.UInt<4>, input %wdata: !firrtl.UInt<8>, output %rdata: !firrtl.UInt<8>, input %baddr: !firrtl.UInt<3>, input %bwen: !firrtl.UInt<1>, input %bin: !firrtl.Bundle<a: UInt<4>, b: UInt<8>>, output %bout: !firrtl.Bundle<a: UInt<4>, b: UInt<8>>) {
    %s = chirrtl.seqmem "s" ruw undefined : !chirrtl.CMemory<16, UInt<8>>
    %ren = firrtl.not %wen : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    firrtl.when %wen : !firrtl.UInt<1> {
      %w, %w_port = chirrtl.memoryport "w" infer %s : !chirrtl.CMemory<16, UInt<8>>
      chirrtl.memoryportaccess %w_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
      firrtl.connect %w, %wdata : !firrtl.UInt<8>, !firrtl.UInt<8>
    }
    %raddr = firrtl.wire "raddr" : !firrtl.UInt<4>
    %inv = firrtl.invalidvalue : !firrtl.UInt<4>
    firrtl.connect %raddr, %inv : !firrtl.UInt<4>, !firrtl.UInt<4>
    firrtl.when %ren : !firrtl.UInt<1> {
      firrtl.connect %raddr, %addr : !firrtl.UInt<4>, !firrtl.UInt<4>
    }
    %r, %r_port = chirrtl.memoryport "r" infer %s : !chirrtl.CMemory<16, UInt<8>>
    chirrtl.memoryportaccess %r_port[%raddr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    firrtl.connect %rdata, %r : !firrtl.UInt<8>, !firrtl.UInt<8>

    %c = chirrtl.combmem "c" : !chirrtl.CMemory<8, Bundle<a: UInt<4>, b: UInt<8>>>
    %cr, %cr_port = chirrtl.memoryport "cr" infer %c : !chirrtl.CMemory<8, Bundle<a: UInt<4>, b: UInt<8>>>
    chirrtl.memoryportaccess %cr_port[%baddr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<3>, !firrtl.Clock
    firrtl.connect %bout, %cr : !firrtl.Bundle<a: UInt<4>, b: UInt<8>>, !firrtl.Bundle<a: UInt<4>, b: UInt<8>>
    firrtl.when %bwen : !firrtl.UInt<1> {
      %cw, %cw_port = chirrtl.memoryport "cw" infer %c : !chirrtl.CMemory<8, Bundle<a: UInt<4>, b: UInt<8>>>
      chirrtl.memoryportaccess %cw_port[%baddr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<3>, !firrtl.Clock
      %cw_a = firrtl.subfield %cw[a] : (!firrtl.Bundle<a: UInt<4>, b: UInt<8>>) -> !firrtl.UInt<4>
      %bin_a = firrtl.subfield %bin[a] : (!firrtl.Bundle<a: UInt<4>, b: UInt<8>>) -> !firrtl.UInt<4>
      firrtl.connect %cw_a, %bin_a : !firrtl.UInt<4>, !firrtl.UInt<4>
    }
  }
}
