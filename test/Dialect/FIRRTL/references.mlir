// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

firrtl.circuit "Refs" {
  hw.hierpath private @xmrPath [@Refs::@w]
  firrtl.domain @ClockDomain(name: !firrtl.String)
  // CHECK-LABEL: firrtl.module @Refs
  firrtl.module @Refs(input %a: !firrtl.UInt<8>, input %b: !firrtl.SInt<4>,
                      input %ca: !firrtl.const.UInt<8>,
                      input %bun: !firrtl.Bundle<x: UInt<8>, y: SInt<4>>,
                      input %vec: !firrtl.Vec<2, UInt<8>>,
                      input %e: !firrtl.Enum<None, Some: UInt<8>>,
                      input %r: !firrtl.Reset, input %ar: !firrtl.AsyncReset,
                      input %d: !firrtl.Domain<@ClockDomain, name: String>,
                      input %p: !firrtl.RWProbe<UInt<8>>) {
    // CHECK: firrtl.bundlecreate %a, %b : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.Bundle<x: UInt<8>, y: SInt<4>>
    %0 = firrtl.bundlecreate %a, %b : (!firrtl.UInt<8>, !firrtl.SInt<4>) -> !firrtl.Bundle<x: UInt<8>, y: SInt<4>>
    // CHECK: firrtl.vectorcreate %a, %ca : (!firrtl.UInt<8>, !firrtl.const.UInt<8>) -> !firrtl.Vec<2, UInt<8>>
    %1 = firrtl.vectorcreate %a, %ca : (!firrtl.UInt<8>, !firrtl.const.UInt<8>) -> !firrtl.Vec<2, UInt<8>>
    // CHECK: firrtl.enumcreate %a, 1 : (!firrtl.UInt<8>) -> !firrtl.Enum<None, Some: UInt<8>>
    %2 = firrtl.enumcreate %a, 1 : (!firrtl.UInt<8>) -> !firrtl.Enum<None, Some: UInt<8>>
    // CHECK: firrtl.istag %e, 1 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    %3 = firrtl.istag %e, 1 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    // CHECK: firrtl.subtag %e, 1 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<8>
    %4 = firrtl.subtag %e, 1 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<8>
    // CHECK: firrtl.tagextract %e : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    %5 = firrtl.tagextract %e : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    // CHECK: firrtl.bitcast %bun : (!firrtl.Bundle<x: UInt<8>, y: SInt<4>>) -> !firrtl.UInt<12>
    %6 = firrtl.bitcast %bun : (!firrtl.Bundle<x: UInt<8>, y: SInt<4>>) -> !firrtl.UInt<12>
    // CHECK: firrtl.constcast %ca : (!firrtl.const.UInt<8>) -> !firrtl.UInt<8>
    %7 = firrtl.constcast %ca : (!firrtl.const.UInt<8>) -> !firrtl.UInt<8>
    // CHECK: firrtl.uninferredresetcast %r : (!firrtl.Reset) -> !firrtl.AsyncReset
    %8 = firrtl.uninferredresetcast %r : (!firrtl.Reset) -> !firrtl.AsyncReset
    // CHECK: firrtl.unsafedomaincast %a, %d : (!firrtl.UInt<8>, !firrtl.Domain<@ClockDomain, name: String>) -> !firrtl.UInt<8>
    %9 = firrtl.unsafedomaincast %a, %d : (!firrtl.UInt<8>, !firrtl.Domain<@ClockDomain, name: String>) -> !firrtl.UInt<8>
    // CHECK: firrtl.unsafedomaincast %a : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    %10 = firrtl.unsafedomaincast %a : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    // CHECK: firrtl.hwstructcast %bun : (!firrtl.Bundle<x: UInt<8>, y: SInt<4>>) -> i12
    %11 = firrtl.hwstructcast %bun : (!firrtl.Bundle<x: UInt<8>, y: SInt<4>>) -> i12
    // CHECK: firrtl.verbatim.expr "{{.+}} + 1"(%a) symbols [@Refs] : (!firrtl.UInt<8>) -> !firrtl.UInt<9>
    %12 = firrtl.verbatim.expr "{{0}} + 1"(%a) symbols [@Refs] : (!firrtl.UInt<8>) -> !firrtl.UInt<9>
    // CHECK: firrtl.verbatim.expr "FOO" : () -> !firrtl.UInt<1>
    %13 = firrtl.verbatim.expr "FOO" : () -> !firrtl.UInt<1>
    // CHECK: firrtl.ref.send %bun : (!firrtl.Bundle<x: UInt<8>, y: SInt<4>>) -> !firrtl.Probe<Bundle<x: UInt<8>, y: SInt<4>>>
    %14 = firrtl.ref.send %bun : (!firrtl.Bundle<x: UInt<8>, y: SInt<4>>) -> !firrtl.Probe<Bundle<x: UInt<8>, y: SInt<4>>>
    // CHECK: firrtl.ref.resolve %p : (!firrtl.RWProbe<UInt<8>>) -> !firrtl.UInt<8>
    %15 = firrtl.ref.resolve %p : (!firrtl.RWProbe<UInt<8>>) -> !firrtl.UInt<8>
    // CHECK: firrtl.ref.cast %p : (!firrtl.RWProbe<UInt<8>>) -> !firrtl.Probe<UInt<8>>
    %16 = firrtl.ref.cast %p : (!firrtl.RWProbe<UInt<8>>) -> !firrtl.Probe<UInt<8>>
    // CHECK: firrtl.rwprobe @Refs::@w : !firrtl.RWProbe<UInt<8>>
    %17 = firrtl.rwprobe @Refs::@w : !firrtl.RWProbe<UInt<8>>
    // CHECK: firrtl.xmr.ref @xmrPath : !firrtl.Probe<UInt<8>>
    %18 = firrtl.xmr.ref @xmrPath : !firrtl.Probe<UInt<8>>
    // CHECK: firrtl.xmr.deref @xmrPath, ".x" : !firrtl.UInt<8>
    %19 = firrtl.xmr.deref @xmrPath, ".x" : !firrtl.UInt<8>
    // Without a path the suffix alone names the target.
    // CHECK: firrtl.xmr.deref "FOO" : !firrtl.UInt<1>
    %xd = firrtl.xmr.deref "FOO" : !firrtl.UInt<1>
    // CHECK: firrtl.xmr.ref "`ref_X_q" : !firrtl.RWProbe<UInt<8>>
    %xr = firrtl.xmr.ref "`ref_X_q" : !firrtl.RWProbe<UInt<8>>
    // CHECK: firrtl.xmr.ref @xmrPath, ".Memory" : !firrtl.Probe<UInt<8>>
    %xs = firrtl.xmr.ref @xmrPath, ".Memory" : !firrtl.Probe<UInt<8>>
    // CHECK: firrtl.istag %e, 0 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    %20 = firrtl.istag %e, 0 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
  }

  // Const rules: inferred results are const iff the input is, a declared
  // result may drop that const, and casts may only drop const.
  // CHECK-LABEL: firrtl.module @Consts
  firrtl.module @Consts(input %ce: !firrtl.const.Enum<None, Some: UInt<8>>,
                        input %cb: !firrtl.const.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>,
                        input %cp: !firrtl.Probe<const.UInt<8>>,
                        input %x: !firrtl.UInt<8>, input %u1: !firrtl.UInt<1>) {
    // CHECK: firrtl.istag %ce, 1 : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.const.UInt<1>
    %0 = firrtl.istag %ce, 1 : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.const.UInt<1>
    // CHECK: firrtl.istag %ce, 1 : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    %1 = firrtl.istag %ce, 1 : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    // CHECK: firrtl.subtag %ce, 1 : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.const.UInt<8>
    %2 = firrtl.subtag %ce, 1 : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.const.UInt<8>
    // CHECK: firrtl.tagextract %ce : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.const.UInt<1>
    %3 = firrtl.tagextract %ce : (!firrtl.const.Enum<None, Some: UInt<8>>) -> !firrtl.const.UInt<1>
    // CHECK: firrtl.ref.cast %cp : (!firrtl.Probe<const.UInt<8>>) -> !firrtl.Probe<UInt<8>>
    %4 = firrtl.ref.cast %cp : (!firrtl.Probe<const.UInt<8>>) -> !firrtl.Probe<UInt<8>>
    // CHECK: firrtl.constcast %cb : (!firrtl.const.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>) -> !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>
    %5 = firrtl.constcast %cb : (!firrtl.const.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>) -> !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>
    // CHECK: firrtl.bitcast %x : (!firrtl.UInt<8>) -> !firrtl.Vec<2, UInt<4>>
    %6 = firrtl.bitcast %x : (!firrtl.UInt<8>) -> !firrtl.Vec<2, UInt<4>>
    // CHECK: firrtl.uninferredresetcast %u1 : (!firrtl.UInt<1>) -> !firrtl.Reset
    %7 = firrtl.uninferredresetcast %u1 : (!firrtl.UInt<1>) -> !firrtl.Reset
    // CHECK: firrtl.ref.send %cb : (!firrtl.const.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>) -> !firrtl.Probe<const.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>>
    %8 = firrtl.ref.send %cb : (!firrtl.const.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>) -> !firrtl.Probe<const.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>>
    // CHECK: firrtl.bundlecreate %x, %{{[0-9]+}} : (!firrtl.UInt<8>, !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>) -> !firrtl.Bundle<a: UInt<8>, flip b: Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>>
    %9 = firrtl.bundlecreate %x, %5 : (!firrtl.UInt<8>, !firrtl.Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>) -> !firrtl.Bundle<a: UInt<8>, flip b: Bundle<x: UInt<8>, y: Vec<2, UInt<1>>>>
  }
}
