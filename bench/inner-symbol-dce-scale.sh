#!/usr/bin/env bash
# Times inner symbol dead code elimination at factor 1 to 10 on the circuit
# of gen-circuit.py --inliner-circuit width (2400 to 21000 modules, each
# with inner symbols, a few of them named by paths) and writes
# bench/results/inner-symbol-dce-scale.txt. Not a test; run it by hand:
#   bash bench/inner-symbol-dce-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh: BASE, FACTORS, REPS and SEED work as
# there. The pass runs on the builtin.module, on the generated circuit.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export OFF_ROAD=1
export GEN_FLAGS="${GEN_FLAGS:---inliner-circuit width}"
exec bash "$here/pass-scale.sh" inner-symbol-dce-scale top:firrtl-inner-symbol-dce
