#!/usr/bin/env bash
# Times firrtl-infer-resets over the generated circuit with its reset
# constructs (gen-circuit.py --resets) at factor 1 to 10 and writes
# bench/results/infer-resets-scale.txt. Not a test; run it by hand:
#   bash bench/infer-resets-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh: BASE, FACTORS, REPS, SEED, GEN_FLAGS
# (default "--resets") and OUT work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="${GEN_FLAGS---resets}"
exec bash "$here/pass-scale.sh" infer-resets-scale firrtl-infer-resets
