// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

firrtl.circuit "Top" {
  firrtl.module @Top() {
    // expected-error @+1 {{'sv.interface.instance' op interface @Missing does not exist}}
    %i = sv.interface.instance "i" : !sv.Interface<@Missing>
  }
}

// -----

firrtl.circuit "Top" {
  sv.macro.decl @NotAnInterface
  firrtl.module @Top() {
    // expected-error @+1 {{'sv.interface.instance' op symbol @NotAnInterface names a 'sv.macro.decl', not an 'sv.interface'}}
    %i = sv.interface.instance "i" : !sv.Interface<@NotAnInterface>
  }
}

// -----

sv.interface @I {
  // expected-error @+1 {{'sv.interface.signal' op signal type must be a signless integer or an unpacked array of one, but got 'si8'}}
  sv.interface.signal @s : si8
}

// -----

sv.interface @I {
  // expected-error @+1 {{'sv.interface.signal' op signal type must be a signless integer or an unpacked array of one, but got '!firrtl.UInt<8>'}}
  sv.interface.signal @s : !firrtl.UInt<8>
}

// -----

sv.interface @I {
  // expected-error @+1 {{'sv.interface.signal' op signal type must be a signless integer or an unpacked array of one, but got '!hw.UArray<2 x !hw.UArray<3 x si1>>'}}
  sv.interface.signal @s : !hw.UArray<2 x !hw.UArray<3 x si1>>
}

// -----

sv.interface @I {
  // expected-error @+1 {{'sv.interface.signal' op signal type must be a signless integer or an unpacked array of one, but got '!hw.UArray<2 x !hw.Array<3 x i1>>'}}
  sv.interface.signal @s : !hw.UArray<2 x !hw.Array<3 x i1>>
}

// -----

// expected-error @+1 {{'sv.interface.signal' op expects parent op 'sv.interface'}}
sv.interface.signal @s : i8

// -----

// expected-error @+2 {{invalid kind of attribute specified}}
// expected-error @+1 {{failed to parse InterfaceType parameter 'interface' which is to be a `::mlir::FlatSymbolRefAttr`}}
"test.op"() : () -> !sv.Interface<"I">

// -----

// expected-error @+2 {{expected attribute value}}
// expected-error @+1 {{failed to parse InterfaceType parameter 'interface' which is to be a `::mlir::FlatSymbolRefAttr`}}
"test.op"() : () -> !sv.Interface<>

// -----

// expected-error @+2 {{invalid kind of attribute specified}}
// expected-error @+1 {{failed to parse InterfaceType parameter 'interface' which is to be a `::mlir::FlatSymbolRefAttr`}}
"test.op"() : () -> !sv.Interface<@A::@B>

// -----

// expected-error @+1 {{'sv.interface.instance' op result #0 must be An instance of a SystemVerilog interface, but got 'i8'}}
%i = "sv.interface.instance"() {name = "i"} : () -> i8

// -----

// expected-error @+1 {{'sv.interface' op expects region #0 to have 0 or 1 blocks}}
"sv.interface"() ({
^bb0:
  "test.a"() : () -> ()
^bb1:
  "test.b"() : () -> ()
}) {sym_name = "I"} : () -> ()

// -----

// expected-error @+1 {{'sv.interface' op region #0 ('body') failed to verify constraint: region with 1 blocks}}
"sv.interface"() ({}) {sym_name = "I"} : () -> ()

// -----

sv.interface @I {
  // expected-note @+1 {{see existing symbol definition here}}
  sv.interface.signal @s : i8
  // expected-error @+1 {{redefinition of symbol named 's'}}
  sv.interface.signal @s : i1
}

// -----

// expected-error @+1 {{expected '{' to begin a region}}
sv.interface @I comment "c"
