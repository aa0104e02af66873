#!/usr/bin/env bash
# Runs a pass pipeline over the example circuit and prints the result.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/bin/norvex-opt examples/example.mlir \
  --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets, firrtl-check-recursive-instantiation, firrtl-lower-types))'
