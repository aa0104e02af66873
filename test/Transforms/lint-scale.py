#!/usr/bin/env python3
"""Prints a circuit of N linted modules, or the diagnostics lint gives for it.

Top is the design under test and instantiates M0 .. M(N-1). Every module Mi
holds, in this order: an always-enabled assertion of a constant false, an
assertion intrinsic of a reset cast to UInt, a dereference that drives a
node, and the same three again inside a when block (never reported) and
inside a layer block (only the assertions are reported). Every op carries a
location "Mi.fir":line:1, so that the diagnostics show which module and op
they belong to.

Usage: lint-scale.py N            the circuit
       lint-scale.py N --checks   FileCheck lines for the diagnostics, in the
                                  order they must come out (module order,
                                  then op order)
       lint-scale.py N --chain    a chain instead: the DUT Top instantiates
                                  C1, each Ci instantiates C(i+1), and only
                                  the last, CN, holds a dereference
"""

import sys

DUT = '{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}'


def module(i):
    loc = lambda line: f'loc("M{i}.fir":{line}:1)'
    lines = [
        f"  firrtl.module private @M{i}(input %clock: !firrtl.Clock,"
        f" input %r: !firrtl.AsyncReset {loc(1)},"
        f" input %c: !firrtl.UInt<1>) {{",
        f"    %c0 = firrtl.constant 0 : !firrtl.UInt<1> {loc(2)}",
        f"    %c1 = firrtl.constant 1 : !firrtl.UInt<1> {loc(3)}",
        f"    %a = firrtl.asUInt %r : (!firrtl.AsyncReset) -> !firrtl.UInt<1> {loc(4)}",
    ]

    def body(base, indent):
        pad = " " * indent
        return [
            f'{pad}firrtl.assert %clock, %c0, %c1, "m{i}" : !firrtl.Clock, '
            f"!firrtl.UInt<1>, !firrtl.UInt<1> {loc(base)}",
            f"{pad}firrtl.int.verif.assert %a : !firrtl.UInt<1> {loc(base + 1)}",
            f"{pad}%d{base} = firrtl.xmr.deref @path : !firrtl.UInt<1> {loc(base + 2)}",
            f'{pad}%n{base} = firrtl.node "n{base}" %d{base} : !firrtl.UInt<1> {loc(base + 3)}',
        ]

    lines += body(10, 4)
    lines.append("    firrtl.when %c : !firrtl.UInt<1> {")
    lines += body(20, 6)
    lines.append("    }")
    lines.append("    firrtl.layerblock @A {")
    lines += body(30, 6)
    lines.append("    }")
    lines.append(f"  }} {loc(0)}")
    return lines


def circuit(n):
    out = ['firrtl.circuit "Top" {',
           "  hw.hierpath private @path [@Top::@w]",
           "  firrtl.layer @A bind {}",
           f"  firrtl.module @Top() attributes {{annotations = [{DUT}]}} {{",
           '    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>']
    for i in range(n):
        out.append(f'    %m{i}_clock, %m{i}_r, %m{i}_c = firrtl.instance "m{i}" '
                   f"@M{i}(input clock: !firrtl.Clock, input r: !firrtl.AsyncReset, "
                   f"input c: !firrtl.UInt<1>)")
    out.append("  }")
    for i in range(n):
        out += module(i)
    out.append("}")
    return out


def checks(n):
    false = ("error: 'firrtl.assert' op is guaranteed to fail simulation, "
             "as the predicate is constant false")
    reset = ("error: 'firrtl.int.verif.assert' op is guaranteed to fail "
             "simulation, as the predicate is a reset signal")
    deref = ("error: 'firrtl.xmr.deref' op is in the design. (Did you forget "
             "to put it under a layer?)")
    out = []
    for i in range(n):
        for base, with_deref in ((10, True), (30, False)):
            out.append(f"CHECK: M{i}.fir:{base}:1: {false}")
            out.append(f"CHECK: M{i}.fir:2:1: note: constant defined here")
            out.append(f"CHECK: M{i}.fir:{base + 1}:1: {reset}")
            out.append(f"CHECK: M{i}.fir:1:1: note: reset signal defined here")
            if with_deref:
                out.append(f"CHECK: M{i}.fir:{base + 2}:1: {deref}")
                out.append(f"CHECK: M{i}.fir:0:1: note: op is instantiated "
                           "in this module")
    # The first line anchors; every later one must follow it directly.
    return out[:1] + [line.replace("CHECK:", "CHECK-NEXT:", 1) for line in out[1:]]


def chain(n):
    out = ['firrtl.circuit "Top" {',
           "  hw.hierpath private @path [@Top::@w]",
           f"  firrtl.module @Top() attributes {{annotations = [{DUT}]}} {{",
           '    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>',
           '    firrtl.instance "c" @C1()',
           "  }"]
    for i in range(1, n):
        out += [f"  firrtl.module private @C{i}() {{",
                f'    firrtl.instance "c" @C{i + 1}()',
                "  }"]
    out += [f'  firrtl.module private @C{n}() {{',
            f'    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1> loc("C{n}.fir":1:1)',
            '    %n = firrtl.node "n" %0 : !firrtl.UInt<1>',
            "  }",
            "}"]
    return out


if __name__ == "__main__":
    count = int(sys.argv[1])
    if "--chain" in sys.argv[2:]:
        print("\n".join(chain(count)))
        sys.exit(0)
    lines = checks(count) if "--checks" in sys.argv[2:] else circuit(count)
    print("\n".join(lines))
