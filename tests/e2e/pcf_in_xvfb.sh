#!/usr/bin/env bash
# Opens every font that a fonts.dir lists in a private Xvfb whose font path is that
# directory (plus the server's built-in fixed and cursor fonts, without which no X server
# starts), and prints `xlsfonts -ll` for each. Exits 1 when the server cannot open one.
# Usage: pcf_in_xvfb.sh FONT_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
dir=$(cd "$1" && pwd)
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

[ -s "$dir/fonts.dir" ] || { echo "no fonts.dir in $dir"; exit 1; }
# -noreset: the server would reset between two clients, and a client connecting then is refused.
start_xvfb "$work" -fp "$dir,built-ins" -screen 0 320x200x24 || exit 1

tail -n +2 "$dir/fonts.dir" | while IFS= read -r line; do
  name=${line#* }
  xlsfonts -ll -fn "$name" || { echo "the server cannot open $name"; exit 1; }
done
