#!/usr/bin/env bash
# Times the metadata pass (firrtl-emit-metadata with the memory files on) at
# factor 1 to 10 of a generated circuit and writes
# bench/results/emit-metadata-scale.txt. Not a test; run it by hand:
#   bash bench/emit-metadata-scale.sh [build-dir]
# The pass runs on builtin.module, so it is timed here rather than through
# bench/pass-scale.sh (which nests passes in firrtl.circuit). Each circuit is
# bench/gen-circuit.py at SCALE factor * BASE with GEN_FLAGS (by default the
# memory circuit with retime marks, external modules and the list
# annotations), taken along ROAD_FILE first (untimed); the pass's own wall
# time comes from --mlir-timing (minimum of REPS runs), on all threads and
# without.
# Environment: BASE (default 1), FACTORS (default "1 2 3 4 5 6 7 8 9 10"),
# REPS (default 3), SEED (default 1), GEN_FLAGS (default
# "--memory-design --metadata"), ROAD_FILE (one pipeline element a line;
# default bench/memory-road.txt), OUT (default
# bench/results/emit-metadata-scale.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
opt="$build/bin/norvex-opt"
base="${BASE:-1}"
read -r -a factors <<< "${FACTORS:-1 2 3 4 5 6 7 8 9 10}"
reps="${REPS:-3}"
seed="${SEED:-1}"
read -r -a gen_flags <<< "${GEN_FLAGS---memory-design --metadata}"
out="${OUT:-$root/bench/results/emit-metadata-scale.txt}"
road_file="${ROAD_FILE:-$root/bench/memory-road.txt}"
road="$(grep -v '^#' "$road_file" | paste -sd, | sed 's/,/, /g')"
pass='firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf}'
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

{
  echo "emit-metadata-scale: bash bench/emit-metadata-scale.sh"
  echo "# $(date -u +%F), base $base, seed $seed, flags ${gen_flags[*]}, reps $reps, $(nproc) cores (shared machine), commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "# road (untimed): ${road_file#$root/}"
  echo "# modules: firrtl.module ops after the road; memories: firrtl.memmodule ops"
  echo "# pass s: the pass's own wall time from --mlir-timing (minimum); growth: over factor 1"
  printf "%-7s %-6s %-9s %-8s %-12s %-12s %-10s %s\n" factor scale modules memories "pass s (mt)" "pass s (1t)" "growth mt" "growth 1t"
} > "$out"

first=()
for f in "${factors[@]}"; do
  s=$(awk -v f="$f" -v b="$base" 'BEGIN { printf "%g", f * b }')
  python3 "$root/bench/gen-circuit.py" "$s" --seed "$seed" "${gen_flags[@]}" > "$tmp/gen.mlir"
  "$opt" "$tmp/gen.mlir" --pass-pipeline="builtin.module(firrtl.circuit($road))" -o "$tmp/in.mlir"
  mods=$(grep -c '^ *firrtl\.module ' "$tmp/in.mlir" || true)
  mems=$(grep -c '^ *firrtl\.memmodule ' "$tmp/in.mlir" || true)
  best=()
  for threads in 0 1; do
    min=""
    for ((r = 0; r < reps; r++)); do
      flag=""
      [ "$threads" = 1 ] && flag="--mlir-disable-threading"
      t=$("$opt" "$tmp/in.mlir" $flag --mlir-timing --pass-pipeline="builtin.module($pass)" \
          -o /dev/null 2>&1 | awk '/CreateVarnelMetadata/ { print $1; exit }')
      if [ -z "$min" ] || awk -v a="$t" -v b="$min" 'BEGIN { exit !(a < b) }'; then min="$t"; fi
    done
    best+=("$min")
  done
  [ ${#first[@]} -gt 0 ] || first=("${best[@]}")
  growth=()
  for i in 0 1; do
    growth+=("$(awk -v a="${best[$i]}" -v b="${first[$i]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')")
  done
  printf "%-7s %-6s %-9s %-8s %-12s %-12s %-10s %s\n" "$f" "$s" "$mods" "$mems" "${best[0]}" "${best[1]}" "${growth[0]}" "${growth[1]}" >> "$out"
  echo "factor $f done" >&2
done
cat "$out"
