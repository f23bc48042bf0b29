#!/bin/bash
# CPU the main window uses while idle with no meter attached: utime+stime of
# /proc/PID/stat over 10 s once start-up has settled (10 ms ticks), and the
# scheduler's nanosecond count of all its threads over the same time. Run
# as this machine has it, and in a mount namespace where udev's daemon is
# made to look present or absent by its control socket (when unshare works).
set -euo pipefail
. "$(dirname "$0")/window_env.bash"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
nanos() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }

# idle LABEL CMD...: starts the window through CMD, lets it settle, measures.
idle() {
  local label=$1
  shift
  # Into a file: the window keeps the output open while it runs.
  "$XWAIT" map --title "TARN-2.Connect" --timeout 20 -- "$@" "$APP" >"$work/map"
  local pid
  pid=$(value pid <"$work/map")
  sleep 3
  local t0 n0 t1 n1
  t0=$(ticks "$pid") && n0=$(nanos "$pid")
  sleep 10
  t1=$(ticks "$pid") && n1=$(nanos "$pid")
  # Gone, or ended and waiting to be reaped.
  kill "$pid"
  while [ -e "/proc/$pid" ] && [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ]; do sleep 0.05; done
  awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v label="$label" \
    'BEGIN { printf "FIGURE idle-cpu-%s %.2f CPU ms per second (utime+stime over 10 s)\n", label, t * 1000 / hz / 10 }'
  awk -v n="$((n1 - n0))" -v label="$label" \
    'BEGIN { printf "FIGURE idle-cpu-%s-sched %.3f CPU ms per second (scheduler run time over 10 s)\n", label, n / 1e6 / 10 }'
}

idle native
# A tmpfs over /run/udev hides a running daemon; one over /run with an
# empty control file stands for one (nothing is heard from it either way).
if unshare -m true 2>/dev/null; then
  idle no-udev unshare -m sh -c 'mount -t tmpfs none /run/udev 2>/dev/null || true; exec "$@"' sh
  idle udev unshare -m sh -c 'mount -t tmpfs none /run && mkdir /run/udev && : >/run/udev/control && exec "$@"' sh
fi
