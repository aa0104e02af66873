// RUN: not norvex-opt %s \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-check-recursive-instantiation))' 2>&1 >/dev/null | FileCheck %s

// The error is at the first module of the component as the strongly connected
// component iteration lists it (C: the module the depth-first search reached
// last), and the notes follow the component's nodes in that order (C, B, A),
// each node's instances in body order. The instance of Leaf, outside the
// cycle, gets no note; nothing else is reported.

// CHECK:      :[[# @LINE + 21]]:3: error: recursive instantiation
// CHECK-NEXT:   firrtl.module private @C() {
// CHECK-NEXT:   ^
// CHECK-NEXT: :[[# @LINE + 19]]:5: note: C instantiates A here
// CHECK:      :[[# @LINE + 15]]:5: note: B instantiates C here
// CHECK:      :[[# @LINE + 9]]:5: note: A instantiates B here
// CHECK:      :[[# @LINE + 10]]:5: note: A instantiates C here
// CHECK-NOT:  error
// CHECK-NOT:  note
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "a" @A()
  }
  firrtl.module private @A() {
    firrtl.instance "b" @B()
    firrtl.instance "leaf" @Leaf()
    firrtl.instance "c" @C()
  }
  firrtl.module private @B() {
    firrtl.instance "c2" @C()
  }
  firrtl.module private @C() {
    firrtl.instance "a2" @A()
  }
  firrtl.module private @Leaf() {}
}
