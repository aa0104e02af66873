#!/usr/bin/env bash
# Times reference lowering (firrtl-lower-xmr) and probes to signals
# (firrtl-probes-to-signals) at factor 1 to 10 and writes
# bench/results/xmr-probes-scale.txt. Not a test; run it by hand:
#   bash bench/xmr-probes-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh (BASE, FACTORS, REPS, SEED work as
# there) on the road firrtl-lower-annotations, firrtl-infer-widths,
# firrtl-infer-resets, firrtl-lower-types, any(firrtl-expand-whens) followed
# by the pass, on circuits of gen-circuit.py --probes xmr (reference
# lowering) and --probes signals (probes to signals: no forces, no memory
# debug ports).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
out="${OUT:-$here/results/xmr-probes-scale.txt}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="firrtl-lower-annotations
firrtl-infer-widths
firrtl-infer-resets
firrtl-lower-types
any(firrtl-expand-whens)"

run() { # NAME PASS PROBES
  printf '%s\n%s\n' "$prefix" "$2" > "$tmp/road-$1"
  ROAD_FILE="$tmp/road-$1" GEN_FLAGS="--probes $3" OUT="$tmp/$1.txt" \
    TITLE="$1: bash bench/xmr-probes-scale.sh ($2 on gen-circuit.py --probes $3)" \
    bash "$here/pass-scale.sh" "$1" "$2"
}
run lower-xmr firrtl-lower-xmr xmr
run probes-to-signals firrtl-probes-to-signals signals
mkdir -p "$(dirname "$out")"
{ cat "$tmp/lower-xmr.txt"; echo; cat "$tmp/probes-to-signals.txt"; } > "$out"
echo "wrote $out" >&2
