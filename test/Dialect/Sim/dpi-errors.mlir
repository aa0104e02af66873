// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics --mlir-disable-threading

%a = "test.value"() : () -> i8
// expected-error @+1 {{'sim.dpi.call' op callee @f is not defined}}
%r = sim.dpi.call @f(%a) : (i8) -> i1

// -----

firrtl.circuit "Top" {
  sim.dpi.func @g : !sim.DPIFunc<input a: i8, output r: i1>
  firrtl.module @Top(input %a: !firrtl.UInt<8>) {
    %0 = builtin.unrealized_conversion_cast %a : !firrtl.UInt<8> to i8
    // expected-error @+1 {{'sim.dpi.call' op callee @f is not defined}}
    %1 = sim.dpi.call @f(%0) : (i8) -> i1
  }
}

// -----

"test.symbol"() {sym_name = "f"} : () -> ()
%a = "test.value"() : () -> i8
// expected-error @+1 {{'sim.dpi.call' op callee @f is not a 'sim.dpi.func'}}
%r = sim.dpi.call @f(%a) : (i8) -> i1

// -----

sim.dpi.func @f : !sim.DPIFunc<input a: i8, output r: i1>
%a = "test.value"() : () -> i16
// expected-error @+1 {{'sim.dpi.call' op input types (i16) do not match the inputs (i8) of callee @f}}
%r = sim.dpi.call @f(%a) : (i16) -> i1

// -----

sim.dpi.func @f : !sim.DPIFunc<input a: i8, output r: i1>
%a = "test.value"() : () -> i8
// expected-error @+1 {{'sim.dpi.call' op input types (i8, i8) do not match the inputs (i8) of callee @f}}
%r = sim.dpi.call @f(%a, %a) : (i8, i8) -> i1

// -----

sim.dpi.func @f : !sim.DPIFunc<input a: i8, output r: i1>
%a = "test.value"() : () -> i8
// expected-error @+1 {{'sim.dpi.call' op result types (i2) do not match the outputs (i1) of callee @f}}
%r = sim.dpi.call @f(%a) : (i8) -> i2

// -----

sim.dpi.func @f : !sim.DPIFunc<input a: i8, output r: i1>
%a = "test.value"() : () -> i8
// expected-error @+1 {{'sim.dpi.call' op result types () do not match the outputs (i1) of callee @f}}
sim.dpi.call @f(%a) : (i8) -> ()

// -----

sim.dpi.func @f : !sim.DPIFunc<output r: i1, output s: i1>
// expected-error @+1 {{'sim.dpi.call' op expects at most one result, got 2}}
%r:2 = sim.dpi.call @f() : () -> (i1, i1)

// -----

%a = "test.value"() : () -> i8
// expected-error @+1 {{'sim.dpi.call' op operand #0 must be a clock, but got 'i8'}}
"sim.dpi.call"(%a) <{callee = @f, operandSegmentSizes = array<i32: 1, 0, 0>}> : (i8) -> ()

// -----

%a = "test.value"() : () -> i8
// expected-error @+1 {{'sim.dpi.call' op operand #0 must be 1-bit signless integer, but got 'i8'}}
"sim.dpi.call"(%a) <{callee = @f, operandSegmentSizes = array<i32: 0, 1, 0>}> : (i8) -> ()

// -----

// expected-error @+1 {{'sim.dpi.func' op has 1 argument locations for 2 arguments}}
sim.dpi.func @f argument_locs [loc("a":1:1)] : !sim.DPIFunc<input a: i8, output r: i1>

// -----

// expected-error @+1 {{'sim.dpi.func' op has 1 argument locations for 0 arguments}}
sim.dpi.func @f argument_locs [loc("a":1:1)] : !sim.DPIFunc<>

// -----

// expected-error @+1 {{'sim.dpi.func' op attribute 'argument_locs' failed to satisfy constraint: location array attribute}}
"sim.dpi.func"() <{argument_locs = [1], function_type = !sim.DPIFunc<input a: i8>, sym_name = "f"}> : () -> ()

// -----

// expected-error @+1 {{'sim.dpi.func' op attribute 'function_type' failed to satisfy constraint: type attribute of the signature of a DPI function}}
"sim.dpi.func"() <{function_type = i8, sym_name = "f"}> : () -> ()

// -----

// expected-error @+1 {{expected 'input' or 'output'}}
sim.dpi.func @f : !sim.DPIFunc<inout a: i8>

// -----

// expected-error @+1 {{expected ':'}}
sim.dpi.func @f : !sim.DPIFunc<input a i8>

// -----

// expected-error @+1 {{expected '>'}}
sim.dpi.func @f : !sim.DPIFunc<input a: i8 output b: i1>

// -----

// expected-error @+1 {{expected valid keyword or string}}
sim.dpi.func @f : !sim.DPIFunc<input : i8>

// -----

// expected-error @+1 {{expected '<'}}
sim.dpi.func @f : !sim.DPIFunc

// -----

// expected-error @+1 {{unknown  type `DPIFunction` in dialect `sim`}}
"test.op"() : () -> !sim.DPIFunction<>
