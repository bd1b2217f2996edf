#!/usr/bin/env bash
# A UTF-8 terminal with the Unicode font alone: tarvik-cli writes NanumGothicCoding at 12
# points as a Unicode font, bdftopcf and mkfontdir make it a font folder, a private Xvfb
# gets that folder as its font path, and xterm -u8 -fn NAME shows "한글 ABC 똠방각하".
# Checked: xterm reports our font as its normal and its wide font with every glyph
# present, and the line is drawn pixel for pixel as the font's bitmaps say, Hangul in two
# cells and Latin in one.
# Another face, size and line can be given in the environment: XTERM_FACE, XTERM_FAMILY,
# XTERM_CLI_ARGS (more tarvik-cli options), XTERM_TEXT, and XTERM_SLOTS, the fonts xterm
# must report as ours (default: "fNorm fWide"), and XTERM_NEEDS, a line the font must hold.
# Usage: xterm_unicode.sh TARVIK_CLI XTERM_CELL_CHECK [SCREENSHOT.png]
# Exit 0 passed, 1 failed, 77 skipped (no xterm, Xvfb or the face here).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
# What bdftopcf said but its line for each character above U+FFFF, which no PCF holds.
complaints() { printf '%s\n' "$1" | grep -v 'has encoding too large' || true; }
cli=$1
checker=$2
screenshot=${3:-}
face=${XTERM_FACE:-NanumGothicCoding}
family=${XTERM_FAMILY:-NanumGothicCoding}
read -r -a cli_args <<<"${XTERM_CLI_ARGS:--s 12}"
text=${XTERM_TEXT:-'한글 ABC 똠방각하'}
read -r -a slots <<<"${XTERM_SLOTS:-fNorm fWide}"

for tool in xterm Xvfb xset bdftopcf mkfontdir fc-list; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fc-list "$face" family | grep -q . || { echo "skipped: $face is not installed"; exit 77; }

work=$(mktemp -d)
xvfb_pid=
xterm_pid=
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$cli" -f "$face" -n "$family" "${cli_args[@]}" --no-latin --unicode -q -o "$work/out" >/dev/null
bdf=$(ls "$work"/out/"$family"*u.bdf 2>/dev/null | head -n1)
[ -n "$bdf" ] && [ -f "$bdf" ] || { echo "tarvik-cli wrote no Unicode font of $family"; exit 1; }
if [ -n "${XTERM_NEEDS:-}" ] && ! grep -qx "$XTERM_NEEDS" "$bdf"; then
  echo "the font holds no line \"$XTERM_NEEDS\""
  exit 1
fi
mkdir "$work/fonts"
if ! err=$(bdftopcf -o "$work/fonts/$(basename "$bdf" .bdf).pcf" "$bdf" 2>&1) || [ -n "$(complaints "$err")" ]; then
  echo "bdftopcf: $err"
  exit 1
fi
mkfontdir "$work/fonts"
# The name as the X tools read it from the PCF (mkfontdir's line for it, in lower case).
name=$(awk -v pcf="$(basename "$bdf" .bdf).pcf" '$1 == pcf { sub(/^[^ ]+ /, ""); print }' "$work/fonts/fonts.dir")
# The glyphs a PCF can hold: those of the BMP.
chars=$("$checker" --bmp-glyphs "$bdf") || { echo "cannot read $bdf"; exit 1; }

start_xvfb "$work" -screen 0 640x200x24 || exit 1
# Our folder and the server's built-ins, which hold only "fixed" (ISO 8859-1) and the
# cursor font that xterm needs for its pointer: no other font could serve Hangul.
xset fp= "$work/fonts,built-ins"
xset fp rehash

title="tarvik-xterm-$$"
printf '%s\n' "$text" >"$work/text"
LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -u8 -fn "$name" -report-fonts -title "$title" -geometry 24x3 \
  -fg black -bg white -b 4 +sb -e sh -c "cat '$work/text'; exec sleep infinity" >"$work/report" 2>"$work/xterm.err" &
xterm_pid=$!

status=0
"$checker" "$title" "$bdf" "$text" $screenshot || status=1

# The fonts xterm loaded, as it reports them: each of the four must be ours, all glyphs there.
for slot in "${slots[@]}"; do
  loaded=$(sed -n "s/^[[:space:]]*$slot: //p" "$work/report" | head -n1)
  present=$(awk -v slot="$slot:" '$1 == slot {on = 1; next} on && $1 == "present-chars:" {print $2; exit}' \
    "$work/report")
  if [ "${loaded,,}" != "${name,,}" ]; then  # XLFD names match without regard to case
    echo "xterm's $slot font is \"$loaded\", not $name"
    status=1
  elif [ "$present" != "$chars" ]; then
    echo "xterm's $slot font has $present glyphs present, the file $chars"
    status=1
  else
    echo "$slot: $loaded, $present glyphs present"
  fi
done
if [ $status -ne 0 ]; then
  echo "--- xterm's report and errors"
  head -40 "$work/report"
  cat "$work/xterm.err"
fi
exit $status
