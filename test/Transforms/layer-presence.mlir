// Layer specialisation: enabled layers flatten into their parents, disabled
// layers go with everything coloured by them, other layers stay under their
// new names. Output is the same without threads.
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-specialize-layers))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-specialize-layers))' | FileCheck %s

// Neither list nor default: untouched.
// CHECK-LABEL: firrtl.circuit "Untouched" {
// CHECK-NEXT:    firrtl.layer @A bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module @Untouched() {
// CHECK-NEXT:      firrtl.layerblock @A {
firrtl.circuit "Untouched" {
  firrtl.layer @A bind {}
  firrtl.module @Untouched() {
    firrtl.layerblock @A {}
  }
}

// -----

// An empty list is consumed; the default stays on the circuit.
// CHECK-LABEL: firrtl.circuit "Empty" {
// CHECK-NEXT:    firrtl.layer @A bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module @Empty() {
// CHECK-NEXT:      firrtl.layerblock @A {
firrtl.circuit "Empty" attributes {enableLayers = []} {
  firrtl.layer @A bind {}
  firrtl.module @Empty() {
    firrtl.layerblock @A {}
  }
}

// -----

// Enabling A (listed twice): its nested layers stand, in order, where A
// stood; a block of A is spliced into its parent in place, in order; a
// block of A::B now names A_B; layer lists and probe colours follow.
// CHECK-LABEL: firrtl.circuit "EnableA" {
// CHECK-NEXT:    firrtl.layer @Before bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.layer @A_B bind {
// CHECK-NEXT:      firrtl.layer @D inline {
// CHECK-NEXT:      }
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.layer @A_C inline {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.layer @After bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module @EnableA(input %x: !firrtl.UInt<1>, output %p: !firrtl.Probe<UInt<1>, @A_B>, output %q: !firrtl.Probe<UInt<1>>) {
// CHECK-NEXT:      %first = firrtl.node "first" %x
// CHECK-NEXT:      %a1 = firrtl.node "a1" %first
// CHECK-NEXT:      firrtl.when %x : !firrtl.UInt<1> {
// CHECK-NEXT:        %w = firrtl.node "w" %a1
// CHECK-NEXT:      }
// CHECK-NEXT:      firrtl.layerblock @A_B {
// CHECK-NEXT:        %b = firrtl.node "b" %a1
// CHECK-NEXT:        firrtl.layerblock @A_B::@D {
// CHECK-NEXT:        }
// CHECK-NEXT:      }
// CHECK-NEXT:      %a2 = firrtl.node "a2" %a1
// CHECK-NEXT:      %last = firrtl.node "last" %x
// CHECK-NEXT:      %c.p = firrtl.instance "c" @Child(output p: !firrtl.Probe<UInt<1>, @A_B>) layers [@A_B]
// CHECK-NEXT:      firrtl.ref.define %p, %c.p : !firrtl.Probe<UInt<1>, @A_B>
// CHECK:         firrtl.module private @Child(output %p: !firrtl.Probe<UInt<1>, @A_B>) layers [@A_B] {
// CHECK:         firrtl.extmodule private @Ext() knownLayers [@A_B, @After]{{$}}
firrtl.circuit "EnableA" attributes {enableLayers = [@A, @A]} {
  firrtl.layer @Before bind {}
  firrtl.layer @A bind {
    firrtl.layer @B bind {
      firrtl.layer @D inline {}
    }
    firrtl.layer @C inline {}
  }
  firrtl.layer @After bind {}
  firrtl.module @EnableA(input %x: !firrtl.UInt<1>, output %p: !firrtl.Probe<UInt<1>, @A::@B>, output %q: !firrtl.Probe<UInt<1>, @A>) {
    %first = firrtl.node "first" %x : !firrtl.UInt<1>
    firrtl.layerblock @A {
      %a1 = firrtl.node "a1" %first : !firrtl.UInt<1>
      firrtl.when %x : !firrtl.UInt<1> {
        %w = firrtl.node "w" %a1 : !firrtl.UInt<1>
      }
      firrtl.layerblock @A::@B {
        %b = firrtl.node "b" %a1 : !firrtl.UInt<1>
        firrtl.layerblock @A::@B::@D {}
      }
      %a2 = firrtl.node "a2" %a1 : !firrtl.UInt<1>
    }
    %last = firrtl.node "last" %x : !firrtl.UInt<1>
    %c.p = firrtl.instance "c" @Child(output p: !firrtl.Probe<UInt<1>, @A::@B>) layers [@A, @A::@B]
    firrtl.ref.define %p, %c.p : !firrtl.Probe<UInt<1>, @A::@B>, !firrtl.Probe<UInt<1>, @A::@B>
  }
  firrtl.module private @Child(output %p: !firrtl.Probe<UInt<1>, @A::@B>) layers [@A, @A::@B] {
    firrtl.layerblock @A {
      firrtl.layerblock @A::@B {
        %z = firrtl.constant 0 : !firrtl.UInt<1>
        %s = firrtl.ref.send %z : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
        %c = firrtl.ref.cast %s : (!firrtl.Probe<UInt<1>>) -> !firrtl.Probe<UInt<1>, @A::@B>
        firrtl.ref.define %p, %c : !firrtl.Probe<UInt<1>, @A::@B>, !firrtl.Probe<UInt<1>, @A::@B>
      }
    }
  }
  firrtl.extmodule private @Ext() knownLayers [@A, @A::@B, @After]
}

// -----

// Enabling A and A::B: C becomes A_B_C at A's place, and probes coloured
// A::B lose their colour.
// CHECK-LABEL: firrtl.circuit "EnableAB" {
// CHECK-NEXT:    firrtl.layer @A_B_C bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module @EnableAB(output %p: !firrtl.Probe<UInt<1>>, output %q: !firrtl.Probe<UInt<1>, @A_B_C>)
// CHECK-NEXT:      %w = firrtl.wire "w" : !firrtl.Probe<UInt<1>>
firrtl.circuit "EnableAB" attributes {enableLayers = [@A, @A::@B]} {
  firrtl.layer @A bind {
    firrtl.layer @B bind {
      firrtl.layer @C bind {}
    }
  }
  firrtl.module @EnableAB(output %p: !firrtl.Probe<UInt<1>, @A::@B>, output %q: !firrtl.Probe<UInt<1>, @A::@B::@C>) {
    %w = firrtl.wire "w" : !firrtl.Probe<UInt<1>, @A::@B>
    firrtl.ref.define %p, %w : !firrtl.Probe<UInt<1>, @A::@B>, !firrtl.Probe<UInt<1>, @A::@B>
  }
}

// -----

// Only A::B enabled: a reference to A::B::C becomes A::B_C, and B's nested
// layer moves up into A.
// CHECK-LABEL: firrtl.circuit "EnableNested" {
// CHECK-NEXT:    firrtl.layer @A bind {
// CHECK-NEXT:      firrtl.layer @B_C bind {
// CHECK-NEXT:      }
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module @EnableNested() {
// CHECK-NEXT:      firrtl.layerblock @A {
// CHECK-NEXT:        firrtl.constant
// CHECK-NEXT:        firrtl.node "b"
// CHECK-NEXT:        firrtl.layerblock @A::@B_C {
firrtl.circuit "EnableNested" attributes {enableLayers = [@A::@B]} {
  firrtl.layer @A bind {
    firrtl.layer @B bind {
      firrtl.layer @C bind {}
    }
  }
  firrtl.module @EnableNested() {
    firrtl.layerblock @A {
      firrtl.layerblock @A::@B {
        %z = firrtl.constant 0 : !firrtl.UInt<1>
        %b = firrtl.node "b" %z : !firrtl.UInt<1>
        firrtl.layerblock @A::@B::@C {}
      }
    }
  }
}

// -----

// Disabling A: its declaration and nested layers, its blocks, the module
// enabled under A::B, and the probe ports, wires, instance ports, ref
// defines, subs and casts coloured with A or below go. So do the paths
// through anything removed (a module, a wire's symbol, a port's symbol,
// and a port of the erased module, whose symbol is not recorded) and the
// annotations that used them; other annotations stay.
// CHECK-LABEL: firrtl.circuit "DisableA" {
// CHECK-NEXT:    firrtl.layer @Keep bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    hw.hierpath private @live [@DisableA::@k, @Leaf]
// CHECK-NEXT:    firrtl.module @DisableA(input %x: !firrtl.UInt<1>, output %keep: !firrtl.Probe<UInt<1>>) attributes {annotations = [{class = "kept", norvex.nonlocal = @live}]} {
// CHECK-NEXT:      %k.x = firrtl.instance "k" @Leaf(input x: !firrtl.UInt<1>) sym @k
// CHECK-NEXT:      %c.x = firrtl.instance "c" @Child(input x: !firrtl.UInt<1>)
// CHECK-NEXT:      firrtl.layerblock @Keep {
// CHECK-NEXT:      }
// CHECK-NEXT:      %[[S:.+]] = firrtl.ref.send %x
// CHECK-NEXT:      firrtl.ref.define %keep, %[[S]]
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Leaf(input %x: !firrtl.UInt<1>) {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Child(input %x: !firrtl.UInt<1>) {
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "DisableA" attributes {disableLayers = [@A]} {
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
  }
  firrtl.layer @Keep bind {}
  hw.hierpath private @toModule [@DisableA::@g, @Gone]
  hw.hierpath private @toWire [@DisableA::@w]
  hw.hierpath private @toPort [@DisableA::@pp]
  hw.hierpath private @toGonePort [@DisableA::@g, @Gone::@gp]
  hw.hierpath private @toInBlock [@DisableA::@inblock]
  hw.hierpath private @live [@DisableA::@k, @Leaf]
  firrtl.module @DisableA(input %x: !firrtl.UInt<1>, output %p: !firrtl.Probe<Bundle<a: UInt<1>>, @A> sym @pp, output %keep: !firrtl.Probe<UInt<1>>) attributes {annotations = [
      {class = "dropped", norvex.nonlocal = @toModule}, {class = "kept", norvex.nonlocal = @live}]} {
    %k.x = firrtl.instance "k" @Leaf(input x: !firrtl.UInt<1>) sym @k
    %c.p, %c.x = firrtl.instance "c" @Child(output p: !firrtl.Probe<UInt<1>, @A::@B>, input x: !firrtl.UInt<1>)
    %w = firrtl.wire "w" sym @w annotations [{class = "x", norvex.nonlocal = @toWire}] : !firrtl.Probe<Bundle<a: UInt<1>>, @A>
    %sub = firrtl.ref.sub %w[0] : (!firrtl.Probe<Bundle<a: UInt<1>>, @A>) -> !firrtl.Probe<UInt<1>, @A>
    %cast = firrtl.ref.cast %sub : (!firrtl.Probe<UInt<1>, @A>) -> !firrtl.Probe<UInt<1>, @A::@B>
    firrtl.ref.define %p, %w : !firrtl.Probe<Bundle<a: UInt<1>>, @A>, !firrtl.Probe<Bundle<a: UInt<1>>, @A>
    firrtl.layerblock @A {
      %n = firrtl.node "n" %x sym @inblock : !firrtl.UInt<1>
      %g.gp = firrtl.instance "g" @Gone(input gp: !firrtl.UInt<1>) sym @g
      firrtl.layerblock @A::@B {}
    }
    firrtl.layerblock @Keep {}
    %s = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %keep, %s : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
  }
  firrtl.module private @Leaf(input %x: !firrtl.UInt<1> annotations [{class = "y", norvex.nonlocal = @toGonePort}]) {}
  firrtl.module private @Child(output %p: !firrtl.Probe<UInt<1>, @A::@B>, input %x: !firrtl.UInt<1>) {}
  firrtl.module private @Gone(input %gp: !firrtl.UInt<1> sym @gp) layers [@A::@B] {}
}

// -----

// A default of disable with A enabled: every other layer, and the layers
// nested in A that are not listed, are disabled.
// CHECK-LABEL: firrtl.circuit "Default" attributes {defaultLayerSpecialization = #firrtl.layer_specialization<disable>} {
// CHECK-NEXT:    firrtl.module @Default() {
// CHECK-NEXT:      firrtl.constant
// CHECK-NEXT:      firrtl.node "a"
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Default" attributes {enableLayers = [@A], defaultLayerSpecialization = #firrtl.layer_specialization<disable>} {
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
  }
  firrtl.layer @Other bind {}
  firrtl.module @Default() {
    firrtl.layerblock @A {
      %z = firrtl.constant 0 : !firrtl.UInt<1>
      %a = firrtl.node "a" %z : !firrtl.UInt<1>
      firrtl.layerblock @A::@B {}
    }
    firrtl.layerblock @Other {}
  }
}

// -----

// External modules: the known layers drop disabled and fully enabled
// layers without erasing the module; a `layers` list naming a disabled
// layer erases it.
// CHECK-LABEL: firrtl.circuit "Ext" {
// CHECK-NEXT:    firrtl.layer @C bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module @Ext() {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.extmodule private @Known(output p: !firrtl.Probe<UInt<1>>) knownLayers [@C]{{$}}
// CHECK-NEXT:  }
firrtl.circuit "Ext" attributes {enableLayers = [@A], disableLayers = [@B]} {
  firrtl.layer @A bind {}
  firrtl.layer @B bind {}
  firrtl.layer @C bind {}
  firrtl.module @Ext() {}
  firrtl.extmodule private @Known(output p: !firrtl.Probe<UInt<1>, @A>, output q: !firrtl.Probe<UInt<1>, @B>) knownLayers [@A, @B, @C]
  firrtl.extmodule private @Enabled() layers [@B]
}

// -----

// Instance choices lose their ports coloured with a disabled layer, like
// instances, and their layers follow the specialisation.
// CHECK-LABEL: firrtl.circuit "Choice" {
// CHECK:         firrtl.module @Choice() {
// CHECK-NEXT:      %c.q = firrtl.instancechoice "c" @Child alternatives [@Opt::@X -> @Child2] (output q: !firrtl.Probe<UInt<1>, @A_C>) layers [@A_C]
firrtl.circuit "Choice" attributes {enableLayers = [@A], disableLayers = [@A::@B]} {
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
    firrtl.layer @C bind {}
  }
  firrtl.option @Opt {
    firrtl.option.case @X
  }
  firrtl.module @Choice() {
    %c.p, %c.q = firrtl.instancechoice "c" @Child alternatives [@Opt::@X -> @Child2] (output p: !firrtl.Probe<UInt<1>, @A::@B>, output q: !firrtl.Probe<UInt<1>, @A::@C>) layers [@A, @A::@C]
  }
  firrtl.module private @Child(output %p: !firrtl.Probe<UInt<1>, @A::@B>, output %q: !firrtl.Probe<UInt<1>, @A::@C>) {}
  firrtl.module private @Child2(output %p: !firrtl.Probe<UInt<1>, @A::@B>, output %q: !firrtl.Probe<UInt<1>, @A::@C>) {}
}

// -----

// A path to a port of a module erased for its layers goes, though the
// port's symbol was never recorded, and so does the annotation using it;
// a path to a port of a kept module stays.
// CHECK-LABEL: firrtl.circuit "GonePort" {
// CHECK-NEXT:    firrtl.layer @B bind {
// CHECK-NEXT:    }
// CHECK-NEXT:    hw.hierpath private @kept [@Kept::@kp]
// CHECK-NEXT:    firrtl.module @GonePort() attributes {annotations = [{class = "k", norvex.nonlocal = @kept}]} {
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Kept(input %kp: !firrtl.UInt<1> sym @kp) {
firrtl.circuit "GonePort" attributes {disableLayers = [@A]} {
  firrtl.layer @A bind {}
  firrtl.layer @B bind {}
  hw.hierpath private @gone [@Gone::@gp]
  hw.hierpath private @kept [@Kept::@kp]
  firrtl.module @GonePort() attributes {annotations = [
      {class = "g", norvex.nonlocal = @gone}, {class = "k", norvex.nonlocal = @kept}]} {}
  firrtl.module private @Kept(input %kp: !firrtl.UInt<1> sym @kp) {}
  firrtl.module private @Gone(input %gp: !firrtl.UInt<1> sym @gp) layers [@A] {}
}
