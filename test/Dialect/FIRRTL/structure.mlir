// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-debuginfo | norvex-opt --allow-unregistered-dialect --mlir-print-debuginfo | FileCheck %s --check-prefix=LOC
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK-LABEL: firrtl.circuit "Top" attributes {rawAnnotations = [{class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>w"}]} {
firrtl.circuit "Top" attributes {rawAnnotations = [{class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>w"}]} {
  // CHECK-NEXT: firrtl.layer @A bind {
  // CHECK-NEXT:   firrtl.layer @B inline {
  // CHECK-NEXT:   }
  // CHECK-NEXT: }
  firrtl.layer @A bind {
    firrtl.layer @B inline {}
  }
  // CHECK-NEXT: firrtl.layer @C bind outputFile #hw.output_file<"gen/layers/"> {
  firrtl.layer @C bind outputFile #hw.output_file<"gen/layers/"> {}
  // CHECK:      firrtl.option @Platform {
  // CHECK-NEXT:   firrtl.option.case @FPGA
  // CHECK-NEXT:   firrtl.option.case @ASIC caseMacro @targets$Platform$ASIC
  // CHECK-NEXT: }
  firrtl.option @Platform {
    firrtl.option.case @FPGA
    firrtl.option.case @ASIC caseMacro @targets$Platform$ASIC
  }
  // CHECK-NEXT: firrtl.domain @ClockDomain(name: !firrtl.String)
  // CHECK-NEXT: firrtl.domain @Empty()
  // CHECK-NEXT: firrtl.domain @Quoted("a b": !firrtl.Integer, period: !firrtl.Integer)
  firrtl.domain @ClockDomain(name: !firrtl.String)
  firrtl.domain @Empty()
  firrtl.domain @Quoted("a b": !firrtl.Integer, period: !firrtl.Integer)

  // Ports with every clause, in the printed order.
  // CHECK-LABEL: firrtl.module @Top(
  // CHECK-SAME: input %clock: !firrtl.Clock,
  // CHECK-SAME: input %d: !firrtl.Domain<@ClockDomain, name: String>,
  // CHECK-SAME: input %in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>> annotations [{class = "A"}],
  // CHECK-SAME: output %out: !firrtl.UInt<8> sym @out_sym domains [1])
  // CHECK-SAME: attributes {annotations = [{class = "M"}]} {
  firrtl.module @Top(input %clock: !firrtl.Clock,
                     input %d: !firrtl.Domain<@ClockDomain, name: String>,
                     input %in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>> annotations [{class = "A"}],
                     output %out: !firrtl.UInt<8> sym @out_sym domains [1]) attributes {annotations = [{class = "M"}]} {
    // CHECK-NEXT: %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>) sym @c_sym
    %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.UInt<8>, output y: !firrtl.UInt<8>) sym @c_sym
    // CHECK-NEXT: "test.use"(%clock, %in, %out, %c.x, %c.y)
    "test.use"(%clock, %in, %out, %c.x, %c.y) : (!firrtl.Clock, !firrtl.Bundle<a: UInt<1>, flip b: UInt<2>>, !firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> ()
  }

  // CHECK-LABEL: firrtl.module private scalarized @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>) layers [@A] {
  firrtl.module private scalarized @Child(input %x: !firrtl.UInt<8>, output %y: !firrtl.UInt<8>) layers [@A] {
  }

  // Port names that are no valid SSA name, and repeated names, keep their
  // name in a `name` clause; several symbols per port.
  // CHECK-LABEL: firrtl.module private @Names(
  // CHECK-SAME: input %[[A:.+]]: !firrtl.UInt<1> name "a b",
  // CHECK-SAME: input %dup: !firrtl.UInt<1>,
  // CHECK-SAME: input %[[DUP:.+]]: !firrtl.UInt<1> name "dup",
  // CHECK-SAME: output %[[EMPTY:.+]]: !firrtl.Bundle<a: UInt<1>> name "" sym [<@s0, 0, public>, <@s1, 1, private>]) {
  firrtl.module private @Names(input %p0: !firrtl.UInt<1> name "a b",
                               input %dup: !firrtl.UInt<1>,
                               input %dup2: !firrtl.UInt<1> name "dup",
                               output %p3: !firrtl.Bundle<a: UInt<1>> name "" sym [<@s0, 0, public>, <@s1, 1, private>]) {
    // CHECK-NEXT: "test.use"(%[[A]], %dup, %[[DUP]], %[[EMPTY]])
    "test.use"(%p0, %dup, %dup2, %p3) : (!firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.UInt<1>, !firrtl.Bundle<a: UInt<1>>) -> ()
  }

  // CHECK-LABEL: firrtl.extmodule private @Ext(input a: !firrtl.UInt, output io: !firrtl.Bundle<b: Vec<2, SInt>>) defname "ExtV" parameters [<W: i32 = 8>, <S: none = "x">] knownLayers [@A]
  firrtl.extmodule private @Ext(input a: !firrtl.UInt, output io: !firrtl.Bundle<b: Vec<2, SInt>>) defname "ExtV" parameters [<W: i32 = 8>, <S: none = "x">] knownLayers [@A]
  // CHECK-NEXT: firrtl.extmodule scalarized @ExtPlain(input "a b": !firrtl.UInt<1> sym @s, output c: !firrtl.UInt<1> annotations [{class = "P"}]) layers [@A::@B] attributes {annotations = [{class = "E"}]}
  firrtl.extmodule scalarized @ExtPlain(input "a b": !firrtl.UInt<1> sym @s, output c: !firrtl.UInt<1> annotations [{class = "P"}]) layers [@A::@B] attributes {annotations = [{class = "E"}]}
  // CHECK-NEXT: firrtl.intmodule private @Int(input clk: !firrtl.Clock, output o: !firrtl.Clock) intrinsic "norvex_clock_inverter" parameters [<P: i64 = 2>]
  firrtl.intmodule private @Int(input clk: !firrtl.Clock, output o: !firrtl.Clock) intrinsic "norvex_clock_inverter" parameters [<P: i64 = 2>]
  // CHECK-NEXT: firrtl.memmodule private @m_ext(input R0_addr: !firrtl.UInt<4>, input R0_en: !firrtl.UInt<1>, input R0_clk: !firrtl.Clock, output R0_data: !firrtl.UInt<8>) <depth 16, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  firrtl.memmodule private @m_ext(input R0_addr: !firrtl.UInt<4>, input R0_en: !firrtl.UInt<1>, input R0_clk: !firrtl.Clock, output R0_data: !firrtl.UInt<8>) <depth 16, width 8, read 1, write 0, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
  // CHECK-NEXT: firrtl.memmodule @m2_ext() <depth 1024, width 32, read 0, write 1, readwrite 1, readLatency 2, writeLatency 3, maskBits 4, ruw new> extraPorts [{direction = "input", name = "ext", width = 2 : ui32}]
  firrtl.memmodule @m2_ext() <depth 1024, width 32, read 0, write 1, readwrite 1, readLatency 2, writeLatency 3, maskBits 4, ruw new> extraPorts [{direction = "input", name = "ext", width = 2 : ui32}]

  // CHECK-LABEL: firrtl.class private @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {
  // CHECK-NEXT: "test.use"(%name, %[[X:.+]]) :
  // CHECK-NEXT: %[[X]] = "test.def"(%name_in)
  firrtl.class private @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {
    // Class bodies are graph regions: uses may come before definitions.
    "test.use"(%name, %x) : (!firrtl.String, !firrtl.String) -> ()
    %x = "test.def"(%name_in) : (!firrtl.String) -> !firrtl.String
  }
  // CHECK: firrtl.extclass @ExtMeta(input a: !firrtl.Integer, output b: !firrtl.List<String>)
  firrtl.extclass @ExtMeta(input a: !firrtl.Integer, output b: !firrtl.List<String>)
  // CHECK: firrtl.extclass private @ExtPrivate()
  firrtl.extclass private @ExtPrivate()
  // A visibility that is written stays, even the default one.
  // CHECK: firrtl.memmodule public @PublicMem() <depth 1, width 1, read 0, write 0, readwrite 0, readLatency 0, writeLatency 1, maskBits 0, ruw undefined>
  firrtl.memmodule public @PublicMem() <depth 1, width 1, read 0, write 0, readwrite 0, readLatency 0, writeLatency 1, maskBits 0, ruw undefined>
}

// Port and module locations are kept.
// LOC: #[[L:loc[0-9]*]] = loc({{.*}}structure.mlir":39:22)
// LOC: firrtl.module @Top(input %clock: !firrtl.Clock loc(#[[L]])


// Circuit attributes; empty annotations are not printed.

// CHECK-LABEL: firrtl.circuit "NoMain" {
firrtl.circuit "NoMain" attributes {annotations = []} {
}
// CHECK-LABEL: firrtl.circuit "Main" attributes {annotations = [{class = "C"}], defaultLayerSpecialization = #firrtl.layer_specialization<disable>, disableLayers = [@B], enableLayers = [@A], selectInstanceChoice = ["Platform=FPGA"]} {
firrtl.circuit "Main" attributes {annotations = [{class = "C"}], enableLayers = [@A], disableLayers = [@B], defaultLayerSpecialization = #firrtl.layer_specialization<disable>, selectInstanceChoice = ["Platform=FPGA"]} {
  firrtl.layer @A bind {}
  firrtl.layer @B bind {}
}
