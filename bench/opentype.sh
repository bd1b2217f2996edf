#!/usr/bin/env bash
# How much --otb and --ttf cost over writing the same BDF fonts alone:
#
#   bash bench/opentype.sh [TARVIK-CLI]    (default: build-bench/tarvik-cli, made by run.sh,
#                                           else build/tarvik-cli)
#
# The commands run interleaved, round by round (round k starts at command k mod n), each after
# a sync, into an output directory made anew; per command the median wall time and the median
# user+sys CPU time of TARVIK_BENCH_RUNS rounds (default 9). The job is TARVIK_BENCH_FACE
# (default NanumGothicCoding) at TARVIK_BENCH_SIZES points (default 10-16), the Unicode font
# alone (what --otb and --ttf are made of): the BDF fonts alone, with --otb (one OTB of every
# size), with --ttf (a pixel-outline TrueType font of each size). TARVIK_BENCH_CORES (e.g. 0,1)
# runs every command under taskset on those cores. No figure is asserted; the ratios are
# printed against 1.5.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-}
if [ -z "$cli" ]; then
  cli=$root/build-bench/tarvik-cli
  [ -x "$cli" ] || cli=$root/build/tarvik-cli
fi
[ -x "$cli" ] || { echo "bench: no tarvik-cli at $cli" >&2; exit 1; }
face=${TARVIK_BENCH_FACE:-NanumGothicCoding}
sizes=${TARVIK_BENCH_SIZES:-10-16}
runs=${TARVIK_BENCH_RUNS:-9}
cores=${TARVIK_BENCH_CORES:-}
work=$(mktemp -d /tmp/tarvik-opentype-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
unset LC_ALL
LC_NUMERIC=C

q() { printf '%q ' "$@"; }
pin=()
[ -z "$cores" ] || pin=(taskset -c "$cores")
job() {  # job NAME ARGS...
  local name=$1 out=$work/out-$1
  shift
  echo "rm -rf $(q "$out") && $(q "${pin[@]}" "$cli") -q -f $(q "$face") -s $(q "$sizes") --no-latin --unicode ${*:+$(q "$@")} -o $(q "$out")"
}
names=(bdf otb ttf)
cmds=("$(job bdf)" "$(job otb --otb)" "$(job ttf --ttf)")

# shellcheck source=bench/interleave.sh
source "$(dirname "$0")/interleave.sh"
run_interleaved

echo "tarvik-cli --otb and --ttf against the BDF fonts alone: $face, $sizes pt, the Unicode font"
echo "$(nproc) cores${cores:+, pinned to cores $cores}, load $(cut -d' ' -f1-3 /proc/loadavg); median of $runs interleaved rounds"
printf '  %-10s %9s %9s\n' "" wall user+sys
for name in "${names[@]}"; do
  printf '  %-10s %7s s %7s s\n' "$name" "$(median "$name" 2 1e6)" "$(median "$name" 3 1e3)"
done
for name in otb ttf; do
  awk -v i="$(median "$name" 2 1)" -v b="$(median bdf 2 1)" -v n="$name" \
    'BEGIN { r = i / b; printf "  --%s / BDF alone: %.2f (target <= 1.5: %s)\n", n, r, r <= 1.5 ? "met" : "MISSED" }'
done
