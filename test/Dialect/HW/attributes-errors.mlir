// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics

// expected-error @+1 {{field 2 has more than one inner symbol}}
"test.op"() {s = #hw.innersym<[<@a, 2, public>, <@b, 2, public>]>} : () -> ()

// -----

// expected-error @+1 {{inner symbol visibility must be 'public', 'private' or 'nested'}}
"test.op"() {s = #hw.innersym<[<@a, 0, hidden>]>} : () -> ()

// -----

// expected-error @+1 {{expected 'excludeFromFileList' or 'includeReplicatedOps' once each}}
"test.op"() {f = #hw.output_file<"a.sv", excludeFromFileList, excludeFromFileList>} : () -> ()
