#!/usr/bin/env bash
# Times the inliner on the circuit of gen-circuit.py --inliner-circuit at
# factor 1 to 10 of depth (the chain of inline-annotated modules, 300 to 3000
# deep) and of width (the trees under FlattenAnnotation modules and the
# re-rooted modules, 100 to 1000 trees), and writes
# bench/results/inliner-scale-depth.txt and inliner-scale-width.txt.
# Not a test; run it by hand:
#   bash bench/inliner-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh: BASE, FACTORS, REPS and SEED work as
# there. The inliner is not on the road; it runs on the generated circuit,
# whose annotations are already attached.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export OFF_ROAD=1
for series in depth width; do
  GEN_FLAGS="--inliner-circuit $series" OUT="$here/results/inliner-scale-$series.txt" \
    TITLE="inliner-scale ($series): bash bench/inliner-scale.sh" \
    bash "$here/pass-scale.sh" "inliner-scale-$series" firrtl-inliner
done
