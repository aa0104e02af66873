// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

// expected-error @+1 {{'om.class' op has 2 formal parameter names but its body has 1 arguments}}
"om.class"() ({
^bb0(%b: !om.BasePath):
  om.class.fields
}) {sym_name = "C", formalParamNames = ["basepath", "x"], fieldNames = [], fieldTypes = {}} : () -> ()

// -----

// expected-error @+1 {{'om.class' op body must have exactly one block, has 0}}
"om.class"() ({}) {sym_name = "C", formalParamNames = [], fieldNames = [], fieldTypes = {}} : () -> ()

// -----

// expected-error @+1 {{'om.class' op body must end with 'om.class.fields'}}
om.class @C(%basepath: !om.BasePath) {
  %0 = om.constant "x" : !om.String
}

// -----

// expected-error @+1 {{'om.class' op 'om.class.fields' holds 1 values but the class has 2 fields}}
om.class @C(%basepath: !om.BasePath, %x: !om.String) -> (a: !om.String, b: !om.String) {
  om.class.fields %x : !om.String
}

// -----

// expected-error @+1 {{'om.class' op "fieldTypes" names 'b', which is not a field}}
"om.class"() ({
^bb0(%x: !om.String):
  om.class.fields %x : !om.String
}) {sym_name = "C", formalParamNames = ["x"], fieldNames = ["a"], fieldTypes = {a = !om.String, b = !om.String}} : () -> ()

// -----

// expected-error @+1 {{'om.class.extern' op "fieldTypes" names 'b', which is not a field}}
"om.class.extern"() ({
^bb0(%x: !om.String):
}) {sym_name = "E", formalParamNames = ["x"], fieldNames = [], fieldTypes = {b = !om.String}} : () -> ()

// -----

// expected-error @+1 {{'om.class.extern' op has 0 formal parameter names but its body has 1 arguments}}
"om.class.extern"() ({
^bb0(%x: !om.String):
}) {sym_name = "E", formalParamNames = [], fieldNames = [], fieldTypes = {}} : () -> ()

// -----

om.class @C(%basepath: !om.BasePath) {
  om.class.fields
}
om.class @D(%basepath: !om.BasePath) {
  // expected-error @+1 {{'om.object' op result type '!om.Class<@D>' does not name the class @C}}
  %0 = om.object @C(%basepath) : (!om.BasePath) -> !om.Class<@D>
  om.class.fields
}

// -----

om.class @D(%basepath: !om.BasePath) {
  // expected-error @+1 {{'om.object' op class @Missing is not defined}}
  %0 = om.object @Missing(%basepath) : (!om.BasePath) -> !om.Class<@Missing>
  om.class.fields
}

// -----

"test.symbol"() {sym_name = "NotAClass"} : () -> ()
om.class @D(%basepath: !om.BasePath) {
  // expected-error @+1 {{'om.object' op @NotAClass is not an 'om.class' or 'om.class.extern'}}
  %0 = om.object @NotAClass(%basepath) : (!om.BasePath) -> !om.Class<@NotAClass>
  om.class.fields
}

// -----

%s = "test.value"() : () -> !om.String
%i = "test.value"() : () -> !om.Integer
// expected-error @+1 {{'om.list.create' op element #1 has type '!om.Integer', the list's element type is '!om.String'}}
%l = om.list.create %s, %i : (!om.String, !om.Integer) -> !om.List<!om.String>

// -----

%a = "test.value"() : () -> !om.List<!om.String>
%b = "test.value"() : () -> !om.List<!om.Integer>
// expected-error @+1 {{'om.list.concat' op operand #1 has type '!om.List<!om.Integer>', the result type is '!om.List<!om.String>'}}
%c = "om.list.concat"(%a, %b) : (!om.List<!om.String>, !om.List<!om.Integer>) -> !om.List<!om.String>

// -----

%a = "test.value"() : () -> !om.Integer
%b = "test.value"() : () -> i1
// expected-error @+1 {{'om.integer.add' op operands must have one type, operand #1 has type 'i1', operand #0 '!om.Integer'}}
%c = "om.integer.add"(%a, %b) : (!om.Integer, i1) -> !om.Integer

// -----

%a = "test.value"() : () -> !om.String
// expected-error @+1 {{'om.integer.xor' op operands must be !om.Integer or builtin integers, got '!om.String'}}
%c = om.integer.xor %a, %a : !om.String

// -----

%a = "test.value"() : () -> i8
// expected-error @+1 {{'om.integer.shl' op result type 'i1' differs from the operand type 'i8'}}
%c = "om.integer.shl"(%a, %a) : (i8, i8) -> i1

// -----

%a = "test.value"() : () -> !om.String
%b = "test.value"() : () -> !om.Integer
// expected-error @+1 {{'om.prop.eq' op operands must have one type, operand #1 has type '!om.Integer', operand #0 '!om.String'}}
%c = "om.prop.eq"(%a, %b) : (!om.String, !om.Integer) -> i1

// -----

// expected-error @+1 {{'om.constant' op result type '!om.Integer' differs from the type '!om.String' of the value}}
%c = "om.constant"() {value = "x" : !om.String} : () -> !om.Integer

// -----

// Malformed types and attributes: diagnostics, no crash.
// expected-error @+2 {{expected attribute value}}
// expected-error @+1 {{failed to parse OM_ClassType parameter 'className'}}
"test.t"() : () -> !om.Class<>

// -----

// expected-error @+2 {{invalid kind of attribute specified}}
// expected-error @+1 {{failed to parse OM_ClassType parameter 'className'}}
"test.t"() : () -> !om.Class<"C">

// -----

// expected-error @+2 {{expected non-function type}}
// expected-error @+1 {{failed to parse OM_ListType parameter 'elementType'}}
"test.t"() : () -> !om.List<>

// -----

// expected-error @+1 {{expected '>'}}
"test.t"() : () -> !om.List<!om.String, !om.String>

// -----

// expected-error @+1 {{unknown  type `Nothing` in dialect `om`}}
"test.t"() : () -> !om.Nothing

// -----

// expected-error @+2 {{invalid kind of attribute specified}}
// expected-error @+1 {{failed to parse OM_IntegerAttr parameter 'value'}}
"test.a"() {a = #om.integer<"x">} : () -> ()

// -----

// expected-error @+2 {{expected ::norvex::om::TargetKind to be one of}}
// expected-error @+1 {{failed to parse OM_TargetKindAttr parameter 'value'}}
"test.a"() {a = #om.target_kind<bogus>} : () -> ()

// -----

// expected-error @+1 {{unknown attribute `nothing` in dialect `om`}}
"test.a"() {a = #om.nothing} : () -> ()

// -----

%b = "test.value"() : () -> !om.BasePath
// expected-error @+1 {{unknown target kind 'bogus'}}
%p = om.path.create bogus %b @nla
