# Timing of one norvex-opt run, shared by the benchmark scripts; source it:
#   . bench/measure.sh
# It uses the caller's $opt (the norvex-opt binary) and $tmp (a scratch
# directory).
#
# measure FILE THREADS(1|0) PIPELINE ROW: runs $opt on FILE with
# --mlir-timing (and --mlir-disable-threading when THREADS is 0), printing to
# /dev/null, under the pass pipeline PIPELINE (none when empty). It prints
# "wall pass rss_kb" and, for ROW "pass", the name of the pass's row after
# them: wall is the wall time of the whole run, rss_kb its peak resident set.
# For ROW "circuit", pass is the wall time of the 'firrtl.circuit' pipeline
# ("-" when the run has none). For ROW "pass", pass is the wall time of the
# one row of the timing report that is not the parser, the verifier, the
# output, a pipeline or an analysis (the last time column: with threads the
# report also has a user time column); there must be exactly one. A failing
# run ends the script.
measure() {
  local file="$1" threads="$2" pipe="$3" mode="$4"
  local args=("$file" -o /dev/null --mlir-timing)
  [ -z "$pipe" ] || args+=("--pass-pipeline=$pipe")
  [ "$threads" = 1 ] || args+=(--mlir-disable-threading)
  local t0 t1
  t0=$EPOCHREALTIME
  if ! /usr/bin/time -f %M -o "$tmp/rss" "$opt" "${args[@]}" 2> "$tmp/timing"; then
    echo "failed: $opt ${args[*]}" >&2
    cat "$tmp/timing" >&2
    exit 1
  fi
  t1=$EPOCHREALTIME
  local rss
  rss=$(tail -n 1 "$tmp/rss")
  if [ "$mode" = circuit ]; then
    local pass
    pass=$(awk '/'"'"'firrtl.circuit'"'"' Pipeline$/ { print $1; exit }' "$tmp/timing")
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') ${pass:--} $rss"
    return
  fi
  local row
  row=$(awk '
    /----Name----/ { cols = gsub(/Time----/, "&"); on = 1; next }
    on && NF {
      line = $0
      for (i = 0; i < cols; i++) {
        match(line, /^ *[0-9.]+/)
        wall = substr(line, 1, RLENGTH)
        sub(/^ *[0-9.]+ +\( *[0-9.]+%\)/, "", line)
      }
      sub(/^ +/, "", line)
      if (line ~ /^(Parser|Output|Rest|Total|Verifier)$/ || line ~ / Pipeline$/ || line ~ /^\(A\)/)
        next
      n++
      found = (wall + 0) " " line
    }
    END { if (n == 1) print found }' "$tmp/timing")
  [ -n "$row" ] || { echo "no single pass row in the timing of $pipe" >&2; cat "$tmp/timing" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" -v r="$row" -v m="$rss" \
    'BEGIN { split(r, x, " "); printf "%.4f %s %s %s\n", b - a, x[1], m, substr(r, length(x[1]) + 2) }'
}
