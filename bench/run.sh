#!/usr/bin/env bash
# Benchmarks tarvik-cli against its peer (otf2bdf) and its floor (bench/FreeTypeFloor.cpp:
# FreeType loading and rendering the Hangul font's 9024 cells, one thread, nothing else),
# from a fresh checkout:
#
#   bash bench/run.sh            full run (TARVIK_BENCH_RUNS rounds, default 20; whole jobs
#                                TARVIK_BENCH_JOB_RUNS rounds, default 5)
#   bash bench/run.sh --quick    3 rounds and 1 round: checks that everything works
#   bash bench/run.sh --scaling  only the scaling over --jobs and the instructions against the
#                                floor at 12-96 px (below), TARVIK_BENCH_JOB_RUNS rounds
#
# What it measures:
# - every timed command starts after a sync (untimed), so that none waits for the writes of
#   the one before it;
# - time: the commands compared run interleaved, round by round (round k starts at command
#   k mod n), so that a busy moment of the machine falls on all of them alike; per command the
#   median wall time and the median user+sys CPU time of its runs. One Hangul font at 16 and at
#   48 pixels (TARVIK_BENCH_FACE, default NanumGothic): tarvik-cli, otf2bdf with the KS X 1001
#   map, the floor. Whole jobs: 8-72 pt of both kinds against a loop of otf2bdf making the same
#   fonts, and tarvik-cli's default job (9-19 pt, Latin, its default face) against the same loop;
#   both sides make the same pixel sizes (checked from the fonts' SIZE lines). The cell font of
#   the default face with DejaVu Sans Mono as its Latin face (9-16 pt) against the Unicode font
#   of the default face alone.
# - instructions: callgrind's total Ir of one Hangul font at 16 and 48 px, over every thread
#   and process of a run, for each of them.
# - scaling: the 8-72 pt job (Latin + Hangul, 130 fonts) with --jobs 1, 2, 4, 8 and one a
#   core (nproc), interleaved; the speed-up of each over --jobs 1 against 0.75 x its threads.
#   TARVIK_BENCH_BEFORE names an older tarvik-cli whose runs are interleaved with them.
# - instructions against the floor: callgrind's Ir of one Hangul font with --jobs 1 and of
#   the floor at 12, 16, 24, 32, 48, 64 and 96 px; per glyph at 12 px, the cell font of
#   NanumGothicCoding and the Unicode font, each against the floor of its own characters.
# - peak memory (maximum resident set size) of tarvik-cli, both kinds: 12, 19 and 72 pt alone,
#   9-19 and 8-72. A glyph's record grows with its size, so "flat in the number of sizes" compares
#   a range with its largest size alone: 9-19 with 19, 8-72 with 72.
# - the machine's load: load averages before and after, and the CPU time that other processes
#   took while it ran (/proc/stat less this script and its children); it warns when the machine
#   was not quiet.
# tarvik-cli runs with its default worker threads; when it has --jobs, the single-threaded
# runs (--jobs 1) are measured as well. No figure is asserted: the targets are printed as
# "met" or "MISSED" with their ratios, ending in a block ready for the README.
#
# It installs what it lacks (Debian packages, as root) and builds a Release tree of its own
# (TARVIK_BENCH_BUILD, default build-bench) under the machine's build lock. TARVIK_BENCH_CLI
# measures another tarvik-cli instead of the one built there (tarvik-batch beside it).
set -euo pipefail

usage() { echo "usage: bash bench/run.sh [--quick | --scaling]"; }
quick=0 scaling_only=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  --scaling) scaling_only=1 ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIK_BENCH_BUILD:-$root/build-bench}
face=${TARVIK_BENCH_FACE:-NanumGothic}
default_face="Baekmuk Gulim"  # the face tarvik-cli's default face 굴림 is drawn with
runs=${TARVIK_BENCH_RUNS:-20}
job_runs=${TARVIK_BENCH_JOB_RUNS:-5}
if [ "$quick" = 1 ]; then runs=3; job_runs=1; fi
latin_map=/usr/share/otf2bdf/maps/iso8859.1
work=$(mktemp -d /tmp/tarvik-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Our own number formats (bash's times and EPOCHREALTIME follow LC_NUMERIC).
unset LC_ALL
LC_NUMERIC=C

# --- tools -------------------------------------------------------------------------------
packages=(build-essential cmake ninja-build pkg-config libfreetype-dev libfontconfig-dev
          fontconfig fonts-nanum fonts-baekmuk otf2bdf time valgrind util-linux)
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
cli=${TARVIK_BENCH_CLI:-$build/tarvik-cli}

# --- helpers -----------------------------------------------------------------------------
die() { echo "bench: $*" >&2; exit 1; }
q() { printf '%q ' "$@"; }  # a command line, quoted for eval

font_file() {  # the file of an installed face, or an error when fontconfig offers another
  local found
  found=$(fc-match -f '%{family[0]}' "$1")
  [ "$found" = "$1" ] || die "the face $1 is not installed (fontconfig offers $found)"
  fc-match -f '%{file}' "$1"
}

pixels() { echo $((($1 * 96 + 36) / 72)); }  # points at 96 dpi, rounded as tarvik-cli does

# cpu_snapshot: sets snap to the user+sys CPU time, in ms, of the children this shell has
# waited for (bash's times), without starting a process of its own.
cpu_snapshot() {
  local _ cu cs
  times >"$work/times"
  { read -r _; read -r cu cs; } <"$work/times"
  ms_of "$cu"
  snap=$ms
  ms_of "$cs"
  snap=$((snap + ms))
}
ms_of() {  # 1m2.345s -> ms=62345
  local m=${1%%m*} s=${1#*m}
  s=${s%s}
  ms=$(((10#$m * 60 + 10#${s%.*}) * 1000 + 10#${s#*.}))
}

# CPU ticks of this shell and every child it waited for; busy ticks of the whole machine.
own_ticks() {
  local line f
  read -r line <"/proc/$$/stat"
  read -r -a f <<<"${line##*) }"
  echo $((f[11] + f[12] + f[13] + f[14]))  # utime stime cutime cstime
}
machine_busy_ticks() {
  local _ user nice system irq softirq steal
  read -r _ user nice system _ _ irq softirq steal _ </proc/stat  # idle and iowait left out
  echo $((user + nice + system + irq + softirq + steal))
}

# timed LOG NAME CMD: runs CMD (eval'd, output to the work logs) and adds a line
# "NAME<tab>wall µs<tab>CPU ms" to LOG. A failure stops the benchmark.
timed() {
  local log=$1 name=$2 cmd=$3 c0 t0 t1
  # The writes of the command before reach the disk first (untimed): a command that syncs
  # its own files (tarvik-cli does, before each rename) must not wait for another's.
  sync
  cpu_snapshot
  c0=$snap
  t0=${EPOCHREALTIME/./}
  if ! eval "$cmd" >>"$work/stdout" 2>"$work/stderr"; then
    cat "$work/stderr" >&2
    die "failed: $name ($cmd)"
  fi
  t1=${EPOCHREALTIME/./}
  cpu_snapshot
  printf '%s\t%d\t%d\n' "$name" $((t1 - t0)) $((snap - c0)) >>"$log"
}

# interleave LOG ROUNDS WARMUP NAME CMD [NAME CMD ...]: WARMUP untimed rounds, then ROUNDS
# rounds of every command once, round k starting at command k mod n.
interleave() {
  local log=$1 rounds=$2 warmup=$3 names=() cmds=() n i j k
  shift 3
  while [ $# -gt 0 ]; do names+=("$1"); cmds+=("$2"); shift 2; done
  n=${#names[@]}
  for ((k = 0; k < warmup; k++)); do
    for ((i = 0; i < n; i++)); do timed /dev/null "${names[i]}" "${cmds[i]}"; done
  done
  for ((k = 0; k < rounds; k++)); do
    [ ! -t 2 ] || printf '\r  round %d of %d' $((k + 1)) "$rounds" >&2
    for ((j = 0; j < n; j++)); do
      i=$(((k + j) % n))
      timed "$log" "${names[i]}" "${cmds[i]}"
    done
  done
  [ ! -t 2 ] || printf '\r%30s\r' '' >&2
}

# medians LOG: "NAME<tab>median wall s<tab>median CPU s" for every name in LOG.
medians() {
  local name
  cut -f1 "$1" | sort -u | while IFS= read -r name; do
    printf '%s\t%s\t%s\n' "$name" "$(median "$1" "$name" 2 1e6)" "$(median "$1" "$name" 3 1e3)"
  done
}
median() {  # median LOG NAME COLUMN DIVISOR
  awk -F'\t' -v name="$2" -v col="$3" '$1 == name { print $col }' "$1" | sort -n |
    awk -v d="$4" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f", m / d }'
}
declare -A wall cpu ir peak
load_medians() {
  local name w c
  while IFS=$'\t' read -r name w c; do wall[$name]=$w; cpu[$name]=$c; done < <(medians "$1")
}

# instructions KEY STATUS CMD...: callgrind's total Ir over every process and thread of CMD,
# which must exit with STATUS.
instructions() {
  local key=$1 status=$2 dir rc=0
  shift 2
  dir=$(mktemp -d "$work/callgrind.XXXX")
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$dir/out.%p" "$@" \
    >/dev/null 2>"$dir/log" || rc=$?
  [ "$rc" = "$status" ] || { tail -20 "$dir/log" >&2; die "callgrind run failed (status $rc): $*"; }
  ir[$key]=$(awk '/^summary:/ { s += $2 } END { printf "%.0f", s }' "$dir"/out.*)
}

sizes_of() {  # the SIZE lines of the fonts in a directory, sorted
  grep -h '^SIZE ' "$1"/*.bdf | sort
}
count_bdf() { find "$1" -maxdepth 1 -name '*.bdf' | wc -l; }

# --- what is compared --------------------------------------------------------------------
file=$(font_file "$face")
default_file=$(font_file "$default_face")
[ -r "$latin_map" ] || die "otf2bdf's ISO 8859-1 map $latin_map is missing"
"$floor" --map >"$work/ksx1001.map"
codes=$(($(wc -l <"$work/ksx1001.map") - 2))
jobs_note="no --jobs option: one thread"
jobs1=()
if "$cli" --help 2>&1 | grep -- '--jobs' >/dev/null; then
  jobs_note="--jobs: default ($(nproc) cores here) and --jobs 1"
  jobs1=(--jobs 1)
fi
version=$("$cli" --version 2>&1 | head -1)
commit=$(git -C "$root" describe --always --dirty 2>/dev/null || echo "no git")
cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
[ -n "$cpu_model" ] || cpu_model=$(uname -m)
cpus=$(grep -c '^cpu[0-9]' /proc/stat)
tick=$(getconf CLK_TCK)
# Every file the runs read, in the page cache before the first timed run.
cat "$file" "$default_file" "$cli" "$floor" "$(command -v otf2bdf)" >/dev/null

echo "tarvik-cli: $version ($commit), $jobs_note"
echo "Face: $face ($file); default job: 굴림 = $default_face ($default_file)"
echo "KS X 1001 codes mapped to Unicode through iconv (otf2bdf's map): $codes"
echo "Floor: $("$floor" "$file" 16)"
echo

# --- the machine, before -----------------------------------------------------------------
started=$(date -u '+%Y-%m-%d %H:%M UTC')
read -r load_start _ </proc/loadavg
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
busy0=$(machine_busy_ticks)
own0=$(own_ticks)
t_start=$SECONDS

# --- scaling over --jobs, and instructions against the floor at 12-96 px ---------------------
# The same 130 fonts with 1, 2, 4, 8 and nproc threads (those the machine has), interleaved;
# each speed-up over --jobs 1 against 0.75 x its threads.
scaling() {
  local n list=() before=${TARVIK_BENCH_BEFORE:-} name args
  for n in 1 2 4 8 "$(nproc)"; do
    [ "$n" -le "$(nproc)" ] || continue
    [[ " ${list[*]} " == *" $n "* ]] || list+=("$n")
  done
  args=()
  for n in "${list[@]}"; do
    mkdir -p "$work/scale$n" "$work/scale-before$n"
    args+=("scale -j $n" "$(q "$cli" -q -f "$face" --hangul -s 8-72 -j "$n" -o "$work/scale$n")")
    [ -z "$before" ] || args+=("scale before -j $n" "$(q "$before" -q -f "$face" --hangul -s 8-72 -j "$n" -o "$work/scale-before$n")")
  done
  echo "Scaling, 8-72 pt Latin + Hangul (130 fonts), --jobs ${list[*]}: $job_runs rounds"
  interleave "$work/scaling.log" "$job_runs" 0 "${args[@]}"
  [ "$(count_bdf "$work/scale1")" = 130 ] || die "the scaling job made $(count_bdf "$work/scale1") fonts, not 130"
  medians "$work/scaling.log" >"$work/scaling.medians"
  printf '  %-10s %9s %9s %9s %8s\n' "--jobs" "wall" "user+sys" "speed-up" "target"
  for n in "${list[@]}"; do
    for name in "scale -j $n" ${before:+"scale before -j $n"}; do
      awk -F'\t' -v name="$name" -v n="$n" -v label="${name#scale }" '
        $1 == name { w = $2; c = $3 } $1 == (name ~ /before/ ? "scale before -j 1" : "scale -j 1") { one = $2 }
        END { s = one / w; t = 0.75 * n
              printf "  %-10s %7.3f s %7.3f s %8.2fx %7.2fx  %s\n", label, w, c, s, t, (n == 1 ? "" : s >= t ? "met" : "MISSED") }' \
        "$work/scaling.medians"
    done
  done
  echo
}
# callgrind's Ir of one Hangul font (--jobs 1, every process) and of the floor, per size.
floor_instructions() {
  local px
  echo "Instructions against the floor, one Hangul font, --jobs 1 (callgrind)"
  printf '  %6s %12s %12s %7s\n' "pixels" "tarvik-cli" "floor" "ratio"
  for px in 12 16 24 32 48 64 96; do
    mkdir -p "$work/irf$px"
    instructions "irf $px cli" 0 "$cli" -q -f "$face" --no-latin --hangul -p "$px" -j 1 -o "$work/irf$px"
    instructions "irf $px floor" 0 "$floor" "$file" "$px"
    awk -v px="$px" -v a="${ir[irf $px cli]}" -v b="${ir[irf $px floor]}" \
      'BEGIN { printf "  %6d %10.1f M %10.1f M %7.3f%s\n", px, a / 1e6, b / 1e6, a / b, px == 96 ? (a / b <= 1.15 ? "  (target 1.15: met)" : "  (target 1.15: MISSED)") : "" }'
  done
  echo
}
# callgrind's Ir per glyph of a cell font (NanumGothicCoding, fixed pitch) and of the Unicode
# font of $face at 12 px, --jobs 1, each against the floor of the same characters: FreeType
# rendering, once each, the characters of the font made that the face maps (freetype-floor
# FILE PIXELS BDF).
cell_instructions() {
  local px=12 cell_face=NanumGothicCoding kind name font_face dir
  if [ "$(fc-match -f '%{family[0]}' "$cell_face")" != "$cell_face" ]; then
    echo "Instructions per glyph, cell font: $cell_face is not installed (fonts-nanum-coding); left out"
    echo
    return
  fi
  echo "Instructions per glyph at $px px against the floor of the same characters, --jobs 1 (callgrind)"
  printf '  %-22s %7s %12s %12s %10s %10s %7s\n' "font" "glyphs" "tarvik-cli" "floor" "per glyph" "floor/gl" "ratio"
  for kind in cell unicode; do
    if [ "$kind" = cell ]; then font_face=$cell_face name="cell $cell_face"; else font_face=$face name="Unicode $face"; fi
    dir=$work/irc-$kind
    rm -rf "$dir" && mkdir -p "$dir"
    instructions "irc $kind cli" 0 "$cli" -q -f "$font_face" --no-latin --unicode -p "$px" -j 1 -o "$dir"
    instructions "irc $kind floor" 0 "$floor" "$(font_file "$font_face")" "$px" "$dir"/*.bdf
    awk -v name="$name" -v n="$(sed -n 's/^CHARS //p' "$dir"/*.bdf)" -v a="${ir[irc $kind cli]}" -v b="${ir[irc $kind floor]}" \
      -v kind="$kind" 'BEGIN { printf "  %-22s %7d %10.1f M %10.1f M %8.1f k %8.1f k %7.3f%s\n", name, n, a / 1e6, b / 1e6,
        a / n / 1e3, b / n / 1e3, a / b, kind == "cell" ? (a / b <= 1.12 ? "  (target 1.12: met)" : "  (target 1.12: MISSED)") : "" }'
  done
  echo
}
if [ "$scaling_only" = 1 ]; then
  echo "Machine: $(nproc) cores ($cpu_model), load $(cut -d' ' -f1-3 /proc/loadavg) at $(date -u '+%Y-%m-%d %H:%M UTC')"
  scaling
  floor_instructions
  cell_instructions
  echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

# --- one Hangul font: time, interleaved ----------------------------------------------------
# otf2bdf takes points at a resolution; at 72 dpi its points are pixels. It exits with 8 when
# it succeeds.
for px in 16 48; do
  echo "One Hangul font at $px px: $runs rounds"
  mkdir -p "$work/cli$px" "$work/cli1-$px"
  set -- "tarvik-cli" "$(q "$cli" -q -f "$face" --no-latin --hangul -p "$px" -o "$work/cli$px")"
  if [ ${#jobs1[@]} -gt 0 ]; then
    set -- "$@" "tarvik-cli --jobs 1" \
      "$(q "$cli" -q -f "$face" --no-latin --hangul -p "$px" "${jobs1[@]}" -o "$work/cli1-$px")"
  fi
  set -- "$@" "otf2bdf" "$(q otf2bdf -p "$px" -r 72 -m "$work/ksx1001.map" -o "$work/otf$px.bdf" "$file"); [ \$? -eq 8 ]" \
    "floor" "$(q "$floor" "$file" "$px")"
  interleave "$work/font$px.log" "$runs" 1 "$@"
  while IFS=$'\t' read -r name w c; do wall["$px $name"]=$w; cpu["$px $name"]=$c; done < <(medians "$work/font$px.log")
  [ "$(sizes_of "$work/cli$px")" = "SIZE $px 72 72" ] || die "tarvik-cli made $(sizes_of "$work/cli$px"), not $px px"
  chars=$(sed -n 's/^CHARS //p' "$work/cli$px"/*.bdf)
  [ "$chars" = 9024 ] || die "tarvik-cli's Hangul font holds $chars glyphs, not 9024"
  echo "  glyphs: tarvik-cli $chars, otf2bdf $(sed -n 's/^CHARS //p' "$work/otf$px.bdf"), floor 9024 cells"
done
echo

# --- one Hangul font: instructions ---------------------------------------------------------
echo "Instruction counts (callgrind)"
for px in 16 48; do
  if [ ${#jobs1[@]} -gt 0 ]; then
    instructions "$px tarvik-cli --jobs 1" 0 "$cli" -q -f "$face" --no-latin --hangul -p "$px" "${jobs1[@]}" -o "$work/cli1-$px"
  fi
  instructions "$px tarvik-cli" 0 "$cli" -q -f "$face" --no-latin --hangul -p "$px" -o "$work/cli$px"
  instructions "$px otf2bdf" 8 otf2bdf -p "$px" -r 72 -m "$work/ksx1001.map" -o "$work/otf$px.bdf" "$file"
  instructions "$px floor" 0 "$floor" "$file" "$px"
done
# Without --jobs, tarvik-cli runs in one thread.
for px in 16 48; do [ -n "${ir[$px tarvik-cli --jobs 1]:-}" ] || ir["$px tarvik-cli --jobs 1"]=${ir[$px tarvik-cli]}; done
echo

# --- whole jobs: time, interleaved ---------------------------------------------------------
# The peer makes the same fonts with one otf2bdf per font: the Latin font with otf2bdf's
# ISO 8859-1 map, the Hangul font with the KS X 1001 map, at the pixel sizes tarvik-cli makes.
peer_loop() {  # peer_loop SCRIPT FONTFILE FIRST LAST KINDS OUTDIR
  local pt px
  {
    for ((pt = $3; pt <= $4; pt++)); do
      px=$(pixels "$pt")
      echo "$(q otf2bdf -p "$px" -r 72 -m "$latin_map" -o "$6/l$pt.bdf" "$2") >/dev/null; [ \$? -eq 8 ] || exit 1"
      if [ "$5" = both ]; then
        echo "$(q otf2bdf -p "$px" -r 72 -m "$work/ksx1001.map" -o "$6/h$pt.bdf" "$2") >/dev/null; [ \$? -eq 8 ] || exit 1"
      fi
    done
  } >"$1"
}
mkdir -p "$work/job-cli" "$work/job-otf" "$work/default-cli" "$work/default-otf"
peer_loop "$work/job-otf.sh" "$file" 8 72 both "$work/job-otf"
peer_loop "$work/default-otf.sh" "$default_file" 9 19 latin "$work/default-otf"
echo "Whole jobs: $job_runs rounds"
interleave "$work/jobs.log" "$job_runs" 0 \
  "job tarvik-cli" "$(q "$cli" -q -f "$face" --hangul -s 8-72 -o "$work/job-cli")" \
  "job otf2bdf loop" "$(q bash "$work/job-otf.sh")" \
  "default tarvik-cli" "$(q "$cli" -q -o "$work/default-cli")" \
  "default otf2bdf loop" "$(q bash "$work/default-otf.sh")"
load_medians "$work/jobs.log"
job_fonts=$(count_bdf "$work/job-cli")
default_fonts=$(count_bdf "$work/default-cli")
if [ "$job_fonts" != 130 ] || [ "$(count_bdf "$work/job-otf")" != 130 ]; then
  die "the 8-72 pt job made $job_fonts fonts with tarvik-cli and $(count_bdf "$work/job-otf") with otf2bdf, not 130"
fi
[ "$default_fonts" = 11 ] || die "tarvik-cli's default job made $default_fonts fonts, not 11 (9-19 pt, Latin)"
[ "$(sizes_of "$work/job-cli")" = "$(sizes_of "$work/job-otf")" ] || die "the 8-72 pt job: the pixel sizes differ"
[ "$(sizes_of "$work/default-cli")" = "$(sizes_of "$work/default-otf")" ] || die "the default job: the pixel sizes differ"
echo "  same pixel sizes on both sides: 8-72 pt = $(pixels 8)-$(pixels 72) px, 9-19 pt = $(pixels 9)-$(pixels 19) px"
echo

scaling
floor_instructions
cell_instructions

# --- cell font with a Latin face against the Unicode font of the face alone -----------------
# The same sizes of one proportional face: its Unicode font as it is, and the cell font that
# DejaVu Sans Mono's one-column characters make of it (tarvik-cli with --latin-face only).
cell_face="DejaVu Sans Mono"
if "$cli" --help 2>&1 | grep -- '--latin-face' >/dev/null && [ "$(fc-match -f '%{family[0]}' "$cell_face")" = "$cell_face" ]; then
  mkdir -p "$work/unicode-alone" "$work/cell-latin"
  echo "Cell font ($default_face with $cell_face, 9-16 pt) and the Unicode font of $default_face: $job_runs rounds"
  interleave "$work/cell.log" "$job_runs" 1 \
    "unicode alone" "$(q "$cli" -q -f "$default_face" --no-latin --unicode -s 9-16 -o "$work/unicode-alone")" \
    "cell latin face" "$(q "$cli" -q -f "$default_face" --latin-face "$cell_face" --no-latin --unicode -s 9-16 -o "$work/cell-latin")"
  load_medians "$work/cell.log"
  echo "  glyphs at 12 pt: Unicode font $(sed -n 's/^CHARS //p' "$work/unicode-alone"/*12u.bdf), cell font $(sed -n 's/^CHARS //p' "$work/cell-latin"/*12u.bdf)"
  echo
fi

# --- peak memory -----------------------------------------------------------------------------
peak_kib() {  # maximum resident set size of a command, KiB (GNU time, as -v reports it)
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>"$work/stderr" || true
  tail -1 "$work/peak" | grep -E '^[0-9]+$' || die "no peak memory from: $*"
}
echo "Peak memory"
for sizes in 12 19 72 9-19 8-72; do
  rm -rf "$work/mem" && mkdir -p "$work/mem"
  peak["$sizes"]=$(peak_kib "$cli" -q -f "$face" --hangul -s "$sizes" -o "$work/mem")
done
peak_otf=$(peak_kib otf2bdf -p 16 -r 72 -m "$work/ksx1001.map" -o "$work/otf-mem.bdf" "$file")
peak_floor=$(peak_kib "$floor" "$file" 16)
echo

# --- the machine, after --------------------------------------------------------------------
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
busy1=$(machine_busy_ticks)
own1=$(own_ticks)
elapsed=$((SECONDS - t_start))
others=$(((busy1 - busy0) - (own1 - own0)))
[ "$others" -ge 0 ] || others=0
quiet=$(awk -v l="$load_start" -v o="$others" -v t="$tick" -v e="$elapsed" -v c="$cpus" \
  'BEGIN { print (l <= 0.5 && o / t <= 0.05 * (e > 0 ? e : 1) * c) ? "yes" : "no" }')

# --- report ----------------------------------------------------------------------------------
report() {
  local k
  {
    for k in "${!wall[@]}"; do printf 'wall\t%s\t%s\n' "$k" "${wall[$k]}"; done
    for k in "${!cpu[@]}"; do printf 'cpu\t%s\t%s\n' "$k" "${cpu[$k]}"; done
    for k in "${!ir[@]}"; do printf 'ir\t%s\t%s\n' "$k" "${ir[$k]}"; done
    for k in "${!peak[@]}"; do printf 'peak\t%s\t%s\n' "$k" "${peak[$k]}"; done
  } >"$work/figures"
  awk -F'\t' -v started="$started" -v version="$version" -v commit="$commit" -v jobs_note="$jobs_note" \
    -v face="$face" -v model="$cpu_model" -v nproc="$(nproc)" -v cpus="$cpus" -v tick="$tick" \
    -v before="$load_before" -v after="$load_after" -v others="$others" -v elapsed="$elapsed" \
    -v quiet="$quiet" -v runs="$runs" -v job_runs="$job_runs" -v otfpeak="$peak_otf" \
    -v floorpeak="$peak_floor" -v jobs1="${#jobs1[@]}" '
    { f[$1, $2] = $3 }
    function verdict(ok) { return ok ? "met" : "MISSED" }
    function row(label, key) {
      printf "  %-22s %8.3f s %8.3f s %9.1f M\n", label, f["wall", key], f["cpu", key], f["ir", key] / 1e6
    }
    function target(label, num, den, limit,   r) {
      r = f["wall", num] / f["wall", den]
      printf "  %-40s %5.2f  <= %4.2f  %-6s  (CPU %5.2f", label, r, limit, verdict(r <= limit),
        f["cpu", num] / f["cpu", den]
      if (f["ir", num] != "")
        printf ", Ir %4.2f", f["ir", num " --jobs 1"] / f["ir", den]
      printf ")\n"
    }
    END {
      share = elapsed > 0 ? 100 * others / tick / (elapsed * cpus) : 0
      printf "Tarvik benchmark, %s: %s (%s), face %s\n", started, version, commit, face
      printf "Machine: %s cores (%s), load %s before, %s after; other processes took %.1f s CPU (%.0f%% of the machine) in %d s\n",
        nproc, model, before, after, others / tick, share, elapsed
      if (quiet != "yes")
        printf "WARNING: the machine was not quiet (load above 0.5 at the start or other processes above 5%%): figures are noisy\n"
      printf "tarvik-cli runs with its default threads; %s\n\n", jobs_note
      printf "One Hangul font (9024 glyphs), median of %d interleaved rounds, Ir over all threads\n", runs
      printf "  %-22s %10s %10s %11s\n", "", "wall", "user+sys", "Ir"
      for (i = 0; i < 2; i++) {
        px = i ? 48 : 16
        row(px " px tarvik-cli", px " tarvik-cli")
        if (jobs1) row("      --jobs 1", px " tarvik-cli --jobs 1")
        row("      otf2bdf", px " otf2bdf")
        row("      floor", px " floor")
      }
      printf "\nWhole jobs, median of %d interleaved rounds\n", job_runs
      printf "  %-38s %10s %10s\n", "", "wall", "user+sys"
      printf "  %-38s %8.3f s %8.3f s\n", "8-72 pt, Latin + Hangul: tarvik-cli", f["wall", "job tarvik-cli"], f["cpu", "job tarvik-cli"]
      printf "  %-38s %8.3f s %8.3f s\n", "  130 fonts     otf2bdf loop", f["wall", "job otf2bdf loop"], f["cpu", "job otf2bdf loop"]
      printf "  %-38s %8.3f s %8.3f s\n", "default job, 9-19 pt Latin: tarvik-cli", f["wall", "default tarvik-cli"], f["cpu", "default tarvik-cli"]
      printf "  %-38s %8.3f s %8.3f s\n", "  11 fonts     otf2bdf loop", f["wall", "default otf2bdf loop"], f["cpu", "default otf2bdf loop"]
      printf "\nPeak memory (max RSS), tarvik-cli Latin + Hangul: 12 pt %d KiB, 19 pt %d KiB, 72 pt %d KiB,\n",
        f["peak", "12"], f["peak", "19"], f["peak", "72"]
      printf "  9-19 pt %d KiB, 8-72 pt %d KiB\n", f["peak", "9-19"], f["peak", "8-72"]
      printf "  (one Hangul font at 16 px: otf2bdf %d KiB, floor %d KiB)\n", otfpeak, floorpeak
      printf "\nTargets (ratios of median wall times)       ratio  target\n"
      target("16 px: tarvik-cli / floor", "16 tarvik-cli", "16 floor", 0.7)
      target("16 px: tarvik-cli / otf2bdf", "16 tarvik-cli", "16 otf2bdf", 0.5)
      target("48 px: tarvik-cli / floor", "48 tarvik-cli", "48 floor", 0.8)
      target("8-72 pt job: tarvik-cli / otf2bdf loop", "job tarvik-cli", "job otf2bdf loop", 0.35)
      target("default job: tarvik-cli / otf2bdf loop", "default tarvik-cli", "default otf2bdf loop", 0.5)
      if (f["wall", "cell latin face"] != "")
        target("cell font with a Latin face / Unicode", "cell latin face", "unicode alone", 1.2)
      mib = f["peak", "8-72"] / 1024
      printf "  %-40s %5.1f  <= %4.1f  %-6s  (MiB)\n", "peak memory, 8-72 pt", mib, 16, verdict(mib <= 16)
      flat = f["peak", "8-72"] / f["peak", "72"]
      if (f["peak", "9-19"] / f["peak", "19"] > flat) flat = f["peak", "9-19"] / f["peak", "19"]
      printf "  %-40s %5.2f  <= %4.2f  %-6s  (9-19 / 19: %.2f, 8-72 / 72: %.2f)\n", "peak memory, range / its largest size",
        flat, 1.1, verdict(flat <= 1.1), f["peak", "9-19"] / f["peak", "19"], f["peak", "8-72"] / f["peak", "72"]
      printf "  (CPU: ratio of median user+sys times; Ir: tarvik-cli --jobs 1 / the other, callgrind)\n"
    }' "$work/figures"
}
echo "README block:"
echo '```'
report
echo '```'
