// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-layers))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-layers))' | FileCheck %s

// Inline blocks become ifdef regions (an empty one disappears); a nested
// bind block is lowered first and its instance hoisted into the module.

// CHECK-LABEL: firrtl.circuit "Nested"
firrtl.circuit "Nested" {
  // CHECK-NEXT: sv.macro.decl @layer$A$I
  // CHECK-NEXT: sv.macro.decl @layer$C
  // CHECK-NEXT: hw.hierpath private @__lowerLayers_path_Nested_A_B_0 [@Nested::@a]
  // CHECK-NEXT: firrtl.module private @Nested_A_B() {
  // CHECK-NEXT:   %0 = firrtl.xmr.deref @__lowerLayers_path_Nested_A_B_0 : !firrtl.UInt<8>
  // CHECK-NEXT:   %q = firrtl.node "q" %0
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module private @Nested_A() {
  // CHECK-NEXT:   %0 = firrtl.xmr.deref @__lowerLayers_path_Nested_A_B_0 : !firrtl.UInt<8>
  // CHECK-NEXT:   %n = firrtl.node "n" %0
  // CHECK-NEXT:   sv.ifdef @layer$A$I {
  // CHECK-NEXT:     %r = firrtl.node "r" %0
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module @Nested(input %a: !firrtl.UInt<8> sym @a) {
  // CHECK-NEXT:   firrtl.instance "a_b" droppable @Nested_A_B() sym @a_b doNotPrint attributes {output_file = #hw.output_file<"layers-Nested-A-B.sv", excludeFromFileList>}
  // CHECK-NEXT:   firrtl.instance "a" droppable @Nested_A() sym @a_0 doNotPrint attributes {output_file = #hw.output_file<"layers-Nested-A.sv", excludeFromFileList>}
  // CHECK-NEXT:   sv.ifdef @layer$C {
  // CHECK-NEXT:     %s = firrtl.node "s" %a
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NOT: firrtl.layer
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
    firrtl.layer @I inline {}
  }
  firrtl.layer @C inline {}
  firrtl.module @Nested(input %a: !firrtl.UInt<8>) {
    firrtl.layerblock @A {
      %n = firrtl.node "n" %a : !firrtl.UInt<8>
      firrtl.layerblock @A::@B {
        %q = firrtl.node "q" %a : !firrtl.UInt<8>
      }
      firrtl.layerblock @A::@I {
        %r = firrtl.node "r" %a : !firrtl.UInt<8>
      }
    }
    firrtl.layerblock @C {
      %s = firrtl.node "s" %a : !firrtl.UInt<8>
    }
    firrtl.layerblock @C {
    }
    firrtl.layerblock @A {
      firrtl.layerblock @C {
      }
    }
  }
}

// -----

// Captures: a port and a wire get symbols; an instance output and an
// unnamed expression get nodes; an instance input reads its driver; a
// zero-width value becomes a constant; a value read twice is captured once
// per block; a non-passive bundle access is hoisted with the node on it.

// CHECK-LABEL: firrtl.circuit "Captures"
firrtl.circuit "Captures" {
  firrtl.layer @A bind {}
  firrtl.module private @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>) {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<8>
  }
  // CHECK:      hw.hierpath private @[[PA:.+]] [@Captures::@a]
  // CHECK-NEXT: hw.hierpath private @[[PW:.+]] [@Captures::@w]
  // CHECK-NEXT: hw.hierpath private @[[PY:.+]] [@Captures::@c_y_layerCapture]
  // CHECK-NEXT: hw.hierpath private @[[PE:.+]] [@Captures::@_layerCapture]
  // CHECK-NEXT: firrtl.module private @Captures_A() {
  // CHECK-NEXT:   %0 = firrtl.constant 0 : !firrtl.UInt<0>
  // CHECK-NEXT:   %1 = firrtl.xmr.deref @[[PE]] : !firrtl.UInt<8>
  // CHECK-NEXT:   %2 = firrtl.xmr.deref @[[PY]] : !firrtl.UInt<8>
  // CHECK-NEXT:   %3 = firrtl.xmr.deref @[[PW]] : !firrtl.UInt<8>
  // CHECK-NEXT:   %4 = firrtl.xmr.deref @[[PA]] : !firrtl.UInt<8>
  // CHECK-NEXT:   %5 = firrtl.and %4, %4
  // CHECK-NEXT:   %6 = firrtl.and %3, %2
  // CHECK-NEXT:   %7 = firrtl.and %1, %3
  // CHECK-NEXT:   %n = firrtl.node "n" %0
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module private @Captures_A_0() {
  // CHECK-NEXT:   %0 = firrtl.xmr.deref @[[PA]] : !firrtl.UInt<8>
  // CHECK-NEXT:   %1 = firrtl.not %0
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module @Captures(input %a: !firrtl.UInt<8> sym @a, input %z: !firrtl.UInt<0>, input %b: !firrtl.Bundle<p: UInt<8>, flip q: UInt<8>>) {
  // CHECK-NEXT:   %w = firrtl.wire "w" sym @w
  // CHECK-NEXT:   firrtl.matchingconnect %w, %a
  // CHECK-NEXT:   %c.x, %c.y = firrtl.instance "c"
  // CHECK-NEXT:   %c_y_layerCapture = firrtl.node "c_y_layerCapture" %c.y droppable sym @c_y_layerCapture
  // CHECK-NEXT:   firrtl.matchingconnect %c.x, %w
  // CHECK-NEXT:   %0 = firrtl.not %a
  // CHECK-NEXT:   %_layerCapture = firrtl.node "_layerCapture" %0 droppable sym @_layerCapture
  // CHECK-NEXT:   %1 = firrtl.subfield %b[p]
  // CHECK-NEXT:   %m = firrtl.node "m" %1
  // CHECK-NEXT:   firrtl.instance "a" droppable @Captures_A() sym @a_0 doNotPrint{{.*}}
  // CHECK-NEXT:   firrtl.instance "a" droppable @Captures_A_0() sym @a_1 doNotPrint{{.*}}
  // CHECK-NEXT: }
  // CHECK:      firrtl.bind #hw.innerref<@Captures::@a_0>
  // CHECK-NEXT: firrtl.bind #hw.innerref<@Captures::@a_1>
  firrtl.module @Captures(input %a: !firrtl.UInt<8>, input %z: !firrtl.UInt<0>, input %b: !firrtl.Bundle<p: UInt<8>, flip q: UInt<8>>) {
    %w = firrtl.wire "w" : !firrtl.UInt<8>
    firrtl.matchingconnect %w, %a : !firrtl.UInt<8>
    %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>)
    firrtl.matchingconnect %c.x, %w : !firrtl.UInt<8>
    %e = firrtl.not %a : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    firrtl.layerblock @A {
      %0 = firrtl.and %a, %a : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
      %1 = firrtl.and %w, %c.y : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
      %2 = firrtl.and %e, %c.x : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
      %n = firrtl.node "n" %z : !firrtl.UInt<0>
      %p = firrtl.subfield %b[p] : (!firrtl.Bundle<p: UInt<8>, flip q: UInt<8>>) -> !firrtl.UInt<8>
      %m = firrtl.node "m" %p : !firrtl.UInt<8>
    }
    firrtl.layerblock @A {
      %0 = firrtl.not %a : (!firrtl.UInt<8>) -> !firrtl.UInt<8>
    }
  }
}

// -----

// Domains crossing a bind block become ports, connected at the instance.

// CHECK-LABEL: firrtl.circuit "Domains"
firrtl.circuit "Domains" {
  firrtl.layer @A bind {}
  firrtl.domain @D(name: !firrtl.String)
  // CHECK:      firrtl.module private @Domains_A(input %d: !firrtl.Domain<@D, name: String>, input %anonDomain: !firrtl.Domain<@D, name: String>, output %anonDomain_0: !firrtl.Domain<@D, name: String>) {
  // CHECK-NEXT:   %x = firrtl.wire "x"
  // CHECK-NEXT:   firrtl.domain.define %x, %d
  // CHECK-NEXT:   %y = firrtl.wire "y"
  // CHECK-NEXT:   firrtl.domain.define %y, %anonDomain
  // CHECK-NEXT:   %0 = firrtl.domain.createanon @D
  // CHECK-NEXT:   firrtl.domain.define %anonDomain_0, %0
  // CHECK-NEXT: }
  // CHECK:      %a.d, %a.anonDomain, %a.anonDomain_0 = firrtl.instance "a" droppable @Domains_A(
  // CHECK-NEXT: firrtl.domain.define %a.d, %d
  // CHECK-NEXT: firrtl.domain.define %a.anonDomain, %0
  // CHECK-NEXT: firrtl.domain.define %o, %a.anonDomain_0
  firrtl.module @Domains(input %d: !firrtl.Domain<@D, name: String>, output %o: !firrtl.Domain<@D, name: String>) {
    %anon = firrtl.domain.createanon @D : !firrtl.Domain<@D, name: String>
    firrtl.layerblock @A {
      %x = firrtl.wire "x" : !firrtl.Domain<@D, name: String>
      firrtl.domain.define %x, %d : !firrtl.Domain<@D, name: String>
      %y = firrtl.wire "y" : !firrtl.Domain<@D, name: String>
      firrtl.domain.define %y, %anon : !firrtl.Domain<@D, name: String>
      %c = firrtl.domain.createanon @D : !firrtl.Domain<@D, name: String>
      firrtl.domain.define %o, %c : !firrtl.Domain<@D, name: String>
    }
  }
}

// -----

// Paths and verbatim references through a symbol that moves into a bound
// module gain the instance step; layer lists and layer colouring disappear
// from modules, external modules, instances and instance choices.

// CHECK-LABEL: firrtl.circuit "Paths"
firrtl.circuit "Paths" {
  firrtl.layer @A bind {}
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  // CHECK: hw.hierpath private @nla [@Paths::@a, @Paths_A::@s]
  // CHECK-NEXT: hw.hierpath private @other [@Paths::@t]
  hw.hierpath private @nla [@Paths::@s]
  hw.hierpath private @other [@Paths::@t]
  // CHECK-NEXT: firrtl.extmodule private @E(output p: !firrtl.Probe<UInt<1>>){{$}}
  // CHECK-NEXT: firrtl.module private @C() {
  firrtl.extmodule private @E(output p: !firrtl.Probe<UInt<1>, @A>) knownLayers [@A] layers [@A]
  firrtl.module private @C() layers [@A] {}
  // CHECK:      firrtl.module private @Paths_A() {
  // CHECK-NEXT:   %w = firrtl.wire "w" sym @s
  // CHECK-NEXT:   sv.verbatim "{{[{][{]0[}][}]}}" symbols [#hw.innerref<@Paths_A::@s>, #hw.innerref<@Paths::@t>]
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module @Paths() {
  // CHECK-NEXT:   %t = firrtl.wire "t" sym @t
  // CHECK-NEXT:   %e.p = firrtl.instance "e" @E(output p: !firrtl.Probe<UInt<1>>){{$}}
  // CHECK-NEXT:   firrtl.instancechoice "ic" @C alternatives [@Platform::@FPGA -> @C] (){{$}}
  firrtl.module @Paths() {
    %t = firrtl.wire "t" sym @t : !firrtl.UInt<1>
    %e.p = firrtl.instance "e" @E(output p: !firrtl.Probe<UInt<1>, @A>) layers [@A]
    firrtl.instancechoice "ic" @C alternatives [@Platform::@FPGA -> @C] () layers [@A]
    firrtl.layerblock @A {
      %w = firrtl.wire "w" sym @s : !firrtl.UInt<1>
      sv.verbatim "{{0}}" {symbols = [#hw.innerref<@Paths::@s>, #hw.innerref<@Paths::@t>]}
    }
  }
}

// -----

// A bind block left empty once its accesses are hoisted makes no module, no
// instance and no bind.

// CHECK-LABEL: firrtl.circuit "Hoisted"
firrtl.circuit "Hoisted" {
  firrtl.layer @A bind {}
  // CHECK-NEXT: firrtl.module @Hoisted(input %b: !firrtl.Bundle<p: UInt<1>, flip q: UInt<1>>) {
  // CHECK-NEXT:   %0 = firrtl.subfield %b[p]
  // CHECK-NEXT:   %n = firrtl.node "n" %0
  // CHECK-NEXT: }
  // CHECK-NEXT: sv.macro.decl @layers_Hoisted_A "layers_Hoisted_A"
  // CHECK-NEXT: emit.file "layers-Hoisted-A.sv" {
  // CHECK-NEXT:   sv.ifdef @layers_Hoisted_A {
  // CHECK-NEXT:   } else {
  // CHECK-NEXT:     sv.macro.def @layers_Hoisted_A
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  // CHECK-NEXT: }
  firrtl.module @Hoisted(input %b: !firrtl.Bundle<p: UInt<1>, flip q: UInt<1>>) {
    firrtl.layerblock @A {
      %p = firrtl.subfield %b[p] : (!firrtl.Bundle<p: UInt<1>, flip q: UInt<1>>) -> !firrtl.UInt<1>
      %n = firrtl.node "n" %p : !firrtl.UInt<1>
    }
  }
}

// -----

// Format strings and property constants are cloned next to their users and
// a force's reference at the start of the block; a clone made inside a
// nested inline block serves later users there, but not one after it.

// CHECK-LABEL: firrtl.circuit "Clones"
firrtl.circuit "Clones" {
  firrtl.layer @A bind {
    firrtl.layer @B inline {}
  }
  hw.hierpath private @w [@Clones::@w]
  // CHECK:      firrtl.module private @Clones_A() {
  // CHECK-NEXT:   %[[REF:[0-9]+]] = firrtl.xmr.ref @w : !firrtl.RWProbe<UInt<1>>
  // CHECK-NEXT:   %[[EN:[0-9]+]] = firrtl.xmr.deref
  // CHECK-NEXT:   %[[CLK:[0-9]+]] = firrtl.xmr.deref
  // CHECK-NEXT:   sv.ifdef @layer$A$B {
  // CHECK-NEXT:     %[[T0:[0-9]+]] = firrtl.time : !firrtl.FString
  // CHECK-NEXT:     firrtl.printf %[[CLK]], %[[EN]], "a"(%[[T0]])
  // CHECK-NEXT:     firrtl.printf %[[CLK]], %[[EN]], "b"(%[[T0]])
  // CHECK-NEXT:   }
  // CHECK-NEXT:   %[[T1:[0-9]+]] = firrtl.time : !firrtl.FString
  // CHECK-NEXT:   firrtl.printf %[[CLK]], %[[EN]], "c"(%[[T1]])
  // CHECK-NEXT:   %[[B:[0-9]+]] = firrtl.bool true
  // CHECK-NEXT:   firrtl.property_assert %[[B]], "m"
  // CHECK-NEXT:   firrtl.ref.force %[[CLK]], %[[EN]], %[[REF]], %[[EN]]
  // CHECK-NEXT: }
  // CHECK-NEXT: firrtl.module @Clones(
  // CHECK-NEXT:   firrtl.xmr.ref @w
  // CHECK-NEXT:   %w = firrtl.wire "w" sym @w
  // CHECK-NEXT:   %[[TO:[0-9]+]] = firrtl.time
  // CHECK-NEXT:   firrtl.bool true
  // CHECK-NEXT:   firrtl.printf %clock, %en, "o"(%[[TO]])
  // CHECK-NEXT:   firrtl.instance "a" droppable @Clones_A() sym @a doNotPrint attributes {output_file = #hw.output_file<"layers-Clones-A.sv", excludeFromFileList>}
  // CHECK-NEXT: }
  firrtl.module @Clones(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %ref = firrtl.xmr.ref @w : !firrtl.RWProbe<UInt<1>>
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    %t = firrtl.time : !firrtl.FString
    %b = firrtl.bool true
    firrtl.printf %clock, %en, "o"(%t) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.FString
    firrtl.layerblock @A {
      firrtl.layerblock @A::@B {
        firrtl.printf %clock, %en, "a"(%t) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.FString
        firrtl.printf %clock, %en, "b"(%t) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.FString
      }
      firrtl.printf %clock, %en, "c"(%t) : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.FString
      firrtl.property_assert %b, "m" : !firrtl.Bool
      firrtl.ref.force %clock, %en, %ref, %en : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.RWProbe<UInt<1>>, !firrtl.UInt<1>
    }
  }
}

// -----

// Results of an instance choice read in a bind block are captured through
// nodes named after the instance and the port.

// CHECK-LABEL: firrtl.circuit "ChoiceCapture"
firrtl.circuit "ChoiceCapture" {
  firrtl.layer @A bind {}
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module private @Child(output %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>) {}
  // CHECK:      hw.hierpath private @{{.+}} [@ChoiceCapture::@c_x_layerCapture]
  // CHECK-NEXT: hw.hierpath private @{{.+}} [@ChoiceCapture::@c_y_layerCapture]
  // CHECK:      firrtl.instancechoice "c"
  // CHECK-NEXT: firrtl.node "c_y_layerCapture" %c.y droppable sym @c_y_layerCapture
  // CHECK-NEXT: firrtl.node "c_x_layerCapture" %c.x droppable sym @c_x_layerCapture
  firrtl.module @ChoiceCapture() {
    %c.x, %c.y = firrtl.instancechoice "c" @Child alternatives [@Platform::@FPGA -> @Child] (output x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>)
    firrtl.layerblock @A {
      %0 = firrtl.and %c.x, %c.y : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    }
  }
}

// -----

// Intrinsic and memory modules lose their layer lists and coloured probes
// too; classes are left alone.

// CHECK-LABEL: firrtl.circuit "Kinds"
firrtl.circuit "Kinds" {
  firrtl.layer @A bind {}
  // CHECK-NEXT: firrtl.intmodule private @Int(output p: !firrtl.Probe<UInt<1>>) intrinsic "x"{{$}}
  // CHECK-NEXT: firrtl.memmodule private @Mem(output p: !firrtl.Probe<UInt<1>>) <{{.*}}>{{$}}
  // CHECK-NEXT: firrtl.class @C(input %p: !firrtl.String) {
  firrtl.intmodule private @Int(output p: !firrtl.Probe<UInt<1>, @A>) intrinsic "x" layers [@A]
  firrtl.memmodule private @Mem(output p: !firrtl.Probe<UInt<1>, @A>) <depth 1, width 1, read 0, write 0, readwrite 0, readLatency 0, writeLatency 1, maskBits 0, ruw undefined> layers [@A]
  firrtl.class @C(input %p: !firrtl.String) {}
  firrtl.module private @Kinds() {}
}
