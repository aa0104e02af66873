#!/usr/bin/env bash
# Times inter-module dead code elimination at factor 1 to 10 of the generated
# circuit with its dead-code part (dead ports and instances, constant
# outputs, chains of empty modules: thousands of private modules at factor
# 10), on all threads and on one, and writes
# bench/results/imdeadcodeelim-scale.txt. Not a test; run it by hand:
#   bash bench/imdeadcodeelim-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh: the pass runs on the output of the road
# up to when expansion. BASE, FACTORS, REPS (default 2), SEED, GEN_FLAGS
# (default "--dead-code 1000") and OUT work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="${GEN_FLAGS---dead-code 1000}"
export REPS="${REPS:-2}"
export AFTER="any(firrtl-expand-whens)"
exec bash "$here/pass-scale.sh" imdeadcodeelim-scale top:firrtl-imdeadcodeelim
