# Shared by the window start and idle benchmarks (sourced): a private X
# display and a private HOME whose settings exist, so no language chooser.
# Sets DISPLAY, HOME, XDG_RUNTIME_DIR, APP, FLOOR and XWAIT; cleans up at exit.

APP=${TARN2_CONNECT:-$BENCH_BUILD/app/tarn2-connect}
FLOOR=$BENCH_BUILD/bench/empty_window
XWAIT=$BENCH_BUILD/bench/tarn2-xwait

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The first display number from 91 on that no server holds.
display=91
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display"

export HOME=$work/home
export XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$HOME/Documents/Quorvel/TARN2" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Settings]\r\nLanguage=0\r\n' >"$HOME/Documents/Quorvel/TARN2/TARN5.ini"
unset QT_QPA_PLATFORM

# value KEY < output: the value of one key=value line of tarn2-xwait.
value() { sed -n "s/^$1=//p"; }
