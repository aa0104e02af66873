// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(any(firrtl-expand-whens)))' -o /dev/null
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(any(firrtl-expand-whens)))' -o /dev/null

// Every undriven sink is reported, in table order: ports first (a flipped
// field of an input port is a sink, its other fields are not), then
// declarations, then what the whens merged up. Analog and domain values are
// never reported, registers neither.
firrtl.circuit "Undriven" {
  firrtl.domain @D()
  firrtl.module private @Child(input %in: !firrtl.UInt<1>, output %out: !firrtl.UInt<1>) {
    firrtl.connect %out, %in : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
  // expected-error @+5 {{port "o" not fully initialized in "Undriven"}}
  // expected-error @+5 {{port "io.back" not fully initialized in "Undriven"}}
  // expected-error @+5 {{port "half" not fully initialized in "Undriven"}}
  firrtl.module @Undriven(
      input %clock: !firrtl.Clock, input %c: !firrtl.UInt<1>, input %a: !firrtl.UInt<1>,
      output %o: !firrtl.UInt<1>,
      input %io: !firrtl.Bundle<in: UInt<1>, flip back: UInt<1>>,
      output %half: !firrtl.UInt<1>,
      output %an: !firrtl.Analog<1>, output %d: !firrtl.Domain<@D>) {
    // expected-error @below {{sink "w.b" not fully initialized in "Undriven"}}
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: UInt<1>>
    %w_a = firrtl.subfield %w[a] : (!firrtl.Bundle<a: UInt<1>, b: UInt<1>>) -> !firrtl.UInt<1>
    firrtl.connect %w_a, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
    // expected-error @below {{sink "c.in" not fully initialized in "Undriven"}}
    %c.in, %c.out = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>, output out: !firrtl.UInt<1>)
    %r = firrtl.reg "r" clock %clock : !firrtl.UInt<1>
    %wa = firrtl.wire "wa" : !firrtl.Analog<1>
    firrtl.when %c : !firrtl.UInt<1> {
      // Driven in one branch only.
      firrtl.connect %half, %a : !firrtl.UInt<1>, !firrtl.UInt<1>
      // expected-error @below {{sink "inBranch" not fully initialized in "Undriven"}}
      %inBranch = firrtl.wire "inBranch" : !firrtl.UInt<1>
    }
  }
}

// -----

// The input elements of an object must be driven, its outputs need not; a
// class-typed output port needs one driver for the whole object.
firrtl.circuit "Objects" {
  firrtl.class private @K(input %x: !firrtl.String, output %y: !firrtl.String) {
    firrtl.prop.assign %y, %x : !firrtl.String
  }
  // expected-error @below {{port "out" not fully initialized in "Objects"}}
  firrtl.class @Objects(output %out: !firrtl.Class<@K(input x: String, output y: String)>) {
    // expected-error @below {{sink "o.x" not fully initialized in "Objects"}}
    %o = firrtl.object "o" : !firrtl.Class<@K(input x: String, output y: String)>
  }
  firrtl.module @Top() {}
}

// -----

// Probes, properties and non-passive values cannot be multiplexed: a
// definition in a branch whose sink is also driven on another path is an
// error at the branch op, naming the sink.
firrtl.circuit "NoMux" {
  firrtl.domain @D()
  firrtl.module @NoMux(input %c: !firrtl.UInt<1>, input %a: !firrtl.UInt<8>, input %str: !firrtl.String, output %out: !firrtl.String,
                       input %din: !firrtl.Domain<@D>, output %dout: !firrtl.Domain<@D>, output %p: !firrtl.Probe<UInt<8>>, output %q: !firrtl.Probe<UInt<8>>,
                       output %x: !firrtl.Bundle<flip b: UInt<1>>, output %y: !firrtl.Bundle<flip b: UInt<1>>,
                       output %z: !firrtl.Bundle<flip b: UInt<1>>) {
    %s = firrtl.ref.send %a : (!firrtl.UInt<8>) -> !firrtl.Probe<UInt<8>>
    firrtl.ref.define %q, %s : !firrtl.Probe<UInt<8>>
    firrtl.connect %z, %x : !firrtl.Bundle<flip b: UInt<1>>, !firrtl.Bundle<flip b: UInt<1>>
    firrtl.prop.assign %out, %str : !firrtl.String
    firrtl.domain.define %dout, %din : !firrtl.Domain<@D>
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-error @below {{'firrtl.prop.assign' op cannot be made conditional: "out" is also driven on another path, and a property cannot be multiplexed}}
      firrtl.prop.assign %out, %str : !firrtl.String
      // expected-error @below {{'firrtl.ref.define' op cannot be made conditional: "p" is also driven on another path, and a probe cannot be multiplexed}}
      firrtl.ref.define %p, %s : !firrtl.Probe<UInt<8>>
      // expected-error @below {{'firrtl.ref.define' op cannot be made conditional: "q" is also driven on another path, and a probe cannot be multiplexed}}
      firrtl.ref.define %q, %s : !firrtl.Probe<UInt<8>>
      // expected-error @below {{'firrtl.connect' op cannot be made conditional: "z" is also driven on another path, and a value of non-passive type cannot be multiplexed}}
      firrtl.connect %z, %y : !firrtl.Bundle<flip b: UInt<1>>, !firrtl.Bundle<flip b: UInt<1>>
    } else {
      // expected-error @below {{'firrtl.domain.define' op cannot be made conditional: "dout" is also driven on another path, and a domain cannot be multiplexed}}
      firrtl.domain.define %dout, %din : !firrtl.Domain<@D>
      firrtl.ref.define %p, %s : !firrtl.Probe<UInt<8>>
    }
  }
}

// -----

// Two drivers whose types have no common multiplexer type: an error too.
firrtl.circuit "NoCommonType" {
  firrtl.module @NoCommonType(input %c: !firrtl.UInt<1>, input %a: !firrtl.AsyncReset, input %b: !firrtl.UInt<1>, output %o: !firrtl.Reset) {
    firrtl.connect %o, %a : !firrtl.Reset, !firrtl.AsyncReset
    firrtl.when %c : !firrtl.UInt<1> {
      // expected-error @below {{'firrtl.connect' op cannot be made conditional: "o" is also driven on another path, and values of types '!firrtl.UInt<1>' and '!firrtl.AsyncReset' cannot be multiplexed}}
      firrtl.connect %o, %b : !firrtl.Reset, !firrtl.UInt<1>
    }
  }
}
