#!/usr/bin/env python3
"""Prints a module holding a chain of N nodes, from an input port to an
output port, for the combinational cycle check.

Usage: check-comb-loops-chain.py N [--loop]

With --loop the chain starts at a wire instead, and the wire is driven by the
last node, which closes the chain into one cycle of N + 1 fields.
"""

import sys


def main():
    n = int(sys.argv[1])
    loop = "--loop" in sys.argv[2:]
    out = sys.stdout
    out.write('firrtl.circuit "Top" {\n')
    out.write('  firrtl.module @Top(input %in: !firrtl.UInt<1>, '
              'output %out: !firrtl.UInt<1>) {\n')
    first = "%in"
    if loop:
        out.write('    %w = firrtl.wire "w" : !firrtl.UInt<1>\n')
        first = "%w"
    prev = first
    for i in range(n):
        out.write(f'    %n{i} = firrtl.node "n{i}" {prev} : !firrtl.UInt<1>\n')
        prev = f"%n{i}"
    if loop:
        out.write(f'    firrtl.connect %w, {prev} : !firrtl.UInt<1>, '
                  '!firrtl.UInt<1>\n')
    out.write(f'    firrtl.connect %out, {prev} : !firrtl.UInt<1>, '
              '!firrtl.UInt<1>\n')
    out.write('  }\n}\n')


if __name__ == "__main__":
    main()
