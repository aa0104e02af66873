// RUN: norvex-opt %s --split-input-file --verify-diagnostics --allow-unregistered-dialect

firrtl.circuit "M" {
  // expected-error @below {{'portNames' must have one entry per port (has 1 entries for 2 ports)}}
  "firrtl.extmodule"() <{sym_name = "M", convention = #firrtl.convention<internal>,
    portDirections = array<i1: false, true>, portNames = ["a"],
    portTypes = [!firrtl.UInt<1>, !firrtl.UInt<1>], portAnnotations = [],
    portSymbols = [], portLocations = [loc(unknown), loc(unknown)],
    domainInfo = []}> : () -> ()
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{'portAnnotations' must be empty or have one entry per port (has 1 entries for 2 ports)}}
  "firrtl.extmodule"() <{sym_name = "M", convention = #firrtl.convention<internal>,
    portDirections = array<i1: false, true>, portNames = ["a", "b"],
    portTypes = [!firrtl.UInt<1>, !firrtl.UInt<1>], portAnnotations = [[]],
    portSymbols = [], portLocations = [loc(unknown), loc(unknown)],
    domainInfo = []}> : () -> ()
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{'portSymbols' must have one entry per port (has 1 entries for 2 ports)}}
  "firrtl.extmodule"() <{sym_name = "M", convention = #firrtl.convention<internal>,
    portDirections = array<i1: false, true>, portNames = ["a", "b"],
    portTypes = [!firrtl.UInt<1>, !firrtl.UInt<1>], portAnnotations = [],
    portSymbols = [#hw.innersym<@s>], portLocations = [loc(unknown), loc(unknown)],
    domainInfo = []}> : () -> ()
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{'domainInfo' must be empty or have one entry per port (has 1 entries for 2 ports)}}
  "firrtl.extmodule"() <{sym_name = "M", convention = #firrtl.convention<internal>,
    portDirections = array<i1: false, true>, portNames = ["a", "b"],
    portTypes = [!firrtl.UInt<1>, !firrtl.UInt<1>], portAnnotations = [],
    portSymbols = [], portLocations = [loc(unknown), loc(unknown)],
    domainInfo = [[]]}> : () -> ()
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{type of block argument 0 ('!firrtl.UInt<2>') does not match the type of port "a" ('!firrtl.UInt<1>')}}
  "firrtl.module"() <{sym_name = "M", convention = #firrtl.convention<internal>,
    portDirections = array<i1: false>, portNames = ["a"],
    portTypes = [!firrtl.UInt<1>], portAnnotations = [],
    portSymbols = [], portLocations = [loc(unknown)],
    domainInfo = []}> ({
  ^bb0(%a: !firrtl.UInt<2>):
  }) : () -> ()
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{type of port "a" must be a FIRRTL type, got 'i1'}}
  firrtl.extmodule @M(input a: i1)
}

// -----

firrtl.circuit "M" {
  firrtl.domain @D()
  // expected-error @below {{domain index 2 of port "x" is out of range}}
  firrtl.extmodule @M(input d: !firrtl.Domain<@D>, input x: !firrtl.UInt<1> domains [2])
}

// -----

firrtl.circuit "M" {
  firrtl.domain @D()
  // expected-error @below {{domain index 1 of port "x" does not name a domain port}}
  firrtl.module @M(input %d: !firrtl.Domain<@D>, input %x: !firrtl.UInt<1> domains [1]) {}
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{uses domain type '!firrtl.Domain<@Missing>', but the circuit declares no domain @Missing}}
  firrtl.extmodule @M(input d: !firrtl.Domain<@Missing>)
}

// -----

firrtl.circuit "M" {
  firrtl.domain @D(name: !firrtl.String)
  // expected-error @below {{uses domain type '!firrtl.Domain<@D, name: Integer>' whose fields do not match domain @D}}
  firrtl.extmodule @M(input d: !firrtl.Domain<@D, name: Integer>)
}

// -----

firrtl.circuit "M" {
  firrtl.domain @D(name: !firrtl.String)
  firrtl.extmodule @X(output d: !firrtl.Domain<@D, name: String>)
  firrtl.module @M() {
    // Results are checked too.
    // expected-error @below {{uses domain type '!firrtl.Domain<@D>' whose fields do not match domain @D}}
    %0 = "test.make"() : () -> !firrtl.Domain<@D>
  }
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{port "a" must have a property type, got '!firrtl.UInt<1>'}}
  firrtl.class @M(input %a: !firrtl.UInt<1>) {}
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{ports of a class may not have symbols}}
  firrtl.extclass @M(input a: !firrtl.String sym @s)
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{expected 'bind' or 'inline'}}
  firrtl.layer @A sideways {}
}

// -----

firrtl.circuit "M" {
  // expected-error @below {{unknown read-under-write behavior 'sometimes'}}
  firrtl.memmodule @m() <depth 1, width 1, read 0, write 0, readwrite 0, readLatency 0, writeLatency 1, maskBits 0, ruw sometimes>
}

// -----

firrtl.circuit "T" {
  firrtl.module private @E() {}
  // Port symbols and the symbols of the body share one table.
  // expected-note @below {{see existing inner symbol definition here}}
  firrtl.module @T(input %a: !firrtl.UInt<1> sym @x) {
    // expected-error @below {{redefinition of inner symbol named 'x'}}
    firrtl.instance "e" @E() sym @x
  }
}
