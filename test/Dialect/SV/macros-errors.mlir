// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

// expected-error @+1 {{'sv.macro.def' op 'symbols' entry #1 must be a flat symbol reference or an inner reference, but got @A::@B}}
sv.macro.def @M "{{0}} {{1}}" symbols [@A, @A::@B]

// -----

// expected-error @+1 {{'sv.verbatim' op 'symbols' entry #0 must be a flat symbol reference or an inner reference, but got "name"}}
sv.verbatim "{{0}}" symbols ["name"]

// -----

// expected-error @+1 {{'sv.verbatim' op 'symbols' entry #0 must be a flat symbol reference or an inner reference, but got 1 : i64}}
"sv.verbatim"() {format_string = "x", symbols = [1]} : () -> ()

// -----

// expected-error @+1 {{'sv.macro.decl' op attribute 'args' failed to satisfy constraint: string array attribute}}
sv.macro.decl @M args [1]

// -----

// expected-error @+1 {{expected string or keyword containing one of the following enum values for attribute 'style' [local, system]}}
sv.include quoted "f.sv"

// -----

// expected-error @+1 {{'sv.include' op requires attribute 'target'}}
"sv.include"() {style = 0 : i32} : () -> ()

// -----

// expected-error @+1 {{'sv.macro.def' op attribute 'macroName' failed to satisfy constraint: flat symbol reference attribute}}
"sv.macro.def"() {macroName = "M"} : () -> ()

// -----

// Operands need their types after the symbols.
"test.region"() ({
^bb0(%a: i8):
  // expected-error @+1 {{expected ':'}}
  sv.verbatim "x"(%a)
}) : () -> ()

// -----

"test.region"() ({
^bb0(%a: i8):
  // expected-error @+1 {{number of operands and types do not match: got 1 operands and 2 types}}
  sv.verbatim "x"(%a) : i8, i1
}) : () -> ()

// -----

// expected-error @+1 {{'sv.macro.error' op requires attribute 'message'}}
"sv.macro.error"() : () -> ()
