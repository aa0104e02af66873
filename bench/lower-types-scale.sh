#!/usr/bin/env bash
# Records how the time of firrtl-lower-types grows with the size of the
# circuit: the shared generated circuit (bench/gen-circuit.py) at SCALE 0.1 to
# 1.0, prepared by the passes before type lowering on the main road, under the
# preservation modes none and all, on one thread and on all threads, with the
# peak resident size. Not a test; run it by hand:
#   bash bench/lower-types-scale.sh [build-dir] [max-factor]
# Writes bench/results/lower-types-scale.txt (OUT overrides).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
max="${2:-10}"
opt="$build/bin/norvex-opt"
gen="$root/bench/gen-circuit.py"
out="${OUT:-$root/bench/results/lower-types-scale.txt}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
before='firrtl-lower-annotations, firrtl-infer-widths, firrtl-infer-resets'

run() { # file, mode, extra flags... -> "seconds rss_kb"
  local file="$1" mode="$2"; shift 2
  /usr/bin/time -f '%M' -o "$tmp/rss" "$opt" "$file" "$@" --mlir-timing -o /dev/null \
    --pass-pipeline="builtin.module(firrtl.circuit(firrtl-lower-types{preserve-aggregate=$mode}))" \
    2> "$tmp/err"
  echo "$(awk '$NF == "LowerFIRRTLTypes" { print $1; exit }' "$tmp/err") $(tail -1 "$tmp/rss")"
}

{
  echo "firrtl-lower-types over bench/gen-circuit.py at SCALE factor/10, after: $before"
  echo "seconds are the pass's own time (--mlir-timing); RSS is the peak of the whole run"
  printf "%6s %8s %6s %10s %10s %10s %10s %8s\n" factor ops mode "1 thread s" "threads s" "RSS MB" "per 1x" "ops/1x"
  for mode in none all; do
    base="" ops1=""
    for factor in $(seq 1 "$max"); do
      scale=$(awk -v f="$factor" 'BEGIN { printf "%.1f", f / 10 }')
      file="$tmp/c$factor.mlir"
      if [ ! -f "$file" ]; then
        python3 "$gen" "$scale" > "$tmp/raw.mlir"
        "$opt" "$tmp/raw.mlir" --pass-pipeline="builtin.module(firrtl.circuit($before))" -o "$file"
      fi
      ops=$(grep -c ' = firrtl\.\| firrtl\.' "$file" || true)
      read -r single _ < <(run "$file" "$mode" --mlir-disable-threading)
      read -r multi rss < <(run "$file" "$mode")
      [ -z "$base" ] && base="$single" && ops1="$ops"
      printf "%6d %8d %6s %10s %10s %10d %10.2f %8.2f\n" "$factor" "$ops" "$mode" "$single" "$multi" \
        $((rss / 1024)) "$(awk -v a="$single" -v b="$base" 'BEGIN { print a / b }')" \
        "$(awk -v a="$ops" -v b="$ops1" 'BEGIN { print a / b }')"
    done
  done
} | tee "$out"
