#!/usr/bin/env bash
# Runs the main road (scripts/main-road.txt), in order, over the example
# circuit, then the whole-module passes that end it
# (scripts/main-road-end.txt: the metadata pass), and prints the result.
set -euo pipefail
cd "$(dirname "$0")/.."
road=$(grep -v '^#' scripts/main-road.txt | paste -sd, - | sed 's/,/, /g')
end=$(grep -v '^#' scripts/main-road-end.txt | paste -sd, - | sed 's/,/, /g')
./build/bin/norvex-opt examples/example.mlir \
  --pass-pipeline="builtin.module(firrtl.circuit($road), $end)"
