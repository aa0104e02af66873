// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-chirrtl)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-chirrtl)))' 2>&1 >/dev/null | FileCheck %s --check-prefix=COUNT
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-chirrtl)))' | FileCheck %s

// Ports are ordered by name (r, rw, w). A sequential memory keeps its
// read-under-write behaviour and gets read latency 1; its name kind, symbol,
// annotations, init and prefix move to the new memory, each port's
// annotations to its port. A port only written is a write port: its mask
// leaves are cleared at the port and only the written field's leaf is set at
// the write. A port written and read is a read-write port. Every field gets
// its defaults at the memory.
// CHECK-LABEL: firrtl.module @Order(
// CHECK-DAG:  %[[INV4:.+]] = firrtl.invalidvalue : !firrtl.UInt<4>
// CHECK-DAG:  %[[ZERO:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK-DAG:  %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK-DAG:  %[[INVCLK:.+]] = firrtl.invalidvalue : !firrtl.Clock
// CHECK-DAG:  %[[INVD:.+]] = firrtl.invalidvalue : !firrtl.Bundle<a: UInt<8>, b: UInt<8>>
// CHECK-DAG:  %[[INVM:.+]] = firrtl.invalidvalue : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// CHECK:      %m.r, %m.rw, %m.w = firrtl.mem "m" droppable depth 16 latency 1, 1 ruw old
// CHECK-SAME:   (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<8>, b: UInt<8>>> annotations [{class = "R"}],
// CHECK-SAME:   rw: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip rdata: Bundle<a: UInt<8>, b: UInt<8>>, wmode: UInt<1>, wdata: Bundle<a: UInt<8>, b: UInt<8>>, wmask: Bundle<a: UInt<1>, b: UInt<1>>>,
// CHECK-SAME:   w: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<8>, b: UInt<8>>, mask: Bundle<a: UInt<1>, b: UInt<1>>> annotations [{class = "W"}])
// CHECK-SAME:   init <"m.hex", binary> prefix "P_" sym @m annotations [{class = "M"}]
// The read port's defaults, then its data field.
// CHECK-NEXT: %[[RA:.+]] = firrtl.subfield %m.r[addr]
// CHECK-NEXT: firrtl.matchingconnect %[[RA]], %[[INV4]]
// CHECK-NEXT: %[[RE:.+]] = firrtl.subfield %m.r[en]
// CHECK-NEXT: firrtl.matchingconnect %[[RE]], %[[ZERO]]
// CHECK-NEXT: %[[RC:.+]] = firrtl.subfield %m.r[clk]
// CHECK-NEXT: firrtl.matchingconnect %[[RC]], %[[INVCLK]]
// CHECK-NEXT: %[[RD:.+]] = firrtl.subfield %m.r[data]
// The read-write port: write mode 0, invalid write data and mask.
// CHECK:      %[[RWR:.+]] = firrtl.subfield %m.rw[rdata]
// CHECK-NEXT: %[[RWM:.+]] = firrtl.subfield %m.rw[wmode]
// CHECK-NEXT: firrtl.matchingconnect %[[RWM]], %[[ZERO]]
// CHECK-NEXT: %[[RWD:.+]] = firrtl.subfield %m.rw[wdata]
// CHECK-NEXT: firrtl.matchingconnect %[[RWD]], %[[INVD]]
// CHECK-NEXT: %[[RWK:.+]] = firrtl.subfield %m.rw[wmask]
// CHECK-NEXT: firrtl.matchingconnect %[[RWK]], %[[INVM]]
// CHECK:      %[[WA:.+]] = firrtl.subfield %m.w[addr]
// CHECK:      %[[WE:.+]] = firrtl.subfield %m.w[en]
// CHECK:      %[[WC:.+]] = firrtl.subfield %m.w[clk]
// CHECK:      %[[WD:.+]] = firrtl.subfield %m.w[data]
// CHECK-NEXT: firrtl.matchingconnect %[[WD]], %[[INVD]]
// CHECK-NEXT: %[[WM:.+]] = firrtl.subfield %m.w[mask]
// CHECK-NEXT: firrtl.matchingconnect %[[WM]], %[[INVM]]
// At the write port's access: address, enable 1, clock, mask leaves 0.
// CHECK-NEXT: firrtl.matchingconnect %[[WA]], %addr
// CHECK-NEXT: firrtl.matchingconnect %[[WE]], %[[ONE]]
// CHECK-NEXT: firrtl.matchingconnect %[[WC]], %clock
// CHECK-NEXT: %[[WMA:.+]] = firrtl.subfield %[[WM]][a]
// CHECK-NEXT: firrtl.matchingconnect %[[WMA]], %[[ZERO]]
// CHECK-NEXT: %[[WMB:.+]] = firrtl.subfield %[[WM]][b]
// CHECK-NEXT: firrtl.matchingconnect %[[WMB]], %[[ZERO]]
// Writing field a sets only a's mask leaf.
// CHECK-NEXT: %[[WDA:.+]] = firrtl.subfield %[[WD]][a]
// CHECK-NEXT: %[[WMA2:.+]] = firrtl.subfield %[[WM]][a]
// CHECK-NEXT: %[[INA:.+]] = firrtl.subfield %in[a]
// CHECK-NEXT: firrtl.matchingconnect %[[WMA2]], %[[ONE]]
// CHECK-NEXT: firrtl.matchingconnect %[[WDA]], %[[INA]]
// The sequential read port is addressed by a node: enabled just before it.
// CHECK-NEXT: firrtl.matchingconnect %[[RE]], %[[ONE]]
// CHECK-NEXT: %n = firrtl.node "n" %addr
// CHECK-NEXT: firrtl.matchingconnect %[[RA]], %n
// CHECK-NEXT: firrtl.matchingconnect %[[RC]], %clock
// CHECK-NEXT: %[[RDB:.+]] = firrtl.subfield %[[RD]][b]
// CHECK-NEXT: firrtl.matchingconnect %out, %[[RDB]]
// The read-write port: enable 1, both mask leaves set and the write mode
// set where the whole data is written; its reads see rdata.
// CHECK:      firrtl.matchingconnect %{{.+}}, %[[ONE]]
// CHECK:      firrtl.matchingconnect %[[RWM]], %[[ONE]]
// CHECK-NEXT: firrtl.matchingconnect %[[RWD]], %in
// CHECK-NEXT: %x = firrtl.node "x" %[[RWR]]
// CHECK-NOT:  chirrtl
// CHECK:      }
firrtl.circuit "Order" {
  firrtl.module @Order(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<4>, input %in: !firrtl.Bundle<a: UInt<8>, b: UInt<8>>, output %out: !firrtl.UInt<8>) {
    %m = chirrtl.seqmem "m" droppable ruw old sym @m annotations [{class = "M"}] init <"m.hex", binary> prefix "P_" : !chirrtl.CMemory<16, Bundle<a: UInt<8>, b: UInt<8>>>
    %w, %w_port = chirrtl.memoryport "w" infer %m annotations [{class = "W"}] : !chirrtl.CMemory<16, Bundle<a: UInt<8>, b: UInt<8>>>
    chirrtl.memoryportaccess %w_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    %w_a = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<8>, b: UInt<8>>) -> !firrtl.UInt<8>
    %in_a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<8>, b: UInt<8>>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %w_a, %in_a : !firrtl.UInt<8>
    %n = firrtl.node "n" %addr : !firrtl.UInt<4>
    %r, %r_port = chirrtl.memoryport "r" infer %m annotations [{class = "R"}] : !chirrtl.CMemory<16, Bundle<a: UInt<8>, b: UInt<8>>>
    chirrtl.memoryportaccess %r_port[%n], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    %r_b = firrtl.subfield %r[b] : (!firrtl.Bundle<a: UInt<8>, b: UInt<8>>) -> !firrtl.UInt<8>
    firrtl.matchingconnect %out, %r_b : !firrtl.UInt<8>
    %rw, %rw_port = chirrtl.memoryport "rw" infer %m : !chirrtl.CMemory<16, Bundle<a: UInt<8>, b: UInt<8>>>
    chirrtl.memoryportaccess %rw_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    firrtl.matchingconnect %rw, %in : !firrtl.Bundle<a: UInt<8>, b: UInt<8>>
    %x = firrtl.node "x" %rw : !firrtl.Bundle<a: UInt<8>, b: UInt<8>>
  }
}

// -----

// A combinational memory: read latency 0, read-under-write undefined, write
// latency 1. A port only read is a read port (a use as dynamic index reads
// it); one written and read is read-write; one never used is dropped.
// Combinational reads are enabled at the port.
// CHECK-LABEL: firrtl.module @Kinds(
// CHECK:      %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK:      %m.b, %m.x = firrtl.mem "m" depth 8 latency 0, 1 ruw undefined (b: !firrtl.Bundle<{{.*}}flip rdata: UInt<4>, wmode: UInt<1>, wdata: UInt<4>, wmask: UInt<1>>, x: !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, flip data: UInt<4>>)
// CHECK:      %[[XE:.+]] = firrtl.subfield %m.x[en]
// CHECK:      %[[XD:.+]] = firrtl.subfield %m.x[data]
// CHECK:      firrtl.matchingconnect %[[XE]], %[[ONE]]
// CHECK:      firrtl.subaccess %v[%[[XD]]]
// CHECK-NOT:  subfield
// CHECK:      %n = firrtl.node "n"
// CHECK-NEXT: }
firrtl.circuit "Kinds" {
  firrtl.module @Kinds(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<3>, input %v: !firrtl.Vec<16, UInt<4>>, input %in: !firrtl.UInt<4>, output %o1: !firrtl.UInt<4>) {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<8, UInt<4>>
    %x, %x_port = chirrtl.memoryport "x" infer %m : !chirrtl.CMemory<8, UInt<4>>
    chirrtl.memoryportaccess %x_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<3>, !firrtl.Clock
    %sub = firrtl.subaccess %v[%x] : (!firrtl.Vec<16, UInt<4>>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    firrtl.matchingconnect %o1, %sub : !firrtl.UInt<4>
    %b, %b_port = chirrtl.memoryport "b" infer %m : !chirrtl.CMemory<8, UInt<4>>
    chirrtl.memoryportaccess %b_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<3>, !firrtl.Clock
    firrtl.matchingconnect %b, %in : !firrtl.UInt<4>
    %u, %u_port = chirrtl.memoryport "u" infer %m : !chirrtl.CMemory<8, UInt<4>>
    chirrtl.memoryportaccess %u_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<3>, !firrtl.Clock
    %n = firrtl.node "n" %b : !firrtl.UInt<4>
  }
}

// -----

// A memory none of whose ports is used is removed without replacement,
// with its ports, their accesses and a field access that leads nowhere.
// Over the whole file, it is the one memory lowered without being created:
// COUNT: firrtl-lower-chirrtl num-created-mems = 5
// COUNT: firrtl-lower-chirrtl num-lowered-mems = 6
// COUNT: firrtl-lower-chirrtl num-portless-mems = 1
// CHECK-LABEL: firrtl.module @Portless(
// CHECK-NEXT:  }
firrtl.circuit "Portless" {
  firrtl.module @Portless(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<2>) {
    %m = chirrtl.seqmem "m" ruw new : !chirrtl.CMemory<4, Bundle<a: UInt<4>>>
    %u, %u_port = chirrtl.memoryport "u" infer %m : !chirrtl.CMemory<4, Bundle<a: UInt<4>>>
    chirrtl.memoryportaccess %u_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<2>, !firrtl.Clock
    %u_a = firrtl.subfield %u[a] : (!firrtl.Bundle<a: UInt<4>>) -> !firrtl.UInt<4>
  }
}

// -----

// Enables of sequential read ports: a read addressed by a wire is enabled
// before each connect that drives the wire, except one from an invalid
// value; one addressed by a register likewise. Write ports are enabled at
// the port. Reads and writes inside when blocks are rewritten in place, and
// a port's read data used as the index of another access becomes the new
// read data.
// CHECK-LABEL: firrtl.module @Enables(
// CHECK-DAG:  %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK-DAG:  %[[ZERO:.+]] = firrtl.constant 0 : !firrtl.UInt<1>
// CHECK:      %m.r, %m.s, %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined
// CHECK:      %[[RE:.+]] = firrtl.subfield %m.r[en]
// CHECK-NEXT: firrtl.matchingconnect %[[RE]], %[[ZERO]]
// CHECK:      %[[RD:.+]] = firrtl.subfield %m.r[data]
// CHECK:      %[[SE:.+]] = firrtl.subfield %m.s[en]
// CHECK:      %[[SD:.+]] = firrtl.subfield %m.s[data]
// CHECK:      %[[WA:.+]] = firrtl.subfield %m.w[addr]
// CHECK:      %[[WE:.+]] = firrtl.subfield %m.w[en]
// CHECK:      %a = firrtl.wire "a"
// CHECK-NEXT: %[[INV:.+]] = firrtl.invalidvalue : !firrtl.UInt<2>
// CHECK-NEXT: firrtl.matchingconnect %a, %[[INV]]
// CHECK-NEXT: firrtl.when %c
// CHECK-NEXT:   firrtl.matchingconnect %[[RE]], %[[ONE]]
// CHECK-NEXT:   firrtl.matchingconnect %a, %i
// CHECK-NEXT: }
// CHECK:      %q = firrtl.reg "q"
// CHECK-NEXT: firrtl.matchingconnect %[[SE]], %[[ONE]]
// CHECK-NEXT: firrtl.matchingconnect %q, %i
// CHECK:      firrtl.when %c
// CHECK:        firrtl.matchingconnect %[[WA]], %[[RD]]
// CHECK-NEXT:   firrtl.matchingconnect %[[WE]], %[[ONE]]
// CHECK:        firrtl.matchingconnect %{{.+}}, %[[SD]]
// CHECK-NOT:  chirrtl
firrtl.circuit "Enables" {
  firrtl.module @Enables(input %clock: !firrtl.Clock, input %c: !firrtl.UInt<1>, input %i: !firrtl.UInt<2>) {
    %m = chirrtl.seqmem "m" ruw undefined : !chirrtl.CMemory<4, UInt<2>>
    %a = firrtl.wire "a" : !firrtl.UInt<2>
    %inv = firrtl.invalidvalue : !firrtl.UInt<2>
    firrtl.matchingconnect %a, %inv : !firrtl.UInt<2>
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.matchingconnect %a, %i : !firrtl.UInt<2>
    }
    %r, %r_port = chirrtl.memoryport "r" read %m : !chirrtl.CMemory<4, UInt<2>>
    chirrtl.memoryportaccess %r_port[%a], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<2>, !firrtl.Clock
    %q = firrtl.reg "q" clock %clock : !firrtl.UInt<2>
    firrtl.matchingconnect %q, %i : !firrtl.UInt<2>
    %s, %s_port = chirrtl.memoryport "s" read %m : !chirrtl.CMemory<4, UInt<2>>
    chirrtl.memoryportaccess %s_port[%q], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<2>, !firrtl.Clock
    firrtl.when %c : !firrtl.UInt<1> {
      %w, %w_port = chirrtl.memoryport "w" write %m : !chirrtl.CMemory<4, UInt<2>>
      chirrtl.memoryportaccess %w_port[%r], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<2>, !firrtl.Clock
      firrtl.matchingconnect %w, %s : !firrtl.UInt<2>
    }
  }
}

// -----

// A debug port becomes a debug port of the memory; its probe's readers read
// the new one. A module without CHIRRTL operations is left as it is.
// CHECK-LABEL: firrtl.module @Debug(
// CHECK:      %m.d, %m.r = firrtl.mem "m" depth 2 latency 0, 1 ruw undefined (d: !firrtl.Probe<Vec<2, UInt<1>>>, r: !firrtl.Bundle
// CHECK:      firrtl.ref.resolve %m.d
// CHECK-LABEL: firrtl.module private @Plain(
// CHECK-NEXT:  %w = firrtl.wire "w" : !firrtl.UInt<1>
// CHECK-NEXT:  }
firrtl.circuit "Debug" {
  firrtl.module @Debug(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<1>, output %o: !firrtl.Vec<2, UInt<1>>, output %o2: !firrtl.UInt<1>) {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<2, UInt<1>>
    %d = chirrtl.memorydebugport "d" %m : (!chirrtl.CMemory<2, UInt<1>>) -> !firrtl.Probe<Vec<2, UInt<1>>>
    %v = firrtl.ref.resolve %d : (!firrtl.Probe<Vec<2, UInt<1>>>) -> !firrtl.Vec<2, UInt<1>>
    firrtl.matchingconnect %o, %v : !firrtl.Vec<2, UInt<1>>
    %r, %r_port = chirrtl.memoryport "r" read %m : !chirrtl.CMemory<2, UInt<1>>
    chirrtl.memoryportaccess %r_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    firrtl.matchingconnect %o2, %r : !firrtl.UInt<1>
  }
  firrtl.module private @Plain() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
}

// -----

// A sequential read addressed by a node declared before the memory: the
// enable field only exists from the memory on, so it is set at the memory.
// A read whose data decides a when block feeds the condition from the new
// data field.
// CHECK-LABEL: firrtl.module @EarlyNode(
// CHECK:      %[[ONE:.+]] = firrtl.constant 1 : !firrtl.UInt<1>
// CHECK:      %n = firrtl.node "n" %addr
// CHECK:      %[[EN:.+]] = firrtl.subfield %m.r[en]
// CHECK:      %[[DATA:.+]] = firrtl.subfield %m.r[data]
// CHECK-NEXT: firrtl.matchingconnect %[[EN]], %[[ONE]]
// CHECK-NEXT: firrtl.matchingconnect %{{.+}}, %n
// CHECK:      firrtl.when %[[DATA]]
firrtl.circuit "EarlyNode" {
  firrtl.module @EarlyNode(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %n = firrtl.node "n" %addr : !firrtl.UInt<1>
    %m = chirrtl.seqmem "m" ruw undefined : !chirrtl.CMemory<2, UInt<1>>
    %r, %r_port = chirrtl.memoryport "r" read %m : !chirrtl.CMemory<2, UInt<1>>
    chirrtl.memoryportaccess %r_port[%n], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    firrtl.when %r : !firrtl.UInt<1> {
      firrtl.matchingconnect %o, %addr : !firrtl.UInt<1>
    }
  }
}
