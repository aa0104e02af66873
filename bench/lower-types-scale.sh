#!/usr/bin/env bash
# Times firrtl-lower-types under the preservation modes none and all at
# factor 1 to max-factor (default 10) and writes
# bench/results/lower-types-scale.txt. Not a test; run it by hand:
#   bash bench/lower-types-scale.sh [build-dir] [max-factor]
# A wrapper over bench/pass-scale.sh: BASE, REPS, SEED, GEN_FLAGS and OUT
# work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -lt 1 ] || export BUILD="$1"
[ $# -lt 2 ] || export FACTORS="$(seq -s ' ' 1 "$2")"
exec bash "$here/pass-scale.sh" lower-types-scale \
  "firrtl-lower-types{preserve-aggregate=none}" "firrtl-lower-types{preserve-aggregate=all}"
