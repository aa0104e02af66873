// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

"test.arrays"() ({
^bb0(%e0: i8):
  // expected-error @+1 {{'sv.unpackedarraycreate' op expected 2 operands for '!hw.UArray<2 x i8>', got 1}}
  %a = sv.unpackedarraycreate %e0 : (i8) -> !hw.UArray<2 x i8>
}) : () -> ()

// -----

"test.arrays"() ({
^bb0(%e0: i8):
  // expected-error @+1 {{'sv.unpackedarraycreate' op expected 0 operands for '!hw.UArray<0 x i8>', got 1}}
  %a = sv.unpackedarraycreate %e0 : (i8) -> !hw.UArray<0 x i8>
}) : () -> ()

// -----

"test.arrays"() ({
^bb0(%e0: i8, %e1: i4):
  // expected-error @+1 {{'sv.unpackedarraycreate' op operand 1 has type 'i4', expected the element type 'i8'}}
  %a = sv.unpackedarraycreate %e0, %e1 : (i8, i4) -> !hw.UArray<2 x i8>
}) : () -> ()

// -----

"test.arrays"() ({
^bb0(%e0: i8):
  // expected-error @+1 {{'sv.unpackedarraycreate' op result #0 must be unpacked array, but got '!hw.Array<1 x i8>'}}
  %a = "sv.unpackedarraycreate"(%e0) : (i8) -> !hw.Array<1 x i8>
}) : () -> ()

// -----

"test.arrays"() ({
^bb0(%a: !hw.UArray<2 x i8>):
  // expected-error @+1 {{'sv.unpackedopenarraycast' op element type 'i4' of the open array does not match the element type 'i8' of the input}}
  %o = sv.unpackedopenarraycast %a : (!hw.UArray<2 x i8>) -> !sv.OpenArray<i4>
}) : () -> ()

// -----

"test.arrays"() ({
^bb0(%a: !hw.UArray<2 x !hw.UArray<3 x i8>>):
  // expected-error @+1 {{'sv.unpackedopenarraycast' op element type '!sv.OpenArray<i1>' of the open array does not match the element type '!hw.UArray<3 x i8>' of the input}}
  %o = sv.unpackedopenarraycast %a : (!hw.UArray<2 x !hw.UArray<3 x i8>>) -> !sv.OpenArray<!sv.OpenArray<i1>>
}) : () -> ()

// -----

"test.arrays"() ({
^bb0(%a: !hw.Array<2 x i8>):
  // expected-error @+1 {{'sv.unpackedopenarraycast' op operand #0 must be unpacked array, but got '!hw.Array<2 x i8>'}}
  %o = "sv.unpackedopenarraycast"(%a) : (!hw.Array<2 x i8>) -> !sv.OpenArray<i8>
}) : () -> ()

// -----

"test.arrays"() ({
^bb0(%a: !hw.UArray<2 x i8>):
  // expected-error @+1 {{'sv.unpackedopenarraycast' op result #0 must be unpacked open array, but got '!hw.UArray<2 x i8>'}}
  %o = "sv.unpackedopenarraycast"(%a) : (!hw.UArray<2 x i8>) -> !hw.UArray<2 x i8>
}) : () -> ()

// -----

// expected-error @+1 {{expected '<'}}
"test.t"() {t = !sv.OpenArray} : () -> ()

// -----

// expected-error @+1 {{expected non-function type}}
"test.t"() {t = !sv.OpenArray<>} : () -> ()

// -----

// expected-error @+1 {{expected '>'}}
"test.t"() {t = !sv.OpenArray<i8, i8>} : () -> ()
