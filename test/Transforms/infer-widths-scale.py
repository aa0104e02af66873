#!/usr/bin/env python3
"""Prints a circuit of N modules whose port widths are all unknown, with
FileCheck lines for the widths width inference must give them.

Top instantiates M1; every Mi instantiates M(i+1) twice (so there are 2^N
instance paths, all sharing the port widths of their module) and adds the
two outputs, dropping the carry in every even module. Every module also has
a counter register whose width settles through its feedback loop.

With --cycle, prints instead a ring of N modules that instantiate each other
(M0 instantiates M1, ..., the last one M0) and pass an 8-bit input around
the ring and back out: every port width lies on one cycle of N modules.
With --cycle --arith, each module passes its input on through an add and a
tail that drops the carry again.

Usage: infer-widths-scale.py N [--no-checks] [--cycle [--arith]]"""

import sys


def module(i, n, lines):
    leaf = i == n - 1
    ports = "input %clk: !firrtl.Clock, input %in: !firrtl.UInt, output %out: !firrtl.UInt"
    lines.append(f"  firrtl.module private @M{i}({ports}) {{")
    lines.append('    %x = firrtl.wire "x" : !firrtl.UInt')
    lines.append("    firrtl.connect %x, %in : !firrtl.UInt, !firrtl.UInt")
    lines.append("    %one = firrtl.constant 1 : !firrtl.UInt<1>")
    if leaf:
        lines.append("    %s = firrtl.add %x, %one : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt")
    else:
        inst = (f"firrtl.instance \"{{0}}\" @M{i + 1}(input clk: !firrtl.Clock, "
                "input in: !firrtl.UInt, output out: !firrtl.UInt)")
        for c in ("a", "b"):
            lines.append(f"    %{c}.clk, %{c}.in, %{c}.out = " + inst.format(c))
            lines.append(f"    firrtl.connect %{c}.clk, %clk : !firrtl.Clock, !firrtl.Clock")
            lines.append(f"    firrtl.connect %{c}.in, %x : !firrtl.UInt, !firrtl.UInt")
        lines.append("    %s = firrtl.add %a.out, %b.out : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt")
    lines.append('    %n = firrtl.node "n" %s : !firrtl.UInt')
    if i % 2 == 0:
        lines.append("    %t = firrtl.tail %n, 1 : (!firrtl.UInt) -> !firrtl.UInt")
        lines.append("    firrtl.connect %out, %t : !firrtl.UInt, !firrtl.UInt")
    else:
        lines.append("    firrtl.connect %out, %n : !firrtl.UInt, !firrtl.UInt")
    lines.append('    %r = firrtl.reg "r" clock %clk : !firrtl.UInt')
    lines.append("    %nine = firrtl.constant 9 : !firrtl.UInt<4>")
    lines.append("    firrtl.connect %r, %nine : !firrtl.UInt, !firrtl.UInt<4>")
    lines.append("    %inc = firrtl.add %r, %one : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt")
    lines.append("    %next = firrtl.tail %inc, 1 : (!firrtl.UInt) -> !firrtl.UInt")
    lines.append("    firrtl.connect %r, %next : !firrtl.UInt, !firrtl.UInt")
    lines.append("  }")


def cycle(n, checks, arith):
    ports = "(input in: !firrtl.UInt, output out: !firrtl.UInt)"
    lines = []
    if checks:
        for i in sorted({0, 1, n // 2, n - 1}):
            lines.append(f"// CHECK: firrtl.module private @M{i}(input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<8>)")
    lines.append('firrtl.circuit "Top" {')
    lines.append("  firrtl.module @Top(input %a: !firrtl.UInt<8>, output %o: !firrtl.UInt) {")
    lines.append(f'    %c.in, %c.out = firrtl.instance "c" @M0{ports}')
    lines.append("    firrtl.connect %c.in, %a : !firrtl.UInt, !firrtl.UInt<8>")
    lines.append("    firrtl.connect %o, %c.out : !firrtl.UInt, !firrtl.UInt")
    lines.append("  }")
    for i in range(n):
        lines.append(f"  firrtl.module private @M{i}(input %in: !firrtl.UInt, output %out: !firrtl.UInt) {{")
        lines.append(f'    %c.in, %c.out = firrtl.instance "c" @M{(i + 1) % n}{ports}')
        if arith:
            lines.append("    %one = firrtl.constant 1 : !firrtl.UInt<1>")
            lines.append("    %s = firrtl.add %in, %one : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt")
            lines.append("    %t = firrtl.tail %s, 1 : (!firrtl.UInt) -> !firrtl.UInt")
            lines.append("    firrtl.connect %c.in, %t : !firrtl.UInt, !firrtl.UInt")
        else:
            lines.append("    firrtl.connect %c.in, %in : !firrtl.UInt, !firrtl.UInt")
        lines.append("    firrtl.connect %out, %c.out : !firrtl.UInt, !firrtl.UInt")
        lines.append("    firrtl.connect %out, %in : !firrtl.UInt, !firrtl.UInt")
        lines.append("  }")
    lines.append("}")
    print("\n".join(lines))


def main():
    n = int(sys.argv[1])
    checks = "--no-checks" not in sys.argv
    if "--cycle" in sys.argv:
        return cycle(n, checks, "--arith" in sys.argv)
    # Output widths, from the leaf up: the leaf adds 1 to its 8-bit input,
    # every module adds the two equal outputs of its children (one more bit)
    # and even modules drop one bit again.
    out = {}
    for i in range(n - 1, 0, -1):
        width = 9 if i == n - 1 else out[i + 1] + 1
        out[i] = width - 1 if i % 2 == 0 else width
    lines = []
    if checks:
        lines.append(f"// CHECK: firrtl.module @Top(input %clk: !firrtl.Clock, input %a: !firrtl.UInt<8>, output %o: !firrtl.UInt<{out[1]}>)")
        for i in sorted({1, 2, n // 2, n // 2 + 1, n - 1}):
            lines.append(f"// CHECK: firrtl.module private @M{i}(input %clk: !firrtl.Clock, input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<{out[i]}>)")
            lines.append('// CHECK: %r = firrtl.reg "r" clock %clk : !firrtl.UInt<4>')
    lines.append('firrtl.circuit "Top" {')
    lines.append("  firrtl.module @Top(input %clk: !firrtl.Clock, input %a: !firrtl.UInt<8>, output %o: !firrtl.UInt) {")
    lines.append("    %c.clk, %c.in, %c.out = firrtl.instance \"c\" @M1(input clk: !firrtl.Clock, input in: !firrtl.UInt, output out: !firrtl.UInt)")
    lines.append("    firrtl.connect %c.clk, %clk : !firrtl.Clock, !firrtl.Clock")
    lines.append("    firrtl.connect %c.in, %a : !firrtl.UInt, !firrtl.UInt<8>")
    lines.append("    firrtl.connect %o, %c.out : !firrtl.UInt, !firrtl.UInt")
    lines.append("  }")
    for i in range(1, n):
        module(i, n, lines)
    lines.append("}")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
