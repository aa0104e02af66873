#!/usr/bin/env python3
"""Runs generated cases through the landed passes and checks each run.

For every case (see gen.py) and every pipeline below, norvex-opt must
- not crash: no signal, no exit code other than 0 and 1, no "LLVM ERROR",
  stack dump or sanitizer report;
- on failure (exit 1) report at least one error diagnostic;
- on success (exit 0) report no error, and print IR that parses and verifies
  again, in the custom and in the generic form (the passes run without the
  pass manager's verifier, so that a pass succeeding with invalid IR is seen
  as such).
A case whose input does not parse is a fault of the generator and is reported
as such.

  run.py [--opt PATH] [--seed S] [--circuits N] [--annotations N]
         [--jobs J] [--save DIR] [--timeout SECONDS]

Exit code 0 when every run passed. With --save, every failing input is written
to DIR/<check>/<kind>-<seed>.mlir with the command and its diagnostics next to
it in a .txt file.
"""

import argparse
import multiprocessing
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen  # noqa: E402

# The main road: every landed pass in order, written as it appears inside
# `firrtl.circuit(...)`, read from scripts/main-road.txt. Every case runs
# through each pass alone and through the road's prefixes.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                       'scripts', 'main-road.txt')) as f:
    ROAD = [line.strip() for line in f
            if line.strip() and not line.startswith('#')]

# Further single runs: passes with non-default options.
VARIANTS = [
    'firrtl-lower-annotations{no-ref-type-ports}',
    'firrtl-lower-types{preserve-aggregate=all}',
    'firrtl-vb-to-bv',
    'firrtl.module(firrtl-vectorization)',
]

# The whole-module passes that end the road (scripts/main-road-end.txt),
# inside builtin.module(...) after the circuit's road.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                       'scripts', 'main-road-end.txt')) as f:
    ROAD_END = [line.strip() for line in f
                if line.strip() and not line.startswith('#')]

# Passes that run on the whole module rather than inside the circuit, each
# alone: the road's end and the ones off the road.
TOP_PASSES = ROAD_END + [
    'firrtl-imdeadcodeelim',
    'firrtl-inner-symbol-dce',
]


def pipelines():
    """(name, pipeline): each pass alone, then the road's prefixes of two and
    more passes, the whole road last under the name "road"."""
    def wrap(passes):
        return 'builtin.module(firrtl.circuit(%s))' % ', '.join(passes)
    out = [(p, wrap([p])) for p in ROAD + VARIANTS]
    out += [(p, 'builtin.module(%s)' % p) for p in TOP_PASSES]
    for k in range(2, len(ROAD)):
        out.append(('road-%d' % k, wrap(ROAD[:k])))
    out.append(('road', wrap(ROAD)))
    out.append(('road+end', 'builtin.module(firrtl.circuit(%s), %s)' % (
        ', '.join(ROAD), ', '.join(ROAD_END))))
    return out


def road_prefix(name):
    """Number of road passes a pipeline runs (0 for a variant)."""
    if name == 'road':
        return len(ROAD)
    if name.startswith('road-'):
        return int(name[5:])
    return 1 if name == ROAD[0] else 0


CRASH = re.compile(r'LLVM ERROR|Stack dump|PLEASE submit a bug report|'
                   r'Assertion .* failed|AddressSanitizer|LeakSanitizer|'
                   r'runtime error:|UndefinedBehaviorSanitizer|Segmentation fault')


def run(cmd, text, timeout):
    try:
        p = subprocess.run(cmd, input=text, capture_output=True, text=True,
                           timeout=timeout)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return None, '', 'timed out after %d s' % timeout


def read_known(path):
    """[(signature regex, optional full-text regex)] from a known-faults file."""
    out = []
    if not path:
        return out
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            sig, _, full = line.partition(' && ')
            out.append((re.compile(sig), re.compile(full) if full else None))
    return out


def signature(check, err):
    """A short text that groups failures of one kind."""
    lines = err.splitlines()
    if check == 'crash':
        m = CRASH.search(err)
        line = next((l for l in lines if m and m.group(0) in l), '')
        if 'LLVM ERROR' in line or 'runtime error' in line or 'Sanitizer' in line:
            text = line
        else:
            text = 'signal or exit code'
        # The innermost eight named frames of this project's code.
        frames = []
        for l in lines:
            m = re.match(r' *#\d+ 0x[0-9a-f]+ (.*)', l)
            if not m:
                continue
            name = re.sub(r'\(anonymous namespace\)::', '', m.group(1))
            name = re.sub(r'\(.*', '', name).strip()
            if name and not re.match(r'(llvm|mlir|std)::|__|raise|abort', name):
                frames.append(name)
        frames = frames[:8]
        return text + (' @ ' + ' < '.join(frames) if frames else '')
    first = next((l for l in lines if 'error:' in l), '')
    return first


def check_case(job):
    """All pipelines over one case; returns (kind, seed, failures, passed)."""
    kind, seed, opt, timeout = job
    text = gen.case(kind, seed)
    failures = []
    passed = []
    # Checks that run no pass stay on one thread: it starts faster.
    parse = [opt, '-', '--mlir-disable-threading']
    rc, _, err = run(parse, text, timeout)
    if rc != 0:
        return kind, seed, [('invalid-input', 'parse', parse, err)], []
    # Output text -> whether it failed to verify, so each is checked once.
    verified = {}
    # Road prefixes that crashed or printed invalid IR: the next prefix then
    # runs a pass on invalid IR, and what that pass does is not reported.
    broken = set()
    for name, pipeline in pipelines():
        found = []
        # The pass manager's own verification is off: a pass that succeeds
        # with invalid IR then exits 0, and the re-parse below reports it.
        cmd = [opt, '-', '--verify-each=0', '--pass-pipeline=' + pipeline]
        rc, out, err = run(cmd, text, timeout)
        invalid = False
        if rc is None:
            found.append(('timeout', name, cmd, err))
        elif rc not in (0, 1) or CRASH.search(err):
            found.append(('crash', name, cmd, err))
            invalid = True
        elif rc == 1:
            if 'error:' not in err:
                found.append(('failure-without-error', name, cmd, err))
        elif 'error:' in err:
            found.append(('error-on-success', name, cmd, err))
        else:
            if out not in verified:
                verified[out] = verify_output(opt, parse, name, cmd, out,
                                              timeout, found)
            invalid = verified[out]
            if not found:
                passed.append(name)
        k = road_prefix(name)
        if k and k - 1 in broken:
            found = []
        if k and invalid:
            broken.add(k)
        failures += found
    return kind, seed, failures, passed


def verify_output(opt, parse, name, cmd, out, timeout, found):
    """Check that `out` parses and verifies, in both forms; True if not."""
    rc, generic, err = run(parse + ['--mlir-print-op-generic'], out, timeout)
    if rc == 0:
        rc, _, err = run(parse, generic, timeout)
        if rc != 0:
            err = 'generic form: ' + err
    if rc != 0:
        found.append(('unverifiable-success', name, cmd,
                      err + '\n--- output ---\n' + out))
    return rc != 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--opt', default='norvex-opt')
    ap.add_argument('--seed', type=int, default=1,
                    help='first case number; cases are seed .. seed+N-1')
    ap.add_argument('--circuits', type=int, default=100)
    ap.add_argument('--annotations', type=int, default=200)
    ap.add_argument('--jobs', type=int, default=4)
    ap.add_argument('--timeout', type=int, default=60)
    ap.add_argument('--save', default=None)
    ap.add_argument('--quiet', action='store_true',
                    help='print only the summary')
    ap.add_argument('--known', default=None,
                    help='file of known fault classes (see known-faults.txt); '
                         'failures that match are counted but do not fail')
    ap.add_argument('--road-passes', type=int, default=0,
                    help='run only the first K passes of the road (0: all), '
                         'for a long campaign aimed at the early passes')
    args = ap.parse_args()
    global ROAD
    if args.road_passes:
        ROAD = ROAD[:args.road_passes]

    jobs = [('circuit', s, args.opt, args.timeout)
            for s in range(args.seed, args.seed + args.circuits)]
    jobs += [('annotations', s, args.opt, args.timeout)
             for s in range(args.seed, args.seed + args.annotations)]
    # Interleave the two kinds so that progress is even.
    random.Random(0).shuffle(jobs)

    known = read_known(args.known)
    known_count = 0
    counts = {}
    kinds = {}
    successes = {}
    bad = 0
    with multiprocessing.Pool(args.jobs) as pool:
        for kind, seed, failures, passed in pool.imap_unordered(check_case,
                                                                jobs, 4):
            for name in passed:
                successes[name] = successes.get(name, 0) + 1
            unknown = False
            for check, name, cmd, err in failures:
                sig = '%s [%s]: %s' % (check, name, signature(check, err)[:400])
                if any(s.search(sig) and (not f or f.search(err))
                       for s, f in known):
                    known_count += 1
                    sig = 'known ' + sig
                else:
                    unknown = True
                    counts[check] = counts.get(check, 0) + 1
                kinds.setdefault(sig, []).append('%s %d %s' % (kind, seed, name))
                if not args.quiet:
                    print('%s %s: %s %d, %s: %s' % (
                        'FAIL' if not sig.startswith('known') else 'KNOWN',
                        check, kind, seed, name, signature(check, err)[:400]))
                if args.save:
                    d = os.path.join(args.save, ('known-' if sig.startswith(
                        'known') else '') + check)
                    os.makedirs(d, exist_ok=True)
                    base = os.path.join(d, '%s-%d' % (kind, seed))
                    with open(base + '.mlir', 'w') as f:
                        f.write(gen.case(kind, seed))
                    with open(base + '.txt', 'a') as f:
                        f.write('pipeline %s\n$ %s < %s.mlir\n%s\n' % (
                            name, ' '.join("'%s'" % c for c in cmd), base, err))
            if unknown:
                bad += 1
    total = len(jobs)
    for sig, where in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        print('%6d  %s\n        first: %s' % (len(where), sig, where[0]))
    print('%d cases (%d circuits, %d annotation arrays) x %d pipelines: '
          '%d cases failed%s; %d failed runs of known classes' % (
              total, args.circuits, args.annotations, len(pipelines()), bad,
              ''.join(', %s %d' % kv for kv in sorted(counts.items())),
              known_count))
    print('successful runs: ' + ', '.join(
        '%s %d' % (name, successes.get(name, 0)) for name, _ in pipelines()))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
