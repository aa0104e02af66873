#!/usr/bin/env bash
# Times firrtl-infer-resets over the generated circuit with its reset
# constructs (gen-circuit.py --resets) at SCALE 1 to 10 and writes
# bench/results/infer-resets-scale.txt. Not a test; run it by hand:
#   bash bench/infer-resets-scale.sh [build-dir]
# Environment: SCALES (default "1 2 3 4 5 6 7 8 9 10"), REPS (default 3),
# SEED (default 1), GEN_FLAGS (options of gen-circuit.py, default
# "--resets"), OUT (default bench/results/infer-resets-scale.txt).
#
# The input of the pass is what it gets on the main road: the generated
# circuit after firrtl-lower-annotations and firrtl-infer-widths, prepared
# once per SCALE. Repetitions are interleaved (every SCALE once, then
# again), on all threads and with --mlir-disable-threading. Each row gives
# the pass's own time from --mlir-timing (minimum), the wall time of the
# whole norvex-opt run (minimum; parse, verify, pass, print to /dev/null)
# and the peak RSS (largest over the repetitions), and the growth of the
# pass time from the previous SCALE and from the first.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
opt="$build/bin/norvex-opt"
gen="$root/bench/gen-circuit.py"
read -r -a scales <<< "${SCALES:-1 2 3 4 5 6 7 8 9 10}"
reps="${REPS:-3}"
seed="${SEED:-1}"
read -r -a gen_flags <<< "${GEN_FLAGS---resets}"
out="${OUT:-$root/bench/results/infer-resets-scale.txt}"
[ -x "$opt" ] || { echo "no $opt; build first" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prepare='builtin.module(firrtl.circuit(firrtl-lower-annotations, firrtl-infer-widths))'
pass='builtin.module(firrtl.circuit(firrtl-infer-resets))'

echo "preparing inputs" >&2
for s in "${scales[@]}"; do
  python3 "$gen" "$s" --seed "$seed" "${gen_flags[@]}" --stats > "$tmp/s$s.gen.mlir" 2> "$tmp/s$s.stats"
  "$opt" "$tmp/s$s.gen.mlir" --pass-pipeline="$prepare" -o "$tmp/s$s.mlir"
  rm "$tmp/s$s.gen.mlir"
  echo "$s $(cat "$tmp/s$s.stats")" >> "$tmp/info"
done

# measure FILE THREADS(1|0): prints "wall pass rss_kb".
measure() {
  local args=("$1" -o /dev/null --mlir-timing "--pass-pipeline=$pass")
  [ "$2" = 1 ] || args+=(--mlir-disable-threading)
  local t0 t1
  t0=$EPOCHREALTIME
  if ! /usr/bin/time -f %M -o "$tmp/rss" "$opt" "${args[@]}" 2> "$tmp/timing"; then
    echo "failed: $opt ${args[*]}" >&2
    cat "$tmp/timing" >&2
    exit 1
  fi
  t1=$EPOCHREALTIME
  local p
  p=$(awk '$NF == "InferResets" { print $1; exit }' "$tmp/timing")
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') ${p:?no pass time} $(tail -n 1 "$tmp/rss")"
}

: > "$tmp/raw"
for ((rep = 1; rep <= reps; rep++)); do
  for s in "${scales[@]}"; do
    echo "repetition $rep, SCALE $s" >&2
    for threads in 1 0; do
      echo "$s $threads $(measure "$tmp/s$s.mlir" "$threads")" >> "$tmp/raw"
    done
  done
done

mkdir -p "$(dirname "$out")"
python3 - "$tmp/raw" "$tmp/info" "$reps" "$seed${gen_flags[*]:+ ${gen_flags[*]}}" "$(nproc)" \
  "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)" > "$out" <<'EOF'
import sys, time
raw, info, reps, seed, cores, commit = sys.argv[1:7]
runs = {}
for line in open(raw):
    s, threads, wall, passt, rss = line.split()
    r = runs.setdefault((s, threads), {"wall": [], "pass": [], "rss": []})
    r["wall"].append(float(wall))
    r["pass"].append(float(passt))
    r["rss"].append(int(rss))
scales, ops, mods = [], {}, {}
for line in open(info):
    s, rest = line.split(" ", 1)
    scales.append(s)
    parts = rest.split(", ")
    mods[s] = int(parts[0].split()[0])
    ops[s] = int(parts[1].split()[0])

print("# firrtl-infer-resets at growing SCALE: bash bench/infer-resets-scale.sh")
print(f"# {time.strftime('%Y-%m-%d', time.gmtime())}, commit {commit}, {cores} cores (shared machine), "
      f"{reps} repetitions interleaved, gen-circuit.py --seed {seed}")
print("# Input: the generated circuit after firrtl-lower-annotations, firrtl-infer-widths.")
print("# pass s: the pass's own time from --mlir-timing (minimum); wall s: the whole")
print("# norvex-opt run (parse, verify, pass, print to /dev/null; minimum); RSS: peak")
print("# resident set in MB, largest over the repetitions; step: pass time over the")
print("# previous SCALE's; from 1st: pass time over the first SCALE's; ops: the")
print("# generated operations over the first SCALE's.")
print()
sub = f"{'pass s':>9}{'wall s':>8}{'RSS MB':>8}{'step':>7}{'from 1st':>9}"
print(f"{'':<32}{' all threads ':-^41}   {' --mlir-disable-threading ':-^41}")
print(f"{'SCALE':>5}{'modules':>8}{'ops':>9}{'ops':>7}   {sub}   {sub}")
base = scales[0]
for i, s in enumerate(scales):
    row = f"{s:>5}{mods[s]:>8}{ops[s]:>9}{ops[s] / ops[base]:>6.2f}x   "
    cells = []
    for threads in ("1", "0"):
        r = runs[(s, threads)]
        p, w, m = min(r["pass"]), min(r["wall"]), max(r["rss"]) / 1024
        first = min(runs[(base, threads)]["pass"])
        step = "" if i == 0 else f"{p / min(runs[(scales[i - 1], threads)]['pass']):.2f}x"
        cells.append(f"{p:9.4f}{w:8.3f}{m:8.0f}{step:>7}{p / first:>8.2f}x")
    print(row + "   ".join(cells))
EOF
echo "wrote $out" >&2
