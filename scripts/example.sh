#!/usr/bin/env bash
# Runs the main road (scripts/main-road.txt), in order, over the example
# circuit and prints the result.
set -euo pipefail
cd "$(dirname "$0")/.."
road=$(grep -v '^#' scripts/main-road.txt | paste -sd, - | sed 's/,/, /g')
./build/bin/norvex-opt examples/example.mlir \
  --pass-pipeline="builtin.module(firrtl.circuit($road))"
