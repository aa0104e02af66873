#!/usr/bin/env python3
"""Prints a circuit of N modules in a binary tree (module i instantiates
modules 2i+1 and 2i+2), with FileCheck lines for what reset inference must
make of it.

Every module passes an abstract reset port "r" down to its children; the top
drives it from an asynchronous reset, so one network crosses every instance
and all of them become asynchronous. The top also roots an asynchronous
full-reset domain ("frst"); the subtree below module X (the exclusion) is
left out of it. Each module has a bundle register without reset, a register
reset by the abstract reset and one with a synchronous reset, so modules in
the domain get a new port 0, zero-valued bundle resets and reset
multiplexers.

Usage: infer-resets-scale.py N [--no-checks]"""

import sys

DATA = "!firrtl.Bundle<a: UInt<8>, b: Vec<2, UInt<4>>>"


def children(i, n):
    return [c for c in (2 * i + 1, 2 * i + 2) if c < n]


def excluded_root(n):
    # A subtree of roughly an eighth of the tree.
    return 7 if n > 7 else None


def module(i, n, lines):
    top = i == 0
    ports = ["input %clk: !firrtl.Clock"]
    if top:
        ports.append("input %frst: !firrtl.AsyncReset annotations "
                     "[{class = \"norvex.FullResetAnnotation\", resetType = \"async\"}]")
        ports.append("input %arst: !firrtl.AsyncReset")
    else:
        ports.append("input %r: !firrtl.Reset")
    ports += ["input %en: !firrtl.UInt<1>", "input %d: !firrtl.UInt<8>",
              f"output %q: {DATA}"]
    visibility = "" if top else "private "
    attrs = ""
    if i == excluded_root(n):
        attrs = (" attributes {annotations = "
                 "[{class = \"norvex.ExcludeFromFullResetAnnotation\"}]}")
    lines.append(f"  firrtl.module {visibility}@M{i}({', '.join(ports)}){attrs} {{")
    if top:
        lines.append('    %r = firrtl.wire "r" : !firrtl.Reset')
        lines.append("    firrtl.connect %r, %arst : !firrtl.Reset, !firrtl.AsyncReset")
    lines.append(f'    %s = firrtl.reg "s" clock %clk : {DATA}')
    kids = children(i, n)
    for k, c in enumerate(kids):
        name = f"c{k}"
        lines.append(
            f"    %{name}.clk, %{name}.r, %{name}.en, %{name}.d, %{name}.q = "
            f"firrtl.instance \"{name}\" @M{c}(input clk: !firrtl.Clock, "
            f"input r: !firrtl.Reset, input en: !firrtl.UInt<1>, "
            f"input d: !firrtl.UInt<8>, output q: {DATA})")
        lines.append(f"    firrtl.connect %{name}.clk, %clk : !firrtl.Clock, !firrtl.Clock")
        lines.append(f"    firrtl.connect %{name}.r, %r : !firrtl.Reset, !firrtl.Reset")
        lines.append(f"    firrtl.connect %{name}.en, %en : !firrtl.UInt<1>, !firrtl.UInt<1>")
        lines.append(f"    firrtl.connect %{name}.d, %d : !firrtl.UInt<8>, !firrtl.UInt<8>")
    if kids:
        lines.append(f"    firrtl.connect %s, %c0.q : {DATA}, {DATA}")
    else:
        lines.append(f"    %sa = firrtl.subfield %s[a] : ({DATA}) -> !firrtl.UInt<8>")
        lines.append("    firrtl.connect %sa, %d : !firrtl.UInt<8>, !firrtl.UInt<8>")
    lines.append('    %rr = firrtl.regreset "rr" clock %clk reset %r init %d : '
                 "!firrtl.Reset, !firrtl.UInt<8> -> !firrtl.UInt<8>")
    lines.append("    firrtl.connect %rr, %d : !firrtl.UInt<8>, !firrtl.UInt<8>")
    lines.append('    %sr = firrtl.regreset "sr" clock %clk reset %en init %d : '
                 "!firrtl.UInt<1>, !firrtl.UInt<8> -> !firrtl.UInt<8>")
    lines.append("    firrtl.connect %sr, %rr : !firrtl.UInt<8>, !firrtl.UInt<8>")
    lines.append(f"    firrtl.connect %q, %s : {DATA}, {DATA}")
    lines.append("  }")


def in_excluded_subtree(i, n):
    x = excluded_root(n)
    while x is not None and i > 0:
        if i == x:
            return True
        i = (i - 1) // 2
    return False


def checks(n, lines):
    lines.append("// CHECK-LABEL: firrtl.circuit \"M0\"")
    for i in range(n):
        if i == 0:
            lines.append("// CHECK: firrtl.module @M0(input %clk: !firrtl.Clock, input %frst: !firrtl.AsyncReset")
            lines.append("// CHECK: %r = firrtl.wire \"r\" : !firrtl.AsyncReset")
            lines.append("// CHECK: %s = firrtl.regreset \"s\" clock %clk reset %frst")
            continue
        if in_excluded_subtree(i, n):
            lines.append(f"// CHECK: firrtl.module private @M{i}(input %clk: !firrtl.Clock, input %r: !firrtl.AsyncReset,")
            lines.append("// CHECK: %s = firrtl.reg \"s\" clock %clk")
        else:
            lines.append(f"// CHECK: firrtl.module private @M{i}(input %frst: !firrtl.AsyncReset, input %clk: !firrtl.Clock, input %r: !firrtl.AsyncReset,")
            lines.append("// CHECK-SAME: attributes {annotations = [{class = \"norvex.FullResetAnnotation\"}]}")
            lines.append("// CHECK: %s = firrtl.regreset \"s\" clock %clk reset %frst init %{{.+}} : !firrtl.AsyncReset, !firrtl.const.Bundle<a: UInt<8>, b: Vec<2, UInt<4>>>")
            if children(i, n) and not in_excluded_subtree(children(i, n)[0], n):
                lines.append("// CHECK: %c0.frst, %c0.clk, %c0.r, {{.*}} = firrtl.instance \"c0\"")
                lines.append("// CHECK-NEXT: firrtl.matchingconnect %c0.frst, %frst")
        lines.append("// CHECK: %rr = firrtl.regreset \"rr\" clock %clk reset %r init %d : !firrtl.AsyncReset")


def main():
    n = int(sys.argv[1])
    lines = []
    if "--no-checks" not in sys.argv:
        checks(n, lines)
    lines.append('firrtl.circuit "M0" {')
    for i in range(n):
        module(i, n, lines)
    lines.append("}")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
