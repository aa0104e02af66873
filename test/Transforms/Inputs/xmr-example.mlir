// The circuit of the README's example with a bind layer: Child sends its
// "sum" wire out through an uncoloured output probe, which Top reads in a
// layer block.
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Child>sum"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Child>hist[1]"},
    {class = "norvex.FullResetAnnotation", target = "~Top|Top>reset", resetType = "async"}]} {
  firrtl.layer @Verification bind {}
  firrtl.module @Top(input %clock: !firrtl.Clock, input %reset: !firrtl.AsyncReset,
                     input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt,
                     output %io: !firrtl.Bundle<seen: UInt, flip ready: UInt<1>>) {
    %left.clock, %left.rst, %left.x, %left.y, %left.h, %left.sumProbe = firrtl.instance "left" @Child(input clock: !firrtl.Clock, input rst: !firrtl.Reset, input x: !firrtl.UInt, output y: !firrtl.UInt, output h: !firrtl.Vec<2, UInt>, output sumProbe: !firrtl.Probe<UInt>)
    %right.clock, %right.rst, %right.x, %right.y, %right.h, %right.sumProbe = firrtl.instance "right" @Child(input clock: !firrtl.Clock, input rst: !firrtl.Reset, input x: !firrtl.UInt, output y: !firrtl.UInt, output h: !firrtl.Vec<2, UInt>, output sumProbe: !firrtl.Probe<UInt>)
    firrtl.connect %left.clock, %clock : !firrtl.Clock, !firrtl.Clock
    firrtl.connect %right.clock, %clock : !firrtl.Clock, !firrtl.Clock
    firrtl.connect %left.rst, %reset : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %right.rst, %reset : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.connect %left.x, %in : !firrtl.UInt, !firrtl.UInt<8>
    firrtl.connect %right.x, %in : !firrtl.UInt, !firrtl.UInt<8>
    %sum = firrtl.add %left.y, %right.y : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
    firrtl.connect %out, %sum : !firrtl.UInt, !firrtl.UInt
    %seen = firrtl.subfield %io[seen] : (!firrtl.Bundle<seen: UInt, flip ready: UInt<1>>) -> !firrtl.UInt
    %ready = firrtl.subfield %io[ready] : (!firrtl.Bundle<seen: UInt, flip ready: UInt<1>>) -> !firrtl.UInt<1>
    %h = firrtl.subaccess %left.h[%ready] : (!firrtl.Vec<2, UInt>, !firrtl.UInt<1>) -> !firrtl.UInt
    firrtl.connect %seen, %h : !firrtl.UInt, !firrtl.UInt
    firrtl.layerblock @Verification {
      %leftSum = firrtl.ref.resolve %left.sumProbe : (!firrtl.Probe<UInt>) -> !firrtl.UInt
      %rightSum = firrtl.ref.resolve %right.sumProbe : (!firrtl.Probe<UInt>) -> !firrtl.UInt
      %sums = firrtl.add %leftSum, %rightSum : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
      %seenSums = firrtl.node "seenSums" %sums : !firrtl.UInt
    }
  }
  firrtl.module private @Child(input %clock: !firrtl.Clock, input %rst: !firrtl.Reset,
                               input %x: !firrtl.UInt, output %y: !firrtl.UInt,
                               output %h: !firrtl.Vec<2, UInt>, output %sumProbe: !firrtl.Probe<UInt>) {
    %one = firrtl.constant 1 : !firrtl.UInt<1>
    %sum = firrtl.add %x, %one : (!firrtl.UInt, !firrtl.UInt<1>) -> !firrtl.UInt
    %w = firrtl.wire "sum" : !firrtl.UInt
    firrtl.connect %w, %sum : !firrtl.UInt, !firrtl.UInt
    %wProbe = firrtl.ref.send %w : (!firrtl.UInt) -> !firrtl.Probe<UInt>
    firrtl.ref.define %sumProbe, %wProbe : !firrtl.Probe<UInt>, !firrtl.Probe<UInt>
    %zero = firrtl.constant 0 : !firrtl.UInt<1>
    %q = firrtl.regreset "q" clock %clock reset %rst init %zero : !firrtl.Reset, !firrtl.UInt<1> -> !firrtl.UInt
    firrtl.connect %q, %w : !firrtl.UInt, !firrtl.UInt
    %odd = firrtl.bits %x, 0, 0 : (!firrtl.UInt) -> !firrtl.UInt<1>
    firrtl.when %odd : !firrtl.UInt<1> {
      firrtl.connect %q, %x : !firrtl.UInt, !firrtl.UInt
    }
    %last = firrtl.reg "last" clock %clock : !firrtl.UInt
    firrtl.connect %last, %x : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %y, %q : !firrtl.UInt, !firrtl.UInt
    %hist = firrtl.wire "hist" : !firrtl.Vec<2, UInt>
    %h0 = firrtl.subindex %hist[0] : (!firrtl.Vec<2, UInt>) -> !firrtl.UInt
    %h1 = firrtl.subindex %hist[1] : (!firrtl.Vec<2, UInt>) -> !firrtl.UInt
    firrtl.connect %h0, %x : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %h1, %w : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %h, %hist : !firrtl.Vec<2, UInt>, !firrtl.Vec<2, UInt>
  }
}
