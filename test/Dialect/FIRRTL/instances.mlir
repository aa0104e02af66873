// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

firrtl.circuit "Top" {
  firrtl.layer @A bind {}
  firrtl.option @Platform {
    firrtl.option.case @FPGA
    firrtl.option.case @ASIC
  }
  firrtl.domain @ClockDomain(name: !firrtl.String)
  firrtl.module private @Child(input %d: !firrtl.Domain<@ClockDomain, name: String>,
                               input %x: !firrtl.UInt<8> domains [0],
                               output %y: !firrtl.UInt<8> domains [0]) {}
  firrtl.module private @ChildFPGA(input %d: !firrtl.Domain<@ClockDomain, name: String>,
                                   input %x: !firrtl.UInt<8> domains [0],
                                   output %y: !firrtl.UInt<8> domains [0]) {}
  firrtl.module private @Empty() {}
  firrtl.extmodule private @Quoted(input "a b": !firrtl.UInt<1>)
  firrtl.class private @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {}

  // CHECK-LABEL: firrtl.module @Top
  firrtl.module @Top(input %d: !firrtl.Domain<@ClockDomain, name: String>) {
    // Results are named after the instance and the port.
    // CHECK-NEXT: %c.d, %c.x, %c.y = firrtl.instance "c" @Child(input d: !firrtl.Domain<@ClockDomain, name: String>, input x: !firrtl.UInt<8> domains [0], output y: !firrtl.UInt<8> domains [0])
    %c.d, %c.x, %c.y = firrtl.instance "c" @Child(input d: !firrtl.Domain<@ClockDomain, name: String>, input x: !firrtl.UInt<8> domains [0], output y: !firrtl.UInt<8> domains [0])
    // CHECK-NEXT: %c2.d, %c2.x, %c2.y = firrtl.instance "c2" droppable @Child(input d: !firrtl.Domain<@ClockDomain, name: String>, input x: !firrtl.UInt<8> domains [0] annotations [{class = "P"}], output y: !firrtl.UInt<8> domains [0]) sym @s lowerToBind doNotPrint layers [@A] attributes {annotations = [{class = "I"}], output_file = #hw.output_file<"bind.sv">}
    %0:3 = firrtl.instance "c2" droppable @Child(input d: !firrtl.Domain<@ClockDomain, name: String>, input x: !firrtl.UInt<8> domains [0] annotations [{class = "P"}], output y: !firrtl.UInt<8> domains [0]) sym @s lowerToBind doNotPrint layers [@A] attributes {annotations = [{class = "I"}], output_file = #hw.output_file<"bind.sv">}
    // CHECK-NEXT: firrtl.instance "e" @Empty()
    firrtl.instance "e" interesting @Empty()
    // A symbol names the instance itself, so an instance without results can
    // carry one.
    // CHECK-NEXT: firrtl.instance "e2" @Empty() sym @e2
    firrtl.instance "e2" @Empty() sym @e2
    // CHECK-NEXT: %q.a_b = firrtl.instance "q" @Quoted(input "a b": !firrtl.UInt<1>)
    %q = firrtl.instance "q" @Quoted(input "a b": !firrtl.UInt<1>)

    // CHECK-NEXT: %ic.d, %ic.x, %ic.y = firrtl.instancechoice "ic" @Child alternatives [@Platform::@FPGA -> @ChildFPGA, @Platform::@ASIC -> @Child] (input d: !firrtl.Domain<@ClockDomain, name: String>, input x: !firrtl.UInt<8> domains [0], output y: !firrtl.UInt<8> domains [0]) instanceMacro @targets$ic sym @ic_sym
    %ic:3 = firrtl.instancechoice "ic" @Child alternatives [@Platform::@FPGA -> @ChildFPGA, @Platform::@ASIC -> @Child] (input d: !firrtl.Domain<@ClockDomain, name: String>, input x: !firrtl.UInt<8> domains [0], output y: !firrtl.UInt<8> domains [0]) instanceMacro @targets$ic sym @ic_sym
    // CHECK-NEXT: firrtl.instancechoice "ic2" droppable @Empty ()
    firrtl.instancechoice "ic2" droppable @Empty ()

    // CHECK-NEXT: %meta = firrtl.object "meta" : !firrtl.Class<@Meta(input name_in: String, output name: String)>
    %o = firrtl.object "meta" : !firrtl.Class<@Meta(input name_in: String, output name: String)>
  }
}
