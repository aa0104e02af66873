// RUN: norvex-opt %s --split-input-file --verify-diagnostics --firrtl-lower-xmr
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --firrtl-lower-xmr --mlir-disable-threading

firrtl.circuit "Top" {
  // expected-error @below {{reference dataflow cannot be traced back to the remote read op for module port 'p'}}
  firrtl.module private @Child(output %p: !firrtl.Probe<UInt<1>>) {
  }
  firrtl.module @Top(output %o: !firrtl.UInt<1>) {
    %c.p = firrtl.instance "c" @Child(output p: !firrtl.Probe<UInt<1>>)
    %0 = firrtl.ref.resolve %c.p : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.module @Top(output %o: !firrtl.UInt<1>) {
    // expected-error @below {{'firrtl.wire' op reference dataflow cannot be traced back to the remote read op}}
    %w = firrtl.wire "w" : !firrtl.Probe<UInt<1>>
    %0 = firrtl.ref.resolve %w : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.intmodule private @Int(output p: !firrtl.Probe<UInt<1>>) intrinsic "some_intrinsic"
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op cannot lower ext modules with RefType ports}}
    %i.p = firrtl.instance "i" @Int(output p: !firrtl.Probe<UInt<1>>)
  }
}

// -----

firrtl.circuit "Top" {
  // expected-error @below {{'firrtl.module' op multiply instantiated module with input RefType port 'p'}}
  firrtl.module private @Child(input %p: !firrtl.Probe<UInt<1>>) {
  }
  firrtl.module @Top(input %x: !firrtl.UInt<1>) {
    %0 = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    %a.p = firrtl.instance "a" @Child(input p: !firrtl.Probe<UInt<1>>)
    firrtl.ref.define %a.p, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
    %b.p = firrtl.instance "b" @Child(input p: !firrtl.Probe<UInt<1>>)
    firrtl.ref.define %b.p, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
  }
}

// -----

// A sub-reference of a module's own input probe: the port has no known
// origin yet when the module is visited.
firrtl.circuit "Top" {
  // expected-error @below {{reference dataflow cannot be traced back to the remote read op for module port 'p'}}
  // expected-note @below {{indexing through this reference}}
  firrtl.module private @Child(input %p: !firrtl.Probe<Vec<2, UInt<1>>>, output %o: !firrtl.UInt<1>) {
    // expected-error @below {{indexing through probe of unknown origin (input probe?)}}
    %0 = firrtl.ref.sub %p[1] : (!firrtl.Probe<Vec<2, UInt<1>>>) -> !firrtl.Probe<UInt<1>>
    %1 = firrtl.ref.resolve %0 : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
    firrtl.matchingconnect %o, %1 : !firrtl.UInt<1>
  }
  firrtl.module @Top(input %x: !firrtl.Vec<2, UInt<1>>) {
    %0 = firrtl.ref.send %x : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.Probe<Vec<2, UInt<1>>>
    %c.p, %c.o = firrtl.instance "c" @Child(input p: !firrtl.Probe<Vec<2, UInt<1>>>, output o: !firrtl.UInt<1>)
    firrtl.ref.define %c.p, %0 : !firrtl.Probe<Vec<2, UInt<1>>>, !firrtl.Probe<Vec<2, UInt<1>>>
  }
}

// -----

// Every module loses its probe ports, so an instance choice with probe
// results cannot be lowered.
firrtl.circuit "Top" {
  firrtl.option @Platform {
    firrtl.option.case @FPGA
  }
  firrtl.module private @A(output %p: !firrtl.Probe<UInt<1>>) {
  }
  firrtl.module private @B(output %p: !firrtl.Probe<UInt<1>>) {
  }
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instancechoice' op cannot lower instance choices with RefType ports}}
    %ic.p = firrtl.instancechoice "ic" @A alternatives [@Platform::@FPGA -> @B] (output p: !firrtl.Probe<UInt<1>>)
  }
}

// -----

// The macro file is named after the module; a path separator would put it
// outside its directory.
firrtl.circuit "a/b" {
  // expected-error @below {{output file name 'ref_a/b.sv' contains a path separator}}
  firrtl.module @"a/b"(input %x: !firrtl.UInt<1>, output %p: !firrtl.Probe<UInt<1>>) {
    %0 = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.ref.define %p, %0 : !firrtl.Probe<UInt<1>>, !firrtl.Probe<UInt<1>>
  }
}
