#!/usr/bin/env bash
# Times deduplication at factor 1 to 10 of the generated deduplication
# circuit (bench/gen-circuit.py --dedup; factor 1 is about 3000 modules in a
# few dozen structural classes), on all threads and on one, and writes
# bench/results/dedup-scale.txt. Not a test; run it by hand:
#   bash bench/dedup-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh on the road of bench/dedup-road.txt
# (annotation lowering, width and reset inference, type lowering and when
# expansion, then deduplication); the intermediate circuits keep the
# generated ".fir" locations, as a front end's circuit has them. BASE
# (default 1), FACTORS, REPS, SEED, GEN_FLAGS (default "--dedup") and OUT
# work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export ROAD_FILE="$here/dedup-road.txt" KEEP_LOCATIONS=1
export GEN_FLAGS="${GEN_FLAGS---dedup}"
export BASE="${BASE:-1}"
export TITLE="${TITLE:-dedup-scale: bash bench/dedup-scale.sh}"
exec bash "$here/pass-scale.sh" dedup-scale firrtl-dedup
