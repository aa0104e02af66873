// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

// The example circuit of the textual form: structure, instances and the
// statements they hold print back unchanged.

// CHECK:      firrtl.circuit "Top" attributes {rawAnnotations = [{class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>w"}]} {
// CHECK-NEXT:   firrtl.layer @A bind {
// CHECK-NEXT:     firrtl.layer @B inline {
// CHECK-NEXT:     }
// CHECK-NEXT:   }
// CHECK-NEXT:   firrtl.option @Platform {
// CHECK-NEXT:     firrtl.option.case @FPGA
// CHECK-NEXT:     firrtl.option.case @ASIC caseMacro @targets$Platform$ASIC
// CHECK-NEXT:   }
// CHECK-NEXT:   firrtl.domain @ClockDomain(name: !firrtl.String)
// CHECK-NEXT:   hw.hierpath private @nla [@Top::@c_sym, @Child]
// CHECK-NEXT:   firrtl.module @Top(input %clock: !firrtl.Clock, input %d: !firrtl.Domain<@ClockDomain, name: String>, input %in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>> annotations [{class = "A"}], output %out: !firrtl.UInt<8> sym @out_sym domains [1]) {
// CHECK-NEXT:     %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>) sym @c_sym
// CHECK-NEXT:     %w = firrtl.wire "w" droppable : !firrtl.UInt<8>
// CHECK-NEXT:     %f, %f_ref = firrtl.wire "f" forceable annotations [{class = "B"}] : !firrtl.UInt<8>
// CHECK-NEXT:     %[[COND:.+]] = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) -> !firrtl.UInt<1>
// CHECK-NEXT:     firrtl.when %[[COND]] : !firrtl.UInt<1> {
// CHECK-NEXT:       firrtl.matchingconnect %w, %c.y : !firrtl.UInt<8>
// CHECK-NEXT:     } else {
// CHECK-NEXT:       %[[K:.+]] = firrtl.constant 3 : !firrtl.UInt<8>
// CHECK-NEXT:       firrtl.matchingconnect %w, %[[K]] : !firrtl.UInt<8>
// CHECK-NEXT:     }
// CHECK-NEXT:     firrtl.connect %out, %w : !firrtl.UInt<8>, !firrtl.UInt<8>
// CHECK-NEXT:     firrtl.connect %c.x, %w : !firrtl.UInt<8>, !firrtl.UInt<8>
// CHECK-NEXT:   }
// CHECK-NEXT:   firrtl.module private scalarized @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>) layers [@A] {
// CHECK-NEXT:     firrtl.matchingconnect %y, %x : !firrtl.UInt<8>
// CHECK-NEXT:   }
// CHECK-NEXT:   firrtl.extmodule private @Ext(input a: !firrtl.UInt, output io: !firrtl.Bundle<b: Vec<2, SInt>>) defname "ExtV" parameters [<W: i32 = 8>] knownLayers [@A]
// CHECK-NEXT:   firrtl.memmodule private @m_ext(input R0_addr: !firrtl.UInt<4>, input R0_en: !firrtl.UInt<1>, input R0_clk: !firrtl.Clock, output R0_data: !firrtl.UInt<8>) <depth 16, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
// CHECK-NEXT:   firrtl.class private @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {
// CHECK-NEXT:     firrtl.prop.assign %name, %name_in : !firrtl.String
// CHECK-NEXT:   }
// CHECK-NEXT: }
// CHECK-NEXT: }

firrtl.circuit "Top" attributes {rawAnnotations = [{class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>w"}]} {
  firrtl.layer @A bind {
    firrtl.layer @B inline {}
  }
  firrtl.option @Platform {
    firrtl.option.case @FPGA
    firrtl.option.case @ASIC caseMacro @targets$Platform$ASIC
  }
  firrtl.domain @ClockDomain(name: !firrtl.String)
  hw.hierpath private @nla [@Top::@c_sym, @Child]

  firrtl.module @Top(input %clock: !firrtl.Clock,
                     input %d: !firrtl.Domain<@ClockDomain, name: String>,
                     input %in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>> annotations [{class = "A"}],
                     output %out: !firrtl.UInt<8> sym @out_sym domains [1]) {
    %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>) sym @c_sym
    %w = firrtl.wire "w" droppable : !firrtl.UInt<8>
    %f, %f_ref = firrtl.wire "f" forceable annotations [{class = "B"}] : !firrtl.UInt<8>
    %cond = firrtl.subfield %in[a] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>) -> !firrtl.UInt<1>
    firrtl.when %cond : !firrtl.UInt<1> {
      firrtl.matchingconnect %w, %c.y : !firrtl.UInt<8>
    } else {
      %k = firrtl.constant 3 : !firrtl.UInt<8>
      firrtl.matchingconnect %w, %k : !firrtl.UInt<8>
    }
    firrtl.connect %out, %w : !firrtl.UInt<8>, !firrtl.UInt<8>
    firrtl.connect %c.x, %w : !firrtl.UInt<8>, !firrtl.UInt<8>
  }
  firrtl.module private scalarized @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>) layers [@A] {
    firrtl.matchingconnect %y, %x : !firrtl.UInt<8>
  }
  firrtl.extmodule private @Ext(input a: !firrtl.UInt, output io: !firrtl.Bundle<b: Vec<2, SInt>>) defname "ExtV" parameters [<W: i32 = 8>] knownLayers [@A]
  firrtl.memmodule private @m_ext(input R0_addr: !firrtl.UInt<4>, input R0_en: !firrtl.UInt<1>, input R0_clk: !firrtl.Clock, output R0_data: !firrtl.UInt<8>) <depth 16, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.class private @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {
    firrtl.prop.assign %name, %name_in : !firrtl.String
  }
}
