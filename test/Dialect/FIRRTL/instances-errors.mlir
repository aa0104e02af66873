// RUN: norvex-opt %s --split-input-file --verify-diagnostics

firrtl.circuit "Top" {
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op references unknown module @Missing}}
    firrtl.instance "m" @Missing()
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.class private @C() {}
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op cannot instantiate class @C; use 'firrtl.object'}}
    firrtl.instance "c" @C()
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.extmodule private @E(input a: !firrtl.UInt<1>, output b: !firrtl.UInt<1>)
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op has 1 results, but module @E has 2 ports}}
    %e.a = firrtl.instance "e" @E(input a: !firrtl.UInt<1>)
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.extmodule private @E(input a: !firrtl.UInt<1>, output b: !firrtl.UInt<1>)
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op type of port "b" is '!firrtl.UInt<2>', but module @E declares '!firrtl.UInt<1>'}}
    %e.a, %e.b = firrtl.instance "e" @E(input a: !firrtl.UInt<1>, output b: !firrtl.UInt<2>)
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.extmodule private @E(input a: !firrtl.UInt<1>, output b: !firrtl.UInt<1>)
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op direction of port "b" does not match module @E}}
    %e.a, %e.b = firrtl.instance "e" @E(input a: !firrtl.UInt<1>, input b: !firrtl.UInt<1>)
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.extmodule private @E(input a: !firrtl.UInt<1>, output b: !firrtl.UInt<1>)
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op name of port 1 is "c", but module @E names it "b"}}
    %e.a, %e.c = firrtl.instance "e" @E(input a: !firrtl.UInt<1>, output c: !firrtl.UInt<1>)
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.domain @D()
  firrtl.extmodule private @E(input d: !firrtl.Domain<@D>, input a: !firrtl.UInt<1>)
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op domain index 1 of port "a" does not name a domain port}}
    %e.d, %e.a = firrtl.instance "e" @E(input d: !firrtl.Domain<@D>, input a: !firrtl.UInt<1> domains [1])
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.domain @D()
  firrtl.extmodule private @E(input d: !firrtl.Domain<@D>, input a: !firrtl.UInt<1>)
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instance' op domain index 7 of port "a" is out of range}}
    %e.d, %e.a = firrtl.instance "e" @E(input d: !firrtl.Domain<@D>, input a: !firrtl.UInt<1> domains [7])
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.option @O {
    firrtl.option.case @A
  }
  firrtl.extmodule private @E()
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instancechoice' op references unknown option case @O::@B}}
    firrtl.instancechoice "e" @E alternatives [@O::@B -> @E] ()
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.option @O {
    firrtl.option.case @A
  }
  firrtl.extmodule private @E()
  firrtl.extmodule private @F(input a: !firrtl.UInt<1>)
  firrtl.module @Top() {
    // Every alternative must have the instance's ports.
    // expected-error @below {{'firrtl.instancechoice' op has 0 results, but module @F has 1 ports}}
    firrtl.instancechoice "e" @E alternatives [@O::@A -> @F] ()
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.extmodule private @E()
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.instancechoice' op requires one module per case after the default (has 1 cases and 0 alternative modules)}}
    "firrtl.instancechoice"() <{moduleNames = [@E], caseNames = [@O::@A], name = "e",
      nameKind = #firrtl.name_kind<interesting>, portDirections = array<i1>,
      portNames = [], domainInfo = [], portAnnotations = []}> : () -> ()
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.class private @C(input %a: !firrtl.String) {}
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.object' op type '!firrtl.Class<@C(output a: String)>' does not match class @C (expected '!firrtl.Class<@C(input a: String)>')}}
    %o = firrtl.object "o" : !firrtl.Class<@C(output a: String)>
  }
}

// -----

firrtl.circuit "Top" {
  firrtl.extmodule private @E()
  firrtl.module @Top() {
    // expected-error @below {{'firrtl.object' op references @E, which is not a class}}
    %o = firrtl.object "o" : !firrtl.Class<@E()>
  }
}
