#!/usr/bin/env python3
"""Prints a file in custom and in generic form and parses each back.

Fails (exit 1, with a diff) unless
  - the custom form parses back and prints the same text again,
  - the custom form, parsed back, gives the same generic form as the input
    (no attribute, type or region is lost or changed by the custom printer),
  - the generic form parses back and prints the same generic form again.
Locations are printed throughout. Extra arguments are passed to every
norvex-opt run.
"""
import difflib
import subprocess
import sys


def opt(tool, args, text, generic=False):
    # Locations are printed so that those held in attributes (port
    # locations) survive the custom form as well.
    cmd = [tool, '-', '--mlir-print-debuginfo'] + args
    if generic:
        cmd.append('--mlir-print-op-generic')
    run = subprocess.run(cmd, input=text, capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(f'norvex-opt {" ".join(cmd[1:])} failed on:\n{text}\n')
        sys.stderr.write(run.stderr)
        sys.exit(1)
    return run.stdout


def same(what, expected, actual):
    if expected == actual:
        return True
    sys.stderr.write(f'{what}:\n')
    sys.stderr.writelines(difflib.unified_diff(
        expected.splitlines(True), actual.splitlines(True), 'expected',
        'actual'))
    return False


def main():
    tool, path, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(path) as f:
        source = f.read()
    custom = opt(tool, args, source)
    generic = opt(tool, args, source, generic=True)
    ok = same('custom form printed again', custom, opt(tool, args, custom))
    ok &= same('custom form changes the IR', generic,
               opt(tool, args, custom, generic=True))
    ok &= same('generic form printed again', generic,
               opt(tool, args, generic, generic=True))
    sys.exit(0 if ok else 1)


if __name__ == '__main__':
    main()
