// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-vectorization)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-vectorization)))' | FileCheck %s

// The three patterns, one module each: a vector creation whose elements all
// come from one bitwise operation becomes the element-wise operation over
// the vector of left operands and the vector of right operands; the scalar
// operations go away once unused.
// CHECK-LABEL: firrtl.module @Or(
// CHECK-NEXT:  %[[L:.+]] = firrtl.vectorcreate %a0, %a1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
// CHECK-NEXT:  %[[R:.+]] = firrtl.vectorcreate %b0, %b1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
// CHECK-NEXT:  %[[E:.+]] = firrtl.elementwise.or %[[L]], %[[R]] : (!firrtl.Vec<2, UInt<4>>, !firrtl.Vec<2, UInt<4>>) -> !firrtl.Vec<2, UInt<4>>
// CHECK-NEXT:  firrtl.matchingconnect %o, %[[E]]
// CHECK-NEXT: }
// CHECK-LABEL: firrtl.module @And(
// CHECK-NEXT:  %[[L:.+]] = firrtl.vectorcreate %a0, %a1 :
// CHECK-NEXT:  %[[R:.+]] = firrtl.vectorcreate %b0, %b1 :
// CHECK-NEXT:  %[[E:.+]] = firrtl.elementwise.and %[[L]], %[[R]] :
// CHECK-NEXT:  firrtl.matchingconnect %o, %[[E]]
// CHECK-NEXT: }
// CHECK-LABEL: firrtl.module @Xor(
// CHECK-NEXT:  %[[L:.+]] = firrtl.vectorcreate %a0, %a1 :
// CHECK-NEXT:  %[[R:.+]] = firrtl.vectorcreate %b0, %b1 :
// CHECK-NEXT:  %[[E:.+]] = firrtl.elementwise.xor %[[L]], %[[R]] :
// CHECK-NEXT:  firrtl.matchingconnect %o, %[[E]]
// CHECK-NEXT: }
firrtl.circuit "Or" {
  firrtl.module @Or(input %a0: !firrtl.UInt<4>, input %a1: !firrtl.UInt<4>, input %b0: !firrtl.UInt<4>, input %b1: !firrtl.UInt<4>, output %o: !firrtl.Vec<2, UInt<4>>) {
    %0 = firrtl.or %a0, %b0 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %1 = firrtl.or %a1, %b1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %v = firrtl.vectorcreate %0, %1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o, %v : !firrtl.Vec<2, UInt<4>>
  }
  firrtl.module @And(input %a0: !firrtl.UInt<4>, input %a1: !firrtl.UInt<4>, input %b0: !firrtl.UInt<4>, input %b1: !firrtl.UInt<4>, output %o: !firrtl.Vec<2, UInt<4>>) {
    %0 = firrtl.and %a0, %b0 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %1 = firrtl.and %a1, %b1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %v = firrtl.vectorcreate %0, %1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o, %v : !firrtl.Vec<2, UInt<4>>
  }
  firrtl.module @Xor(input %a0: !firrtl.UInt<4>, input %a1: !firrtl.UInt<4>, input %b0: !firrtl.UInt<4>, input %b1: !firrtl.UInt<4>, output %o: !firrtl.Vec<2, UInt<4>>) {
    %0 = firrtl.xor %a0, %b0 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %1 = firrtl.xor %a1, %b1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %v = firrtl.vectorcreate %0, %1 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o, %v : !firrtl.Vec<2, UInt<4>>
  }
}

// -----

// One or used for both elements gives its operands twice; the gathered
// vectors fold like any vector creation (the sub-indices of %v in order
// give %v itself); a creation inside a when is rewritten too.
// CHECK-LABEL: firrtl.module @Shapes(
// CHECK-NEXT:  %[[L:.+]] = firrtl.vectorcreate %a, %a :
// CHECK-NEXT:  %[[R:.+]] = firrtl.vectorcreate %b, %b :
// CHECK-NEXT:  %[[E:.+]] = firrtl.elementwise.or %[[L]], %[[R]]
// CHECK-NEXT:  firrtl.matchingconnect %o, %[[E]]
// CHECK-NEXT:  firrtl.when %c : !firrtl.UInt<1> {
// CHECK-NEXT:    %[[R2:.+]] = firrtl.vectorcreate %a, %b :
// CHECK-NEXT:    %[[E2:.+]] = firrtl.elementwise.and %v, %[[R2]]
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[E2]]
// CHECK-NEXT:  }
// CHECK-NEXT: }
firrtl.circuit "Shapes" {
  firrtl.module @Shapes(input %c: !firrtl.UInt<1>, input %a: !firrtl.UInt<4>, input %b: !firrtl.UInt<4>, input %v: !firrtl.Vec<2, UInt<4>>, output %o: !firrtl.Vec<2, UInt<4>>) {
    %0 = firrtl.or %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %twice = firrtl.vectorcreate %0, %0 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o, %twice : !firrtl.Vec<2, UInt<4>>
    firrtl.when %c : !firrtl.UInt<1> {
      %v0 = firrtl.subindex %v[0] : (!firrtl.Vec<2, UInt<4>>) -> !firrtl.UInt<4>
      %v1 = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<4>>) -> !firrtl.UInt<4>
      %1 = firrtl.and %v0, %a : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
      %2 = firrtl.and %v1, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
      %w = firrtl.vectorcreate %1, %2 : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
      firrtl.matchingconnect %o, %w : !firrtl.Vec<2, UInt<4>>
    }
  }
}

// -----

// Creations left unchanged, one per row (each connected to its own output):
//   mixed   - an or and an and
//   port    - an operand that is no operation's result
//   other   - an operand from another operation (a not)
//   uninfer - a vector with an uninferred element width
//   sint    - signed elements
//   clock   - clock elements
//   aggr    - vector elements
// CHECK-LABEL: firrtl.module @Unchanged(
// CHECK-NOT:   elementwise
// CHECK-COUNT-7: firrtl.vectorcreate
// CHECK-NOT:   elementwise
// CHECK:       }
firrtl.circuit "Unchanged" {
  firrtl.module @Unchanged(input %a: !firrtl.UInt<4>, input %b: !firrtl.UInt<4>, input %s: !firrtl.SInt<4>, input %u: !firrtl.UInt, input %k: !firrtl.Clock, input %va: !firrtl.Vec<1, UInt<4>>,
                          output %o1: !firrtl.Vec<2, UInt<4>>, output %o2: !firrtl.Vec<2, UInt<4>>, output %o3: !firrtl.Vec<2, UInt<4>>, output %o4: !firrtl.Vec<2, UInt>,
                          output %o7: !firrtl.Vec<2, SInt<4>>, output %o8: !firrtl.Vec<2, Clock>, output %o9: !firrtl.Vec<2, Vec<1, UInt<4>>>) {
    %or = firrtl.or %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %and = firrtl.and %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %mixed = firrtl.vectorcreate %or, %and : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o1, %mixed : !firrtl.Vec<2, UInt<4>>
    %port = firrtl.vectorcreate %or, %a : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o2, %port : !firrtl.Vec<2, UInt<4>>
    %not = firrtl.not %a : (!firrtl.UInt<4>) -> !firrtl.UInt<4>
    %other = firrtl.vectorcreate %or, %not : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o3, %other : !firrtl.Vec<2, UInt<4>>
    %oru = firrtl.or %u, %a : (!firrtl.UInt, !firrtl.UInt<4>) -> !firrtl.UInt
    %uninfer = firrtl.vectorcreate %oru, %oru : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.Vec<2, UInt>
    firrtl.connect %o4, %uninfer : !firrtl.Vec<2, UInt>, !firrtl.Vec<2, UInt>
    %sint = firrtl.vectorcreate %s, %s : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.Vec<2, SInt<4>>
    firrtl.matchingconnect %o7, %sint : !firrtl.Vec<2, SInt<4>>
    %clock = firrtl.vectorcreate %k, %k : (!firrtl.Clock, !firrtl.Clock) -> !firrtl.Vec<2, Clock>
    firrtl.matchingconnect %o8, %clock : !firrtl.Vec<2, Clock>
    %aggr = firrtl.vectorcreate %va, %va : (!firrtl.Vec<1, UInt<4>>, !firrtl.Vec<1, UInt<4>>) -> !firrtl.Vec<2, Vec<1, UInt<4>>>
    firrtl.matchingconnect %o9, %aggr : !firrtl.Vec<2, Vec<1, UInt<4>>>
  }
}

// -----

// A const element type takes const operands only: or of two const values
// gives a const result, so the gathered const operands fit; a plain element
// type takes const operands too.
// CHECK-LABEL: firrtl.module @Const(
// CHECK:       %[[L:.+]] = firrtl.vectorcreate %a, %a : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.Vec<2, const.UInt<4>>
// CHECK-NEXT:  %[[R:.+]] = firrtl.vectorcreate %b, %b : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.Vec<2, const.UInt<4>>
// CHECK-NEXT:  firrtl.elementwise.xor %[[L]], %[[R]] : {{.*}} -> !firrtl.Vec<2, const.UInt<4>>
// CHECK:       %[[L2:.+]] = firrtl.vectorcreate %a, %a : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
// CHECK-NEXT:  %[[R2:.+]] = firrtl.vectorcreate %b, %b : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
// CHECK-NEXT:  firrtl.elementwise.xor %[[L2]], %[[R2]] : {{.*}} -> !firrtl.Vec<2, UInt<4>>
firrtl.circuit "Const" {
  firrtl.module @Const(input %a: !firrtl.const.UInt<4>, input %b: !firrtl.const.UInt<4>, output %o1: !firrtl.Vec<2, const.UInt<4>>, output %o2: !firrtl.Vec<2, UInt<4>>) {
    %x = firrtl.xor %a, %b : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.const.UInt<4>
    %c = firrtl.vectorcreate %x, %x : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.Vec<2, const.UInt<4>>
    firrtl.connect %o1, %c : !firrtl.Vec<2, const.UInt<4>>, !firrtl.Vec<2, const.UInt<4>>
    %p = firrtl.vectorcreate %x, %x : (!firrtl.const.UInt<4>, !firrtl.const.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o2, %p : !firrtl.Vec<2, UInt<4>>
  }
}

// -----

// The gathered operands must each fit the element type of the vectors they
// are gathered into (the matched type), or the new creations are invalid:
// or(UInt<2>, UInt<4>) feeding a UInt<4> vector would put a UInt<2> into the
// left vector, and an or of SInt values gives unsigned results from signed
// operands. Both creations stay; a creation whose operands all fit, next to
// them, is still rewritten.
// CHECK-LABEL: firrtl.module @OperandsMustFit(
// CHECK:       %[[NARROW:.+]] = firrtl.or %n, %b : (!firrtl.UInt<2>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
// CHECK-NEXT:  firrtl.vectorcreate %[[NARROW]], %[[NARROW]] :
// CHECK:       %[[SIGNED:.+]] = firrtl.or %s, %s : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.UInt<4>
// CHECK-NEXT:  firrtl.vectorcreate %[[SIGNED]], %[[SIGNED]] :
// CHECK:       %[[L:.+]] = firrtl.vectorcreate %b, %n2 :
// CHECK-NEXT:  %[[R:.+]] = firrtl.vectorcreate %b, %b :
// CHECK-NEXT:  firrtl.elementwise.or %[[L]], %[[R]]
// CHECK-NOT:   elementwise
firrtl.circuit "OperandsMustFit" {
  firrtl.module @OperandsMustFit(input %n: !firrtl.UInt<2>, input %n2: !firrtl.UInt<4>, input %b: !firrtl.UInt<4>, input %s: !firrtl.SInt<4>,
                                 output %o1: !firrtl.Vec<2, UInt<4>>, output %o2: !firrtl.Vec<2, UInt<4>>, output %o3: !firrtl.Vec<2, UInt<4>>) {
    %orn = firrtl.or %n, %b : (!firrtl.UInt<2>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %narrow = firrtl.vectorcreate %orn, %orn : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o1, %narrow : !firrtl.Vec<2, UInt<4>>
    %ors = firrtl.or %s, %s : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.UInt<4>
    %signed = firrtl.vectorcreate %ors, %ors : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o2, %signed : !firrtl.Vec<2, UInt<4>>
    %x = firrtl.or %b, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %y = firrtl.or %n2, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.UInt<4>
    %fits = firrtl.vectorcreate %x, %y : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> !firrtl.Vec<2, UInt<4>>
    firrtl.matchingconnect %o3, %fits : !firrtl.Vec<2, UInt<4>>
  }
}

// -----

// A creation with no operands: the driver folds it to an empty aggregate
// constant before any pattern sees it, and nothing element-wise is made.
// CHECK-LABEL: firrtl.module @Empty(
// CHECK-NEXT:  %[[C:.+]] = firrtl.aggregateconstant [] : !firrtl.Vec<0, UInt<4>>
// CHECK-NEXT:  firrtl.matchingconnect %o, %[[C]]
firrtl.circuit "Empty" {
  firrtl.module @Empty(output %o: !firrtl.Vec<0, UInt<4>>) {
    %e = firrtl.vectorcreate : () -> !firrtl.Vec<0, UInt<4>>
    firrtl.matchingconnect %o, %e : !firrtl.Vec<0, UInt<4>>
  }
}
