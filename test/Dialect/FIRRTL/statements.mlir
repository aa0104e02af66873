// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

firrtl.circuit "Stmts" {
  firrtl.layer @A bind {
    firrtl.layer @B inline {}
  }
  firrtl.domain @ClockDomain(name: !firrtl.String)

  // CHECK-LABEL: firrtl.module @Stmts
  firrtl.module @Stmts(input %clock: !firrtl.Clock,
                       input %en: !firrtl.UInt<1>,
                       input %x: !firrtl.UInt<8>,
                       input %cx: !firrtl.const.UInt<8>,
                       input %a: !firrtl.Analog<1>,
                       input %b: !firrtl.Analog<1>,
                       input %in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>,
                       input %vec: !firrtl.Vec<4, UInt<3>>,
                       input %e: !firrtl.Enum<None, Some: UInt<8>>,
                       input %d: !firrtl.Domain<@ClockDomain, name: String>,
                       input %s: !firrtl.String,
                       output %out: !firrtl.UInt<8>,
                       output %wide: !firrtl.UInt,
                       output %od: !firrtl.Domain<@ClockDomain, name: String>,
                       output %os: !firrtl.String,
                       output %probe: !firrtl.Probe<UInt<8>>) {
    // CHECK: firrtl.connect %wide, %x : !firrtl.UInt, !firrtl.UInt<8>
    firrtl.connect %wide, %x : !firrtl.UInt, !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.matchingconnect %out, %x : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %x : !firrtl.UInt<8>
    // The source of a matching connect may be const.
    // CHECK-NEXT: firrtl.matchingconnect %out, %cx : !firrtl.UInt<8>, !firrtl.const.UInt<8>
    firrtl.matchingconnect %out, %cx : !firrtl.UInt<8>, !firrtl.const.UInt<8>
    // CHECK-NEXT: firrtl.domain.define %od, %d : !firrtl.Domain<@ClockDomain, name: String>
    firrtl.domain.define %od, %d : !firrtl.Domain<@ClockDomain, name: String>
    // CHECK-NEXT: firrtl.prop.assign %os, %s : !firrtl.String
    firrtl.prop.assign %os, %s : !firrtl.String
    // CHECK-NEXT: firrtl.attach %a, %b : !firrtl.Analog<1>, !firrtl.Analog<1>
    firrtl.attach %a, %b : !firrtl.Analog<1>, !firrtl.Analog<1>

    %w, %w_ref = firrtl.wire "w" forceable : !firrtl.UInt<8>
    // A read-write probe defines a read-only probe.
    // CHECK: firrtl.ref.define %probe, %w_ref : !firrtl.Probe<UInt<8>>, !firrtl.RWProbe<UInt<8>>
    firrtl.ref.define %probe, %w_ref : !firrtl.Probe<UInt<8>>, !firrtl.RWProbe<UInt<8>>
    // CHECK-NEXT: firrtl.force %w, %x : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.force %w, %x : !firrtl.UInt<8>, !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.ref.force %clock, %en, %w_ref, %x : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>
    firrtl.ref.force %clock, %en, %w_ref, %x : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.ref.forceinitial %en, %w_ref, %x : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>
    firrtl.ref.forceinitial %en, %w_ref, %x : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.ref.release %clock, %en, %w_ref : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>
    firrtl.ref.release %clock, %en, %w_ref : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>
    // CHECK-NEXT: firrtl.ref.releaseinitial %en, %w_ref : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>
    firrtl.ref.releaseinitial %en, %w_ref : !firrtl.UInt<1>, !firrtl.RWProbe<UInt<8>>

    // Sub-element accesses always print their full type.
    // CHECK: %[[A:.+]] = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) -> !firrtl.UInt<1>
    %in_a = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) -> !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) -> !firrtl.UInt<2>
    %in_b = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) -> !firrtl.UInt<2>
    // CHECK-NEXT: firrtl.subindex %vec[3] : (!firrtl.Vec<4, UInt<3>>) -> !firrtl.UInt<3>
    %v3 = firrtl.subindex %vec[3] : (!firrtl.Vec<4, UInt<3>>) -> !firrtl.UInt<3>
    // CHECK-NEXT: firrtl.subaccess %vec[%x] : (!firrtl.Vec<4, UInt<3>>, !firrtl.UInt<8>) -> !firrtl.UInt<3>
    %vx = firrtl.subaccess %vec[%x] : (!firrtl.Vec<4, UInt<3>>, !firrtl.UInt<8>) -> !firrtl.UInt<3>

    // CHECK: firrtl.when %[[A]] : !firrtl.UInt<1> {
    // CHECK-NEXT:   firrtl.matchingconnect %out, %x
    // CHECK-NEXT: } else {
    // CHECK-NEXT:   firrtl.skip
    // CHECK-NEXT: }
    firrtl.when %in_a : !firrtl.UInt<1> {
      firrtl.matchingconnect %out, %x : !firrtl.UInt<8>
    } else {
      firrtl.skip
    }
    // CHECK-NEXT: firrtl.when %en : !firrtl.UInt<1> {
    // CHECK-NEXT: }
    // CHECK-NOT: else
    firrtl.when %en : !firrtl.UInt<1> {
    }

    // CHECK: firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
    // CHECK-NEXT:   case None(%{{.+}}) {
    // CHECK-NEXT:   }
    // CHECK-NEXT:   case Some(%[[P:.+]]) {
    // CHECK-NEXT:     firrtl.matchingconnect %out, %[[P]] : !firrtl.UInt<8>
    // CHECK-NEXT:   }
    // CHECK-NEXT: }
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
      case None(%unit) {
      }
      case Some(%p) {
        firrtl.matchingconnect %out, %p : !firrtl.UInt<8>
      }
    }

    // CHECK: firrtl.layerblock @A {
    // CHECK-NEXT:   firrtl.layerblock @A::@B {
    firrtl.layerblock @A {
      firrtl.layerblock @A::@B {
        %inner = firrtl.node "inner" %x : !firrtl.UInt<8>
      }
    }

    // CHECK: firrtl.printf %clock, %en, "x=%d\0A"(%x) name "p" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<8>
    firrtl.printf %clock, %en, "x=%d\n"(%x) name "p" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<8>
    // Empty substitution lists print no parentheses.
    // CHECK-NEXT: firrtl.printf %clock, %en, "hi" : !firrtl.Clock, !firrtl.UInt<1>
    firrtl.printf %clock, %en, "hi"() : !firrtl.Clock, !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.fprintf %clock, %en, "out%d.txt"(%x), "x=%d"(%x) name "fp" : !firrtl.Clock, !firrtl.UInt<1>, [!firrtl.UInt<8>], [!firrtl.UInt<8>]
    firrtl.fprintf %clock, %en, "out%d.txt"(%x), "x=%d"(%x) name "fp" : !firrtl.Clock, !firrtl.UInt<1>, [!firrtl.UInt<8>], [!firrtl.UInt<8>]
    // CHECK-NEXT: firrtl.fflush %clock, %en : !firrtl.Clock, !firrtl.UInt<1>
    firrtl.fflush %clock, %en : !firrtl.Clock, !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.fflush %clock, %en, "out%d.txt"(%x) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<8>
    firrtl.fflush %clock, %en, "out%d.txt"(%x) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.stop %clock, %en, 1 name "s" : !firrtl.Clock, !firrtl.UInt<1>
    firrtl.stop %clock, %en, 1 name "s" : !firrtl.Clock, !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.assert %clock, %[[A]], %en, "a %d"(%x) name "a" isConcurrent eventControl negedge : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<8>
    firrtl.assert %clock, %in_a, %en, "a %d"(%x) name "a" isConcurrent eventControl negedge : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<8>
    // CHECK-NEXT: firrtl.assume %clock, %[[A]], %en, "m" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.assume %clock, %in_a, %en, "m"() : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    // CHECK-NEXT: firrtl.cover %clock, %[[A]], %en, "c" eventControl edge : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.cover %clock, %in_a, %en, "c" eventControl edge : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
  }

  // CHECK-LABEL: firrtl.module @Open
  firrtl.module @Open(input %ob: !firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>,
                      input %ov: !firrtl.OpenVec<2, Probe<UInt<1>>>,
                      input %pb: !firrtl.RWProbe<Bundle<a: UInt<1>, b: Vec<2, UInt<4>>>>,
                      input %cb: !firrtl.const.Bundle<a: UInt<1>>) {
    // CHECK: firrtl.open.subfield %ob[b] : (!firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %0 = firrtl.open.subfield %ob[b] : (!firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    // CHECK-NEXT: firrtl.open.subindex %ov[1] : (!firrtl.OpenVec<2, Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %1 = firrtl.open.subindex %ov[1] : (!firrtl.OpenVec<2, Probe<UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    // A probe of a field keeps the forceability.
    // CHECK-NEXT: firrtl.ref.sub %pb[1] : (!firrtl.RWProbe<Bundle<a: UInt<1>, b: Vec<2, UInt<4>>>>) -> !firrtl.RWProbe<Vec<2, UInt<4>>>
    %2 = firrtl.ref.sub %pb[1] : (!firrtl.RWProbe<Bundle<a: UInt<1>, b: Vec<2, UInt<4>>>>) -> !firrtl.RWProbe<Vec<2, UInt<4>>>
    // CHECK-NEXT: firrtl.ref.sub %{{.+}}[0] : (!firrtl.RWProbe<Vec<2, UInt<4>>>) -> !firrtl.RWProbe<UInt<4>>
    %3 = firrtl.ref.sub %2[0] : (!firrtl.RWProbe<Vec<2, UInt<4>>>) -> !firrtl.RWProbe<UInt<4>>
    // The field of a const bundle is const; declaring it non-const is allowed.
    // CHECK-NEXT: firrtl.subfield %cb[a] : (!firrtl.const.Bundle<a: UInt<1>>) -> !firrtl.const.UInt<1>
    %4 = firrtl.subfield %cb[a] : (!firrtl.const.Bundle<a: UInt<1>>) -> !firrtl.const.UInt<1>
    // CHECK-NEXT: firrtl.subfield %cb[a] : (!firrtl.const.Bundle<a: UInt<1>>) -> !firrtl.UInt<1>
    %5 = firrtl.subfield %cb[a] : (!firrtl.const.Bundle<a: UInt<1>>) -> !firrtl.UInt<1>
  }

  // CHECK-LABEL: firrtl.module @Bound
  firrtl.module @Bound() {
    // CHECK-NEXT: firrtl.bind #hw.innerref<@Stmts::@c>
    firrtl.bind #hw.innerref<@Stmts::@c>
  }
}
