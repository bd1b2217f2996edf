#!/bin/bash
# A kill and fault sweep of tarvik-cli and tarvik-batch: runs, joins and ready steps (PCF,
# fonts.dir, OTB) stopped by a signal at a random moment or failed by an I/O error injected
# at a random call (tests/support/io_fault.c), each into a directory that holds the fonts of
# an earlier run. After every trial:
#   broken      a .bdf that is neither the earlier font nor the whole new one, or a .pcf.gz
#               that is not a whole PCF
#   warned      an exit of 0 that left a .bdf bdftopcf warns about (or, for the fonts with
#               characters above U+FFFF, a PCF that leaves them out without the run saying so)
#   left        working files or private directories still there after the next run
#   again       a kept script that, run again after its join was stopped or failed, did not
#               complete and remove itself
#   swallowed   an exit of 0 after a stop signal (SIGTERM, SIGINT, SIGHUP) reached the process
# Usage: tools/kill-fault-sweep.sh BUILD_DIR [TRIALS_OF_EACH_KIND]   (prints a table)
# SWEEP_KINDS (the kinds, space-separated) and SWEEP_BATCH (another tarvik-batch, to compare
# builds) narrow it.
set -u
build=$(cd "$1" && pwd)
trials=${2:-30}
cli=$build/tarvik-cli
batch=${SWEEP_BATCH:-$build/tarvik-batch}
fault=$build/tests/libtarvik_io_fault.so
for f in "$cli" "$batch" "$fault"; do [ -e "$f" ] || { echo "missing: $f" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

base=(--hangul --unicode --chars hangul-ksx1001 -s 8-10 -q)
"$cli" "${base[@]}" --pcf -o "$work/old" >/dev/null || exit 2
"$cli" "${base[@]}" --encoding 1 --pcf -o "$work/new" >/dev/null || exit 2
# The Unicode font of a cell font with characters above U+FFFF (DejaVu Sans Mono's).
printf 'A\xf0\x9d\x95\x9a' >"$work/above.txt"
cell=(-f "DejaVu Sans Mono" --latin-face "DejaVu Sans Mono" --no-latin --unicode --chars "$work/above.txt" -s 10 -q)

declare -A count broken warned left again swallowed
# tarvik-cli writes its fonts whole and keeps no script: join-kill and join-fault need a kept
# script (of a tarvik-cli older than that, or a window's run) and are asked for by name.
read -r -a kinds <<<"${SWEEP_KINDS:-run-kill run-fault ready-kill ready-fault pcf-above}"

# Every font of $1 is the earlier one or the whole new one; every PCF whole. Prints the faults.
check_fonts() {
  local dir=$1 f name faults=0
  for f in "$dir"/*.bdf; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    cmp -s "$f" "$work/old/$name" || cmp -s "$f" "$work/new/$name" || { echo "broken $name"; faults=$((faults + 1)); }
  done
  for f in "$dir"/*.pcf.gz; do
    [ -e "$f" ] || continue
    [ "$(gzip -dc "$f" 2>/dev/null | head -c 4 | od -An -c | tr -d ' ')" = '001fcp' ] ||
      { echo "broken $(basename "$f")"; faults=$((faults + 1)); }
  done
  return $faults
}

# bdftopcf takes every .bdf of $1 silently.
check_silent() {
  local f
  for f in "$1"/*.bdf; do
    [ -e "$f" ] || continue
    [ -z "$(bdftopcf -o /dev/null "$f" 2>&1)" ] || { echo "warned $(basename "$f")"; return 1; }
  done
  return 0
}

leftovers() { find "$1" -maxdepth 1 \( -name '*.part' -o -name '.tarvik-work-*' -o -name '.tarvik-join-*' \) | wc -l; }

# Runs "$@" and kills it with a random signal after a random part of `took` seconds.
kill_at_random() {
  local took=$1
  shift
  "$@" >/dev/null 2>"$work/last" &
  local pid=$! sigs=(KILL TERM INT HUP)
  local sig=${sigs[RANDOM % 4]}
  sleep "$(awk -v t="$took" -v r=$RANDOM 'BEGIN { printf "%.3f", t * r / 32767 }')"
  signalled=0
  kill -"$sig" $pid 2>/dev/null && [ "$sig" != KILL ] && signalled=1
  wait $pid
}

# Runs "$@" with the Nth call of a random kind failing (counted once first).
fault_at_random() {
  local program=$1 path=$2
  shift 2
  local calls=(write rename fsync open unlink mkdir) errnos=(EIO ENOSPC EACCES)
  local call=${calls[RANDOM % 6]}
  rm -f "$work/count"
  env TARVIK_FAULT_CALLS=$call TARVIK_FAULT_PROGRAM="$program" TARVIK_FAULT_PATH="$path" \
    TARVIK_FAULT_COUNT="$work/count" LD_PRELOAD="$fault" "$@" >/dev/null 2>&1
  local n
  n=$(head -1 "$work/count" 2>/dev/null || echo 0)
  [ "$n" -gt 0 ] 2>/dev/null || n=1
  env TARVIK_FAULT_CALLS=$call TARVIK_FAULT_PROGRAM="$program" TARVIK_FAULT_PATH="$path" \
    TARVIK_FAULT_AT=$((RANDOM % n + 1)) TARVIK_FAULT_ERRNO=${errnos[RANDOM % 3]} LD_PRELOAD="$fault" \
    "$@" >/dev/null 2>"$work/last"
}

# A kept script and its halves: a run killed while it waits to join (its test-only hold).
kept_script() {
  local out=$1
  rm -f "$work/held"
  TARVIK_TEST_HOLD_PHASE=join TARVIK_TEST_HOLD_FILE="$work/held" "$cli" "${base[@]}" --encoding $((RANDOM % 2)) \
    -o "$out" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 3000); do [ -e "$work/held" ] && break; sleep 0.01; done
  kill -KILL $pid
  wait $pid 2>/dev/null
  [ -e "$out/a.bat" ] || { echo "kill-fault-sweep: no script was kept to join (join-kill and join-fault need one)" >&2; exit 2; }
}

timed() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

out=$work/out
reset_out() { rm -rf "$out" && cp -a "$work/old" "$out"; }
reset_out
run_time=$(timed "$cli" "${base[@]}" --encoding 1 -o "$work/timing")
ready_time=$(timed "$cli" "${base[@]}" --encoding 1 --pcf --otb -o "$work/timing")

for kind in "${kinds[@]}"; do
  count[$kind]=0 broken[$kind]=0 warned[$kind]=0 left[$kind]=0 again[$kind]=0 swallowed[$kind]=0
  for _ in $(seq "$trials"); do
    count[$kind]=$((count[$kind] + 1))
    enc=$((RANDOM % 2))
    status=0 signalled=0
    case $kind in
      run-kill) kill_at_random "$run_time" "$cli" "${base[@]}" --encoding $enc -o "$out"; status=$? ;;
      run-fault) fault_at_random tarvik-cli "$out" "$cli" "${base[@]}" --encoding $enc -o "$out"; status=$? ;;
      ready-kill) kill_at_random "$ready_time" "$cli" "${base[@]}" --encoding $enc --pcf --otb -o "$out"; status=$? ;;
      ready-fault)
        fault_at_random tarvik-cli "$out" "$cli" "${base[@]}" --encoding $enc --pcf --otb -o "$out"; status=$? ;;
      join-kill | join-fault)
        kept_script "$out"
        if [ "$kind" = join-kill ]; then
          kill_at_random 0.05 "$batch" "$out/a.bat"
        else
          fault_at_random tarvik-batch "$out" "$batch" "$out/a.bat"
        fi
        status=$?
        # Run again, the script completes what is left and removes itself, or says why not.
        if [ $signalled -eq 1 ] && [ $status -eq 0 ]; then swallowed[$kind]=$((swallowed[$kind] + 1)); fi
        signalled=0
        if [ -e "$out/a.bat" ]; then
          "$batch" "$out/a.bat" >/dev/null 2>>"$work/said"
          status=$?
          if [ $status -ne 0 ] || [ -e "$out/a.bat" ]; then again[$kind]=$((again[$kind] + 1)); fi
        fi
        ;;
      pcf-above)
        d=$work/above
        rm -rf "$d"
        if [ $((RANDOM % 2)) -eq 0 ]; then
          fault_at_random tarvik-cli "$d" "$cli" "${cell[@]}" --pcf -o "$d"
        else
          "$cli" "${cell[@]}" --pcf -o "$d" >/dev/null 2>"$work/last"
        fi
        status=$?
        if [ $status -eq 0 ] && ! grep -q "leave out 1 character above U+FFFF" "$work/last"; then
          warned[$kind]=$((warned[$kind] + 1))
        fi
        continue
        ;;
    esac
    if [ $signalled -eq 1 ] && [ "$status" -eq 0 ]; then swallowed[$kind]=$((swallowed[$kind] + 1)); fi
    faults=$(check_fonts "$out" | wc -l)
    broken[$kind]=$((broken[$kind] + faults))
    if [ "$status" -eq 0 ] && ! check_silent "$out" >/dev/null; then warned[$kind]=$((warned[$kind] + 1)); fi
    # The next run (or, for a kept script, the next run's tidying) leaves nothing behind.
    "$cli" "${base[@]}" --encoding $((RANDOM % 2)) -o "$out" >/dev/null 2>>"$work/said" || true
    [ "$(leftovers "$out")" -eq 0 ] || left[$kind]=$((left[$kind] + 1))
    [ -e "$out/a.bat" ] && left[$kind]=$((left[$kind] + 1))
  done
done

printf '%-12s %7s %7s %7s %7s %7s %9s\n' kind trials broken warned left again swallowed
total=0
for kind in "${kinds[@]}"; do
  printf '%-12s %7d %7d %7d %7d %7d %9d\n' "$kind" "${count[$kind]}" "${broken[$kind]}" "${warned[$kind]}" \
    "${left[$kind]}" "${again[$kind]}" "${swallowed[$kind]}"
  total=$((total + count[$kind]))
done
echo "trials: $total"
