#!/usr/bin/env bash
# Times the seven passes that reshape types around type lowering (open
# aggregates, matches, passive wires, vector-of-bundle conversion, const
# removal, vectorization, signatures) at factor 1 to 10 and writes
# bench/results/type-passes-scale.txt. Not a test; run it by hand:
#   bash bench/type-passes-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh on the road of bench/type-passes-road.txt
# (each pass gets what the passes before it there print): BASE, FACTORS,
# REPS (default 2 here), SEED, GEN_FLAGS (default "--type-constructs") and
# OUT work as there. It adds to the results file how the peak memory of each
# pass's run grows from the first factor to the last.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="${GEN_FLAGS---type-constructs}"
export REPS="${REPS:-2}"
export ROAD_FILE="$here/type-passes-road.txt"
out="${OUT:-$here/results/type-passes-scale.txt}"
export OUT="$out"
bash "$here/pass-scale.sh" type-passes-scale \
  firrtl-lower-open-aggs \
  "firrtl.module(firrtl-lower-matches)" \
  "firrtl.module(firrtl-passive-wires)" \
  firrtl-vb-to-bv \
  firrtl-drop-const \
  "firrtl.module(firrtl-vectorization)" \
  firrtl-lower-signatures

# The tables give the peak RSS of every run; sum up its growth per pass.
python3 - "$out" >> "$out" <<'PY'
import sys
passes, rows, cur = [], {}, None
for line in open(sys.argv[1]):
    if "(timing row " in line:
        cur = line.split(" (timing row ")[0]
        passes.append(cur)
        rows[cur] = []
        continue
    cells = line.split()
    if cur and cells and cells[0].isdigit() and "x" in cells[4]:
        # factor SCALE modules ops ops-growth, then pass/wall/RSS(/step)/from-1st
        # twice; the first factor's rows have no step.
        rest = cells[5:]
        width = len(rest) // 2
        rows[cur].append((cells[0], cells[3], float(rest[2]), float(rest[width + 2])))
    elif not cells:
        cur = None
if passes:
    first, last = rows[passes[0]][0], rows[passes[0]][-1]
    print()
    print(f"Peak RSS of the whole run from factor {first[0]} to {last[0]} (the operations grow "
          f"{int(last[1]) / int(first[1]):.2f}x); most of it is the process and the parsed circuit:")
    width = max(len(p) for p in passes) + 2
    print(f"{'pass':<{width}}{'all threads MB':>20}{'one thread MB':>20}")
    for p in passes:
        a, b = rows[p][0], rows[p][-1]
        print(f"{p:<{width}}{f'{a[2]:.0f} -> {b[2]:.0f} ({b[2] / a[2]:.2f}x)':>20}"
              f"{f'{a[3]:.0f} -> {b[3]:.0f} ({b[3] / a[3]:.2f}x)':>20}")
PY
echo "added the memory growth to $out" >&2
