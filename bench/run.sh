#!/usr/bin/env bash
# Benchmarks tarvik-cli against its peer and its floor, from a fresh checkout:
#
#   bash bench/run.sh
#
# - time (hyperfine), side by side: one Hangul font (9024 glyphs) from NanumGothic at 16 and
#   at 48 pixels, made by tarvik-cli, by otf2bdf (the same KS X 1001 table through a mapping
#   file built with iconv) and by the FreeType floor (bench/FreeTypeFloor.cpp: load and render
#   the same characters hinted and monochrome, nothing else);
# - peak memory (/usr/bin/time -v): one size of both kinds, and 9 to 72 points of both kinds.
#
# It installs what it lacks (Debian packages), builds a Release tree of its own
# (TARVIK_BENCH_BUILD, default build-bench), and prints the ratios against the targets.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIK_BENCH_BUILD:-$root/build-bench}
face=${TARVIK_BENCH_FACE:-NanumGothic}
runs=${TARVIK_BENCH_RUNS:-10}
work=$(mktemp -d /tmp/tarvik-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# --- tools -------------------------------------------------------------------------------
packages=(build-essential cmake ninja-build pkg-config libfreetype-dev libfontconfig-dev
          fontconfig fonts-nanum fonts-baekmuk hyperfine otf2bdf time util-linux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- build (one build at a time on this machine) -----------------------------------------
lock=(flock /tmp/tarvik-build.lock)
"${lock[@]}" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVIK_WITH_UI=OFF -DBUILD_TESTING=OFF >/dev/null
"${lock[@]}" cmake --build "$build" -j2 --target tarvik-cli tarvik-batch freetype-floor >/dev/null
floor="$build/bench/freetype-floor"
cli="$build/tarvik-cli"

file=$(fc-match -f '%{file}' "$face")
found=$(fc-match -f '%{family[0]}' "$face")
if [ "$found" != "$face" ]; then
  echo "bench: the face $face is not installed (fontconfig offers $found)" >&2
  exit 1
fi
"$floor" --map >"$work/ksx1001.map"
codes=$(($(wc -l <"$work/ksx1001.map") - 2))

echo "Face: $face ($file)"
echo "KS X 1001 codes mapped to Unicode through iconv: $codes"
echo "Machine: $(nproc) cores, $(uname -m), $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo

# --- time --------------------------------------------------------------------------------
# A height in pixels is a point size at 96 dpi: 16 px = 12 pt, 48 px = 36 pt. otf2bdf takes
# points at a resolution; at 72 dpi its points are pixels. It exits with 8 when it succeeds.
for px in 16 48; do
  mkdir -p "$work/cli$px"
  hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$work/time$px.csv" \
    -n "tarvik-cli $px px" "'$cli' -q -f '$face' --no-latin --hangul -p $px -o '$work/cli$px' >/dev/null" \
    -n "otf2bdf $px px" "otf2bdf -p $px -r 72 -m '$work/ksx1001.map' -o '$work/otf$px.bdf' '$file'; [ \$? -eq 8 ]" \
    -n "FreeType floor $px px" "'$floor' '$file' $px >/dev/null"
  echo
done

mean() {  # mean seconds of the named command in a hyperfine CSV
  awk -F, -v name="$2" '$1 == name { print $2 }' "$1"
}

# --- peak memory -------------------------------------------------------------------------
peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}
mkdir -p "$work/one" "$work/all"
one=$(peak_kib "$cli" -q -f "$face" --hangul -s 12 -o "$work/one")
start=$(date +%s)
all=$(peak_kib "$cli" -q -f "$face" --hangul -s 9-72 -o "$work/all")
took=$(($(date +%s) - start))
fonts=$(ls "$work/all"/*.bdf | wc -l)
otf_peak=$(peak_kib sh -c "otf2bdf -p 16 -r 72 -m '$work/ksx1001.map' -o '$work/otf-mem.bdf' '$file'; true")
floor_peak=$(peak_kib "$floor" "$file" 16)

# --- report ------------------------------------------------------------------------------
t16=$(mean "$work/time16.csv" "tarvik-cli 16 px")
o16=$(mean "$work/time16.csv" "otf2bdf 16 px")
f16=$(mean "$work/time16.csv" "FreeType floor 16 px")
t48=$(mean "$work/time48.csv" "tarvik-cli 48 px")
o48=$(mean "$work/time48.csv" "otf2bdf 48 px")
f48=$(mean "$work/time48.csv" "FreeType floor 48 px")

awk -v t16="$t16" -v o16="$o16" -v f16="$f16" -v t48="$t48" -v o48="$o48" -v f48="$f48" \
    -v one="$one" -v all="$all" -v fonts="$fonts" -v took="$took" \
    -v otf="$otf_peak" -v floor="$floor_peak" -v runs="$runs" '
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
  printf "Summary (mean wall time of %d runs)\n", runs
  printf "  %-22s %10s %10s %10s\n", "one Hangul font", "tarvik-cli", "otf2bdf", "floor"
  printf "  %-22s %9.3fs %9.3fs %9.3fs\n", "16 px", t16, o16, f16
  printf "  %-22s %9.3fs %9.3fs %9.3fs\n", "48 px", t48, o48, f48
  print ""
  printf "  16 px: tarvik-cli / otf2bdf = %.2f   (target <= 1.00: %s)\n", t16 / o16, verdict(t16 <= o16)
  printf "  16 px: tarvik-cli / floor   = %.2f   (target <= 1.50: %s)\n", t16 / f16, verdict(t16 <= 1.5 * f16)
  printf "  48 px: tarvik-cli / floor   = %.2f   (target <= 2.00: %s)\n", t48 / f48, verdict(t48 <= 2 * f48)
  printf "  48 px: tarvik-cli / otf2bdf = %.2f\n", t48 / o48
  print ""
  printf "Peak memory (maximum resident set size)\n"
  printf "  tarvik-cli, 12 pt, Latin + Hangul:          %7d KiB\n", one
  printf "  tarvik-cli, 9-72 pt, Latin + Hangul:        %7d KiB  (%d fonts in %d s)\n", all, fonts, took
  printf "  ratio 9-72 / one size = %.3f   (target <= 1.10: %s)\n", all / one, verdict(all <= 1.1 * one)
  printf "  for comparison, one Hangul font at 16 px: otf2bdf %d KiB, floor %d KiB\n", otf, floor
}'
