#!/usr/bin/env bash
# Times the layer passes (specialisation, sinking, merging, the check,
# reference lowering and layer lowering) at
# factor 1 to 10 of the generated layer circuit (bench/gen-circuit.py
# --layers; factor 1 is about 200 modules), on all threads and on one, and
# writes bench/results/layers-scale.txt. Not a test; run it by hand:
#   bash bench/layers-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh on the road of bench/layers-road.txt;
# BASE (default 0.5), FACTORS, REPS (default 2), SEED, GEN_FLAGS (default
# "--layers") and OUT work as there; the defaults keep a run near five
# minutes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export ROAD_FILE="$here/layers-road.txt"
export GEN_FLAGS="${GEN_FLAGS---layers}"
export BASE="${BASE:-0.5}"
export REPS="${REPS:-2}"
export TITLE="${TITLE:-layers-scale: bash bench/layers-scale.sh}"
exec bash "$here/pass-scale.sh" layers-scale \
  firrtl-specialize-layers \
  firrtl-layer-sink \
  "firrtl.module(firrtl-layer-merge)" \
  firrtl-check-layers \
  firrtl-lower-xmr \
  firrtl-lower-layers
