#!/usr/bin/env python3
"""Checks the side files of a circuit printed after the metadata pass.

Usage: emit-metadata-files.py OUTPUT [GENERATED]

Every JSON emit.file of OUTPUT has its verbatim text unescaped and fed to
`python3 -m json.tool`, and every {{N}} of a file's text must name one of
its symbols. With GENERATED (a circuit of gen-circuit.py --metadata), the
number of entries of seq_mems.json and of lines of the configuration file
must match the counts its METADATA line gives (and the number of all
hierarchy strings of seq_mems.json, when it gives one), and when it has a
METADATA-LISTS line (a JSON object from file name to names), each of those
files, its {{N}} replaced by the names of its symbols, must hold exactly
that list. Prints one line per file checked; exits non-zero on the first
fault.
"""
import json
import re
import subprocess
import sys

FILE = re.compile(r'^\s*emit\.file "([^"]*)" \{\n\s*(?:sv|emit)\.verbatim "((?:[^"\\]|\\.)*)"'
                  r'(?: symbols \[([^\]]*)\])?', re.M)
SYMBOL = re.compile(r"\{\{(\d+)\}\}")


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1]
            if nxt in '\\"':
                out += nxt.encode()
                i += 2
            elif nxt == "n":
                out += b"\n"
                i += 2
            elif nxt == "t":
                out += b"\t"
                i += 2
            else:
                out.append(int(text[i + 1:i + 3], 16))
                i += 3
        else:
            out += c.encode()
            i += 1
    return out.decode()


def main():
    text = open(sys.argv[1]).read()
    files, symbols = {}, {}
    for name, body, syms in FILE.findall(text):
        files[name] = unescape(body)
        symbols[name] = [x.strip() for x in syms.split(",")] if syms else []
        for n in SYMBOL.findall(files[name]):
            if int(n) >= len(symbols[name]):
                sys.exit(f"{name}: {{{{{n}}}}} but {len(symbols[name])} symbols")
    for name, body in sorted(files.items()):
        if not name.endswith(".json"):
            continue
        result = subprocess.run([sys.executable, "-m", "json.tool"],
                                input=body.encode(), capture_output=True)
        if result.returncode:
            sys.exit(f"{name}: not JSON: {result.stderr.decode()}")
        print(f"json {name}")
    if len(sys.argv) > 2:
        gen = open(sys.argv[2]).read()
        m = re.search(r"METADATA: (\d+) json-entries, (\d+) conf-lines", gen)
        entries, lines = int(m.group(1)), int(m.group(2))
        mems = json.loads(files["metadata/seq_mems.json"])
        if len(mems) != entries:
            sys.exit(f"seq_mems.json: {len(mems)} entries, expected {entries}")
        conf = files["mems.conf"].splitlines()
        if len(conf) != lines:
            sys.exit(f"mems.conf: {len(conf)} lines, expected {lines}")
        print(f"counts {entries} {lines}")
        m = re.search(r"METADATA: .*, (\d+) hierarchy-paths", gen)
        if m:
            paths = sum(len(mem["hierarchy"]) for mem in mems)
            if paths != int(m.group(1)):
                sys.exit(f"seq_mems.json: {paths} hierarchy strings, expected {m.group(1)}")
            print(f"hierarchy {paths}")
        m = re.search(r"METADATA-LISTS: (.*)", gen)
        for name, expected in sorted(json.loads(m.group(1)).items()) if m else ():
            if name not in files:
                sys.exit(f"{name}: no such file")
            syms = [x.lstrip("@") for x in symbols[name]]
            got = json.loads(SYMBOL.sub(lambda n: syms[int(n.group(1))], files[name]))
            if got != expected:
                sys.exit(f"{name}: {got}, expected {expected}")
            print(f"list {name} {len(expected)}")


if __name__ == "__main__":
    main()
