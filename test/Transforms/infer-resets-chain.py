#!/usr/bin/env python3
"""Prints a chain of N modules, each instantiating the next twice, below a
top with an asynchronous full reset; the top also instantiates an excluded
module that instantiates the middle of the chain. The chain has 2^N
instance paths from the top. Each module holds a register without reset."""

import sys

n = int(sys.argv[1])
clk = "(input clk: !firrtl.Clock)"
out = ['firrtl.circuit "Top" {',
       '  firrtl.module @Top(input %clk: !firrtl.Clock, input %rst: !firrtl.AsyncReset '
       'annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {']


def inst(name, module):
    out.append(f'    %{name}.clk = firrtl.instance "{name}" @{module}{clk}')
    out.append(f"    firrtl.connect %{name}.clk, %clk : !firrtl.Clock, !firrtl.Clock")


inst("a", "L0")
inst("x", "X")
out.append("  }")
out.append('  firrtl.module private @X(input %clk: !firrtl.Clock) attributes '
           '{annotations = [{class = "norvex.ExcludeFromFullResetAnnotation"}]} {')
inst("m", f"L{n // 2}")
out.append("  }")
for k in range(n):
    out.append(f"  firrtl.module private @L{k}(input %clk: !firrtl.Clock) {{")
    if k + 1 < n:
        inst("p", f"L{k + 1}")
        inst("q", f"L{k + 1}")
    out.append('    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<4>')
    out.append("  }")
out.append("}")
print("\n".join(out))
