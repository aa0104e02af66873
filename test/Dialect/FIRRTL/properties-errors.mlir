// RUN: norvex-opt %s --split-input-file --verify-diagnostics

firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.String) {
    // expected-error @below {{element 0 has type '!firrtl.String' but the list holds '!firrtl.Integer'}}
    %0 = firrtl.list.create %s : (!firrtl.String) -> !firrtl.List<Integer>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %a: !firrtl.List<String>, input %b: !firrtl.List<Integer>) {
    // expected-error @below {{list.concat operands must have one type, got !firrtl.List<String> and !firrtl.List<Integer>}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.list.concat %a, %b : (!firrtl.List<String>, !firrtl.List<Integer>) -> !firrtl.List<String>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.class @K(input %x: !firrtl.String) {}
  firrtl.module @C() {
    %o = firrtl.object "o" : !firrtl.Class<@K(input x: String)>
    // expected-error @below {{object.subfield index 1 out of range}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.object.subfield %o[1] : (!firrtl.Class<@K(input x: String)>) -> !firrtl.String
  }
}

// -----

// The result is the element's type.
firrtl.circuit "C" {
  firrtl.class @K(input %x: !firrtl.String) {}
  firrtl.module @C() {
    %o = firrtl.object "o" : !firrtl.Class<@K(input x: String)>
    // expected-error @below {{inferred type(s) '!firrtl.String' are incompatible with return type(s) of operation '!firrtl.Integer'}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.object.subfield %o[0] : (!firrtl.Class<@K(input x: String)>) -> !firrtl.Integer
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.String, input %i: !firrtl.Integer) {
    // expected-error @below {{operands must have the same type, got '!firrtl.String' and '!firrtl.Integer'}}
    %0 = firrtl.prop.eq %s, %i : (!firrtl.String, !firrtl.Integer) -> !firrtl.Bool
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C(input %s: !firrtl.String) {
    // expected-error @below {{operand #0 must be an integer property}}
    %0 = firrtl.integer.add %s, %s : (!firrtl.String, !firrtl.String) -> !firrtl.Integer
  }
}

// -----

firrtl.circuit "C" {
  firrtl.domain @D(name: !firrtl.String, period: !firrtl.Integer)
  firrtl.module @C(input %s: !firrtl.String) {
    // expected-error @below {{has 1 operands but domain @D has 2 fields}}
    %0 = firrtl.domain.create %s : (!firrtl.String) -> !firrtl.Domain<@D, name: String, period: Integer>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.domain @D(name: !firrtl.String, period: !firrtl.Integer)
  firrtl.module @C(input %s: !firrtl.String) {
    // expected-error @below {{operand 1 has type '!firrtl.String' but field 'period' has type '!firrtl.Integer'}}
    %0 = firrtl.domain.create %s, %s : (!firrtl.String, !firrtl.String) -> !firrtl.Domain<@D, name: String, period: Integer>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.domain @D(name: !firrtl.String)
  firrtl.domain @E(name: !firrtl.String)
  firrtl.module @C() {
    // expected-error @below {{domain @E does not match the result type}}
    %0 = firrtl.domain.createanon @E : !firrtl.Domain<@D, name: String>
  }
}

// -----

firrtl.circuit "C" {
  firrtl.domain @D(name: !firrtl.String)
  firrtl.module @C(input %d: !firrtl.Domain<@D, name: String>) {
    // expected-error @below {{domain.subfield index 1 out of range}}
    // expected-error @below {{failed to infer returned types}}
    %0 = firrtl.domain.subfield %d[1] : (!firrtl.Domain<@D, name: String>) -> !firrtl.String
  }
}

// -----

firrtl.circuit "C" {
  firrtl.module @C() {
    // expected-error @below {{unknown target kind 'everything'}}
    %0 = firrtl.path everything distinct[0]<> : !firrtl.Path
  }
}
