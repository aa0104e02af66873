#!/usr/bin/env bash
# Records how the time of one or more passes grows with the size of the
# circuit and writes bench/results/NAME.txt. Not a test; run it by hand:
#   bash bench/pass-scale.sh NAME PASS...
# A PASS is an element of the main road below as written in a pass pipeline
# nested in firrtl.circuit(...), options allowed, e.g. firrtl-infer-resets,
# "any(firrtl-expand-whens)", "firrtl.module(firrtl-eliminate-wires)",
# "firrtl-lower-types{preserve-aggregate=all}".
#
# Environment: BUILD (build directory, default build), BASE (SCALE of factor
# 1, default 0.1), FACTORS (default "1 2 3 4 5 6 7 8 9 10"), REPS (default 3),
# SEED (default 1), GEN_FLAGS (options of gen-circuit.py, default none), OUT
# (default bench/results/NAME.txt), TITLE (first line of the results file),
# ROAD_FILE (another road, one element a line as in scripts/main-road.txt,
# options allowed; default scripts/main-road.txt), KEEP_LOCATIONS (when set,
# the road's intermediate circuits keep the source locations of the
# generated circuit instead of taking their own positions).
# OFF_ROAD (when set, a PASS that is not on the road is measured on the
# generated circuit). A PASS written "top:NAME" runs on the builtin.module.
#
# For every factor it generates one circuit (bench/gen-circuit.py at SCALE
# factor * BASE) and runs the road up to the last pass measured, so each
# pass gets what the passes before it on the road print; the inputs are
# shared by all passes. Repetitions are interleaved (every factor and pass
# once, then again), on all threads and with --mlir-disable-threading. Each
# row gives the pass's own wall time from --mlir-timing (its row of the
# report; minimum), the wall time of the whole norvex-opt run (minimum;
# parse, verify, pass, print to /dev/null), the peak RSS (largest over the
# repetitions) and the growth of the pass time from the previous factor and
# from the first.
set -euo pipefail

# The main road, in order, from scripts/main-road.txt or ROAD_FILE (the
# elements a PASS is looked up in; options are ignored for the lookup).
mapfile -t ROAD < <(grep -v '^#' "${ROAD_FILE:-$(cd "$(dirname "$0")/.." && pwd)/scripts/main-road.txt}")

[ $# -ge 2 ] || { echo "usage: $0 NAME PASS..." >&2; exit 2; }
name="$1"; shift
passes=("$@")
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
opt="$build/bin/norvex-opt"
gen="$root/bench/gen-circuit.py"
base="${BASE:-0.1}"
read -r -a factors <<< "${FACTORS:-1 2 3 4 5 6 7 8 9 10}"
reps="${REPS:-3}"
seed="${SEED:-1}"
read -r -a gen_flags <<< "${GEN_FLAGS:-}"
out="${OUT:-$root/bench/results/$name.txt}"
[ -x "$opt" ] || { echo "no $opt; build first" >&2; exit 1; }

# The road position of every pass: its input is the output of ROAD[0..k-1].
pos=()
last=0
for p in "${passes[@]}"; do
  key="$(sed 's/{[^}]*}//g' <<< "$p")"
  k=-1
  for ((i = 0; i < ${#ROAD[@]}; i++)); do
    [ "$(sed 's/{[^}]*}//g' <<< "${ROAD[$i]}")" = "$key" ] && k=$i && break
  done
  # OFF_ROAD=1: a pass that is not on the road is measured on the generated
  # circuit itself.
  [ "$k" -ge 0 ] || [ -z "${OFF_ROAD:-}" ] || k=0
  [ "$k" -ge 0 ] || { echo "$p is not on the road" >&2; exit 2; }
  pos+=("$k")
  [ "$k" -gt "$last" ] && last=$k
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
. "$root/bench/measure.sh"
# A PASS written "top:NAME" runs on the builtin.module, outside the circuit.
pipeline() {
  case "$1" in
    top:*) echo "builtin.module(${1#top:})" ;;
    *) echo "builtin.module(firrtl.circuit($1))" ;;
  esac
}

echo "preparing inputs" >&2
: > "$tmp/info"
for f in "${factors[@]}"; do
  s=$(awk -v f="$f" -v b="$base" 'BEGIN { printf "%g", f * b }')
  python3 "$gen" "$s" --seed "$seed" "${gen_flags[@]}" --stats > "$tmp/f$f.in0.mlir" 2> "$tmp/stats"
  for ((k = 0; k < last; k++)); do
    if ! "$opt" "$tmp/f$f.in$k.mlir" --pass-pipeline="$(pipeline "${ROAD[$k]}")" \
        ${KEEP_LOCATIONS:+--mlir-print-debuginfo} -o "$tmp/f$f.in$((k + 1)).mlir"; then
      echo "${ROAD[$k]} failed at SCALE $s" >&2
      exit 1
    fi
  done
  echo "$f $s $(cat "$tmp/stats")" >> "$tmp/info"
done

: > "$tmp/raw"
for ((rep = 1; rep <= reps; rep++)); do
  for f in "${factors[@]}"; do
    echo "repetition $rep, factor $f" >&2
    for ((j = 0; j < ${#passes[@]}; j++)); do
      for threads in 1 0; do
        echo "$f $j $threads $(measure "$tmp/f$f.in${pos[$j]}.mlir" "$threads" \
          "$(pipeline "${passes[$j]}")" pass)" >> "$tmp/raw"
      done
    done
  done
done

mkdir -p "$(dirname "$out")"
python3 - "$tmp/raw" "$tmp/info" "$reps" "$seed${gen_flags[*]:+ ${gen_flags[*]}}" "$(nproc)" \
  "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)" "$base" \
  "${TITLE:-$name: bash bench/pass-scale.sh $name ${passes[*]}}" "${#passes[@]}" \
  "${passes[@]}" "${pos[@]}" "${ROAD[@]}" > "$out" <<'EOF'
import sys, time
raw, info, reps, seed, cores, commit, base, title, npass = sys.argv[1:10]
npass = int(npass)
passes = sys.argv[10:10 + npass]
pos = [int(k) for k in sys.argv[10 + npass:10 + 2 * npass]]
road = sys.argv[10 + 2 * npass:]
runs, rows = {}, {}
for line in open(raw):
    f, j, threads, wall, passt, rss, row = line.split(maxsplit=6)
    r = runs.setdefault((f, int(j), threads), {"wall": [], "pass": [], "rss": []})
    r["wall"].append(float(wall))
    r["pass"].append(float(passt))
    r["rss"].append(int(rss))
    rows[int(j)] = row.strip()
factors, scale, ops, mods = [], {}, {}, {}
for line in open(info):
    f, s, rest = line.split(" ", 2)
    factors.append(f)
    scale[f] = s
    parts = rest.split(", ")
    mods[f] = int(parts[0].split()[0])
    ops[f] = int(parts[1].split()[0])

print(f"# {title}")
print(f"# {time.strftime('%Y-%m-%d', time.gmtime())}, commit {commit}, {cores} cores (shared machine), "
      f"{reps} repetitions interleaved, gen-circuit.py SCALE factor * {base} --seed {seed}")
print("# Road: " + ", ".join(road))
print("# pass s: the pass's own wall time from --mlir-timing (minimum); wall s: the whole")
print("# norvex-opt run (parse, verify, pass, print to /dev/null; minimum); RSS: peak")
print("# resident set in MB, largest over the repetitions; step: pass time over the")
print("# previous factor's; from 1st: pass time over the first factor's; ops: the")
print("# generated operations over the first factor's.")

def t(f, j, threads):
    return min(runs[(f, j, threads)]["pass"])

first = factors[0]
sub = f"{'pass s':>9}{'wall s':>8}{'RSS MB':>8}{'step':>7}{'from 1st':>9}"
for j, p in enumerate(passes):
    print()
    k = pos[j]
    before = ("the generated circuit" if k == 0 else
              f"the generated circuit after {road[0]}" if k == 1 else
              f"the generated circuit after the road from {road[0]} to {road[k - 1]}")
    print(f"{p} (timing row {rows[j]}); input: {before}")
    print(f"{'':<38}{' all threads ':-^41}   {' --mlir-disable-threading ':-^41}")
    print(f"{'factor':>6}{'SCALE':>6}{'modules':>8}{'ops':>9}{'ops':>7}   {sub}   {sub}")
    for i, f in enumerate(factors):
        row = f"{f:>6}{scale[f]:>6}{mods[f]:>8}{ops[f]:>9}{ops[f] / ops[first]:>6.2f}x   "
        cells = []
        for threads in ("1", "0"):
            r = runs[(f, j, threads)]
            p_, w, m = min(r["pass"]), min(r["wall"]), max(r["rss"]) / 1024
            step = "" if i == 0 else f"{p_ / t(factors[i - 1], j, threads):.2f}x"
            cells.append(f"{p_:9.4f}{w:8.3f}{m:8.0f}{step:>7}{p_ / t(first, j, threads):>8.2f}x")
        print(row + "   ".join(cells))

if len(factors) > 1:
    last = factors[-1]
    print()
    grow = ops[last] / ops[first]
    print(f"Growth of the pass time from factor {first} to {last}, where the operations grow "
          f"{grow:.2f}x;")
    print("per op: that growth over the operations' (1.00 is linear); step: the largest step")
    width = max(len(p) for p in passes) + 2
    hdr = f"{'growth':>9}{'per op':>8}{'step':>7}"
    print(f"{'':<{width}}{' all threads ':-^24}   {' one thread ':-^24}")
    print(f"{'pass':<{width}}{hdr}   {hdr}")
    for j, p in enumerate(passes):
        cells = []
        for threads in ("1", "0"):
            steps = [t(factors[i], j, threads) / t(factors[i - 1], j, threads)
                     for i in range(1, len(factors))]
            g = t(last, j, threads) / t(first, j, threads)
            cells.append(f"{g:>8.2f}x{g / grow:>8.2f}{max(steps):>6.2f}x")
        print(f"{p:<{width}}" + "   ".join(cells))
EOF
echo "wrote $out" >&2
