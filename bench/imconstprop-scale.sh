#!/usr/bin/env bash
# Times inter-module constant propagation at factor 1 to 10 and writes
# bench/results/imconstprop-scale.txt. Not a test; run it by hand:
#   bash bench/imconstprop-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh on the road of bench/imconstprop-road.txt
# (the front of the main road up to when expansion, then the pass), on the
# circuit of gen-circuit.py --constants (chains of 50 private modules carrying
# constants down and up, fan-out instances, bundle ports; their number grows
# with the factor) with --memories 0 (CHIRRTL memory ports, which the road
# leaves in place, are destinations the pass reports). BASE, FACTORS, REPS,
# SEED, GEN_FLAGS and OUT work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="${GEN_FLAGS---constants --memories 0}"
export ROAD_FILE="$here/imconstprop-road.txt"
exec bash "$here/pass-scale.sh" imconstprop-scale firrtl-imconstprop
