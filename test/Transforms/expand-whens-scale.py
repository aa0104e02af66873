#!/usr/bin/env python3
"""Prints a circuit of N modules in a binary tree (module i instantiates
modules 2i+1 and 2i+2), with FileCheck lines for what the main road up to
when expansion must make of it.

Every module has whens nested DEPTH levels deep (DEPTH >= 8), on the bits of
its "sel" input. Each level connects fields of the bundle output "q" and of
the bundle register "r" through sub-field and sub-index accesses, prints and
asserts under the branch condition; odd levels have an else branch. The
counter register "cnt" has a reset, the wire "acc" an uninferred width, and
the output "o" is invalid unless the deepest branch drives it. The children's
outputs feed the parent's branches.

After lowering and expansion, per module:
- the branch conditions of the then path are the chain and(c0, c1),
  and(that, c2), ...; the deepest print has the chain and'ed with "en";
- the register field driven at level 0 only is mux(c0, d_a, r_a);
- "o" is driven by "cnt" directly: the other side is invalid on every level;
- no when is left.

Usage: expand-whens-scale.py N [--depth=D] [--no-checks]"""

import sys

DATA = "!firrtl.Bundle<a: UInt<8>, b: Vec<2, UInt<4>>>"
VEC = "!firrtl.Vec<2, UInt<4>>"


def children(i, n):
    return [c for c in (2 * i + 1, 2 * i + 2) if c < n]


def ports(depth):
    return [
        "input %clock: !firrtl.Clock",
        "input %reset: !firrtl.UInt<1>",
        "input %en: !firrtl.UInt<1>",
        f"input %sel: !firrtl.UInt<{depth}>",
        f"input %d: {DATA}",
        f"output %q: {DATA}",
        "output %o: !firrtl.UInt<8>",
    ]


def port_types(depth):
    return [p.split(" ", 1)[0] + " " + p.split("%", 1)[1] for p in ports(depth)]


def sub(lines, name, base, field, index=None):
    """A sub-field (or sub-index) access named `name`."""
    if index is None:
        lines.append(f"    %{name} = firrtl.subfield %{base}[{field}] : "
                     f"({DATA}) -> " +
                     ("!firrtl.UInt<8>" if field == "a" else VEC))
    else:
        lines.append(f"    %{name} = firrtl.subindex %{base}[{index}] : "
                     f"({VEC}) -> !firrtl.UInt<4>")


def connect(lines, indent, dst, src, dtype, stype=None):
    stype = stype or dtype
    lines.append(f"{indent}firrtl.connect %{dst}, %{src} : {dtype}, {stype}")


U8, U4, U1 = "!firrtl.UInt<8>", "!firrtl.UInt<4>", "!firrtl.UInt<1>"


def level(i, k, depth, kids, lines):
    """The when of level k and everything inside it."""
    ind = "    " + "  " * k
    inner = ind + "  "
    lines.append(f"{ind}firrtl.when %c{k} : !firrtl.UInt<1> {{")
    # Field-wise connects of the output bundle and the register.
    connect(lines, inner, "q_b_%d" % (k % 2), "d_b_%d" % ((k + 1) % 2), U4)
    if k == 0:
        connect(lines, inner, "q_a", "d_a", U8)
        connect(lines, inner, "r_a", "d_a", U8)
    else:
        connect(lines, inner, "r_b_%d" % (k % 2), "d_b_%d" % (k % 2), U4)
    if k == 1:
        connect(lines, inner, "acc", "cnt", "!firrtl.UInt", U8)
    if k == 2 and kids:
        connect(lines, inner, "q_a", f"k{kids[0]}_o", U8)
    lines.append(f'{inner}firrtl.printf %clock, %en, "M{i} L{k} %d"(%d_a) : '
                 f"!firrtl.Clock, {U1}, {U8}")
    lines.append(f'{inner}firrtl.assert %clock, %c{k}, %en, "M{i} A{k}" : '
                 f"!firrtl.Clock, {U1}, {U1}")
    if k + 1 < depth:
        level(i, k + 1, depth, kids, lines)
    else:
        connect(lines, inner, "o", "cnt", U8)
    if k % 2 == 1:
        lines.append(f"{ind}}} else {{")
        connect(lines, inner, "q_b_%d" % (k % 2), "inv4", U4)
        connect(lines, inner, "cnt", "d_a", U8)
        lines.append(f'{inner}firrtl.printf %clock, %en, "M{i} E{k}" : '
                     f"!firrtl.Clock, {U1}")
    lines.append(f"{ind}}}")


def module(i, n, depth, lines):
    kids = children(i, n)
    visibility = "" if i == 0 else "private "
    lines.append(f"  firrtl.module {visibility}@M{i}({', '.join(ports(depth))}) {{")
    for k in range(depth):
        lines.append(f"    %b{k} = firrtl.bits %sel, {k}, {k} : "
                     f"(!firrtl.UInt<{depth}>) -> {U1}")
        lines.append(f'    %c{k} = firrtl.node "c{k}" %b{k} : {U1}')
    lines.append(f"    %inv4 = firrtl.invalidvalue : {U4}")
    lines.append(f"    %inv8 = firrtl.invalidvalue : {U8}")
    lines.append(f"    %zero = firrtl.constant 0 : {U8}")
    lines.append(f'    %r = firrtl.reg "r" clock %clock : {DATA}')
    lines.append(f'    %cnt = firrtl.regreset "cnt" clock %clock reset %reset '
                 f"init %zero : {U1}, {U8} -> {U8}")
    lines.append('    %acc = firrtl.wire "acc" : !firrtl.UInt')
    for base in ("d", "q", "r"):
        sub(lines, f"{base}_a", base, "a")
        sub(lines, f"{base}_b", base, "b")
        sub(lines, f"{base}_b_0", f"{base}_b", None, 0)
        sub(lines, f"{base}_b_1", f"{base}_b", None, 1)
    # Children: inputs from this module's inputs, outputs into the branches.
    for c in kids:
        names = ", ".join(f"%k{c}_{p.split('%', 1)[1].split(':')[0]}"
                          for p in ports(depth))
        lines.append(f'    {names} = firrtl.instance "k{c}" @M{c}'
                     f"({', '.join(port_types(depth))})")
        for p in ("clock", "reset", "en", "sel", "d"):
            t = next(x for x in ports(depth) if f"%{p}:" in x).split(": ", 1)[1]
            connect(lines, "    ", f"k{c}_{p}", p, t)
    # Defaults, then the whens.
    connect(lines, "    ", "q_a", "d_a", U8)
    connect(lines, "    ", "q_b_0", "d_b_0", U4)
    connect(lines, "    ", "q_b_1", "d_b_1", U4)
    connect(lines, "    ", "acc", "d_a", "!firrtl.UInt", U8)
    connect(lines, "    ", "o", "inv8", U8)
    level(i, 0, depth, kids, lines)
    lines.append("  }")


def checks(i, n, depth, lines):
    visibility = "" if i == 0 else "private "
    lines.append(f"// CHECK-LABEL: firrtl.module {visibility}@M{i}(")
    # The register field driven at level 0 only keeps its value otherwise.
    lines.append("// CHECK: %[[RA:.+]] = firrtl.mux %c0, %d_a, %r_a")
    lines.append("// CHECK-NEXT: firrtl.connect %r_a, %[[RA]]")
    lines.append(f'// CHECK: firrtl.printf %clock, %{{{{.+}}}}, "M{i} L0')
    prev = "%c0"
    for k in range(1, depth):
        lines.append(f"// CHECK: %[[T{k}:.+]] = firrtl.and {prev}, %c{k}")
        prev = f"%[[T{k}]]"
    lines.append(f"// CHECK: %[[P:.+]] = firrtl.and {prev}, %en")
    lines.append(f'// CHECK-NEXT: firrtl.printf %clock, %[[P]], "M{i} L{depth - 1}')
    lines.append("// CHECK: firrtl.connect %o, %cnt")
    lines.append("// CHECK-NOT: firrtl.connect %o,")
    lines.append("// CHECK: {{^    [}]$}}")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    n = int(args[0]) if args else 10
    depth = 8
    for a in sys.argv[1:]:
        if a.startswith("--depth="):
            depth = max(8, int(a.split("=", 1)[1]))
    with_checks = "--no-checks" not in sys.argv
    lines = ['firrtl.circuit "M0" {']
    for i in range(n):
        module(i, n, depth, lines)
    lines.append("}")
    if with_checks:
        for i in range(n):
            checks(i, n, depth, lines)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
