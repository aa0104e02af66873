// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl-imdeadcodeelim{remove-ports-only=true})' | FileCheck %s

// With remove-ports-only every operation but connects and instances is a
// root, so only dead ports, the matching instance results and the connects
// into them go; droppable declarations, dead instances and empty modules
// stay.
// CHECK-LABEL: firrtl.circuit "Top"
// CHECK-NEXT:    firrtl.module @Top(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
// CHECK-NEXT:      %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<4>, output y: !firrtl.UInt<4>)
// CHECK-NEXT:      firrtl.matchingconnect %c.x, %x
// CHECK-NEXT:      firrtl.matchingconnect %y, %c.y
// CHECK-NEXT:      firrtl.instance "e" @Empty()
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Child(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
// CHECK-NEXT:      %w = firrtl.wire "w" droppable
// CHECK-NEXT:      firrtl.matchingconnect %y, %x
// CHECK-NEXT:    }
// CHECK-NEXT:    firrtl.module private @Empty() {
// CHECK-NEXT:    }
// CHECK-NEXT:  }
firrtl.circuit "Top" {
  firrtl.module @Top(input %x: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>) {
    %c.x, %c.dead, %c.y, %c.unread = firrtl.instance "c" @Child(input x: !firrtl.UInt<4>, input dead: !firrtl.UInt<4>, output y: !firrtl.UInt<4>, output unread: !firrtl.UInt<4>)
    firrtl.matchingconnect %c.x, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %c.dead, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %y, %c.y : !firrtl.UInt<4>
    firrtl.instance "e" @Empty()
  }
  firrtl.module private @Child(input %x: !firrtl.UInt<4>, input %dead: !firrtl.UInt<4>, output %y: !firrtl.UInt<4>, output %unread: !firrtl.UInt<4>) {
    %w = firrtl.wire "w" droppable : !firrtl.UInt<4>
    firrtl.matchingconnect %y, %x : !firrtl.UInt<4>
    firrtl.matchingconnect %unread, %x : !firrtl.UInt<4>
  }
  firrtl.module private @Empty() {}
}
