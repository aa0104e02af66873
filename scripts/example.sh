#!/usr/bin/env bash
# Runs the main road (scripts/main-road.txt), in order, over the example
# circuit, then the metadata pass on the whole module (it describes the
# memories in "mems.conf" too), and prints the result.
set -euo pipefail
cd "$(dirname "$0")/.."
road=$(grep -v '^#' scripts/main-road.txt | paste -sd, - | sed 's/,/, /g')
./build/bin/norvex-opt examples/example.mlir \
  --pass-pipeline="builtin.module(firrtl.circuit($road), firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})"
