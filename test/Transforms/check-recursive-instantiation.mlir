// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-recursive-instantiation))' | FileCheck %s
// The order of the errors and notes, which the verifier does not check:
// RUN: not norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-recursive-instantiation))' 2>&1 >/dev/null \
// RUN:   | FileCheck %s --check-prefix=ORDER

// A module that instantiates itself: one error, a single note.
firrtl.circuit "Self" {
  // expected-error @below {{recursive instantiation}}
  firrtl.module @Self() {
    // expected-note @below {{Self instantiates Self here}}
    firrtl.instance "self" @Self()
  }
}

// -----

// Instantiating the same child twice is not recursion.
// CHECK-LABEL: firrtl.circuit "Twice"
// CHECK: firrtl.instance "c0" @Child()
// CHECK: firrtl.instance "c1" @Child()
firrtl.circuit "Twice" {
  firrtl.module @Twice() {
    firrtl.instance "c0" @Child()
    firrtl.instance "c1" @Child()
  }
  firrtl.module private @Child() {}
}

// -----

// A cycle through two modules is reported at the module the component lists
// first (the last one the depth-first search reached), with a note per edge
// of the cycle. The instance leaving the cycle gets no note.
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "a" @A()
  }
  firrtl.module private @A() {
    // expected-note @below {{A instantiates B here}}
    firrtl.instance "b" @B()
    firrtl.instance "leaf" @Leaf()
  }
  // expected-error @below {{recursive instantiation}}
  firrtl.module private @B() {
    // expected-note @below {{B instantiates A here}}
    firrtl.instance "a" @A()
  }
  firrtl.module private @Leaf() {}
}

// -----

// Two independent cycles give two errors; a cycle the top-level module does
// not reach is not reported.
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "x" @X()
    firrtl.instance "p" @P()
  }
  // expected-error @below {{recursive instantiation}}
  firrtl.module private @X() {
    // expected-note @below {{X instantiates X here}}
    firrtl.instance "x" @X()
  }
  firrtl.module private @P() {
    // expected-note @below {{P instantiates Q here}}
    firrtl.instance "q" @Q()
  }
  // expected-error @below {{recursive instantiation}}
  firrtl.module private @Q() {
    // expected-note @below {{Q instantiates P here}}
    firrtl.instance "p" @P()
  }
  firrtl.module private @Unreached() {
    firrtl.instance "u" @Unreached()
  }
}

// -----

// Instances inside nested regions and the alternatives of an instance choice
// are edges too, and the top-level module may be part of a cycle.
firrtl.circuit "Top" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module @Top(input %c: !firrtl.UInt<1>) {
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-note @below {{Top instantiates Mid here}}
      firrtl.instance "m" @Mid()
    }
  }
  // expected-error @below {{recursive instantiation}}
  firrtl.module private @Mid() {
    // expected-note @below {{Mid instantiates Top here}}
    %ch.c = firrtl.instancechoice "ch" @Leaf alternatives [@Platform::@FPGA -> @Top] (input c: !firrtl.UInt<1>)
  }
  firrtl.module private @Leaf(input %c: !firrtl.UInt<1>) {}
}

// -----

// Objects are edges as well: a class that holds an object of itself.
firrtl.circuit "Top" {
  firrtl.module @Top() {
    %o = firrtl.object "o" : !firrtl.Class<@K()>
  }
  // expected-error @below {{recursive instantiation}}
  firrtl.class private @K() {
    // expected-note @below {{K instantiates K here}}
    %self = firrtl.object "self" : !firrtl.Class<@K()>
  }
}

// -----

// A circuit that names no module has no top-level module: nothing is
// reachable and nothing is reported.
// CHECK-LABEL: firrtl.circuit "Missing"
// CHECK: firrtl.instance "a" @A()
firrtl.circuit "Missing" {
  firrtl.module @A() {
    firrtl.instance "a" @A()
  }
}

// -----

// The error is at the first module of the component as the strongly connected
// component iteration lists it (C: the module the depth-first search reached
// last), and the notes follow the component's nodes in that order (C, B, A),
// each node's instances in body order. The instance of Leaf, outside the
// cycle, gets no note; nothing else is reported.
// ORDER:      :[[# @LINE + 25]]:3: error: recursive instantiation
// ORDER-NEXT:   firrtl.module private @CC() {
// ORDER-NEXT:   ^
// ORDER-NEXT: :[[# @LINE + 24]]:5: note: CC instantiates AA here
// ORDER:      :[[# @LINE + 18]]:5: note: BB instantiates CC here
// ORDER:      :[[# @LINE + 10]]:5: note: AA instantiates BB here
// ORDER:      :[[# @LINE + 12]]:5: note: AA instantiates CC here
// ORDER-NOT:  error: recursive instantiation
// ORDER-NOT:  : note:
firrtl.circuit "Order" {
  firrtl.module @Order() {
    firrtl.instance "a" @AA()
  }
  firrtl.module private @AA() {
    // expected-note @below {{AA instantiates BB here}}
    firrtl.instance "b" @BB()
    firrtl.instance "leaf" @Leaf()
    // expected-note @below {{AA instantiates CC here}}
    firrtl.instance "c" @CC()
  }
  firrtl.module private @BB() {
    // expected-note @below {{BB instantiates CC here}}
    firrtl.instance "c2" @CC()
  }
  // expected-error @below {{recursive instantiation}}
  firrtl.module private @CC() {
    // expected-note @below {{CC instantiates AA here}}
    firrtl.instance "a2" @AA()
  }
  firrtl.module private @Leaf() {}
}
