// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --pass-pipeline='builtin.module(firrtl-inner-symbol-dce)' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --mlir-disable-threading --pass-pipeline='builtin.module(firrtl-inner-symbol-dce)' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --allow-unregistered-dialect --print-pass-counters --pass-pipeline='builtin.module(firrtl-inner-symbol-dce)' 2>&1 >/dev/null | FileCheck %s --check-prefix=COUNT

// Symbols are removed field by field, on ports and operations alike. Kept:
// those named by a path, by a reference nested in an annotation dictionary,
// in an array of a discardable attribute, and from outside the circuit.
// A reference to a symbol that does not exist changes nothing.

// CHECK-LABEL: firrtl.circuit "Top"
// CHECK:      hw.hierpath private @nla [@Top::@c, @Child::@w]
// CHECK:      firrtl.module @Top(input %a: !firrtl.UInt<1> sym @a_kept, input %b: !firrtl.Bundle<x: UInt<1>, y: UInt<1>>)
// CHECK-NEXT:   firrtl.instance "c" @Child() sym @c
// CHECK-NEXT:   %n = firrtl.wire "n" : !firrtl.UInt<1>
// CHECK-NEXT:   %agg = firrtl.wire "agg" sym @agg0 annotations [{class = "norvex.test", other = {deep = [#hw.innerref<@Top::@agg0>]}}] : !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
// CHECK-NEXT:   %v = firrtl.wire "v" sym [<@v2, 2, public>] {keep = [#hw.innerref<@Top::@v2>]} : !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
// CHECK:      firrtl.module private @Child()
// CHECK-NEXT:   %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
// CHECK-NEXT:   %u = firrtl.wire "u" {ghost = #hw.innerref<@Child::@missing>} : !firrtl.UInt<1>
// CHECK:      firrtl.extmodule @Ext(input e: !firrtl.UInt<1>)
// CHECK:      "norvex.other"() {ref = #hw.innerref<@Top::@a_kept>}
firrtl.circuit "Top" {
  hw.hierpath private @nla [@Top::@c, @Child::@w]
  firrtl.module @Top(input %a: !firrtl.UInt<1> sym @a_kept,
                     input %b: !firrtl.Bundle<x: UInt<1>, y: UInt<1>> sym [<@b1, 1, public>, <@b2, 2, public>]) {
    firrtl.instance "c" @Child() sym @c
    %n = firrtl.wire "n" sym @n : !firrtl.UInt<1>
    %agg = firrtl.wire "agg" sym [<@agg0, 0, public>, <@agg2, 2, public>] annotations [{class = "norvex.test", other = {deep = [#hw.innerref<@Top::@agg0>]}}] : !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
    %v = firrtl.wire "v" sym [<@v0, 0, public>, <@v2, 2, public>] {keep = [#hw.innerref<@Top::@v2>]} : !firrtl.Bundle<x: UInt<1>, y: UInt<1>>
  }
  firrtl.module private @Child() {
    %w = firrtl.wire "w" sym @w : !firrtl.UInt<1>
    %u = firrtl.wire "u" sym @u {ghost = #hw.innerref<@Child::@missing>} : !firrtl.UInt<1>
  }
  firrtl.extmodule @Ext(input e: !firrtl.UInt<1> sym @e)
}
"norvex.other"() {ref = #hw.innerref<@Top::@a_kept>} : () -> ()

// The counters add up over both inputs: 6 + 1 references, 12 symbols of
// which 7 are removed.
// COUNT:      firrtl-inner-symbol-dce num-inner-refs-found = 7
// COUNT-NEXT: firrtl-inner-symbol-dce num-inner-sym-found = 12
// COUNT-NEXT: firrtl-inner-symbol-dce num-inner-sym-removed = 7

// -----

// A top-level module without module-likes: nothing to remove.
// CHECK: "norvex.other"() {ref = #hw.innerref<@Top::@x>}
"norvex.other"() {ref = #hw.innerref<@Top::@x>} : () -> ()
