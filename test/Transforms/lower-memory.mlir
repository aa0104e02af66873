// RUN: norvex-opt %s --split-input-file --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-memory))' 2>&1 | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-memory))' > %t.1
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-memory))' > %t.2
// RUN: diff %t.1 %t.2

// One read and one unmasked write port, depth 5: a private wrapper @m and a
// private memory module @m_ext with a 3-bit address and no mask port, both
// right before the holding module. The wrapper instantiates m_ext and wires
// it straight through; the memory becomes an instance "m" of the wrapper.
// The write enable becomes and(mask, en), with the mask connect gone.
// CHECK-LABEL: firrtl.circuit "Basic"
// CHECK:       firrtl.module private @m(input %R0_addr: !firrtl.UInt<3>, input %R0_en: !firrtl.UInt<1>, input %R0_clk: !firrtl.Clock, output %R0_data: !firrtl.UInt<8>, input %W0_addr: !firrtl.UInt<3>, input %W0_en: !firrtl.UInt<1>, input %W0_clk: !firrtl.Clock, input %W0_data: !firrtl.UInt<8>) {
// CHECK-NEXT:    %m_ext.R0_addr, {{.*}} = firrtl.instance "m_ext" @m_ext(
// CHECK-NEXT:    firrtl.matchingconnect %m_ext.R0_addr, %R0_addr
// CHECK-NEXT:    firrtl.matchingconnect %m_ext.R0_en, %R0_en
// CHECK-NEXT:    firrtl.matchingconnect %m_ext.R0_clk, %R0_clk
// CHECK-NEXT:    firrtl.matchingconnect %R0_data, %m_ext.R0_data
// CHECK-NEXT:    firrtl.matchingconnect %m_ext.W0_addr, %W0_addr
// CHECK-NEXT:    firrtl.matchingconnect %m_ext.W0_en, %W0_en
// CHECK-NEXT:    firrtl.matchingconnect %m_ext.W0_clk, %W0_clk
// CHECK-NEXT:    firrtl.matchingconnect %m_ext.W0_data, %W0_data
// CHECK-NEXT:  }
// CHECK-NEXT:  firrtl.memmodule private @m_ext(input R0_addr: !firrtl.UInt<3>, input R0_en: !firrtl.UInt<1>, input R0_clk: !firrtl.Clock, output R0_data: !firrtl.UInt<8>, input W0_addr: !firrtl.UInt<3>, input W0_en: !firrtl.UInt<1>, input W0_clk: !firrtl.Clock, input W0_data: !firrtl.UInt<8>) <depth 5, width 8, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw old>
// CHECK-NEXT:  firrtl.module @Basic(
// CHECK-NEXT:    %m.R0_addr, %m.R0_en, %m.R0_clk, %m.R0_data, %m.W0_addr, %m.W0_en, %m.W0_clk, %m.W0_data = firrtl.instance "m" @m(
// CHECK-NEXT:    firrtl.matchingconnect %out, %m.R0_data
// CHECK-NEXT:    %[[AND:.+]] = firrtl.and %mk, %en
// CHECK-NEXT:    firrtl.matchingconnect %m.W0_en, %[[AND]]
// CHECK-NEXT:  }
!r = !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
!w = !firrtl.Bundle<addr: UInt<3>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>
firrtl.circuit "Basic" {
  firrtl.module @Basic(input %en: !firrtl.UInt<1>, input %mk: !firrtl.UInt<1>, output %out: !firrtl.UInt<8>) {
    %m_r, %m_w = firrtl.mem "m" depth 5 latency 1, 1 ruw old (r: !r, w: !w)
    %rd = firrtl.subfield %m_r[data] : (!r) -> !firrtl.UInt<8>
    firrtl.matchingconnect %out, %rd : !firrtl.UInt<8>
    %wm = firrtl.subfield %m_w[mask] : (!w) -> !firrtl.UInt<1>
    firrtl.matchingconnect %wm, %mk : !firrtl.UInt<1>
    %we = firrtl.subfield %m_w[en] : (!w) -> !firrtl.UInt<1>
    firrtl.matchingconnect %we, %en : !firrtl.UInt<1>
  }
}

// -----

// The enable driven before the mask: the and goes where the mask connect
// was, and the enable connect moves after it. Of two mask connects the one
// met first in the access's use list (the later one) is folded; the other
// has no field left and now drives a droppable wire.
// CHECK-LABEL: firrtl.circuit "FoldOrder"
// CHECK:       firrtl.module @FoldOrder(
// CHECK-NEXT:    %m.W0_addr, %m.W0_en, %m.W0_clk, %m.W0_data = firrtl.instance "m" @m(
// CHECK-NEXT:    %m_w_mask = firrtl.wire "m_w_mask" droppable : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %m_w_mask, %mk
// CHECK-NEXT:    %[[AND:.+]] = firrtl.and %en, %en
// CHECK-NEXT:    firrtl.matchingconnect %m.W0_en, %[[AND]]
// CHECK-NEXT:  }
!w = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>
firrtl.circuit "FoldOrder" {
  firrtl.module @FoldOrder(input %en: !firrtl.UInt<1>, input %mk: !firrtl.UInt<1>) {
    %m_w = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (w: !w)
    %we = firrtl.subfield %m_w[en] : (!w) -> !firrtl.UInt<1>
    firrtl.matchingconnect %we, %en : !firrtl.UInt<1>
    %wm = firrtl.subfield %m_w[mask] : (!w) -> !firrtl.UInt<1>
    firrtl.matchingconnect %wm, %mk : !firrtl.UInt<1>
    firrtl.matchingconnect %wm, %en : !firrtl.UInt<1>
  }
}

// -----

// A mask driven while the enable is not: nothing is folded, and the mask
// access, which the memory module has no port for, becomes a droppable wire.
// CHECK-LABEL: firrtl.circuit "NoFold"
// CHECK:       firrtl.module @NoFold(
// CHECK-NEXT:    firrtl.instance "m" @m(
// CHECK-NEXT:    %m_w_mask = firrtl.wire "m_w_mask" droppable : !firrtl.UInt<1>
// CHECK-NEXT:    firrtl.matchingconnect %m_w_mask, %mk
// CHECK-NEXT:  }
!w = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>
firrtl.circuit "NoFold" {
  firrtl.module @NoFold(input %mk: !firrtl.UInt<1>) {
    %m_w = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (w: !w)
    %wm = firrtl.subfield %m_w[mask] : (!w) -> !firrtl.UInt<1>
    firrtl.matchingconnect %wm, %mk : !firrtl.UInt<1>
  }
}

// -----

// Masked ports (two mask bits) keep their mask; ports are grouped read,
// read-write, write, each kind numbered from 0, whatever their order on the
// memory. Depth 1 gives a one-bit address. The memory's inner symbol moves
// to the wrapper instance; its annotations go to the memory-module instance.
// CHECK-LABEL: firrtl.circuit "Masked"
// CHECK:       firrtl.module private @m(input %R0_addr: !firrtl.UInt<1>, input %R0_en: !firrtl.UInt<1>, input %R0_clk: !firrtl.Clock, output %R0_data: !firrtl.UInt<8>, input %RW0_addr: !firrtl.UInt<1>, input %RW0_en: !firrtl.UInt<1>, input %RW0_clk: !firrtl.Clock, input %RW0_wmode: !firrtl.UInt<1>, input %RW0_wdata: !firrtl.UInt<8>, output %RW0_rdata: !firrtl.UInt<8>, input %RW0_wmask: !firrtl.UInt<2>, input %W0_addr: !firrtl.UInt<1>, input %W0_en: !firrtl.UInt<1>, input %W0_clk: !firrtl.Clock, input %W0_data: !firrtl.UInt<8>, input %W0_mask: !firrtl.UInt<2>, input %W1_addr: !firrtl.UInt<1>, input %W1_en: !firrtl.UInt<1>, input %W1_clk: !firrtl.Clock, input %W1_data: !firrtl.UInt<8>, input %W1_mask: !firrtl.UInt<2>) {
// CHECK-NEXT:    firrtl.instance "m_ext" @m_ext({{.*}}) attributes {annotations = [{class = "MemAnno"}]}
// CHECK:       firrtl.memmodule private @m_ext({{.*}}) <depth 1, width 8, read 1, write 2, readwrite 1, readLatency 2, writeLatency 3, maskBits 2, ruw new>
// CHECK:       firrtl.module @Masked(
// CHECK-NEXT:    %m.R0_addr, {{.*}}, %m.W1_mask = firrtl.instance "m" @m({{.*}}) sym @msym
// CHECK-NEXT:    firrtl.matchingconnect %m.W1_mask, %mk
// CHECK-NEXT:  }
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
!w = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<2>>
!rw = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<2>>
firrtl.circuit "Masked" {
  firrtl.module @Masked(input %mk: !firrtl.UInt<2>) {
    %m_w0, %m_rw, %m_r, %m_w1 = firrtl.mem "m" depth 1 latency 2, 3 ruw new (w0: !w, rw: !rw, r: !r, w1: !w) sym @msym annotations [{class = "MemAnno"}]
    %wm = firrtl.subfield %m_w1[mask] : (!w) -> !firrtl.UInt<2>
    firrtl.matchingconnect %wm, %mk : !firrtl.UInt<2>
  }
}

// -----

// Memories with a zero read latency, write latency or data width stay as
// they are, silently, and no module is made for them; so does a memory
// without ports.
// CHECK-LABEL: firrtl.circuit "Untouched"
// CHECK-NOT:   firrtl.memmodule
// CHECK:       firrtl.mem "comb" depth 2 latency 0, 1
// CHECK:       firrtl.mem "wcomb" depth 2 latency 1, 0
// CHECK:       firrtl.mem "narrow" depth 2 latency 1, 1
// CHECK:       firrtl.mem "none" depth 2 latency 1, 1
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
!r0 = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<0>>
firrtl.circuit "Untouched" {
  firrtl.module @Untouched() {
    %c_r = firrtl.mem "comb" depth 2 latency 0, 1 ruw undefined (r: !r)
    %w_r = firrtl.mem "wcomb" depth 2 latency 1, 0 ruw undefined (r: !r)
    %n_r = firrtl.mem "narrow" depth 2 latency 1, 1 ruw undefined (r: !r0)
    firrtl.mem "none" depth 2 latency 1, 1 ruw undefined ()
  }
}

// -----

// Equal summaries in the design share the memory module of the first memory
// lowered; each memory keeps its own wrapper, whose instance of the shared
// module is named after the memory. A memory named like an existing module
// gets a wrapper with "_0" appended. The prefix leads both names.
// CHECK-LABEL: firrtl.circuit "Share"
// CHECK:       firrtl.module private @a(
// CHECK-NEXT:    firrtl.instance "a_ext" @a_ext(
// CHECK:       firrtl.memmodule private @a_ext(
// CHECK:       firrtl.module @Share(
// CHECK:       firrtl.module private @Other_0(
// CHECK-NEXT:    firrtl.instance "Other_ext" @a_ext(
// CHECK-NOT:   firrtl.memmodule
// CHECK:       firrtl.module private @P_m(
// CHECK-NEXT:    firrtl.instance "m_ext" @P_m_ext(
// CHECK:       firrtl.memmodule private @P_m_ext(
// CHECK:       firrtl.module @Other(
// CHECK-NEXT:    firrtl.instance "Other" @Other_0(
// CHECK-NEXT:    firrtl.instance "m" @P_m(
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
firrtl.circuit "Share" {
  firrtl.module @Share() {
    %a_r = firrtl.mem "a" depth 2 latency 1, 1 ruw undefined (r: !r)
    firrtl.instance "o" @Other()
  }
  firrtl.module @Other() {
    %b_r = firrtl.mem "Other" depth 2 latency 1, 1 ruw undefined (r: !r)
    %p_r = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (r: !r) prefix "P_"
  }
}

// -----

// Outside the design (the design under test is @Dut) nothing is shared.
// CHECK-LABEL: firrtl.circuit "Outside"
// CHECK:       firrtl.memmodule private @a_ext(
// CHECK:       firrtl.memmodule private @b_ext(
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
firrtl.circuit "Outside" {
  firrtl.module @Outside() {
    %a_r = firrtl.mem "a" depth 2 latency 1, 1 ruw undefined (r: !r)
    %b_r = firrtl.mem "b" depth 2 latency 1, 1 ruw undefined (r: !r)
    firrtl.instance "dut" @Dut()
  }
  firrtl.module @Dut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
  }
}

// -----

// Non-local annotations move to the memory-module instance through a clone
// of their path ending in the wrapper instance and the wrapper; two
// annotations on one path share one clone, and the original path stays.
// CHECK-LABEL: firrtl.circuit "Paths"
// CHECK:       hw.hierpath private @nla [@Paths::@sub, @Sub]
// CHECK-NEXT:  hw.hierpath private @nla_0 [@Paths::@sub, @Sub::@m, @m]
// CHECK:       firrtl.instance "m_ext" @m_ext({{.*}}) sym @m_ext attributes {annotations = [{class = "Local"}, {class = "A", norvex.nonlocal = @nla_0}, {class = "B", norvex.nonlocal = @nla_0}]}
// CHECK:       firrtl.instance "m" @m({{.*}}) sym @m
!r = !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, flip data: UInt<8>>
firrtl.circuit "Paths" {
  hw.hierpath private @nla [@Paths::@sub, @Sub]
  firrtl.module @Paths() {
    firrtl.instance "sub" @Sub() sym @sub
  }
  firrtl.module @Sub() {
    %m_r = firrtl.mem "m" depth 2 latency 1, 1 ruw undefined (r: !r) annotations [{class = "A", norvex.nonlocal = @nla}, {class = "Local"}, {class = "B", norvex.nonlocal = @nla}]
  }
}

// The counters over the whole file: ten memories lowered, nine memory
// modules made (one shared).
// CHECK:       firrtl-lower-memory num-created-mem-modules = 9
// CHECK-NEXT:  firrtl-lower-memory num-lowered-mems = 10
