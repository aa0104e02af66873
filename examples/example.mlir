// A small circuit as a front end writes it: a raw annotation still on the
// circuit, and widths left unknown. Top instantiates Child twice and adds
// their outputs; Child adds one to its input, so every width follows from
// the 8-bit input.
//
// scripts/example.sh attaches the annotation, infers every width and checks
// that no module instantiates itself.
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Child>sum"}]} {
  firrtl.module @Top(input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt) {
    %left.x, %left.y = firrtl.instance "left" @Child(input x: !firrtl.UInt, output y: !firrtl.UInt)
    %right.x, %right.y = firrtl.instance "right" @Child(input x: !firrtl.UInt, output y: !firrtl.UInt)
    firrtl.connect %left.x, %in : !firrtl.UInt, !firrtl.UInt<8>
    firrtl.connect %right.x, %in : !firrtl.UInt, !firrtl.UInt<8>
    %sum = firrtl.add %left.y, %right.y : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    firrtl.connect %out, %sum : !firrtl.UInt, !firrtl.UInt
  }
  firrtl.module private @Child(input %x: !firrtl.UInt, output %y: !firrtl.UInt) {
    %one = firrtl.constant 1 : !firrtl.UInt<1>
    %sum = firrtl.add %x, %one : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt
    %w = firrtl.wire "sum" : !firrtl.UInt
    firrtl.connect %w, %sum : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %y, %w : !firrtl.UInt, !firrtl.UInt
  }
}
