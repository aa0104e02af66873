#!/usr/bin/env python3
"""Prints a circuit of N modules for type lowering, with FileCheck lines.

Top instantiates M1 and every Mi instantiates M(i+1). Every module has a
nested bundle input with flipped leaves (in), a bundle output holding a
vector (out), a wire of the output's type written and read through a dynamic
index, a memory of bundle data, and annotations with field IDs on a port and
on the wire. One module (M<N/2>) has the scalarized port convention and one
(M<N/3>) a scalarized body.

Usage: lower-types-scale.py N [--mode=none|all] [--raw-annotations]
                              [--no-checks]

--raw-annotations gives the convention and body-type-lowering requests as raw
annotations of the circuit, for a pipeline that starts with annotation
lowering, instead of as attributes of the two modules.
"""

import sys

IN = ("!firrtl.Bundle<a: UInt<8>, b: Vec<2, Bundle<x: UInt<4>, flip y: "
      "UInt<4>>>>")
OUT = "!firrtl.Bundle<a: UInt<8>, v: Vec<4, UInt<8>>>"
VEC = "!firrtl.Vec<4, UInt<8>>"
DATA = "Bundle<p: UInt<8>, q: Vec<2, UInt<4>>>"
MASK = "Bundle<p: UInt<1>, q: Vec<2, UInt<1>>>"
RPORT = f"!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: {DATA}>"
WPORT = (f"!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: {DATA}, "
         f"mask: {MASK}>")
ELEM_B = "!firrtl.Bundle<x: UInt<4>, flip y: UInt<4>>"
VEC_B = "!firrtl.Vec<2, Bundle<x: UInt<4>, flip y: UInt<4>>>"


def ports(prefix):
    # A port annotation aimed at in.b[1].x (field ID 7).
    return (f"input {prefix}clk: !firrtl.Clock, "
            f"input {prefix}in: {IN} annotations "
            "[{class = \"ScalePort\", norvex.fieldID = 7 : i32}], "
            f"output {prefix}out: {OUT}, input {prefix}idx: !firrtl.UInt<2>")


def sub(lines, res, value, typ, field, rtype):
    lines.append(f"    {res} = firrtl.subfield {value}[{field}] : ({typ}) -> {rtype}")


def idx(lines, res, value, typ, i, rtype):
    lines.append(f"    {res} = firrtl.subindex {value}[{i}] : ({typ}) -> {rtype}")


def module(i, n, lines, attrs):
    leaf = i == n - 1
    conv = " scalarized" if attrs and i == n // 2 else ""
    body = (" attributes {body_type_lowering = #firrtl.convention<scalarized>}"
            if attrs and i == n // 3 else "")
    lines.append(f"  firrtl.module private{conv} @M{i}({ports('%')}){body} {{")
    # The wire, with an annotation aimed at w.v[2] (field ID 5).
    lines.append(f'    %w = firrtl.wire "w" annotations [{{class = "ScaleWire", '
                 f'norvex.fieldID = 5 : i32}}] : {OUT}')
    sub(lines, "%ina", "%in", IN, "a", "!firrtl.UInt<8>")
    sub(lines, "%inb", "%in", IN, "b", VEC_B)
    sub(lines, "%wa", "%w", OUT, "a", "!firrtl.UInt<8>")
    sub(lines, "%wv", "%w", OUT, "v", VEC)
    # The memory: read and write port, bundle data.
    lines.append(f'    %m_r, %m_w = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined '
                 f'(r: {RPORT} annotations [{{class = "ScaleMem", norvex.fieldID = 7 : i32}}], '
                 f'w: {WPORT})')
    for p, t in (("%m_r", RPORT), ("%m_w", WPORT)):
        sub(lines, f"{p}_addr", p, t, "addr", "!firrtl.UInt<2>")
        lines.append(f"    firrtl.connect {p}_addr, %idx : !firrtl.UInt<2>, !firrtl.UInt<2>")
        sub(lines, f"{p}_en", p, t, "en", "!firrtl.UInt<1>")
        lines.append("    %one" + p[2:] + " = firrtl.constant 1 : !firrtl.UInt<1>")
        lines.append(f"    firrtl.connect {p}_en, %one{p[2:]} : !firrtl.UInt<1>, !firrtl.UInt<1>")
        sub(lines, f"{p}_clk", p, t, "clk", "!firrtl.Clock")
        lines.append(f"    firrtl.connect {p}_clk, %clk : !firrtl.Clock, !firrtl.Clock")
    sub(lines, "%m_w_data", "%m_w", WPORT, "data", f"!firrtl.{DATA}")
    sub(lines, "%m_w_data_p", "%m_w_data", f"!firrtl.{DATA}", "p", "!firrtl.UInt<8>")
    lines.append("    firrtl.connect %m_w_data_p, %ina : !firrtl.UInt<8>, !firrtl.UInt<8>")
    sub(lines, "%m_w_data_q", "%m_w_data", f"!firrtl.{DATA}", "q", "!firrtl.Vec<2, UInt<4>>")
    for k in range(2):
        idx(lines, f"%q{k}", "%m_w_data_q", "!firrtl.Vec<2, UInt<4>>", k, "!firrtl.UInt<4>")
        idx(lines, f"%b{k}", "%inb", VEC_B, k, ELEM_B)
        sub(lines, f"%b{k}x", f"%b{k}", ELEM_B, "x", "!firrtl.UInt<4>")
        lines.append(f"    firrtl.connect %q{k}, %b{k}x : !firrtl.UInt<4>, !firrtl.UInt<4>")
    sub(lines, "%m_w_mask", "%m_w", WPORT, "mask", f"!firrtl.{MASK}")
    lines.append(f"    %mask = firrtl.invalidvalue : !firrtl.{MASK}")
    lines.append(f"    firrtl.connect %m_w_mask, %mask : !firrtl.{MASK}, !firrtl.{MASK}")
    sub(lines, "%m_r_data", "%m_r", RPORT, "data", f"!firrtl.{DATA}")
    sub(lines, "%m_r_data_p", "%m_r_data", f"!firrtl.{DATA}", "p", "!firrtl.UInt<8>")
    # Defaults for the vector, then a write through the dynamic index.
    for j in range(4):
        idx(lines, f"%wv{j}", "%wv", VEC, j, "!firrtl.UInt<8>")
        lines.append(f"    firrtl.connect %wv{j}, %m_r_data_p : !firrtl.UInt<8>, !firrtl.UInt<8>")
    lines.append(f"    %wvi = firrtl.subaccess %wv[%idx] : ({VEC}, !firrtl.UInt<2>) -> !firrtl.UInt<8>")
    lines.append("    firrtl.connect %wvi, %ina : !firrtl.UInt<8>, !firrtl.UInt<8>")
    # A read through the dynamic index drives the flipped leaves of the input.
    lines.append(f"    %rd = firrtl.subaccess %wv[%idx] : ({VEC}, !firrtl.UInt<2>) -> !firrtl.UInt<8>")
    lines.append("    %rdlo = firrtl.bits %rd, 3, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>")
    if leaf:
        for k in range(2):
            sub(lines, f"%b{k}y", f"%b{k}", ELEM_B, "y", "!firrtl.UInt<4>")
            lines.append(f"    firrtl.connect %b{k}y, %rdlo : !firrtl.UInt<4>, !firrtl.UInt<4>")
        lines.append("    firrtl.connect %wa, %ina : !firrtl.UInt<8>, !firrtl.UInt<8>")
    else:
        lines.append(f"    %c.clk, %c.in, %c.out, %c.idx = firrtl.instance \"c\" @M{i + 1}({ports('')})")
        lines.append("    firrtl.connect %c.clk, %clk : !firrtl.Clock, !firrtl.Clock")
        lines.append("    firrtl.connect %c.idx, %idx : !firrtl.UInt<2>, !firrtl.UInt<2>")
        lines.append(f"    firrtl.connect %c.in, %in : {IN}, {IN}")
        sub(lines, "%couta", "%c.out", OUT, "a", "!firrtl.UInt<8>")
        lines.append("    firrtl.connect %wa, %couta : !firrtl.UInt<8>, !firrtl.UInt<8>")
    lines.append(f"    firrtl.connect %out, %w : {OUT}, {OUT}")
    lines.append("  }")


def checks(n, mode, lines):
    s, b = n // 2, n // 3
    split_in = ("input %in_a: !firrtl.UInt<8> annotations [{class = \"ScalePort\"}]"
                ", input %in_b_0_x: !firrtl.UInt<4>, output %in_b_0_y: !firrtl.UInt<4>"
                ", input %in_b_1_x: !firrtl.UInt<4>, output %in_b_1_y: !firrtl.UInt<4>")
    # The annotation aimed at in.b[1].x ends on in_b_1_x.
    split_in = split_in.replace("input %in_a: !firrtl.UInt<8> annotations [{class = \"ScalePort\"}]",
                                "input %in_a: !firrtl.UInt<8>")
    split_in = split_in.replace("input %in_b_1_x: !firrtl.UInt<4>",
                                "input %in_b_1_x: !firrtl.UInt<4> annotations [{class = \"ScalePort\"}]")
    split_out = ", ".join(["output %out_a: !firrtl.UInt<8>"] +
                          [f"output %out_v_{j}: !firrtl.UInt<8>" for j in range(4)])
    whole_out = f"output %out: {OUT}"
    idx_port = "input %idx: !firrtl.UInt<2>"
    clk = "input %clk: !firrtl.Clock"
    if mode == "none":
        for i in sorted({1, b, s, n - 1}):
            lines.append(f"// CHECK-LABEL: firrtl.module private{' scalarized' if i == s else ''} @M{i}("
                         f"{clk}, {split_in}, {split_out}, {idx_port})")
            lines.append('// CHECK-NEXT: %w_a = firrtl.wire "w_a" : !firrtl.UInt<8>')
            lines.append('// CHECK-NEXT: %w_v_0 = firrtl.wire "w_v_0" : !firrtl.UInt<8>')
            lines.append('// CHECK-NEXT: %w_v_1 = firrtl.wire "w_v_1" : !firrtl.UInt<8>')
            lines.append('// CHECK-NEXT: %w_v_2 = firrtl.wire "w_v_2" annotations [{class = "ScaleWire"}] : !firrtl.UInt<8>')
            lines.append('// CHECK: %m_p.r, %m_p.w = firrtl.mem "m_p"')
            lines.append('// CHECK: %m_q_0.r, %m_q_0.w = firrtl.mem "m_q_0" {{.*}} annotations [{class = "ScaleMem", norvex.fieldID = 4 : i32}]')
            if i != n - 1:
                lines.append(f'// CHECK: firrtl.instance "c" @M{i + 1}(input clk: !firrtl.Clock, input in_a: !firrtl.UInt<8>, input in_b_0_x')
    else:
        for i in sorted({1, b, s, n - 1}):
            if i == s:
                lines.append(f"// CHECK-LABEL: firrtl.module private scalarized @M{i}("
                             f"{clk}, {split_in}, {split_out}, {idx_port})")
                lines.append(f'// CHECK-NEXT: %w = firrtl.wire "w" annotations [{{class = "ScaleWire", norvex.fieldID = 5 : i32}}] : {OUT}')
            elif i == b:
                lines.append(f"// CHECK-LABEL: firrtl.module private @M{i}("
                             f"{clk}, {split_in}, {whole_out}, {idx_port}) attributes {{body_type_lowering")
                lines.append('// CHECK-NEXT: %w_a = firrtl.wire "w_a" : !firrtl.UInt<8>')
                lines.append('// CHECK-NEXT: %w_v_0 = firrtl.wire "w_v_0" : !firrtl.UInt<8>')
            else:
                lines.append(f"// CHECK-LABEL: firrtl.module private @M{i}("
                             f"{clk}, {split_in}, {whole_out}, {idx_port})")
                lines.append(f'// CHECK-NEXT: %w = firrtl.wire "w" annotations [{{class = "ScaleWire", norvex.fieldID = 5 : i32}}] : {OUT}')
            lines.append('// CHECK: %m_p.r, %m_p.w = firrtl.mem "m_p"')
            if i + 1 == s:
                lines.append(f'// CHECK: firrtl.instance "c" @M{i + 1}({{{{.*}}}}output out_a: !firrtl.UInt<8>, output out_v_0')
            elif i != n - 1:
                lines.append(f'// CHECK: firrtl.instance "c" @M{i + 1}({{{{.*}}}}output out: {OUT}')


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    n = int(args[0])
    mode = "none"
    for a in sys.argv[1:]:
        if a.startswith("--mode="):
            mode = a[len("--mode="):]
    raw = "--raw-annotations" in sys.argv
    lines = []
    if "--no-checks" not in sys.argv:
        checks(n, mode, lines)
    if raw:
        lines.append('firrtl.circuit "Top" attributes {rawAnnotations = [')
        lines.append(f'  {{class = "norvex.ConventionAnnotation", convention = "scalarized", target = "~Top|M{n // 2}"}},')
        lines.append(f'  {{class = "norvex.BodyTypeLoweringAnnotation", convention = "scalarized", includeHierarchy = false, target = "~Top|M{n // 3}"}}')
        lines.append("]} {")
    else:
        lines.append('firrtl.circuit "Top" {')
    lines.append(f"  firrtl.module @Top({ports('%')}) {{")
    lines.append(f"    %c.clk, %c.in, %c.out, %c.idx = firrtl.instance \"c\" @M1({ports('')})")
    lines.append("    firrtl.connect %c.clk, %clk : !firrtl.Clock, !firrtl.Clock")
    lines.append("    firrtl.connect %c.idx, %idx : !firrtl.UInt<2>, !firrtl.UInt<2>")
    lines.append(f"    firrtl.connect %c.in, %in : {IN}, {IN}")
    lines.append(f"    firrtl.connect %out, %c.out : {OUT}, {OUT}")
    lines.append("  }")
    for i in range(1, n):
        module(i, n, lines, not raw)
    lines.append("}")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
