#!/usr/bin/env python3
"""Prints a when-free circuit of N modules for the combinational cycle check
after annotation lowering, width and reset inference and type lowering.

Usage: check-comb-loops-pipeline.py N [--loop=K]

Top (module 0) instantiates M1 twice, each Mi instantiates M(i+1) twice, and
the last module has no instances. Widths are unknown except at Top's inputs;
resets are abstract below Top's asynchronous reset. Every module passes its
input field a combinationally through the first child's a and back out as
its output field s, and registers a value into t. A raw dont-touch
annotation keeps one wire per module.

With --loop=K (0 < K < N - 1), module K also feeds the first child's output
s back into its input a, cut to 8 bits so that widths still settle: one
combinational cycle through the child's summary, and the only one in the
circuit.
"""

import sys

IN = "!firrtl.Bundle<a: UInt, b: Vec<2, UInt>>"
OUT = "!firrtl.Bundle<s: UInt, t: UInt>"
TOP_IN = "!firrtl.Bundle<a: UInt<8>, b: Vec<2, UInt<8>>>"
U = "!firrtl.UInt"


def name(i):
    return "Top" if i == 0 else f"M{i}"


def ports(i, decl):
    reset = "!firrtl.AsyncReset" if i == 0 else "!firrtl.Reset"
    inp = TOP_IN if i == 0 else IN
    pre = "%" if decl else ""
    return (f"input {pre}clock: !firrtl.Clock, input {pre}reset: {reset}, "
            f"input {pre}in: {inp}, output {pre}out: {OUT}")


def module(i, n, loop, out):
    inp = TOP_IN if i == 0 else IN
    reset = "!firrtl.AsyncReset" if i == 0 else "!firrtl.Reset"
    vec = "!firrtl.Vec<2, UInt<8>>" if i == 0 else "!firrtl.Vec<2, UInt>"
    elem = "!firrtl.UInt<8>" if i == 0 else U
    vis = "" if i == 0 else "private "
    w = out.write
    w(f"  firrtl.module {vis}@{name(i)}({ports(i, True)}) {{\n")
    w(f"    %in_a = firrtl.subfield %in[a] : ({inp}) -> {elem}\n")
    w(f"    %in_b = firrtl.subfield %in[b] : ({inp}) -> {vec}\n")
    w(f"    %in_b0 = firrtl.subindex %in_b[0] : ({vec}) -> {elem}\n")
    w(f"    %x = firrtl.xor %in_a, %in_b0 : ({elem}, {elem}) -> {elem}\n")
    w(f'    %n = firrtl.node "n" %x : {elem}\n')
    w(f'    %keep = firrtl.wire "keep" : {elem}\n')
    w(f"    firrtl.connect %keep, %n : {elem}, {elem}\n")
    w("    %zero = firrtl.constant 0 : !firrtl.UInt<1>\n")
    w(f'    %r = firrtl.regreset "r" clock %clock reset %reset init %zero : '
      f"{reset}, !firrtl.UInt<1> -> {U}\n")
    w(f"    firrtl.connect %r, %n : {U}, {elem}\n")
    w(f"    %out_s = firrtl.subfield %out[s] : ({OUT}) -> {U}\n")
    w(f"    %out_t = firrtl.subfield %out[t] : ({OUT}) -> {U}\n")
    if i == n - 1:
        w(f"    firrtl.connect %out_s, %n : {U}, {elem}\n")
        w(f"    firrtl.connect %out_t, %r : {U}, {U}\n")
        w("  }\n")
        return
    child = name(i + 1)
    for inst in ("c", "d"):
        w(f"    %{inst}.clock, %{inst}.reset, %{inst}.in, %{inst}.out = "
          f'firrtl.instance "{inst}" @{child}({ports(i + 1, False)})\n')
        w(f"    firrtl.connect %{inst}.clock, %clock : !firrtl.Clock, "
          "!firrtl.Clock\n")
        w(f"    firrtl.connect %{inst}.reset, %reset : !firrtl.Reset, "
          f"{reset}\n")
        w(f"    %{inst}_a = firrtl.subfield %{inst}.in[a] : ({IN}) -> {U}\n")
        w(f"    %{inst}_b = firrtl.subfield %{inst}.in[b] : ({IN}) -> "
          "!firrtl.Vec<2, UInt>\n")
        w(f"    firrtl.connect %{inst}_b, %in_b : !firrtl.Vec<2, UInt>, "
          f"{vec}\n")
        w(f"    %{inst}_s = firrtl.subfield %{inst}.out[s] : ({OUT}) -> {U}\n")
        w(f"    %{inst}_t = firrtl.subfield %{inst}.out[t] : ({OUT}) -> {U}\n")
    w(f"    firrtl.connect %c_a, %n : {U}, {elem}\n")
    w(f"    firrtl.connect %d_a, %r : {U}, {U}\n")
    if i == loop:
        w(f"    %cut = firrtl.bits %c_s, 7, 0 : ({U}) -> !firrtl.UInt<8>\n")
        w(f"    firrtl.connect %c_a, %cut : {U}, !firrtl.UInt<8>\n")
    w(f"    firrtl.connect %out_s, %c_s : {U}, {U}\n")
    w(f"    %t = firrtl.xor %c_t, %d_s : ({U}, {U}) -> {U}\n")
    w(f"    firrtl.connect %out_t, %t : {U}, {U}\n")
    w("  }\n")


def main():
    n = int(sys.argv[1])
    loop = -1
    for arg in sys.argv[2:]:
        if arg.startswith("--loop="):
            loop = int(arg.split("=", 1)[1])
    out = sys.stdout
    annos = ", ".join(
        f'{{class = "firrtl.transforms.DontTouchAnnotation", '
        f'target = "~Top|{name(i)}>keep"}}' for i in range(n))
    out.write(f'firrtl.circuit "Top" attributes {{rawAnnotations = [{annos}]}} {{\n')
    for i in range(n):
        module(i, n, loop, out)
    out.write("}\n")


if __name__ == "__main__":
    main()
