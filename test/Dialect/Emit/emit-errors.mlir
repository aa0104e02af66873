// RUN: norvex-opt %s --split-input-file --verify-diagnostics
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading

// expected-error @+1 {{'emit.file' op region #0 ('body') failed to verify constraint: region with 1 blocks}}
"emit.file"() ({}) {file_name = "f.sv"} : () -> ()

// -----

// expected-error @+1 {{'emit.file' op expects region #0 to have 0 or 1 blocks}}
"emit.file"() ({
^bb0:
  emit.verbatim "a"
^bb1:
  emit.verbatim "b"
}) {file_name = "f.sv"} : () -> ()

// -----

// expected-error @+1 {{'emit.file' op requires attribute 'file_name'}}
"emit.file"() ({
^bb0:
}) : () -> ()

// -----

// expected-error @+1 {{invalid kind of attribute specified}}
emit.file {}

// -----

// expected-error @+1 {{'emit.verbatim' op attribute 'text' failed to satisfy constraint: string attribute}}
"emit.verbatim"() {text = 1} : () -> ()
