#!/usr/bin/env bash
# Times the passes on circuits that are deep rather than large (see
# deep-cases.py): a wiring pin through 5,000 instances, a 100,000-module
# chain, a 100,000-module instance cycle and types nested 256 and 10,000
# deep. Each run must end with a result or a diagnostic, never a crash; the
# exit status and the time of each are printed.
# Not a test; run it by hand:
#   bash bench/deep-cases.sh [build-dir]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
opt="$build/bin/norvex-opt"
gen="$root/bench/deep-cases.py"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

road=firrtl-lower-annotations,firrtl-infer-widths,firrtl-check-recursive-instantiation
status=0

run() { # label, kind, size, passes, extra flags...
  local label="$1" kind="$2" size="$3" passes="$4"; shift 4
  local file="$tmp/$kind-$size.mlir"
  [ -f "$file" ] || python3 "$gen" "$kind" "$size" > "$file"
  local start end rc
  start=$(date +%s.%N)
  local pipeline="builtin.module()"
  [ -n "$passes" ] && pipeline="builtin.module(firrtl.circuit($passes))"
  "$opt" "$file" "$@" --pass-pipeline="$pipeline" \
    > "$tmp/out" 2> "$tmp/err"
  rc=$?
  end=$(date +%s.%N)
  local result=ok
  if [ "$rc" -ge 128 ] || grep -q -e "Stack dump" -e "LLVM ERROR" "$tmp/err"; then
    result=CRASH; status=1
  elif [ "$rc" -ne 0 ]; then
    result="error: $(grep -m1 -o 'error: .*' "$tmp/err" | cut -c8-60)"
  fi
  printf "%-58s %7.2f s  %s\n" "$label" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$result"
}

for threads in "" --mlir-disable-threading; do
  echo "== ${threads:-all threads}"
  run "parse + print, 100,000-module chain" chain 100000 "" $threads
  run "wiring pin 5,000 deep (lower-annotations)" wiring 5000 \
    firrtl-lower-annotations $threads
  for pass in firrtl-lower-annotations firrtl-infer-widths \
              firrtl-check-recursive-instantiation "$road"; do
    run "chain 100,000: ${pass//firrtl-/}" chain 100000 "$pass" $threads
  done
  for pass in firrtl-infer-widths firrtl-check-recursive-instantiation \
              "$road"; do
    run "cycle 100,000: ${pass//firrtl-/}" cycle 100000 "$pass" $threads
  done
  run "types nested 256: road" types 256 "$road" $threads
  run "bundle nested 10,000: road" bundle 10000 "$road" $threads
done
exit $status
