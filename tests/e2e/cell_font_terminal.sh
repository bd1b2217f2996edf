#!/usr/bin/env bash
# A terminal with a cell font, in a private Xvfb: tarvik-cli writes the Unicode cell font of
# Baekmuk Gulim with DejaVu Sans Mono as its Latin face, the terminal shows a text of
# Hangul, ASCII, Latin-1, quotes, signs, Greek, Cyrillic, CJK punctuation, a full-width letter,
# Hanja and a box frame, and terminal_cell_check finds every character drawn in exactly its
# columns (wcwidth's, or with the ambiguous ones in two), pixel for pixel as the font says.
#
# Usage: cell_font_terminal.sh TERMINAL TARVIK_CLI TERMINAL_CELL_CHECK [SCREENSHOT.png]
#   TERMINAL: xterm         xterm -u8 -fn (with CELL_MODE=wide: -cjk_width)
#             xterm-bold    xterm -u8 -fn NORMAL -fb BOLD: the text again in bold, same columns
#             urxvt         rxvt-unicode with the font's X core font name (-fn, -fb); narrow only
#             foot          foot, a Wayland terminal, in weston's X11 back end inside the Xvfb,
#                           the font found through a private fontconfig (foot has no setting
#                           for ambiguous widths: narrow only)
# Environment: CELL_MODE narrow (default) or wide; CELL_FACE, CELL_LATIN_FACE ("" for none),
#   CELL_CLI_ARGS (more tarvik-cli options, default "-s 12"), CELL_TEXT (the text, lines
#   separated by line feeds), CELL_MORE_TEXT (a line added to the text), CELL_FALLBACK_FACE (a
#   fallback face for the font), CELL_KEEP (keep the scratch folder and say where it is).
# Exit 0 passed, 1 failed, 77 skipped (a tool or a face missing here).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
# What bdftopcf said but its line for each character above U+FFFF, which no PCF holds.
complaints() { printf '%s\n' "$1" | grep -v 'has encoding too large' || true; }
terminal=$1
cli=$2
checker=$3
screenshot=${4:-}
mode=${CELL_MODE:-narrow}
face=${CELL_FACE:-Baekmuk Gulim}
latin_face=${CELL_LATIN_FACE-DejaVu Sans Mono}
fallback_face=${CELL_FALLBACK_FACE:-}
read -r -a cli_args <<<"${CELL_CLI_ARGS:--s 12}"
family=Cell

skip() {
  echo "skipped: $*"
  exit 77
}

case $terminal in
  xterm | xterm-bold) tools=(xterm) ;;
  urxvt)
    tools=(urxvt)
    [ "$mode" = narrow ] || skip "rxvt-unicode takes its widths from the C library, ambiguous ones in one column"
    ;;
  foot)
    tools=(foot weston)
    [ "$mode" = narrow ] || skip "foot gives ambiguous characters one column only"
    ;;
  *)
    echo "unknown terminal $terminal"
    exit 2
    ;;
esac
for tool in "${tools[@]}" Xvfb xset bdftopcf mkfontdir fc-list; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
for f in "$face" ${latin_face:+"$latin_face"} ${fallback_face:+"$fallback_face"}; do
  fc-list "$f" family | grep -q . || skip "$f is not installed"
done
locale -a 2>/dev/null | grep -qix 'C.utf-\?8' || skip "no C.UTF-8 locale"

checks=(--cell-font)
make_args=(-f "$face" -n "$family" "${cli_args[@]}" --no-latin --unicode --ambiguous "$mode" -q)
[ -n "$latin_face" ] && make_args+=(--latin-face "$latin_face")
[ -n "$fallback_face" ] && make_args+=(--fallback-face "$fallback_face")
[ "$mode" = wide ] && checks+=(--wide)

if [ "$mode" = wide ]; then
  frame=$'┌─┬─┐\n│가│漢│\n└─┴─┘'
else
  frame=$'┌──┬──┐\n│가│AB│\n└──┴──┘'
fi
text=${CELL_TEXT:-"한글 ABC é ü ñ ‘a’ “b” … → 10° a·b 2×3
αβγ Ωω ЖЯж 「가」、。Ａ 漢字
$frame"}
[ -n "${CELL_MORE_TEXT:-}" ] && text+=$'\n'"$CELL_MORE_TEXT"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${CELL_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

# The value of a BDF keyword's first line (sed stops there: no pipe to break).
first_value() { sed -n "/^$1 /{s///p;q}" "$2"; }

# Writes the font (more options: bold) into $work/$1 and gives its path.
make_font() {
  local dir=$work/$1
  shift
  "$cli" "${make_args[@]}" "$@" -o "$dir" >/dev/null
  local bdf
  bdf=$(find "$dir" -name '*.bdf' -print -quit)
  [ -n "$bdf" ] || {
    echo "tarvik-cli wrote no Unicode font into $dir" >&2
    exit 1
  }
  printf '%s\n' "$bdf"
}
mkdir "$work/fonts"
add_to_fonts() {
  local pcf
  pcf="$work/fonts/$(basename "$1" .bdf)$2.pcf"
  if ! err=$(bdftopcf -o "$pcf" "$1" 2>&1) || [ -n "$(complaints "$err")" ]; then
    echo "bdftopcf: $err"
    exit 1
  fi
}
bdf=$(make_font normal)
add_to_fonts "$bdf" ""
name=$(first_value FONT "$bdf")
bold_args=()
if [ "$terminal" = xterm-bold ]; then
  bold_bdf=$(make_font bold -b)
  add_to_fonts "$bold_bdf" -bold
  bold_name=$(first_value FONT "$bold_bdf")
  [ "$bold_name" != "$name" ] || {
    echo "the bold font has the normal font's name $name"
    exit 1
  }
  # -fwb as well: without it xterm asks for a bold font of twice the average width for the
  # two-column characters, which the X server makes by stretching the bold font.
  bold_args=(-fb "$bold_name" -fwb "$bold_name")
  checks+=(--bold "$bold_bdf")
fi
mkfontdir "$work/fonts"

start_xvfb "$work" -screen 0 800x400x24 || exit 1
pids+=("$xvfb_pid")
# Our folder and the server's built-ins ("fixed" and the cursor font): no other font could
# stand in for a glyph of ours.
xset fp= "$work/fonts,built-ins"
xset fp rehash

title="tarvik-cell-$$"
# The window just holds the text (twice for bold) and the cursor's line below it.
lines=$(printf '%s\n' "$text" | wc -l)
[ "$terminal" = xterm-bold ] && lines=$((lines * 2))
geometry=50x$((lines + 1))
{
  printf '%s\n' "$text"
  [ "$terminal" = xterm-bold ] && printf '\033[1m%s\033[0m\n' "$text"
} >"$work/text"
show="cat '$work/text'; exec sleep infinity"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
case $terminal in
  xterm | xterm-bold)
    width_args=()
    [ "$mode" = wide ] && width_args=(-cjk_width)
    xterm -u8 "${width_args[@]}" -fn "$name" "${bold_args[@]}" -report-fonts -title "$title" -geometry "$geometry" \
      -fg black -bg white -b 4 +sb -e sh -c "$show" >"$work/report" 2>"$work/terminal.err" &
    ;;
  urxvt)
    # The X core font by its name: an "xft:" name would take the outline face instead.
    # -sbg: our line glyphs, not the box drawing rxvt-unicode draws itself by default.
    urxvt -fn "$name" -fb "$name" -sbg -title "$title" -geometry "$geometry" -fg black -bg white -b 4 +sb \
      -e sh -c "$show" >"$work/report" 2>"$work/terminal.err" &
    ;;
  foot)
    # The PCF through a fontconfig of our own: our folder alone, no rule that rejects
    # bitmap fonts (Debian's 70-no-bitmaps.conf), a cache in the scratch folder.
    printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
      "$work/fonts" "$work/fc-cache" >"$work/fonts.conf"
    export FONTCONFIG_FILE=$work/fonts.conf
    pixels=$(first_value PIXEL_SIZE "$bdf")
    fc_family=$(first_value FAMILY_NAME "$bdf" | tr -d '"')
    # box-drawings-uses-font-glyphs: our line glyphs, not the ones foot draws itself by default.
    printf '[main]\nfont=%s:pixelsize=%s\npad=0x0\nbox-drawings-uses-font-glyphs=yes\n[colors]\nforeground=000000\nbackground=ffffff\n' \
      "$fc_family" "$pixels" >"$work/foot.ini"
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    # The kiosk shell gives foot the whole output, without a desktop's panel.
    cell=$(first_value DWIDTH "$bdf" | cut -d' ' -f1)  # the space's
    # Twice the text's height at least: weston draws its pointer in the middle of the output.
    height=$((2 * (lines + 1) * pixels))
    ((height >= 128)) || height=128  # weston's smallest output
    weston --backend=x11-backend.so --use-pixman --width=$((50 * cell)) --height=$height \
      --socket=wayland-tarvik --idle-time=0 --shell=kiosk-shell.so >"$work/weston.log" 2>&1 &
    pids+=($!)
    wait_while_alive "${pids[-1]}" test -S "$work/runtime/wayland-tarvik" || true
    [ -S "$work/runtime/wayland-tarvik" ] || {
      echo "weston did not start"
      cat "$work/weston.log"
      exit 1
    }
    WAYLAND_DISPLAY=wayland-tarvik foot -c "$work/foot.ini" sh -c "$show" >"$work/report" 2>"$work/terminal.err" &
    title="Weston Compositor - screen0"
    checks+=(--anywhere)
    ;;
esac
pids+=($!)

status=0
"$checker" "${checks[@]}" "$title" "$bdf" "$text" $screenshot || status=1

# xterm says which fonts it loaded: the normal one (and the bold one) must be ours.
if [[ $terminal == xterm* ]]; then
  expect_slots=("fNorm:$name")
  [ "$terminal" = xterm-bold ] && expect_slots+=("fBold:$bold_name" "fWBold:$bold_name")
  for pair in "${expect_slots[@]}"; do
    slot=${pair%%:*}
    want=${pair#*:}
    loaded=$(sed -n "/^[[:space:]]*$slot: /{s///p;q}" "$work/report")
    if [ "$loaded" != "$want" ]; then
      echo "xterm's $slot font is \"$loaded\", not $want"
      status=1
    else
      echo "$slot: $loaded"
    fi
  done
fi
if [ $status -ne 0 ]; then
  echo "--- the terminal's report and errors"
  head -40 "$work/report"
  cat "$work/terminal.err"
fi
exit $status
