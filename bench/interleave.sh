# Interleaved timing of several commands, sourced by the benchmarks. The caller sets
# `names` and `cmds` (one shell command each), `runs` (rounds) and `work` (a scratch
# directory); run_interleaved times every command once a round, each round starting at the
# next command, after one untimed warm-up of each, and logs "name<TAB>wall us<TAB>cpu ms" to
# $work/log; median NAME COLUMN DIVISOR prints a column's median over the rounds.

ms_of() { local m=${1%%m*} s=${1#*m}; s=${s%s}; ms=$(((10#$m * 60 + 10#${s%.*}) * 1000 + 10#${s#*.})); }

cpu_ms() {  # cpu=user+sys of the children this shell waited for, ms (no subshell: its own children)
  local _ cu cs
  times >"$work/times"
  { read -r _; read -r cu cs; } <"$work/times"
  ms_of "$cu"
  cpu=$ms
  ms_of "$cs"
  cpu=$((cpu + ms))
}

run_interleaved() {
  local n=${#names[@]} i j k c0 t0 t1
  for ((i = 0; i < n; i++)); do eval "${cmds[i]}" >/dev/null; done  # warm-up, untimed
  for ((k = 0; k < runs; k++)); do
    for ((j = 0; j < n; j++)); do
      i=$(((k + j) % n))
      sync
      cpu_ms
      c0=$cpu
      t0=${EPOCHREALTIME/./}
      eval "${cmds[i]}" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
      t1=${EPOCHREALTIME/./}
      cpu_ms
      printf '%s\t%d\t%d\n' "${names[i]}" $((t1 - t0)) $((cpu - c0)) >>"$work/log"
    done
  done
}

median() {  # median NAME COLUMN DIVISOR
  awk -F'\t' -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/log" | sort -n |
    awk -v d="$3" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m / d }'
}
