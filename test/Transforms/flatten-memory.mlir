// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-flatten-memory)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-flatten-memory)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-flatten-memory)))' 2>&1 >/dev/null | FileCheck %s --check-prefix=COUNT

// Over the whole file, six memories are flattened.
// COUNT: firrtl-flatten-memory num-flatten-mems = 6

// Data {a: UInt<8>, b: UInt<16>}: UInt<24> data, granule 8, mask UInt<3>.
// The memory keeps its attributes and port annotations. Each port is
// reached through a wire named <memory>_<port>: address, enable and clock
// pass on, read data is cast back, write data cast down. The mask's top bit
// is a's mask bit, its two low bits both carry b's.
// CHECK-LABEL: firrtl.module @Bundle(
// CHECK-NEXT: %m.r, %m.w = firrtl.mem "m" droppable depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<24>> annotations [{class = "P"}], w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<24>, mask: UInt<3>>) init <"m.hex"> prefix "P_" sym @m annotations [{class = "M"}]
// CHECK-NEXT: %m_r = firrtl.wire "m_r" droppable : !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<8>, b: UInt<16>>>
// CHECK-NEXT: %[[WA:.+]] = firrtl.subfield %m_r[addr]
// CHECK-NEXT: %[[NA:.+]] = firrtl.subfield %m.r[addr]
// CHECK-NEXT: firrtl.matchingconnect %[[NA]], %[[WA]]
// CHECK:      %[[WD:.+]] = firrtl.subfield %m_r[data]
// CHECK-NEXT: %[[ND:.+]] = firrtl.subfield %m.r[data]
// CHECK-NEXT: %[[CAST:.+]] = firrtl.bitcast %[[ND]] : (!firrtl.UInt<24>) -> !firrtl.Bundle<a: UInt<8>, b: UInt<16>>
// CHECK-NEXT: firrtl.matchingconnect %[[WD]], %[[CAST]]
// CHECK-NEXT: %m_w = firrtl.wire "m_w" droppable
// CHECK:      %[[WWD:.+]] = firrtl.subfield %m_w[data]
// CHECK-NEXT: %[[NWD:.+]] = firrtl.subfield %m.w[data]
// CHECK-NEXT: %[[DCAST:.+]] = firrtl.bitcast %[[WWD]] : (!firrtl.Bundle<a: UInt<8>, b: UInt<16>>) -> !firrtl.UInt<24>
// CHECK-NEXT: firrtl.matchingconnect %[[NWD]], %[[DCAST]]
// CHECK-NEXT: %[[WM:.+]] = firrtl.subfield %m_w[mask]
// CHECK-NEXT: %[[NM:.+]] = firrtl.subfield %m.w[mask]
// CHECK-NEXT: %[[MCAST:.+]] = firrtl.bitcast %[[WM]] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<2>
// CHECK-NEXT: %[[B:.+]] = firrtl.bits %[[MCAST]], 0, 0
// CHECK-NEXT: %[[BB:.+]] = firrtl.cat %[[B]], %[[B]]
// CHECK-NEXT: %[[A:.+]] = firrtl.bits %[[MCAST]], 1, 1
// CHECK-NEXT: %[[ABB:.+]] = firrtl.cat %[[A]], %[[BB]] : (!firrtl.UInt<1>, !firrtl.UInt<2>) -> !firrtl.UInt<3>
// CHECK-NEXT: firrtl.matchingconnect %[[NM]], %[[ABB]]
// The old port's users now use the wire.
// CHECK-NEXT: %[[CLK:.+]] = firrtl.subfield %m_r[clk]
// CHECK-NEXT: firrtl.matchingconnect %[[CLK]], %clock
firrtl.circuit "Bundle" {
  firrtl.module @Bundle(input %clock: !firrtl.Clock) {
    %m.r, %m.w = firrtl.mem "m" droppable depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<8>, b: UInt<16>>> annotations [{class = "P"}], w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<8>, b: UInt<16>>, mask: Bundle<a: UInt<1>, b: UInt<1>>>) init <"m.hex"> prefix "P_" sym @m annotations [{class = "M"}]
    %r_clk = firrtl.subfield %m.r[clk] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<8>, b: UInt<16>>>) -> !firrtl.Clock
    firrtl.matchingconnect %r_clk, %clock : !firrtl.Clock
  }
}

// -----

// A vector of four bytes: UInt<32>, mask UInt<4> of one bit per leaf, only
// bit-cast. SInt<8>: UInt<8> with a one-bit mask. A read-write port passes
// its write mode on.
// CHECK-LABEL: firrtl.module @Vector(
// CHECK:      firrtl.mem "m" {{.*}}(w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<32>, mask: UInt<4>>)
// CHECK:      %[[WM:.+]] = firrtl.subfield %m_w[mask]
// CHECK-NEXT: %[[NM:.+]] = firrtl.subfield %m.w[mask]
// CHECK-NEXT: %[[MCAST:.+]] = firrtl.bitcast %[[WM]] : (!firrtl.Vec<4, UInt<1>>) -> !firrtl.UInt<4>
// CHECK-NEXT: firrtl.matchingconnect %[[NM]], %[[MCAST]]
// CHECK-LABEL: firrtl.module private @Signed(
// CHECK:      firrtl.mem "s" {{.*}}(p: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>)
// CHECK:      %[[WMODE:.+]] = firrtl.subfield %s_p[wmode]
// CHECK-NEXT: %[[NMODE:.+]] = firrtl.subfield %s.p[wmode]
// CHECK-NEXT: firrtl.matchingconnect %[[NMODE]], %[[WMODE]]
// CHECK:      %[[WK:.+]] = firrtl.subfield %s_p[wmask]
// CHECK-NEXT: %[[NK:.+]] = firrtl.subfield %s.p[wmask]
// CHECK-NEXT: firrtl.matchingconnect %[[NK]], %[[WK]]
firrtl.circuit "Vector" {
  firrtl.module @Vector() {
    %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Vec<4, UInt<8>>, mask: Vec<4, UInt<1>>>)
  }
  firrtl.module private @Signed() {
    %s.p = firrtl.mem "s" depth 4 latency 1, 1 ruw old (p: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: SInt<8>, wmode: UInt<1>, wdata: SInt<8>, wmask: UInt<1>>)
  }
}

// -----

// A vector of bundles lies element 0 lowest, each bundle with its first
// field highest: from bit 0 up the mask leaves are [0].b, [0].a, [1].b,
// [1].a, and the flat mask repeats each as often as its leaf has granules.
// CHECK-LABEL: firrtl.module @VecOfBundles(
// CHECK:      firrtl.mem "m" {{.*}}data: UInt<48>, mask: UInt<6>>)
// CHECK:      %[[MCAST:.+]] = firrtl.bitcast %{{.+}} : (!firrtl.Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>) -> !firrtl.UInt<4>
// CHECK-NEXT: %[[B0:.+]] = firrtl.bits %[[MCAST]], 0, 0
// CHECK-NEXT: %[[C1:.+]] = firrtl.cat %[[B0]], %[[B0]]
// CHECK-NEXT: %[[A0:.+]] = firrtl.bits %[[MCAST]], 1, 1
// CHECK-NEXT: %[[C2:.+]] = firrtl.cat %[[A0]], %[[C1]]
// CHECK-NEXT: %[[B1:.+]] = firrtl.bits %[[MCAST]], 2, 2
// CHECK-NEXT: %[[C3:.+]] = firrtl.cat %[[B1]], %[[C2]]
// CHECK-NEXT: %[[C4:.+]] = firrtl.cat %[[B1]], %[[C3]]
// CHECK-NEXT: %[[A1:.+]] = firrtl.bits %[[MCAST]], 3, 3
// CHECK-NEXT: %[[C5:.+]] = firrtl.cat %[[A1]], %[[C4]]
// CHECK-NEXT: firrtl.matchingconnect %{{.+}}, %[[C5]] : !firrtl.UInt<6>
firrtl.circuit "VecOfBundles" {
  firrtl.module @VecOfBundles() {
    %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Vec<2, Bundle<a: UInt<8>, b: UInt<16>>>, mask: Vec<2, Bundle<a: UInt<1>, b: UInt<1>>>>)
  }
}

// -----

// A leaf of width 0 has no mask bit in the flat mask.
// CHECK-LABEL: firrtl.module @ZeroLeaf(
// CHECK:      firrtl.mem "m" {{.*}}data: UInt<8>, mask: UInt<1>>)
// CHECK:      %[[MCAST:.+]] = firrtl.bitcast %{{.+}} : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<2>
// CHECK-NEXT: %[[A:.+]] = firrtl.bits %[[MCAST]], 1, 1
// CHECK-NEXT: firrtl.matchingconnect %{{.+}}, %[[A]] : !firrtl.UInt<1>
firrtl.circuit "ZeroLeaf" {
  firrtl.module @ZeroLeaf() {
    %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<8>, b: UInt<0>>, mask: Bundle<a: UInt<1>, b: UInt<1>>>)
  }
}

// -----

// A one-bit mask over bundle data, as mask narrowing leaves it, masks the
// whole word: it is copied to every flat mask bit. A mask of any other width
// that is not one bit per leaf is left alone, with its memory.
// CHECK-LABEL: firrtl.module @OneBitMask(
// CHECK:      firrtl.mem "m" {{.*}}wdata: UInt<24>, wmask: UInt<3>>)
// CHECK:      %[[WK:.+]] = firrtl.subfield %m_p[wmask]
// CHECK-NEXT: %[[NK:.+]] = firrtl.subfield %m.p[wmask]
// CHECK-NEXT: %[[C1:.+]] = firrtl.cat %[[WK]], %[[WK]]
// CHECK-NEXT: %[[C2:.+]] = firrtl.cat %[[WK]], %[[C1]]
// CHECK-NEXT: firrtl.matchingconnect %[[NK]], %[[C2]] : !firrtl.UInt<3>
// CHECK-LABEL: firrtl.module private @TwoBitMask(
// CHECK-NEXT: firrtl.mem "m" {{.*}}data: Bundle<a: UInt<8>, b: UInt<8>, c: UInt<8>>, mask: UInt<2>>)
// CHECK-NEXT: }
firrtl.circuit "OneBitMask" {
  firrtl.module @OneBitMask() {
    %m.p = firrtl.mem "m" depth 4 latency 1, 1 ruw old (p: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip rdata: Bundle<a: UInt<8>, b: UInt<8>, c: UInt<8>>, wmode: UInt<1>, wdata: Bundle<a: UInt<8>, b: UInt<8>, c: UInt<8>>, wmask: UInt<1>>)
  }
  firrtl.module private @TwoBitMask() {
    %m.w = firrtl.mem "m" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<8>, b: UInt<8>, c: UInt<8>>, mask: UInt<2>>)
  }
}

// -----

// Left alone: data already an unsigned integer, an element of unknown width,
// a clock element, only zero-width leaves, a debug port, and a port
// annotation aimed at a field.
// CHECK-LABEL: firrtl.module @Alone(
// CHECK-NEXT: firrtl.mem "a" {{.*}}data: UInt<8>, mask: UInt<1>>)
// CHECK-NEXT: firrtl.mem "b" {{.*}}data: Bundle<a: UInt, b: UInt<8>>
// CHECK-NEXT: firrtl.mem "c" {{.*}}data: Bundle<a: Clock, b: UInt<8>>
// CHECK-NEXT: firrtl.mem "d" {{.*}}data: Bundle<a: UInt<0>>
// CHECK-NEXT: firrtl.mem "e" {{.*}}dbg: !firrtl.Probe
// CHECK-NEXT: firrtl.mem "f" {{.*}}norvex.fieldID
// CHECK-NEXT: {{^ +}}}{{$}}
firrtl.circuit "Alone" {
  firrtl.module @Alone() {
    %a.w = firrtl.mem "a" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>)
    %b.w = firrtl.mem "b" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt, b: UInt<8>>, mask: Bundle<a: UInt<1>, b: UInt<1>>>)
    %c.w = firrtl.mem "c" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: Clock, b: UInt<8>>, mask: Bundle<a: UInt<1>, b: UInt<1>>>)
    %d.w = firrtl.mem "d" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<0>>, mask: Bundle<a: UInt<1>>>)
    %e.w, %e.dbg = firrtl.mem "e" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<8>>, mask: Bundle<a: UInt<1>>>, dbg: !firrtl.Probe<Vec<4, Bundle<a: UInt<8>>>>)
    %f.w = firrtl.mem "f" depth 4 latency 1, 1 ruw old (w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<8>>, mask: Bundle<a: UInt<1>>> annotations [{class = "F", norvex.fieldID = 4 : i32}])
  }
}
