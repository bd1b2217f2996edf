#!/usr/bin/env bash
# The installed family in the programs that read it through fontconfig, in a scratch home and a
# private Xvfb: tarvik-cli --install of NanumGothicCoding at 12 pt (16 px), the regular and the
# bold in two runs, then one program:
#   vte         a VTE terminal (sakura, else xfce4-terminal) with "Tarvik NAME 16px": a box frame
#               of several rows, the rows one cell height apart, no gap in its "│"
#   pango-view  the same frame, drawn into a PNG file
#   urxvt-bold  rxvt-unicode with xft:Tarvik NAME:pixelsize=16 and its :bold: a text (ASCII,
#               Hangul, box drawing and blocks) and the same text in bold, pixel for pixel as
#               the regular and the bold BDF fonts
#   foot-bold   foot (in weston's X11 back end) with font=Tarvik NAME:pixelsize=16, its bold the
#               family's Bold as foot finds it: the same, pixel for pixel
#   kitty, alacritty   the TrueType font "Tarvik NAME 16px Outline" at 12 pt (16 px at 96 dpi),
#               OpenGL through Mesa's software renderer: the text pixel for pixel as the BDF
#
#   qt-bold     a Qt window (qt_text_window) with QFont("Tarvik NAME") at 16 px, lines spaced by
#               QFontMetrics::height(), then setBold(true): both pixel for pixel as the BDF fonts
#
# Usage: installed_fonts_in_programs.sh PROGRAM TARVIK_CLI FRAME_ROWS_CHECK TERMINAL_CELL_CHECK
#          QT_TEXT_WINDOW [SCREENSHOT.png]
# Exit 0 passed, 1 failed, 77 skipped (a program or the face missing here, or a program that
# cannot start under Xvfb: its reason is printed).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
program=$1
cli=$2
frame_check=$3
cell_check=$4
qt_window=$5
screenshot=${6:-}
face=NanumGothicCoding
family="Tarvik $face"

skip() {
  echo "skipped: $*"
  exit 77
}
case $program in
  vte)
    if command -v sakura >/dev/null; then
      tools=(sakura)
    else
      tools=(xfce4-terminal)
    fi
    ;;
  pango-view) tools=(pango-view) ;;
  urxvt-bold) tools=(urxvt) ;;
  foot-bold) tools=(foot weston) ;;
  qt-bold) tools=("$qt_window") ;;
  kitty | alacritty) tools=("$program") ;;
  *)
    echo "unknown program $program"
    exit 2
    ;;
esac
for tool in "${tools[@]}" Xvfb fc-list; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
fc-list "$face" family | grep -q . || skip "$face is not installed"
locale -a 2>/dev/null | grep -qix 'C.utf-\?8' || skip "no C.UTF-8 locale"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

"$cli" -q -f "$face" -s 12 --install -o "$work/regular" >/dev/null
"$cli" -q -f "$face" -s 12 -b --install -o "$work/bold" >/dev/null
bdf=$work/regular/${face}12u.bdf
bold_bdf=$work/bold/${face}12ub.bdf
for f in "$bdf" "$bold_bdf"; do [ -f "$f" ] || { echo "tarvik-cli wrote no $f"; exit 1; }; done
pixels=$(sed -n '/^PIXEL_SIZE /{s///p;q}' "$bdf")
[ "$pixels" = 16 ] || { echo "the 12 pt font is $pixels pixels, not 16"; exit 1; }
# Both styles installed, each under the family, beside the TrueType font of the size.
for style in Regular Bold; do
  fc-list "$family:style=$style" file | grep -q "${face}12u.*\.otb" || { echo "fc-list has no $family $style"; exit 1; }
  fc-list "$family 16px Outline:style=$style" file | grep -q '\.ttf' || { echo "fc-list has no $family 16px Outline $style"; exit 1; }
done

frame=$'┌──┬──┐\n│가│AB│\n│가│AB│\n│가│AB│\n└──┴──┘'
text=$'한글 ABC abc 0123 가나다\n똠방각하 xyz'
printf '%s\n' "$frame" >"$work/frame"

if [ "$program" = pango-view ]; then
  pango-view --font="$family ${pixels}px" --dpi=96 --margin=8 --foreground=black --background=white \
    -q -o "$work/frame.png" "$work/frame" 2>"$work/pango.err" || { cat "$work/pango.err"; exit 1; }
  status=0
  "$frame_check" --png "$work/frame.png" "$bdf" || status=1
  [ -z "$screenshot" ] || cp "$work/frame.png" "$screenshot"
  exit $status
fi

start_xvfb "$work" -dpi 96 -screen 0 800x400x24 || exit 1
pids+=("$xvfb_pid")
title="tarvik-installed-$$"
status=0
case $program in
  vte)
    show="cat '$work/frame'; exec sleep infinity"
    if [ "${tools[0]}" = sakura ]; then
      sakura -f "$family ${pixels}px" -t "$title" -c 30 -r 8 -x "sh -c \"$show\"" >"$work/terminal.err" 2>&1 &
    else
      xfce4-terminal --disable-server --font="$family ${pixels}px" --title="$title" --geometry=30x8 \
        -x sh -c "$show" >"$work/terminal.err" 2>&1 &
    fi
    pids+=($!)
    "$frame_check" "$title" "$bdf" $screenshot || status=1
    ;;
  urxvt-bold)
    # With box drawing too: rxvt-unicode takes each character from the first font that has it
    # within the cell, so every kind of glyph is asked of the font.
    text+=$'\n┌─┬─┐│█▀'
    printf '%s\n\033[1m%s\033[0m\n' "$text" "$text" >"$work/text"
    # -sbg: the font's block and line glyphs, not the ones rxvt-unicode draws itself.
    urxvt -fn "xft:$family:pixelsize=$pixels" -fb "xft:$family:pixelsize=$pixels:bold" -sbg -title "$title" \
      -geometry 40x8 -fg black -bg white -b 4 +sb -e sh -c "cat '$work/text'; exec sleep infinity" \
      >"$work/terminal.err" 2>&1 &
    pids+=($!)
    "$cell_check" --cell-font --bold "$bold_bdf" "$title" "$bdf" "$text" $screenshot || status=1
    ;;
  foot-bold)
    printf '%s\n\033[1m%s\033[0m\n' "$text" "$text" >"$work/text"
    # box-drawings-uses-font-glyphs: the font's line and block glyphs, not foot's own.
    printf '[main]\nfont=%s:pixelsize=%s\npad=0x0\nbox-drawings-uses-font-glyphs=yes\n[colors]\nforeground=000000\nbackground=ffffff\n' \
      "$family" "$pixels" >"$work/foot.ini"
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    cell=$(sed -n '/^DWIDTH /{s///p;q}' "$bdf" | cut -d' ' -f1)
    # Twice the text's height at least: weston draws its pointer in the middle of the output.
    weston --backend=x11-backend.so --use-pixman --width=$((30 * cell)) --height=$((10 * 2 * pixels)) \
      --socket=wayland-tarvik --idle-time=0 --shell=kiosk-shell.so >"$work/weston.log" 2>&1 &
    pids+=($!)
    wait_while_alive "${pids[-1]}" test -S "$work/runtime/wayland-tarvik" || true
    [ -S "$work/runtime/wayland-tarvik" ] || { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
    WAYLAND_DISPLAY=wayland-tarvik foot -c "$work/foot.ini" sh -c "cat '$work/text'; exec sleep infinity" \
      >"$work/terminal.err" 2>&1 &
    pids+=($!)
    "$cell_check" --cell-font --anywhere --bold "$bold_bdf" "Weston Compositor - screen0" "$bdf" "$text" \
      $screenshot || status=1
    ;;
  qt-bold)
    QT_QPA_PLATFORM=xcb "$qt_window" "$title" "$family" "$pixels" "$text" >"$work/terminal.err" 2>&1 &
    pids+=($!)
    "$cell_check" --cell-font --bold "$bold_bdf" "$title" "$bdf" "$text" $screenshot || status=1
    ;;
  kitty | alacritty)
    export LIBGL_ALWAYS_SOFTWARE=1
    printf '%s\n' "$text" >"$work/text"
    show=(sh -c "cat '$work/text'; exec sleep infinity")
    ttf_family="$family ${pixels}px Outline"
    if [ "$program" = kitty ]; then
      # Xft.dpi is what kitty scales points by: 12 pt is then 16 px.
      printf 'Xft.dpi: 96\n' | xrdb -merge 2>/dev/null || true
      kitty --config NONE -o "font_family=$ttf_family" -o font_size=12 -o foreground=#000000 \
        -o background=#ffffff -o window_padding_width=0 -o cursor_blink_interval=0 \
        --title "$title" "${show[@]}" >"$work/terminal.err" 2>&1 &
    else
      alacritty -o "font.normal.family=\"$ttf_family\"" -o font.size=12 -o window.dimensions.columns=40 -o window.dimensions.lines=6 \
        -o 'colors.primary.foreground="#000000"' -o 'colors.primary.background="#ffffff"' \
        -t "$title" -e "${show[@]}" >"$work/terminal.err" 2>&1 &
    fi
    pid=$!
    pids+=("$pid")
    if ! "$cell_check" --anywhere "$title" "$bdf" "$text" $screenshot 2>"$work/check.err"; then
      # A terminal that could not make its OpenGL context here has gone by now.
      if ! kill -0 "$pid" 2>/dev/null; then
        skip "$program did not start under Xvfb: $(head -c 600 "$work/terminal.err")"
      fi
      cat "$work/check.err"
      status=1
    fi
    ;;
esac
if [ $status -ne 0 ]; then
  echo "--- the program's messages"
  head -40 "$work/terminal.err"
fi
exit $status
