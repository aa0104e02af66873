// A small circuit as a front end writes it: raw annotations still on the
// circuit, widths left unknown, a reset of abstract kind, a bundle port and a
// vector. Top instantiates Child twice and adds their outputs; Child adds one
// to its input and registers the sum (the input itself when it is odd), so
// every width follows from the 8-bit input. Child's reset is abstract until
// Top drives it from its asynchronous reset, and the full-reset annotation on
// that reset gives every register of the hierarchy a reset. Each Child also
// reports its input and sum in a vector, which Top passes out through a
// bundle port with a flipped ready. Child also sends its sum out through a
// probe, which Top reads in a block of the bind layer Verification. Child is
// the design under test; it holds a CHIRRTL sequential memory "table" of words
// and a CHIRRTL combinational memory "pairs" of bundles, written when the
// input is odd and read every cycle, and Top combines their reads; raw
// annotations ask for the register-vector conversion, one extra memory port
// and the port listing file. Child is marked for retiming and instantiates an
// external module that brings its own library file; the circuit asks for the
// retime list and the two black-box lists. Child also computes, in a block of
// the inline layer Debug, how its registered value differs from its input.
//
// scripts/example.sh takes it along the main road: it attaches the
// annotations, infers every width and every reset, checks that no module
// instantiates itself, splits the bundles and vectors into ground values,
// turns the when into a multiplexer, checks for combinational cycles, cleans
// up wires, connections and registers, numbers the registers' random
// initialisation bits, applies the compatibility fixes, lowers the memories
// (CHIRRTL ports, read-write inference, memory modules, register vectors,
// extra ports), turns the probe into
// a hierarchical reference, lowers the bind-layer block to a bound module with
// its bind file and the inline-layer block to a region guarded by a macro,
// lints, deduplicates and inlines; at the end it describes the memories, the
// retimed modules and the black boxes in side files and metadata classes.
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Child>sum"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Child>hist[1]"},
    {class = "norvex.FullResetAnnotation", target = "~Top|Top>reset", resetType = "async"},
    {class = "varnel.enterprise.firrtl.MarkDUTAnnotation", target = "~Top|Child"},
    {class = "varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$"},
    {class = "varnel.enterprise.firrtl.AddSeqMemPortAnnotation", name = "extra", input = true, width = 4},
    {class = "varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation", filename = "sram.txt"},
    {class = "freechips.rocketchip.util.RetimeModuleAnnotation", target = "~Top|Child"},
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation", target = "~Top|Filter", libraries = ["filter_lib.v"]},
    {class = "varnel.enterprise.firrtl.RetimeModulesAnnotation", filename = "retime_modules.json"},
    {class = "varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation", filename = "dut_blackboxes.json"},
    {class = "varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation", filename = "testharness_blackboxes.json"}]} {
  firrtl.layer @Verification bind {}
  firrtl.layer @Debug inline {}
  firrtl.extmodule private @Filter(input in: !firrtl.UInt<8>) attributes {defname = "FilterBlackBox"}
  firrtl.module @Top(input %clock: !firrtl.Clock, input %reset: !firrtl.AsyncReset,
                     input %in: !firrtl.UInt<8>, output %out: !firrtl.UInt,
                     output %io: !firrtl.Bundle<seen: UInt, flip ready: UInt<1>>,
                     output %memout: !firrtl.UInt) {
    %left.clock, %left.rst, %left.x, %left.y, %left.h, %left.sumProbe, %left.mem = firrtl.instance "left" @Child(input clock: !firrtl.Clock, input rst: !firrtl.Reset, input x: !firrtl.UInt, output y: !firrtl.UInt, output h: !firrtl.Vec<2, UInt>, output sumProbe: !firrtl.Probe<UInt>, output mem: !firrtl.UInt<8>)
    %right.clock, %right.rst, %right.x, %right.y, %right.h, %right.sumProbe, %right.mem = firrtl.instance "right" @Child(input clock: !firrtl.Clock, input rst: !firrtl.Reset, input x: !firrtl.UInt, output y: !firrtl.UInt, output h: !firrtl.Vec<2, UInt>, output sumProbe: !firrtl.Probe<UInt>, output mem: !firrtl.UInt<8>)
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
    %mems = firrtl.xor %left.mem, %right.mem : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    firrtl.connect %memout, %mems : !firrtl.UInt, !firrtl.UInt<8>
    firrtl.layerblock @Verification {
      %leftSum = firrtl.ref.resolve %left.sumProbe : (!firrtl.Probe<UInt>) -> !firrtl.UInt
      %rightSum = firrtl.ref.resolve %right.sumProbe : (!firrtl.Probe<UInt>) -> !firrtl.UInt
      %sums = firrtl.add %leftSum, %rightSum : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
      %seenSums = firrtl.node "seenSums" %sums : !firrtl.UInt
    }
  }
  firrtl.module private @Child(input %clock: !firrtl.Clock, input %rst: !firrtl.Reset,
                               input %x: !firrtl.UInt, output %y: !firrtl.UInt,
                               output %h: !firrtl.Vec<2, UInt>, output %sumProbe: !firrtl.Probe<UInt>,
                               output %mem: !firrtl.UInt<8>) {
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
    firrtl.layerblock @Debug {
      %delta = firrtl.xor %q, %x : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt
      %qDelta = firrtl.node "qDelta" %delta : !firrtl.UInt
    }
    %filter.in = firrtl.instance "filter" @Filter(input in: !firrtl.UInt<8>)
    %xin = firrtl.bits %x, 7, 0 : (!firrtl.UInt) -> !firrtl.UInt<8>
    firrtl.connect %filter.in, %xin : !firrtl.UInt<8>, !firrtl.UInt<8>
    %hist = firrtl.wire "hist" : !firrtl.Vec<2, UInt>
    %h0 = firrtl.subindex %hist[0] : (!firrtl.Vec<2, UInt>) -> !firrtl.UInt
    %h1 = firrtl.subindex %hist[1] : (!firrtl.Vec<2, UInt>) -> !firrtl.UInt
    firrtl.connect %h0, %x : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %h1, %w : !firrtl.UInt, !firrtl.UInt
    firrtl.connect %h, %hist : !firrtl.Vec<2, UInt>, !firrtl.Vec<2, UInt>
    %taddr_bits = firrtl.bits %x, 3, 0 : (!firrtl.UInt) -> !firrtl.UInt<4>
    %taddr = firrtl.node "taddr" %taddr_bits : !firrtl.UInt<4>
    %paddr_bits = firrtl.bits %x, 1, 0 : (!firrtl.UInt) -> !firrtl.UInt<2>
    %paddr = firrtl.node "paddr" %paddr_bits : !firrtl.UInt<2>
    %table = chirrtl.seqmem "table" ruw old : !chirrtl.CMemory<16, UInt<8>>
    %tr, %tr_port = chirrtl.memoryport "tr" read %table : !chirrtl.CMemory<16, UInt<8>>
    chirrtl.memoryportaccess %tr_port[%taddr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    %pairs = chirrtl.combmem "pairs" : !chirrtl.CMemory<4, Bundle<lo: UInt<4>, hi: UInt<4>>>
    %pr, %pr_port = chirrtl.memoryport "pr" read %pairs : !chirrtl.CMemory<4, Bundle<lo: UInt<4>, hi: UInt<4>>>
    chirrtl.memoryportaccess %pr_port[%paddr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<2>, !firrtl.Clock
    %xodd = firrtl.bits %x, 0, 0 : (!firrtl.UInt) -> !firrtl.UInt<1>
    firrtl.when %xodd : !firrtl.UInt<1> {
      %tw, %tw_port = chirrtl.memoryport "tw" write %table : !chirrtl.CMemory<16, UInt<8>>
      chirrtl.memoryportaccess %tw_port[%taddr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
      %tdata = firrtl.bits %x, 7, 0 : (!firrtl.UInt) -> !firrtl.UInt<8>
      firrtl.connect %tw, %tdata : !firrtl.UInt<8>, !firrtl.UInt<8>
      %pw, %pw_port = chirrtl.memoryport "pw" write %pairs : !chirrtl.CMemory<4, Bundle<lo: UInt<4>, hi: UInt<4>>>
      chirrtl.memoryportaccess %pw_port[%paddr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<2>, !firrtl.Clock
      %pwlo = firrtl.subfield %pw[lo] : (!firrtl.Bundle<lo: UInt<4>, hi: UInt<4>>) -> !firrtl.UInt<4>
      %pwhi = firrtl.subfield %pw[hi] : (!firrtl.Bundle<lo: UInt<4>, hi: UInt<4>>) -> !firrtl.UInt<4>
      %xlo = firrtl.bits %x, 3, 0 : (!firrtl.UInt) -> !firrtl.UInt<4>
      %xhi = firrtl.bits %x, 7, 4 : (!firrtl.UInt) -> !firrtl.UInt<4>
      firrtl.connect %pwlo, %xlo : !firrtl.UInt<4>, !firrtl.UInt<4>
      firrtl.connect %pwhi, %xhi : !firrtl.UInt<4>, !firrtl.UInt<4>
    }
    %prlo = firrtl.subfield %pr[lo] : (!firrtl.Bundle<lo: UInt<4>, hi: UInt<4>>) -> !firrtl.UInt<4>
    %prhi = firrtl.subfield %pr[hi] : (!firrtl.Bundle<lo: UInt<4>, hi: UInt<4>>) -> !firrtl.UInt<4>
    %pcat = firrtl.cat %prhi, %prlo : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<8>
    %mx = firrtl.xor %tr, %pcat : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>
    firrtl.connect %mem, %mx : !firrtl.UInt<8>, !firrtl.UInt<8>
  }
}
