#!/usr/bin/env python3
"""Checks that the round-trip tests use every op of the dialects.

The ops and their inherent attributes are read from the ODS definitions
(through mlir-tblgen). The tests are the .mlir files under the given
directories that run round-trip.py; norvex-opt prints each in generic form.
Every op must occur, every inherent attribute of an op (optional ones
included) must be set on at least one of its occurrences, and every operand
or result group of an op with several groups of variable size must be
non-empty on one of them, so that the round-trip tests over these files
exercise every clause of every printer and parser. Prints what is missing
and exits 1 if anything is.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

GET_NAME = 'static constexpr ::llvm::StringLiteral getOperationName() {'
GET_ATTRS = 'getAttributeNames() {'
SEGMENTS = re.compile(r'\b(operandSegmentSizes|resultSegmentSizes) = '
                      r'array<i32: ([0-9, ]+)>')
OP_NAME = re.compile(r'"([a-z_]+\.[A-Za-z0-9_.]+)"\(')


def ods_ops(tblgen, includes, td_files):
    """Maps each op name to the list of its inherent attribute names."""
    ops = {}
    for td in td_files:
        cmd = [tblgen, '-gen-op-decls'] + ['-I' + i for i in includes] + [td]
        text = subprocess.run(cmd, check=True, capture_output=True,
                              text=True).stdout
        # Each op class declares its attribute names just before its name.
        parts = text.split(GET_NAME)
        for before, after in zip(parts, parts[1:]):
            name = re.match(r'\s*return ::llvm::StringLiteral\("([^"]+)"\)',
                            after).group(1)
            body = before[before.rindex(GET_ATTRS):]
            body = body[:body.index('\n  }')]
            ops[name] = re.findall(r'StringRef\("([^"]+)"\)', body)
    return ops


def top_level_keys(text, start):
    """Keys of the dictionary whose body begins at text[start] (just after
    its opening brace); returns (keys, index just after the closing brace)."""
    keys, depth, i, expect_key = [], 0, start, True
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while text[j] != '"':
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        if c in '{[(<':
            depth += 1
        elif c in '}])>':
            if depth == 0:
                return keys, i + 1
            depth -= 1
        elif depth == 0 and c == ',':
            expect_key = True
        elif depth == 0 and expect_key and (c.isalpha() or c == '_'):
            m = re.match(r'[A-Za-z_][A-Za-z0-9_.$]*', text[i:])
            keys.append(m.group(0))
            expect_key = False
            i += len(m.group(0))
            continue
        i += 1
    return keys, i


def used_attrs(generic_text, segments):
    """Maps each op name in a generic-form text to the set of inherent
    attribute names set on any of its occurrences, and records in `segments`
    the number of operand and result groups of the ops that have groups of
    variable size."""
    used = {}
    for m in OP_NAME.finditer(generic_text):
        name = m.group(1)
        attrs = used.setdefault(name, set())
        # Skip the operand list, then read the properties `<{...}>`, which
        # hold every inherent attribute.
        i = generic_text.index(')', m.end() - 1) + 1
        while generic_text[i] == ' ':
            i += 1
        if not generic_text.startswith('<{', i):
            continue
        start = i + 2
        keys, end = top_level_keys(generic_text, start)
        attrs.update(keys)
        # An operand or result group of variable size counts as used once it
        # is non-empty: record it as "operandSegmentSizes[k]".
        for seg in SEGMENTS.finditer(generic_text, start, end):
            sizes = seg.group(2).split(',')
            segments.setdefault(name, {})[seg.group(1)] = len(sizes)
            for k, size in enumerate(sizes):
                if int(size) > 0:
                    attrs.add(f'{seg.group(1)}[{k}]')
    return used


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--opt', required=True, help='norvex-opt')
    ap.add_argument('--td', action='append', required=True)
    ap.add_argument('-I', dest='includes', action='append', default=[])
    ap.add_argument('dirs', nargs='+', help='directories of tests')
    args = ap.parse_args()

    tblgen = shutil.which('mlir-tblgen')
    if not tblgen:
        sys.exit('mlir-tblgen not found')
    # The MLIR definitions live next to the tool: <prefix>/bin, <prefix>/include.
    includes = args.includes + [
        os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(tblgen))),
                     'include')]
    ops = ods_ops(tblgen, includes, args.td)

    files = sorted(
        os.path.join(root, name) for d in args.dirs
        for root, _, names in os.walk(d) for name in names
        if name.endswith('.mlir') and 'round-trip.py' in open(
            os.path.join(root, name)).read())
    used, segments = {}, {}
    for f in files:
        text = subprocess.run([args.opt, f, '--mlir-print-op-generic',
                               '--allow-unregistered-dialect'], check=True,
                              capture_output=True, text=True).stdout
        for name, attrs in used_attrs(text, segments).items():
            used.setdefault(name, set()).update(attrs)

    missing = 0
    for name in sorted(ops):
        if name not in used:
            print(f'op never used: {name}')
            missing += 1
            continue
        for attr in ops[name]:
            if attr not in used[name]:
                print(f'attribute never set: {name} {attr}')
                missing += 1
        groups = [f'{kind}[{k}]' for kind, count in
                  sorted(segments.get(name, {}).items()) for k in range(count)]
        for group in groups:
            if group not in used[name]:
                print(f'operand or result group always empty: {name} {group}')
                missing += 1
    print(f'{len(ops)} ops in {len(files)} tests, {missing} missing')
    sys.exit(1 if missing else 0)


if __name__ == '__main__':
    main()
