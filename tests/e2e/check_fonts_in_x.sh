#!/usr/bin/env bash
# Checks finished fonts as an X user would: bdftopcf, mkfontdir, a private Xvfb with the
# folder on its font path, and every font opened by its XLFD name and drawn with.
# Usage: check_fonts_in_x.sh FONT_DIR XDRAW
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
# What bdftopcf said but its line for each character above U+FFFF, which no PCF holds.
complaints() { printf '%s\n' "$1" | grep -v 'has encoding too large' || true; }
dir=$1
xdraw=$2
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

shopt -s nullglob
fonts=("$dir"/*.bdf)
[ ${#fonts[@]} -gt 0 ] || { echo "no fonts in $dir"; exit 1; }
for f in "${fonts[@]}"; do
  out="$work/$(basename "$f" .bdf).pcf"
  if ! err=$(bdftopcf -o "$out" "$f" 2>&1) || [ -n "$(complaints "$err")" ]; then
    echo "bdftopcf on $f: $err"
    exit 1
  fi
done
mkfontdir "$work"

start_xvfb "$work" -screen 0 640x480x24 || exit 1
xset +fp "$work"
xset fp rehash

for f in "${fonts[@]}"; do
  # The name as the X tools read it from the PCF (mkfontdir's line for it, in lower case).
  name=$(awk -v pcf="$(basename "$f" .bdf).pcf" '$1 == pcf { sub(/^[^ ]+ /, ""); print }' "$work/fonts.dir")
  case "$name" in
    *-iso8859-1) kind=latin ;;
    # A Unicode font's first 256 codes are Latin-1: drawn as a Latin font's.
    *-iso10646-1) kind=latin ;;
    *-ksc5601.1987-0) kind=hangul-gl ;;
    *-ksc5601.1987-1) kind=hangul-gr ;;
    *) echo "unexpected font name $name"; exit 1 ;;
  esac
  "$xdraw" "$name" "$kind"
done
echo "all ${#fonts[@]} fonts opened and drew"
