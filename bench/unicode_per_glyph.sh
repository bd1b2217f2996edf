#!/usr/bin/env bash
# What a glyph of the Unicode font costs, now that the font holds the face's whole character
# map, against an earlier tarvik-cli whose font held Latin-1, KS X 1001 and the syllables:
#
#   bash bench/unicode_per_glyph.sh BEFORE-CLI [AFTER-CLI]   (AFTER default: build/tarvik-cli)
#
# The two run interleaved, round by round (round k starts at command k mod 2), each after a
# sync, TARVIK_BENCH_RUNS rounds (default 9), on the whole machine and on two cores
# (taskset -c 0,1); per command the median wall time, the glyphs written (the CHARS of its
# fonts) and the median time per glyph. The job is TARVIK_BENCH_FACE (default NanumGothic)
# at TARVIK_BENCH_SIZES points (default 12-16), the Unicode font alone. No figure is
# asserted; the ratio of the times per glyph is printed against 1.3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=${1:?usage: unicode_per_glyph.sh BEFORE-CLI [AFTER-CLI]}
after=${2:-$root/build/tarvik-cli}
face=${TARVIK_BENCH_FACE:-NanumGothic}
sizes=${TARVIK_BENCH_SIZES:-12-16}
runs=${TARVIK_BENCH_RUNS:-9}
work=$(mktemp -d /tmp/tarvik-unicode-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
LC_NUMERIC=C

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

measure() {  # measure LABEL PREFIX...
  local label=$1
  shift
  local -a names=(before after) clis=("$before" "$after")
  for name in "${names[@]}"; do : >"$work/$name.times"; done
  for ((round = 0; round < runs; round++)); do
    for ((k = 0; k < 2; k++)); do
      local i=$(((round + k) % 2))
      local out=$work/out-${names[i]}
      rm -rf "$out" && sync
      local start end
      start=$(date +%s.%N)
      "$@" "${clis[i]}" -q -f "$face" -s "$sizes" --no-latin --unicode -o "$out" >/dev/null 2>&1
      end=$(date +%s.%N)
      echo "$end - $start" | bc >>"$work/${names[i]}.times"
      awk '/^CHARS / {n += $2} END {print n}' "$out"/*.bdf >"$work/${names[i]}.glyphs"
    done
  done
  local tb ta gb ga
  tb=$(median <"$work/before.times") ta=$(median <"$work/after.times")
  gb=$(cat "$work/before.glyphs") ga=$(cat "$work/after.glyphs")
  printf '%s: before %.3f s for %d glyphs (%.2f us each), after %.3f s for %d glyphs (%.2f us each): per glyph %.2f (at most 1.3)\n' \
    "$label" "$tb" "$gb" "$(echo "$tb * 1000000 / $gb" | bc -l)" "$ta" "$ga" "$(echo "$ta * 1000000 / $ga" | bc -l)" \
    "$(echo "($ta / $ga) / ($tb / $gb)" | bc -l)"
}

measure "whole machine ($(nproc) cores)" env
measure "two cores" taskset -c 0,1
