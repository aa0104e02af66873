// A small circuit: Top instantiates Child twice. It has no recursion, so
// firrtl-check-recursive-instantiation accepts it and prints it unchanged.
firrtl.circuit "Top" {
  firrtl.module @Top(input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt<8>) {
    %left.x, %left.y = firrtl.instance "left" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>)
    %right.x, %right.y = firrtl.instance "right" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>)
    firrtl.matchingconnect %left.x, %in : !firrtl.UInt<8>
    firrtl.matchingconnect %right.x, %left.y : !firrtl.UInt<8>
    firrtl.matchingconnect %out, %right.y : !firrtl.UInt<8>
  }
  firrtl.module private @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>) {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<8>
  }
}
