// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-drop-const))' > %t.threads
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-drop-const))' > %t.serial
// RUN: diff %t.threads %t.serial
// RUN: FileCheck %s < %t.threads

// Port types of every module-like operation lose const at every level, and
// the body's block arguments agree with them. An instance of the external
// module gets matching result types when the module body is walked.
// CHECK-LABEL: firrtl.circuit "Ports"
// CHECK:       firrtl.extmodule private @Ext(input a: !firrtl.UInt<4>, output b: !firrtl.Bundle<x: Vec<2, UInt<1>>>)
// CHECK:       firrtl.module @Ports(input %in: !firrtl.Bundle<a: Vec<2, UInt<3>>, b: SInt<2>>, output %out: !firrtl.Vec<2, UInt<3>>, input %plain: !firrtl.UInt<1>)
// CHECK-NEXT:    %e.a, %e.b = firrtl.instance "e" @Ext(input a: !firrtl.UInt<4>, output b: !firrtl.Bundle<x: Vec<2, UInt<1>>>)
// CHECK-NEXT:    %[[A:.+]] = firrtl.subfield %in[a] : (!firrtl.Bundle<a: Vec<2, UInt<3>>, b: SInt<2>>) -> !firrtl.Vec<2, UInt<3>>
// CHECK-NEXT:    firrtl.matchingconnect %out, %[[A]] : !firrtl.Vec<2, UInt<3>>
// CHECK-NEXT:  }
firrtl.circuit "Ports" {
  firrtl.extmodule private @Ext(input a: !firrtl.const.UInt<4>, output b: !firrtl.const.Bundle<x: Vec<2, UInt<1>>>)
  firrtl.module @Ports(input %in: !firrtl.const.Bundle<a: const.Vec<2, const.UInt<3>>, b: SInt<2>>, output %out: !firrtl.Vec<2, UInt<3>>, input %plain: !firrtl.UInt<1>) {
    %e_a, %e_b = firrtl.instance "e" @Ext(input a: !firrtl.const.UInt<4>, output b: !firrtl.const.Bundle<x: Vec<2, UInt<1>>>)
    %a = firrtl.subfield %in[a] : (!firrtl.const.Bundle<a: const.Vec<2, const.UInt<3>>, b: SInt<2>>) -> !firrtl.const.Vec<2, const.UInt<3>>
    %c = firrtl.constcast %a : (!firrtl.const.Vec<2, const.UInt<3>>) -> !firrtl.Vec<2, UInt<3>>
    firrtl.matchingconnect %out, %c : !firrtl.Vec<2, UInt<3>>
  }
}

// -----

// Const casts disappear: users read the cast's input, whose type has lost
// const itself (a constant, a block argument of a nested match case, a
// result inside a when).
// CHECK-LABEL: firrtl.module @Casts(
// CHECK-NOT:   const
// CHECK:       %[[K:.+]] = firrtl.constant 3 : !firrtl.UInt<2>
// CHECK-NEXT:  firrtl.matchingconnect %o, %[[K]] : !firrtl.UInt<2>
// CHECK-NEXT:  firrtl.when %c : !firrtl.UInt<1> {
// CHECK-NEXT:    %[[N:.+]] = firrtl.not %[[K]] : (!firrtl.UInt<2>) -> !firrtl.UInt<2>
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[N]] : !firrtl.UInt<2>
// CHECK-NEXT:  }
// CHECK-NEXT:  firrtl.match %e : !firrtl.Enum<A: UInt<2>, B: UInt<2>> {
// CHECK-NEXT:    case A(%[[P:.+]]) {
// CHECK-NEXT:      firrtl.matchingconnect %o, %[[P]] : !firrtl.UInt<2>
// CHECK:       }
// CHECK-NOT:   const
firrtl.circuit "Casts" {
  firrtl.module @Casts(input %c: !firrtl.UInt<1>, input %e: !firrtl.const.Enum<A: const.UInt<2>, B: UInt<2>>, output %o: !firrtl.UInt<2>) {
    %k = firrtl.constant 3 : !firrtl.const.UInt<2>
    %0 = firrtl.constcast %k : (!firrtl.const.UInt<2>) -> !firrtl.UInt<2>
    firrtl.matchingconnect %o, %0 : !firrtl.UInt<2>
    firrtl.when %c : !firrtl.UInt<1> {
      %n = firrtl.not %k : (!firrtl.const.UInt<2>) -> !firrtl.const.UInt<2>
      %1 = firrtl.constcast %n : (!firrtl.const.UInt<2>) -> !firrtl.UInt<2>
      firrtl.matchingconnect %o, %1 : !firrtl.UInt<2>
    }
    firrtl.match %e : !firrtl.const.Enum<A: const.UInt<2>, B: UInt<2>> {
      case A(%a) {
        %2 = firrtl.constcast %a : (!firrtl.const.UInt<2>) -> !firrtl.UInt<2>
        firrtl.matchingconnect %o, %2 : !firrtl.UInt<2>
      }
      case B(%b) {
      }
    }
  }
}

// -----

// Probes of const types become probes of the plain type, keeping the
// forceable flag and the layer. Property, class, string and list types,
// and types without const, pass unchanged.
// CHECK-LABEL: firrtl.circuit "Probes"
// CHECK:       firrtl.extmodule private @P(output p: !firrtl.Probe<UInt<4>>, output rw: !firrtl.RWProbe<Vec<2, UInt<1>>, @L>, output s: !firrtl.String, output l: !firrtl.List<Integer>, output k: !firrtl.Class<@C()>, output u: !firrtl.UInt<4>)
firrtl.circuit "Probes" {
  firrtl.layer @L bind {}
  firrtl.class private @C() {}
  firrtl.extmodule private @P(output p: !firrtl.Probe<const.UInt<4>>, output rw: !firrtl.RWProbe<const.Vec<2, UInt<1>>, @L>, output s: !firrtl.String, output l: !firrtl.List<Integer>, output k: !firrtl.Class<@C()>, output u: !firrtl.UInt<4>)
  firrtl.module @Probes() {}
}
