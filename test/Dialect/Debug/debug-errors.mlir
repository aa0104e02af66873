// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

%x = "test.value"() : () -> i1
// expected-error @+1 {{'dbg.struct' op has 1 names for 2 fields}}
%s = "dbg.struct"(%x, %x) <{names = ["a"]}> : (i1, i1) -> !dbg.Struct

// -----

%x = "test.value"() : () -> i1
// expected-error @+1 {{'dbg.struct' op has 2 names for 0 fields}}
%s = "dbg.struct"() <{names = ["a", "b"]}> : () -> !dbg.Struct

// -----

%x = "test.value"() : () -> i1
// expected-error @+1 {{'dbg.struct' op attribute 'names' failed to satisfy constraint: string array attribute}}
%s = "dbg.struct"(%x) <{names = [1]}> : (i1) -> !dbg.Struct

// -----

// The custom form takes one field per name.
%x = "test.value"() : () -> i1
// expected-error @+1 {{expected ','}}
%s = dbg.struct ["a", "b"] %x : i1

// -----

%x = "test.value"() : () -> i1
%y = "test.value"() : () -> i2
// expected-error @+1 {{'dbg.array' op requires all operands to have the same type}}
%a = "dbg.array"(%x, %y) : (i1, i2) -> !dbg.Array

// -----

// expected-error @+1 {{expected elements or '[]'}}
%a = dbg.array : i1

// -----

%x = "test.value"() : () -> i1
// expected-error @+1 {{'dbg.struct' op result #0 must be a debug aggregate with named fields, but got '!dbg.Array'}}
%s = "dbg.struct"(%x) <{names = ["a"]}> : (i1) -> !dbg.Array

// -----

%x = "test.value"() : () -> i1
// expected-error @+1 {{'dbg.variable' op operand #1 must be an instance scope of debug information, but got 'i1'}}
"dbg.variable"(%x, %x) <{name = "x"}> : (i1, i1) -> ()

// -----

%x = "test.value"() : () -> i1
// expected-error @+1 {{'dbg.scope' op requires attribute 'moduleName'}}
%s = "dbg.scope"() <{instanceName = "u0"}> : () -> !dbg.Scope

// -----

// expected-note @+1 {{prior use here}}
%x = "test.value"() : () -> i1
// expected-error @+1 {{use of value '%x' expects different type than prior uses: '!dbg.Scope' vs 'i1'}}
%s = dbg.scope "u0", "Child" scope %x

// -----

// expected-error @+1 {{unknown dbg type 'Scoop'}}
"test.op"() : () -> !dbg.Scoop

// -----

// expected-error @+1 {{'!dbg.Struct' takes no parameters}}
"test.op"() : () -> !dbg.Struct<i1>

// -----

%x = "test.value"() : () -> i1
// expected-error @+1 {{custom op 'dbg.struct' invalid kind of attribute specified}}
%s = dbg.struct 5 %x : i1

// -----

// An array names its element type once.
%x = "test.value"() : () -> i1
// expected-error @+1 {{expected operation name in quotes}}
%a = dbg.array %x, %x : i1, i1
