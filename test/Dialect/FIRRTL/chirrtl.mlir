// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

firrtl.circuit "Mems" {
  // CHECK-LABEL: firrtl.module @Mems
  firrtl.module @Mems(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<4>, output %out: !firrtl.UInt<8>) {
    // CHECK-NEXT: %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<16, UInt<8>>
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<16, UInt<8>>
    // An init clause right before the type (no prefix) parses back.
    // CHECK-NEXT: %cm2 = chirrtl.combmem "cm2" droppable sym @cm2 annotations [{class = "C"}] init <"c.hex"> : !chirrtl.CMemory<2, UInt<1>>
    %cm2 = chirrtl.combmem "cm2" droppable sym @cm2 annotations [{class = "C"}] init <"c.hex"> : !chirrtl.CMemory<2, UInt<1>>
    // CHECK-NEXT: %cm3 = chirrtl.combmem "cm3" init <"d.bin", binary> prefix "Q_" : !chirrtl.CMemory<2, UInt<1>>
    %cm3 = chirrtl.combmem "cm3" init <"d.bin", binary> prefix "Q_" : !chirrtl.CMemory<2, UInt<1>>
    // CHECK-NEXT: %sm3 = chirrtl.seqmem "sm3" ruw new init <"e.hex", inline> : !chirrtl.CMemory<2, UInt<1>>
    %sm3 = chirrtl.seqmem "sm3" ruw new init <"e.hex", inline> : !chirrtl.CMemory<2, UInt<1>>
    // CHECK-NEXT: %sm = chirrtl.seqmem "sm" droppable ruw old sym @sm annotations [{class = "A"}] init <"m.hex", binary, inline> prefix "P_" : !chirrtl.CMemory<16, Bundle<a: UInt<1>>>
    %sm = chirrtl.seqmem "sm" droppable ruw old sym @sm annotations [{class = "A"}] init <"m.hex", binary, inline> prefix "P_" : !chirrtl.CMemory<16, Bundle<a: UInt<1>>>
    // CHECK-NEXT: %sm2 = chirrtl.seqmem "sm2" ruw undefined : !chirrtl.CMemory<4, UInt<1>>
    %sm2 = chirrtl.seqmem "sm2" ruw undefined : !chirrtl.CMemory<4, UInt<1>>

    // CHECK-NEXT: %rd, %rd_port = chirrtl.memoryport "rd" read %cm : !chirrtl.CMemory<16, UInt<8>>
    %rd, %rd_port = chirrtl.memoryport "rd" read %cm : !chirrtl.CMemory<16, UInt<8>>
    // CHECK-NEXT: chirrtl.memoryportaccess %rd_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    chirrtl.memoryportaccess %rd_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    // CHECK-NEXT: firrtl.matchingconnect %out, %rd : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %rd : !firrtl.UInt<8>
    // CHECK-NEXT: %wr, %wr_port = chirrtl.memoryport "wr" infer %sm annotations [{class = "B"}] : !chirrtl.CMemory<16, Bundle<a: UInt<1>>>
    %wr, %wr_port = chirrtl.memoryport "wr" infer %sm annotations [{class = "B"}] : !chirrtl.CMemory<16, Bundle<a: UInt<1>>>
    // CHECK-NEXT: chirrtl.memoryport "rw" rdwr %cm
    %rw, %rw_port = chirrtl.memoryport "rw" rdwr %cm : !chirrtl.CMemory<16, UInt<8>>
    // CHECK-NEXT: chirrtl.memoryport "w" write %cm
    %w, %w_port = chirrtl.memoryport "w" write %cm : !chirrtl.CMemory<16, UInt<8>>
    // The data of a memory port can be written.
    // CHECK-NEXT: firrtl.matchingconnect %w, %out : !firrtl.UInt<8>
    firrtl.matchingconnect %w, %out : !firrtl.UInt<8>
    // CHECK-NEXT: %dbg = chirrtl.memorydebugport "dbg" %cm : (!chirrtl.CMemory<16, UInt<8>>) -> !firrtl.Probe<Vec<16, UInt<8>>>
    %dbg = chirrtl.memorydebugport "dbg" %cm : (!chirrtl.CMemory<16, UInt<8>>) -> !firrtl.Probe<Vec<16, UInt<8>>>
  }
}
