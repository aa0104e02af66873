// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

"test.gets"() ({
^bb0(%a: !hw.Array<4 x i8>, %i: i3):
  // expected-error @+1 {{'hw.arrayget' op index of an array of 4 elements must be i2, got 'i3'}}
  %e = hw.arrayget %a[%i] : !hw.Array<4 x i8>, i3
}) : () -> ()

// -----

"test.gets"() ({
^bb0(%a: !hw.Array<1 x i8>, %i: i1):
  // expected-error @+1 {{'hw.arrayget' op index of an array of 1 elements must be i0, got 'i1'}}
  %e = hw.arrayget %a[%i] : !hw.Array<1 x i8>, i1
}) : () -> ()

// -----

"test.gets"() ({
^bb0(%a: !hw.Array<0 x i8>, %i: i0):
  // expected-error @+1 {{'hw.arrayget' op cannot read an element of a zero-length array}}
  %e = hw.arrayget %a[%i] : !hw.Array<0 x i8>, i0
}) : () -> ()

// -----

"test.gets"() ({
^bb0(%a: !hw.Array<2 x i8>, %i: i1):
  // expected-error @+2 {{'hw.arrayget' op inferred type(s) 'i8' are incompatible with return type(s) of operation 'i4'}}
  // expected-error @+1 {{'hw.arrayget' op failed to infer returned types}}
  %e = "hw.arrayget"(%a, %i) : (!hw.Array<2 x i8>, i1) -> i4
}) : () -> ()

// -----

"test.gets"() ({
^bb0(%a: !hw.UArray<2 x i8>, %i: i1):
  // expected-error @+1 {{'hw.arrayget' op operand #0 must be packed array, but got '!hw.UArray<2 x i8>'}}
  %e = "hw.arrayget"(%a, %i) : (!hw.UArray<2 x i8>, i1) -> i8
}) : () -> ()

// -----

"test.gets"() ({
^bb0(%a: !hw.UArray<2 x i8>, %i: i1):
  // expected-error @+1 {{'hw.arrayget' op operand must be a packed array, got '!hw.UArray<2 x i8>'}}
  %e = hw.arrayget %a[%i] : !hw.UArray<2 x i8>, i1
}) : () -> ()

// -----

// expected-error @+1 {{constant does not fit in 'i8'}}
%c = hw.constant 256 : i8

// -----

// expected-error @+1 {{constant does not fit in 'i8'}}
%c = hw.constant -129 : i8

// -----

// expected-error @+1 {{constant does not fit in 'i0'}}
%c = hw.constant 1 : i0

// -----

// expected-error @+1 {{expected a signless integer result type, got 'si8'}}
%c = hw.constant 1 : si8

// -----

// expected-error @+1 {{'hw.constant' op value type 'i4' must equal the result type 'i8'}}
%c = "hw.constant"() <{value = 1 : i4}> : () -> i8

// -----

// expected-error @+1 {{expected the number of elements}}
"test.t"() {t = !hw.Array<x i8>} : () -> ()

// -----

// expected-error @+1 {{the number of elements must be a non-negative 64-bit integer}}
"test.t"() {t = !hw.UArray<-1 x i8>} : () -> ()

// -----

// expected-error @+1 {{the number of elements must be a non-negative 64-bit integer}}
"test.t"() {t = !hw.Array<18446744073709551616 x i8>} : () -> ()

// -----

// expected-error @+1 {{expected 'x'}}
"test.t"() {t = !hw.Array<4 i8>} : () -> ()

// -----

// expected-error @+1 {{expected non-function type}}
"test.t"() {t = !hw.Array<4 x>} : () -> ()

// -----

// expected-error @+1 {{expected ':'}}
"test.t"() {t = !hw.Struct<a i1>} : () -> ()

// -----

// expected-error @+1 {{duplicate field name "a" in structure}}
"test.t"() {t = !hw.Struct<a: i1, a: i2>} : () -> ()

// -----

// expected-error @+1 {{expected '>'}}
"test.t"() {t = !hw.Struct<a: i1 b: i2>} : () -> ()

// -----

// expected-error @+1 {{unknown  type `Vector` in dialect `hw`}}
"test.t"() {t = !hw.Vector<4 x i8>} : () -> ()
