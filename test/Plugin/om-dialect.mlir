// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib --show-dialects | FileCheck %s --check-prefix=LIST
// RUN: not %mlir_opt --load-dialect-plugin=%norvex_lib --allow-unregistered-dialect %s 2>&1 | FileCheck %s

// Debian's mlir-opt registers the object-model dialect from the plugin and
// loads it for an op in its namespace: the dialect itself, not the
// unregistered-dialect fallback, rejects an op it does not define.

// LIST: Available Dialects: {{.*}}dbg,{{.*}}om,{{.*}}seq,{{.*}}sim,
// CHECK: unregistered operation 'om.nothing' found in dialect ('om') that does not allow unknown operations
"om.nothing"() : () -> ()
