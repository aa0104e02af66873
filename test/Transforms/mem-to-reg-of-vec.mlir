// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec{ignore-read-enable-mem=true}))' | FileCheck %s --check-prefix=IGNORE
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec))' > %t.1
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec))' > %t.2
// RUN: diff %t.1 %t.2
// RUN: norvex-opt %s --split-input-file --print-pass-counters -o /dev/null --pass-pipeline='builtin.module(firrtl.circuit(firrtl-mem-to-reg-of-vec))' 2>&1 | FileCheck %s --check-prefix=COUNT

// Converted memories over all circuits below: c, z, d, b, x, g and the
// design's c.
// COUNT: firrtl-mem-to-reg-of-vec num-converted-mems = 7

// Without the request nothing changes, not even a combinational memory.
// CHECK-LABEL: firrtl.circuit "NoRequest"
// CHECK:       firrtl.mem "c"
!r = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
firrtl.circuit "NoRequest" {
  firrtl.module @NoRequest() {
    %c_r = firrtl.mem "c" depth 4 latency 0, 1 ruw undefined (r: !r)
  }
}

// -----

// A combinational memory with a read and a write port: one wire per port,
// named memory_port, takes over the port's uses; the vector register is on
// the first port's clock. The read is invalid unless the (undelayed) enable
// holds; the write has no delay registers. A sequential memory stays, and
// the request is removed.
// CHECK-LABEL: firrtl.circuit "Comb" {
// CHECK:         %c_r = firrtl.wire "c_r" : !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
// CHECK-NEXT:    %[[RA:.+]] = firrtl.subfield %c_r[addr]
// CHECK-NEXT:    %[[RE:.+]] = firrtl.subfield %c_r[en]
// CHECK-NEXT:    %[[RC:.+]] = firrtl.subfield %c_r[clk]
// CHECK-NEXT:    %[[RD:.+]] = firrtl.subfield %c_r[data]
// CHECK-NEXT:    %c = firrtl.reg "c" clock %[[RC]] droppable : !firrtl.Vec<4, UInt<8>>
// CHECK-NEXT:    %[[INV:.+]] = firrtl.invalidvalue : !firrtl.UInt<8>
// CHECK-NEXT:    firrtl.matchingconnect %[[RD]], %[[INV]]
// CHECK-NEXT:    firrtl.when %[[RE]] : !firrtl.UInt<1> {
// CHECK-NEXT:      %[[EL:.+]] = firrtl.subaccess %c[%[[RA]]]
// CHECK-NEXT:      firrtl.matchingconnect %[[RD]], %[[EL]]
// CHECK-NEXT:    }
// CHECK-NEXT:    %c_w = firrtl.wire "c_w"
// CHECK-NEXT:    %[[WA:.+]] = firrtl.subfield %c_w[addr]
// CHECK-NEXT:    %[[WE:.+]] = firrtl.subfield %c_w[en]
// CHECK-NEXT:    firrtl.subfield %c_w[clk]
// CHECK-NEXT:    %[[WD:.+]] = firrtl.subfield %c_w[data]
// CHECK-NEXT:    %[[WM:.+]] = firrtl.subfield %c_w[mask]
// CHECK-NEXT:    %[[WEL:.+]] = firrtl.subaccess %c[%[[WA]]]
// CHECK-NEXT:    firrtl.when %[[WE]] : !firrtl.UInt<1> {
// CHECK-NEXT:      firrtl.when %[[WM]] : !firrtl.UInt<1> {
// CHECK-NEXT:        firrtl.matchingconnect %[[WEL]], %[[WD]]
// CHECK-NEXT:      }
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.mem "s"
// CHECK-NEXT:    %[[USE:.+]] = firrtl.subfield %c_r[data]
// CHECK-NEXT:    firrtl.matchingconnect %out, %[[USE]]
!r = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
!w = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>
firrtl.circuit "Comb" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Comb(output %out: !firrtl.UInt<8>) {
    %c_r, %c_w = firrtl.mem "c" depth 4 latency 0, 1 ruw undefined (r: !r, w: !w)
    %s_r = firrtl.mem "s" depth 4 latency 1, 1 ruw undefined (r: !r)
    %d = firrtl.subfield %c_r[data] : (!r) -> !firrtl.UInt<8>
    firrtl.matchingconnect %out, %d : !firrtl.UInt<8>
  }
}

// -----

// Selected by its zero width: a read latency of 2. By default the enable
// and the address each pass two registers and the read sits in a when on
// the delayed enable. Ignoring the read enable, the first address register
// loads under the port enable, the second under the once-delayed enable,
// and the data reads the register directly.
// CHECK-LABEL: firrtl.circuit "Latency"
// CHECK:         %en = firrtl.reg "en"
// CHECK:         %en_0 = firrtl.reg "en"
// CHECK:         %addr = firrtl.reg "addr"
// CHECK:         %addr_1 = firrtl.reg "addr"
// CHECK:         firrtl.when %en_0
// IGNORE-LABEL: firrtl.circuit "Latency"
// IGNORE:        %[[E:.+]] = firrtl.subfield %z_r[en]
// IGNORE:        %addr = firrtl.reg "addr" clock %[[C:[^ ]+]] droppable : !firrtl.UInt<2>
// IGNORE-NEXT:   firrtl.when %[[E]] : !firrtl.UInt<1> {
// IGNORE-NEXT:     firrtl.matchingconnect %addr, %{{.+}}
// IGNORE-NEXT:   }
// IGNORE-NEXT:   %en = firrtl.reg "en" clock %[[C]]
// IGNORE-NEXT:   firrtl.matchingconnect %en, %[[E]]
// IGNORE-NEXT:   %addr_0 = firrtl.reg "addr" clock %[[C]]
// IGNORE-NEXT:   firrtl.when %en : !firrtl.UInt<1> {
// IGNORE-NEXT:     firrtl.matchingconnect %addr_0, %addr
// IGNORE-NEXT:   }
// IGNORE-NEXT:   %[[EL:.+]] = firrtl.subaccess %z[%addr_0]
// IGNORE-NEXT:   firrtl.matchingconnect %{{.+}}, %[[EL]]
// IGNORE-NEXT: }
!r = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<0>>
firrtl.circuit "Latency" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Latency() {
    %z_r = firrtl.mem "z" depth 4 latency 2, 1 ruw undefined (r: !r)
  }
}

// -----

// Read latency 0, write latency 3: two registers each for addr, en, wdata
// and wmask, all on the port's clock.
// CHECK-LABEL: firrtl.circuit "WriteDelay"
// CHECK:         %[[C:.+]] = firrtl.subfield %d_w[clk]
// CHECK:         %addr = firrtl.reg "addr" clock %[[C]]
// CHECK:         %addr_0 = firrtl.reg "addr" clock %[[C]]
// CHECK-NEXT:    firrtl.matchingconnect %addr_0, %addr
// CHECK-NEXT:    %en = firrtl.reg "en" clock %[[C]]
// CHECK:         %en_1 = firrtl.reg "en" clock %[[C]]
// CHECK:         %wdata = firrtl.reg "wdata" clock %[[C]]
// CHECK:         %wdata_2 = firrtl.reg "wdata" clock %[[C]]
// CHECK:         %wmask = firrtl.reg "wmask" clock %[[C]]
// CHECK:         %wmask_3 = firrtl.reg "wmask" clock %[[C]]
// CHECK:         %[[EL:.+]] = firrtl.subaccess %d[%addr_0]
// CHECK-NEXT:    firrtl.when %en_1
// CHECK-NEXT:      firrtl.when %wmask_3
// CHECK-NEXT:        firrtl.matchingconnect %[[EL]], %wdata_2
!w = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>
firrtl.circuit "WriteDelay" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @WriteDelay() {
    %d_w = firrtl.mem "d" depth 4 latency 0, 3 ruw undefined (w: !w)
  }
}

// -----

// Bundle data with a mask of the same shape: one masked connect per leaf,
// in field order. A read-write port writes under wmode and reads otherwise.
// The debug probe now reads the register, which takes the memory's
// annotations and inner symbol; the wires take none.
// CHECK-LABEL: firrtl.circuit "Shapes"
// CHECK:         %b = firrtl.reg "b"
// CHECK:         %[[EL:.+]] = firrtl.subaccess %b[
// CHECK-NEXT:    %[[RA:.+]] = firrtl.subfield %[[EL]][a]
// CHECK-NEXT:    %[[DA:.+]] = firrtl.subfield %[[D:.+]][a]
// CHECK-NEXT:    %[[MA:.+]] = firrtl.subfield %[[M:.+]][a]
// CHECK-NEXT:    %[[RB:.+]] = firrtl.subfield %[[EL]][b]
// CHECK-NEXT:    %[[DB:.+]] = firrtl.subfield %[[D]][b]
// CHECK-NEXT:    %[[MB:.+]] = firrtl.subfield %[[M]][b]
// CHECK-NEXT:    firrtl.when
// CHECK-NEXT:      firrtl.when %[[MA]]
// CHECK-NEXT:        firrtl.matchingconnect %[[RA]], %[[DA]]
// CHECK-NEXT:      }
// CHECK-NEXT:      firrtl.when %[[MB]]
// CHECK-NEXT:        firrtl.matchingconnect %[[RB]], %[[DB]]
// CHECK:         %x_rw = firrtl.wire "x_rw" :
// CHECK:         %[[RD:.+]] = firrtl.subfield %x_rw[rdata]
// CHECK-NEXT:    %x = firrtl.reg "x" clock %{{.+}} droppable sym @xsym annotations [{class = "X"}] : !firrtl.Vec<4, UInt<8>>
// CHECK-NEXT:    %[[MODE:.+]] = firrtl.subfield %x_rw[wmode]
// CHECK-NEXT:    %[[WD:.+]] = firrtl.subfield %x_rw[wdata]
// CHECK-NEXT:    %[[WM:.+]] = firrtl.subfield %x_rw[wmask]
// CHECK-NEXT:    %[[XEL:.+]] = firrtl.subaccess %x[
// CHECK-NEXT:    %[[INV:.+]] = firrtl.invalidvalue
// CHECK-NEXT:    firrtl.matchingconnect %[[RD]], %[[INV]]
// CHECK-NEXT:    firrtl.when
// CHECK-NEXT:      firrtl.when %[[MODE]] : !firrtl.UInt<1> {
// CHECK-NEXT:        firrtl.when %[[WM]]
// CHECK-NEXT:          firrtl.matchingconnect %[[XEL]], %[[WD]]
// CHECK-NEXT:        }
// CHECK-NEXT:      } else {
// CHECK-NEXT:        firrtl.matchingconnect %[[RD]], %[[XEL]]
// CHECK-NEXT:      }
// CHECK-NEXT:    }
// CHECK-NEXT:    %[[SEND:.+]] = firrtl.ref.send %x
// CHECK-NEXT:    firrtl.ref.define %p, %[[SEND]]
!rw = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>
!wb = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<1>, b: SInt<2>>, mask: Bundle<a: UInt<1>, b: UInt<1>>>
firrtl.circuit "Shapes" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Shapes(output %p: !firrtl.Probe<Vec<4, UInt<8>>>) {
    %b_w = firrtl.mem "b" depth 4 latency 0, 1 ruw undefined (w: !wb)
    %x_rw, %x_dbg = firrtl.mem "x" depth 4 latency 0, 1 ruw undefined (rw: !rw, dbg: !firrtl.Probe<Vec<4, UInt<8>>>) sym @xsym annotations [{class = "X"}]
    firrtl.ref.define %p, %x_dbg : !firrtl.Probe<Vec<4, UInt<8>>>
  }
}

// -----

// A UInt<2> mask over 8-bit data, as flattening leaves it: under the
// enable, granule j (bits 4j+3..4j) takes the data where mask bit j is set
// and keeps the register's bits elsewhere; granule 1 leads the cat.
// CHECK-LABEL: firrtl.circuit "Granules"
// CHECK:         %[[D:.+]] = firrtl.subfield %g_w[data]
// CHECK-NEXT:    %g = firrtl.reg "g"
// CHECK-NEXT:    %[[M:.+]] = firrtl.subfield %g_w[mask]
// CHECK-NEXT:    %[[EL:.+]] = firrtl.subaccess %g[
// CHECK-NEXT:    firrtl.when
// CHECK-NEXT:      %[[M1:.+]] = firrtl.bits %[[M]], 1, 1
// CHECK-NEXT:      %[[D1:.+]] = firrtl.bits %[[D]], 7, 4
// CHECK-NEXT:      %[[R1:.+]] = firrtl.bits %[[EL]], 7, 4
// CHECK-NEXT:      %[[X1:.+]] = firrtl.mux %[[M1]], %[[D1]], %[[R1]]
// CHECK-NEXT:      %[[M0:.+]] = firrtl.bits %[[M]], 0, 0
// CHECK-NEXT:      %[[D0:.+]] = firrtl.bits %[[D]], 3, 0
// CHECK-NEXT:      %[[R0:.+]] = firrtl.bits %[[EL]], 3, 0
// CHECK-NEXT:      %[[X0:.+]] = firrtl.mux %[[M0]], %[[D0]], %[[R0]]
// CHECK-NEXT:      %[[CAT:.+]] = firrtl.cat %[[X1]], %[[X0]]
// CHECK-NEXT:      firrtl.matchingconnect %[[EL]], %[[CAT]]
// CHECK-NEXT:    }
!w = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<2>>
firrtl.circuit "Granules" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Granules() {
    %g_w = firrtl.mem "g" depth 4 latency 0, 1 ruw undefined (w: !w)
  }
}

// -----

// Left as they are: a write port with write latency 0 (no cycle to delay
// by), a read-write port reading with latency 0 while writing with latency
// 2, a memory with only debug ports (no clock, and its probe needs a
// source), and a memory in a module outside the design.
// CHECK-LABEL: firrtl.circuit "Kept"
// CHECK:         firrtl.mem "w0"
// CHECK:         firrtl.mem "rw"
// CHECK:         firrtl.mem "dbg"
// CHECK:       firrtl.module @Dut(
// CHECK-NEXT:    firrtl.wire "c_r"
// CHECK-NOT:     firrtl.mem
// CHECK:       firrtl.module @Outside(
// CHECK-NEXT:    firrtl.mem "c"
!r = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
!w = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>
!rw = !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>
firrtl.circuit "Kept" attributes {annotations = [{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}]} {
  firrtl.module @Kept(output %p: !firrtl.Probe<Vec<4, UInt<8>>>) {
    %w0_w = firrtl.mem "w0" depth 4 latency 1, 0 ruw undefined (w: !w)
    %rw_rw = firrtl.mem "rw" depth 4 latency 0, 2 ruw undefined (rw: !rw)
    %dbg_d = firrtl.mem "dbg" depth 4 latency 0, 1 ruw undefined (d: !firrtl.Probe<Vec<4, UInt<8>>>)
    firrtl.ref.define %p, %dbg_d : !firrtl.Probe<Vec<4, UInt<8>>>
    firrtl.instance "dut" @Dut()
    firrtl.instance "o" @Outside()
  }
  firrtl.module @Dut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    %c_r = firrtl.mem "c" depth 4 latency 0, 1 ruw undefined (r: !r)
  }
  firrtl.module @Outside() {
    %c_r = firrtl.mem "c" depth 4 latency 0, 1 ruw undefined (r: !r)
  }
}
