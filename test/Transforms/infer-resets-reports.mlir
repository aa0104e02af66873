// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))'
// The exact texts, line by line, are the same with and without threads:
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT

// Networks that cannot be decided, and ports left abstract.

// A port connected only to an abstract wire: no vote at all. The root is
// the member that is the sink of the fewest drives (the port); every member
// gets a note, in member order.
firrtl.circuit "NeverDriven" {
  // expected-error @below {{reset network never driven with concrete type}}
  // expected-note @below {{here: }}
  firrtl.module @NeverDriven(input %r: !firrtl.Reset) {
    // expected-note @below {{here: }}
    %w = firrtl.wire "w" : !firrtl.Reset
    firrtl.connect %w, %r : !firrtl.Reset, !firrtl.Reset
  }
}
// TEXT-LABEL: reports.mlir:{{[0-9]+}}:30: error: reset network never driven with concrete type
// TEXT-NEXT: reports.mlir:{{[0-9]+}}:10: note: here: {{$}}
// TEXT-NEXT: reports.mlir:{{[0-9]+}}:30: note: here: {{$}}

// -----

// One asynchronous and one synchronous vote: a tie gives "async", and the
// drives touching a synchronous side are noted. The root is a port, named
// in the error.
firrtl.circuit "Tie" {
  // expected-error @below {{reset network "srst" simultaneously connected to async and sync resets}}
  // expected-note @below {{majority of connections to this reset are async}}
  firrtl.module @Tie(input %srst: !firrtl.UInt<1>, input %arst: !firrtl.AsyncReset) {
    %w = firrtl.wire "w" : !firrtl.Reset
    // expected-note @below {{sync drive here:}}
    firrtl.connect %w, %srst : !firrtl.Reset, !firrtl.UInt<1>
    firrtl.connect %w, %arst : !firrtl.Reset, !firrtl.AsyncReset
  }
}
// TEXT-LABEL: error: reset network "srst" simultaneously connected to async and sync resets
// TEXT-NEXT: note: majority of connections to this reset are async
// TEXT-NEXT: note: sync drive here:
// TEXT-NOT: note

// -----

// Three synchronous votes against one asynchronous: the majority is sync,
// and the asynchronous drive is noted. The root, a field of a bundle wire
// read through a vector, is named down to the field.
firrtl.circuit "Majority" {
  firrtl.module @Majority(output %o1: !firrtl.UInt<1>, output %o2: !firrtl.UInt<1>,
                          output %o3: !firrtl.UInt<1>, output %oa: !firrtl.AsyncReset) {
    // expected-error @below {{reset network "b.x[].y" simultaneously connected to async and sync resets}}
    // expected-note @below {{majority of connections to this reset are sync}}
    %b = firrtl.wire "b" : !firrtl.Bundle<x: Vec<2, Bundle<y: Reset>>>
    %bx = firrtl.subfield %b[x] : (!firrtl.Bundle<x: Vec<2, Bundle<y: Reset>>>) -> !firrtl.Vec<2, Bundle<y: Reset>>
    %bx1 = firrtl.subindex %bx[1] : (!firrtl.Vec<2, Bundle<y: Reset>>) -> !firrtl.Bundle<y: Reset>
    %e = firrtl.subfield %bx1[y] : (!firrtl.Bundle<y: Reset>) -> !firrtl.Reset
    firrtl.connect %o1, %e : !firrtl.UInt<1>, !firrtl.Reset
    firrtl.connect %o2, %e : !firrtl.UInt<1>, !firrtl.Reset
    // expected-note @below {{sync drive here:}}
    firrtl.connect %oa, %e : !firrtl.AsyncReset, !firrtl.Reset
    firrtl.connect %o3, %e : !firrtl.UInt<1>, !firrtl.Reset
  }
}
// TEXT-LABEL: error: reset network "b.x[].y" simultaneously connected to async and sync resets
// TEXT-NEXT: note: majority of connections to this reset are sync
// TEXT-NEXT: note: sync drive here:
// TEXT-NOT: note

// -----

// A root without a name of its own: the error names no signal. Two against
// two is again "async"; each drive is noted by the kind of its source.
firrtl.circuit "Unnamed" {
  firrtl.module @Unnamed(input %a1: !firrtl.AsyncReset, input %a2: !firrtl.AsyncReset,
                         input %s1: !firrtl.UInt<1>, input %s2: !firrtl.UInt<1>) {
    // expected-error @below {{reset network simultaneously connected to async and sync resets}}
    // expected-note @below {{majority of connections to this reset are async}}
    %c = firrtl.specialconstant false : !firrtl.Reset
    %w = firrtl.wire "w" : !firrtl.Reset
    firrtl.connect %w, %c : !firrtl.Reset, !firrtl.Reset
    firrtl.connect %w, %a1 : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %w, %a2 : !firrtl.Reset, !firrtl.AsyncReset
    // expected-note @below {{sync drive here:}}
    firrtl.connect %w, %s1 : !firrtl.Reset, !firrtl.UInt<1>
    // expected-note @below {{sync drive here:}}
    firrtl.connect %w, %s2 : !firrtl.Reset, !firrtl.UInt<1>
  }
}
// TEXT-LABEL: error: reset network simultaneously connected to async and sync resets
// TEXT-NEXT: note: majority of connections to this reset are async
// TEXT-NEXT: note: sync drive here:
// TEXT-NEXT: note: sync drive here:
// TEXT-NOT: note

// -----

// An undecidable network fails the pass before later networks are updated.
firrtl.circuit "FirstFailure" {
  firrtl.module @FirstFailure(input %arst: !firrtl.AsyncReset, input %srst: !firrtl.UInt<1>) {
    // expected-error @below {{reset network never driven with concrete type}}
    // expected-note @below {{here: }}
    %x = firrtl.wire "x" : !firrtl.Reset
    // expected-note @below {{here: }}
    %y = firrtl.wire "y" : !firrtl.Reset
    firrtl.connect %y, %x : !firrtl.Reset, !firrtl.Reset
    %z = firrtl.wire "z" : !firrtl.Reset
    firrtl.connect %z, %arst : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %z, %srst : !firrtl.Reset, !firrtl.UInt<1>
  }
}
// TEXT-LABEL: error: reset network never driven with concrete type
// TEXT-NEXT: note: here:
// TEXT-NEXT: note: here:
// TEXT-NOT: simultaneously

// -----

// Ports still abstract after all phases: a top-level port used only as a
// register reset, and a probe of an abstract reset, are reported with the
// module. Aggregate ports holding an abstract reset are not.
firrtl.circuit "Ports" {
  // expected-note @below {{the module with this uninferred reset port was defined here}}
  // expected-error @below {{a port "r" with abstract reset type was unable to be inferred by InferResets (is this a top-level port?)}}
  firrtl.module @Ports(input %r: !firrtl.Reset, input %clk: !firrtl.Clock,
                       input %b: !firrtl.Bundle<x: Reset>, input %v: !firrtl.Vec<2, Reset>) {
    %reg = firrtl.regreset "reg" clock %clk reset %r init %clk : !firrtl.Reset, !firrtl.Clock -> !firrtl.Clock
  }
  // expected-note @below {{the module with this uninferred reset port was defined here}}
  // expected-error @below {{a port "p" with abstract reset type was unable to be inferred by InferResets (is this a top-level port?)}}
  firrtl.extmodule @E(output p: !firrtl.Probe<Reset>)
}
// TEXT-LABEL: error: a port "r" with abstract reset type was unable to be inferred by InferResets (is this a top-level port?)
// TEXT-NEXT: note: the module with this uninferred reset port was defined here
// TEXT-NEXT: error: a port "p" with abstract reset type
// TEXT-NEXT: note: the module with this uninferred reset port was defined here
// TEXT-NOT: error

// -----

// Instances of one external module that end with different reset types
// cannot both match it.
firrtl.circuit "ExtConflict" {
  firrtl.extmodule @E(input r: !firrtl.Reset)
  firrtl.module @ExtConflict(input %a: !firrtl.AsyncReset, input %s: !firrtl.UInt<1>) {
    // expected-note @below {{conflicting instance here}}
    %e1.r = firrtl.instance "e1" @E(input r: !firrtl.Reset)
    // expected-error @below {{external module 'E' is instantiated with conflicting reset types}}
    %e2.r = firrtl.instance "e2" @E(input r: !firrtl.Reset)
    firrtl.connect %e1.r, %a : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %e2.r, %s : !firrtl.Reset, !firrtl.UInt<1>
  }
}
// TEXT-LABEL: error: external module 'E' is instantiated with conflicting reset types
// TEXT-NEXT: note: conflicting instance here
