#!/usr/bin/env python3
"""Prints one circuit per row of the width-rule table below, with the
FileCheck lines that the width inference pass must satisfy.

Every operand is a wire of unknown width driven by an input port of the
given width, so the operation only sees unknown widths. Its result drives a
wire of unknown width too: the operation's own result type is re-inferred
from its rewritten operands, the wire's width comes from the solved
constraint, and both must show the width of the row."""

# (name, operands as (kind, width), operation with {0}, {1}, ... for the
#  operands and {t0}, {t1}, ... for their unknown types, result kind,
#  expected width[, whether the result is declared with its width])
ROWS = [
    ("Add", [("U", 3), ("U", 5)], "firrtl.add {0}, {1} : ({t0}, {t1})", "U", 6),
    ("Sub", [("S", 3), ("S", 5)], "firrtl.sub {0}, {1} : ({t0}, {t1})", "S", 6),
    ("Mul", [("U", 3), ("U", 5)], "firrtl.mul {0}, {1} : ({t0}, {t1})", "U", 8),
    ("DivU", [("U", 3), ("U", 5)], "firrtl.div {0}, {1} : ({t0}, {t1})", "U", 3),
    ("DivS", [("S", 3), ("S", 5)], "firrtl.div {0}, {1} : ({t0}, {t1})", "S", 4),
    ("Rem", [("U", 3), ("U", 5)], "firrtl.rem {0}, {1} : ({t0}, {t1})", "U", 3),
    ("And", [("U", 3), ("U", 5)], "firrtl.and {0}, {1} : ({t0}, {t1})", "U", 5),
    ("Or", [("U", 5), ("U", 3)], "firrtl.or {0}, {1} : ({t0}, {t1})", "U", 5),
    ("Xor", [("S", 3), ("S", 5)], "firrtl.xor {0}, {1} : ({t0}, {t1})", "U", 5),
    ("Cat", [("U", 3), ("S", 5), ("U", 2)],
     "firrtl.cat {0}, {1}, {2} : ({t0}, {t1}, {t2})", "U", 10),
    ("CatOne", [("U", 3)], "firrtl.cat {0} : ({t0})", "U", 3),
    ("DShl", [("U", 4), ("U", 3)], "firrtl.dshl {0}, {1} : ({t0}, {t1})", "U", 11),
    ("DShlw", [("U", 4), ("U", 3)], "firrtl.dshlw {0}, {1} : ({t0}, {t1})", "U", 4),
    ("DShr", [("S", 4), ("U", 3)], "firrtl.dshr {0}, {1} : ({t0}, {t1})", "S", 4),
    ("Neg", [("U", 3)], "firrtl.neg {0} : ({t0})", "S", 4),
    ("CvtU", [("U", 3)], "firrtl.cvt {0} : ({t0})", "S", 4),
    ("CvtS", [("S", 3)], "firrtl.cvt {0} : ({t0})", "S", 3),
    ("Not", [("S", 3)], "firrtl.not {0} : ({t0})", "U", 3),
    ("AsSInt", [("U", 3)], "firrtl.asSInt {0} : ({t0})", "S", 3),
    ("AsUInt", [("S", 3)], "firrtl.asUInt {0} : ({t0})", "U", 3),
    # Bit extraction knows its result width without the input's.
    ("Bits", [("U", 8)], "firrtl.bits {0}, 5, 2 : ({t0})", "U", 4, True),
    ("Head", [("U", 8)], "firrtl.head {0}, 3 : ({t0})", "U", 3, True),
    ("Lt", [("U", 8), ("U", 2)], "firrtl.lt {0}, {1} : ({t0}, {t1})", "U", 1,
     True),
    ("Leq", [("S", 8), ("S", 2)], "firrtl.leq {0}, {1} : ({t0}, {t1})", "U", 1,
     True),
    ("Geq", [("U", 8), ("U", 2)], "firrtl.geq {0}, {1} : ({t0}, {t1})", "U", 1,
     True),
    ("Gt", [("U", 8), ("U", 2)], "firrtl.gt {0}, {1} : ({t0}, {t1})", "U", 1,
     True),
    ("Eq", [("U", 8), ("U", 2)], "firrtl.eq {0}, {1} : ({t0}, {t1})", "U", 1,
     True),
    ("Neq", [("S", 8), ("S", 2)], "firrtl.neq {0}, {1} : ({t0}, {t1})", "U", 1,
     True),
    ("AndR", [("U", 8)], "firrtl.andr {0} : ({t0})", "U", 1, True),
    ("OrR", [("S", 8)], "firrtl.orr {0} : ({t0})", "U", 1, True),
    ("XorR", [("U", 8)], "firrtl.xorr {0} : ({t0})", "U", 1, True),
    ("Tail", [("U", 8)], "firrtl.tail {0}, 3 : ({t0})", "U", 5),
    ("PadWider", [("U", 3)], "firrtl.pad {0}, 6 : ({t0})", "U", 6),
    ("PadNarrower", [("S", 8)], "firrtl.pad {0}, 6 : ({t0})", "S", 8),
    ("Shl", [("U", 3)], "firrtl.shl {0}, 2 : ({t0})", "U", 5),
    ("Shr", [("U", 8)], "firrtl.shr {0}, 3 : ({t0})", "U", 5),
    ("ShrAllU", [("U", 3)], "firrtl.shr {0}, 5 : ({t0})", "U", 0),
    ("ShrAllS", [("S", 3)], "firrtl.shr {0}, 5 : ({t0})", "S", 1),
    ("Mux", [("U", 1), ("U", 3), ("U", 5)],
     "firrtl.mux {0}, {1}, {2} : ({t0}, {t1}, {t2})", "U", 5),
    ("Mux2Cell", [("U", 1), ("S", 7), ("S", 2)],
     "firrtl.int.mux2cell {0}, {1}, {2} : ({t0}, {t1}, {t2})", "S", 7),
    ("Mux4Cell", [("U", 2), ("U", 1), ("U", 6), ("U", 3), ("U", 2)],
     "firrtl.int.mux4cell {0}, {1}, {2}, {3}, {4} : ({t0}, {t1}, {t2}, {t3}, {t4})",
     "U", 6),
    ("DomainCast", [("U", 3)], "firrtl.unsafedomaincast {0} : ({t0})", "U", 3),
]


# Operands whose width the operation restricts: (name, operation with {c}
# for the restricted operand, whose type is !firrtl.UInt, and %clk, %en, %x,
# %ref for a clock, a 1-bit UInt, an 8-bit UInt and a read-write probe;
# the largest width the operand may have). The restricted operand is a wire
# of unknown width driven one bit wider than that, which the upper bound
# placed by the operation must reject.
LIMIT_ROWS = [
    ("When", "firrtl.when {c} : !firrtl.UInt {{\n    }}", 1),
    ("PrintF", 'firrtl.printf %clk, {c}, "a"() : !firrtl.Clock, !firrtl.UInt', 1),
    ("FPrintF", 'firrtl.fprintf %clk, {c}, "f%d"(%x), "a%d"(%x) : !firrtl.Clock, !firrtl.UInt, [!firrtl.UInt<8>], [!firrtl.UInt<8>]', 1),
    ("FFlush", "firrtl.fflush %clk, {c} : !firrtl.Clock, !firrtl.UInt", 1),
    ("Stop", "firrtl.stop %clk, {c}, 1 : !firrtl.Clock, !firrtl.UInt", 1),
    ("AssertPredicate", 'firrtl.assert %clk, {c}, %en, "a"() : !firrtl.Clock, !firrtl.UInt, !firrtl.UInt<1>', 1),
    ("AssumeEnable", 'firrtl.assume %clk, %en, {c}, "a"() : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt', 1),
    ("Cover", 'firrtl.cover %clk, {c}, %en, "a"() : !firrtl.Clock, !firrtl.UInt, !firrtl.UInt<1>', 1),
    ("UnclockedAssume", 'firrtl.int.unclockedassume %en, {c}, "a"() : !firrtl.UInt<1>, !firrtl.UInt', 1),
    ("RefForce", "firrtl.ref.force %clk, {c}, %ref, %x : !firrtl.Clock, !firrtl.UInt, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>", 1),
    ("RefForceInitial", "firrtl.ref.forceinitial {c}, %ref, %x : !firrtl.UInt, !firrtl.RWProbe<UInt<8>>, !firrtl.UInt<8>", 1),
    ("RefRelease", "firrtl.ref.release %clk, {c}, %ref : !firrtl.Clock, !firrtl.UInt, !firrtl.RWProbe<UInt<8>>", 1),
    ("RefReleaseInitial", "firrtl.ref.releaseinitial {c}, %ref : !firrtl.UInt, !firrtl.RWProbe<UInt<8>>", 1),
    ("VerifAssert", "firrtl.int.verif.assert {c} : !firrtl.UInt", 1),
    ("VerifCoverEnable", "firrtl.int.verif.cover %en, {c} : !firrtl.UInt<1>, !firrtl.UInt", 1),
    ("VerifRequire", "firrtl.int.verif.require {c} : !firrtl.UInt", 1),
    ("ClockGate", "%r = firrtl.int.clockgate %clk, {c} : (!firrtl.Clock, !firrtl.UInt) -> !firrtl.Clock", 1),
    ("ClockGateTest", "%r = firrtl.int.clockgate %clk, %en, {c} : (!firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt) -> !firrtl.Clock", 1),
    ("LTLAnd", "%r = firrtl.int.ltl.and %en, {c} : (!firrtl.UInt<1>, !firrtl.UInt) -> !firrtl.UInt<1>", 1),
    ("LTLNot", "%r = firrtl.int.ltl.not {c} : (!firrtl.UInt) -> !firrtl.UInt<1>", 1),
    ("LTLDelay", "%r = firrtl.int.ltl.delay {c}, 1 : (!firrtl.UInt) -> !firrtl.UInt<1>", 1),
    ("LTLRepeat", "%r = firrtl.int.ltl.repeat {c}, 2 : (!firrtl.UInt) -> !firrtl.UInt<1>", 1),
    ("LTLPast", "%r = firrtl.int.ltl.past {c}, 2 : (!firrtl.UInt) -> !firrtl.UInt<1>", 1),
    ("LTLClock", "%r = firrtl.int.ltl.clock {c}, %clk : (!firrtl.UInt, !firrtl.Clock) -> !firrtl.UInt<1>", 1),
    ("AsClock", "%r = firrtl.asClock {c} : (!firrtl.UInt) -> !firrtl.Clock", 1),
    ("AsAsyncReset", "%r = firrtl.asAsyncReset {c} : (!firrtl.UInt) -> !firrtl.AsyncReset", 1),
    ("AsReset", "%r = firrtl.asReset {c} : (!firrtl.UInt) -> !firrtl.Reset", 1),
    ("HasBeenReset", "%r = firrtl.int.hasbeenreset %clk, {c} : (!firrtl.Clock, !firrtl.UInt) -> !firrtl.UInt<1>", 1),
    ("RegReset", '%r = firrtl.regreset "r" clock %clk reset {c} init %x : !firrtl.UInt, !firrtl.UInt<8> -> !firrtl.UInt<8>', 1),
    ("Mux", "%r = firrtl.mux {c}, %x, %x : (!firrtl.UInt, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>", 1),
    ("Mux2Cell", "%r = firrtl.int.mux2cell {c}, %x, %x : (!firrtl.UInt, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>", 1),
    ("Mux4Cell", "%r = firrtl.int.mux4cell {c}, %x, %x, %x, %x : (!firrtl.UInt, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>", 2),
]


def limits():
    out = ["// Generated by infer-widths-table.py limits; do not edit.", ""]
    for index, (name, op, most) in enumerate(LIMIT_ROWS):
        if index:
            out += ["// -----", ""]
        wide = most + 1
        out += [
            f'firrtl.circuit "{name}" {{',
            f"  firrtl.module @{name}(input %clk: !firrtl.Clock, "
            f"input %en: !firrtl.UInt<1>, input %x: !firrtl.UInt<8>, "
            f"input %p: !firrtl.UInt<{wide}>) {{",
            '    %w, %ref = firrtl.wire "w" forceable : !firrtl.UInt<8>',
            "    // expected-error @below {{uninferred width: wire \"c\" "
            "cannot satisfy all width requirements}}",
            '    %c = firrtl.wire "c" : !firrtl.UInt',
            f"    // expected-note @below {{{{width is constrained to be at "
            f"least {wide} here:}}}}",
            f"    firrtl.connect %c, %p : !firrtl.UInt, !firrtl.UInt<{wide}>",
            f"    // expected-note @below {{{{width is constrained to be at "
            f"most {most} here:}}}}",
            "    " + op.format(c="%c"),
            "  }",
            "}",
            "",
        ]
    print("\n".join(out))


def ty(kind, width=None):
    name = "UInt" if kind == "U" else "SInt"
    return f"!firrtl.{name}" + ("" if width is None else f"<{width}>")


def main():
    out = ["// Generated by infer-widths-table.py; do not edit.", ""]
    for index, (name, operands, op, result, width, *fixed) in enumerate(ROWS):
        if index:
            out += ["// -----", ""]
        ports = ", ".join(f"input %p{i}: {ty(k, w)}"
                          for i, (k, w) in enumerate(operands))
        names = [f"%x{i}" for i in range(len(operands))]
        types = {f"t{i}": ty(k) for i, (k, _) in enumerate(operands)}
        declared = ty(result, width) if fixed else ty(result)
        expr = op.format(*names, **types) + f" -> {declared}"
        opname = op.split()[0]
        out += [
            f'// CHECK-LABEL: firrtl.circuit "{name}"',
            f"// CHECK: = {opname} {{{{.*}}}} -> {ty(result, width)}",
            f'// CHECK: %w = firrtl.wire "w" : {ty(result, width)}',
            f'firrtl.circuit "{name}" {{',
            f"  firrtl.module @{name}({ports}) {{",
        ]
        for i, (k, w) in enumerate(operands):
            out += [
                f'    %x{i} = firrtl.wire "x{i}" : {ty(k)}',
                f"    firrtl.connect %x{i}, %p{i} : {ty(k)}, {ty(k, w)}",
            ]
        out += [
            f"    %r = {expr}",
            f'    %w = firrtl.wire "w" : {ty(result)}',
            f"    firrtl.connect %w, %r : {ty(result)}, {declared}",
            "  }",
            "}",
            "",
        ]
    print("\n".join(out))


if __name__ == "__main__":
    import sys
    limits() if sys.argv[1:] == ["limits"] else main()
