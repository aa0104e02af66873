// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-layers))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-layers))'

// Probe operations left by reference lowering, outside and inside a bind
// block; every module is lowered and reports.
firrtl.circuit "Probes" {
  firrtl.layer @A bind {}
  firrtl.module @Probes(input %a: !firrtl.UInt<1>) {
    // expected-error @below {{'firrtl.ref.send' op cannot be handled by the lower-layers pass.  This should have already been removed by the lower-xmr pass.}}
    %0 = firrtl.ref.send %a : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
  }
  firrtl.module @Other(input %a: !firrtl.UInt<1>) {
    firrtl.layerblock @A {
      // expected-error @below {{'firrtl.ref.send' op cannot be handled by the lower-layers pass.  This should have already been removed by the lower-xmr pass.}}
      %0 = firrtl.ref.send %a : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    }
  }
}

// -----

// A dynamic index computed inside a bind block into a non-passive outside
// value would need an output port.
firrtl.circuit "Subaccess" {
  firrtl.layer @A bind {}
  firrtl.module @Subaccess(input %v: !firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<1>>>, input %i: !firrtl.UInt<1>) {
    // expected-note @below {{the layerblock is defined here}}
    firrtl.layerblock @A {
      %n = firrtl.node "n" %i : !firrtl.UInt<1>
      // expected-error @below {{'firrtl.subaccess' op has a non-passive operand and captures a value defined outside its enclosing bind-convention layerblock.  The 'LowerLayers' pass cannot lower this as it would create an output port on the resulting module.}}
      %0 = firrtl.subaccess %v[%n] : (!firrtl.Vec<2, Bundle<a: UInt<1>, flip b: UInt<1>>>, !firrtl.UInt<1>) -> !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>
    }
  }
}

// -----

// Domain values whose kind cannot be found.
firrtl.circuit "Domains" {
  firrtl.layer @A bind {}
  firrtl.domain @D(name: !firrtl.String)
  firrtl.module @Domains() {
    // expected-error @below {{unable to determine domain kind for source likely indicating a violation of static-single-connect}}
    %w = firrtl.wire "w" : !firrtl.Domain<@D, name: String>
    firrtl.layerblock @A {
      %x = firrtl.wire "x" : !firrtl.Domain<@D, name: String>
      firrtl.domain.define %x, %w : !firrtl.Domain<@D, name: String>
    }
  }
  firrtl.module @Created(input %s: !firrtl.String) {
    // expected-error @below {{'firrtl.domain.create' op unhandled domain source in 'LowerLayers}}
    %d = firrtl.domain.create %s : (!firrtl.String) -> !firrtl.Domain<@D, name: String>
    %w = firrtl.wire "w" : !firrtl.Domain<@D, name: String>
    firrtl.domain.define %w, %d : !firrtl.Domain<@D, name: String>
    firrtl.layerblock @A {
      %x = firrtl.wire "x" : !firrtl.Domain<@D, name: String>
      firrtl.domain.define %x, %w : !firrtl.Domain<@D, name: String>
    }
  }
}

// -----

// Bind file names come from module and external module names; a "/" would
// put the file outside its directory.
firrtl.circuit "a/b" {
  firrtl.layer @A bind {}
  // expected-error @below {{output file name 'layers-x/y-A.sv' contains a path separator}}
  firrtl.extmodule private @X() defname "x/y" knownLayers [@A]
  // expected-error @below {{output file name 'layers-a/b-A.sv' contains a path separator}}
  firrtl.module @"a/b"() {
    firrtl.instance "x" @X()
  }
}

// -----

firrtl.circuit "LayerName" {
  firrtl.layer @"p/q" bind {}
  // expected-error @below {{output file name 'layers-LayerName-p/q.sv' contains a path separator}}
  firrtl.module @LayerName() {}
}

// -----

// A property that is not a constant cannot be carried into a bind block.
firrtl.circuit "Property" {
  firrtl.layer @A bind {}
  firrtl.module @Property(input %p: !firrtl.Bool) {
    // expected-note @below {{the layerblock is defined here}}
    firrtl.layerblock @A {
      // expected-error @below {{'firrtl.property_assert' op captures a property defined outside its enclosing bind-convention layerblock.  The 'LowerLayers' pass cannot lower this as a property cannot be read through a hierarchical reference.}}
      firrtl.property_assert %p, "m" : !firrtl.Bool
    }
  }
}
