// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

// Every declaration prints its name right after the op name, then only the
// clauses that differ from their defaults.

firrtl.circuit "Decls" {
  firrtl.domain @ClockDomain(name: !firrtl.String)

  // CHECK-LABEL: firrtl.module @Decls
  firrtl.module @Decls(input %clock: !firrtl.Clock,
                       input %rst: !firrtl.AsyncReset,
                       input %srst: !firrtl.UInt<1>,
                       input %d: !firrtl.Domain<@ClockDomain, name: String>,
                       input %in: !firrtl.UInt<8>,
                       input %bundle: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) {
    // CHECK-NEXT: %w = firrtl.wire "w" : !firrtl.UInt<8>
    %w = firrtl.wire "w" : !firrtl.UInt<8>
    // CHECK-NEXT: %dropme = firrtl.wire "dropme" droppable : !firrtl.UInt
    %dropme = firrtl.wire "dropme" droppable : !firrtl.UInt
    // CHECK-NEXT: %f, %f_ref = firrtl.wire "f" forceable sym @f_sym annotations [{class = "B"}] : !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>
    %f, %f_ref = firrtl.wire "f" forceable sym @f_sym annotations [{class = "B"}] : !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>
    // CHECK-NEXT: %dw = firrtl.wire "dw" sym [<@dw_0, 0, public>, <@dw_1, 1, private>] domains(%d : !firrtl.Domain<@ClockDomain, name: String>) : !firrtl.Vec<2, UInt<1>>
    %dw = firrtl.wire "dw" sym [<@dw_0, 0, public>, <@dw_1, 1, private>] domains(%d : !firrtl.Domain<@ClockDomain, name: String>) : !firrtl.Vec<2, UInt<1>>
    // Names that are not identifiers still print as strings.
    // CHECK-NEXT: %a_b = firrtl.wire "a b" : !firrtl.Probe<UInt<8>>
    %ab = firrtl.wire "a b" : !firrtl.Probe<UInt<8>>
    // CHECK-NEXT: %n = firrtl.node "n" %in droppable {extra = 1 : i32} : !firrtl.UInt<8>
    %n = firrtl.node "n" %in droppable {extra = 1 : i32} : !firrtl.UInt<8>
    // CHECK-NEXT: %n2, %n2_ref = firrtl.node "n2" %in forceable : !firrtl.UInt<8>
    %n2, %n2_ref = firrtl.node "n2" %in forceable : !firrtl.UInt<8>
    // CHECK-NEXT: %n3, %n3_ref = firrtl.node "n3" %in droppable forceable sym @n3 annotations [{class = "N"}] : !firrtl.UInt<8>
    %n3, %n3_ref = firrtl.node "n3" %in droppable forceable sym @n3 annotations [{class = "N"}] : !firrtl.UInt<8>
    // CHECK-NEXT: %r = firrtl.reg "r" clock %clock annotations [{class = "R"}] : !firrtl.Vec<2, UInt<8>>
    %r = firrtl.reg "r" clock %clock annotations [{class = "R"}] : !firrtl.Vec<2, UInt<8>>
    // CHECK-NEXT: %r2, %r2_ref = firrtl.reg "r2" clock %clock droppable forceable sym @r2 annotations [{class = "R"}] : !firrtl.UInt<8>
    %r2, %r2_ref = firrtl.reg "r2" clock %clock droppable forceable sym @r2 annotations [{class = "R"}] : !firrtl.UInt<8>
    // CHECK-NEXT: %rr, %rr_ref = firrtl.regreset "rr" clock %clock reset %rst init %in forceable sym @rr : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    %rr, %rr_ref = firrtl.regreset "rr" clock %clock reset %rst init %in forceable sym @rr : !firrtl.AsyncReset, !firrtl.UInt<8> -> !firrtl.UInt<8>
    // A synchronous reset and a narrower reset value are fine.
    // CHECK-NEXT: %rs = firrtl.regreset "rs" clock %clock reset %srst init %srst : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<8>
    %rs = firrtl.regreset "rs" clock %clock reset %srst init %srst : !firrtl.UInt<1>, !firrtl.UInt<1> -> !firrtl.UInt<8>

    // CHECK-NEXT: %m.r, %m.w, %m.rw, %m.dbg = firrtl.mem "m" droppable depth 16 latency 1, 1 ruw old
    // CHECK-SAME: (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>,
    // CHECK-SAME: w: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>> annotations [{class = "P"}],
    // CHECK-SAME: rw: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>,
    // CHECK-SAME: dbg: !firrtl.Probe<Vec<16, UInt<8>>>)
    // CHECK-SAME: init <"f.hex", binary, inline> prefix "P_" sym @m annotations [{class = "M"}]
    %m.r, %m.w, %m.rw, %m.dbg = firrtl.mem "m" droppable depth 16 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>, w: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>> annotations [{class = "P"}], rw: !firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip rdata: UInt<8>, wmode: UInt<1>, wdata: UInt<8>, wmask: UInt<1>>, dbg: !firrtl.Probe<Vec<16, UInt<8>>>) init <"f.hex", binary, inline> prefix "P_" sym @m annotations [{class = "M"}]

    // Bundle data with a per-field mask, a port name that needs quoting, and
    // a one-element memory (address still one bit wide).
    // CHECK-NEXT: %mb.{{.*}} = firrtl.mem "mb" depth 1 latency 0, 1 ruw undefined ("w 0": !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: Bundle<x: UInt<2>, y: Vec<2, SInt<3>>>, mask: Bundle<x: UInt<1>, y: Vec<2, UInt<1>>>>)
    %mb = firrtl.mem "mb" depth 1 latency 0, 1 ruw undefined ("w 0": !firrtl.Bundle<addr: UInt<1>, en: UInt<1>, clk: Clock, data: Bundle<x: UInt<2>, y: Vec<2, SInt<3>>>, mask: Bundle<x: UInt<1>, y: Vec<2, UInt<1>>>>)
    // A mask of maskBits > 0 is a plain UInt.
    // CHECK-NEXT: %mm.w = firrtl.mem "mm" depth 1000 latency 2, 3 ruw new (w: !firrtl.Bundle<addr: UInt<10>, en: UInt<1>, clk: Clock, data: UInt<32>, mask: UInt<4>>)
    %mm.w = firrtl.mem "mm" depth 1000 latency 2, 3 ruw new (w: !firrtl.Bundle<addr: UInt<10>, en: UInt<1>, clk: Clock, data: UInt<32>, mask: UInt<4>>)

    // CHECK-NEXT: %{{.+}} = firrtl.verbatim.wire "`FOO({{[{][{]}}0{{[}][}]}})"(%in) {symbols = [@Decls]} : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    %v = firrtl.verbatim.wire "`FOO({{0}})"(%in) {symbols = [@Decls]} : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    // CHECK-NEXT: %{{.+}} = firrtl.verbatim.wire "x" : () -> !firrtl.UInt<1>
    %vw = firrtl.verbatim.wire "x" : () -> !firrtl.UInt<1>
    // CHECK-NEXT: %{{.+}} = firrtl.verbatim.wire "y" {inner_sym = #hw.innersym<@vw>} : () -> !firrtl.UInt<1>
    %vws = firrtl.verbatim.wire "y" {inner_sym = #hw.innersym<@vw>} : () -> !firrtl.UInt<1>

    // CHECK-NEXT: %{{.+}}:2 = firrtl.contract %in, %srst : !firrtl.UInt<8>, !firrtl.UInt<1> {
    // CHECK-NEXT: ^bb0(%arg0: !firrtl.UInt<8>, %arg1: !firrtl.UInt<1>):
    // CHECK-NEXT:   %inner = firrtl.node "inner" %arg0 : !firrtl.UInt<8>
    // CHECK-NEXT: }
    %c:2 = firrtl.contract %in, %srst : !firrtl.UInt<8>, !firrtl.UInt<1> {
    ^bb0(%x: !firrtl.UInt<8>, %y: !firrtl.UInt<1>):
      %inner = firrtl.node "inner" %x : !firrtl.UInt<8>
    }
    // CHECK: firrtl.contract {
    firrtl.contract {
    }
  }
}
