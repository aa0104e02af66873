// RUN: norvex-opt --allow-unregistered-dialect --split-input-file --verify-diagnostics %s

// expected-error @+1 {{invalid width -2; widths are non-negative}}
"test.op"() : () -> !firrtl.UInt<-2>

// -----

// expected-error @+1 {{expected integer value}}
"test.op"() : () -> !firrtl.SInt<>

// -----

// expected-error @+1 {{'flip' is only allowed on bundle fields}}
"test.op"() : () -> !firrtl.flip

// -----

// expected-error @+1 {{'flip' is only allowed on bundle fields}}
"test.op"() : () -> !firrtl.Vec<2, flip UInt<1>>

// -----

// expected-error @+1 {{duplicate field name 'a' in bundle}}
"test.op"() : () -> !firrtl.Bundle<a: UInt<1>, flip a: UInt<2>>

// -----

// expected-error @+1 {{probe inner type must be passive, got '!firrtl.Bundle<flip a: UInt<1>>'}}
"test.op"() : () -> !firrtl.Probe<Bundle<flip a: UInt<1>>>

// -----

// expected-error @+1 {{expected a hardware type, got '!firrtl.Probe<UInt<1>>'}}
"test.op"() : () -> !firrtl.Vec<2, Probe<UInt<1>>>

// -----

// expected-error @+1 {{expected a hardware type, got '!firrtl.String'}}
"test.op"() : () -> !firrtl.Bundle<a: String>

// -----

// expected-error @+1 {{expected a hardware type, got '!firrtl.Probe<UInt<1>>'}}
"test.op"() : () -> !firrtl.Probe<Probe<UInt<1>>>

// -----

// expected-error @+1 {{only hardware types can be 'const'}}
"test.op"() : () -> !firrtl.const.String

// -----

// expected-error @+1 {{only hardware types can be 'const'}}
"test.op"() : () -> !firrtl.const.Probe<UInt<1>>

// -----

// expected-error @+1 {{duplicate field name 'a' in open bundle}}
"test.op"() : () -> !firrtl.OpenBundle<a: UInt<1>, flip a: Probe<Clock>>

// -----

// expected-error @+1 {{duplicate enum variant value 1}}
"test.op"() : () -> !firrtl.Enum<A = 1, B = 1>

// -----

// A value without explicit number follows its predecessor.
// expected-error @+1 {{duplicate enum variant value 3}}
"test.op"() : () -> !firrtl.Enum<A = 2, B, C = 3>

// -----

// expected-error @+1 {{duplicate field name 'A' in enum}}
"test.op"() : () -> !firrtl.Enum<A, A>

// -----

// expected-error @+1 {{enum variant 'A' payload must be a passive hardware type}}
"test.op"() : () -> !firrtl.Enum<A: Bundle<flip x: UInt<1>>>

// -----

// expected-error @+1 {{enum value does not fit in 32 bits}}
"test.op"() : () -> !firrtl.Enum<A = 4294967296>

// -----

// expected-error @+1 {{list element must be a property type}}
"test.op"() : () -> !firrtl.List<UInt<1>>

// -----

// expected-error @+1 {{expected 'input' or 'output'}}
"test.op"() : () -> !firrtl.Class<@C(inout a: String)>

// -----

// expected-error @+1 {{unknown FIRRTL type 'Uint'}}
"test.op"() : () -> !firrtl.Uint<1>

// -----

// expected-error @+1 {{memory element type must be passive, got '!firrtl.Bundle<flip a: UInt<1>>'}}
"test.op"() : () -> !chirrtl.CMemory<4, Bundle<flip a: UInt<1>>>

// -----

// expected-error @+1 {{unknown CHIRRTL type 'CMem'}}
"test.op"() : () -> !chirrtl.CMem<4, UInt<1>>
