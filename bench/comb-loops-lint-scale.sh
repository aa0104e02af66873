#!/usr/bin/env bash
# Times firrtl-check-comb-loops and firrtl-lint at factor 1 to 10 over the
# generated circuit with long combinational chains (gen-circuit.py
# --chains): the modules and the chain length grow with the factor, the
# ports per module stay the same. Writes
# bench/results/comb-loops-lint-scale.txt. Not a test; run it by hand:
#   bash bench/comb-loops-lint-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh: BASE, FACTORS, REPS, SEED, GEN_FLAGS
# (default "--registered-wiring --chains 10000") and OUT work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="${GEN_FLAGS---registered-wiring --chains 10000}"
exec bash "$here/pass-scale.sh" comb-loops-lint-scale firrtl-check-comb-loops firrtl-lint
