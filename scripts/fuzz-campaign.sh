#!/usr/bin/env bash
# A long fuzz campaign: N generated circuits and N annotation arrays from case
# number SEED on, through every landed pass (fuzz/run.py), four at a time.
#   scripts/fuzz-campaign.sh N [SEED] [OUTDIR] [BUILD]
# Every failing input is saved under OUTDIR/<check>/ (default fuzz-failures/;
# known-<check>/ for the classes in fuzz/known-faults.txt)
# with the command and its diagnostics. CIRCUITS=... overrides the number of
# circuits; ROAD_PASSES=K runs only the first K passes of the road; BUILD
# (default build) picks the build tree, e.g. build-asan.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:?usage: fuzz-campaign.sh N [SEED] [OUTDIR] [BUILD]}
seed=${2:-1}
out=${3:-fuzz-failures}
build=${4:-build}
exec python3 fuzz/run.py --opt "$build/bin/norvex-opt" --seed "$seed" \
  --annotations "$n" --circuits "${CIRCUITS:-$n}" --jobs "${JOBS:-4}" \
  --road-passes "${ROAD_PASSES:-0}" --save "$out" --known fuzz/known-faults.txt --quiet
