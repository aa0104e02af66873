#!/usr/bin/env python3
"""Prints a deterministic FIRRTL circuit for the benchmarks.

Usage: gen-circuit.py SCALE [options] > circuit.mlir

SCALE 1 gives about 100k operations, SCALE 10 about 1M; fractions (0.05)
give small circuits for tests. The same SCALE, seed and options always give
the same text, byte for byte.

The circuit is what a front end writes before the main road: modules in a DAG
(each module instantiates later modules, several more than once), ports and
wires of unknown width (UInt, SInt, bundles with flipped fields, vectors),
nodes, registers with synchronous and asynchronous resets, primitive
operations, `when` blocks, a few CHIRRTL and firrtl.mem memories, and a
rawAnnotations array of about one annotation per 20 operations (local and
non-local dont-touch, doc strings, a few wiring source/sink pairs).

With --resets the circuit also carries what reset inference works on: every
module has two abstract Reset ports, "ar" and "sr", driven through every
instance and decided at the top (an AsyncReset and a UInt<1> port), a few
ground and bundle registers reset by them (some through a Reset wire), a
full-reset annotation on the top's AsyncReset port "frst" and an exclusion
on one module with children. Without it the text is as before, byte for
byte.

With --registered-wiring every wiring source wire is driven through a
register. Without it a pin may close a combinational cycle (the sink's
module feeding the source's inputs through the modules above), which the
cycle check reports: a circuit for the road from firrtl-check-comb-loops on
needs it. Without it the text is as before, byte for byte.

With --chains N the circuit also carries long combinational paths inside
modules: in CHAIN_MODULES modules spread over the DAG (the top among them)
one chain of N * SCALE operations, each step reading the step before (with
a node or a wire now and then), whose end every output port of the module
reads. The chains grow with SCALE while the ports per module stay as they
are. Without it the text is as before, byte for byte.

With --type-constructs the circuit also carries what the passes that
reshape types around type lowering work on: a third of the modules other
than the top have an output open bundle "ob" (a hardware field and a probe),
a const input "kin" and a vector-of-bundle input "vb" with flipped fields;
every seventh module has the scalarized port convention; bodies hold enum
wires read through matches, non-passive bundle wires joined by a bulk
connect, vector-of-bundle wires initialised from aggregate constants and
read through a dynamic index, const constants read through a const cast,
and vectors of ors; its memories are all firrtl.mem (no CHIRRTL). Without
it the text is as before, byte for byte.

With --memory-design the output is a different, self-contained circuit for
the memory passes (memory_design below): a top module with a design under
test over a tree of SCALE * --modules modules, each holding one CHIRRTL
memory (sequential or combinational, some combinational ones of bundle
data) written under a when and read every cycle, plus a few modules
outside the design with memories of their own; raw annotations mark the
design and ask for the register-vector conversion, two extra memory ports
and the port listing file. The text holds FileCheck lines counting the
memory modules the memory passes should make (one per distinct sequential
shape in the design, one per sequential memory outside it). Without it the
text is as before, byte for byte.

With --metadata as well, the --memory-design circuit also carries what the
metadata pass lists (memory_metadata below): retime marks on modules in the
design, outside it, under a layer only, and both in and out of it; external
modules (some sharing a defname, some with libraries, one without a
defname) instantiated in the design, outside it, under a layer in it, and
both in and out of it; and the three list annotations. Its comment lines
give the counts the memory files should have ("METADATA: N json-entries,
M conf-lines, K hierarchy-paths") and the exact lists ("METADATA-LISTS:" a JSON object from
file name to the list of names it should hold). Without --metadata the
text is as before, byte for byte.

With --dedup the circuit is a different one, for deduplication: modules in
a few dozen structural classes, SCALE * 100 copies of each (at least 4),
three levels below the top (leaves, their parents, and theirs), every copy
with its own module names, port, wire and instance names and bundle field
names; DocString annotations on some wires, nodes and ports, dont-touches
on others; one NoDedup copy in two leaf classes, a dedup group splitting one
middle class, public copies (one class with one, one with two), and two
classes of property classes with one object each in the top. With --checks
it ends in FileCheck lines counting the modules and classes that survive
deduplication and its hierarchical paths. Without --dedup the text is as
before, byte for byte.

With --dead-code N the circuit also carries what inter-module dead code
elimination removes, in N * SCALE groups of private modules below the top
(dead_code_part): each group module has a dead input, an output nobody
reads, an output driven by a constant (forwarded to the instance), a dead
instance of a leaf module and a chain of three empty modules; the top reads
the group's live output and its constant through named nodes. Without it
the text is as before, byte for byte.

With --probes MODE the circuit also carries probe hierarchies next to the
top (probe_hierarchies): chains of modules nine levels deep under a public
root, probes sent at every level, forwarded up and read at every level
(sub-references of bundles and vectors among them), an external module's
probe port and, with MODE xmr, forces and a memory debug port. The header
line and --stats then also give the number of hierarchical paths reference
lowering makes of them. Without it the text is as before, byte for byte.

With --constants the circuit also carries constants that cross module
boundaries (see constant_modules): chains of CONST_DEPTH private modules,
round(CONST_CHAINS * SCALE) of them (at least one), each module instantiating
the next. A constant and a bundle field flow down every chain from the top,
the ends make new constants that flow back up through folds, and at every
level a new constant enters a bundle field. The head of each chain also
instantiates a module three times with the same constant and another twice
with different ones. A non-constant value from the top's input "kin"
travels the chains beside them, and the top's output "kout" reads all
results. Without it the text is as before, byte for byte.

With --layers the circuit is a different one, for the layer passes: SCALE *
400 modules (at least 8) in a DAG below the top, layers three deep (bind
and inline), an enable and a disable list; every module holds nested layer
blocks, two blocks of one layer, a block of the disabled layer with an
instance of a module enabled only under it, a block of the enabled layer,
logic that only the blocks read and logic that nothing reads, a probe port
coloured with a layer, leaf instances inside blocks, and now and then an
instance of an external module with known layers. A further block reads
every kind of outside value layer lowering captures: a port, an instance's
output and input, a register, an expression, a zero-width wire, a child's
probe, a forced wire and a format string; now and then a module with
domains crossing a bind block (an input domain port, an outside anonymous
domain, an output domain driven inside) and a bundle with a flipped field
read inside. Without --layers the text is as before, byte for byte.

Every width follows from the known widths of the top module's inputs, the
constants and the memories: each value's width stays bounded (values whose
width could grow past CAP bits are cut back with pad + bits), and every
register's feedback path goes through such a cut, so width inference settles.

Adding a construct: write a `stmt_*` method on ModuleGen that emits it and
puts the values it defines into the pools, give it a weight in
ModuleGen.statements() behind an option (off by default when it would change
the circuit older results were measured on), and add its targets to
`self.targets` if annotations may name it.
"""

import argparse
import random
import sys

CAP = 32     # no value in a pool is wider than this
NORM = 16    # width a too-wide value is cut back to
CHAIN_MODULES = 4  # modules that get a long chain with --chains
PROBE_DEPTH = 9    # levels of each probe hierarchy with --probes
CONST_CHAINS = 50  # chains of constant-carrying modules per unit of SCALE
CONST_DEPTH = 50   # modules in each such chain
FIXED_WIDTH = {"eq", "neq", "lt", "leq", "gt", "geq", "andr", "orr", "xorr",
               "bits", "head"}


class Val:
    """A value in the generated text: its SSA name, signedness ('U' or 'S'),
    declared width (None when unknown), an upper bound on the width it will
    be inferred to, and whether that width depends on an instance output
    (`up`)."""

    __slots__ = ("name", "kind", "width", "ub", "up")

    def __init__(self, name, kind, width, ub, up=False):
        self.name, self.kind, self.width, self.ub, self.up = name, kind, width, ub, up

    @property
    def ty(self):
        return "!firrtl." + ground(self.kind, self.width)


def ground(kind, width):
    base = "UInt" if kind == "U" else "SInt"
    return base if width is None else f"{base}<{width}>"


def both(a, b, f):
    """Known result width from two known operand widths, else None."""
    return None if a is None or b is None else f(a, b)


def one(a, f):
    return None if a is None else f(a)


class Port:
    """A module port: direction, name, type text (without `!firrtl.`) and the
    shape the generator uses to drive and read it."""

    def __init__(self, direction, name, shape):
        self.direction, self.name, self.shape = direction, name, shape

    @property
    def ty(self):
        return "!firrtl." + shape_text(self.shape)


# Shapes: ("U", width) / ("S", width) ground; ("clock",); ("reset",) for
# UInt<1>; ("abstract",) for Reset; ("async",) for AsyncReset;
# ("bundle", [(field, flip, shape)]); ("vec", n, shape); ("const", width)
# for a const UInt; ("open", width) for an open bundle of a UInt field x and
# a probe p of it (--type-constructs).
def shape_text(shape):
    tag = shape[0]
    if tag in ("U", "S"):
        return ground(tag, shape[1])
    if tag == "clock":
        return "Clock"
    if tag == "reset":
        return "UInt<1>"
    if tag == "abstract":
        return "Reset"
    if tag == "async":
        return "AsyncReset"
    if tag == "bundle":
        fields = ", ".join(("flip " if flip else "") + f"{name}: {shape_text(s)}"
                           for name, flip, s in shape[1])
        return f"Bundle<{fields}>"
    if tag == "vec":
        return f"Vec<{shape[1]}, {shape_text(shape[2])}>"
    if tag == "const":
        return f"const.UInt<{shape[1]}>"
    if tag == "open":
        return f"OpenBundle<x: UInt<{shape[1]}>, p: Probe<UInt<{shape[1]}>>>"
    raise ValueError(shape)


class Module:
    def __init__(self, index, name):
        self.index = index
        self.name = name
        self.ports = []
        self.children = []      # (instance name, child module)
        self.targets = []       # reference targets annotations may name
        self.wire_targets = []  # named UInt wires (wiring sources)
        self.single = index == 0  # reached by exactly one instance path
        self.sinks = []         # wiring sink wires to declare: (name, pin)
        self.sources = []       # wiring source wires to declare: (name, pin)
        self.faults = 0         # undriven wires of unknown width to declare
        self.chain = 0          # operations of a long combinational chain (--chains)


class ModuleGen:
    """Emits the body of one module."""

    def __init__(self, gen, mod, budget):
        self.gen = gen
        self.opts = gen.opts
        self.rng = gen.rng
        self.mod = mod
        self.budget = budget
        self.out = []
        self.ops = 0
        self.ssa = 0
        self.names = 0
        self.indent = "    "
        self.pools = {"U": [], "S": []}
        self.async_reset = None
        self.clock = None
        self.reset = None
        self.reset_ports = {}     # abstract reset networks: name -> (value, type)
        self.reset_wire = None    # a Reset wire driven from the "ar" network
        self.pending_sinks = []  # sink fields of ports driven at the end
        self.chain_end = None     # the end of the long chain, read by every output

    # -- emission helpers -------------------------------------------------
    def emit(self, text, ops=1):
        self.out.append(self.indent + text)
        self.ops += ops

    def fresh(self):
        self.ssa += 1
        return f"%v{self.ssa}"

    def fresh_name(self, prefix):
        self.names += 1
        return f"{prefix}{self.names}"

    def add(self, v):
        self.pools[v.kind].append(v)
        return v

    def pick(self, kind):
        pool = self.pools[kind]
        # Prefer recent values so that expressions form deep chains, with an
        # occasional value from anywhere in the module.
        if self.rng.random() < 0.7:
            return pool[-1 - min(len(pool) - 1, int(self.rng.expovariate(0.3)))]
        return self.rng.choice(pool)

    def constant(self, kind, width):
        v = self.fresh()
        if kind == "U":
            value = self.rng.randrange(1 << width)
        else:
            value = self.rng.randrange(-(1 << (width - 1)), 1 << (width - 1))
        self.emit(f"{v} = firrtl.constant {value} : !firrtl.{ground(kind, width)}")
        return Val(v, kind, width, width)

    # -- primitive operations ---------------------------------------------
    def prim(self, op, operands, kind, width, ub, params=""):
        v = self.fresh()
        args = ", ".join(o.name for o in operands)
        types = ", ".join(o.ty for o in operands)
        # A result of fixed width depends on no operand's width.
        fixed = op in FIXED_WIDTH
        res = Val(v, kind, width, ub, not fixed and any(o.up for o in operands))
        self.emit(f"{v} = firrtl.{op} {args}{params} : ({types}) -> {res.ty}")
        return res

    def binary(self, a, b):
        """A random binary operation of two values of the same kind."""
        k = a.kind
        op = self.rng.choice(("add", "sub", "mul", "and", "or", "xor", "cat",
                              "mux", "add", "xor", "mux", "cmp"))
        if op == "cmp":
            op = self.rng.choice(("eq", "neq", "lt", "leq", "gt", "geq"))
        if op in ("add", "sub"):
            f = lambda x, y: max(x, y) + 1
            return self.prim(op, [a, b], k, both(a.width, b.width, f), f(a.ub, b.ub))
        if op == "mul":
            f = lambda x, y: x + y
            return self.prim(op, [a, b], k, both(a.width, b.width, f), f(a.ub, b.ub))
        if op in ("and", "or", "xor"):
            return self.prim(op, [a, b], "U", both(a.width, b.width, max), max(a.ub, b.ub))
        if op == "cat":
            f = lambda x, y: x + y
            return self.prim(op, [a, b], "U", both(a.width, b.width, f), f(a.ub, b.ub))
        if op == "mux":
            c = self.condition()
            v = self.fresh()
            res = Val(v, k, both(a.width, b.width, max), max(a.ub, b.ub), a.up or b.up)
            self.emit(f"{v} = firrtl.mux {c.name}, {a.name}, {b.name} : "
                      f"({c.ty}, {a.ty}, {b.ty}) -> {res.ty}")
            return res
        return self.prim(op, [a, b], "U", 1, 1)

    def unary(self, a):
        k = a.kind
        op = self.rng.choice(("not", "andr", "orr", "xorr", "neg", "cvt", "pad",
                              "shl", "shr", "as", "head", "tail"))
        if op == "not":
            return self.prim(op, [a], "U", a.width, a.ub)
        if op in ("andr", "orr", "xorr"):
            return self.prim(op, [a], "U", 1, 1)
        if op == "neg":
            return self.prim(op, [a], "S", one(a.width, lambda w: w + 1), a.ub + 1)
        if op == "cvt":
            d = 1 if k == "U" else 0
            return self.prim(op, [a], "S", one(a.width, lambda w: w + d), a.ub + d)
        if op == "pad":
            n = self.rng.randrange(1, 20)
            return self.prim(op, [a], k, one(a.width, lambda w: max(w, n)),
                             max(a.ub, n), f", {n}")
        if op == "shl":
            n = self.rng.randrange(1, 4)
            return self.prim(op, [a], k, one(a.width, lambda w: w + n), a.ub + n, f", {n}")
        if op == "shr":
            n = self.rng.randrange(1, 4)
            least = 1 if k == "S" else 0
            return self.prim(op, [a], k, one(a.width, lambda w: max(w - n, least)),
                             max(a.ub - n, least), f", {n}")
        if op == "as":
            if k == "U":
                return self.prim("asSInt", [a], "S", a.width, a.ub)
            return self.prim("asUInt", [a], "U", a.width, a.ub)
        # head and tail need a known lower bound on the width: pad first.
        n = self.rng.randrange(1, 9)
        p = self.prim("pad", [a], k, one(a.width, lambda w: max(w, 8)), max(a.ub, 8), ", 8")
        if op == "head":
            return self.prim("head", [p], "U", n, n, f", {n}")
        return self.prim("tail", [p], "U", one(p.width, lambda w: w - n), p.ub - n, f", {n}")

    def fit(self, v, width):
        """v cut or extended to exactly `width` bits, keeping its kind."""
        p = self.prim("pad", [v], v.kind, one(v.width, lambda w: max(w, width)),
                      max(v.ub, width), f", {width}")
        b = self.prim("bits", [p], "U", width, width, f", {width - 1}, 0")
        if v.kind == "S":
            return self.prim("asSInt", [b], "S", width, width)
        return b

    def bounded(self, v):
        return self.fit(v, NORM) if v.ub > CAP else v

    def value(self, kind):
        """A fresh expression of the given kind over values in the pools."""
        a = self.pick(kind)
        r = self.rng.random()
        if r < 0.6:
            v = self.binary(a, self.pick(kind))
        elif r < 0.9:
            v = self.unary(a)
        else:
            v = self.binary(a, self.constant(kind, self.rng.randrange(1, 9)))
        v = self.bounded(v)
        if v.kind != kind:
            v = self.prim("asSInt" if kind == "S" else "asUInt", [v], kind, v.width, v.ub)
        return v

    def condition(self):
        a = self.pick("U")
        b = self.pick("U")
        op = self.rng.choice(("eq", "neq", "lt", "leq", "gt", "geq"))
        return self.prim(op, [a, b], "U", 1, 1)

    def connect(self, dst_name, dst_ty, src):
        self.emit(f"firrtl.connect {dst_name}, {src.name} : {dst_ty}, {src.ty}")

    # -- statements ---------------------------------------------------------
    def statements(self):
        """(weight, method) of every statement kind; an option that adds a
        kind gives it a weight here (0 leaves it out)."""
        table = [
            (6, self.stmt_node),
            (3, self.stmt_wire),
            (1, self.stmt_bundle_wire),
            (1, self.stmt_vector_wire),
            (2, self.stmt_reg),
            (2, self.stmt_regreset),
            (2, self.stmt_when),
            (3 if self.opts.resets else 0, self.stmt_reset_reg),
            (1 if self.opts.resets else 0, self.stmt_reset_bundle_reg),
            (1 if self.opts.type_constructs else 0, self.stmt_match),
            (1 if self.opts.type_constructs else 0, self.stmt_nonpassive_wires),
            (1 if self.opts.type_constructs else 0, self.stmt_vb_wire),
            (1 if self.opts.type_constructs else 0, self.stmt_const),
            (1 if self.opts.type_constructs else 0, self.stmt_or_vector),
        ]
        return [(w, f) for w, f in table if w > 0]

    def stmt_node(self):
        kind = "U" if self.rng.random() < 0.75 else "S"
        v = self.value(kind)
        name = self.fresh_name("n")
        n = self.fresh()
        self.emit(f'{n} = firrtl.node "{name}" {v.name} : {v.ty}')
        self.mod.targets.append(name)
        self.add(Val(n, v.kind, v.width, v.ub, v.up))

    def stmt_wire(self):
        kind = "U" if self.rng.random() < 0.75 else "S"
        name = self.fresh_name("w")
        w = self.fresh()
        ty = "!firrtl." + ground(kind, None)
        self.emit(f'{w} = firrtl.wire "{name}" : {ty}')
        src = self.value(kind)
        self.connect(w, ty, src)
        self.mod.targets.append(name)
        if kind == "U":
            self.mod.wire_targets.append(name)
        self.add(Val(w, kind, None, src.ub, src.up))

    def stmt_bundle_wire(self):
        name = self.fresh_name("b")
        w = self.fresh()
        shape = ("bundle", [("a", False, ("U", None)), ("b", self.rng.random() < 0.5, ("S", None)),
                            ("c", False, ("vec", 2, ("U", None)))])
        ty = "!firrtl." + shape_text(shape)
        self.emit(f'{w} = firrtl.wire "{name}" : {ty}')
        self.mod.targets.append(name)
        # The leaves join the pools once all are driven: the elements of a
        # vector share one width, so one must not drive another.
        leaves = []
        for field, _, fshape in shape[1]:
            self.mod.targets.append(f"{name}.{field}")
            ftext = "!firrtl." + shape_text(fshape)
            f = self.fresh()
            self.emit(f"{f} = firrtl.subfield {w}[{field}] : ({ty}) -> {ftext}")
            if fshape[0] == "vec":
                for i in range(fshape[1]):
                    e = self.fresh()
                    etext = "!firrtl." + shape_text(fshape[2])
                    self.emit(f"{e} = firrtl.subindex {f}[{i}] : ({ftext}) -> {etext}")
                    src = self.value("U")
                    self.connect(e, etext, src)
                    leaves.append(Val(e, "U", None, src.ub, src.up))
            else:
                src = self.value(fshape[0])
                self.connect(f, ftext, src)
                leaves.append(Val(f, fshape[0], None, src.ub, src.up))
        ub = max(v.ub for v in leaves)
        up = any(v.up for v in leaves)
        for v in leaves:
            v.ub, v.up = ub, up
            self.add(v)

    def stmt_vector_wire(self):
        name = self.fresh_name("vw")
        w = self.fresh()
        n = self.rng.randrange(2, 5)
        kind = "U" if self.rng.random() < 0.75 else "S"
        ty = f"!firrtl.Vec<{n}, {ground(kind, None)}>"
        ety = "!firrtl." + ground(kind, None)
        self.emit(f'{w} = firrtl.wire "{name}" : {ty}')
        self.mod.targets.append(name)
        elems = []
        for i in range(n):
            e = self.fresh()
            self.emit(f"{e} = firrtl.subindex {w}[{i}] : ({ty}) -> {ety}")
            src = self.value(kind)
            self.connect(e, ety, src)
            elems.append((e, src))
        ub = max(src.ub for _, src in elems)
        up = any(src.up for _, src in elems)
        for e, _ in elems:
            self.add(Val(e, kind, None, ub, up))

    def next_value(self, reg):
        """The next value of a register: an expression over the register and
        the pools, cut back to a fixed width so the feedback settles."""
        v = self.binary(reg, self.pick(reg.kind)) if self.rng.random() < 0.7 else self.unary(reg)
        v = self.fit(v, self.rng.choice((4, 8, NORM)))
        if v.kind != reg.kind:
            v = self.prim("asSInt" if reg.kind == "S" else "asUInt", [v], reg.kind, v.width, v.ub)
        return v

    def drive_reg(self, r, ty):
        if self.rng.random() < 0.4:
            c = self.condition()
            self.emit(f"firrtl.when {c.name} : {c.ty} {{")
            self.indent += "  "
            self.connect(r.name, ty, self.next_value(r))
            self.indent = self.indent[:-2]
            self.emit("}", ops=0)
        else:
            self.connect(r.name, ty, self.next_value(r))

    def stmt_reg(self):
        kind = "U" if self.rng.random() < 0.75 else "S"
        name = self.fresh_name("r")
        r = self.fresh()
        ty = "!firrtl." + ground(kind, None)
        self.emit(f'{r} = firrtl.reg "{name}" clock {self.clock} : {ty}')
        self.mod.targets.append(name)
        reg = Val(r, kind, None, NORM)
        self.drive_reg(reg, ty)
        self.add(reg)

    def stmt_regreset(self):
        kind = "U" if self.rng.random() < 0.75 else "S"
        name = self.fresh_name("rr")
        init = self.constant(kind, self.rng.randrange(2, 9))
        if self.rng.random() < 0.3:
            if self.async_reset is None:
                self.async_reset = self.fresh()
                self.emit(f"{self.async_reset} = firrtl.asAsyncReset {self.reset} : "
                          "(!firrtl.UInt<1>) -> !firrtl.AsyncReset")
            reset, rty = self.async_reset, "!firrtl.AsyncReset"
        else:
            reset, rty = self.reset, "!firrtl.UInt<1>"
        r = self.fresh()
        ty = "!firrtl." + ground(kind, None)
        self.emit(f'{r} = firrtl.regreset "{name}" clock {self.clock} reset {reset} '
                  f"init {init.name} : {rty}, {init.ty} -> {ty}")
        self.mod.targets.append(name)
        reg = Val(r, kind, None, NORM)
        self.drive_reg(reg, ty)
        self.add(reg)

    def network_reset(self):
        """A reset of one of the abstract reset networks (--resets): the
        module's "ar" or "sr" port, or a Reset wire driven from "ar"."""
        name = self.rng.choice(("ar", "sr", "ar"))
        value, ty = self.reset_ports[name]
        if name == "ar" and self.rng.random() < 0.3:
            if self.reset_wire is None:
                w = self.fresh()
                self.emit(f'{w} = firrtl.wire "{self.fresh_name("rw")}" : !firrtl.Reset')
                self.emit(f"firrtl.connect {w}, {value} : !firrtl.Reset, {ty}")
                self.reset_wire = w
            return self.reset_wire, "!firrtl.Reset"
        return value, ty

    def stmt_reset_reg(self):
        """A register reset by an abstract reset network (--resets)."""
        kind = "U" if self.rng.random() < 0.75 else "S"
        name = self.fresh_name("ar")
        init = self.constant(kind, self.rng.randrange(2, 9))
        reset, rty = self.network_reset()
        r = self.fresh()
        ty = "!firrtl." + ground(kind, None)
        self.emit(f'{r} = firrtl.regreset "{name}" clock {self.clock} reset {reset} '
                  f"init {init.name} : {rty}, {init.ty} -> {ty}")
        self.mod.targets.append(name)
        reg = Val(r, kind, None, NORM)
        self.drive_reg(reg, ty)
        self.add(reg)

    def stmt_reset_bundle_reg(self):
        """A bundle register reset by an abstract reset network (--resets),
        with its reset value from a wire of constants."""
        name = self.fresh_name("br")
        fields = (("a", "U"), ("b", "S"))
        shape = ("bundle", [(f, False, (k, 8)) for f, k in fields])
        ty = "!firrtl." + shape_text(shape)
        init = self.fresh()
        self.emit(f'{init} = firrtl.wire "{name}_init" : {ty}')
        for f, k in fields:
            sub = self.fresh()
            self.emit(f"{sub} = firrtl.subfield {init}[{f}] : ({ty}) -> !firrtl.{ground(k, 8)}")
            self.connect(sub, "!firrtl." + ground(k, 8), self.constant(k, 8))
        reset, rty = self.network_reset()
        r = self.fresh()
        self.emit(f'{r} = firrtl.regreset "{name}" clock {self.clock} reset {reset} '
                  f"init {init} : {rty}, {ty} -> {ty}")
        self.mod.targets.append(name)
        for f, k in fields:
            sub = self.fresh()
            fty = "!firrtl." + ground(k, 8)
            self.emit(f"{sub} = firrtl.subfield {r}[{f}] : ({ty}) -> {fty}")
            leaf = Val(sub, k, 8, 8)
            nxt = self.fit(self.value(k), 8) if self.rng.random() < 0.5 else self.next_value(leaf)
            if nxt.kind != k:
                nxt = self.prim("asSInt" if k == "S" else "asUInt", [nxt], k, nxt.width, nxt.ub)
            self.connect(sub, fty, nxt)
            self.add(leaf)

    def stmt_when(self):
        """A wire with a default and a when/else that overrides it, with
        nodes local to each branch."""
        kind = "U" if self.rng.random() < 0.75 else "S"
        name = self.fresh_name("m")
        w = self.fresh()
        ty = "!firrtl." + ground(kind, None)
        self.emit(f'{w} = firrtl.wire "{name}" : {ty}')
        default = self.value(kind)
        self.connect(w, ty, default)
        ub, up = default.ub, default.up
        c = self.condition()
        self.emit(f"firrtl.when {c.name} : {c.ty} {{")
        branches = 2 if self.rng.random() < 0.6 else 1
        for branch in range(branches):
            if branch:
                self.emit("} else {", ops=0)
            self.indent += "  "
            saved = {k: len(p) for k, p in self.pools.items()}
            for _ in range(self.rng.randrange(0, 3)):
                v = self.value(kind)
                n = self.fresh()
                self.emit(f'{n} = firrtl.node "{self.fresh_name("t")}" {v.name} : {v.ty}')
                self.add(Val(n, kind, v.width, v.ub, v.up))
            src = self.value(kind)
            ub, up = max(ub, src.ub), up or src.up
            self.connect(w, ty, src)
            # Values of a branch are not visible after it.
            for k, p in self.pools.items():
                del p[saved[k]:]
            self.indent = self.indent[:-2]
        self.emit("}", ops=0)
        self.mod.targets.append(name)
        self.add(Val(w, kind, None, ub, up))

    # -- type constructs (--type-constructs) ------------------------------
    def stmt_match(self):
        """An enum wire of two variants, one chosen under a condition, read
        through a match into a UInt<8> wire."""
        ety = "!firrtl.Enum<A: UInt<8>, B: UInt<4>>"
        e = self.fresh()
        self.emit(f'{e} = firrtl.wire "{self.fresh_name("e")}" : {ety}')
        a = self.fit(self.value("U"), 8)
        ca = self.fresh()
        self.emit(f"{ca} = firrtl.enumcreate {a.name}, 0 : ({a.ty}) -> {ety}")
        self.emit(f"firrtl.connect {e}, {ca} : {ety}, {ety}")
        c = self.condition()
        b = self.fit(self.value("U"), 4)
        self.emit(f"firrtl.when {c.name} : {c.ty} {{")
        cb = self.fresh()
        self.emit(f"  {cb} = firrtl.enumcreate {b.name}, 1 : ({b.ty}) -> {ety}")
        self.emit(f"  firrtl.connect {e}, {cb} : {ety}, {ety}")
        self.emit("}", ops=0)
        w = self.fresh()
        self.emit(f'{w} = firrtl.wire "{self.fresh_name("mw")}" : !firrtl.UInt<8>')
        self.connect(w, "!firrtl.UInt<8>", self.fit(self.value("U"), 8))
        pa, pb, x = self.fresh(), self.fresh(), self.fresh()
        self.emit(f"firrtl.match {e} : {ety} {{")
        self.emit(f"  case A({pa}) {{", ops=0)
        self.emit(f"    firrtl.connect {w}, {pa} : !firrtl.UInt<8>, !firrtl.UInt<8>")
        self.emit("  }", ops=0)
        self.emit(f"  case B({pb}) {{", ops=0)
        self.emit(f"    {x} = firrtl.pad {pb}, 8 : (!firrtl.UInt<4>) -> !firrtl.UInt<8>")
        self.emit(f"    firrtl.connect {w}, {x} : !firrtl.UInt<8>, !firrtl.UInt<8>")
        self.emit("  }", ops=0)
        self.emit("}", ops=0)
        self.add(Val(w, "U", 8, 8))

    def stmt_nonpassive_wires(self):
        """Two wires of a bundle with a flipped field: the first drives the
        second's field a and the second the first's field b through one bulk
        connect."""
        ty = "!firrtl.Bundle<a: UInt<8>, flip b: UInt<8>>"
        u8 = "!firrtl.UInt<8>"
        w1, w2 = self.fresh(), self.fresh()
        self.emit(f'{w1} = firrtl.wire "{self.fresh_name("np")}" : {ty}')
        self.emit(f'{w2} = firrtl.wire "{self.fresh_name("np")}" : {ty}')
        a1, b2 = self.fresh(), self.fresh()
        self.emit(f"{a1} = firrtl.subfield {w1}[a] : ({ty}) -> {u8}")
        self.connect(a1, u8, self.fit(self.value("U"), 8))
        self.emit(f"{b2} = firrtl.subfield {w2}[b] : ({ty}) -> {u8}")
        self.connect(b2, u8, self.fit(self.value("U"), 8))
        self.emit(f"firrtl.connect {w2}, {w1} : {ty}, {ty}")
        a2, b1 = self.fresh(), self.fresh()
        self.emit(f"{a2} = firrtl.subfield {w2}[a] : ({ty}) -> {u8}")
        self.emit(f"{b1} = firrtl.subfield {w1}[b] : ({ty}) -> {u8}")
        self.add(Val(a2, "U", 8, 8))
        self.add(Val(b1, "U", 8, 8))

    def stmt_vb_wire(self):
        """A vector-of-bundle wire initialised from an aggregate constant,
        one element overridden under a condition, read through a dynamic
        index."""
        ety = "Bundle<a: UInt<8>, b: UInt<4>>"
        ty = f"!firrtl.Vec<2, {ety}>"
        w = self.fresh()
        self.emit(f'{w} = firrtl.wire "{self.fresh_name("vb")}" : {ty}')
        k = self.fresh()
        vals = [[self.rng.randrange(256), self.rng.randrange(16)] for _ in range(2)]
        self.emit(f"{k} = firrtl.aggregateconstant {vals} : {ty}")
        self.emit(f"firrtl.connect {w}, {k} : {ty}, {ty}")
        i = self.rng.randrange(2)
        c = self.condition()
        a = self.fit(self.value("U"), 8)
        self.emit(f"firrtl.when {c.name} : {c.ty} {{")
        e, f = self.fresh(), self.fresh()
        self.emit(f"  {e} = firrtl.subindex {w}[{i}] : ({ty}) -> !firrtl.{ety}")
        self.emit(f"  {f} = firrtl.subfield {e}[a] : (!firrtl.{ety}) -> !firrtl.UInt<8>")
        self.emit(f"  firrtl.connect {f}, {a.name} : !firrtl.UInt<8>, {a.ty}")
        self.emit("}", ops=0)
        idx = self.fit(self.value("U"), 1)
        r, ra, rb = self.fresh(), self.fresh(), self.fresh()
        self.emit(f"{r} = firrtl.subaccess {w}[{idx.name}] : ({ty}, {idx.ty}) -> !firrtl.{ety}")
        self.emit(f"{ra} = firrtl.subfield {r}[a] : (!firrtl.{ety}) -> !firrtl.UInt<8>")
        self.emit(f"{rb} = firrtl.subfield {r}[b] : (!firrtl.{ety}) -> !firrtl.UInt<4>")
        self.add(Val(ra, "U", 8, 8))
        self.add(Val(rb, "U", 4, 4))

    def stmt_const(self):
        """A const constant read through a const cast."""
        width = self.rng.randrange(2, 9)
        k, v = self.fresh(), self.fresh()
        self.emit(f"{k} = firrtl.constant {self.rng.randrange(1 << width)} : "
                  f"!firrtl.const.UInt<{width}>")
        self.emit(f"{v} = firrtl.constcast {k} : (!firrtl.const.UInt<{width}>) -> "
                  f"!firrtl.UInt<{width}>")
        self.add(Val(v, "U", width, width))

    def stmt_or_vector(self):
        """A vector built from ors of UInt<8> values, elementwise, kept in a
        node and read by element."""
        n = self.rng.randrange(2, 5)
        ors = []
        for _ in range(n):
            a = self.fit(self.value("U"), 8)
            b = self.fit(self.value("U"), 8)
            ors.append(self.prim("or", [a, b], "U", 8, 8))
        ty = f"!firrtl.Vec<{n}, UInt<8>>"
        v, node = self.fresh(), self.fresh()
        self.emit(f"{v} = firrtl.vectorcreate {', '.join(o.name for o in ors)} : "
                  f"({', '.join(o.ty for o in ors)}) -> {ty}")
        self.emit(f'{node} = firrtl.node "{self.fresh_name("ov")}" {v} : {ty}')
        e = self.fresh()
        self.emit(f"{e} = firrtl.subindex {node}[{self.rng.randrange(n)}] : ({ty}) -> !firrtl.UInt<8>")
        self.add(Val(e, "U", 8, 8))

    def stmt_instance(self, iname, child):
        results = []
        sig = []
        for p in child.ports:
            v = f"%{iname}.{p.name}"
            results.append(v)
            sig.append(f"{p.direction} {p.name}: {p.ty}")
        self.emit(f'{", ".join(results)} = firrtl.instance "{iname}" @{child.name}({", ".join(sig)})')
        outs = []
        for p, v in zip(child.ports, results):
            if p.name == "clock":
                self.emit(f"firrtl.connect {v}, {self.clock} : !firrtl.Clock, !firrtl.Clock")
            elif p.name == "reset":
                self.emit(f"firrtl.connect {v}, {self.reset} : !firrtl.UInt<1>, !firrtl.UInt<1>")
            elif p.name in self.reset_ports:
                value, ty = self.reset_ports[p.name]
                self.emit(f"firrtl.connect {v}, {value} : {p.ty}, {ty}")
            else:
                outs.extend(self.port_use(v, p.shape, p.direction == "input", cut=True))
        # Child outputs join the pools after all inputs are driven, so no
        # input of an instance depends on its own outputs.
        for val in outs:
            self.add(val)

    def stmt_chain(self, length):
        """A combinational chain of `length` operations (--chains): each step
        reads the one before and a value from the pools, now and then through
        a node or a wire. Its values stay out of the pools; the module's
        outputs read its end."""
        start = self.ops
        cur = self.pick("U")
        while self.ops - start < length:
            r = self.rng.random()
            if r < 0.1:
                n = self.fresh()
                self.emit(f'{n} = firrtl.node "{self.fresh_name("cn")}" {cur.name} : {cur.ty}')
                cur = Val(n, cur.kind, cur.width, cur.ub, cur.up)
            elif r < 0.15:
                w = self.fresh()
                self.emit(f'{w} = firrtl.wire "{self.fresh_name("cw")}" : !firrtl.UInt')
                self.connect(w, "!firrtl.UInt", cur)
                cur = Val(w, "U", None, cur.ub, cur.up)
            else:
                if r < 0.75:
                    cur = self.binary(cur, self.pick("U"))
                else:
                    cur = self.unary(cur)
                cur = self.bounded(cur)
                if cur.kind != "U":
                    cur = self.prim("asUInt", [cur], "U", cur.width, cur.ub)
        self.chain_end = cur

    def with_chain(self, src):
        """src combined with the end of the module's long chain, same kind."""
        c = self.chain_end
        if src.kind == "S":
            src = self.prim("asUInt", [src], "U", src.width, src.ub)
            v = self.prim("xor", [src, c], "U", both(src.width, c.width, max), max(src.ub, c.ub))
            return self.prim("asSInt", [v], "S", v.width, v.ub)
        return self.prim("xor", [src, c], "U", both(src.width, c.width, max), max(src.ub, c.ub))

    def port_use(self, v, shape, sink, cut=False):
        """Drives the sink leaves of a port value (an instance input or a
        module output) and returns its source leaves (instance outputs) as
        Vals.

        Widths flow down through instance inputs and up through instance
        outputs; a width that went up and then down again could come back to
        where it started (one module's output feeding an input of the same
        module, also through other modules), a cycle the width solver's
        conservative cycle check may refuse. So with `cut`, an instance input
        whose width depends on an instance output gets a fixed width."""
        tag = shape[0]
        if tag in ("U", "S"):
            if sink:
                src = self.value(tag)
                if cut and src.up:
                    src = self.fit(src, NORM)
                if not cut and self.chain_end is not None:
                    src = self.with_chain(src)
                self.connect(v, "!firrtl." + shape_text(shape), src)
                return []
            return [Val(v, tag, shape[1], CAP, True)]
        ty = "!firrtl." + shape_text(shape)
        if tag == "const":
            # Only an instance input: a const port is driven by a constant.
            k = self.fresh()
            self.emit(f"{k} = firrtl.constant {self.rng.randrange(1 << shape[1])} : {ty}")
            self.emit(f"firrtl.connect {v}, {k} : {ty}, {ty}")
            return []
        if tag == "open":
            return self.open_use(v, shape[1], sink)
        found = []
        if tag == "bundle":
            for field, flip, fshape in shape[1]:
                f = self.fresh()
                self.emit(f"{f} = firrtl.subfield {v}[{field}] : ({ty}) -> !firrtl.{shape_text(fshape)}")
                found.extend(self.port_use(f, fshape, sink != flip, cut))
        elif tag == "vec":
            for i in range(shape[1]):
                e = self.fresh()
                self.emit(f"{e} = firrtl.subindex {v}[{i}] : ({ty}) -> !firrtl.{shape_text(shape[2])}")
                found.extend(self.port_use(e, shape[2], sink, cut))
        return found

    def open_use(self, v, width, sink):
        """Drives (a module output) or reads (an instance output) an open
        bundle port: its field x and its probe p of a value."""
        ty = "!firrtl." + shape_text(("open", width))
        u, p = f"!firrtl.UInt<{width}>", f"!firrtl.Probe<UInt<{width}>>"
        x, probe = self.fresh(), self.fresh()
        self.emit(f"{x} = firrtl.open.subfield {v}[x] : ({ty}) -> {u}")
        self.emit(f"{probe} = firrtl.open.subfield {v}[p] : ({ty}) -> {p}")
        if sink:
            self.connect(x, u, self.fit(self.value("U"), width))
            src, s = self.fit(self.value("U"), width), self.fresh()
            self.emit(f"{s} = firrtl.ref.send {src.name} : ({u}) -> {p}")
            self.emit(f"firrtl.ref.define {probe}, {s} : {p}")
            return []
        r = self.fresh()
        self.emit(f"{r} = firrtl.ref.resolve {probe} : ({p}) -> {u}")
        return [Val(x, "U", width, width), Val(r, "U", width, width)]

    def stmt_chirrtl_mem(self):
        name = self.fresh_name("cm")
        m = self.fresh()
        depth, width = 16, 8
        mty = f"!chirrtl.CMemory<{depth}, UInt<{width}>>"
        if self.rng.random() < 0.5:
            self.emit(f'{m} = chirrtl.combmem "{name}" : {mty}')
        else:
            self.emit(f'{m} = chirrtl.seqmem "{name}" ruw undefined : {mty}')
        self.mod.targets.append(name)
        for direction in ("write", "read"):
            d, port = self.fresh(), self.fresh()
            self.emit(f'{d}, {port} = chirrtl.memoryport "{self.fresh_name("p")}" {direction} {m} : {mty}')
            addr = self.fit(self.value("U"), 4)
            self.emit(f"chirrtl.memoryportaccess {port}[{addr.name}], {self.clock} : "
                      f"!chirrtl.CMemoryPort, {addr.ty}, !firrtl.Clock")
            if direction == "write":
                self.connect(d, f"!firrtl.UInt<{width}>", self.fit(self.value("U"), width))
            else:
                self.add(Val(d, "U", width, width))

    def stmt_firrtl_mem(self):
        name = self.fresh_name("fm")
        r, w = f"%{name}.r", f"%{name}.w"
        rty = "!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, flip data: UInt<8>>"
        wty = "!firrtl.Bundle<addr: UInt<4>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>"
        self.emit(f'{r}, {w} = firrtl.mem "{name}" depth 16 latency 1, 1 ruw undefined (r: {rty}, w: {wty})')
        self.mod.targets.append(name)
        fields = {}
        for port, pty, names in ((r, rty, ("addr", "en", "clk", "data")),
                                 (w, wty, ("addr", "en", "clk", "data", "mask"))):
            for f in names:
                ft = {"addr": "!firrtl.UInt<4>", "clk": "!firrtl.Clock", "data": "!firrtl.UInt<8>"}.get(f, "!firrtl.UInt<1>")
                v = self.fresh()
                self.emit(f"{v} = firrtl.subfield {port}[{f}] : ({pty}) -> {ft}")
                fields[port, f] = (v, ft)
        for port in (r, w):
            self.emit(f"firrtl.connect {fields[port, 'clk'][0]}, {self.clock} : !firrtl.Clock, !firrtl.Clock")
            self.connect(*fields[port, "addr"], self.fit(self.value("U"), 4))
            self.connect(*fields[port, "en"], self.condition())
        self.connect(*fields[w, "mask"], self.condition())
        self.connect(*fields[w, "data"], self.fit(self.value("U"), 8))
        v, _ = fields[r, "data"]
        self.add(Val(v, "U", 8, 8))

    def sink_wire(self, wname):
        """An undriven wire a wiring pin will drive; the body reads it."""
        w = self.fresh()
        self.emit(f'{w} = firrtl.wire "{wname}" : !firrtl.UInt')
        self.add(Val(w, "U", None, CAP, True))

    def source_wire(self, wname):
        """The wire a wiring pin reads. Its driver has a fixed width: the pin
        runs up and down the hierarchy, and its width must not depend on
        the sink's side."""
        w = self.fresh()
        self.emit(f'{w} = firrtl.wire "{wname}" : !firrtl.UInt')
        src = self.fit(self.value("U"), self.rng.choice((4, 8, NORM)))
        if self.opts.registered_wiring:
            # The sink's module may feed the source's inputs: through a
            # register the pin closes no combinational cycle.
            r = self.fresh()
            self.emit(f'{r} = firrtl.reg "{wname}_q" clock {self.clock} : !firrtl.UInt')
            self.connect(r, "!firrtl.UInt", src)
            src = Val(r, "U", None, src.ub)
        self.connect(w, "!firrtl.UInt", src)
        self.add(Val(w, "U", None, src.ub))

    # -- the module ---------------------------------------------------------
    def run(self):
        mod = self.mod
        args = []
        outputs = []
        for p in mod.ports:
            arg = f"%{p.name}"
            args.append(f"{p.direction} {arg}: {p.ty}")
            if p.name == "clock":
                self.clock = arg
            elif p.name == "reset":
                self.reset = arg
            elif p.name in ("ar", "sr"):
                self.reset_ports[p.name] = (arg, p.ty)
            elif p.name == "frst":
                pass
            elif p.direction == "input":
                for v in self.port_use_deferred(arg, p.shape, False):
                    self.add(v)
            else:
                outputs.append(p)
        public = "" if mod.index == 0 else "private "
        if self.opts.type_constructs and mod.index % 7 == 3:
            public += "scalarized "
        header = f"  firrtl.module {public}@{mod.name}({', '.join(args)}) {{"
        for name, _ in mod.sinks:
            self.sink_wire(name)
        for name, _ in mod.sources:
            self.source_wire(name)
        for _ in range(mod.faults):
            # Nothing drives it: width inference reports it.
            self.emit(f'{self.fresh()} = firrtl.wire "{self.fresh_name("undriven")}" : !firrtl.UInt')
        table = self.statements()
        total = sum(w for w, _ in table)
        children = list(mod.children)
        mems = self.gen.mems_for(mod)
        # Instances and memories are spread over the body.
        events = [("inst", c) for c in children] + [("mem", m) for m in mems]
        self.rng.shuffle(events)
        while self.ops < self.budget or events:
            if events and (self.ops >= self.budget or
                           self.rng.random() < len(events) / max(1.0, (self.budget - self.ops) / 8)):
                what, arg = events.pop()
                if what == "inst":
                    self.stmt_instance(*arg)
                elif arg == "chirrtl":
                    self.stmt_chirrtl_mem()
                else:
                    self.stmt_firrtl_mem()
                continue
            r = self.rng.random() * total
            for w, f in table:
                r -= w
                if r < 0:
                    f()
                    break
        if mod.chain:
            self.stmt_chain(mod.chain)
        for p in outputs:
            self.port_use(f"%{p.name}", p.shape, True)
        self.chain_end = None
        for v, shape in self.pending_sinks:
            self.port_use(v, shape, True)
        self.ops += 1  # the module op
        return [header] + self.out + ["  }"]

    def port_use_deferred(self, v, shape, sink):
        """Like port_use for a module input, but the sink leaves (flipped
        fields) are driven at the end of the body, once the pools hold
        values."""
        tag = shape[0]
        if tag in ("U", "S"):
            if sink:
                self.pending_sinks.append((v, shape))
                return []
            return [Val(v, tag, shape[1], CAP if shape[1] is None else shape[1])]
        ty = "!firrtl." + shape_text(shape)
        if tag == "const":
            c = self.fresh()
            self.emit(f"{c} = firrtl.constcast {v} : ({ty}) -> !firrtl.UInt<{shape[1]}>")
            return [Val(c, "U", shape[1], shape[1])]
        found = []
        if tag == "bundle":
            for field, flip, fshape in shape[1]:
                f = self.fresh()
                self.emit(f"{f} = firrtl.subfield {v}[{field}] : ({ty}) -> !firrtl.{shape_text(fshape)}")
                found.extend(self.port_use_deferred(f, fshape, sink != flip))
        elif tag == "vec":
            for i in range(shape[1]):
                e = self.fresh()
                self.emit(f"{e} = firrtl.subindex {v}[{i}] : ({ty}) -> !firrtl.{shape_text(shape[2])}")
                found.extend(self.port_use_deferred(e, shape[2], sink))
        return found


def constant_modules(scale):
    """The modules of --constants and what the top adds for them: (lines of
    the top's extra ports, lines for the top's body, module texts, number of
    operations). Deterministic in SCALE alone."""
    chains = max(1, round(CONST_CHAINS * scale))
    u8, u4, u9 = "!firrtl.UInt<8>", "!firrtl.UInt<4>", "!firrtl.UInt<9>"
    bty = "!firrtl.Bundle<x: UInt<4>, y: UInt<4>>"
    sig = (f"input a: {u8}, input v: {u8}, input b: {bty}, "
           f"output o: {u8}, output q: {u8}, output p: {bty}")
    fsig = f"input i: {u8}, output o: {u8}"
    mods, ops = [], 0

    ports_of = {sig: ["a", "v", "b", "o", "q", "p"], fsig: ["i", "o"]}

    def module(name, ports, body):
        nonlocal ops
        ops += len(body) + 1
        args = ports
        for n in ports_of[ports]:
            args = args.replace(f"put {n}: ", f"put %{n}: ", 1)
        mods.append("\n".join([f"  firrtl.module private @{name}({args}) {{"] +
                              ["    " + line for line in body] + ["  }"]))

    def fields(v, prefix):
        return [f"%{prefix}x = firrtl.subfield {v}[x] : ({bty}) -> {u4}",
                f"%{prefix}y = firrtl.subfield {v}[y] : ({bty}) -> {u4}"]

    def inst(iname, mname, ports):
        res = ", ".join(f"%{iname}.{n}" for n in ports_of[ports])
        return f'{res} = firrtl.instance "{iname}" @{mname}({ports})'

    top_body = []
    for c in range(chains):
        # The fan-out modules: F reads the same constant from all its
        # instances, G different ones.
        for kind in ("F", "G"):
            module(f"K{kind}{c}", fsig, [
                f"%one = firrtl.constant 1 : {u8}",
                f"%s = firrtl.add %i, %one : ({u8}, {u8}) -> {u9}",
                f"%t = firrtl.bits %s, 7, 0 : ({u9}) -> {u8}",
                f"firrtl.matchingconnect %o, %t : {u8}"])
        for d in range(CONST_DEPTH):
            name = f"KC{c}_{d}"
            body = fields("%b", "b")
            body += fields("%p", "p")
            body.append(f"%k = firrtl.constant {(d * 7 + c) % 16} : {u4}")
            if d == CONST_DEPTH - 1:
                # The end: a new constant goes back up.
                body += [f"%e = firrtl.constant {(c * 13 + 5) % 256} : {u8}",
                         f"%s = firrtl.xor %a, %e : ({u8}, {u8}) -> {u8}",
                         f"firrtl.matchingconnect %o, %s : {u8}",
                         f"firrtl.matchingconnect %q, %v : {u8}",
                         f"%z = firrtl.and %bx, %k : ({u4}, {u4}) -> {u4}",
                         f"firrtl.matchingconnect %px, %z : {u4}",
                         f"firrtl.matchingconnect %py, %by : {u4}"]
                module(name, sig, body)
                continue
            body.append(inst("n", f"KC{c}_{d + 1}", sig))
            body += fields("%n.b", "nb")
            body += fields("%n.p", "np")
            body += [f"firrtl.matchingconnect %n.a, %a : {u8}",
                     f"firrtl.matchingconnect %n.v, %v : {u8}",
                     f"firrtl.matchingconnect %nbx, %bx : {u4}",
                     f"firrtl.matchingconnect %nby, %k : {u4}",
                     f"%s = firrtl.xor %n.o, %a : ({u8}, {u8}) -> {u8}",
                     f"%u = firrtl.add %n.q, %v : ({u8}, {u8}) -> {u9}",
                     f"%ub = firrtl.bits %u, 7, 0 : ({u9}) -> {u8}",
                     f"%z = firrtl.and %npx, %by : ({u4}, {u4}) -> {u4}",
                     f"firrtl.matchingconnect %px, %z : {u4}",
                     f"firrtl.matchingconnect %py, %npy : {u4}"]
            if d == 0:
                # Fan-out: equal constants into F (its output stays
                # constant, so o does), different ones into G (q reads it).
                for j in range(3):
                    body += [inst(f"f{j}", f"KF{c}", fsig),
                             f"%f{j}c = firrtl.constant {c % 100 + 7} : {u8}",
                             f"firrtl.matchingconnect %f{j}.i, %f{j}c : {u8}"]
                for j in range(2):
                    body += [inst(f"g{j}", f"KG{c}", fsig),
                             f"%g{j}c = firrtl.constant {c % 100 + 7 + j} : {u8}",
                             f"firrtl.matchingconnect %g{j}.i, %g{j}c : {u8}"]
                body += [f"%sf = firrtl.xor %s, %f0.o : ({u8}, {u8}) -> {u8}",
                         f"%sg = firrtl.xor %f1.o, %f2.o : ({u8}, {u8}) -> {u8}",
                         f"%sh = firrtl.xor %sf, %sg : ({u8}, {u8}) -> {u8}",
                         f"firrtl.matchingconnect %o, %sh : {u8}",
                         f"%qg = firrtl.xor %ub, %g0.o : ({u8}, {u8}) -> {u8}",
                         f"%qh = firrtl.xor %qg, %g1.o : ({u8}, {u8}) -> {u8}",
                         f"firrtl.matchingconnect %q, %qh : {u8}"]
            else:
                body += [f"firrtl.matchingconnect %o, %s : {u8}",
                         f"firrtl.matchingconnect %q, %ub : {u8}"]
            module(name, sig, body)
        # The top drives the head of the chain.
        h = f"kc{c}"
        top_body += [inst(h, f"KC{c}_0", sig)]
        top_body += [f"%{h}_a = firrtl.constant {(c * 3 + 1) % 256} : {u8}",
                     f"firrtl.matchingconnect %{h}.a, %{h}_a : {u8}",
                     f"firrtl.matchingconnect %{h}.v, %kin : {u8}"]
        top_body += fields(f"%{h}.b", f"{h}_b") + fields(f"%{h}.p", f"{h}_p")
        top_body += [f"%{h}_cx = firrtl.constant {c % 16} : {u4}",
                     f"%{h}_cy = firrtl.constant {(c + 3) % 16} : {u4}",
                     f"firrtl.matchingconnect %{h}_bx, %{h}_cx : {u4}",
                     f"firrtl.matchingconnect %{h}_by, %{h}_cy : {u4}",
                     f"%{h}_pp = firrtl.cat %{h}_px, %{h}_py : ({u4}, {u4}) -> {u8}",
                     f"%{h}_r0 = firrtl.xor %{h}.o, %{h}.q : ({u8}, {u8}) -> {u8}",
                     f"%{h}_r = firrtl.xor %{h}_r0, %{h}_pp : ({u8}, {u8}) -> {u8}"]
    # kout reads every chain's result.
    acc = "%kc0_r"
    for c in range(1, chains):
        top_body.append(f"%kacc{c} = firrtl.xor {acc}, %kc{c}_r : ({u8}, {u8}) -> {u8}")
        acc = f"%kacc{c}"
    top_body.append(f"firrtl.matchingconnect %kout, {acc} : {u8}")
    ops += len(top_body)
    ports = [f"input %kin: {u8}", f"output %kout: {u8}"]
    return ports, top_body, mods, ops


def dead_code_part(groups, seed):
    """The --dead-code construct: (lines for the top's body, module texts,
    operation count). Group g is a private module DCg reading the top's in0
    (UInt<8>): its input `unused` feeds only a droppable node, its output
    `dead_o` is read by no one, its output `k` is a constant and `o` is live.
    DCg holds a dead instance of the leaf DLg (whose logic nothing reads) and
    of the first of three nested empty modules DEg_0 .. DEg_2."""
    rng = random.Random(seed * 7919 + 17)
    top, mods, ops = [], [], 0
    for g in range(groups):
        c = rng.randrange(1, 200)
        i = f"%dc{g}"
        top += [
            f'    {i}.a, {i}.unused, {i}.o, {i}.dead_o, {i}.k = firrtl.instance "dc{g}" @DC{g}('
            f"input a: !firrtl.UInt<8>, input unused: !firrtl.UInt<8>, output o: !firrtl.UInt<8>, "
            f"output dead_o: !firrtl.UInt<8>, output k: !firrtl.UInt<8>)",
            f"    firrtl.matchingconnect {i}.a, %in0 : !firrtl.UInt<8>",
            f"    firrtl.matchingconnect {i}.unused, %in0 : !firrtl.UInt<8>",
            f'    %dc{g}_o = firrtl.node "dc{g}_o" {i}.o : !firrtl.UInt<8>',
            f'    %dc{g}_k = firrtl.node "dc{g}_k" {i}.k : !firrtl.UInt<8>',
        ]
        ops += 5
        mods += [
            f"  firrtl.module private @DC{g}(input %a: !firrtl.UInt<8>, input %unused: !firrtl.UInt<8>, "
            f"output %o: !firrtl.UInt<8>, output %dead_o: !firrtl.UInt<8>, output %k: !firrtl.UInt<8>) {{",
            f"    %s = firrtl.xor %a, %unused : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>",
            f'    %n = firrtl.node "n" %s droppable : !firrtl.UInt<8>',
            f"    firrtl.matchingconnect %dead_o, %s : !firrtl.UInt<8>",
            f"    %c = firrtl.constant {c} : !firrtl.UInt<8>",
            f"    firrtl.matchingconnect %k, %c : !firrtl.UInt<8>",
            f"    %not = firrtl.not %a : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
            f"    firrtl.matchingconnect %o, %not : !firrtl.UInt<8>",
            f'    %l.x = firrtl.instance "l" @DL{g}(input x: !firrtl.UInt<8>)',
            f"    firrtl.matchingconnect %l.x, %a : !firrtl.UInt<8>",
            f'    firrtl.instance "e" @DE{g}_0()',
            "  }",
            f"  firrtl.module private @DL{g}(input %x: !firrtl.UInt<8>) {{",
            f"    %y = firrtl.add %x, %x : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<9>",
            f'    %w = firrtl.wire "w" droppable : !firrtl.UInt<9>',
            f"    firrtl.matchingconnect %w, %y : !firrtl.UInt<9>",
            "  }",
        ]
        ops += 11 + 4
        for d in range(3):
            inner = [f'    firrtl.instance "e" @DE{g}_{d + 1}()'] if d < 2 else []
            mods += [f"  firrtl.module private @DE{g}_{d}() {{"] + inner + ["  }"]
            ops += 1 + len(inner)
    return top, mods, ops


class CircuitGen:
    def __init__(self, opts):
        self.opts = opts
        self.rng = random.Random(opts.seed)
        self.annotations = []

    def mems_for(self, mod):
        return self.mem_plan.get(mod.index, [])

    def plan(self):
        o = self.opts
        rng = self.rng
        n = max(3, round(o.modules * o.scale))
        mods = [Module(0, "Top")] + [Module(i, f"M{i}") for i in range(1, n)]
        # Ports. The top's inputs have known widths: every other width
        # follows from them.
        for m in mods:
            m.ports.append(Port("input", "clock", ("clock",)))
            m.ports.append(Port("input", "reset", ("reset",)))
            top = m.index == 0
            if o.resets:
                # Two abstract reset networks through every instance, decided
                # at the top: "ar" asynchronous, "sr" synchronous. The top's
                # "frst" roots the full-reset domain.
                m.ports.append(Port("input", "ar", ("async",) if top else ("abstract",)))
                m.ports.append(Port("input", "sr", ("reset",) if top else ("abstract",)))
                if top:
                    m.ports.append(Port("input", "frst", ("async",)))
            for i in range(rng.randrange(2, 5)):
                m.ports.append(Port("input", f"in{i}", ("U", 8 if top else None)))
            m.ports.append(Port("input", "sin", ("S", 8 if top else None)))
            if not top and rng.random() < 0.5:
                m.ports.append(Port("input", "io", ("bundle", [
                    ("a", False, ("U", None)), ("b", True, ("U", None)), ("c", False, ("S", None))])))
            if not top and rng.random() < 0.4:
                m.ports.append(Port("input", "vin", ("vec", 2, ("U", None))))
            for i in range(rng.randrange(1, 4)):
                m.ports.append(Port("output", f"out{i}", ("U", None)))
            m.ports.append(Port("output", "sout", ("S", None)))
            if rng.random() < 0.3:
                m.ports.append(Port("output", "vout", ("vec", 2, ("S", None))))
            if o.type_constructs and not top and rng.random() < 0.35:
                m.ports.append(Port("input", "kin", ("const", 8)))
                m.ports.append(Port("input", "vb", ("vec", 2, ("bundle", [
                    ("x", False, ("U", None)), ("y", True, ("U", None))]))))
                m.ports.append(Port("output", "ob", ("open", 8)))
            m.targets.extend(p.name for p in m.ports
                             if p.name not in ("clock", "reset", "ar", "sr", "frst", "ob"))
        # The DAG: every module but the top has a first parent among the
        # modules just before it; further instances come from anywhere above.
        # Wiring ends lie in modules on a unique instance path: the first
        # ones get a parent of that kind, and none gets further instances.
        pairs = max(1, round(o.wiring * max(o.scale, 0.34))) if o.wiring else 0
        want_single = 2 * pairs + 2
        window = max(4, n // 20)
        singles = 0
        for j in range(1, n):
            lo = max(0, j - window)
            if singles < want_single:
                single_parents = [p for p in range(lo, j) if mods[p].single]
                if single_parents:
                    p = rng.choice(single_parents)
                    mods[j].single = True
                    singles += 1
                    mods[p].children.append(j)
                    continue
            p = rng.randrange(lo, j)
            mods[p].children.append(j)
        extra = round(n * o.fanout)
        for _ in range(extra):
            j = rng.randrange(2, n)
            if mods[j].single:
                continue
            p = rng.randrange(max(0, j - 4 * window), j)
            mods[p].children.append(j)
        for m in mods:
            m.children = [(f"i{k}", mods[c]) for k, c in enumerate(sorted(m.children))]
        self.mods = mods
        # Wiring pairs between modules of unique path.
        singles = [m for m in mods if m.single and m.index != 0]
        self.pins = []
        if len(singles) >= 2:
            for k in range(pairs):
                src, snk = rng.sample(singles, 2)
                pin = f"pin{k}"
                src.sources.append((f"{pin}_src", pin))
                snk.sinks.append((f"{pin}_sink", pin))
                self.pins.append((pin, src, snk))
        # Width faults, each in its own module where there are enough.
        for k in range(o.width_errors):
            mods[1 + (k * 7919) % (n - 1)].faults += 1
        # Long chains (--chains) in a fixed number of modules spread over the
        # DAG, so the circuit stays linear in SCALE.
        if o.chains:
            for k in range(CHAIN_MODULES):
                mods[k * n // CHAIN_MODULES].chain = max(1, round(o.chains * o.scale))
        # Memories: a few per circuit, in modules spread over the DAG.
        self.mem_plan = {}
        if o.memories:
            count = max(2, round(o.memories * o.scale))
            # With --single-path-memories only modules of one instance path
            # hold memories, so every memory has as many instance paths as
            # there are memories of its shape (metadata lists each path).
            holders = [m.index for m in mods if m.single and m.index != 0]
            for k in range(count):
                if o.single_path_memories and holders:
                    m = rng.choice(holders)
                else:
                    m = rng.randrange(1, n)
                # Vector-of-bundle conversion takes no CHIRRTL: with
                # --type-constructs every memory is a firrtl.mem.
                chirrtl = k % 2 == 0 and not o.type_constructs
                self.mem_plan.setdefault(m, []).append("chirrtl" if chirrtl else "firrtl")

    def annotate(self, total_ops):
        o = self.opts
        rng = self.rng
        annos = []
        for pin, src, snk in self.pins:
            annos.append(f'{{class = "firrtl.passes.wiring.SourceAnnotation", '
                         f'target = "~Top|{src.name}>{pin}_src", pin = "{pin}"}}')
            annos.append(f'{{class = "firrtl.passes.wiring.SinkAnnotation", '
                         f'target = "~Top|{snk.name}>{pin}_sink", pin = "{pin}"}}')
        if o.resets:
            annos.append('{class = "norvex.FullResetAnnotation", target = "~Top|Top>frst", '
                         'resetType = "async"}')
            # A subtree out of the full reset: a module with children, a
            # third of the way down the DAG. Modules below it that are also
            # reached from elsewhere stay in the domain.
            parents = [m for m in self.mods[1:] if m.children]
            if parents:
                m = parents[len(parents) // 3]
                annos.append(f'{{class = "norvex.ExcludeFromFullResetAnnotation", '
                             f'target = "~Top|{m.name}"}}')
        if o.anno_every <= 0:
            return annos
        want = total_ops // o.anno_every
        with_targets = [m for m in self.mods if m.targets]
        parents = [m for m in self.mods if m.children]
        while len(annos) < want:
            r = rng.random()
            if r < 0.55:
                m = rng.choice(with_targets)
                annos.append(f'{{class = "firrtl.transforms.DontTouchAnnotation", '
                             f'target = "~Top|{m.name}>{rng.choice(m.targets)}"}}')
            elif r < 0.8:
                # A non-local dont-touch: one to three instances down from
                # some module.
                m = rng.choice(parents)
                path = m.name
                for _ in range(rng.randrange(1, 4)):
                    if not m.children:
                        break
                    iname, m = rng.choice(m.children)
                    path += f"/{iname}:{m.name}"
                if "/" not in path or not m.targets:
                    continue
                annos.append(f'{{class = "firrtl.transforms.DontTouchAnnotation", '
                             f'target = "~Top|{path}>{rng.choice(m.targets)}"}}')
            else:
                m = rng.choice(with_targets)
                target = f"~Top|{m.name}"
                if rng.random() < 0.7:
                    target += ">" + rng.choice(m.targets)
                annos.append(f'{{class = "firrtl.DocStringAnnotation", target = "{target}", '
                             f'description = "doc {len(annos)}"}}')
        return annos

    def metadata(self, bodies, annos, header):
        """Adds what the metadata pass describes (--metadata): a DUT below
        Top, retime marks, generated memory modules inside and outside the
        design (some with combinational reads), external modules with
        libraries inside, outside and under a layer, and the three list
        annotations. Returns the number of operations added."""
        rng, mods = self.rng, self.mods
        top = mods[0]
        dut = top.children[0][1] if top.children else top
        inside = [dut]
        for m in inside:
            for _, c in m.children:
                if c not in inside:
                    inside.append(c)
        index = {m.name: i for i, m in enumerate(mods)}
        # Instance paths from Top: every path of a memory is listed, so the
        # memories go where there are few.
        paths = {id(top): 1}
        for m in mods:
            for _, c in m.children:
                paths[id(c)] = paths.get(id(c), 0) + paths.get(id(m), 0)
        hosts = [m for m in inside if paths.get(id(m), 0) <= 4] or [dut]

        def add_inst(m, line):
            body = bodies[index[m.name]]
            body.insert(len(body) - 1, line)

        if dut is not top:
            annos.append(f'{{class = "varnel.enterprise.firrtl.MarkDUTAnnotation", '
                         f'target = "~Top|{dut.name}"}}')
        annos.append('{class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", '
                     'filename = "retime_modules.json"}')
        annos.append('{class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", '
                     'filename = "dut_blackboxes.json"}')
        annos.append('{class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", '
                     'filename = "testharness_blackboxes.json"}')
        for m in mods[1::8]:
            annos.append(f'{{class = "freechips.rocketchip.util.RetimeModuleAnnotation", '
                         f'target = "~Top|{m.name}"}}')
        header.append("  firrtl.layer @MetaLayer bind {}")
        ops = 1
        listed = described = 0
        for k in range(max(2, len(mods) // 10)):
            width = rng.choice((8, 16, 32, 64))
            mask = rng.choice((0, 1, 2, 4))
            rlat = 0 if k % 4 == 3 else 1
            ruw = ("undefined", "old", "new")[k % 3]
            r, w, rw = rng.choice(((1, 1, 0), (0, 0, 1), (2, 1, 0), (1, 1, 1)))
            header.append(f"  firrtl.memmodule private @MetaMem{k}() <depth {rng.choice((16, 256, 1024))}, "
                          f"width {width}, read {r}, write {w}, readwrite {rw}, readLatency {rlat}, "
                          f"writeLatency 1, maskBits {mask}, ruw {ruw}>")
            outside = k % 5 == 4 and dut is not top
            host = top if outside else rng.choice(hosts)
            add_inst(host, f'    firrtl.instance "mem{k}_ext" @MetaMem{k}()')
            ops += 2
            if rlat:
                listed += 1
                described += 0 if outside else 1
        for k in range(max(3, len(mods) // 25)):
            libs = ""
            if k % 2 == 0:
                libs = f'libraries = ["lib{k % 4}.v", "MetaBB{k % 7}"], '
                annos.append(f'{{class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", '
                             f'target = "~Top|MetaExt{k}", {libs[:-2]}}}')
            header.append(f'  firrtl.extmodule private @MetaExt{k}() attributes {{defname = "MetaBB{k % 7}"}}')
            line = f'firrtl.instance "ext{k}" @MetaExt{k}()'
            if k % 3 == 0:
                add_inst(top, "    " + line)
            elif k % 3 == 1:
                body = bodies[index[inside[k % len(inside)].name]]
                body.insert(len(body) - 1, "    firrtl.layerblock @MetaLayer {")
                body.insert(len(body) - 1, "      " + line)
                body.insert(len(body) - 1, "    }")
            else:
                add_inst(rng.choice(inside), "    " + line)
            ops += 2
        header.append(f"  // METADATA: {described} json-entries, {listed} conf-lines")
        return ops

    def run(self, out):
        o = self.opts
        self.plan()
        bodies = []
        total = 0
        for m in self.mods:
            budget = self.rng.randrange(o.body // 2, o.body * 3 // 2 + 1)
            g = ModuleGen(self, m, budget)
            bodies.append(g.run())
            total += g.ops
        if o.constants:
            ports, top_lines, const_mods, const_ops = constant_modules(o.scale)
            top = bodies[0]
            head, sep, tail = top[0].rpartition(") {")
            top[0] = head + ", " + ", ".join(ports) + sep + tail
            top[-1:-1] = ["    " + line for line in top_lines]
            bodies += [[m] for m in const_mods]
            total += const_ops
        annos = self.annotate(total)
        header = []
        if o.metadata:
            total += self.metadata(bodies, annos, header)
        dead_mods, num_mods = [], len(bodies)
        if o.dead_code:
            groups = max(1, round(o.dead_code * o.scale))
            top, dead_mods, n = dead_code_part(groups, o.seed)
            bodies[0][-1:-1] = top
            total += n
            num_mods += 5 * groups
        total += 1  # the circuit
        flags = " --resets" if o.resets else ""
        if o.chains:
            flags += f" --chains {o.chains}"
        if o.registered_wiring:
            flags += " --registered-wiring"
        if o.constants:
            flags += " --constants"
        if o.type_constructs:
            flags += " --type-constructs"
        if o.metadata:
            flags += " --metadata"
        if o.dead_code:
            flags += f" --dead-code {o.dead_code}"
        probe_lines, probe_paths = [], None
        if o.probes:
            flags += f" --probes {o.probes}"
            probe_lines, probe_ops, probe_mods, probe_paths = probe_hierarchies(o.scale, o.probes)
            total += probe_ops
            num_mods += probe_mods
        self.probe_paths = probe_paths
        out.write(f"// gen-circuit.py {o.scale:g} --seed {o.seed}{flags}: {num_mods} modules, "
                  f"{total} ops, {len(annos)} annotations"
                  + (f", {probe_paths} xmr paths" if probe_paths is not None else "") + "\n")
        if annos:
            out.write('firrtl.circuit "Top" attributes {rawAnnotations = [\n    ')
            out.write(",\n    ".join(annos))
            out.write("]} {\n")
        else:
            out.write('firrtl.circuit "Top" {\n')
        for line in header:
            out.write(line + "\n")
        for body in bodies:
            out.write("\n".join(body))
            out.write("\n")
        if dead_mods:
            out.write("\n".join(dead_mods))
            out.write("\n")
        if probe_lines:
            out.write("\n".join(probe_lines))
            out.write("\n")
        out.write("}\n")
        return total, num_mods, len(annos)


def probe_hierarchies(scale, mode):
    """The circuit part of --probes MODE: self-contained chains of modules,
    each DEPTH levels deep (one chain per 0.05 of SCALE), whose public root
    sits next to the top. Every level sends a node of its own, forwards the
    probes of its child (a vector and a bundle probe sent at the leaf, a
    read-write probe of a forceable wire and, with MODE xmr, the debug port
    of a memory) and reads them all: the child's own probe, a vector element,
    a bundle field and an element of a vector inside the bundle. The leaf
    also reads the probe port of an external module. With MODE xmr every
    level above the leaf forces and releases the forwarded read-write probe.
    Returns (lines, ops, modules, paths): paths is the number of
    hierarchical paths reference lowering makes of it."""
    depth = PROBE_DEPTH
    chains = max(1, round(scale / 0.05))
    xmr = mode == "xmr"
    u8, v4, bt = "!firrtl.UInt<8>", "!firrtl.Vec<4, UInt<8>>", "!firrtl.Bundle<a: UInt<8>, c: Vec<2, UInt<4>>>"
    pv, pb, rw, pm = (f"!firrtl.Probe<Vec<4, UInt<8>>>", f"!firrtl.Probe<Bundle<a: UInt<8>, c: Vec<2, UInt<4>>>>",
                      "!firrtl.RWProbe<UInt<8>>", "!firrtl.Probe<Vec<4, UInt<8>>>")
    pu = "!firrtl.Probe<UInt<8>>"
    mem_ty = "!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>"
    lines = ["  firrtl.extmodule private @ProbeExt(output q: !firrtl.Probe<UInt<8>>) "
             'attributes {defname = "ProbeExtDef"}']
    ops = 1
    paths = 0

    def sig(prefix):
        ports = [("input", "clock", "!firrtl.Clock"), ("input", "en", "!firrtl.UInt<1>"),
                 ("input", "x", u8), ("input", "v", v4), ("input", "b", bt), ("output", "y", u8),
                 ("output", "p", pu), ("output", "pv", pv), ("output", "pb", pb), ("output", "rw", rw)]
        if xmr:
            ports.append(("output", "pm", pm))
        return ports

    for c in range(chains):
        for level in range(depth):
            name = f"Probe{c}_{level}"
            public = level == depth - 1
            ports = sig(name)
            vis = "" if public else "private "
            lines.append(f"  firrtl.module {vis}@{name}(" +
                         ", ".join(f"{d} %{n}: {t}" for d, n, t in ports) + ") {")
            body = []
            body.append(f'%s = firrtl.node "s" %x : {u8}')
            body.append(f"%ps = firrtl.ref.send %s : ({u8}) -> {pu}")
            body.append(f"firrtl.ref.define %p, %ps : {pu}, {pu}")
            if level == 0:
                body.append(f"%sv = firrtl.ref.send %v : ({v4}) -> {pv}")
                body.append(f"firrtl.ref.define %pv, %sv : {pv}, {pv}")
                body.append(f"%sb = firrtl.ref.send %b : ({bt}) -> {pb}")
                body.append(f"firrtl.ref.define %pb, %sb : {pb}, {pb}")
                body.append(f'%w, %w_ref = firrtl.wire "w" forceable : {u8}')
                body.append(f"firrtl.matchingconnect %w, %x : {u8}")
                body.append(f"firrtl.ref.define %rw, %w_ref : {rw}, {rw}")
                body.append(f'%e.q = firrtl.instance "e" @ProbeExt(output q: {pu})')
                body.append(f"%eq = firrtl.ref.resolve %e.q : ({pu}) -> {u8}")
                body.append(f"%y0 = firrtl.xor %s, %eq : ({u8}, {u8}) -> {u8}")
                body.append(f"firrtl.matchingconnect %y, %y0 : {u8}")
                paths += 1
                if xmr:
                    body.append(f'%m.r, %m.dbg = firrtl.mem "m" depth 4 latency 0, 1 ruw old '
                                f"(r: {mem_ty}, dbg: {pm})")
                    body.append("%m.addr = firrtl.subfield %m.r[addr] : "
                                f"({mem_ty}) -> !firrtl.UInt<2>")
                    body.append("%m.en = firrtl.subfield %m.r[en] : "
                                f"({mem_ty}) -> !firrtl.UInt<1>")
                    body.append("%m.clk = firrtl.subfield %m.r[clk] : "
                                f"({mem_ty}) -> !firrtl.Clock")
                    body.append("%xa = firrtl.bits %x, 1, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<2>")
                    body.append("firrtl.matchingconnect %m.addr, %xa : !firrtl.UInt<2>")
                    body.append("firrtl.matchingconnect %m.en, %en : !firrtl.UInt<1>")
                    body.append("firrtl.matchingconnect %m.clk, %clock : !firrtl.Clock")
                    body.append(f"firrtl.ref.define %pm, %m.dbg : {pm}, {pm}")
            else:
                child = f"Probe{c}_{level - 1}"
                res = ", ".join(f"%c.{n}" for _, n, _ in ports)
                csig = ", ".join(f"{d} {n}: {t}" for d, n, t in ports)
                body.append(f'{res} = firrtl.instance "c" @{child}({csig})')
                for n, t in (("clock", "!firrtl.Clock"), ("en", "!firrtl.UInt<1>"), ("x", u8),
                             ("v", v4), ("b", bt)):
                    body.append(f"firrtl.matchingconnect %c.{n}, %{n} : {t}")
                body.append(f"%r0 = firrtl.ref.resolve %c.p : ({pu}) -> {u8}")
                body.append(f"%r1s = firrtl.ref.sub %c.pv[1] : ({pv}) -> {pu}")
                body.append(f"%r1 = firrtl.ref.resolve %r1s : ({pu}) -> {u8}")
                body.append(f"%r2s = firrtl.ref.sub %c.pb[0] : ({pb}) -> {pu}")
                body.append(f"%r2 = firrtl.ref.resolve %r2s : ({pu}) -> {u8}")
                body.append(f"%r3a = firrtl.ref.sub %c.pb[1] : ({pb}) -> !firrtl.Probe<Vec<2, UInt<4>>>")
                body.append("%r3s = firrtl.ref.sub %r3a[1] : (!firrtl.Probe<Vec<2, UInt<4>>>) -> "
                            "!firrtl.Probe<UInt<4>>")
                body.append("%r3 = firrtl.ref.resolve %r3s : (!firrtl.Probe<UInt<4>>) -> !firrtl.UInt<4>")
                body.append(f"%r4 = firrtl.ref.resolve %c.rw : ({rw}) -> {u8}")
                body.append(f"%y0 = firrtl.xor %r0, %r1 : ({u8}, {u8}) -> {u8}")
                body.append(f"%y1 = firrtl.xor %y0, %r2 : ({u8}, {u8}) -> {u8}")
                body.append(f"%y2 = firrtl.xor %y1, %r4 : ({u8}, {u8}) -> {u8}")
                body.append(f"%r3p = firrtl.pad %r3, 8 : (!firrtl.UInt<4>) -> {u8}")
                body.append(f"%y3 = firrtl.xor %y2, %r3p : ({u8}, {u8}) -> {u8}")
                body.append(f"firrtl.matchingconnect %y, %y3 : {u8}")
                body.append(f"firrtl.ref.define %pv, %c.pv : {pv}, {pv}")
                body.append(f"firrtl.ref.define %pb, %c.pb : {pb}, {pb}")
                body.append(f"firrtl.ref.define %rw, %c.rw : {rw}, {rw}")
                # The child's own node, the leaf's vector, bundle and wire.
                paths += 4
                if xmr:
                    body.append(f"firrtl.ref.force %clock, %en, %c.rw, %x : !firrtl.Clock, "
                                f"!firrtl.UInt<1>, {rw}, {u8}")
                    body.append(f"firrtl.ref.release %clock, %en, %c.rw : !firrtl.Clock, "
                                f"!firrtl.UInt<1>, {rw}")
                    body.append(f"%r5 = firrtl.ref.resolve %c.pm : ({pm}) -> {v4}")
                    body.append(f"%r5e = firrtl.subindex %r5[0] : ({v4}) -> {u8}")
                    body.append(f'%r5n = firrtl.node "r5n" %r5e : {u8}')
                    body.append(f"firrtl.ref.define %pm, %c.pm : {pm}, {pm}")
                    paths += 1
            if public:
                # The root's own probe port: a path to its own node.
                paths += 1
            lines.extend("    " + b for b in body)
            lines.append("  }")
            ops += 1 + len(body)
    return lines, ops, chains * depth + 1, paths

def memory_metadata(n, outside, bodies, dut, top):
    """The --metadata additions to the --memory-design circuit: bodies holds
    M0..M(n-1) then Outside0..; dut and top are the bodies of Dut and Top
    (each list of lines ends in its closing brace; instances go before it).
    Returns the raw annotations, the lines to put before the modules, the
    extra module bodies, the number of extra modules and the expected lists
    (file name to names, in the order the pass writes them)."""
    def add(body, *lines):
        body[-1:-1] = ["    " + line for line in lines]

    def layered(body, line):
        add(body, "firrtl.layerblock @MetaLayer {", "  " + line, "}")

    annos = ['{class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", '
             'filename = "retime_modules.json"}',
             '{class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", '
             'filename = "dut_blackboxes.json"}',
             '{class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", '
             'filename = "testharness_blackboxes.json"}']
    retime = "freechips.rocketchip.util.RetimeModuleAnnotation"

    # Retime marks: Dut and every ninth tree module are in the design;
    # MetaBoth has an instance in the design and one in Top; Top, every
    # third Outside module and MetaLayered (only under a layer) are not.
    marked = (["Top", "Dut"] + [f"M{i}" for i in range(4, n, 9)]
              + [f"Outside{k}" for k in range(0, outside, 3)]
              + ["MetaLayered", "MetaBoth"])
    annos += [f'{{class = "{retime}", target = "~Top|{m}"}}' for m in marked]
    extra = [["  firrtl.module private @MetaLayered() {", "  }"],
             ["  firrtl.module private @MetaBoth() {", "  }"]]
    layered(dut, 'firrtl.instance "layered" @MetaLayered()')
    add(top, 'firrtl.instance "both" @MetaBoth()')
    add(bodies[0], 'firrtl.instance "both" @MetaBoth()')
    # The retime list follows the body order: Top, Dut, M..., Outside...,
    # MetaLayered, MetaBoth.
    retimed = ["Dut"] + [f"M{i}" for i in range(4, n, 9)] + ["MetaBoth"]

    # External modules: defnames repeat every five, every third has
    # libraries (a file and another module's defname). By k % 4 the
    # instance is in Top, under a layer in a tree module, in a tree module,
    # or in both an Outside module and a tree module (in the design).
    header = ["  firrtl.layer @MetaLayer bind {}"]
    lists = {"dut_blackboxes.json": set(), "testharness_blackboxes.json": set()}
    for k in range(max(8, n // 10)):
        defname = f"MetaBB{k % 5}"
        header.append(f'  firrtl.extmodule private @MetaExt{k}() attributes {{defname = "{defname}"}}')
        libs = [defname]
        if k % 3 == 0:
            names = [f"lib{k % 4}.v", f"MetaBB{(k + 1) % 5}"]
            libs += names
            annos.append('{class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", '
                         f'target = "~Top|MetaExt{k}", libraries = {json_list(names)}}}')
        line = f'firrtl.instance "ext{k}" @MetaExt{k}()'
        tree = bodies[(7 * k) % n]
        if k % 4 == 0:
            add(top, line)
        elif k % 4 == 1:
            layered(tree, line)
        elif k % 4 == 2:
            add(tree, line)
        else:
            add(bodies[n + k % outside], line)
            add(tree, line)
        side = "dut" if k % 4 >= 2 else "testharness"
        lists[f"{side}_blackboxes.json"].update(libs)
    # Without a defname a module is never listed, libraries or not.
    header.append("  firrtl.extmodule private @MetaNoDefname()")
    annos.append('{class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", '
                 'target = "~Top|MetaNoDefname", libraries = ["nodefname.v"]}')
    add(bodies[0], 'firrtl.instance "nodef" @MetaNoDefname()')

    expected = {"retime_modules.json": retimed}
    for name, names in lists.items():
        expected[name] = sorted(names)
    return annos, header, extra, len(header) - 1 + len(extra), expected


def json_list(names):
    return "[" + ", ".join(f'"{x}"' for x in names) + "]"


def memory_design(opts, out):
    """Writes the --memory-design circuit (see the module docstring)."""
    rng = random.Random(opts.seed)
    n = max(3, round(opts.modules * opts.scale))
    outside = max(1, n // 20)
    ports = ("input clock: !firrtl.Clock, input wen: !firrtl.UInt<1>, "
             "input addr: !firrtl.UInt<8>, input wdata: !firrtl.UInt<16>, "
             "output rdata: !firrtl.UInt<16>")
    names = ("clock", "wen", "addr", "wdata", "rdata")
    types = ("!firrtl.Clock", "!firrtl.UInt<1>", "!firrtl.UInt<8>",
             "!firrtl.UInt<16>", "!firrtl.UInt<16>")

    def header(name, private=True):
        args = ", ".join(f"{d} %{p}: {t}" for d, p, t in
                         zip(("input",) * 4 + ("output",), names, types))
        vis = "private " if private else ""
        return f"  firrtl.module {vis}@{name}({args}) {{"

    def memory(lines, kind, depth, width):
        """One memory read every cycle and written under wen; returns the
        name of its 16-bit read value."""
        ab = depth.bit_length() - 1
        lines.append(f"    %abits = firrtl.bits %addr, {ab - 1}, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<{ab}>")
        lines.append(f'    %a = firrtl.node "a" %abits : !firrtl.UInt<{ab}>')
        lines.append(f"    %d = firrtl.bits %wdata, {width - 1}, 0 : (!firrtl.UInt<16>) -> !firrtl.UInt<{width}>")
        if kind == "bundle":
            data = f"Bundle<a: UInt<4>, b: UInt<{width - 4}>>"
        else:
            data = f"UInt<{width}>"
        mty = f"!chirrtl.CMemory<{depth}, {data}>"
        if kind == "seq":
            lines.append(f'    %mem = chirrtl.seqmem "mem" ruw undefined : {mty}')
        else:
            lines.append(f'    %mem = chirrtl.combmem "mem" : {mty}')
        access = (f"!chirrtl.CMemoryPort, !firrtl.UInt<{ab}>, !firrtl.Clock")
        lines.append(f'    %r, %r_port = chirrtl.memoryport "r" read %mem : {mty}')
        lines.append(f"    chirrtl.memoryportaccess %r_port[%a], %clock : {access}")
        lines.append("    firrtl.when %wen : !firrtl.UInt<1> {")
        lines.append(f'      %w, %w_port = chirrtl.memoryport "w" write %mem : {mty}')
        lines.append(f"      chirrtl.memoryportaccess %w_port[%a], %clock : {access}")
        if kind == "bundle":
            bty = f"!firrtl.{data}"
            lines.append(f"      %wa = firrtl.subfield %w[a] : ({bty}) -> !firrtl.UInt<4>")
            lines.append(f"      %da = firrtl.bits %d, 3, 0 : (!firrtl.UInt<{width}>) -> !firrtl.UInt<4>")
            lines.append("      firrtl.connect %wa, %da : !firrtl.UInt<4>, !firrtl.UInt<4>")
            lines.append(f"      %wb = firrtl.subfield %w[b] : ({bty}) -> !firrtl.UInt<{width - 4}>")
            lines.append(f"      %db = firrtl.bits %d, {width - 1}, 4 : (!firrtl.UInt<{width}>) -> !firrtl.UInt<{width - 4}>")
            lines.append(f"      firrtl.connect %wb, %db : !firrtl.UInt<{width - 4}>, !firrtl.UInt<{width - 4}>")
        else:
            lines.append(f"      firrtl.connect %w, %d : !firrtl.UInt<{width}>, !firrtl.UInt<{width}>")
        lines.append("    }")
        if kind == "bundle":
            bty = f"!firrtl.{data}"
            lines.append(f"    %ra = firrtl.subfield %r[a] : ({bty}) -> !firrtl.UInt<4>")
            lines.append(f"    %rb = firrtl.subfield %r[b] : ({bty}) -> !firrtl.UInt<{width - 4}>")
            lines.append(f"    %rv = firrtl.cat %rb, %ra : (!firrtl.UInt<{width - 4}>, !firrtl.UInt<4>) -> !firrtl.UInt<{width}>")
        else:
            lines.append(f"    %rv = firrtl.node \"rv\" %r : !firrtl.UInt<{width}>")
        lines.append(f"    %read = firrtl.pad %rv, 16 : (!firrtl.UInt<{width}>) -> !firrtl.UInt<16>")
        return "%read"

    def instance(lines, iname, target, value):
        results = ", ".join(f"%{iname}.{p}" for p in names)
        lines.append(f'    {results} = firrtl.instance "{iname}" @{target}({ports})')
        for p, t in zip(names[:4], types[:4]):
            lines.append(f"    firrtl.matchingconnect %{iname}.{p}, %{p} : {t}")
        x = f"%{iname}_x"
        lines.append(f"    {x} = firrtl.xor {value}, %{iname}.rdata : "
                     "(!firrtl.UInt<16>, !firrtl.UInt<16>) -> !firrtl.UInt<16>")
        return x

    shapes = [(16, 8), (32, 8), (64, 16), (128, 16), (32, 16)]
    in_design_seq, outside_seq, seq_paths = set(), 0, 0
    bodies = []
    for i in range(n):
        depth, width = rng.choice(shapes)
        r = rng.random()
        kind = "seq" if r < 0.5 else ("comb" if r < 0.85 else "bundle")
        if kind == "seq":
            in_design_seq.add((depth, width))
            seq_paths += 1
        lines = [header(f"M{i}")]
        value = memory(lines, kind, depth, width)
        for child in (2 * i + 1, 2 * i + 2):
            if child < n:
                value = instance(lines, f"c{child}", f"M{child}", value)
        lines.append(f"    firrtl.matchingconnect %rdata, {value} : !firrtl.UInt<16>")
        lines.append("  }")
        bodies.append(lines)
    for k in range(outside):
        depth, width = rng.choice(shapes)
        kind = "seq" if k % 2 == 0 else "comb"
        outside_seq += kind == "seq"
        lines = [header(f"Outside{k}")]
        value = memory(lines, kind, depth, width)
        lines.append(f"    firrtl.matchingconnect %rdata, {value} : !firrtl.UInt<16>")
        lines.append("  }")
        bodies.append(lines)

    dut = [header("Dut")]
    value = instance(dut, "c0", "M0", "%wdata")
    dut.append(f"    firrtl.matchingconnect %rdata, {value} : !firrtl.UInt<16>")
    dut.append("  }")
    top = [header("Top", private=False)]
    value = instance(top, "dut", "Dut", "%wdata")
    for k in range(outside):
        value = instance(top, f"o{k}", f"Outside{k}", value)
    top.append(f"    firrtl.matchingconnect %rdata, {value} : !firrtl.UInt<16>")
    top.append("  }")

    annos = ['{class = "varnel.enterprise.firrtl.MarkDUTAnnotation", target = "~Top|Dut"}',
             '{class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"}',
             '{class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "user_in", input = true, width = 2}',
             '{class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "user_out", input = false, width = 3}',
             '{class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "sram.txt"}']
    mods, flag, pre, extra = n + outside + 2, "", [], []
    if opts.metadata:
        more, pre, extra, added, expected = memory_metadata(n, outside, bodies, dut, top)
        annos += more
        mods += added
        flag = " --metadata"
    modules = len(in_design_seq) + outside_seq
    out.write(f"// gen-circuit.py {opts.scale:g} --seed {opts.seed} --memory-design{flag}: "
              f"{mods} modules\n")
    out.write(f"// {len(in_design_seq)} sequential shapes in the design and "
              f"{outside_seq} sequential memories outside it: {modules} memory modules.\n")
    out.write(f"// CHECK-COUNT-{modules}: firrtl.memmodule private @\n")
    out.write("// CHECK-NOT: firrtl.memmodule\n")
    if opts.metadata:
        # Every memory module has non-zero latencies; those of the design
        # get a JSON entry, all of them a configuration line. Each tree
        # module is instantiated once, so each of its sequential memories
        # gives one hierarchy string.
        out.write(f"// METADATA: {len(in_design_seq)} json-entries, {modules} conf-lines, "
                  f"{seq_paths} hierarchy-paths\n")
        out.write("// METADATA-LISTS: {" + ", ".join(
            f'"{name}": {json_list(names)}' for name, names in expected.items()) + "}\n")
    out.write('firrtl.circuit "Top" attributes {rawAnnotations = [\n    ')
    out.write(",\n    ".join(annos))
    out.write("]} {\n")
    ops = 1
    for line in pre:
        out.write(line + "\n")
        ops += 1
    for lines in [top, dut] + bodies + extra:
        out.write("\n".join(lines))
        out.write("\n")
        ops += sum(1 for line in lines if line.strip() != "}")
    out.write("}\n")
    return ops, mods, len(annos)


# -- the inlining circuit ---------------------------------------------------

INLINE_ANNO = '{class = "firrtl.passes.InlineAnnotation"}'
FLATTEN_ANNO = '{class = "firrtl.transforms.FlattenAnnotation"}'
U8 = "!firrtl.UInt<8>"


def inliner_circuit(scale, mode, out):
    """Writes the circuit of --inliner-circuit MODE; returns (modules, ops).

    Annotations are attached already (no rawAnnotations), so the inliner can
    run on the text as it is. SCALE 0.1 is the base; MODE "depth" multiplies
    the chain's depth by SCALE * 10, "width" the number of trees and of
    re-rooted modules, "both" both.

    - A chain of DEPTH inline-annotated modules Chain_0 -> Chain_1 -> ...,
      instantiated twice by Top; every tenth link roots a path to a wire of
      the next link, which collapses into Top.
    - WIDTH modules Flat_k under FlattenAnnotation, each over a tree of
      plain modules (fanout FANOUT, three levels) whose leaves instantiate the
      external module Ext; per tree one path from Top through the flattened
      instance and one rooted at Flat_k.
    - WIDTH / 10 inline-annotated modules Mid_j instantiated twice by Top,
      each rooting a path through its kept child Leaf_j, which is re-rooted
      at both copies.
    """
    mult = max(1, round(scale * 10))
    depth = 300 * (mult if mode in ("depth", "both") else 1)
    width = 100 * (mult if mode in ("width", "both") else 1)
    fanout = 4
    roots = max(1, width // 10)
    lines, paths, mods = [], [], [0]
    ops = [1]

    def emit(text, n=1):
        lines.append(text)
        ops[0] += n

    def module(name, ports, annos=None, public=False):
        mods[0] += 1
        attrs = f" attributes {{annotations = [{', '.join(annos)}]}}" if annos else ""
        vis = "" if public else "private "
        emit(f"  firrtl.module {vis}@{name}({ports}){attrs} {{")

    io = f"input %a: {U8}, output %b: {U8}"
    inst_io = f"(input a: {U8}, output b: {U8})"

    def instance(var, iname, target, sym=None):
        s = f" sym @{sym}" if sym else ""
        emit(f"    %{var}.a, %{var}.b = firrtl.instance \"{iname}\" @{target}{inst_io}{s}")

    def logic(src, tag, count):
        # A few unnamed operations from `src`; returns the last value.
        v = src
        for i in range(count):
            n = f"%{tag}{i}"
            if i % 2:
                emit(f"    {n} = firrtl.not {v} : ({U8}) -> {U8}")
            else:
                emit(f"    {n} = firrtl.xor {v}, %a : ({U8}, {U8}) -> {U8}")
            v = n
        return v

    def nl(path):
        return f'annotations [{{class = "norvex.test", norvex.nonlocal = @{path}}}] '

    # Top.
    module("Top", f"input %clock: !firrtl.Clock, {io}", public=True)
    instance("c0", "c", "Chain_0", "c0")
    instance("c1", "d", "Chain_0", "c1")
    emit(f"    firrtl.matchingconnect %c0.a, %a : {U8}")
    emit(f"    firrtl.matchingconnect %c1.a, %c0.b : {U8}")
    acc = "%c1.b"
    for k in range(width):
        instance(f"f{k}", f"f{k}", f"Flat_{k}", f"f{k}")
        emit(f"    firrtl.matchingconnect %f{k}.a, {acc} : {U8}")
        acc = f"%f{k}.b"
    for j in range(roots):
        for side in ("x", "y"):
            instance(f"m{side}{j}", f"m{side}{j}", f"Mid_{j}")
            emit(f"    firrtl.matchingconnect %m{side}{j}.a, {acc} : {U8}")
            acc = f"%m{side}{j}.b"
    emit(f"    firrtl.matchingconnect %b, {acc} : {U8}")
    emit("  }", 0)

    # The chain.
    for i in range(depth):
        module(f"Chain_{i}", io, [INLINE_ANNO])
        anno = nl(f"chain_{i - 1}") if i % 10 == 1 else ""
        emit(f'    %w = firrtl.wire "w" sym @w {anno}: {U8}')
        emit(f"    firrtl.matchingconnect %w, %a : {U8}")
        v = logic("%w", "t", 8)
        if i + 1 < depth:
            instance("c", "c", f"Chain_{i + 1}", "c")
            emit(f"    firrtl.matchingconnect %c.a, {v} : {U8}")
            v = "%c.b"
            if i % 10 == 0:
                paths.append(f"  hw.hierpath private @chain_{i} [@Chain_{i}::@c, @Chain_{i + 1}::@w]")
        emit(f"    firrtl.matchingconnect %b, {v} : {U8}")
        emit("  }", 0)

    # The flattened trees.
    for k in range(width):
        paths.append(f"  hw.hierpath private @top_{k} [@Top::@f{k}, @Flat_{k}::@t0, @T_{k}_1_0::@w]")
        paths.append(f"  hw.hierpath private @flat_{k} [@Flat_{k}::@t0, @T_{k}_1_0::@t0, @T_{k}_2_0::@w]")
        tree = [(f"Flat_{k}", 0, [FLATTEN_ANNO])]
        while tree:
            name, level, annos = tree.pop(0)
            module(name, io, annos)
            anno = ""
            if name == f"T_{k}_1_0":
                anno = nl(f"top_{k}")
            elif name == f"T_{k}_2_0":
                anno = nl(f"flat_{k}")
            emit(f'    %w = firrtl.wire "w" sym @w {anno}: {U8}')
            emit(f"    firrtl.matchingconnect %w, %a : {U8}")
            v = logic("%w", "t", 4)
            if level < 2:
                base = int(name.rsplit("_", 1)[1]) * fanout if level else 0
                for c in range(fanout):
                    child = f"T_{k}_{level + 1}_{base + c}"
                    instance(f"t{c}", f"t{c}", child, f"t{c}")
                    emit(f"    firrtl.matchingconnect %t{c}.a, {v} : {U8}")
                    v = f"%t{c}.b"
                    tree.append((child, level + 1, None))
            else:
                emit(f"    %e.x = firrtl.instance \"e\" @Ext(input x: {U8})")
                emit(f"    firrtl.matchingconnect %e.x, {v} : {U8}")
            emit(f"    firrtl.matchingconnect %b, {v} : {U8}")
            emit("  }", 0)

    # The re-rooted modules.
    for j in range(roots):
        paths.append(f"  hw.hierpath private @root_{j} [@Mid_{j}::@l, @Leaf_{j}::@x]")
        module(f"Mid_{j}", io, [INLINE_ANNO])
        instance("l", "l", f"Leaf_{j}", "l")
        v = logic("%a", "t", 4)
        emit(f"    firrtl.matchingconnect %l.a, {v} : {U8}")
        emit(f"    firrtl.matchingconnect %b, %l.b : {U8}")
        emit("  }", 0)
        module(f"Leaf_{j}", io)
        emit(f'    %x = firrtl.wire "x" sym @x {nl(f"root_{j}")}: {U8}')
        emit(f"    firrtl.matchingconnect %x, %a : {U8}")
        emit(f"    firrtl.matchingconnect %b, %x : {U8}")
        emit("  }", 0)

    lines.append(f"  firrtl.extmodule @Ext(input x: {U8})")
    mods[0] += 1
    ops[0] += 1 + len(paths)
    out.write(f"// gen-circuit.py {scale:g} --inliner-circuit {mode}: depth {depth}, "
              f"width {width}, {mods[0]} modules, {ops[0]} ops, {len(paths)} paths\n")
    out.write('firrtl.circuit "Top" {\n')
    out.write("\n".join(paths))
    out.write("\n")
    out.write("\n".join(lines))
    out.write("\n}\n")
    return mods[0], ops[0]
def dedup_circuit(opts, out):
    """The circuit of --dedup (see the module documentation). Returns the
    counts of operations, modules and annotations."""
    n = max(4, int(round(opts.scale * 100)))
    leaf_classes, mid_classes, top_classes = 16, 8, 4
    lines, annos, ops = [], [], 0
    # Bottom-up records for the expected outcome: name, structural class,
    # children, public, NoDedup, group, annotated (made non-local).
    mods = []

    # Source locations as a front end writes them: the copies of a class
    # share the lines of their statements, wires and nodes differ in the
    # column by copy, so merged locations fuse but stay bounded.
    def floc(line, col=1):
        return f' loc("Gen.fir":{line}:{col})'

    def locate(start, base, c):
        for i in range(start + 1, len(lines) - 1):
            named = "firrtl.wire" in lines[i] or "firrtl.node" in lines[i]
            lines[i] += floc(base + i - start, c % 12 + 1 if named else 1)
        lines[-1] += floc(base)

    def leaf(k, c):
        nonlocal ops
        name = f"Leaf_{k}_{c}"
        pin, pout, pio = f"in{c % 4}", f"out{c % 4}", f"io{c % 4}"
        fa, fb = f"a{c % 3}", f"b{c % 3}"
        bundle = f"!firrtl.Bundle<{fa}: UInt<4>, flip {fb}: UInt<4>>"
        public = (k == 3 and c == n - 1) or (k == 5 and c >= n - 2)
        nodedup = k % 8 == 0 and c == 0
        vis = "" if public else "private "
        start, base = len(lines), 1000 + 100 * k
        lines.append(f"  firrtl.module {vis}@{name}(input %{pin}: !firrtl.UInt<8>{floc(base, 10)}, "
                     f"output %{pout}: !firrtl.UInt<8>{floc(base, 20)}, "
                     f"input %{pio}: {bundle}{floc(base, 30)}) {{")
        lines.append(f"    %c = firrtl.constant {k + 1} : !firrtl.UInt<8>")
        lines.append(f"    %s = firrtl.add %{pin}, %c : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<9>")
        lines.append(f'    %w = firrtl.wire "w{c}" : !firrtl.UInt<9>')
        lines.append("    firrtl.connect %w, %s : !firrtl.UInt<9>, !firrtl.UInt<9>")
        lines.append("    %t = firrtl.bits %w, 7, 0 : (!firrtl.UInt<9>) -> !firrtl.UInt<8>")
        lines.append(f"    firrtl.connect %{pout}, %t : !firrtl.UInt<8>, !firrtl.UInt<8>")
        lines.append(f"    %fa = firrtl.subfield %{pio}[{fa}] : ({bundle}) -> !firrtl.UInt<4>")
        lines.append(f"    %fb = firrtl.subfield %{pio}[{fb}] : ({bundle}) -> !firrtl.UInt<4>")
        lines.append("    firrtl.connect %fb, %fa : !firrtl.UInt<4>, !firrtl.UInt<4>")
        lines.append("  }")
        locate(start, base, c)
        ops += 9
        annotated = False
        if c % 3 == 0:
            annos.append(f'{{class = "firrtl.DocStringAnnotation", target = "~Top|{name}>w{c}", '
                         f'description = "wire {k} {c}"}}')
            annotated = True
        if c % 5 == 1:
            annos.append(f'{{class = "firrtl.DocStringAnnotation", target = "~Top|{name}>{pin}", '
                         f'description = "port {k} {c}"}}')
            annotated = True
        if c % 7 == 2:
            annos.append(f'{{class = "firrtl.transforms.DontTouchAnnotation", '
                         f'target = "~Top|{name}>w{c}"}}')
        if nodedup:
            annos.append(f'{{class = "firrtl.transforms.NoDedupAnnotation", target = "~Top|{name}"}}')
        mods.append((name, ("leaf", k), [], public, nodedup, None, annotated))
        return name, (pin, pout, pio, bundle, fa, fb)

    def mid(j, c, kids):
        nonlocal ops
        name = f"Mid_{j}_{c}"
        x, y = f"x{c % 2}", f"y{c % 2}"
        group = "odd" if j == 1 and c % 2 == 1 else None
        start, base = len(lines), 3000 + 100 * j
        lines.append(f"  firrtl.module private @{name}(input %{x}: !firrtl.UInt<8>{floc(base, 10)}, "
                     f"output %{y}: !firrtl.UInt<8>{floc(base, 20)}) {{")
        lines.append(f"    %x4 = firrtl.bits %{x}, 3, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>")
        outs = []
        for tag, (kname, (pin, pout, pio, bundle, fa, fb)) in zip("ab", kids):
            i = f"l{c}{tag}"
            lines.append(f'    %{i}.{pin}, %{i}.{pout}, %{i}.{pio} = firrtl.instance "{i}" @{kname}('
                         f"input {pin}: !firrtl.UInt<8>, output {pout}: !firrtl.UInt<8>, "
                         f"input {pio}: {bundle})")
            lines.append(f"    firrtl.connect %{i}.{pin}, %{x} : !firrtl.UInt<8>, !firrtl.UInt<8>")
            lines.append(f"    %{i}_a = firrtl.subfield %{i}.{pio}[{fa}] : ({bundle}) -> !firrtl.UInt<4>")
            lines.append(f"    firrtl.connect %{i}_a, %x4 : !firrtl.UInt<4>, !firrtl.UInt<4>")
            lines.append(f"    %{i}_b = firrtl.subfield %{i}.{pio}[{fb}] : ({bundle}) -> !firrtl.UInt<4>")
            lines.append(f'    %{i}_n = firrtl.node "n{tag}{c}" %{i}_b : !firrtl.UInt<4>')
            outs.append(f"%{i}.{pout}")
            ops += 6
        lines.append(f"    %s = firrtl.xor {outs[0]}, {outs[1]} : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>")
        lines.append(f"    firrtl.connect %{y}, %s : !firrtl.UInt<8>, !firrtl.UInt<8>")
        lines.append("  }")
        locate(start, base, c)
        ops += 4
        annotated = c % 4 == 1
        if annotated:
            annos.append(f'{{class = "firrtl.DocStringAnnotation", target = "~Top|{name}>na{c}", '
                         f'description = "node {j} {c}"}}')
        if group:
            annos.append(f'{{class = "firrtl.transforms.DedupGroupAnnotation", '
                         f'target = "~Top|{name}", group = "{group}"}}')
        mods.append((name, ("mid", j), [k[0] for k in kids], False, False, group, annotated))
        return name, (x, y)

    def upper(i, c, kids):
        nonlocal ops
        name = f"Upper_{i}_{c}"
        start, base = len(lines), 4000 + 100 * i
        lines.append(f"  firrtl.module private @{name}(input %x: !firrtl.UInt<8>{floc(base, 10)}, "
                     f"output %y: !firrtl.UInt<8>{floc(base, 20)}) {{")
        outs = []
        for tag, (kname, (x, y)) in zip("ab", kids):
            inst = f"m{c}{tag}"
            lines.append(f'    %{inst}.{x}, %{inst}.{y} = firrtl.instance "{inst}" @{kname}('
                         f"input {x}: !firrtl.UInt<8>, output {y}: !firrtl.UInt<8>)")
            lines.append(f"    firrtl.connect %{inst}.{x}, %x : !firrtl.UInt<8>, !firrtl.UInt<8>")
            outs.append(f"%{inst}.{y}")
            ops += 2
        lines.append(f"    %s = firrtl.and {outs[0]}, {outs[1]} : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>")
        lines.append("    firrtl.connect %y, %s : !firrtl.UInt<8>, !firrtl.UInt<8>")
        lines.append("  }")
        locate(start, base, c)
        ops += 3
        mods.append((name, ("upper", i), [k[0] for k in kids], False, False, None, False))
        return name

    def klass(k, c):
        nonlocal ops
        name = f"Cls_{k}_{c}"
        start, base = len(lines), 5000 + 100 * k
        lines.append(f"  firrtl.class private @{name}(input %a: !firrtl.String{floc(base, 10)}, "
                     f"output %b: !firrtl.String{floc(base, 20)}) {{")
        if k == 0:
            lines.append("    firrtl.prop.assign %b, %a : !firrtl.String")
            ops += 2
        else:
            lines.append(f'    %s = firrtl.string "k{k}"')
            lines.append("    firrtl.prop.assign %b, %s : !firrtl.String")
            ops += 3
        lines.append("  }")
        locate(start, base, c)
        mods.append((name, ("class", k), [], False, False, None, False))
        return name

    uppers = []
    for c in range(n):
        leaves = [leaf(k, c) for k in range(leaf_classes)]
        mids = [mid(j, c, leaves[2 * j:2 * j + 2]) for j in range(mid_classes)]
        uppers += [upper(i, c, mids[2 * i:2 * i + 2]) for i in range(top_classes)]
    classes = [klass(k, c) for c in range(n) for k in range(2)]

    lines.append("  firrtl.module @Top(input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<8>) {")
    acc = None
    for u, uname in enumerate(uppers):
        lines.append(f'    %u{u}.x, %u{u}.y = firrtl.instance "u{u}" @{uname}(input x: !firrtl.UInt<8>, '
                     f"output y: !firrtl.UInt<8>)")
        lines.append(f"    firrtl.connect %u{u}.x, %in : !firrtl.UInt<8>, !firrtl.UInt<8>")
        ops += 2
        if acc is None:
            acc = f"%u{u}.y"
        else:
            lines.append(f"    %acc{u} = firrtl.or {acc}, %u{u}.y : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>")
            acc = f"%acc{u}"
            ops += 1
    lines.append(f"    firrtl.connect %out, {acc} : !firrtl.UInt<8>, !firrtl.UInt<8>")
    ty = "!firrtl.Class<@{}(input a: String, output b: String)>"
    lines.append('    %str = firrtl.string "top"')
    ops += 2
    for cname in classes:
        o = "o_" + cname
        lines.append(f'    %{o} = firrtl.object "{o}" : {ty.format(cname)}')
        lines.append(f"    %{o}_a = firrtl.object.subfield %{o}[0] : ({ty.format(cname)}) -> !firrtl.String")
        lines.append(f"    firrtl.prop.assign %{o}_a, %str : !firrtl.String")
        ops += 3
    lines.append("  }")
    ops += 2  # the top and the circuit
    mods.append(("Top", ("top", 0), list(uppers), True, False, None, False))

    out.write(f"// gen-circuit.py {opts.scale:g} --dedup: {len(mods)} modules, {ops} ops, "
              f"{len(annos)} annotations\n")
    out.write('firrtl.circuit "Top" attributes {rawAnnotations = [\n    ')
    out.write(",\n    ".join(annos))
    out.write("]} {\n")
    out.write("\n".join(lines))
    out.write("\n}\n")

    if opts.checks:
        # The outcome, module by module in the order deduplication visits
        # them (children first): a module merges into the survivor of its
        # key (structural class, the survivors of its children, its group);
        # a public module takes a group over unless the group already has a
        # public survivor, in which case it stands alone; a NoDedup module
        # always stands alone. Every annotated module in a group of two or
        # more ends with one path of its own.
        survivor, members, groups = {}, {}, {}
        for name, cls, kids, public, nodedup, group, _ in mods:
            key = (cls, tuple(survivor[k] for k in kids), group)
            if nodedup or key not in groups:
                survivor[name] = name
                members[name] = [name]
                if not nodedup:
                    groups[key] = (name, public)
                continue
            owner, owner_public = groups[key]
            if public and owner_public:
                survivor[name] = name
                members[name] = [name]
            elif public:
                members[name] = members.pop(owner) + [name]
                for m in members[name]:
                    survivor[m] = name
                groups[key] = (name, True)
            else:
                survivor[name] = owner
                members[owner].append(name)
        survivors = sum(1 for m in survivor if survivor[m] == m)
        paths = sum(1 for name, *_, annotated in mods
                    if annotated and len(members[survivor[name]]) > 1)
        out.write(f"// CHECK-COUNT-{paths}: hw.hierpath private\n")
        out.write("// CHECK-NOT: hw.hierpath\n")
        out.write(f"// CHECK-COUNT-{survivors}: {{{{^    firrtl\\.(module|class) }}}}\n")
        out.write("// CHECK-NOT: {{^    firrtl\\.(module|class) }}\n")
    return ops, len(mods), len(annos)


def layers_circuit(opts, out):
    """The circuit of --layers (see the module documentation). Returns the
    counts of operations, modules and annotations."""
    rng = random.Random(opts.seed)
    n = max(8, int(round(opts.scale * 400)))
    leaves = max(2, n // 8)
    ext = max(1, n // 40)
    lines, ops = [], 0
    u8 = "!firrtl.UInt<8>"
    pa = "!firrtl.Probe<UInt<8>, @A>"
    u0, u1 = "!firrtl.UInt<0>", "!firrtl.UInt<1>"
    dt = "!firrtl.Domain<@ClockDomain, name: String>"
    bt = "!firrtl.Bundle<p: UInt<8>, flip q: UInt<8>>"
    doms = max(1, n // 40)

    def emit(text, count=1):
        nonlocal ops
        lines.append(text)
        ops += count

    emit('firrtl.circuit "Top" attributes {enableLayers = [@En], '
         'disableLayers = [@Dis, @X::@Y::@Gone]} {', 0)
    emit("  firrtl.layer @A bind {\n    firrtl.layer @B inline {\n"
         "      firrtl.layer @C bind {\n      }\n    }\n  }")
    emit("  firrtl.layer @X inline {\n    firrtl.layer @Y bind {\n"
         "      firrtl.layer @Z inline {\n      }\n"
         "      firrtl.layer @Gone bind {\n      }\n    }\n  }")
    emit("  firrtl.layer @Dis bind {\n    firrtl.layer @Sub bind {\n    }\n  }")
    emit("  firrtl.layer @En bind {\n    firrtl.layer @Inner bind {\n"
         "      firrtl.layer @Deep inline {\n      }\n    }\n  }")
    emit("  firrtl.domain @ClockDomain(name: !firrtl.String)")

    ports = (f"input %clock: !firrtl.Clock, input %in: {u8}, "
             f"output %out: {u8}, output %probe: {pa}")
    inst_ports = (f"input clock: !firrtl.Clock, input in: {u8}, "
                  f"output out: {u8}, output probe: {pa}")

    # Each module instantiates one or two later modules outside its layer
    # blocks, so every module is reached from the top; the leaves (no layer
    # blocks of their own) are instantiated inside layer blocks.
    children = {i: [] for i in range(n)}
    for i in range(1, n):
        children[rng.randrange(max(0, i - 8), i)].append(i)
    for i in range(n - 1):
        if rng.random() < 0.3:
            children[i].append(rng.randrange(i + 1, n))

    def instance(name, module, clock, value):
        emit(f"    %{name}.clock, %{name}.in, %{name}.out, %{name}.probe = "
             f'firrtl.instance "{name}" @{module}({inst_ports})')
        emit(f"    firrtl.matchingconnect %{name}.clock, {clock} : !firrtl.Clock")
        emit(f"    firrtl.matchingconnect %{name}.in, {value} : {u8}")
        return f"%{name}.out"

    emit(f"  firrtl.module @Top(input %clock: !firrtl.Clock, input %in: {u8}, "
         f"output %out: {u8}) {{", 1)
    emit(f"    %m.clock, %m.in, %m.out, %m.probe = firrtl.instance \"m\" "
         f"@Mod_0({inst_ports})")
    emit(f"    firrtl.matchingconnect %m.clock, %clock : !firrtl.Clock")
    emit(f"    firrtl.matchingconnect %m.in, %in : {u8}")
    emit(f"    firrtl.matchingconnect %out, %m.out : {u8}")
    emit("  }", 0)

    for i in range(n):
        emit(f"  firrtl.module private @Mod_{i}({ports}) {{", 1)
        k = rng.randrange(256)
        emit(f"    %k = firrtl.constant {k} : {u8}")
        # Feeds only the layer blocks: sunk into them.
        emit(f'    %s0 = firrtl.node "s0" %in droppable : {u8}')
        emit(f"    %s1 = firrtl.xor %s0, %k : ({u8}, {u8}) -> {u8}")
        emit(f'    %s2 = firrtl.node "s2" %s1 droppable : {u8}')
        # Feeds nothing: erased.
        emit(f'    %dead = firrtl.node "dead" %in droppable : {u8}')
        acc = "%in"
        for j, c in enumerate(children[i]):
            o = instance(f"c{j}", f"Mod_{c}", "%clock", acc)
            emit(f"    %x{j} = firrtl.xor {o}, %k : ({u8}, {u8}) -> {u8}")
            acc = f"%x{j}"
        # Values that stay outside the blocks (read both outside and
        # inside) and are captured: a register, a zero-width wire, a
        # forceable wire forced inside a block, a format string printed
        # both outside and inside, and a module with domains.
        emit(f'    %r = firrtl.reg "r" clock %clock : {u8}')
        emit(f"    firrtl.matchingconnect %r, {acc} : {u8}")
        emit(f'    %zw = firrtl.wire "zw" : {u0}')
        emit(f"    %z0 = firrtl.constant 0 : {u0}")
        emit(f"    firrtl.matchingconnect %zw, %z0 : {u0}")
        emit(f'    %fw, %fw_ref = firrtl.wire "fw" forceable : {u8}')
        emit(f"    firrtl.matchingconnect %fw, %r : {u8}")
        emit(f"    %en1 = firrtl.bits %in, 0, 0 : ({u8}) -> {u1}")
        emit("    %t = firrtl.time : !firrtl.FString")
        emit(f'    firrtl.printf %clock, %en1, "{{{{}}}} out"(%t) : '
             f"!firrtl.Clock, {u1}, !firrtl.FString")
        if i % 20 == 3:
            dom = (i // 20) % doms
            emit("    %dn = firrtl.domain.createanon @ClockDomain : "
                 f"{dt}")
            emit(f"    %dm.clock, %dm.d, %dm.in, %dm.o = firrtl.instance \"dm\" "
                 f"@Dom_{dom}(input clock: !firrtl.Clock, input d: {dt}, "
                 f"input in: {u8}, output o: {dt})")
            emit(f"    firrtl.matchingconnect %dm.clock, %clock : !firrtl.Clock")
            emit(f"    firrtl.domain.define %dm.d, %dn : {dt}")
            emit(f"    firrtl.matchingconnect %dm.in, %r : {u8}")
        if i % 40 == 0:
            e = (i // 40) % ext
            emit(f'    %e.i = firrtl.instance "e" @Ext_{e}(input i: {u8})')
            emit(f"    firrtl.matchingconnect %e.i, {acc} : {u8}")
        emit(f"    firrtl.matchingconnect %out, {acc} : {u8}")
        # A, with nested blocks three deep and a leaf instance in a block.
        emit("    firrtl.layerblock @A {", 1)
        emit(f'      %a = firrtl.node "a" %s2 : {u8}')
        emit(f"      %as = firrtl.ref.send %a : ({u8}) -> !firrtl.Probe<UInt<8>>")
        emit(f"      %ac = firrtl.ref.cast %as : (!firrtl.Probe<UInt<8>>) -> {pa}")
        emit(f"      firrtl.ref.define %probe, %ac : {pa}, {pa}")
        emit("      firrtl.layerblock @A::@B {", 1)
        emit(f'      %b = firrtl.node "b" %k : {u8}')
        leaf = rng.randrange(leaves)
        emit(f'      %l.in, %l.out = firrtl.instance "l" @Leaf_{leaf}'
             f"(input in: {u8}, output out: {u8})")
        emit(f"      firrtl.matchingconnect %l.in, %b : {u8}")
        emit("        firrtl.layerblock @A::@B::@C {", 1)
        emit(f'          %cc = firrtl.node "cc" %l.out : {u8}')
        emit("        }", 0)
        emit("      }", 0)
        emit("    }", 0)
        # Disabled: the block, its leaf module and the probes go.
        emit("    firrtl.layerblock @Dis {", 1)
        emit(f'      %d = firrtl.node "d" %s1 : {u8}')
        emit(f'      %g.in = firrtl.instance "g" @Gone_{i % leaves}(input in: {u8})'
             " layers [@Dis]")
        emit(f"      firrtl.matchingconnect %g.in, %d : {u8}")
        emit("    }", 0)
        # Enabled: spliced into the body; its nested layer is renamed.
        emit("    firrtl.layerblock @En {", 1)
        emit(f'      %en = firrtl.node "en" %s1 : {u8}')
        emit("      firrtl.layerblock @En::@Inner {", 1)
        emit(f'        %ei = firrtl.node "ei" %en : {u8}')
        emit("      }", 0)
        emit("    }", 0)
        # Inline layers, and a second block of A that merges with the first.
        emit("    firrtl.layerblock @X {", 1)
        emit("      firrtl.layerblock @X::@Y {", 1)
        emit(f'        %y = firrtl.node "y" %s1 : {u8}')
        emit("        firrtl.layerblock @X::@Y::@Z {", 1)
        emit(f'          %z = firrtl.node "z" %y : {u8}')
        emit("        }", 0)
        emit("        firrtl.layerblock @X::@Y::@Gone {", 1)
        emit(f'          %yg = firrtl.node "yg" %y : {u8}')
        emit("        }", 0)
        emit("      }", 0)
        emit("    }", 0)
        emit("    firrtl.layerblock @A {", 1)
        emit(f'      %a2 = firrtl.node "a2" %s1 : {u8}')
        emit("    }", 0)
        # A third block of A reading every kind of outside value: a port,
        # an instance's output and input, declarations, an expression, a
        # zero-width value, a probe of a child, a forced wire and a format
        # string.
        emit("    firrtl.layerblock @A {", 1)
        emit(f'      %cp = firrtl.node "cp" %clock : !firrtl.Clock')
        if children[i]:
            emit(f'      %co = firrtl.node "co" %c0.out : {u8}')
            emit(f'      %ci = firrtl.node "ci" %c0.in : {u8}')
            emit(f"      %pr = firrtl.ref.resolve %c0.probe : ({pa}) -> {u8}")
            emit(f'      %cpr = firrtl.node "cpr" %pr : {u8}')
        if acc != "%in":
            emit(f'      %cx = firrtl.node "cx" {acc} : {u8}')
        emit(f'      %cr = firrtl.node "cr" %r : {u8}')
        emit(f'      %cz = firrtl.node "cz" %zw : {u0}')
        emit(f"      firrtl.ref.force %clock, %en1, %fw_ref, %k : "
             f"!firrtl.Clock, {u1}, !firrtl.RWProbe<UInt<8>>, {u8}")
        emit(f'      firrtl.printf %clock, %en1, "{{{{}}}} in"(%t) : '
             f"!firrtl.Clock, {u1}, !firrtl.FString")
        emit("    }", 0)
        emit("  }", 0)

    # Domains crossing a bind block: an input port read, an outside
    # anonymous domain read and an output port driven inside; and a bundle
    # with a flipped field read inside, whose access moves out of the block.
    for j in range(doms):
        emit(f"  firrtl.module private @Dom_{j}(input %clock: !firrtl.Clock, "
             f"input %d: {dt}, input %in: {u8}, output %o: {dt}) {{", 1)
        emit(f"    %anon = firrtl.domain.createanon @ClockDomain : {dt}")
        emit(f'    %dw = firrtl.wire "dw" : {dt}')
        emit(f"    firrtl.domain.define %dw, %anon : {dt}")
        emit(f'    %bw = firrtl.wire "bw" : {bt}')
        emit(f"    %bp = firrtl.subfield %bw[p] : ({bt}) -> {u8}")
        emit(f"    firrtl.matchingconnect %bp, %in : {u8}")
        emit(f"    %bq = firrtl.subfield %bw[q] : ({bt}) -> {u8}")
        emit(f"    firrtl.matchingconnect %bq, %in : {u8}")
        emit("    firrtl.layerblock @A {", 1)
        emit(f'      %x = firrtl.wire "x" : {dt}')
        emit(f"      firrtl.domain.define %x, %d : {dt}")
        emit(f'      %y = firrtl.wire "y" : {dt}')
        emit(f"      firrtl.domain.define %y, %anon : {dt}")
        emit(f"      %c = firrtl.domain.createanon @ClockDomain : {dt}")
        emit(f"      firrtl.domain.define %o, %c : {dt}")
        emit(f"      %ip = firrtl.subfield %bw[p] : ({bt}) -> {u8}")
        emit(f'      %nb = firrtl.node "nb" %ip : {u8}')
        emit("    }", 0)
        emit("  }", 0)

    for j in range(leaves):
        emit(f"  firrtl.module private @Leaf_{j}(input %in: {u8}, output %out: {u8}) {{", 1)
        emit(f"    %n = firrtl.not %in : ({u8}) -> {u8}")
        emit(f"    firrtl.matchingconnect %out, %n : {u8}")
        emit("  }", 0)
        emit(f"  firrtl.module private @Gone_{j}(input %in: {u8}) layers [@Dis] {{", 1)
        emit(f'    %n = firrtl.node "n" %in : {u8}')
        emit("  }", 0)
    for j in range(ext):
        emit(f"  firrtl.extmodule private @Ext_{j}(input i: {u8}) "
             "knownLayers [@A, @A::@B, @Dis, @En, @En::@Inner]", 1)
    emit("}", 0)
    out.write("\n".join(lines) + "\n")
    return ops, n + 2 * leaves + ext + doms + 1, 0



def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("scale", type=float, help="1 ~ 100k ops, 10 ~ 1M ops")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--modules", type=int, default=250,
                    help="modules per unit of SCALE (default 250)")
    ap.add_argument("--body", type=int, default=400,
                    help="average operations in a module body (default 400)")
    ap.add_argument("--fanout", type=float, default=1.5,
                    help="extra instances per module, beyond one per module (default 1.5)")
    ap.add_argument("--anno-every", type=int, default=20,
                    help="one annotation per this many ops; 0 for none but wiring (default 20)")
    ap.add_argument("--wiring", type=float, default=3,
                    help="wiring pin pairs per unit of SCALE (default 3; 0 for none)")
    ap.add_argument("--memories", type=float, default=6,
                    help="memories per unit of SCALE, half CHIRRTL (default 6; 0 for none)")
    ap.add_argument("--width-errors", type=int, default=0, metavar="N",
                    help="N undriven wires of unknown width in different modules, which "
                         "width inference reports (default 0)")
    ap.add_argument("--resets", action="store_true",
                    help="add what reset inference works on: abstract Reset ports through "
                         "every instance, decided at the top (one async, one sync network), "
                         "registers (also bundles) reset by them, a full-reset annotation "
                         "on the top's AsyncReset port frst and an excluded subtree")
    ap.add_argument("--chains", type=int, default=0, metavar="N",
                    help=f"add a combinational chain of N * SCALE operations, read by every "
                         f"output, in each of {CHAIN_MODULES} modules (default 0: none)")
    ap.add_argument("--single-path-memories", action="store_true",
                    help="put the memories only in modules of a single instance path, so "
                         "that the metadata of each lists a few paths instead of one per "
                         "path through the module DAG")
    ap.add_argument("--registered-wiring", action="store_true",
                    help="drive every wiring source through a register: without it a pin "
                         "may close a combinational cycle through the modules above")
    ap.add_argument("--inliner-circuit", choices=("depth", "width", "both"),
                    help="instead of the circuit above, one for the inliner: a chain of "
                         "inline-annotated modules 300 deep, 100 trees under "
                         "FlattenAnnotation modules, 10 re-rooted modules, non-local "
                         "annotations through them; SCALE * 10 multiplies the depth, the "
                         "width or both")
    ap.add_argument("--type-constructs", action="store_true",
                    help="add what the type passes around type lowering work on: open "
                         "bundle, const and vector-of-bundle ports, scalarized modules, "
                         "matches, non-passive wires, aggregate constants, const casts "
                         "and vectors of ors")
    ap.add_argument("--metadata", action="store_true",
                    help="add a DUT, retime marks, generated memory modules, external "
                         "modules with libraries (also under a layer) and the metadata "
                         "list annotations, for the metadata pass; with --memory-design, "
                         "retime marks, external modules and the list annotations there")
    ap.add_argument("--memory-design", action="store_true",
                    help="write instead a circuit for the memory passes: a design under "
                         "test over a tree of modules with sequential and combinational "
                         "CHIRRTL memories, a few memories outside it, and the annotations "
                         "of the memory passes")
    ap.add_argument("--dedup", action="store_true",
                    help="write the circuit for deduplication instead (see above)")
    ap.add_argument("--checks", action="store_true",
                    help="with --dedup, end in FileCheck lines for what deduplication keeps")
    ap.add_argument("--dead-code", type=int, default=0, metavar="N",
                    help="add N * SCALE groups of private modules with dead ports, dead "
                         "instances, constant outputs and chains of empty modules below "
                         "the top (default 0: none)")
    ap.add_argument("--probes", choices=["xmr", "signals"], default=None,
                    help="add probe hierarchies next to the top (see probe_hierarchies): "
                         "xmr with forces and memory debug ports, signals without them")
    ap.add_argument("--constants", action="store_true",
                    help=f"add chains of {CONST_DEPTH} private modules carrying constants down "
                         f"and up, {CONST_CHAINS} chains per unit of SCALE, with fan-out "
                         f"instances driving equal and different constants and bundle ports")
    ap.add_argument("--layers", action="store_true",
                    help="write the circuit for the layer passes instead (see above)")
    ap.add_argument("--stats", action="store_true", help="print the counts to stderr")
    opts = ap.parse_args(argv)
    if opts.scale <= 0:
        ap.error("SCALE must be positive")
    if opts.inliner_circuit:
        mods, total = inliner_circuit(opts.scale, opts.inliner_circuit, sys.stdout)
        if opts.stats:
            print(f"{mods} modules, {total} ops, 0 annotations", file=sys.stderr)
        return
    paths = None
    if opts.layers:
        total, mods, annos = layers_circuit(opts, sys.stdout)
    elif opts.memory_design:
        total, mods, annos = memory_design(opts, sys.stdout)
    elif opts.dedup:
        total, mods, annos = dedup_circuit(opts, sys.stdout)
    else:
        gen = CircuitGen(opts)
        total, mods, annos = gen.run(sys.stdout)
        paths = gen.probe_paths
    if opts.stats:
        print(f"{mods} modules, {total} ops, {annos} annotations"
              + (f", {paths} xmr paths" if paths is not None else ""), file=sys.stderr)


if __name__ == "__main__":
    main()
