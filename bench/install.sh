#!/usr/bin/env bash
# How much --install costs over writing the same BDF fonts alone, and where the time goes:
#
#   bash bench/install.sh [TARVIK-CLI]     (default: build-bench/tarvik-cli, made by run.sh,
#                                           else build/tarvik-cli)
#
# The commands run interleaved, round by round (round k starts at command k mod n), each after
# a sync, in a scratch home of their own (HOME, XDG_CACHE_HOME; the system's fontconfig
# configuration); per command the median wall time and the median user+sys CPU time of
# TARVIK_BENCH_RUNS rounds (default 9). The job is TARVIK_BENCH_FACE (default
# NanumGothicCoding) at TARVIK_BENCH_SIZES points (default 10-16), Latin and Unicode (the
# kinds --install makes). The steps are measured as commands of their own: the BDF fonts
# alone, with --pcf (bdftopcf, gzip, mkfontdir), with --pcf --otb (the OTB writer, the
# advances), with --pcf --otb --ttf (the pixel-outline TrueType fonts), and --install (its
# own PCF, OTB and TrueType fonts under the installed family, the staging and switch-over,
# the rule and fontconfig's cache). TARVIK_BENCH_BEFORE names another tarvik-cli to time its
# --install beside (an earlier build). No figure is asserted; the ratio is printed against 1.5.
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
before=${TARVIK_BENCH_BEFORE:-}
work=$(mktemp -d /tmp/tarvik-install-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
unset LC_ALL
LC_NUMERIC=C

q() { printf '%q ' "$@"; }
# A command of its own scratch home and output directory, both made anew each time.
job() {  # job NAME ARGS...
  local name=$1 home=$work/home-$1 out=$work/out-$1
  shift
  echo "rm -rf $(q "$home" "$out") && mkdir -p $(q "$home") && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=$(q "$home") XDG_CACHE_HOME=$(q "$home/.cache") $(q "$@") -q -f $(q "$face") -s $(q "$sizes") --unicode -o $(q "$out")"
}
names=(bdf pcf pcf-otb pcf-otb-ttf install)
cmds=("$(job bdf "$cli")" "$(job pcf "$cli" --pcf)" "$(job pcf-otb "$cli" --pcf --otb)"
  "$(job pcf-otb-ttf "$cli" --pcf --otb --ttf)" "$(job install "$cli" --install)")
if [ -n "$before" ]; then
  names+=(install-before)
  cmds+=("$(job install-before "$before" --install)")
fi

# shellcheck source=bench/interleave.sh
source "$(dirname "$0")/interleave.sh"
run_interleaved

echo "tarvik-cli --install against the BDF fonts alone: $face, $sizes pt, Latin + Unicode"
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); median of $runs interleaved rounds"
printf '  %-34s %9s %9s\n' "" wall user+sys
for name in "${names[@]}"; do
  printf '  %-34s %7s s %7s s\n' "$name" "$(median "$name" 2 1e6)" "$(median "$name" 3 1e3)"
done
awk -v i="$(median install 2 1)" -v b="$(median bdf 2 1)" \
  'BEGIN { r = i / b; printf "  --install / BDF alone: %.2f (target <= 1.5: %s)\n", r, r <= 1.5 ? "met" : "MISSED" }'
