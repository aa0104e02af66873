// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))'
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT
// RUN: not norvex-opt %s --split-input-file --mlir-print-op-on-diagnostic=false \
// RUN:   --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-resets))' \
// RUN:   2>&1 >/dev/null | grep -E "(error|note):" | FileCheck %s --check-prefix=TEXT

// Modules in two reset domains, ports that cannot carry the domain reset,
// and instance choices whose modules would receive the reset differently.

// One module below two tops whose resets differ by name: one note per
// domain, with the instance path joined by "/", each domain's reset
// described once. Every such module is reported before the pass fails.
firrtl.circuit "TopA" {
  // expected-note @below {{reset domain 'ra' of module 'TopA' declared here:}}
  firrtl.module @TopA(input %ra: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}]) {
    // expected-note @below {{instance 'm' is in reset domain rooted at 'ra' of module 'TopA'}}
    firrtl.instance "m" @Mid()
  }
  firrtl.module @TopB(input %rb: !firrtl.UInt<1>) {
    // expected-note @below {{reset domain 'rb' of module 'TopB' declared here:}}
    %rb2 = firrtl.node "rb" %rb annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
    // expected-note @below {{instance 'n' is in reset domain rooted at 'rb' of module 'TopB'}}
    firrtl.instance "n" @Mid()
  }
  // expected-error @below {{module 'Mid' instantiated in different reset domains}}
  firrtl.module @Mid() {
    // expected-note @below {{instance 'm/l' is in reset domain rooted at 'ra' of module 'TopA'}}
    // expected-note @below {{instance 'n/l' is in reset domain rooted at 'rb' of module 'TopB'}}
    firrtl.instance "l" @Leaf()
  }
  // expected-error @below {{module 'Leaf' instantiated in different reset domains}}
  firrtl.module @Leaf() {}
}
// TEXT-LABEL: error: module 'Mid' instantiated in different reset domains
// TEXT-NEXT: note: instance 'm' is in reset domain rooted at 'ra' of module 'TopA'
// TEXT-NEXT: note: reset domain 'ra' of module 'TopA' declared here:
// TEXT-NEXT: note: instance 'n' is in reset domain rooted at 'rb' of module 'TopB'
// TEXT-NEXT: note: reset domain 'rb' of module 'TopB' declared here:
// TEXT-NEXT: error: module 'Leaf' instantiated in different reset domains
// TEXT-NEXT: note: instance 'm/l' is in reset domain rooted at 'ra' of module 'TopA'
// TEXT-NEXT: note: reset domain 'ra' of module 'TopA' declared here:
// TEXT-NEXT: note: instance 'n/l' is in reset domain rooted at 'rb' of module 'TopB'
// TEXT-NEXT: note: reset domain 'rb' of module 'TopB' declared here:

// -----

// A port named like the reset but of another type; all modules are planned
// before the pass fails.
firrtl.circuit "PortType" {
  // expected-note @below {{reset domain rooted here}}
  firrtl.module @PortType(input %rst: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {
    %a.rst = firrtl.instance "a" @A(input rst: !firrtl.UInt<1>)
  }
  // expected-note @below {{reset domain rooted here}}
  firrtl.module @PortType2(input %rst: !firrtl.AsyncReset annotations [{class = "norvex.FullResetAnnotation", resetType = "async"}]) {
    %b.rst = firrtl.instance "b" @B(input rst: !firrtl.Bundle<x: AsyncReset>)
  }
  // expected-error @below {{module 'A' is in reset domain requiring port 'rst' to have type '!firrtl.AsyncReset', but has type '!firrtl.UInt<1>'}}
  firrtl.module @A(input %rst: !firrtl.UInt<1>) {}
  // expected-error @below {{module 'B' is in reset domain requiring port 'rst' to have type '!firrtl.AsyncReset', but has type '!firrtl.Bundle<x: AsyncReset>'}}
  firrtl.module @B(input %rst: !firrtl.Bundle<x: AsyncReset>) {}
}
// TEXT-LABEL: error: module 'A' is in reset domain requiring port 'rst' to have type '!firrtl.AsyncReset', but has type '!firrtl.UInt<1>'
// TEXT-NEXT: note: reset domain rooted here
// TEXT-NEXT: error: module 'B' is in reset domain requiring port 'rst' to have type '!firrtl.AsyncReset', but has type '!firrtl.Bundle<x: AsyncReset>'
// TEXT-NEXT: note: reset domain rooted here

// -----

// An instance choice between a module that gets a new reset port and an
// external module that gets none.
firrtl.circuit "Choice" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module @Choice(input %rst: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}], input %clk: !firrtl.Clock) {
    // expected-error @below {{instance choice 'ic' selects modules that receive the full reset differently}}
    %ic.clk = firrtl.instancechoice "ic" @A alternatives [@Platform::@FPGA -> @E] (input clk: !firrtl.Clock)
  }
  firrtl.module @A(input %clk: !firrtl.Clock) {
    %r = firrtl.reg "r" clock %clk : !firrtl.UInt<1>
  }
  firrtl.extmodule @E(input clk: !firrtl.Clock)
}
// TEXT-LABEL: error: instance choice 'ic' selects modules that receive the full reset differently

// -----

// Between a module that makes its own reset and one reusing its port.
firrtl.circuit "ChoiceReuse" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module @ChoiceReuse(input %rst: !firrtl.UInt<1> annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}]) {
    // expected-error @below {{instance choice 'ic' selects modules that receive the full reset differently}}
    %ic.rst = firrtl.instancechoice "ic" @A alternatives [@Platform::@FPGA -> @B] (input rst: !firrtl.UInt<1>)
  }
  firrtl.module @A(input %rst: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" annotations [{class = "norvex.FullResetAnnotation", resetType = "sync"}] : !firrtl.UInt<1>
  }
  firrtl.module @B(input %rst: !firrtl.UInt<1>) {}
}
