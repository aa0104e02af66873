#!/usr/bin/env bash
# Records how the time of firrtl-infer-widths grows with the size of the
# circuit: the generated circuit of test/Transforms/infer-widths-scale.py at
# 1x to 10x its test size (1000 modules), on one thread and on all threads.
# Not a test; run it by hand:
#   bash bench/infer-widths-scale.sh [build-dir] [max-factor]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
max="${2:-10}"
opt="$build/bin/norvex-opt"
gen="$root/test/Transforms/infer-widths-scale.py"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

pass_time() { # file, extra flags...
  local file="$1"; shift
  "$opt" "$file" "$@" --mlir-timing -o /dev/null \
    --pass-pipeline='builtin.module(firrtl.circuit(firrtl-infer-widths))' 2>&1 |
    awk '$NF == "InferWidths" { print $1; exit }'
}

printf "%8s %8s %12s %12s %10s\n" factor modules "1 thread s" "threads s" "per 1x"
base=""
for factor in $(seq 1 "$max"); do
  modules=$((factor * 1000))
  file="$tmp/c$factor.mlir"
  python3 "$gen" "$modules" --no-checks > "$file"
  single=$(pass_time "$file" --mlir-disable-threading)
  multi=$(pass_time "$file")
  [ -z "$base" ] && base="$single"
  ratio=$(awk -v a="$single" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
  printf "%8d %8d %12s %12s %10s\n" "$factor" "$modules" "$single" "$multi" "$ratio"
done
