// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

firrtl.circuit "Intr" {
  // CHECK-LABEL: firrtl.module @Intr
  firrtl.module @Intr(input %clk: !firrtl.Clock, input %en: !firrtl.UInt<1>, input %r: !firrtl.AsyncReset,
                      input %a: !firrtl.UInt<8>, input %b: !firrtl.UInt<4>, input %s2: !firrtl.UInt<2>,
                      input %v: !firrtl.Vec<2, UInt<3>>, input %w: !firrtl.Vec<2, UInt<5>>) {
    // CHECK: firrtl.int.generic "demo_foo" parameters [<W: i32 = 8>, <S: none = "x">] %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %g0 = firrtl.int.generic "demo_foo" parameters [<W: i32 = 8>, <S: none = "x">] %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    // CHECK: firrtl.int.generic "demo_bar" %a : (!firrtl.UInt<8>) -> ()
    firrtl.int.generic "demo_bar" %a : (!firrtl.UInt<8>) -> ()
    // CHECK: firrtl.int.clockgate %clk, %en : (!firrtl.Clock, !firrtl.UInt<1>) -> !firrtl.Clock
    %0 = firrtl.int.clockgate %clk, %en : (!firrtl.Clock, !firrtl.UInt<1>) -> !firrtl.Clock
    // CHECK: firrtl.int.clockgate %clk, %en, %en : (!firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.Clock
    %1 = firrtl.int.clockgate %clk, %en, %en : (!firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.Clock
    // CHECK: firrtl.int.clockinverter %clk : (!firrtl.Clock) -> !firrtl.Clock
    %2 = firrtl.int.clockinverter %clk : (!firrtl.Clock) -> !firrtl.Clock
    // CHECK: firrtl.int.clockdivider %clk, 3 : (!firrtl.Clock) -> !firrtl.Clock
    %3 = firrtl.int.clockdivider %clk, 3 : (!firrtl.Clock) -> !firrtl.Clock
    // CHECK: firrtl.int.hasbeenreset %clk, %r : (!firrtl.Clock, !firrtl.AsyncReset) -> !firrtl.UInt<1>
    %4 = firrtl.int.hasbeenreset %clk, %r : (!firrtl.Clock, !firrtl.AsyncReset) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.isx %a : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
    %5 = firrtl.int.isx %a : (!firrtl.UInt<8>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.sizeof %v : (!firrtl.Vec<2, UInt<3>>) -> !firrtl.UInt<32>
    %6 = firrtl.int.sizeof %v : (!firrtl.Vec<2, UInt<3>>) -> !firrtl.UInt<32>
    // CHECK: firrtl.int.plusargs.test "FOO" : !firrtl.UInt<1>
    %7 = firrtl.int.plusargs.test "FOO" : !firrtl.UInt<1>
    // CHECK: firrtl.int.plusargs.value "BAR=%d" : !firrtl.UInt<32>
    %8, %9 = firrtl.int.plusargs.value "BAR=%d" : !firrtl.UInt<32>
    // CHECK: firrtl.int.mux2cell %en, %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %10 = firrtl.int.mux2cell %en, %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    // CHECK: firrtl.int.mux4cell %s2, %v, %w, %v, %w : (!firrtl.UInt<2>, !firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, UInt<5>>, !firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, UInt<5>>) -> !firrtl.Vec<2, UInt<5>>
    %11 = firrtl.int.mux4cell %s2, %v, %w, %v, %w : (!firrtl.UInt<2>, !firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, UInt<5>>, !firrtl.Vec<2, UInt<3>>, !firrtl.Vec<2, UInt<5>>) -> !firrtl.Vec<2, UInt<5>>
    // CHECK: firrtl.int.ltl.and %en, %en : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %12 = firrtl.int.ltl.and %en, %en : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.or %en, %{{[0-9]+}} : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %13 = firrtl.int.ltl.or %en, %12 : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.intersect %en, %{{[0-9]+}} : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %14 = firrtl.int.ltl.intersect %en, %12 : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.concat %en, %{{[0-9]+}} : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %15 = firrtl.int.ltl.concat %en, %12 : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.until %en, %{{[0-9]+}} : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %16 = firrtl.int.ltl.until %en, %12 : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.implication %en, %{{[0-9]+}} : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    %17 = firrtl.int.ltl.implication %en, %12 : (!firrtl.UInt<1>, !firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.not %en : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %18 = firrtl.int.ltl.not %en : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.eventually %en : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %19 = firrtl.int.ltl.eventually %en : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.delay %en, 1 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %20 = firrtl.int.ltl.delay %en, 1 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.delay %en, 1, 2 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %21 = firrtl.int.ltl.delay %en, 1, 2 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.repeat %en, 2 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %22 = firrtl.int.ltl.repeat %en, 2 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.repeat %en, 2, 3 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %rep = firrtl.int.ltl.repeat %en, 2, 3 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.gotorepeat %en, 1, 3 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %23 = firrtl.int.ltl.gotorepeat %en, 1, 3 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.nonconsecutiverepeat %en, 1, 3 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %24 = firrtl.int.ltl.nonconsecutiverepeat %en, 1, 3 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.past %en, 2 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    %25 = firrtl.int.ltl.past %en, 2 : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.ltl.clock %en, %clk : (!firrtl.UInt<1>, !firrtl.Clock) -> !firrtl.UInt<1>
    %26 = firrtl.int.ltl.clock %en, %clk : (!firrtl.UInt<1>, !firrtl.Clock) -> !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.assert %{{[0-9]+}} : !firrtl.UInt<1>
    firrtl.int.verif.assert %26 : !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.assert %{{[0-9]+}}, %en label "a" : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.int.verif.assert %26, %en label "a" : !firrtl.UInt<1>, !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.assume %{{[0-9]+}}, %en label "lbl" : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.int.verif.assume %26, %en label "lbl" : !firrtl.UInt<1>, !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.cover %{{[0-9]+}} label "c" : !firrtl.UInt<1>
    firrtl.int.verif.cover %26 label "c" : !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.require %{{[0-9]+}} : !firrtl.UInt<1>
    firrtl.int.verif.require %26 : !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.require %{{[0-9]+}} label "r" : !firrtl.UInt<1>
    firrtl.int.verif.require %26 label "r" : !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.ensure %{{[0-9]+}}, %en : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.int.verif.ensure %26, %en : !firrtl.UInt<1>, !firrtl.UInt<1>
    // CHECK: firrtl.int.verif.ensure %{{[0-9]+}}, %en label "e" : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.int.verif.ensure %26, %en label "e" : !firrtl.UInt<1>, !firrtl.UInt<1>
    // CHECK: firrtl.int.unclockedassume %en, %en, "x=%d"(%a) name "ua" : !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<8>
    firrtl.int.unclockedassume %en, %en, "x=%d"(%a) name "ua" : !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<8>
    // CHECK: firrtl.int.unclockedassume %en, %en, "plain"() : !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.int.unclockedassume %en, %en, "plain"() : !firrtl.UInt<1>, !firrtl.UInt<1>
    // CHECK: firrtl.int.fpgaprobe %clk, %a : !firrtl.Clock, !firrtl.UInt<8>
    firrtl.int.fpgaprobe %clk, %a : !firrtl.Clock, !firrtl.UInt<8>
    // CHECK: firrtl.int.dpi.call "f" clock %clk enable %en(%a, %b) inputNames ["x", "y"] outputName "r" : (!firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %27 = firrtl.int.dpi.call "f" clock %clk enable %en (%a, %b) inputNames ["x", "y"] outputName "r" : (!firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<8>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    // CHECK: firrtl.int.dpi.call "g"(%a) : (!firrtl.UInt<8>) -> ()
    firrtl.int.dpi.call "g" (%a) : (!firrtl.UInt<8>) -> ()
    // CHECK: firrtl.int.view "view", #firrtl.augmented_bundle<{class = "x", defName = "V", elements = []}>, %a, %en : !firrtl.UInt<8>, !firrtl.UInt<1>
    firrtl.int.view "view", #firrtl.augmented_bundle<{class = "x", defName = "V", elements = []}>, %a, %en : !firrtl.UInt<8>, !firrtl.UInt<1>
    // CHECK: firrtl.int.view "empty" yaml "v.yaml", #firrtl.augmented_bundle<{}>
    firrtl.int.view "empty" yaml "v.yaml", #firrtl.augmented_bundle<{}>
  }

  // A multiplexer result is const only when the selector and all values are.
  // CHECK-LABEL: firrtl.module @MuxConst
  firrtl.module @MuxConst(input %cs: !firrtl.const.UInt<1>, input %s: !firrtl.UInt<1>,
                          input %ca: !firrtl.const.UInt<4>, input %cb: !firrtl.const.UInt<6>,
                          input %a: !firrtl.UInt<2>) {
    // CHECK: firrtl.int.mux2cell %cs, %ca, %cb : (!firrtl.const.UInt<1>, !firrtl.const.UInt<4>, !firrtl.const.UInt<6>) -> !firrtl.const.UInt<6>
    %0 = firrtl.int.mux2cell %cs, %ca, %cb : (!firrtl.const.UInt<1>, !firrtl.const.UInt<4>, !firrtl.const.UInt<6>) -> !firrtl.const.UInt<6>
    // CHECK: firrtl.int.mux2cell %cs, %ca, %a : (!firrtl.const.UInt<1>, !firrtl.const.UInt<4>, !firrtl.UInt<2>) -> !firrtl.UInt<4>
    %1 = firrtl.int.mux2cell %cs, %ca, %a : (!firrtl.const.UInt<1>, !firrtl.const.UInt<4>, !firrtl.UInt<2>) -> !firrtl.UInt<4>
    // CHECK: firrtl.int.mux2cell %s, %ca, %cb : (!firrtl.UInt<1>, !firrtl.const.UInt<4>, !firrtl.const.UInt<6>) -> !firrtl.UInt<6>
    %2 = firrtl.int.mux2cell %s, %ca, %cb : (!firrtl.UInt<1>, !firrtl.const.UInt<4>, !firrtl.const.UInt<6>) -> !firrtl.UInt<6>
    // CHECK: firrtl.int.isx %ca : (!firrtl.const.UInt<4>) -> !firrtl.const.UInt<1>
    %3 = firrtl.int.isx %ca : (!firrtl.const.UInt<4>) -> !firrtl.const.UInt<1>
  }
}
