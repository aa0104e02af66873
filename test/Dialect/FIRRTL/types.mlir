// RUN: norvex-opt --allow-unregistered-dialect %s | FileCheck %s
// RUN: norvex-opt --allow-unregistered-dialect %s | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// Every type prints back in the form it was written in.

// CHECK-LABEL: "test.ground"
// CHECK-SAME: !firrtl.UInt<8>, !firrtl.UInt<0>, !firrtl.UInt, !firrtl.SInt<4>, !firrtl.SInt
// CHECK-SAME: !firrtl.Clock, !firrtl.Reset, !firrtl.AsyncReset, !firrtl.Analog<4>, !firrtl.Analog
"test.ground"() : () -> (!firrtl.UInt<8>, !firrtl.UInt<0>, !firrtl.UInt, !firrtl.SInt<4>, !firrtl.SInt,
                         !firrtl.Clock, !firrtl.Reset, !firrtl.AsyncReset, !firrtl.Analog<4>, !firrtl.Analog)

// CHECK-LABEL: "test.const"
// CHECK-SAME: !firrtl.const.UInt<1>, !firrtl.const.Clock, !firrtl.const.AsyncReset, !firrtl.const.Analog<2>
// CHECK-SAME: !firrtl.const.Bundle<a: const.UInt<1>, b: SInt>
// CHECK-SAME: !firrtl.Vec<2, const.SInt<3>>, !firrtl.const.Vec<2, const.Vec<3, UInt>>
// CHECK-SAME: !firrtl.const.Enum<A, B: const.UInt<2>>, !firrtl.Alias<C = const.UInt<1>>
"test.const"() : () -> (!firrtl.const.UInt<1>, !firrtl.const.Clock, !firrtl.const.AsyncReset, !firrtl.const.Analog<2>,
                        !firrtl.const.Bundle<a: const.UInt<1>, b: SInt>,
                        !firrtl.Vec<2, const.SInt<3>>, !firrtl.const.Vec<2, const.Vec<3, UInt>>,
                        !firrtl.const.Enum<A, B: const.UInt<2>>, !firrtl.Alias<C = const.UInt<1>>)

// CHECK-LABEL: "test.aggregates"
// CHECK-SAME: !firrtl.Bundle<valid: UInt<1>, flip ready: UInt<1>, bits: Vec<4, SInt<8>>>
// CHECK-SAME: !firrtl.Bundle<>, !firrtl.Vec<0, UInt<1>>, !firrtl.Vec<2, Bundle<a: UInt<1>>>
// CHECK-SAME: !firrtl.Bundle<flip: UInt<1>, flip f: Clock, "a b": UInt<2>, "0": UInt<3>, x$y: Reset>, !firrtl.Bundle<flip flip: Clock>
// CHECK-SAME: !firrtl.Bundle<a: Bundle<flip b: Vec<2, Bundle<c: Analog>>>>
"test.aggregates"() : () -> (!firrtl.Bundle<valid: UInt<1>, flip ready: UInt<1>, bits: Vec<4, SInt<8>>>,
                             !firrtl.Bundle<>, !firrtl.Vec<0, UInt<1>>, !firrtl.Vec<2, Bundle<a: UInt<1>>>,
                             !firrtl.Bundle<"flip": UInt<1>, flip f: Clock, "a b": UInt<2>, "0": UInt<3>, "x$y": Reset>, !firrtl.Bundle<flip flip: Clock>,
                             !firrtl.Bundle<a: Bundle<flip b: Vec<2, Bundle<c: Analog>>>>)

// Enum values default to previous + 1 (from 0); a missing payload is UInt<0>.
// Both are omitted when printing.
// CHECK-LABEL: "test.enums"
// CHECK-SAME: !firrtl.Enum<None, Some: UInt<8>>, !firrtl.Enum<A = 2, B = 5: UInt<3>>
// CHECK-SAME: !firrtl.Enum<A, B, C = 7, D: Bundle<x: UInt<1>>>, !firrtl.Enum<>
// CHECK-SAME: !firrtl.Enum<A = 3, B>, !firrtl.Enum<"a b" = 1>
"test.enums"() : () -> (!firrtl.Enum<None, Some: UInt<8>>, !firrtl.Enum<A = 2, B = 5: UInt<3>>,
                        !firrtl.Enum<A = 0, B = 1 : UInt<0>, C = 7, D: Bundle<x: UInt<1>>>, !firrtl.Enum<>,
                        !firrtl.Enum<A = 3, B = 4>, !firrtl.Enum<"a b" = 1>)

// CHECK-LABEL: "test.aliases"
// CHECK-SAME: !firrtl.Alias<Word = UInt<32>>, !firrtl.Alias<Outer = Alias<Inner = Bundle<a: UInt<1>>>>
// CHECK-SAME: !firrtl.Bundle<w: Alias<Word = UInt<32>>>, !firrtl.Alias<"my type" = Clock>
"test.aliases"() : () -> (!firrtl.Alias<Word = UInt<32>>, !firrtl.Alias<Outer = Alias<Inner = Bundle<a: UInt<1>>>>,
                          !firrtl.Bundle<w: Alias<Word = UInt<32>>>, !firrtl.Alias<"my type" = Clock>)

// CHECK-LABEL: "test.refs"
// CHECK-SAME: !firrtl.Probe<UInt<8>>, !firrtl.RWProbe<UInt<8>>, !firrtl.Probe<UInt<1>, @A::@B>
// CHECK-SAME: !firrtl.RWProbe<Bundle<a: Vec<2, UInt>>, @A>, !firrtl.Probe<const.UInt<1>>, !firrtl.LHS<UInt<1>>
"test.refs"() : () -> (!firrtl.Probe<UInt<8>>, !firrtl.RWProbe<UInt<8>>, !firrtl.Probe<UInt<1>, @A::@B>,
                       !firrtl.RWProbe<Bundle<a: Vec<2, UInt>>, @A>, !firrtl.Probe<const.UInt<1>>, !firrtl.LHS<UInt<1>>)

// CHECK-LABEL: "test.open"
// CHECK-SAME: !firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>
// CHECK-SAME: !firrtl.OpenVec<2, Probe<UInt>>, !firrtl.OpenBundle<v: OpenVec<3, OpenBundle<p: RWProbe<SInt<2>>, s: String>>>
// CHECK-SAME: !firrtl.OpenBundle<a: const.UInt<1>, b: Probe<UInt<1>>>
// CHECK-SAME: !firrtl.const.OpenBundle<a: UInt<1>, b: Probe<UInt<1>>>, !firrtl.const.OpenVec<2, const.OpenBundle<s: String>>
// CHECK-SAME: !firrtl.OpenBundle<a: UInt<1>>, !firrtl.OpenVec<2, SInt<2>>, !firrtl.OpenBundle<>
"test.open"() : () -> (!firrtl.OpenBundle<a: UInt<1>, flip b: Probe<UInt<1>>>,
                       !firrtl.OpenVec<2, Probe<UInt>>, !firrtl.OpenBundle<v: OpenVec<3, OpenBundle<p: RWProbe<SInt<2>>, s: String>>>,
                       !firrtl.OpenBundle<a: const.UInt<1>, b: Probe<UInt<1>>>,
                       !firrtl.const.OpenBundle<a: UInt<1>, b: Probe<UInt<1>>>, !firrtl.const.OpenVec<2, const.OpenBundle<s: String>>,
                       !firrtl.OpenBundle<a: UInt<1>>, !firrtl.OpenVec<2, SInt<2>>, !firrtl.OpenBundle<>)

// CHECK-LABEL: "test.properties"
// CHECK-SAME: !firrtl.Integer, !firrtl.String, !firrtl.Bool, !firrtl.Double, !firrtl.Path, !firrtl.AnyRef
// CHECK-SAME: !firrtl.List<String>, !firrtl.List<List<Class<@C()>>>
// CHECK-SAME: !firrtl.Class<@Meta(input name_in: String, output name: String)>
// CHECK-SAME: !firrtl.Class<@M(output "a b": List<Integer>, input r: AnyRef)>
"test.properties"() : () -> (!firrtl.Integer, !firrtl.String, !firrtl.Bool, !firrtl.Double, !firrtl.Path, !firrtl.AnyRef,
                             !firrtl.List<String>, !firrtl.List<List<Class<@C()>>>,
                             !firrtl.Class<@Meta(input name_in: String, output name: String)>,
                             !firrtl.Class<@M(output "a b": List<Integer>, input r: AnyRef)>)

// CHECK-LABEL: "test.misc"
// CHECK-SAME: !firrtl.FString, !firrtl.Domain<@ClockDomain, name: String, period: Integer>, !firrtl.Domain<@Empty>
"test.misc"() : () -> (!firrtl.FString, !firrtl.Domain<@ClockDomain, name: String, period: Integer>, !firrtl.Domain<@Empty>)

// CHECK-LABEL: "test.chirrtl"
// CHECK-SAME: !chirrtl.CMemory<16, UInt<8>>, !chirrtl.CMemory<4, Bundle<a: Vec<2, SInt>>>, !chirrtl.CMemoryPort
"test.chirrtl"() : () -> (!chirrtl.CMemory<16, UInt<8>>, !chirrtl.CMemory<4, Bundle<a: Vec<2, SInt>>>, !chirrtl.CMemoryPort)

// Types as attributes.
// CHECK-LABEL: "test.attr"
// CHECK-SAME: t = !firrtl.Bundle<a: UInt<8>>
"test.attr"() {t = !firrtl.Bundle<a: UInt<8>>} : () -> ()

// The field attribute of domains.
// CHECK-LABEL: "test.domain_field"
// CHECK-SAME: f = #firrtl.domain_field<"period", !firrtl.Integer>
"test.domain_field"() {f = #firrtl.domain_field<"period", !firrtl.Integer>} : () -> ()
