#!/usr/bin/env bash
# The window under a real X server with a window manager, driven as a user would with
# xdotool: a private Xvfb, openbox, HOME an empty directory.
#  - the font dialog and the folder chooser are opened and closed (the output directory is the
#    window's default, ~/Tarvik, a link the test points where it wants);
#  - a run of the Latin and the Hangul font is held before its third font (the test hold,
#    TARVIK_TEST_HOLD) and stopped there with the progress window's stop button: the two
#    finished fonts stay, joined and whole, and nothing else;
#  - an output directory that cannot be written (/proc/PID) makes the run fail: the error box
#    must stand above every window of the program, titled "Tarvik" and nothing more, and
#    one click must answer it; the progress window must then close with its own button;
#  - the progress window offers no maximise;
#  - after the window has closed, nothing has been written under HOME.
# Nothing waits a fixed time: every step waits, up to a deadline, for what it needs (a window
# by its title, a size the window manager has given, a file). A control is clicked where the
# page's layout (src/app/FontSetupPage.cpp, ProgressForm.cpp) puts it, once the window state
# says it is there (the progress window's corner holds "중지" only while its title says that a
# run goes on, and "확인" once the title says that it has ended), and what a click did is
# checked by its result (the dialog it opens, the files the run writes).
# Usage: window_on_x.sh TARVIK XGRAB [SCREENSHOT_DIR]
# Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
tarvik=$1
xgrab=$2
shots=${3:-}
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
pids=()
keep=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  if [ -n "$keep" ]; then echo "kept for a look: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  keep=1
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
# A picture for the documentation, taken once two grabs in a row are the same (the window has
# finished drawing); nothing without a screenshot directory.
picture() {
  [ -n "$shots" ] || return 0
  local name=$1 window=${2:-}
  for _ in $(seq 100); do
    HOME="$work/tools" "$xgrab" "$work/a.png" $window 2>/dev/null
    HOME="$work/tools" "$xgrab" "$work/b.png" $window 2>/dev/null
    cmp -s "$work/a.png" "$work/b.png" && break
  done
  cp "$work/b.png" "$shots/$name.png" && echo "picture: $shots/$name.png"
}
# Polls `condition` until it holds, for up to 30 s (a deadline, not a wait for something to
# happen: a loaded machine only makes it take longer).
until_true() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
not_visible() { ! visible "$1"; }
# Waits for a visible window whose title matches; prints its id.
wait_window() {
  until_true visible "$1" || return 1
  xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1
}
gone() { until_true not_visible "$1"; }
# Whether the main window is the active one again: after a modal dialog closes, the window
# takes clicks only once Qt has given it back its activation.
main_active() { [ "$(($(xdotool getactivewindow 2>/dev/null || echo 0)))" = "$((main))" ]; }
title_of() { xprop -id "$1" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }
# Clicks at a point of the font page, in the page's own coordinates (FontSetupPage.cpp): the
# page starts 2 pixels right and 70 down from the window's corner (the title strip and the
# tab bar, whose tabs are 30 pixels high).
click_page() { xdotool mousemove --window "$main" $(($1 + 2)) $(($2 + 70)) click 1; }
# Whether a window of fixed size (minimum = maximum in its size hints) has been given that
# size: after a window changes its size, its title can be seen before the window manager
# has resized it.
sized_as_hinted() {
  local min
  min=$(xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p')
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ -n "$min" ] && [ "$min" = "${WIDTH}x$HEIGHT" ]
}
# Clicks at a point counted from a window's bottom-right corner.
click_from_corner() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH - $2)) $((HEIGHT - $3)) click 1
}
# The progress window's button in its bottom-right corner (ProgressForm.cpp: 81 x 25, 6 from
# the right edge and 7 from the bottom): "중지" while the run goes on, "확인" once it has ended.
click_progress_button() {
  until_true sized_as_hinted "$1" || fail "the progress window was not given the size it asks for"
  click_from_corner "$1" 46 19
}
no_pieces() { ! ls "$1"/*.part "$1"/a.bat >/dev/null 2>&1; }

mkdir -p "$work/home" "$work/tools" "$work/runtime" && chmod 700 "$work/runtime"
start_xvfb "$work" -screen 0 1024x768x24 || exit 1
pids+=("$xvfb_pid")
start_openbox "$work" || exit 1
pids+=("$openbox_pid")

# The run is held before its third font while this file exists.
hold="$work/hold"
touch "$hold"
mkdir -p "$work/out" && ln -s "$work/out" "$work/home/Tarvik"
(cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
  HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb TARVIK_TEST_HOLD="3:$hold" \
  "$tarvik" >"$work/app.log" 2>&1) &
app=$!
pids+=($app)
main=$(wait_window '^Tarvik 0\.1판$') || fail "the main window did not appear"
picture main-window "$main"

if [ -n "$shots" ]; then
  for page in 1 2; do   # the inspector and the about page, for the pictures
    xdotool mousemove --window "$main" $((80 + 100 * page)) 58 click 1
    picture "page-$page" "$main"
  done
  xdotool mousemove --window "$main" 40 58 click 1
fi

# The font dialog ("글꼴 선택하기", 440, 16, 121 x 41), cancelled.
click_page 500 36
fontdlg=$(wait_window '^글꼴 선택$') || fail "the font dialog did not open (or its title is not Korean)"
picture font-dialog "$fontdlg"
xdotool key Escape
gone '^글꼴 선택$' || fail "Escape did not close the font dialog"
until_true main_active || fail "the main window was not active again after the font dialog"

# The folder chooser ("BDF 저장 경로(D)", 440, 136, 121 x 41), cancelled. Nothing is typed into
# it: its name field's completion list, filled from the file system on a thread of its own,
# opens under the typing at moments of its own and takes keys. The output directory is the
# window's default, ~/Tarvik, here a link to the directory the test wants.
click_page 500 156
wait_window '^BDF 파일의 저장 경로 선택$' >/dev/null || fail "the folder chooser did not open with its own title"
xdotool key Escape
gone '^BDF 파일의 저장 경로 선택$' || fail "Escape did not close the folder chooser"

# A run stopped part-way: Hangul as well ("한글 글꼴 생성하기", 440, 99, 135 x 17; its warning
# answered).
click_page 480 107
warning=$(wait_window '^Tarvik$') || fail "no Hangul warning"
xdotool key Return
gone '^Tarvik$' || fail "Enter did not answer the Hangul warning"
# "BDF 생성(Go!)", 440, 184, 121 x 49.
click_page 500 208
wait_window '^확인$' >/dev/null || fail "no confirmation box titled exactly 확인"
xdotool key Return
progress=$(wait_window '^BDF를 생성하는 중') || fail "no progress window"
until_true test -e "$hold.held" || fail "the run did not reach the test hold before its third font"
[ "$(title_of "$progress")" = "BDF를 생성하는 중..." ] ||
  fail "the held run's window is titled \"$(title_of "$progress")\", not as running"
picture progress-running "$progress"
click_progress_button "$progress"   # 중지
if ! wait_window '^중지되었습니다$' >/dev/null; then
  title=$(title_of "$progress")
  [ "$title" = "이젠 끝났다구!" ] && fail "the run finished before the stop (the test hold did not hold it)"
  fail "the stop button did not stop the run (the progress window is titled \"$title\")"
fi
rm -f "$hold"
picture progress-stopped "$progress"
click_progress_button "$progress"   # 확인
gone '^중지되었습니다$' || fail "the stopped run's window did not close"
until_true no_pieces "$work/out" || fail "pieces left after the stop: $(ls "$work/out")"
# The Latin and the Hangul font of the first size were finished before the hold: they stay,
# joined; the Unicode font would mean the wrong box was checked.
left=$(cd "$work/out" && ls | tr '\n' ' ')
[ "$left" = "gulim9e.bdf gulim9h.bdf " ] || fail "the stopped run left \"$left\", not gulim9e.bdf gulim9h.bdf"
for font in "$work/out"/*.bdf; do
  [ "$(tail -n1 "$font")" = ENDFONT ] || fail "$font is not a whole font"
done
echo "stopped run left: $left"

# Into this script's own directory of /proc, where no file can be made, even by root (/proc
# itself would be shared with every other run of this test, and a run takes a lock on its
# output directory).
ln -sfn "/proc/$$" "$work/home/Tarvik"

# Generate; the confirmation box is titled exactly "확인"; Enter answers Yes.
click_page 500 208
confirm=$(wait_window '^확인$') || fail "no confirmation box titled exactly 확인"
xdotool key Return
gone '^확인$' || fail "Enter did not answer the confirmation"

errbox=$(wait_window '^Tarvik$') || fail "no error box titled exactly Tarvik"
# After the error the progress window no longer says it is generating.
progress=$(wait_window '^BDF를 생성하지 못했습니다$') || fail "no progress window titled for the failure"
picture after-error
top_window() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/\n/g' | tail -n1; }
box_on_top() { [ "$(($(top_window)))" = "$((errbox))" ]; }
until_true box_on_top ||
  fail "the error box is not the top window (stacking: $(xprop -root _NET_CLIENT_LIST_STACKING), box $errbox)"
[ "$(title_of "$errbox")" = "Tarvik" ] || fail "error box title: $(title_of "$errbox")"
if xprop -id "$progress" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; then
  fail "the progress window can be maximised"
fi

# One click on the box's button (Qt places it 52 px from the right, 24 from the bottom).
click_from_corner "$errbox" 52 24
gone '^Tarvik$' || fail "one click did not answer the error box"
# The progress window's own 확인 button works now and closes it.
click_progress_button "$progress"
gone '^BDF를 생성하지 못했습니다$' || fail "the progress window's button did not close it"

# Close the main window the way the window manager does (Alt+F4 in openbox).
xdotool windowactivate --sync "$main" key alt+F4
app_ended() { ! kill -0 "$app" 2>/dev/null; }
until_true app_ended || fail "the window did not close"

left=$(find "$work/home" -mindepth 1 ! -path "$work/home/Tarvik")
[ -z "$left" ] && [ "$(readlink "$work/home/Tarvik")" = "/proc/$$" ] || fail "written under HOME: $left"
echo "error box on top and answered with one click; nothing written under HOME"
