#!/usr/bin/env bash
# Times the seven passes that reshape types around type lowering (open
# aggregates, matches, passive wires, vector-of-bundle conversion, const
# removal, vectorization, signatures) at factor 1 to 10 and writes
# bench/results/type-passes-scale.txt. Not a test; run it by hand:
#   bash bench/type-passes-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh on the road of bench/type-passes-road.txt
# (each pass gets what the passes before it there print): BASE, FACTORS,
# REPS, SEED, GEN_FLAGS (default "--type-constructs") and OUT work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="${GEN_FLAGS---type-constructs}"
export ROAD_FILE="$here/type-passes-road.txt"
exec bash "$here/pass-scale.sh" type-passes-scale \
  firrtl-lower-open-aggs \
  "firrtl.module(firrtl-lower-matches)" \
  "firrtl.module(firrtl-passive-wires)" \
  firrtl-vb-to-bv \
  firrtl-drop-const \
  "firrtl.module(firrtl-vectorization)" \
  firrtl-lower-signatures
