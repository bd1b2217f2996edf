#!/usr/bin/env bash
# The window on small screens, under a private Xvfb with openbox: on a 1024 x 600 screen,
# and with QT_SCALE_FACTOR=2 on a 1280 x 1024 screen, the whole window, frame and title bar
# included, lies within the screen (its page scrolls inside it; which controls the scrolling
# reaches is checked by the layout tests under Qt's offscreen platform).
# Usage: window_small_screens_on_x.sh TARVIK XGRAB [SCREENSHOT_DIR]
# Exits 77 (skipped) when Xvfb, openbox, xdotool, xprop or xwininfo is missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
tarvik=$1
xgrab=$2
shots=${3:-}
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/app.log" ] && { echo "--- window's output"; cat "$work/app.log"; }
  exit 1
}
# The main window's id, once it is mapped with its frame (openbox sets _NET_FRAME_EXTENTS).
main_window() {
  local id
  for _ in $(seq 150); do  # a first start in an empty HOME may build fontconfig's cache
    for id in $(xdotool search --onlyvisible --class tarvik 2>/dev/null); do
      if xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '"Tarvik 0\.1판"' &&
        xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}
# Prints "left top right bottom" of the window's frame on the screen.
frame_of() {
  local id=$1 x y w h l r t b
  x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

check_screen() {
  local size=$1 scale=$2 name=$3
  start_xvfb "$work" -screen 0 "${size}x24" || fail "Xvfb did not start"
  pids+=("$xvfb_pid")
  : >"$work/display"
  mkdir -p "$work/tools" "$work/home"
  start_openbox "$work" || fail "openbox did not start"
  pids+=("$openbox_pid")
  (cd "$work" && exec env HOME="$work/home" LANG=ko_KR.UTF-8 QT_SCALE_FACTOR="$scale" QT_QPA_PLATFORM=xcb \
    "$tarvik" >"$work/app.log" 2>&1) &
  pids+=($!)
  local main
  main=$(main_window) || fail "no main window on $size at scale $scale: $(for id in $(xdotool search --name . 2>/dev/null); do xprop -id "$id" _NET_WM_NAME WM_STATE _NET_WM_STATE 2>&1 | tr '\n' ' '; xwininfo -id "$id" | grep -E 'Map State|Width|Height' | tr '\n' ' '; echo; done)"
  # The window takes its size as it is shown; wait until two readings agree.
  local frame previous=
  for _ in $(seq 50); do
    frame=$(frame_of "$main")
    [ "$frame" = "$previous" ] && break
    previous=$frame
    sleep 0.1
  done
  read -r left top right bottom <<<"$frame"
  local width=${size%x*} height=${size#*x}
  echo "$size at scale $scale: frame from ($left, $top) to ($right, $bottom)"
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$width" ] && [ "$bottom" -le "$height" ] ||
    fail "the window ($left,$top)-($right,$bottom) does not fit the $size screen at scale $scale"
  [ -n "$shots" ] && HOME="$work/tools" "$xgrab" "$shots/$name.png" 2>/dev/null && echo "picture: $shots/$name.png"
  stop_all
}

check_screen 1024x600 1 window-1024x600
check_screen 1280x1024 2 window-scale-2
exit 0
