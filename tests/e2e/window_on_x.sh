#!/usr/bin/env bash
# The window under a real X server with a window manager, driven as a user would with
# xdotool: a private Xvfb, openbox, HOME an empty directory.
#  - the font dialog and the folder chooser are opened and closed;
#  - an output directory that cannot be written (/proc) makes the run fail: the error box
#    must stand above every window of the program, titled "Tarvik" and nothing more, and
#    one click must answer it; the progress window must then close with its own button;
#  - the progress window offers no maximise; its stop button ends a run, leaving only
#    whole fonts;
#  - after the window has closed, nothing has been written under HOME.
# Usage: window_on_x.sh TARVIK XGRAB [SCREENSHOT_DIR]
# Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
set -uo pipefail
tarvik=$1
xgrab=$2
shots=${3:-}
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  grab failure
  [ -s "$work/app.log" ] && { echo "--- window's output"; cat "$work/app.log"; }
  exit 1
}
grab() {
  local name=$1 window=${2:-}
  local out="$work/$name.png"
  [ -n "$shots" ] && out="$shots/$name.png"
  HOME="$work/tools" "$xgrab" "$out" $window 2>/dev/null && echo "picture: $out"
}
# Waits up to 10 s for a visible window whose title matches; prints its id.
wait_window() {
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# Clicks at a point of the font page, in the page's own coordinates (the documented
# layout): the page starts 2 pixels right and 70 down from the window's corner.
click_page() { xdotool mousemove --window "$main" $(($1 + 2)) $(($2 + 70)) click 1; }
# Clicks at a point counted from a window's bottom-right corner.
click_from_corner() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH - $2)) $((HEIGHT - $3)) click 1
}
title_of() { xprop -id "$1" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }

mkdir -p "$work/home" "$work/tools" "$work/runtime" && chmod 700 "$work/runtime"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
HOME="$work/tools" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

(cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
  HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$tarvik" >"$work/app.log" 2>&1) &
app=$!
pids+=($app)
main=$(wait_window '^Tarvik 0\.1판$') || fail "the main window did not appear"
sleep 1
grab main-window "$main"

for page in 1 2; do   # the inspector and the about page, for the pictures
  xdotool mousemove --window "$main" $((80 + 100 * page)) 58 click 1
  sleep 0.7
  [ -n "$shots" ] && grab "page-$page" "$main"
done
xdotool mousemove --window "$main" 40 58 click 1
sleep 0.3

# The font dialog, cancelled.
click_page 500 36
fontdlg=$(wait_window '^글꼴 선택$') || fail "the font dialog did not open (or its title is not Korean)"
grab font-dialog "$fontdlg"
xdotool key Escape
gone '^글꼴 선택$' || fail "Escape did not close the font dialog"

# A run stopped part-way: Hangul as well (its warning answered), into a fresh folder.
mkdir -p "$work/out"
click_page 450 120
warning=$(wait_window '^Tarvik$') || fail "no Hangul warning"
xdotool key Return
gone '^Tarvik$' || fail "Enter did not answer the Hangul warning"
click_page 500 156
wait_window '^BDF 파일의 저장 경로 선택$' >/dev/null || fail "the folder chooser did not open with its own title"
xdotool type --delay 20 "$work/out"
xdotool key Return
gone '^BDF 파일의 저장 경로 선택$' || fail "the folder chooser did not take $work/out"
click_page 500 208
wait_window '^확인$' >/dev/null || fail "no confirmation box titled exactly 확인"
xdotool key Return
progress=$(wait_window '^BDF를 생성하는 중') || fail "no progress window"
sleep 2
grab progress-running "$progress"
click_from_corner "$progress" 48 19   # 중지
wait_window '^중지되었습니다$' >/dev/null || fail "the stop button did not stop the run"
sleep 0.5
grab progress-stopped "$progress"
click_from_corner "$progress" 48 19   # 확인
gone '^중지되었습니다$' || fail "the stopped run's window did not close"
for _ in $(seq 50); do ls "$work/out"/*_body.bdf >/dev/null 2>&1 || break; sleep 0.1; done
ls "$work/out"/*_body.bdf >/dev/null 2>&1 && fail "pieces left after the stop: $(ls "$work/out")"
for font in "$work/out"/*.bdf; do
  [ -e "$font" ] || continue
  [ "$(tail -n1 "$font")" = ENDFONT ] || fail "$font is not a whole font"
done
echo "stopped run left: $(ls "$work/out" | tr '\n' ' ')"

# The folder chooser: /proc, where no file can be made.
click_page 500 156
chooser=$(wait_window '^BDF 파일의 저장 경로 선택$') || fail "the folder chooser did not open with its own title"
xdotool type --delay 30 /proc
xdotool key Return
gone '^BDF 파일의 저장 경로 선택$' || fail "the folder chooser did not take /proc"

# Generate; the confirmation box is titled exactly "확인"; Enter answers Yes.
click_page 500 208
confirm=$(wait_window '^확인$') || fail "no confirmation box titled exactly 확인"
xdotool key Return
gone '^확인$' || fail "Enter did not answer the confirmation"

errbox=$(wait_window '^Tarvik$') || fail "no error box titled exactly Tarvik"
# After the error the progress window no longer says it is generating.
progress=$(wait_window '^BDF를 생성하지 못했습니다$') || fail "no progress window titled for the failure"
sleep 0.5
grab after-error
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,//g')
top=$(for w in $stacking; do echo $((w)); done | tail -n1)
[ "$top" = "$((errbox))" ] || fail "the error box is not the top window (stacking: $stacking, box $errbox)"
[ "$(title_of "$errbox")" = "Tarvik" ] || fail "error box title: $(title_of "$errbox")"
if xprop -id "$progress" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; then
  fail "the progress window can be maximised"
fi

# One click on the box's button (Qt places it 52 px from the right, 24 from the bottom).
click_from_corner "$errbox" 52 24
gone '^Tarvik$' || fail "one click did not answer the error box"
# The progress window's own 확인 button works now and closes it.
click_from_corner "$progress" 48 19
gone '^BDF를 생성하지 못했습니다$' || fail "the progress window's button did not close it"

# Close the main window the way the window manager does (Alt+F4 in openbox).
xdotool windowactivate --sync "$main" key alt+F4
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the window did not close"

left=$(find "$work/home" -mindepth 1)
[ -z "$left" ] || fail "written under HOME: $left"
echo "error box on top and answered with one click; nothing written under HOME"
