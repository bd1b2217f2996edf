#!/usr/bin/env bash
# Box-drawing lines in a terminal: tarvik-cli writes the Unicode cell font of a face (by
# default NanumGothicCoding at 12 points), bdftopcf and mkfontdir make it a font folder, a
# private Xvfb gets that folder as its font path, and xterm -u8 -fn NAME shows a text of
# frames (a line of twenty "─", a column of six "│", light, heavy and double frames with
# "┼", "╋", "╬" and "╪"). The checker finds the text drawn pixel for pixel as the font says
# and every joint between neighbouring box characters continuous, across columns and rows.
# In the environment: LINES_FACE, LINES_LATIN_FACE, LINES_CLI_ARGS (more tarvik-cli
# options, for instance a size), LINES_WIDE=1 for the wide font (ambiguous characters in two
# columns) shown with xterm -cjk_width.
# Usage: xterm_line_joints.sh TARVIK_CLI CHECKER TEXT-FILE [SCREENSHOT.png]
# Exit 0 passed, 1 failed, 77 skipped (no xterm, Xvfb or face here).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
# What bdftopcf said but its line for each character above U+FFFF, which no PCF holds.
complaints() { printf '%s\n' "$1" | grep -v 'has encoding too large' || true; }
cli=$1
checker=$2
text=$3
screenshot=${4:-}
face=${LINES_FACE:-NanumGothicCoding}
read -r -a cli_args <<<"${LINES_CLI_ARGS:--s 12}"
wide=${LINES_WIDE:-}

for tool in xterm Xvfb xset bdftopcf mkfontdir fc-list; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
latin=${LINES_LATIN_FACE:-}
for f in "$face" ${latin:+"$latin"}; do
  fc-list "$f" family | grep -q . || { echo "skipped: $f is not installed"; exit 77; }
done
[ -n "$latin" ] && cli_args+=(--latin-face "$latin")

work=$(mktemp -d)
xvfb_pid=
xterm_pid=
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

xterm_args=()
suffix=u
if [ -n "$wide" ]; then
  cli_args+=(--ambiguous wide)
  xterm_args+=(-cjk_width)
  suffix=uw
fi
"$cli" -f "$face" -n lines "${cli_args[@]}" --no-latin --unicode -q -o "$work/out" >/dev/null
bdf=$(ls "$work"/out/lines*"$suffix".bdf 2>/dev/null | head -n1)
[ -n "$bdf" ] && [ -f "$bdf" ] || { echo "tarvik-cli wrote no Unicode font ($suffix)"; exit 1; }
mkdir "$work/fonts"
if ! err=$(bdftopcf -o "$work/fonts/$(basename "$bdf" .bdf).pcf" "$bdf" 2>&1) || [ -n "$(complaints "$err")" ]; then
  echo "bdftopcf: $err"
  exit 1
fi
mkfontdir "$work/fonts"
# The name as the X tools read it from the PCF (mkfontdir's line for it, in lower case).
name=$(awk -v pcf="$(basename "$bdf" .bdf).pcf" '$1 == pcf { sub(/^[^ ]+ /, ""); print }' "$work/fonts/fonts.dir")

start_xvfb "$work" -screen 0 1280x800x24 || exit 1
xset fp= "$work/fonts,built-ins"
xset fp rehash

# The terminal as large as the text, and a line more for the cursor.
rows=$(($(wc -l <"$text") + 1))
columns=$(($(LC_ALL=C.UTF-8 wc -L <"$text") + 1))
[ -n "$wide" ] && columns=$((columns * 2))
title="tarvik-lines-$$"
# In the wide mode every box character takes two columns: the spaces are doubled to match.
if [ -n "$wide" ]; then sed 's/ /  /g' "$text" >"$work/text"; else cp "$text" "$work/text"; fi
LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -u8 "${xterm_args[@]}" -fn "$name" -title "$title" -geometry "${columns}x${rows}" \
  -fg black -bg white -b 4 +sb -e sh -c "printf '\033[?25l'; cat '$work/text'; exec sleep infinity" 2>"$work/xterm.err" &
xterm_pid=$!

if ! "$checker" "$title" "$bdf" "$work/text" $screenshot; then
  echo "--- with $name"
  cat "$work/xterm.err"
  exit 1
fi
