// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lint))' | FileCheck %s

// Assertions that must fail: always enabled, with a constant false or a reset
// as the predicate. Each is an op error with its note.
firrtl.circuit "Asserts" {
  firrtl.module @Asserts(input %clock: !firrtl.Clock,
                         // expected-note @+1 {{reset signal defined here}}
                         input %areset: !firrtl.AsyncReset,
                         // expected-note @+1 {{reset signal defined here}}
                         input %reset: !firrtl.Reset) {
    // expected-note @+1 {{constant defined here}}
    %c0 = firrtl.constant 0 : !firrtl.UInt<1>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
    firrtl.assert %clock, %c0, %c1, "never" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    %a = firrtl.asUInt %areset : (!firrtl.AsyncReset) -> !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.assert' op is guaranteed to fail simulation, as the predicate is a reset signal}}
    firrtl.assert %clock, %a, %c1, "async" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    %r = firrtl.asUInt %reset : (!firrtl.Reset) -> !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.assert' op is guaranteed to fail simulation, as the predicate is a reset signal}}
    firrtl.assert %clock, %r, %c1, "abstract" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    // The intrinsic is checked through its property, with or without an
    // enable.
    // expected-error @+1 {{'firrtl.int.verif.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
    firrtl.int.verif.assert %c0 : !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.int.verif.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
    firrtl.int.verif.assert %c0, %c1 : !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}

// -----

// A reset behind a wire, and one behind a type alias, are still resets; the
// note is at the value converted.
firrtl.circuit "ResetValues" {
  firrtl.module @ResetValues(input %clock: !firrtl.Clock,
                             // expected-note @+1 {{reset signal defined here}}
                             input %aliased: !firrtl.Alias<R = AsyncReset>) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    // expected-note @+1 {{reset signal defined here}}
    %w = firrtl.wire "w" : !firrtl.AsyncReset
    %a = firrtl.asUInt %w : (!firrtl.AsyncReset) -> !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.assert' op is guaranteed to fail simulation, as the predicate is a reset signal}}
    firrtl.assert %clock, %a, %c1, "wire" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    %b = firrtl.asUInt %aliased : (!firrtl.Alias<R = AsyncReset>) -> !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.int.verif.assert' op is guaranteed to fail simulation, as the predicate is a reset signal}}
    firrtl.int.verif.assert %b : !firrtl.UInt<1>
  }
}

// -----

// Nothing to report: the enable is not a constant, or a constant other than
// one; the predicate is a constant one, a non-reset cast or a plain value;
// the other verification ops are not assertions.
// CHECK-LABEL: firrtl.circuit "Quiet"
// CHECK-COUNT-7: firrtl.assert
firrtl.circuit "Quiet" {
  firrtl.module @Quiet(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>,
                       input %p: !firrtl.UInt<1>, input %areset: !firrtl.AsyncReset,
                       input %clk: !firrtl.Clock) {
    %c0 = firrtl.constant 0 : !firrtl.UInt<1>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    %c2 = firrtl.constant 2 : !firrtl.UInt
    %c3 = firrtl.constant 3 : !firrtl.UInt
    %a = firrtl.asUInt %areset : (!firrtl.AsyncReset) -> !firrtl.UInt<1>
    %k = firrtl.asUInt %clk : (!firrtl.Clock) -> !firrtl.UInt<1>
    firrtl.assert %clock, %c0, %en, "dynamic enable" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.assert %clock, %a, %en, "dynamic enable, reset" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.assert %clock, %c0, %c0, "disabled" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.assert %clock, %c0, %c3, "enable three" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt
    firrtl.assert %clock, %c1, %c1, "holds" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.assert %clock, %k, %c1, "clock cast" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.assert %clock, %p, %c1, "port" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.int.verif.assert %c2 : !firrtl.UInt
    firrtl.int.verif.assert %p : !firrtl.UInt<1>
    firrtl.assume %clock, %c0, %c1, "assume" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.cover %clock, %c0, %c1, "cover" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    firrtl.int.verif.assume %c0 : !firrtl.UInt<1>
  }
}

// -----

// Constants wider than 64 bits are compared by value: one and zero are
// recognised, and values that are one or zero only in their low 64 bits are
// not.
firrtl.circuit "Wide" {
  firrtl.module @Wide(input %clock: !firrtl.Clock) {
    %one = "firrtl.constant"() <{value = 1 : ui128}> : () -> !firrtl.UInt
    // expected-note @+1 {{constant defined here}}
    %zero = "firrtl.constant"() <{value = 0 : ui128}> : () -> !firrtl.UInt
    // 2^64 + 1 and 2^64.
    %lowOne = "firrtl.constant"() <{value = 18446744073709551617 : ui128}> : () -> !firrtl.UInt
    %lowZero = "firrtl.constant"() <{value = 18446744073709551616 : ui128}> : () -> !firrtl.UInt
    // expected-error @+1 {{'firrtl.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
    firrtl.assert %clock, %zero, %one, "wide" : !firrtl.Clock, !firrtl.UInt, !firrtl.UInt
    firrtl.assert %clock, %zero, %lowOne, "enable above 64 bits" : !firrtl.Clock, !firrtl.UInt, !firrtl.UInt
    firrtl.assert %clock, %lowZero, %one, "predicate above 64 bits" : !firrtl.Clock, !firrtl.UInt, !firrtl.UInt
    firrtl.int.verif.assert %lowZero : !firrtl.UInt
  }
}

// -----

// Inside a when block nothing is linted, at any depth; a layer block or a
// match is entered.
firrtl.circuit "Whens" {
  firrtl.layer @A bind {}
  firrtl.module @Whens(input %clock: !firrtl.Clock, input %cond: !firrtl.UInt<1>,
                       input %e: !firrtl.Enum<None, Some: UInt<8>>) {
    // expected-note @+1 {{constant defined here}}
    %c0 = firrtl.constant 0 : !firrtl.UInt<1>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    firrtl.when %cond : !firrtl.UInt<1> {
      firrtl.assert %clock, %c0, %c1, "then" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
      firrtl.layerblock @A {
        firrtl.int.verif.assert %c0 : !firrtl.UInt<1>
      }
    } else {
      firrtl.assert %clock, %c0, %c1, "else" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    }
    firrtl.layerblock @A {
      // expected-error @+1 {{'firrtl.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
      firrtl.assert %clock, %c0, %c1, "layer" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
    }
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
      case None(%unit) {
        // expected-error @+1 {{'firrtl.int.verif.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
        firrtl.int.verif.assert %c0 : !firrtl.UInt<1>
      }
      case Some(%v) {
      }
    }
  }
}

// -----

// A dereference in the design (the DUT and what it instantiates) that reaches
// the design is reported, with the note at its module.
firrtl.circuit "Top" {
  hw.hierpath private @path [@Top::@w]
  // expected-note @+1 {{op is instantiated in this module}}
  firrtl.module @Top(output %out: !firrtl.UInt<1>) attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %1 = firrtl.xmr.deref @path, ".x" : !firrtl.UInt<1>
    firrtl.matchingconnect %out, %1 : !firrtl.UInt<1>
    firrtl.instance "c" @Child()
  }
  // expected-note @+1 {{op is instantiated in this module}}
  firrtl.module private @Child() {
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
  }
}


// -----

// Exempt dereferences: under a layer block or an ifdef at any depth, unused,
// or only driving inputs of instances bound from outside. Once one also
// drives something else, it is reported.
firrtl.circuit "Top" {
  hw.hierpath private @path [@Top::@w]
  firrtl.layer @A bind {
    firrtl.layer @B inline {}
  }
  // expected-note @+1 {{op is instantiated in this module}}
  firrtl.module @Top(input %e: !firrtl.Enum<None, Some: UInt<8>>) attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    firrtl.layerblock @A {
      firrtl.layerblock @A::@B {
        firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
          case None(%unit) {
            %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
            %n0 = firrtl.node "n0" %0 : !firrtl.UInt<1>
          }
          case Some(%v) {
          }
        }
      }
    }
    sv.ifdef @SYNTHESIS {
    } else {
      sv.ifdef @VERILATOR {
        %1 = firrtl.xmr.deref @path : !firrtl.UInt<1>
        %n1 = firrtl.node "n1" %1 : !firrtl.UInt<1>
      }
    }
    %unused = firrtl.xmr.deref @path : !firrtl.UInt<1>

    // Only into bound instances.
    %b0 = firrtl.instance "b0" @Bound(input x: !firrtl.UInt<1>) lowerToBind
    %b1 = firrtl.instance "b1" @Bound(input x: !firrtl.UInt<1>) lowerToBind
    %2 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    firrtl.matchingconnect %b0, %2 : !firrtl.UInt<1>
    firrtl.matchingconnect %b1, %2 : !firrtl.UInt<1>

    // Into a bound instance and a wire.
    %b2 = firrtl.instance "b2" @Bound(input x: !firrtl.UInt<1>) lowerToBind
    %sink = firrtl.wire "sink" : !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %3 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    firrtl.matchingconnect %b2, %3 : !firrtl.UInt<1>
    firrtl.matchingconnect %sink, %3 : !firrtl.UInt<1>

    // Into an instance that is not bound.
    %c = firrtl.instance "c" @Bound(input x: !firrtl.UInt<1>)
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %4 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    firrtl.matchingconnect %c, %4 : !firrtl.UInt<1>

    // Into a bound instance, but through a connect that is not a matching
    // one.
    %b3 = firrtl.instance "b3" @Bound(input x: !firrtl.UInt<1>) lowerToBind
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %5 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    firrtl.connect %b3, %5 : !firrtl.UInt<1>, !firrtl.UInt<1>

    // Outside a layer block, used inside one.
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %6 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    firrtl.layerblock @A {
      %n6 = firrtl.node "n6" %6 : !firrtl.UInt<1>
    }
  }
  // Instantiated only through bound instances and the one instance that
  // is not bound: it is in the design.
  // expected-note @+1 {{op is instantiated in this module}}
  firrtl.module private @Bound(input %x: !firrtl.UInt<1>) {
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
  }
}

// -----

// A module with no instance in the design is exempt: above the DUT, beside
// it, bound into it or instantiated under a layer block. A module that also
// has one instance in the design is not.
firrtl.circuit "Top" {
  hw.hierpath private @path [@Top::@w]
  firrtl.layer @A bind {}
  firrtl.module @Top() {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
    firrtl.instance "dut" @Dut()
    firrtl.instance "beside" @Beside()
    firrtl.instance "shared" @Shared()
  }
  firrtl.module private @Dut() attributes {annotations = [{class = "varnel.enterprise.firrtl.MarkDUTAnnotation"}]} {
    firrtl.instance "bound" @BoundOnly() lowerToBind
    firrtl.layerblock @A {
      firrtl.instance "layered" @LayerOnly()
    }
    firrtl.instance "shared" @Shared()
  }
  firrtl.module private @Beside() {
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
  }
  firrtl.module private @BoundOnly() {
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
  }
  firrtl.module private @LayerOnly() {
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
  }
  // expected-note @+1 {{op is instantiated in this module}}
  firrtl.module private @Shared() {
    // expected-error @+1 {{'firrtl.xmr.deref' op is in the design. (Did you forget to put it under a layer?)}}
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
  }
  firrtl.module private @Unreached() {
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
  }
}

// -----

// Without a module marked as the design under test, no module lies in the
// design, so dereferences are not reported; assertions still are.
firrtl.circuit "NoDut" {
  hw.hierpath private @path [@NoDut::@w]
  firrtl.module @NoDut(input %clock: !firrtl.Clock) {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    %0 = firrtl.xmr.deref @path : !firrtl.UInt<1>
    %n = firrtl.node "n" %0 : !firrtl.UInt<1>
    // expected-note @+1 {{constant defined here}}
    %c0 = firrtl.constant 0 : !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.int.verif.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
    firrtl.int.verif.assert %c0 : !firrtl.UInt<1>
  }
}

// -----

// A main module that does not exist: nothing is in the design, assertions
// are still linted, and external modules are never linted.
firrtl.circuit "Missing" {
  firrtl.extmodule @Ext()
  firrtl.module @Other(input %clock: !firrtl.Clock) {
    // expected-note @+1 {{constant defined here}}
    %c0 = firrtl.constant 0 : !firrtl.UInt<1>
    %c1 = firrtl.constant 1 : !firrtl.UInt<1>
    // expected-error @+1 {{'firrtl.assert' op is guaranteed to fail simulation, as the predicate is constant false}}
    firrtl.assert %clock, %c0, %c1, "x" : !firrtl.Clock, !firrtl.UInt<1>, !firrtl.UInt<1>
  }
}
