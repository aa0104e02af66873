#!/usr/bin/env python3
"""Writes circuits that are deep rather than large, to check that nothing
recurses on the depth of its input.

  deep-cases.py wiring N   a chain of N modules; a wiring source on a wire
                           of the top module and its sink on a wire of the
                           deepest one (a pin through N instances)
  deep-cases.py chain N    a chain of N modules, each with an output of
                           uninferred width driven from the one below, and a
                           wiring pin between the two deepest modules (so
                           their paths from the top are enumerated)
  deep-cases.py cycle N    the top module instantiates the first of N modules
                           that instantiate each other in a ring
  deep-cases.py bundle N   a wire whose type is a bundle nested N deep
  deep-cases.py types N    types nested N deep (bundles with flipped fields,
                           vectors), of known and unknown width, on ports,
                           an instance and a wire, connected, with a
                           dont-touch on the innermost field of the wire
  deep-cases.py whens N    a module whose connection sits inside N nested
                           whens, over a default connection
  deep-cases.py layers N   layer declarations nested N deep
  deep-cases.py layerblocks N
                           a node inside N nested blocks of one bind layer

The output goes to standard output. Deterministic: the same arguments always
give the same text.
"""
import sys


def chain_modules(n, out, body=None):
    # Module 0 is the top; module i instantiates module i + 1.
    for i in range(n):
        private = "" if i == 0 else "private "
        out.append(f"  firrtl.module {private}@M{i}() {{\n")
        if body:
            out.append(body(i))
        if i + 1 < n:
            out.append(f'    firrtl.instance "m" @M{i + 1}()\n')
        out.append("  }\n")


def wiring(n):
    out = ['firrtl.circuit "M0" attributes {rawAnnotations = [\n',
           '  {class = "firrtl.passes.wiring.SourceAnnotation", '
           'target = "~M0|M0>src", pin = "p"},\n',
           '  {class = "firrtl.passes.wiring.SinkAnnotation", '
           f'target = "~M0|M{n - 1}>dst", pin = "p"}}]}} {{\n']

    def body(i):
        if i == 0:
            return ('    %src = firrtl.wire "src" : !firrtl.UInt<8>\n'
                    '    %c = firrtl.constant 1 : !firrtl.UInt<8>\n'
                    '    firrtl.matchingconnect %src, %c : !firrtl.UInt<8>\n')
        if i == n - 1:
            return '    %dst = firrtl.wire "dst" : !firrtl.UInt<8>\n'
        return ""

    chain_modules(n, out, body)
    out.append("}\n")
    return "".join(out)


def chain(n):
    # Each module has an output of unknown width, driven by its child's
    # output (the deepest one by a constant), so widths flow up the chain.
    out = ['firrtl.circuit "M0" attributes {rawAnnotations = [\n',
           '  {class = "firrtl.passes.wiring.SourceAnnotation", '
           f'target = "~M0|M{n - 2}>src", pin = "p"}},\n',
           '  {class = "firrtl.passes.wiring.SinkAnnotation", '
           f'target = "~M0|M{n - 1}>dst", pin = "p"}}]}} {{\n']
    for i in range(n):
        private = "" if i == 0 else "private "
        out.append(f"  firrtl.module {private}@M{i}(output %o: !firrtl.UInt) {{\n")
        if i + 1 < n:
            out.append(f'    %m_o = firrtl.instance "m" @M{i + 1}'
                       f'(output o: !firrtl.UInt)\n')
            out.append("    firrtl.connect %o, %m_o : !firrtl.UInt, "
                       "!firrtl.UInt\n")
            if i == n - 2:
                out.append('    %src = firrtl.wire "src" : !firrtl.UInt\n')
                out.append("    firrtl.connect %src, %m_o : !firrtl.UInt, "
                           "!firrtl.UInt\n")
        else:
            out.append("    %c = firrtl.constant 3 : !firrtl.UInt<2>\n")
            out.append('    %dst = firrtl.wire "dst" : !firrtl.UInt<2>\n')
            out.append("    firrtl.connect %o, %c : !firrtl.UInt, "
                       "!firrtl.UInt<2>\n")
        out.append("  }\n")
    out.append("}\n")
    return "".join(out)


def cycle(n):
    out = ['firrtl.circuit "Top" {\n',
           "  firrtl.module @Top() {\n",
           '    firrtl.instance "a" @A0()\n',
           "  }\n"]
    for i in range(n):
        out.append(f"  firrtl.module private @A{i}() {{\n")
        out.append(f'    firrtl.instance "a" @A{(i + 1) % n}()\n')
        out.append("  }\n")
    out.append("}\n")
    return "".join(out)


def nest(n, leaf, wrap):
    # `wrap(i)` gives the text before and after the type inside level i
    # (level 0 is the innermost). Joined once, so deep types stay linear.
    parts = [wrap(i) for i in range(n)]
    return ("".join(open_ for open_, _ in reversed(parts)) + leaf +
            "".join(close for _, close in parts))


def bundle(n):
    ty = nest(n, "UInt<1>", lambda i: ("Bundle<a: ", ">"))
    return ('firrtl.circuit "Top" {\n'
            "  firrtl.module @Top() {\n"
            f'    %w = firrtl.wire "w" : !firrtl.{ty}\n'
            "  }\n"
            "}\n")


def types(n):
    def bundles(leaf):
        return nest(n, leaf, lambda i: ("Bundle<a: ", ", flip b: UInt<1>>")
                    if i % 2 else ("Bundle<a: ", ">"))
    known = "!firrtl." + bundles("UInt<3>")
    unknown = "!firrtl." + bundles("UInt")
    vec = "!firrtl." + nest(n, "SInt<2>", lambda i: ("Vec<2, ", ">")
                            if i % 3 == 0 else ("Bundle<a: ", ">"))
    field = ".".join(["a"] * n)
    return (
        'firrtl.circuit "Top" attributes {rawAnnotations = [\n'
        '  {class = "firrtl.transforms.DontTouchAnnotation", '
        f'target = "~Top|Top>w.{field}"}}]}} {{\n'
        f"  firrtl.module @Top(input %i: {known}, output %o: {unknown},\n"
        f"                     input %iv: {vec}, output %v: {vec}) {{\n"
        f'    %w = firrtl.wire "w" : {unknown}\n'
        f'    %c_i, %c_o = firrtl.instance "c" @Child(input i: {known}, '
        f"output o: {unknown})\n"
        f"    firrtl.connect %c_i, %i : {known}, {known}\n"
        f"    firrtl.connect %w, %c_o : {unknown}, {unknown}\n"
        f"    firrtl.connect %o, %w : {unknown}, {unknown}\n"
        f"    firrtl.connect %v, %iv : {vec}, {vec}\n"
        "  }\n"
        f"  firrtl.module private @Child(input %i: {known}, "
        f"output %o: {unknown}) {{\n"
        f"    firrtl.connect %o, %i : {unknown}, {known}\n"
        "  }\n"
        "}\n")


def regions(n, head, opener, inner, tail):
    # `n` nested regions opened by `opener(i)`, closed after `inner`.
    return (head + "".join(opener(i) for i in range(n)) + inner +
            "}\n" * n + tail)


def whens(n):
    return regions(
        n,
        'firrtl.circuit "Top" {\n'
        "  firrtl.module @Top(input %c: !firrtl.UInt<1>, "
        "output %o: !firrtl.UInt<1>) {\n"
        "    %z = firrtl.constant 0 : !firrtl.UInt<1>\n"
        "    firrtl.connect %o, %z : !firrtl.UInt<1>, !firrtl.UInt<1>\n",
        lambda i: "    firrtl.when %c : !firrtl.UInt<1> {\n",
        "    firrtl.connect %o, %c : !firrtl.UInt<1>, !firrtl.UInt<1>\n",
        "  }\n}\n")


def layers(n):
    return regions(n, 'firrtl.circuit "Top" {\n',
                   lambda i: f"  firrtl.layer @L{i} bind {{\n", "",
                   "  firrtl.module @Top() {}\n}\n")


def layerblocks(n):
    return regions(
        n,
        'firrtl.circuit "Top" {\n  firrtl.layer @A bind {}\n'
        "  firrtl.module @Top(input %c: !firrtl.UInt<1>) {\n",
        lambda i: "    firrtl.layerblock @A {\n",
        '    %n = firrtl.node "n" %c : !firrtl.UInt<1>\n',
        "  }\n}\n")


def main():
    kinds = {"wiring": wiring, "chain": chain, "cycle": cycle,
             "bundle": bundle, "types": types, "whens": whens,
             "layers": layers, "layerblocks": layerblocks}
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        sys.exit(__doc__)
    sys.stdout.write(kinds[sys.argv[1]](int(sys.argv[2])))


if __name__ == "__main__":
    main()
