// RUN: norvex-opt %s --allow-unregistered-dialect --split-input-file --verify-diagnostics

// expected-error @+1 {{'sv.ifdef' op expects region #0 to have 0 or 1 blocks}}
"sv.ifdef"() ({
^bb0:
  "test.a"() : () -> ()
^bb1:
  "test.b"() : () -> ()
}, {}) {cond = @M} : () -> ()

// -----

// The then block always exists.
// expected-error @+1 {{'sv.ifdef' op region #0 ('thenRegion') failed to verify constraint: region with 1 blocks}}
"sv.ifdef"() ({}, {}) {cond = @M} : () -> ()
