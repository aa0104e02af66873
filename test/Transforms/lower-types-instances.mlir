// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=all}))' | FileCheck %s --check-prefix=ALL
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' | FileCheck %s --check-prefix=NONE

// Instances are split exactly as the ports of the module they instantiate:
// a scalarized module has all its ports split even under "all", and so has a
// module that an instance choice instantiates. The instance keeps only its
// whole-instance symbol and its discardable attributes; port annotations
// move to the piece they aim at. A probe of a vector is split under every
// mode. body_type_lowering scalarizes a body but not its ports, and the
// instances in that body follow their own modules. External modules have
// their ports split like modules; an intrinsic module and the instances of
// it are left alone.
// ALL-LABEL: firrtl.module @Top(
// ALL-NEXT: %c.p_in_a, %c.p_in_b, %c.p_out_0, %c.p_out_1 = firrtl.instance "c" @Scal(input p_in_a: !firrtl.UInt<1> annotations [{class = "Whole"}], output p_in_b: !firrtl.UInt<1> annotations [{class = "OnB"}, {class = "Whole"}], output p_out_0: !firrtl.UInt<1>, output p_out_1: !firrtl.UInt<1>) sym @c attributes {extra = 1 : i32}
// ALL-NEXT: %k.p = firrtl.instance "k" @Kept(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// ALL-NEXT: %r.p_0, %r.p_1 = firrtl.instance "r" @Probes(output p_0: !firrtl.Probe<UInt<1>>, output p_1: !firrtl.Probe<UInt<1>>)
// ALL-NEXT: %dm.d, %dm.x = firrtl.instance "dm" @Doms(input d: !firrtl.Domain<@D>, input x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>> domains [0])
// ALL-NEXT: %ch.p_a, %ch.p_b = firrtl.instancechoice "ch" @Chosen alternatives [@Opt::@X -> @Chosen] (input p_a: !firrtl.UInt<1>, input p_b: !firrtl.UInt<1>)
// ALL-NEXT: %b.p = firrtl.instance "b" @Body(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// ALL-NEXT: %e.q_a, %e.q_b = firrtl.instance "e" @Ext(output q_a: !firrtl.UInt<1>, input q_b: !firrtl.UInt<1>)
// ALL-NEXT: %i.q = firrtl.instance "i" @Intr(output q: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// ALL-LABEL: firrtl.module private scalarized @Scal(input %p_in_a: !firrtl.UInt<1>, output %p_in_b: !firrtl.UInt<1>, output %p_out_0: !firrtl.UInt<1>, output %p_out_1: !firrtl.UInt<1>)
// ALL-NEXT: %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
// ALL: firrtl.module private @Kept(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// ALL: firrtl.module private @Probes(output %p_0: !firrtl.Probe<UInt<1>>, output %p_1: !firrtl.Probe<UInt<1>>)
// ALL: firrtl.module private @Chosen(input %p_a: !firrtl.UInt<1>, input %p_b: !firrtl.UInt<1>)
// ALL-LABEL: firrtl.module private @Body(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// ALL-NEXT: %w_a = firrtl.wire "w_a" : !firrtl.UInt<1>
// ALL-NEXT: %w_b_0 = firrtl.wire "w_b_0" : !firrtl.UInt<1>
// ALL-NEXT: %w_b_1 = firrtl.wire "w_b_1" : !firrtl.UInt<1>
// ALL-NEXT: firrtl.instance "s" @Scal(input p_in_a: !firrtl.UInt<1>, output p_in_b: !firrtl.UInt<1>,
// ALL-NEXT: firrtl.instance "k" @Kept(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// ALL: firrtl.extmodule private @Ext(output q_a: !firrtl.UInt<1> annotations [{class = "OnA"}], input q_b: !firrtl.UInt<1> sym @eb)
// ALL-NEXT: firrtl.intmodule private @Intr(output q: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)

// Under "none" the domain information of a split instance port is copied to
// every piece, renumbered.
// NONE-LABEL: firrtl.module @Top(
// NONE: %dm.d, %dm.x_a, %dm.x_b = firrtl.instance "dm" @Doms(input d: !firrtl.Domain<@D>, input x_a: !firrtl.UInt<1> domains [0], input x_b: !firrtl.UInt<1> domains [0])
// NONE: %i.q = firrtl.instance "i" @Intr(output q: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
// NONE: firrtl.module private @Doms(input %d: !firrtl.Domain<@D>, input %x_a: !firrtl.UInt<1> domains [0], input %x_b: !firrtl.UInt<1> domains [0])
firrtl.circuit "Top" {
  firrtl.domain @D()
  firrtl.option @Opt {
    firrtl.option.case @X
  }
  firrtl.module @Top(input %d: !firrtl.Domain<@D>) {
    %c.p_in, %c.p_out = firrtl.instance "c" @Scal(input p_in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>> annotations [{class = "OnB", norvex.fieldID = 2 : i32}, {class = "Whole"}], output p_out: !firrtl.Vec<2, UInt<1>>) sym @c attributes {extra = 1 : i32}
    %k.p = firrtl.instance "k" @Kept(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
    %r.p = firrtl.instance "r" @Probes(output p: !firrtl.Probe<Vec<2, UInt<1>>>)
    %dm.d, %dm.x = firrtl.instance "dm" @Doms(input d: !firrtl.Domain<@D>, input x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>> domains [0])
    %ch.p = firrtl.instancechoice "ch" @Chosen alternatives [@Opt::@X -> @Chosen] (input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
    %b.p = firrtl.instance "b" @Body(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
    %e.q = firrtl.instance "e" @Ext(output q: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>)
    %i.q = firrtl.instance "i" @Intr(output q: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
  }
  firrtl.module private scalarized @Scal(input %p_in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, output %p_out: !firrtl.Vec<2, UInt<1>>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
  }
  firrtl.module private @Kept(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
  }
  firrtl.module private @Probes(output %p: !firrtl.Probe<Vec<2, UInt<1>>>) {
  }
  firrtl.module private @Doms(input %d: !firrtl.Domain<@D>, input %x: !firrtl.Bundle<a: UInt<1>, b: UInt<1>> domains [0]) {
  }
  firrtl.module private @Chosen(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) {
  }
  firrtl.module private @Body(input %p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) attributes {body_type_lowering = #firrtl.convention<scalarized>} {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: Vec<2, UInt<1>>>
    %s.p_in, %s.p_out = firrtl.instance "s" @Scal(input p_in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>, output p_out: !firrtl.Vec<2, UInt<1>>)
    %k.p = firrtl.instance "k" @Kept(input p: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>)
  }
  firrtl.extmodule private @Ext(output q: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>> sym [<@eb, 2, public>] annotations [{class = "OnA", norvex.fieldID = 1 : i32}])
  firrtl.intmodule private @Intr(output q: !firrtl.Bundle<a: UInt<1>, b: UInt<1>>) intrinsic "norvex_test"
}
