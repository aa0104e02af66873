  firrtl.module private @Konst(input %unused: !firrtl.UInt, output %k: !firrtl.UInt) {
    %five = firrtl.constant 5 : !firrtl.UInt<3>
    firrtl.connect %k, %five : !firrtl.UInt, !firrtl.UInt<3>
  }
