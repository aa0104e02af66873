#!/usr/bin/env bash
# Times the main road (the circuit passes of scripts/main-road.txt, then the
# whole-module passes of scripts/main-road-end.txt) over generated circuits
# of growing size and writes bench/results/main-road.txt. Not a test; run it
# by hand:
#   bash bench/main-road.sh [build-dir]
# Environment: SCALES (default "1 3 10"), REPS (default 3), SEED (default 1),
# OUT (default bench/results/main-road.txt), GEN_FLAGS (further options of
# gen-circuit.py; default "--registered-wiring --single-path-memories"),
# ROAD_PASSES (measure only the first K passes of the road, without its end;
# default all).
#
# For every SCALE it generates one circuit (bench/gen-circuit.py) and first
# prepares the input of every pass: a pass runs on what the passes before it
# on the road printed. It then times, with repetitions interleaved (every
# step of every scale once, then again), on all threads and with
# --mlir-disable-threading:
#   - the floor of each input: parse, verify and print it, with no pass;
#   - each pass of the road alone, on its input;
#   - the whole road, on the generated circuit (its "pass" column is the
#     time of the circuit passes; the end's passes have their own rows).
# Each row gives the minimum and median wall time of the whole norvex-opt run
# (printing to /dev/null), the passes' own time from --mlir-timing (minimum),
# the peak RSS (largest over the repetitions), and the minimum wall time as
# a multiple of the floor of the same input. The growth table compares each
# larger SCALE with the first.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
# The main road, in order, from scripts/main-road.txt, and the whole-module
# passes that end it, from scripts/main-road-end.txt.
mapfile -t ROAD < <(grep -v '^#' "$root/scripts/main-road.txt")
mapfile -t ROAD_END < <(grep -v '^#' "$root/scripts/main-road-end.txt")
# ROAD_PASSES=K measures only the first K passes of the road (and none of
# its end).
if [ -n "${ROAD_PASSES:-}" ] && [ "$ROAD_PASSES" -gt 0 ]; then
  ROAD=("${ROAD[@]:0:$ROAD_PASSES}")
  ROAD_END=()
fi

build="${1:-$root/build}"
opt="$build/bin/norvex-opt"
gen="$root/bench/gen-circuit.py"
read -r -a scales <<< "${SCALES:-1 3 10}"
reps="${REPS:-3}"
seed="${SEED:-1}"
# The road checks for combinational cycles, so wiring sources go through a
# register (see gen-circuit.py --registered-wiring). The metadata pass at the
# road's end lists every instance path of every memory, which the module DAG
# multiplies, so memories sit in modules of one instance path.
read -r -a gen_flags <<< "${GEN_FLAGS---registered-wiring --single-path-memories}"
out="${OUT:-$root/bench/results/main-road.txt}"
[ -x "$opt" ] || { echo "no $opt; build first" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
. "$root/bench/measure.sh"

pipeline() { # pipeline elements...
  local IFS=,
  echo "builtin.module(firrtl.circuit($*))"
}

# Step k: a circuit pass of the road, then the passes of its end.
n=${#ROAD[@]}
STEPS=("${ROAD[@]}" "${ROAD_END[@]}")
steps=${#STEPS[@]}
step_pipeline() { # k
  if [ "$1" -lt "$n" ]; then
    pipeline "${ROAD[$1]}"
  else
    echo "builtin.module(${STEPS[$1]})"
  fi
}
whole_road() {
  local IFS=,
  if [ ${#ROAD_END[@]} -gt 0 ]; then
    echo "builtin.module(firrtl.circuit(${ROAD[*]}),${ROAD_END[*]})"
  else
    pipeline "${ROAD[@]}"
  fi
}

raw="$tmp/raw"
: > "$raw"

echo "preparing inputs" >&2
for s in "${scales[@]}"; do
  python3 "$gen" "$s" --seed "$seed" "${gen_flags[@]}" --stats > "$tmp/s$s.in0.mlir" 2> "$tmp/s$s.stats"
  for ((k = 0; k < steps; k++)); do
    if ! "$opt" "$tmp/s$s.in$k.mlir" --pass-pipeline="$(step_pipeline "$k")" \
        -o "$tmp/s$s.in$((k + 1)).mlir"; then
      echo "${STEPS[$k]} failed at SCALE $s" >&2
      exit 1
    fi
  done
  echo "scale $s: $(cat "$tmp/s$s.stats"), $(stat -c %s "$tmp/s$s.in0.mlir") bytes" >> "$tmp/info"
done

for ((rep = 1; rep <= reps; rep++)); do
  for s in "${scales[@]}"; do
    echo "repetition $rep, SCALE $s" >&2
    for threads in 1 0; do
      for ((k = 0; k < steps; k++)); do
        echo "$s $threads floor$k $(measure "$tmp/s$s.in$k.mlir" "$threads" "" circuit)" >> "$raw"
        if [ "$k" -lt "$n" ]; then
          row=$(measure "$tmp/s$s.in$k.mlir" "$threads" "$(step_pipeline "$k")" circuit)
        else
          row=$(measure "$tmp/s$s.in$k.mlir" "$threads" "$(step_pipeline "$k")" pass | cut -d' ' -f1-3)
        fi
        echo "$s $threads pass$k $row" >> "$raw"
      done
      echo "$s $threads road $(measure "$tmp/s$s.in0.mlir" "$threads" \
        "$(whole_road)" circuit)" >> "$raw"
    done
  done
done

mkdir -p "$(dirname "$out")"
python3 - "$raw" "$tmp/info" "$reps" "$seed${gen_flags[*]:+ ${gen_flags[*]}}" "$(nproc)" \
  "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)" \
  "${scales[*]}" "${STEPS[@]}" > "$out" <<'EOF'
import statistics, sys, time
raw, info, reps, seed, cores, commit, scales = sys.argv[1:8]
road = sys.argv[8:]
scales = scales.split()
runs = {}
for line in open(raw):
    s, threads, step, wall, passt, rss = line.split()
    r = runs.setdefault((s, threads, step), {"wall": [], "pass": [], "rss": []})
    r["wall"].append(float(wall))
    if passt != "-":
        r["pass"].append(float(passt))
    r["rss"].append(int(rss))

print("# Main road timings: bash bench/main-road.sh")
print(f"# {time.strftime('%Y-%m-%d', time.gmtime())}, commit {commit}, {cores} cores (shared machine), "
      f"{reps} repetitions interleaved, gen-circuit.py --seed {seed}")
print("# Road: " + ", ".join(road))
print("# min/med: wall time of the whole norvex-opt run in seconds (parse, verify, passes,")
print("# print to /dev/null); pass: the passes' own time from --mlir-timing (minimum);")
print("# x floor: min wall / min wall of the floor (parse + verify + print, no pass) of")
print("# the same input; RSS: peak resident set in MB, largest over the repetitions.")
for line in open(info):
    print("# " + line.strip())

def stats(s, threads, step):
    r = runs[(s, threads, step)]
    return (min(r["wall"]), statistics.median(r["wall"]),
            min(r["pass"]) if r["pass"] else None, max(r["rss"]) / 1024)

names = []
for k, p in enumerate(road):
    names.append((f"floor{k}", f"floor (input of {p})", f"floor{k}"))
    names.append((f"pass{k}", p, f"floor{k}"))
names.append(("road", "whole road", "floor0"))
width = max(len(n[1]) for n in names) + 2

def cols(s, threads, step, floor):
    mn, md, ps, rss = stats(s, threads, step)
    fl = stats(s, threads, floor)[0]
    ratio = "" if step == floor else f"{mn / fl:.2f}"
    pstr = "" if ps is None else f"{ps:.4f}"
    return f"{mn:8.3f}{md:8.3f}{pstr:>9}{ratio:>8}{rss:8.0f}"

for s in scales:
    print()
    print(f"SCALE {s}")
    print(" " * width + f"{'---------------- all threads ----------------':>41}"
          f"    {'--------- --mlir-disable-threading ----------':>41}")
    hdr = f"{'min s':>8}{'med s':>8}{'pass s':>9}{'x floor':>8}{'RSS MB':>8}"
    print(f"{'step':<{width}}{hdr}    {hdr}")
    for step, label, floor in names:
        print(f"{label:<{width}}{cols(s, '1', step, floor)}    {cols(s, '0', step, floor)}")

if len(scales) > 1:
    base = scales[0]
    ops = {}
    for line in open(info):
        head, rest = line.split(": ", 1)
        ops[head.split()[1]] = int(rest.split(", ")[1].split()[0])
    print()
    print(f"Growth from SCALE {base}: the passes' own time (pass) and the whole run (wall), minimum times;")
    print("operations: " + ", ".join(f"{ops[s] / ops[base]:.2f}x at SCALE {s}" for s in scales[1:]))
    hdr = "".join(f"{'pass ' + s + '/' + base:>14}{'wall ' + s + '/' + base:>14}" for s in scales[1:])
    print(f"{'step':<{width}}{'threads':>8}{hdr}")
    for step, label, _ in names:
        for threads, tname in (("1", "all"), ("0", "one")):
            row = f"{label:<{width}}{tname:>8}"
            b = stats(base, threads, step)
            for s in scales[1:]:
                c = stats(s, threads, step)
                pg = f"{c[2] / b[2]:.2f}x" if b[2] and c[2] is not None else ""
                row += f"{pg:>14}{c[0] / b[0]:>13.2f}x"
            print(row)
EOF
echo "wrote $out" >&2
