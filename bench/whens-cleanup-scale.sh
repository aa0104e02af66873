#!/usr/bin/env bash
# Times when expansion and the module passes that clean up after it
# (wires, connections, registers, register initialisation, compatibility
# fixes) at factor 1 to 10 and writes bench/results/whens-cleanup-scale.txt.
# Not a test; run it by hand:
#   bash bench/whens-cleanup-scale.sh [build-dir]
# A wrapper over bench/pass-scale.sh: BASE, FACTORS, REPS, SEED, GEN_FLAGS
# (default "--registered-wiring": the road runs firrtl-check-comb-loops) and
# OUT work as there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 0 ] || export BUILD="$1"
export GEN_FLAGS="${GEN_FLAGS---registered-wiring}"
exec bash "$here/pass-scale.sh" whens-cleanup-scale \
  "any(firrtl-expand-whens)" \
  "firrtl.module(firrtl-eliminate-wires)" \
  "firrtl.module(firrtl-merge-connections)" \
  "firrtl.module(firrtl-register-optimizer)" \
  "firrtl.module(firrtl-randomize-register-init)" \
  "firrtl.module(firrtl-sfc-compat)"
