#!/usr/bin/env python3
"""Shrinks a failing fuzz input while it keeps failing the same way.

  reduce.py INPUT PIPELINE-NAME [--opt norvex-opt] [-o OUTPUT]

PIPELINE-NAME is one of the names fuzz/run.py prints (a pass of the road,
a variant, or "road"). The failure's check and signature (see run.py) are
taken from the input; then elements of the circuit's rawAnnotations array and
lines of the body are dropped, greedily and in shrinking chunks, as long as
the same check fails with the same signature. Candidates that no longer parse
are rejected on the way, since their check differs.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run  # noqa: E402


def outcome(opt, pipeline, text):
    """(check, signature) of one run, or None when it passes."""
    rc, _, err = run.run([opt, '-', '--mlir-disable-threading'], text, 60)
    if rc != 0:
        return ('invalid-input', '')
    rc, out, err = run.run([opt, '-', '--verify-each=0',
                            '--pass-pipeline=' + pipeline], text, 60)
    if rc is None:
        return ('timeout', '')
    if rc not in (0, 1) or run.CRASH.search(err):
        return ('crash', norm(run.signature('crash', err)))
    if rc == 1:
        return None if 'error:' in err else ('failure-without-error', '')
    if 'error:' in err:
        return ('error-on-success', '')
    parse = [opt, '-', '--mlir-disable-threading']
    rc2, generic, err2 = run.run(parse + ['--mlir-print-op-generic'], out, 60)
    if rc2 == 0:
        rc2, _, err2 = run.run(parse, generic, 60)
    if rc2 != 0:
        return ('unverifiable-success', norm(run.signature('x', err2)))
    return None


def norm(sig):
    # Locations and value names vary as the input shrinks.
    sig = re.sub(r'<stdin>:\d+:\d+: ', '', sig)
    return re.sub(r'%[\w.$-]+', '%_', sig)


def split_array(text):
    """Top-level elements of an attribute array text (without brackets)."""
    out, depth, cur, quote, esc = [], 0, '', False, False
    for ch in text:
        if quote:
            cur += ch
            if esc:
                esc = False
            elif ch == '\\':
                esc = True
            elif ch == '"':
                quote = False
            continue
        if ch == '"':
            quote = True
        elif ch in '[{<(':
            depth += 1
        elif ch in ']}>)':
            depth -= 1
        if ch == ',' and depth == 0:
            out.append(cur.strip())
            cur = ''
        else:
            cur += ch
    if cur.strip():
        out.append(cur.strip())
    return out


def parts(text):
    """(head, annotations, body lines) of a circuit text."""
    lines = text.splitlines()
    head = lines[0]
    m = re.match(r'(.*rawAnnotations = \[)(.*)(\]\} \{)$', head)
    annos = split_array(m.group(2)) if m else None
    return head, annos, lines[1:]


def join(head, annos, body):
    if annos is not None:
        m = re.match(r'(.*rawAnnotations = \[)(.*)(\]\} \{)$', head)
        head = m.group(1) + ', '.join(annos) + m.group(3)
    return '\n'.join([head] + body) + '\n'


def shrink(items, keep):
    """Greedy chunked removal from `items` while keep(candidate) holds."""
    chunk = max(1, len(items) // 2)
    while chunk >= 1:
        i = 0
        changed = False
        while i < len(items):
            cand = items[:i] + items[i + chunk:]
            if cand != items and keep(cand):
                items = cand
                changed = True
            else:
                i += chunk
        if not changed:
            chunk //= 2
    return items


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('input')
    ap.add_argument('pipeline')
    ap.add_argument('--opt', default='norvex-opt')
    ap.add_argument('-o', '--output', default=None)
    args = ap.parse_args()
    pipeline = dict(run.pipelines())[args.pipeline]
    text = open(args.input).read()
    want = outcome(args.opt, pipeline, text)
    if want is None or want[0] == 'invalid-input':
        sys.exit('the input does not fail: %r' % (want,))
    head, annos, body = parts(text)
    same = lambda t: outcome(args.opt, pipeline, t) == want
    for _ in range(3):
        before = (annos, body)
        if annos is not None:
            annos = shrink(annos, lambda a: same(join(head, a, body)))
        # Keep the circuit's first and last lines (its braces).
        inner = shrink(body[:-1], lambda b: same(join(head, annos, b + body[-1:])))
        body = inner + body[-1:]
        if (annos, body) == before:
            break
    result = join(head, annos, body)
    if args.output:
        with open(args.output, 'w') as f:
            f.write(result)
    else:
        sys.stdout.write(result)
    print('%s: %s' % want, file=sys.stderr)


if __name__ == '__main__':
    main()
