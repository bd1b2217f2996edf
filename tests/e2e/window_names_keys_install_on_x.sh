#!/usr/bin/env bash
# The window under a real X server with a window manager (a private Xvfb, openbox, HOME an
# empty directory, LANG=ko_KR.UTF-8), driven from the keyboard as a user would with xdotool:
#  - Tab from 글꼴명 reaches the size boxes and the kinds in the page's reading order,
#    mnemonics open the choosers (Alt+D, Alt+O) and start the run (Alt+G), Return answers
#    the confirmation, Escape closes the completion notice;
#  - every XLFD name copied (Ctrl+A, Ctrl+C) from the progress list is found by xlsfonts
#    once the fonts written are on the X server's font path;
#  - "내 글꼴로 설치" of a run of 8 to 72 points, three kinds: the install runs off the
#    window's thread (the progress window's pictures change while it runs), and 중지 stops a
#    second install with the first one whole. The second install is held before its first
#    font by the program's test-only gate (TARVIK_TEST_HOLD_INSTALL names a file; the
#    install waits while it exists or until stopped), so that the stop never races its end.
# Usage: window_names_keys_install_on_x.sh TARVIK XGRAB XPASTE [SCREENSHOT_DIR]
# Exits 77 (skipped) when a tool is missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
tarvik=$1
xgrab=$2
xpaste=$3
shots=${4:-}
for tool in Xvfb openbox xdotool xprop xlsfonts xset bdftopcf mkfontdir; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
face=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$face" ] || { echo "$face not installed: skipped"; exit 77; }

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
# The program's visible windows whose title (_NET_WM_NAME, UTF-8: xdotool's own name search
# does not match Korean titles) matches the extended regular expression $1, newest last.
windows_titled() {
  local id
  for id in $(xdotool search --onlyvisible --class tarvik 2>/dev/null); do
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' |
      grep -Eq "$1" && echo "$id"
  done
}
# Polls (up to $2 tenths of a second, 100 by default) for a visible window whose title
# matches; prints its id.
wait_window() {
  for _ in $(seq "${2:-100}"); do
    id=$(windows_titled "$1" | tail -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {
  for _ in $(seq 100); do
    [ -z "$(windows_titled "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}
# The focused window's title: where the keyboard's input goes.
focused_title() {
  xprop -id "$(xdotool getwindowfocus 2>/dev/null)" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p'
}
# Clicks at a point of the font page, in the page's coordinates: the page starts 2 pixels
# right and 70 down from the window's corner.
click_page() { xdotool mousemove --window "$main" $(($1 + 2)) $(($2 + 70)) click 1; }
# Clicks at a point counted from a window's bottom-right corner.
click_from_corner() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH - $2)) $((HEIGHT - $3)) click 1
}
key() { xdotool key --clearmodifiers "$@"; }
# Waits for the join: no working half left in the folder.
joined() {
  for _ in $(seq 600); do
    ls "$1"/*.part >/dev/null 2>&1 || ls "$1"/a.bat >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

mkdir -p "$work/home" "$work/tools" "$work/runtime" && chmod 700 "$work/runtime"
start_xvfb "$work" -screen 0 1024x768x24 || exit 1
pids+=("$xvfb_pid")
start_openbox "$work" || exit 1
pids+=("$openbox_pid")

(cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
  LANG=ko_KR.UTF-8 LANGUAGE=ko HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  TARVIK_TEST_HOLD_INSTALL="$work/hold" QT_QPA_PLATFORM=xcb "$tarvik" >"$work/app.log" 2>&1) &
app=$!
pids+=($app)
main=$(wait_window '^Tarvik 0\.1판$' 900) ||
  fail "the main window did not appear; the program: $(command -v gdb >/dev/null && gdb -p "$app" -batch -ex 'thread apply all bt 12' 2>/dev/null | grep '^#' | head -60); windows: $(for id in $(xdotool search --name . 2>/dev/null); do xprop -id "$id" WM_CLASS _NET_WM_NAME WM_STATE 2>&1 | tr '\n' ' '; echo; done)"

main_has_focus() { [ "$(focused_title)" = "Tarvik 0.1판" ]; }
wait_while_alive "$app" main_has_focus || fail "the main window never had the focus"

# ---- 8 to 72 points, three kinds, installed; a second install held, repainting, stopped ----
mkdir -p "$work/big"
click_page 100 35
key alt+d
wait_window '^BDF 파일의 저장 경로 선택$' >/dev/null || fail "Alt+D did not open the folder chooser"
xdotool type --delay 20 "$work/big"
key Return
gone '^BDF 파일의 저장 경로 선택$' || fail "the folder chooser did not take $work/big"
# Tab from 글꼴명: 크기, 최소, 최대, 인코딩, 가, 가, ASCII, 힌팅, 글꼴 선택하기, 고정폭,
# 영문, 한글, 유니코드. The range by the arrow keys: 8 to 72 points.
click_page 100 35
key Tab Tab Down Tab
key --repeat 53 --delay 5 Up
key Tab Tab Tab Tab Tab Tab Tab Tab Tab space   # 최대 -> 한글
wait_window '^Tarvik$' >/dev/null || fail "Tab did not reach 한글 글꼴 생성하기 (no Hangul warning)"
key Return
gone '^Tarvik$' || fail "Return did not close the Hangul warning"
key Tab space                                    # 유니코드
wait_window '^Tarvik$' >/dev/null || fail "Tab did not reach 유니코드 글꼴 생성하기 (no Hangul warning)"
key Escape
gone '^Tarvik$' || fail "Escape did not close the Hangul warning"
grab keyboard-font-page "$main"
key alt+g
wait_window '^확인$' >/dev/null || fail "Alt+G did not start a run"
key Return
progress=$(wait_window '^BDF를 생성하는 중') || fail "no progress window"
wait_window '^이젠 끝났다구!$' 3000 >/dev/null || fail "the run of 8 to 72 points did not end"
joined "$work/big" || fail "the big run was not joined"
made=$(ls "$work/big"/*.bdf | wc -l)
[ "$made" -eq 195 ] || fail "the run of 8 to 72 points, three kinds, made $made fonts, not 195"
click_from_corner "$progress" 150 19   # 내 글꼴로 설치
wait_window '^글꼴을 설치하는 중' >/dev/null || fail "the install did not show itself in the progress window"
result=$(wait_window '^Tarvik$' 1200) || fail "the first install did not end"
grab install-done "$result"
key Return
gone '^Tarvik$' || fail "Return did not close the install's result"
installed="$work/home/.local/share/fonts/tarvik"
[ -d "$installed" ] || fail "nothing installed under $installed"
(cd "$installed" && find . -type f -exec sha256sum {} + | sort) >"$work/before"

touch "$work/hold"
progress=$(windows_titled '^설치하였습니다$' | tail -n1)
[ -n "$progress" ] || fail "the progress window did not say the install was done"
click_from_corner "$progress" 150 19
wait_window '^글꼴을 설치하는 중' >/dev/null || fail "the second install did not start"
HOME="$work/tools" "$xgrab" "$work/busy-0.png" "$progress" 2>/dev/null
changed=
for i in $(seq 100); do
  HOME="$work/tools" "$xgrab" "$work/busy-$i.png" "$progress" 2>/dev/null
  cmp -s "$work/busy-0.png" "$work/busy-$i.png" || { changed=$i; break; }
  sleep 0.1
done
[ -n "$changed" ] || fail "the progress window never repainted while the install ran"
[ -n "$shots" ] && cp "$work/busy-$changed.png" "$shots/install-running.png"
echo "the progress window repainted during the install (picture $changed)"
click_from_corner "$progress" 48 19    # 중지
wait_window '^설치를 중지하였습니다$' >/dev/null || fail "중지 did not stop the install"
grab install-stopped "$progress"
rm -f "$work/hold"
(cd "$installed" && find . -type f -exec sha256sum {} + | sort) >"$work/after"
cmp -s "$work/before" "$work/after" || fail "the stopped install changed the first: $(diff "$work/before" "$work/after" | head)"
key Escape
gone '^설치를 중지하였습니다$' || fail "Escape did not close the stopped notice"
echo "the stopped install left the first whole ($(wc -l <"$work/before") files)"
# ---- DejaVu Sans from its file, 9 to 19 points, Latin and Unicode ----
mkdir -p "$work/out"
click_page 100 35                      # 글꼴명
key alt+d                              # BDF 저장 경로(&D)
wait_window '^BDF 파일의 저장 경로 선택$' >/dev/null || fail "Alt+D did not open the folder chooser"
xdotool type --delay 20 "$work/out"
key Return
gone '^BDF 파일의 저장 경로 선택$' || fail "the folder chooser did not take $work/out"
key alt+o                              # 글꼴 파일 열기(&O)
wait_window '^BDF로 만들 글꼴 파일 선택$' >/dev/null || fail "Alt+O did not open the font file chooser"
xdotool type --delay 20 "$face"
key Return
gone '^BDF로 만들 글꼴 파일 선택$' || fail "the font file chooser did not take $face"
# Back to 9 to 19 points, Latin and Unicode (the Hangul box unchecked: the face has none).
click_page 100 35
key Tab Tab Up Tab
key --repeat 53 --delay 5 Down
key Tab Tab Tab Tab Tab Tab Tab Tab Tab space   # 최대 -> 한글
key alt+g                              # BDF 생성(&Go!)
wait_window '^확인$' >/dev/null || fail "Alt+G did not start a run (no confirmation)"
key Return
progress=$(wait_window '^BDF를 생성하는 중') || fail "no progress window"
wait_window '^이젠 끝났다구!$' 600 >/dev/null || fail "the run did not end"
grab progress-names "$progress"
# Copy the list as a user would: click in it, select all, copy.
eval "$(xdotool getwindowgeometry --shell "$progress")"
xdotool mousemove --window "$progress" $((WIDTH / 2)) $((HEIGHT - 70)) click 1
key ctrl+a ctrl+c
HOME="$work/tools" "$xpaste" >"$work/names" 2>"$work/xpaste.log" || fail "nothing copied: $(cat "$work/xpaste.log")"
count=$(grep -c '^-' "$work/names")
[ "$count" -eq 22 ] || fail "the list holds $count names, not 22: $(cat "$work/names")"
key Escape
gone '^이젠 끝났다구!$' || fail "Escape did not close the completion notice"
joined "$work/out" || fail "the fonts were not joined"
mkdir -p "$work/pcf"
for f in "$work/out"/*.bdf; do
  bdftopcf -o "$work/pcf/$(basename "$f" .bdf).pcf" "$f" || fail "bdftopcf $f"
done
mkfontdir "$work/pcf" && xset +fp "$work/pcf" && xset fp rehash || fail "the fonts did not go on the font path"
while IFS= read -r name; do
  [ -n "$name" ] || continue
  found=$(xlsfonts -fn "$name" 2>/dev/null | head -n1)
  # XLFD names are matched without regard to case (mkfontdir lists them in lower case).
  [ "${found,,}" = "${name,,}" ] || fail "xlsfonts does not find \"$name\" (the list's name; the fonts are: $(tail -n +2 "$work/pcf/fonts.dir" | cut -d' ' -f2- | tr '\n' ';'))"
done <"$work/names"
echo "all $count names of the list found by xlsfonts"
xset -fp "$work/pcf"

exit 0
