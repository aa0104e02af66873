#!/usr/bin/env python3
"""Seeded generator of random FIRRTL circuits and annotation arrays.

`circuit_case(rng)` returns the text of one circuit that the verifier accepts:
modules in a DAG (rarely a recursive one), ports and wires of known and
unknown width, bundles with flips, vectors, nodes, registers, primitive
operations, `when` blocks, instances, probes, CHIRRTL memories and a few
annotations. `annotation_case(rng)` returns a smaller circuit of the same kind
with a long `rawAnnotations` array: well-formed and malformed members, valid
and invalid targets of every form of the target grammar, wiring pairs, views
with nested leaves and elements that are not dictionaries.

Everything is drawn from the `random.Random` handed in, so a seed names a case.
Run as a script it prints one case:  gen.py circuit|annotations SEED
"""

import random
import sys

# ---------------------------------------------------------------------------
# Types: ('uint', w), ('sint', w), ('clock',), ('async',), ('reset',),
# ('bundle', ((name, flip, type), ...)), ('vec', n, type), each optionally
# wrapped as ('const', type). Width None means unknown.
# ---------------------------------------------------------------------------


def strip(t):
    return t[1] if t[0] == 'const' else t


def is_const(t):
    return t[0] == 'const'


def fmt(t):
    if t[0] == 'const':
        return 'const.' + fmt(t[1])
    k = t[0]
    if k in ('uint', 'sint'):
        base = 'UInt' if k == 'uint' else 'SInt'
        return base if t[1] is None else '%s<%d>' % (base, t[1])
    if k == 'clock':
        return 'Clock'
    if k == 'async':
        return 'AsyncReset'
    if k == 'reset':
        return 'Reset'
    if k == 'bundle':
        return 'Bundle<%s>' % ', '.join(
            ('flip ' if f else '') + '%s: %s' % (n, fmt(ft)) for n, f, ft in t[1])
    if k == 'vec':
        return 'Vec<%d, %s>' % (t[1], fmt(t[2]))
    raise ValueError(t)


def ty(t):
    return '!firrtl.' + fmt(t)


def passive(t):
    t = strip(t)
    if t[0] == 'bundle':
        return all(not f and passive(ft) for _, f, ft in t[1])
    if t[0] == 'vec':
        return passive(t[2])
    return True


def passive_form(t):
    c = is_const(t)
    t = strip(t)
    if t[0] == 'bundle':
        r = ('bundle', tuple((n, False, passive_form(ft)) for n, _, ft in t[1]))
    elif t[0] == 'vec':
        r = ('vec', t[1], passive_form(t[2]))
    else:
        r = t
    return ('const', r) if c else r


def known(t):
    t = strip(t)
    if t[0] in ('uint', 'sint'):
        return t[1] is not None
    if t[0] == 'bundle':
        return all(known(ft) for _, _, ft in t[1])
    if t[0] == 'vec':
        return known(t[2])
    return True


def equivalent(a, b):
    """Connectable ignoring widths and const-ness."""
    a, b = strip(a), strip(b)
    if a[0] != b[0]:
        return False
    if a[0] == 'bundle':
        return len(a[1]) == len(b[1]) and all(
            x[0] == y[0] and x[1] == y[1] and equivalent(x[2], y[2])
            for x, y in zip(a[1], b[1]))
    if a[0] == 'vec':
        return a[1] == b[1] and equivalent(a[2], b[2])
    return True


def flip_flow(f):
    return {'src': 'sink', 'sink': 'src', 'dup': 'dup'}[f]


class Value:
    def __init__(self, ssa, t, flow, path=None):
        self.ssa, self.t, self.flow = ssa, t, flow
        # Name path inside the module for annotation targets, e.g. ('w',)
        # or ('w', '.a', '[1]'); None for anonymous values.
        self.path = path


class Module:
    def __init__(self, name):
        self.name = name
        self.ports = []          # (name, dir, type)
        self.ext = False
        self.public = False
        self.decls = []          # (name, kind, type, has_sym)
        self.instances = []      # (instance name, module name)
        self.mems = []           # names of CHIRRTL memories
        self.lines = []


class CircuitGen:
    def __init__(self, rng, nmodules, stmts, recursion=0.0, unknown=0.35):
        self.rng = rng
        self.unknown = unknown
        self.nmodules = nmodules
        self.stmts = stmts
        self.recursion = recursion
        self.counter = 0
        self.modules = []
        self.name = 'Top'

    # -- helpers -----------------------------------------------------------
    def fresh(self):
        self.counter += 1
        return '%%v%d' % self.counter

    def width(self, allow_unknown=True):
        r = self.rng.random()
        if allow_unknown and self.rng.random() < self.unknown:
            return None
        if r < 0.4:
            return self.rng.choice([0, 1])
        return self.rng.randint(1, 12)

    def ground(self, allow_unknown=True, clocks=True):
        r = self.rng.random()
        if clocks and r < 0.06:
            return ('clock',)
        if clocks and r < 0.08:
            return ('async',)
        if r < 0.6:
            return ('uint', self.width(allow_unknown))
        return ('sint', self.width(allow_unknown))

    def rtype(self, depth=0, allow_flip=True, allow_unknown=True):
        r = self.rng.random()
        if depth < 2 and r < 0.18:
            n = self.rng.randint(1, 3)
            names = self.rng.sample(['a', 'b', 'c', 'd', 'e'], n)
            return ('bundle', tuple(
                (nm, allow_flip and self.rng.random() < 0.25,
                 self.rtype(depth + 1, allow_flip, allow_unknown))
                for nm in names))
        if depth < 2 and r < 0.3:
            return ('vec', self.rng.randint(1, 3),
                    self.rtype(depth + 1, allow_flip, allow_unknown))
        return self.ground(allow_unknown)

    # -- circuit -----------------------------------------------------------
    def generate(self):
        rng = self.rng
        self.modules = [Module('Top')] + [Module('M%d' % i)
                                          for i in range(1, self.nmodules)]
        self.modules[0].public = True
        for m in self.modules[1:]:
            m.ext = rng.random() < 0.12
        for m in self.modules:
            self.make_ports(m)
        for i in reversed(range(len(self.modules))):
            m = self.modules[i]
            if not m.ext:
                self.make_body(m, i)
        return self

    def make_ports(self, m):
        rng = self.rng
        names = iter('p%d' % i for i in range(100))
        m.ports.append(('clock', 'input', ('clock',)))
        m.ports.append(('reset', 'input', ('uint', 1)))
        # Nothing drives the inputs of the top module or the ports of an
        # external module: their widths are known.
        fixed = m.public or m.ext
        for _ in range(rng.randint(0, 3)):
            m.ports.append((next(names), 'input',
                            self.rtype(allow_unknown=not fixed)))
        for _ in range(rng.randint(0, 3)):
            m.ports.append((next(names), 'output',
                            self.rtype(allow_unknown=not m.ext)))
        if not m.ext and rng.random() < 0.2:
            m.ports.append((next(names), 'output',
                            ('probe', self.rtype(allow_flip=False))))

    def port_sig(self, ports, with_pct):
        parts = []
        for n, d, t in ports:
            tt = ('!firrtl.Probe<%s>' % fmt(t[1])) if t[0] == 'probe' else ty(t)
            parts.append('%s %s%s: %s' % (d, '%' if with_pct else '', n, tt))
        return '(' + ', '.join(parts) + ')'

    def make_body(self, m, index):
        rng = self.rng
        self.cur = m
        self.names = set(p[0] for p in m.ports)
        # Scopes of readable and writable values; scope 0 is the body.
        self.scopes = [[]]
        self.out = []
        self.indent = 1
        self.probe_defs = []
        for n, d, t in m.ports:
            if t[0] == 'probe':
                self.probe_defs.append((n, t[1]))
                continue
            self.add(Value('%' + n, t, 'src' if d == 'input' else 'sink', (n,)))
        # Children: later modules (a DAG), rarely an earlier one (a cycle).
        children = [c for c in self.modules[index + 1:]]
        if self.recursion and rng.random() < self.recursion:
            children += self.modules[:index + 1]
        for _ in range(self.stmts):
            self.statement(children, depth=0)
        # Usually every unknown width gets a driver, so that inference can
        # succeed and the passes after it see the circuit.
        if rng.random() < 0.85:
            for v in list(self.values(scope0=True)):
                if v.flow != 'src' and not is_const(v.t):
                    self.drive_leaves(v.ssa, v.t, v.flow)
        for n, t in self.probe_defs:
            src = self.pick(lambda v: v.t == t and v.flow != 'sink', scope0=True)
            if rng.random() < 0.3:
                # A const value sent into a probe of the non-const type.
                src = self.pick(lambda v: strip(v.t) == t and v.flow != 'sink',
                                scope0=True) or src
            if src is None:
                w = self.decl_name('pw')
                ssa = self.fresh()
                self.emit('%s = firrtl.wire "%s" : %s' % (ssa, w, ty(t)))
                src = Value(ssa, t, 'dup', (w,))
            s = self.fresh()
            self.emit('%s = firrtl.ref.send %s : (%s) -> !firrtl.Probe<%s>' %
                      (s, src.ssa, ty(src.t), fmt(t)))
            self.emit('firrtl.ref.define %%%s, %s : !firrtl.Probe<%s>, !firrtl.Probe<%s>' %
                      (n, s, fmt(t), fmt(t)))
        m.lines = self.out

    def drive_leaves(self, ssa, t, flow):
        """Connect a constant to every sink leaf of unknown width."""
        if flow == 'src' or known(t):
            return
        k = strip(t)
        if k[0] in ('uint', 'sint'):
            c = self.const_value((k[0], None))
            self.emit('firrtl.connect %s, %s : %s, %s' % (ssa, c.ssa, ty(t), ty(c.t)))
        elif k[0] == 'bundle':
            for n, f, ft in k[1]:
                if known(ft):
                    continue
                sub = self.fresh()
                self.emit('%s = firrtl.subfield %s[%s] : (%s) -> %s' %
                          (sub, ssa, n, ty(t), ty(ft)))
                self.drive_leaves(sub, ft, flip_flow(flow) if f else flow)
        elif k[0] == 'vec':
            sub = self.fresh()
            self.emit('%s = firrtl.subindex %s[0] : (%s) -> %s' %
                      (sub, ssa, ty(t), ty(k[2])))
            self.drive_leaves(sub, k[2], flow)

    def emit(self, line):
        self.out.append('  ' * (self.indent + 1) + line)

    def add(self, v):
        self.scopes[-1].append(v)

    def values(self, scope0=False):
        scopes = self.scopes[:1] if scope0 else self.scopes
        for s in scopes:
            yield from s

    def pick(self, pred, scope0=False, probes=False):
        c = [v for v in self.values(scope0)
             if (probes or v.t[0] != 'probe') and pred(v)]
        return self.rng.choice(c) if c else None

    def decl_name(self, base):
        i = 0
        n = base
        while n in self.names:
            i += 1
            n = '%s%d' % (base, i)
        self.names.add(n)
        return n

    def readable_int(self, sign=None):
        return self.pick(lambda v: v.flow != 'sink' and strip(v.t)[0] in
                         (('uint', 'sint') if sign is None else (sign,)))

    def const_value(self, t=None):
        rng = self.rng
        if t is None:
            t = ('uint' if rng.random() < 0.6 else 'sint', self.width())
            if rng.random() < 0.2:
                t = ('const', t)
        k, w = strip(t)
        if w is None:
            val = rng.randint(-8 if k == 'sint' else 0, 15)
        elif w == 0:
            val = 0
        elif k == 'uint':
            val = rng.randint(0, (1 << w) - 1)
        else:
            val = rng.randint(-(1 << (w - 1)), (1 << (w - 1)) - 1)
        ssa = self.fresh()
        self.emit('%s = firrtl.constant %d : %s' % (ssa, val, ty(t)))
        v = Value(ssa, t, 'src')
        self.add(v)
        return v

    # -- statements --------------------------------------------------------
    def statement(self, children, depth):
        rng = self.rng
        r = rng.random()
        if r < 0.12:
            self.wire()
        elif r < 0.18:
            self.reg()
        elif r < 0.40:
            self.primop()
        elif r < 0.62:
            self.connect()
        elif r < 0.68:
            self.node()
        elif r < 0.74:
            self.access()
        elif r < 0.80 and children:
            self.instance(rng.choice(children))
        elif r < 0.86 and depth < 2:
            self.when(children, depth)
        elif r < 0.89:
            self.const_value()
        elif r < 0.91:
            self.memory()
        elif r < 0.93:
            self.probe_read()
        elif r < 0.95:
            self.mux()
        else:
            self.invalidate()

    def wire(self):
        rng = self.rng
        t = self.rtype()
        if rng.random() < 0.05:
            t = ('const', t) if strip(t)[0] in ('uint', 'sint') else t
        n = self.decl_name('w')
        ssa = self.fresh()
        sym = ''
        if rng.random() < 0.15:
            sym = ' sym @%s_sym' % n
        forceable = (rng.random() < 0.1 and passive(t) and not is_const(t)
                     and not sym)
        annos = ''
        if rng.random() < 0.1:
            annos = ' annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]'
        if forceable:
            self.emit('%s, %s_ref = firrtl.wire "%s" forceable%s : %s' %
                      (ssa, ssa, n, annos, ty(t)))
        else:
            self.emit('%s = firrtl.wire "%s"%s%s : %s' % (ssa, n, sym, annos, ty(t)))
        self.cur.decls.append((n, 'wire', t, bool(sym)))
        self.add(Value(ssa, t, 'dup', (n,)))
        if sym and passive(t) and not is_const(t) and rng.random() < 0.5:
            p = self.fresh()
            self.emit('%s = firrtl.rwprobe @%s::@%s_sym : !firrtl.RWProbe<%s>' %
                      (p, self.cur.name, n, fmt(t)))

    def reg(self):
        rng = self.rng
        clk = self.pick(lambda v: strip(v.t) == ('clock',) and v.flow != 'sink')
        if clk is None:
            return
        t = self.rtype(allow_flip=False)
        if not passive(t) or strip(t)[0] in ('clock', 'async'):
            t = ('uint', self.width())
        n = self.decl_name('r')
        ssa = self.fresh()
        if rng.random() < 0.5 and strip(t)[0] in ('uint', 'sint'):
            rst = self.pick(lambda v: v.flow != 'sink' and (
                strip(v.t) in (('uint', 1), ('async',))))
            if rst is not None:
                init = self.const_value(t)
                self.emit('%s = firrtl.regreset "%s" clock %s reset %s init %s : %s, %s -> %s' %
                          (ssa, n, clk.ssa, rst.ssa, init.ssa, ty(rst.t), ty(init.t), ty(t)))
                self.cur.decls.append((n, 'regreset', t, False))
                self.add(Value(ssa, t, 'dup', (n,)))
                return
        self.emit('%s = firrtl.reg "%s" clock %s : %s' % (ssa, n, clk.ssa, ty(t)))
        self.cur.decls.append((n, 'reg', t, False))
        self.add(Value(ssa, t, 'dup', (n,)))

    def node(self):
        v = self.pick(lambda v: v.flow != 'sink' and passive(v.t))
        if v is None:
            return
        n = self.decl_name('n')
        ssa = self.fresh()
        self.emit('%s = firrtl.node "%s" %s : %s' % (ssa, n, v.ssa, ty(v.t)))
        self.cur.decls.append((n, 'node', v.t, False))
        self.add(Value(ssa, v.t, 'src', (n,)))

    def access(self):
        v = self.pick(lambda v: strip(v.t)[0] in ('bundle', 'vec'))
        if v is None:
            return
        t = strip(v.t)
        c = is_const(v.t)
        ssa = self.fresh()
        path = None
        if t[0] == 'bundle':
            n, f, ft = self.rng.choice(t[1])
            rt = ('const', ft) if c and not is_const(ft) else ft
            self.emit('%s = firrtl.subfield %s[%s] : (%s) -> %s' %
                      (ssa, v.ssa, n, ty(v.t), ty(rt)))
            flow = flip_flow(v.flow) if f else v.flow
            if v.path:
                path = v.path + ('.' + n,)
        else:
            i = self.rng.randrange(t[1])
            rt = ('const', t[2]) if c and not is_const(t[2]) else t[2]
            self.emit('%s = firrtl.subindex %s[%d] : (%s) -> %s' %
                      (ssa, v.ssa, i, ty(v.t), ty(rt)))
            flow = v.flow
            if v.path:
                path = v.path + ('[%d]' % i,)
        self.add(Value(ssa, rt, flow, path))

    def connect(self):
        rng = self.rng
        dst = self.pick(lambda v: v.flow != 'src' and not is_const(v.t))
        if dst is None:
            return
        src = self.pick(lambda v: v.flow != 'sink' and v is not dst and
                        equivalent(v.t, dst.t))
        if src is None:
            if strip(dst.t)[0] in ('uint', 'sint') and rng.random() < 0.7:
                src = self.const_value((strip(dst.t)[0], self.width()))
            else:
                return
        if (strip(src.t) == strip(dst.t) and known(dst.t) and passive(dst.t)
                and rng.random() < 0.4 and not is_const(src.t)):
            self.emit('firrtl.matchingconnect %s, %s : %s' % (dst.ssa, src.ssa, ty(dst.t)))
        else:
            self.emit('firrtl.connect %s, %s : %s, %s' %
                      (dst.ssa, src.ssa, ty(dst.t), ty(src.t)))

    def invalidate(self):
        dst = self.pick(lambda v: v.flow != 'src' and not is_const(v.t) and passive(v.t))
        if dst is None:
            return
        ssa = self.fresh()
        self.emit('%s = firrtl.invalidvalue : %s' % (ssa, ty(dst.t)))
        self.emit('firrtl.connect %s, %s : %s, %s' % (dst.ssa, ssa, ty(dst.t), ty(dst.t)))

    def int_operand(self, sign=None):
        v = self.readable_int(sign)
        if v is None or self.rng.random() < 0.15:
            t = None if sign is None else (sign, self.width())
            v = self.const_value(t)
        return v

    def primop(self):
        rng = self.rng
        kind = rng.choice(['add', 'sub', 'mul', 'and', 'or', 'xor', 'eq', 'lt',
                           'geq', 'cat', 'not', 'andr', 'xorr', 'neg', 'cvt',
                           'asUInt', 'asSInt', 'pad', 'shl', 'shr', 'bits',
                           'head', 'tail', 'dshl', 'dshr', 'div', 'rem'])
        a = self.int_operand()
        ka, wa = strip(a.t)
        ca = is_const(a.t)
        res = None
        operands = [a]
        attrs = ''
        unknown = lambda *ws: any(w is None for w in ws)
        if kind in ('add', 'sub', 'mul', 'and', 'or', 'xor', 'eq', 'lt', 'geq',
                    'cat', 'div', 'rem'):
            b = self.int_operand(ka)
            kb, wb = strip(b.t)
            operands.append(b)
            c = ca and is_const(b.t)
            u = unknown(wa, wb)
            if kind in ('add', 'sub'):
                res = (ka, None if u else max(wa, wb) + 1)
            elif kind == 'mul':
                res = (ka, None if u else wa + wb)
            elif kind == 'div':
                res = (ka, None if wa is None else wa + (1 if ka == 'sint' else 0))
            elif kind == 'rem':
                res = (ka, None if u else min(wa, wb))
            elif kind in ('and', 'or', 'xor'):
                res = ('uint', None if u else max(wa, wb))
            elif kind == 'cat':
                res = ('uint', None if u else wa + wb)
            else:
                res = ('uint', 1)
        elif kind in ('dshl', 'dshr'):
            b = self.int_operand('uint')
            wb = strip(b.t)[1]
            if kind == 'dshl' and (wb is None or wb > 4):
                b = self.const_value(('uint', rng.randint(0, 3)))
                wb = strip(b.t)[1]
            operands.append(b)
            c = ca and is_const(b.t)
            if kind == 'dshl':
                res = (ka, None if unknown(wa, wb) else wa + (1 << wb) - 1)
            else:
                res = (ka, wa)
        else:
            c = ca
            if kind == 'not':
                res = ('uint', wa)
            elif kind in ('andr', 'xorr'):
                res = ('uint', 1)
            elif kind == 'neg':
                res = ('sint', None if wa is None else wa + 1)
            elif kind == 'cvt':
                res = ('sint', None if wa is None else wa + (0 if ka == 'sint' else 1))
            elif kind == 'asUInt':
                res = ('uint', wa)
            elif kind == 'asSInt':
                res = ('sint', wa)
            elif kind in ('pad', 'shl', 'shr'):
                n = rng.randint(0, 6)
                attrs = ', %d' % n
                if kind == 'pad':
                    res = (ka, None if wa is None else max(wa, n))
                elif kind == 'shl':
                    res = (ka, None if wa is None else wa + n)
                else:
                    res = (ka, None if wa is None else
                           max(wa - n, 1 if ka == 'sint' else 0))
            elif kind == 'bits':
                if wa == 0:
                    return
                if wa is None:
                    if rng.random() < 0.8:
                        return
                    hi = rng.randint(0, 3)
                else:
                    hi = rng.randrange(wa)
                lo = rng.randint(0, hi)
                attrs = ', %d, %d' % (hi, lo)
                res = ('uint', hi - lo + 1)
            elif kind in ('head', 'tail'):
                if wa is None:
                    if rng.random() < 0.8:
                        return
                    n = rng.randint(0, 2)
                else:
                    n = rng.randint(0, wa)
                attrs = ', %d' % n
                res = ('uint', n if kind == 'head' else
                       (None if wa is None else wa - n))
        res_t = ('const', res) if c else res
        declared = res_t
        if c and rng.random() < 0.3:
            declared = res
        ssa = self.fresh()
        ops = ', '.join(o.ssa for o in operands)
        self.emit('%s = firrtl.%s %s%s : (%s) -> %s' % (
            ssa, kind, ops, attrs, ', '.join(ty(o.t) for o in operands), ty(declared)))
        self.add(Value(ssa, declared, 'src'))

    def mux(self):
        sel = self.pick(lambda v: v.flow != 'sink' and strip(v.t) in
                        (('uint', 1), ('uint', None)))
        if sel is None:
            return
        a = self.pick(lambda v: v.flow != 'sink' and passive(v.t) and
                      strip(v.t)[0] in ('uint', 'sint', 'bundle', 'vec'))
        if a is None:
            return
        b = self.pick(lambda v: v.flow != 'sink' and passive(v.t) and
                      equivalent(v.t, a.t))

        def common(x, y):
            x, y = strip(x), strip(y)
            if x[0] in ('uint', 'sint'):
                return (x[0], None if x[1] is None or y[1] is None else max(x[1], y[1]))
            if x[0] == 'bundle':
                return ('bundle', tuple((p[0], False, common(p[2], q[2]))
                                        for p, q in zip(x[1], y[1])))
            if x[0] == 'vec':
                return ('vec', x[1], common(x[2], y[2]))
            return x
        if any(is_const(t) or 'const' in fmt(t) for t in (a.t, b.t, sel.t)):
            return
        ssa = self.fresh()
        self.emit('%s = firrtl.mux %s, %s, %s : (%s, %s, %s) -> %s' % (
            ssa, sel.ssa, a.ssa, b.ssa, ty(sel.t), ty(a.t), ty(b.t),
            ty(common(a.t, b.t))))
        self.add(Value(ssa, common(a.t, b.t), 'src'))

    def instance(self, child):
        n = self.decl_name('i')
        ports = [p for p in child.ports]
        if ports:
            ssas = ['%%%s.%s' % (n, p[0]) for p in ports]
            self.emit('%s = firrtl.instance "%s" @%s%s' % (
                ', '.join(ssas), n, child.name, self.port_sig(ports, False)))
        else:
            ssas = []
            self.emit('firrtl.instance "%s" @%s()' % (n, child.name))
        self.cur.instances.append((n, child.name))
        self.cur.decls.append((n, 'instance', None, False))
        for s, (pn, d, t) in zip(ssas, ports):
            if t[0] == 'probe':
                self.add(Value(s, t, 'src'))
                continue
            self.add(Value(s, t, 'sink' if d == 'input' else 'src', (n, '.' + pn)))

    def probe_read(self):
        p = self.pick(lambda v: v.t[0] == 'probe', probes=True)
        if p is None:
            return
        ssa = self.fresh()
        self.emit('%s = firrtl.ref.resolve %s : (!firrtl.Probe<%s>) -> %s' %
                  (ssa, p.ssa, fmt(p.t[1]), ty(p.t[1])))
        self.add(Value(ssa, p.t[1], 'src'))

    def memory(self):
        rng = self.rng
        clk = self.pick(lambda v: strip(v.t) == ('clock',) and v.flow != 'sink',
                        scope0=True)
        if clk is None or len(self.scopes) > 1:
            return
        n = self.decl_name('mem')
        depth = rng.choice([1, 2, 4, 16])
        et = ('uint', rng.randint(1, 8)) if rng.random() < 0.7 else \
            ('bundle', (('a', False, ('uint', 2)), ('b', False, ('sint', 3))))
        kind = rng.choice(['combmem', 'seqmem'])
        ssa = self.fresh()
        ruw = ' ruw undefined' if kind == 'seqmem' else ''
        self.emit('%s = chirrtl.%s "%s"%s : !chirrtl.CMemory<%d, %s>' %
                  (ssa, kind, n, ruw, depth, fmt(et)))
        self.cur.mems.append(n)
        self.cur.decls.append((n, kind, None, False))
        addr = self.int_operand('uint')
        for _ in range(rng.randint(0, 2)):
            pn = self.decl_name('port')
            d, p = self.fresh(), self.fresh()
            direction = rng.choice(['read', 'write', 'rdwr', 'infer'])
            self.emit('%s, %s = chirrtl.memoryport "%s" %s %s : !chirrtl.CMemory<%d, %s>' %
                      (d, p, pn, direction, ssa, depth, fmt(et)))
            self.emit('chirrtl.memoryportaccess %s[%s], %s : !chirrtl.CMemoryPort, %s, !firrtl.Clock' %
                      (p, addr.ssa, clk.ssa, ty(addr.t)))
            self.add(Value(d, et, 'src' if direction == 'read' else 'dup', (pn,)))

    def when(self, children, depth):
        rng = self.rng
        cond = self.pick(lambda v: v.flow != 'sink' and strip(v.t) == ('uint', 1)
                         and not is_const(v.t))
        if rng.random() < 0.2:
            cond = self.pick(lambda v: v.flow != 'sink' and
                             v.t == ('uint', None)) or cond
        if cond is None:
            if rng.random() < 0.9:
                return
            cond = self.pick(lambda v: v.flow != 'sink' and strip(v.t) == ('uint', None))
            if cond is None:
                return
        self.emit('firrtl.when %s : %s {' % (cond.ssa, ty(cond.t)))
        for branch in range(2 if rng.random() < 0.5 else 1):
            if branch:
                self.emit('} else {')
            self.indent += 1
            self.scopes.append([])
            for _ in range(rng.randint(0, 4)):
                self.statement(children, depth + 1)
            self.scopes.pop()
            self.indent -= 1
        self.emit('}')

    # -- text --------------------------------------------------------------
    def text(self, raw_annotations=None):
        out = []
        attrs = ''
        if raw_annotations is not None:
            attrs = ' attributes {rawAnnotations = %s}' % raw_annotations
        out.append('firrtl.circuit "%s"%s {' % (self.name, attrs))
        for m in self.modules:
            vis = '' if m.public else 'private '
            if m.ext:
                out.append('  firrtl.extmodule %s@%s%s' % (
                    vis, m.name, self.port_sig(m.ports, False)))
                continue
            out.append('  firrtl.module %s@%s%s {' % (
                vis, m.name, self.port_sig(m.ports, True)))
            out.extend(m.lines)
            out.append('  }')
        out.append('}')
        return '\n'.join(out) + '\n'


# ---------------------------------------------------------------------------
# Attribute text of Python values
# ---------------------------------------------------------------------------

class Raw(str):
    """Attribute text written as it is."""


def attr(v):
    if isinstance(v, Raw):
        return str(v)
    if isinstance(v, bool):
        return 'true' if v else 'false'
    if isinstance(v, int):
        return '%d : i64' % v
    if isinstance(v, str):
        return '"%s"' % v.replace('\\', '\\\\').replace('"', '\\"')
    if isinstance(v, (list, tuple)):
        return '[' + ', '.join(attr(x) for x in v) + ']'
    if isinstance(v, dict):
        items = []
        for k, x in v.items():
            key = k if k.replace('_', 'a').isalnum() and not k[0].isdigit() \
                else attr(k)
            items.append('%s = %s' % (key, attr(x)))
        return '{' + ', '.join(items) + '}'
    raise TypeError(v)


# ---------------------------------------------------------------------------
# Annotations
# ---------------------------------------------------------------------------

CLASSES = [
    "norvex.test", "norvex.testLocalOnly", "norvex.testNT", "norvex.missing",
    "varnel.enterprise.firrtl.AddSeqMemPortAnnotation",
    "firrtl.AttributeAnnotation",
    "varnel.enterprise.velltorin.AugmentedBundleType",
    "varnel.enterprise.velltorin.AugmentedGroundType",
    "firrtl.transforms.BlackBox", "firrtl.transforms.BlackBoxInlineAnno",
    "firrtl.transforms.BlackBoxTargetDirAnno",
    "norvex.BodyTypeLoweringAnnotation",
    "varnel.enterprise.velltorin.ViewAnnotation.companion",
    "norvex.ConventionAnnotation",
    "chisel3.util.experimental.decode.DecodeTableAnnotation",
    "firrtl.transforms.DedupGroupAnnotation", "firrtl.DocStringAnnotation",
    "firrtl.transforms.DontTouchAnnotation",
    "norvex.ExcludeFromFullResetAnnotation",
    "varnel.enterprise.firrtl.ExtractBlackBoxAnnotation",
    "firrtl.transforms.FlattenAnnotation",
    "chisel3.util.experimental.ForceNameAnnotation",
    "varnel.enterprise.firrtl.FullAsyncResetAnnotation",
    "norvex.FullResetAnnotation",
    "varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation",
    "firrtl.passes.InlineAnnotation",
    "firrtl.annotations.LoadMemoryAnnotation",
    "varnel.enterprise.firrtl.MarkDUTAnnotation",
    "varnel.enterprise.velltorin.MemTapAnnotation",
    "firrtl.annotations.MemoryFileInlineAnnotation",
    "chisel3.ModulePrefixAnnotation", "firrtl.transforms.NoDedupAnnotation",
    "norvex.OutputDirAnnotation", "firrtl.stage.RunFirrtlTransformAnnotation",
    "varnel.enterprise.velltorin.VellTorinView$SerializedViewAnnotation",
    "chisel3.experimental.Trace$TraceAnnotation",
    "chisel3.experimental.Trace$TraceNameAnnotation",
    "norvex.VerbatimBlackBoxAnno", "varnel.enterprise.velltorin.ViewAnnotation",
    "firrtl.passes.wiring.SinkAnnotation",
    "firrtl.passes.wiring.SourceAnnotation",
]

SOURCE = "firrtl.passes.wiring.SourceAnnotation"
SINK = "firrtl.passes.wiring.SinkAnnotation"
AUG = "varnel.enterprise.velltorin.Augmented"


def field_paths(t, prefix=(), depth=0):
    """Component suffixes naming fields of a type, the whole value first."""
    out = [prefix]
    t = strip(t) if t else None
    if t is None or depth > 3:
        return out
    if t[0] == 'bundle':
        for n, _, ft in t[1]:
            out += field_paths(ft, prefix + ('.' + n,), depth + 1)
    elif t[0] == 'vec':
        for i in range(t[1]):
            out += field_paths(t[2], prefix + ('[%d]' % i,), depth + 1)
    return out


class AnnoGen:
    def __init__(self, rng, circuit):
        self.rng = rng
        self.c = circuit
        self.mods = {m.name: m for m in circuit.modules}
        # Instance paths from the top: list of (path of (inst, module), module).
        self.paths = []
        stack = [((), 'Top')]
        while stack and len(self.paths) < 200:
            p, m = stack.pop()
            self.paths.append((p, m))
            if len(p) < 4:
                for inst, child in self.mods[m].instances:
                    stack.append((p + ((inst, child),), child))

    # -- targets -----------------------------------------------------------
    def entity(self, module):
        """A (name, type) inside the module: a port or a declaration."""
        m = self.mods[module]
        items = [(n, t) for n, d, t in m.ports if t[0] != 'probe']
        items += [(n, t) for n, _, t, _ in m.decls]
        if not items:
            return None
        return self.rng.choice(items)

    def valid_target(self, kind=None):
        rng = self.rng
        path, mod = rng.choice(self.paths)
        if rng.random() < 0.5:
            path = path[len(path) - rng.randint(0, len(path)):] if path else ()
            # Rebase: a suffix of the path starts in the parent of its first.
            if path:
                first = path[0]
                start = self.parent_of(first)
            else:
                start = mod
        else:
            start = 'Top'
        if not path:
            start = mod
        text = '~Top|' + start + ''.join('/%s:%s' % i for i in path)
        r = rng.random()
        if kind == 'module' or r < 0.25:
            return text
        ent = self.entity(mod)
        if ent is None:
            return text
        name, t = ent
        suffix = rng.choice(field_paths(t))
        if t is None and rng.random() < 0.5:
            # An instance port.
            child = dict(self.mods[mod].instances).get(name)
            if child and self.mods[child].ports:
                suffix = ('.' + rng.choice(self.mods[child].ports)[0],)
        return text + '>' + name + ''.join(suffix)

    def parent_of(self, inst):
        for m in self.c.modules:
            if inst in m.instances:
                return m.name
        return 'Top'

    def target(self, kind=None):
        rng = self.rng
        r = rng.random()
        if r < 0.6:
            t = self.valid_target(kind)
            s = rng.random()
            if s < 0.08 and t.startswith('~'):
                t = t[1:]                          # without the tilde
            elif s < 0.14:
                t = t.replace('~Top|', '~|', 1)    # empty circuit
            elif s < 0.2 and '/' not in t and '[' not in t:
                t = t[1:].replace('|', '.').replace('>', '.')  # dotted form
            return t
        if r < 0.7:
            return '~Top'
        if r < 0.92:
            return self.bad_target()
        return rng.choice([5, True, [1], {'a': 1}, Raw('unit')])

    def bad_target(self):
        rng = self.rng
        good = self.valid_target()
        m = rng.choice(list(self.mods))
        return rng.choice([
            '', '~', '|', '~Top|', '~Top|%s>' % m, '~Top|%s>x[' % m,
            '~Top|%s>x[a]' % m, '~Top|%s/i' % m, '~Top|%s>..a' % m,
            '~Other|%s' % m, '~Top|Nope', '~Top|%s>nothing' % m,
            good + '.zz', good + '[7]', good + '[99999999999]', good + '.a.b.c',
            '~Top|Top/nothere:%s' % m, '~Top|Top/i:Wrong', good + '>x',
            good.replace('>', '>>'), 'Top.', 'Top..', '.', '~Top|%s>x]' % m,
            'Top|' + m, '~Top|%s>x[0][0][0]' % m, good + '/i:M1',
            '~Top|%s>%s' % (m, 'q' * rng.randint(1, 40)),
        ])

    # -- members -----------------------------------------------------------
    def value(self, want=None):
        rng = self.rng
        if want is not None and rng.random() < 0.8:
            return want
        return rng.choice(['', 'x', 'scalarized', 'Scalarized', 'h', 'b',
                           'hex', 0, 1, -1, True, False, [], {}, ['a'],
                           {'k': 'v'}, 'async', 'sync', 'dir', 'P_'])

    def annotation(self):
        rng = self.rng
        r = rng.random()
        if r < 0.04:
            return [rng.choice(['str', 7, [], [{'class': 'x'}], Raw('unit'),
                                True, Raw("#hw.innerref<@Top::@x>")])]
        if r < 0.12:
            return self.wiring_pair()
        if r < 0.2:
            return self.view()
        cls = rng.choice(CLASSES)
        a = {}
        s = rng.random()
        if s < 0.04:
            pass                                  # no class
        elif s < 0.07:
            a['class'] = rng.choice([1, True, ['x'], 'no.such.Class',
                                     cls.lower()])
        else:
            a['class'] = cls
        if rng.random() < 0.9:
            a['target'] = self.target()
        keys = {
            'description': 'doc', 'fileName': 'mem.hex', 'filename': 'm.bin',
            'hexOrBinary': rng.choice(['h', 'b']), 'prefix': 'P_',
            'dirname': 'out', 'convention': 'scalarized',
            'includeHierarchy': rng.choice([True, False]),
            'pin': 'pin%d' % rng.randint(0, 3), 'resetType': 'async',
            'name': 'n', 'companion': '~Top|Top', 'view': {},
            'info': 'x',
        }
        for k in rng.sample(list(keys), rng.randint(0, 5)):
            a[k] = self.value(keys[k])
        return [a]

    def wireable(self):
        """A wire, register or port target, maybe of a field."""
        rng = self.rng
        cands = []
        for p, m in self.paths:
            mod = self.mods[m]
            if mod.ext:
                continue
            cands += [(m, n, t) for n, k, t, _ in mod.decls
                      if k in ('wire', 'reg', 'regreset')]
            cands += [(m, n, t) for n, d, t in mod.ports if t[0] != 'probe']
        if not cands:
            return '~Top|Top>clock'
        m, n, t = rng.choice(cands)
        return '~Top|%s>%s%s' % (m, n, ''.join(rng.choice(field_paths(t))))

    def wiring_pair(self, good=False):
        rng = self.rng
        pin = 'w%d' % rng.randint(0, 5)
        out = []
        target = self.wireable if good else self.target
        if good or rng.random() < 0.9:
            out.append({'class': SOURCE, 'target': target(), 'pin': pin})
        for _ in range(rng.choice([1, 1, 2] if good else [0, 1, 1, 1, 2])):
            a = {'class': SINK, 'target': target(), 'pin': pin}
            if not good and rng.random() < 0.05:
                a['pin'] = rng.choice([1, None])
                if a['pin'] is None:
                    del a['pin']
            out.append(a)
        rng.shuffle(out)
        return out

    def ref(self, good=False):
        rng = self.rng
        path, mod = rng.choice(self.paths)
        ent = self.entity(mod) or ('nothing', None)
        if not good and rng.random() < 0.1:
            ent = ('nothing', None)
        name, t = ent
        comps = []
        for tok in rng.choice(field_paths(t)):
            if tok.startswith('.'):
                comps.append({'class': 'firrtl.annotations.TargetToken$Field',
                              'value': tok[1:]})
            else:
                comps.append({'class': 'firrtl.annotations.TargetToken$Index',
                              'value': int(tok[1:-1])})
        r = {'circuit': 'Top', 'module': 'Top', 'ref': name, 'component': comps,
             'path': [{'_1': {'class': 'firrtl.annotations.TargetToken$Instance',
                              'value': i},
                       '_2': {'class': 'firrtl.annotations.TargetToken$OfModule',
                              'value': m}} for i, m in path]}
        if not path and rng.random() < 0.5:
            r['module'] = mod
        if good:
            return r
        if rng.random() < 0.1:
            k = rng.choice(['module', 'path', 'ref', 'component'])
            if rng.random() < 0.5:
                del r[k]
            else:
                r[k] = rng.choice([1, 'x', [], {}])
        if rng.random() < 0.05 and r.get('component'):
            r['component'] = [rng.choice([1, {'value': 'a'},
                                          {'class': 'c', 'value': [1]}])]
        if rng.random() < 0.05 and r.get('path'):
            r['path'] = [rng.choice([1, {'_1': {'value': 'i'}},
                                     {'_1': {'value': 1}, '_2': {'value': 'M'}}])]
        return r

    def aug(self, depth, good=False):
        rng = self.rng
        r = rng.random()
        if good:
            r = 0.06 + r * 0.94
        if r < 0.03:
            return rng.choice([1, 'x', []])
        if r < 0.06:
            return {'class': rng.choice([AUG + 'StringType', 'x.AugmentedBundleType',
                                         AUG + 'BundleTypeX', 1])}
        if depth < 3 and r < 0.35:
            elems = []
            for i in range(rng.randint(0, 3)):
                e = {'name': 'f%d' % i, 'tpe': self.aug(depth + 1, good)}
                if rng.random() < 0.3:
                    e['description'] = 'field %d' % i
                if not good and rng.random() < 0.05:
                    del e[rng.choice(['name', 'tpe'])]
                if not good and rng.random() < 0.03:
                    e = rng.choice(['e', 3])
                elems.append(e)
            b = {'class': AUG + 'BundleType', 'defName': 'D%d' % depth,
                 'elements': elems}
            if not good and rng.random() < 0.05:
                del b[rng.choice(['defName', 'elements'])]
            return b
        if depth < 3 and r < 0.5:
            v = {'class': AUG + 'VectorType',
                 'elements': [self.aug(depth + 1, good)
                              for _ in range(rng.randint(0, 3))]}
            if not good and rng.random() < 0.05:
                del v['elements']
            return v
        g = {'class': AUG + 'GroundType', 'ref': self.ref(good)}
        if not good and rng.random() < 0.05:
            del g['ref']
        return g

    def view(self, good=False):
        rng = self.rng
        mod = rng.choice([m.name for m in self.c.modules])
        if good:
            mod = self.reached_module()[1]
        a = {'class': rng.choice(["varnel.enterprise.velltorin.ViewAnnotation",
                                  "varnel.enterprise.velltorin.VellTorinView$SerializedViewAnnotation"]),
             'name': 'V%d' % rng.randint(0, 3),
             'companion': '~Top|' + mod if good else rng.choice(
                 ['~Top|' + mod, self.target('module')]),
             'view': self.aug(0, good)}
        if good:
            a['view'] = {'class': AUG + 'BundleType', 'defName': 'View',
                         'elements': [{'name': 'x', 'tpe': a['view']}]}
            return [a]
        if rng.random() < 0.1:
            k = rng.choice(['name', 'companion', 'view'])
            if rng.random() < 0.5:
                del a[k]
            else:
                a[k] = rng.choice([1, 'x', []])
        return [a]

    # -- well-formed annotations ------------------------------------------
    def local_decl(self, kinds):
        """Target text of a declaration of one of `kinds`, or None."""
        rng = self.rng
        cands = [(m.name, n) for m in self.c.modules if not m.ext
                 for n, k, _, _ in m.decls if k in kinds]
        if not cands:
            return None
        m, n = rng.choice(cands)
        return '~Top|%s>%s' % (m, n)

    def reached_module(self):
        """A non-external module with its instance path from the top."""
        rng = self.rng
        cands = [(p, m) for p, m in self.paths if not self.mods[m].ext]
        return rng.choice(cands)

    def good_annotation(self):
        rng = self.rng
        r = rng.random()
        if r < 0.2:
            return self.wiring_pair(good=True)
        if r < 0.32:
            return self.view(good=True)
        path, mod = self.reached_module()
        modt = '~Top|' + mod
        if path and rng.random() < 0.5:
            modt = '~Top|Top' + ''.join('/%s:%s' % i for i in path)
        choices = [
            lambda: {'class': 'firrtl.transforms.DontTouchAnnotation',
                     'target': self.valid_target()},
            lambda: {'class': 'firrtl.DocStringAnnotation',
                     'target': self.local_target(), 'description': 'doc'},
            lambda: {'class': 'norvex.test', 'target': self.valid_target(),
                     'data': [1, 'x']},
            lambda: {'class': 'chisel3.experimental.Trace$TraceAnnotation',
                     'target': self.valid_target(), 'chiselTarget': 'x'},
            lambda: {'class': rng.choice(['firrtl.transforms.NoDedupAnnotation',
                                          'firrtl.passes.InlineAnnotation',
                                          'firrtl.transforms.FlattenAnnotation']),
                     'target': '~Top|' + mod},
            lambda: {'class': 'firrtl.AttributeAnnotation',
                     'target': self.local_decl(('wire', 'node', 'reg', 'regreset'))
                     or '~Top|' + mod, 'description': 'keep'},
            lambda: {'class': rng.choice(['firrtl.annotations.LoadMemoryAnnotation',
                                          'firrtl.annotations.MemoryFileInlineAnnotation']),
                     'target': self.local_decl(('combmem', 'seqmem')) or modt,
                     'fileName': 'f.hex', 'filename': 'g.bin',
                     'hexOrBinary': rng.choice(['h', 'b'])},
            lambda: {'class': 'chisel3.ModulePrefixAnnotation',
                     'target': self.local_decl(('combmem', 'seqmem')) or modt,
                     'prefix': 'P_'},
            lambda: {'class': 'norvex.OutputDirAnnotation', 'target': '~Top|Top',
                     'dirname': 'out'},
            lambda: {'class': 'varnel.enterprise.firrtl.MarkDUTAnnotation',
                     'target': '~Top|' + mod},
            lambda: {'class': rng.choice(['norvex.ConventionAnnotation',
                                          'norvex.BodyTypeLoweringAnnotation']),
                     'target': '~Top|' + mod, 'convention': 'scalarized',
                     'includeHierarchy': rng.choice([True, False])},
            lambda: {'class': 'varnel.enterprise.firrtl.FullAsyncResetAnnotation',
                     'target': self.local_target()},
            lambda: {'class': 'norvex.ExcludeFromFullResetAnnotation',
                     'target': modt},
            lambda: {'class': rng.choice([
                'varnel.enterprise.firrtl.ExtractAssertionsAnnotation',
                'firrtl.transforms.BlackBoxTargetDirAnno',
                'varnel.enterprise.firrtl.MetadataDirAnnotation',
                'firrtl.stage.RunFirrtlTransformAnnotation']),
                'directory': 'd', 'filename': 'f'},
        ]
        return [rng.choice(choices)()]

    def local_target(self):
        t = None
        for _ in range(5):
            t = self.valid_target()
            if '/' not in t:
                return t
        return '~Top|Top'

    def array(self, n, good=False):
        out = []
        while len(out) < n:
            out.extend(self.good_annotation() if good else self.annotation())
        return attr(out)


def circuit_case(rng):
    c = CircuitGen(rng, rng.randint(1, 5), rng.randint(4, 30), recursion=0.03,
                   unknown=rng.choice([0.0, 0.1, 0.35])).generate()
    annos = None
    if rng.random() < 0.3:
        annos = AnnoGen(rng, c).array(rng.randint(0, 4))
    return c.text(annos)


def annotation_case(rng):
    c = CircuitGen(rng, rng.randint(1, 4), rng.randint(3, 14),
                   unknown=rng.choice([0.0, 0.2])).generate()
    good = rng.random() < 0.5
    return c.text(AnnoGen(rng, c).array(rng.randint(1, 8), good))


KINDS = {'circuit': circuit_case, 'annotations': annotation_case}


def case(kind, seed):
    return KINDS[kind](random.Random('%s-%d' % (kind, seed)))


if __name__ == '__main__':
    sys.stdout.write(case(sys.argv[1], int(sys.argv[2])))
