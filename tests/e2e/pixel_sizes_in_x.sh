#!/usr/bin/env bash
# Every pixel size from 9 to 30, as users of pixel fonts ask for them: --pixel-sizes 9-30 with
# NanumGothicCoding, and with Baekmuk Gulim and DejaVu Sans Mono's Latin letters, writes 22
# fonts of every kind; each font's PIXEL_SIZE and its name's pixel field are its size (a cell
# font's: its cell height, FONT_ASCENT + FONT_DESCENT), its POINT_SIZE ten times the size, its
# name its own; bdftopcf takes every font without a word, and a private Xvfb opens each by
# its name (xlsfonts).
# Usage: pixel_sizes_in_x.sh TARVIK_CLI PCF_IN_XVFB BDF_HEADER
set -euo pipefail
cli=$1
pcf_in_xvfb=$2
bdf_header=$3
for tool in bdftopcf mkfontdir Xvfb xlsfonts fc-list; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
for face in NanumGothicCoding "Baekmuk Gulim" "DejaVu Sans Mono"; do
  [ -n "$(fc-list "$face")" ] || { echo "skipped: no $face installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# bdftopcf's words but the one line for each character above U+FFFF, which a PCF cannot hold.
complaints() { printf '%s\n' "$1" | grep -v 'has encoding too large' || true; }

check() {  # FAMILY DIR CLI-ARGS...
  local family=$1 dir=$2
  shift 2
  "$cli" -q -n "$family" --pixel-sizes 9-30 --hangul --unicode -o "$dir" "$@" >"$work/list" \
    || fail "tarvik-cli $* failed"
  for kind in e h u; do
    local count=0
    for size in $(seq 9 30); do
      local f="$dir/$family${size}px$kind.bdf"
      [ -f "$f" ] || fail "no $f"
      count=$((count + 1))
      local header name pixel point ascent descent spacing want
      header=$("$bdf_header" "$f") || fail "the reader refuses $f"
      name=$(printf '%s\n' "$header" | cut -f3)
      read -r pixel point ascent descent spacing <<<"$(printf '%s\n' "$header" | cut -f2)"
      want=$size
      # The Unicode fonts of both runs are cell fonts: their pixel size is the cell's height.
      if [ $kind = u ]; then
        [ "$spacing" = c ] || fail "$f is no cell font"
        want=$((ascent + descent))
      fi
      [ "$pixel" = "$want" ] || fail "$f: PIXEL_SIZE $pixel, not $want"
      [ "$(echo "$name" | cut -d- -f8)" = "$want" ] || fail "$f: the name's pixel field is not $want: $name"
      [ "$point" = $((size * 10)) ] || fail "$f: POINT_SIZE $point, not $((size * 10))"
      [ "$(echo "$name" | cut -d- -f9)" = $((size * 10)) ] || fail "$f: the name's point field: $name"
    done
    [ $count = 22 ] || fail "$count $kind fonts of $family"
  done
  [ "$(ls "$dir"/*.bdf | wc -l)" = 66 ] || fail "$(ls "$dir"/*.bdf | wc -l) fonts in $dir, not 66"
  local twice
  twice=$("$bdf_header" "$dir"/*.bdf | cut -f3 | sort | uniq -d)
  [ -z "$twice" ] || fail "names given twice: $twice"
  mkdir -p "$dir/pcf"
  for f in "$dir"/*.bdf; do
    local err
    err=$(bdftopcf -o "$dir/pcf/$(basename "$f" .bdf).pcf" "$f" 2>&1) || fail "bdftopcf $f: $err"
    [ -z "$(complaints "$err")" ] || fail "bdftopcf $f said: $(complaints "$err")"
  done
  mkfontdir "$dir/pcf"
  [ "$(head -n1 "$dir/pcf/fonts.dir")" = 66 ] || fail "fonts.dir lists $(head -n1 "$dir/pcf/fonts.dir") fonts"
  "$pcf_in_xvfb" "$dir/pcf" >"$work/x.log" 2>&1 || { cat "$work/x.log"; fail "the X server refused a font of $family"; }
  [ "$(grep -c '^name:' "$work/x.log")" -ge 66 ] || { cat "$work/x.log"; fail "xlsfonts listed fewer than 66 fonts"; }
  echo "$family: 66 fonts, 22 pixel sizes of each kind, taken by bdftopcf and Xvfb"
}

check Coding "$work/coding" -f NanumGothicCoding
check Gulim "$work/gulim" -f "Baekmuk Gulim" --latin-face "DejaVu Sans Mono"
