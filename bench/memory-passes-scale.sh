#!/usr/bin/env bash
# Times the memory passes (CHIRRTL lowering, read-write inference, data
# flattening, lowering to memory modules, register vectors, extra ports) at
# factor 1 to 10 of the memory circuit of bench/gen-circuit.py
# --memory-design, on one thread and on all, and writes
# bench/results/memory-passes-scale.txt. Not a test; run it by hand:
#   bash bench/memory-passes-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh along bench/memory-road.txt: BASE
# (default 1: 250 memory modules at factor 1), FACTORS, REPS (default 2),
# SEED and OUT work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="--memory-design"
export ROAD_FILE="$here/memory-road.txt"
export BASE="${BASE:-1}"
export REPS="${REPS:-2}"
exec bash "$here/pass-scale.sh" memory-passes-scale \
  "firrtl.module(firrtl-lower-chirrtl)" \
  "firrtl.module(firrtl-infer-rw)" \
  "firrtl.module(firrtl-flatten-memory)" \
  "firrtl-lower-memory" \
  "firrtl-mem-to-reg-of-vec" \
  "firrtl-add-seqmem-ports"
