// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics

// expected-error @+1 {{'hw.hierpath' op namepath must not be empty}}
hw.hierpath @p []

// -----

"test.module"() {sym_name = "Top"} : () -> ()
"test.module"() {sym_name = "Child"} : () -> ()
// expected-error @+1 {{'hw.hierpath' op namepath element 0 must be an inner reference @Module::@sym, got @Top}}
hw.hierpath @p [@Top, @Child]

// -----

"test.module"() {sym_name = "Top"} : () -> ()
// expected-error @+1 {{'hw.hierpath' op namepath names module @Missing, which does not exist}}
hw.hierpath @p [@Top::@s, @Missing::@w]

// -----

"test.module"() {sym_name = "Child"} : () -> ()
// expected-error @+1 {{'hw.hierpath' op namepath names module @Top, which does not exist}}
hw.hierpath @p [@Top::@s, @Child]

// -----

// expected-error @+1 {{'hw.hierpath' op the last namepath element must be an inner reference @Module::@sym or a module @Module, got "Top"}}
"hw.hierpath"() {sym_name = "p", namepath = ["Top"]} : () -> ()

// -----

// expected-error @+1 {{expected @Module or @Module::@sym}}
hw.hierpath @p [@A::@b::@c]
