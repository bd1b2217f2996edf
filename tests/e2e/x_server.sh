# Sourced by the tests that need an X server of their own.
#
# start_xvfb WORK XVFB-ARGS...: starts a private Xvfb (-displayfd: it picks a free display;
# -noreset: it keeps its font path when a client such as xset disconnects) and returns once it
# says which display it took, with DISPLAY exported and its pid in xvfb_pid. The display
# number comes through a FIFO, which the read waits on until Xvfb writes it or ends: no
# polling, no deadline but the test's own.
start_xvfb() {
  local work=$1 display=
  shift
  rm -f "$work/displayfd"
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -noreset -nolisten tcp "$@" 3>"$work/displayfd" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  read -r display <"$work/displayfd" || true
  if [ -z "$display" ]; then
    echo "Xvfb did not start"
    cat "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=":$display"
}

# wait_while_alive PID COMMAND...: waits until COMMAND succeeds, looking again every 50 ms,
# as long as process PID lives; fails once it has gone without COMMAND succeeding. The test's
# own timeout bounds a program that hangs.
wait_while_alive() {
  local pid=$1
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || { "$@"; return; }
    sleep 0.05
  done
}

# start_openbox WORK: starts openbox on DISPLAY (its HOME WORK/tools, its messages in
# WORK/openbox.log) and returns once its start-up is over, its pid in openbox_pid. openbox
# takes windows only from then on (a window mapped before is lost); it has then set the work
# area and its own pid on the root window.
openbox_ready() {
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q = && xprop -root _OPENBOX_PID 2>/dev/null | grep -q =
}
start_openbox() {
  local work=$1
  mkdir -p "$work/tools"
  HOME="$work/tools" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  if ! wait_while_alive "$openbox_pid" openbox_ready; then
    echo "openbox did not start"
    cat "$work/openbox.log"
    return 1
  fi
}
