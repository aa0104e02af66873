// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))'

// Components on targets that have no FIRRTL type (an instance without a
// port of that name, a memory without such a port, a CHIRRTL memory, a
// printf) are reported, not dereferenced.

// expected-error @below {{cannot resolve field 'nope' in subtype ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>c.nope"}}}
// expected-error @below {{index access '0' into non-vector type ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>c[0]"}}}
// expected-error @below {{cannot resolve field 'nomem' in subtype ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>m.nomem"}}}
// expected-error @below {{cannot resolve field 'x' in subtype ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>cm.x"}}}
// expected-error @below {{index access '1' into non-vector type ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>pf[1]"}}}
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "norvex.test", target = "~Top|Top>c.nope"},
    {class = "norvex.test", target = "~Top|Top>c[0]"},
    {class = "norvex.test", target = "~Top|Top>m.nomem"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>cm.x"},
    {class = "norvex.test", target = "~Top|Top>pf[1]"}]} {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>)
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<4, UInt<8>>
    %m.r = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    firrtl.printf %clock, %en, "a"() name "pf" : !firrtl.Clock, !firrtl.UInt<1>
  }
  firrtl.module private @Child(input %in: !firrtl.UInt<1>) {}
}
