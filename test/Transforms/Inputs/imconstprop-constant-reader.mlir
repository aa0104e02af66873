    %konst.unused, %konst.k = firrtl.instance "konst" @Konst(input unused: !firrtl.UInt, output k: !firrtl.UInt)
    firrtl.connect %konst.unused, %in : !firrtl.UInt, !firrtl.UInt<8>
    %total = firrtl.add %sum, %konst.k : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    firrtl.connect %out, %total : !firrtl.UInt, !firrtl.UInt
