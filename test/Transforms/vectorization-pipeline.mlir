// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations,firrtl-infer-widths,firrtl-infer-resets,firrtl.module(firrtl-lower-matches),firrtl-drop-const,firrtl-lower-types{preserve-aggregate=all},firrtl.module(firrtl-vectorization)))' > %t.threads
// RUN: norvex-opt %s --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations,firrtl-infer-widths,firrtl-infer-resets,firrtl.module(firrtl-lower-matches),firrtl-drop-const,firrtl-lower-types{preserve-aggregate=all},firrtl.module(firrtl-vectorization)))' > %t.serial
// RUN: diff %t.threads %t.serial
// RUN: FileCheck %s < %t.threads

// Matches, const types and an or-vector along the type passes of the road:
// the match becomes a when on the tag, const is gone from ports, bodies and
// the instance, and the vector of ors (fed by a wire of an inferred width)
// becomes one element-wise or (the node keeps the vector whole through type
// lowering).
// CHECK-LABEL: firrtl.module @Top(
// CHECK-NOT:   {{firrtl.match[^a-z]}}
// CHECK-NOT:   const
// CHECK:       firrtl.istag
// CHECK:       firrtl.when
// CHECK:       firrtl.subtag
// CHECK:       %[[R:.+]] = firrtl.vectorcreate %w, %w :
// CHECK-NEXT:  %[[E:.+]] = firrtl.elementwise.or %a, %[[R]] : {{.*}} -> !firrtl.Vec<2, UInt<4>>
// CHECK-NEXT:  %n = firrtl.node "n" %[[E]]
// CHECK-NOT:   {{firrtl.match[^a-z]}}
// CHECK-NOT:   const
// CHECK:       firrtl.module private @Child(
// CHECK-NOT:   const
firrtl.circuit "Top" {
  firrtl.module @Top(input %e: !firrtl.Enum<None, Some: UInt<4>>, input %k: !firrtl.const.UInt<4>,
                     input %a: !firrtl.Vec<2, UInt<4>>, output %o: !firrtl.UInt<4>, output %v: !firrtl.Vec<2, UInt<4>>) {
    %c.x, %c.y = firrtl.instance "c" @Child(input x: !firrtl.const.UInt<4>, output y: !firrtl.UInt)
    firrtl.connect %c.x, %k : !firrtl.const.UInt<4>, !firrtl.const.UInt<4>
    %kk = firrtl.constcast %k : (!firrtl.const.UInt<4>) -> !firrtl.UInt<4>
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<4>> {
      case None(%u) {
        firrtl.connect %o, %kk : !firrtl.UInt<4>, !firrtl.UInt<4>
      }
      case Some(%p) {
        firrtl.connect %o, %p : !firrtl.UInt<4>, !firrtl.UInt<4>
      }
    }
    %a0 = firrtl.subindex %a[0] : (!firrtl.Vec<2, UInt<4>>) -> !firrtl.UInt<4>
    %a1 = firrtl.subindex %a[1] : (!firrtl.Vec<2, UInt<4>>) -> !firrtl.UInt<4>
    %w = firrtl.wire "w" : !firrtl.UInt<4>
    firrtl.connect %w, %c.y : !firrtl.UInt<4>, !firrtl.UInt
    %0 = firrtl.or %a0, %w : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %1 = firrtl.or %a1, %w : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %vec = firrtl.vectorcreate %0, %1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    %n = firrtl.node "n" %vec : !firrtl.Vec<2, UInt<4>>
    firrtl.connect %v, %n : !firrtl.Vec<2, UInt<4>>, !firrtl.Vec<2, UInt<4>>
  }
  firrtl.module private @Child(input %x: !firrtl.const.UInt<4>, output %y: !firrtl.UInt) {
    firrtl.connect %y, %x : !firrtl.UInt, !firrtl.const.UInt<4>
  }
}
