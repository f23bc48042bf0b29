# Shared by the window start and idle benchmarks (sourced): a private X
# server, session bus and HOME whose settings exist, so no language chooser.
# Sets DISPLAY, HOME, XDG_RUNTIME_DIR, APP, FLOOR, MENU and XWAIT; cleans up at exit.

APP=${TARN2_CONNECT:-$BENCH_BUILD/app/tarn2-connect}
FLOOR=$BENCH_BUILD/bench/empty_window
MENU=$BENCH_BUILD/bench/menu_window
XWAIT=$BENCH_BUILD/bench/tarn2-xwait

work=$(mktemp -d)
xvfb_pid=
bus_pid=
cleanup() {
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server names a free display once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(tr -d '\n' <"$work/display")"

export HOME=$work/home
export XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$HOME/Documents/Quorvel/TARN2" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Settings]\r\nLanguage=0\r\n' >"$HOME/Documents/Quorvel/TARN2/TARN5.ini"
unset QT_QPA_PLATFORM

# A desktop session has a session bus. Without one, the first program to ask
# for it would start one itself (dbus-launch), inside its own start-up time;
# where no bus daemon is installed, an address that refuses at once.
if command -v dbus-daemon >/dev/null; then
  { read -r DBUS_SESSION_BUS_ADDRESS && read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
else
  DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
fi
export DBUS_SESSION_BUS_ADDRESS

# value KEY < output: the value of one key=value line of tarn2-xwait.
value() { sed -n "s/^$1=//p"; }
