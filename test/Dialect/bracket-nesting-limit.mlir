// The driver refuses input whose brackets nest deeper than its parser can
// recurse (16384 levels: generic regions, attribute arrays, operand lists), with
// an error at the first bracket too many, instead of overflowing the stack;
// at the limit the generic form of 8191 nested regions parses and prints.
// Region nesting in the custom forms has its own, lower limit.
// RUN: python3 -c "n=8191; print('\"builtin.module\"() ({\n' + '\"test.op\"() ({\n' * n + '}) : () -> ()\n' * n + '}) : () -> ()')" > %t.generic.mlir
// RUN: norvex-opt --allow-unregistered-dialect %t.generic.mlir --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect -o /dev/null
// RUN: python3 -c "n=200000; print('\"builtin.module\"() ({\n' + '\"test.op\"() ({\n' * n + '}) : () -> ()\n' * n + '}) : () -> ()')" > %t.far.mlir
// RUN: not norvex-opt --allow-unregistered-dialect %t.far.mlir 2>&1 | FileCheck %s --check-prefix=GENERIC
// RUN: python3 -c "n=100000; print('\"test.op\"() {a = ' + '[' * n + ']' * n + '} : () -> ()')" | not norvex-opt --allow-unregistered-dialect 2>&1 | FileCheck %s --check-prefix=ARRAY

// GENERIC: far.mlir:8193:10: error: brackets nest deeper than 16384 levels
// ARRAY: <stdin>:1:16401: error: brackets nest deeper than 16384 levels
