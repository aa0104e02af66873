// RUN: norvex-opt %s --print-pass-counters --pass-pipeline='builtin.module(firrtl-imdeadcodeelim)' -o /dev/null 2>&1 | FileCheck %s
// RUN: norvex-opt %s --print-pass-counters --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-imdeadcodeelim)' -o /dev/null 2>&1 | FileCheck %s

// The statistics, observed through their counters. Removed ports: Child's
// dead input and its constant output (forwarded). Erased modules: Mid and
// Leaf, emptied and swept; Unused, which nothing reaches, is not counted.
// Erased operations (11): in Top the forwarded constant and the droppable
// node reading it, the connect into the dead input and the placeholders of
// the two removed results; in Child the placeholders of its two ports, the
// connect and the constant; in Mid and Leaf the droppable wire each.

// CHECK:      firrtl-imdeadcodeelim num-erased-modules = 2
// CHECK-NEXT: firrtl-imdeadcodeelim num-erased-ops = 11
// CHECK-NEXT: firrtl-imdeadcodeelim num-removed-ports = 2

firrtl.circuit "Top" {
  firrtl.module @Top(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
    %c.x, %c.dead, %c.y, %c.k = firrtl.instance "c" @Child(input x: !firrtl.UInt<4>, input dead: !firrtl.UInt<4>, output y: !firrtl.UInt<4>, output k: !firrtl.UInt<4>)
    firrtl.matchingconnect %c.x, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %c.dead, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %y, %c.y : !firrtl.UInt<4>
    %n = firrtl.node "n" %c.k droppable : !firrtl.UInt<4>
    firrtl.instance "m" @Mid()
  }
  firrtl.module private @Child(input %x: !firrtl.UInt<4>, input %dead: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>, output %k: !firrtl.UInt<4>) {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<4>
    %c = firrtl.constant 1 : !firrtl.UInt<4>
    firrtl.matchingconnect %k, %c : !firrtl.UInt<4>
  }
  firrtl.module private @Mid() {
    %w = firrtl.wire "w" droppable : !firrtl.UInt<1>
    firrtl.instance "l" @Leaf()
  }
  firrtl.module private @Leaf() {
    %w = firrtl.wire "w" droppable : !firrtl.UInt<1>
  }
  firrtl.module private @Unused(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    firrtl.printf %clock, %en, "unused" : !firrtl.Clock, !firrtl.UInt<1>
    firrtl.instance "l" @Leaf()
  }
}
