#!/usr/bin/env bash
# The main window measured from outside, on the real program under Xvfb:
#  - download: tarn2-connect started on a simulated meter of 65,535 results
#    (chunks of 50), from its first request on the line (the meter's probe;
#    the window's own start is measured elsewhere) until its table is on
#    screen and drawing stops; floor: "tarn2ctl download" of the same meter,
#    process start to exit.
#  - memory: peak resident memory of the window holding 1,000,000 results
#    opened from a file, less that of 100 results, per result.
#  - resize: one resize until drawing stops with 65,535 results, against the
#    same resize with 100; and with 1,000,000 as a figure.
# Interleaved runs, best of five (memory: the least peak of three).
set -euo pipefail
: "${BENCH_BUILD:?}" "${BENCH_ROOT:?}"
app="$BENCH_BUILD/app/tarn2-connect"
ctl="$BENCH_BUILD/cli/tarn2ctl"
sim="$BENCH_BUILD/sim/tarn2-sim"
xwait="${XWAIT:-$BENCH_BUILD/bench/tarn2-xwait}"
make_archive="$BENCH_BUILD/bench/window_archive"
runs=${WINDOW_RUNS:-5}
parts=${WINDOW_PARTS:-download memory resize}  # which of the three to measure
title="TARN-2.Connect"
quiet=400  # ms without drawing that count as idle

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An X server of our own unless one is given.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=":$n"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    break
  done
fi
export QT_QPA_PLATFORM=xcb

# A home with settings, so that no first-run chooser shows.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME/Documents/Quorvel/TARN2" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
ini="$HOME/Documents/Quorvel/TARN2/TARN5.ini"
reset_settings() { printf '[Settings]\r\nLanguage=0\r\n' >"$ini"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }
value() { sed -n "s/^$1=//p"; }
min() { sort -g | head -n1; }

# Starts a simulated meter; sets sim_pid and port. Its log of requests goes
# to $work/requests, the first request stamped as it comes (seconds). Only
# that one is stamped: bash reads a pipe a byte at a time, and stamping each
# of 1,300 lines would take a core from the programs measured and, once the
# pipe filled, hold up the meter's replies.
start_sim() {
  local out="$work/sim.out"
  : >"$out"
  "$sim" --results 65535 --chunk 50 --full-range --log >"$out" \
    2> >(
      {
        while IFS= read -r line; do
          echo "$EPOCHREALTIME $line"
          [[ $line == *" request "* ]] && break
        done
        cat
      } >"$work/requests"
    ) &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 200); do
    port=$(head -n1 "$out")
    [ -n "$port" ] && return 0
    sleep 0.01
  done
  echo "the simulator gave no port" >&2
  return 1
}
# The window is not this shell's child (tarn2-xwait forked it): its end is
# waited for by looking.
stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 1000); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.01
  done
  wait "$1" 2>/dev/null || true
}

# Starts the window with the given arguments and waits until it has drawn
# everything; sets drawn (ms from the start until its last drawing) and
# win_pid. A file opened shows in the title once it is read: until then the
# window draws nothing. The window's output goes to a file: a pipe would
# stay open.
open_window() {  # title-to-wait-for|"" args...
  reset_settings
  local t0 t1 last painted wanted=$1
  shift
  t0=$(now_ms)
  started=$EPOCHREALTIME
  if ! "$xwait" map --title "$title" --timeout 60 -- "$app" "$@" >"$work/map.out" 2>"$work/app.err"; then
    cat "$work/app.err" >&2
    return 1
  fi
  win_pid=$(value pid <"$work/map.out")
  painted=$(value painted <"$work/map.out")
  pids+=("$win_pid")
  [ -z "$wanted" ] || xdotool search --sync --name "$wanted" >/dev/null
  t1=$(now_ms)
  local idle
  idle=$("$xwait" idle --title "$title" --quiet "$quiet" --timeout 120)
  last=$(value last <<<"$idle")
  # Its time zero on the wall clock: the watcher's own start-up, some
  # milliseconds, is not time the window took.
  watched=$(value start_real <<<"$idle")
  # It may have drawn its last before idle began to watch.
  drawn=$(awk -v a="$t1" -v b="$t0" -v l="$last" -v p="$painted" 'BEGIN { printf("%.1f\n", (l > 0 ? a - b + l : p)) }')
  # The same end in seconds, on the clock of the request log.
  ended=$(awk -v w="$watched" -v s="$started" -v l="$last" -v p="$painted" \
    'BEGIN { printf("%.6f\n", (l > 0 ? w + l / 1e3 : s + p / 1e3)) }')
}

ratio() {  # label value floor goal what
  awk -v v="$2" -v f="$3" -v g="$4" -v l="$1" -v w="$5" \
    'BEGIN { printf "RATIO %s %.2fx goal <= %sx  (%s: %.1f ms vs floor %.1f ms)\n", l, v / f, g, w, v, f }'
}

# --- download -------------------------------------------------------------
if [[ " $parts " == *" download "* ]]; then
first_request() { awk '/ request /{ print $1; exit }' "$work/requests"; }
win_dl=() ctl_dl=()
for _ in $(seq "$runs"); do
  start_sim
  rm -f "$work/ctl.tarn2"
  t0=$(now_ms)
  "$ctl" download --port "$port" -o "$work/ctl.tarn2" --no-library >/dev/null
  ctl_dl+=($(($(now_ms) - t0)))
  stop "$sim_pid"

  start_sim
  open_window "" --meter-port "$port"
  stop "$win_pid"
  stop "$sim_pid"
  win_dl+=("$(awk -v e="$ended" -v f="$(first_request)" 'BEGIN { printf("%.1f\n", (e - f) * 1e3) }')")
done
best_win=$(printf '%s\n' "${win_dl[@]}" | min)
best_ctl=$(printf '%s\n' "${ctl_dl[@]}" | min)
ratio window-download-65535 "$best_win" "$best_ctl" 1.1 "first request to table on screen vs tarn2ctl download"
fi

"$make_archive" 100 "$work/r100.tarn2"
"$make_archive" 65535 "$work/r65535.tarn2"
"$make_archive" 1000000 "$work/r1000000.tarn2"

# --- memory ---------------------------------------------------------------
if [[ " $parts " == *" memory "* ]]; then
peak_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }
small=() big=()
for _ in 1 2 3; do
  open_window r100.tarn2 "$work/r100.tarn2"
  small+=("$(peak_kb "$win_pid")")
  stop "$win_pid"
  open_window r1000000.tarn2 "$work/r1000000.tarn2"
  big+=("$(peak_kb "$win_pid")")
  stop "$win_pid"
done
s=$(printf '%s\n' "${small[@]}" | min)
b=$(printf '%s\n' "${big[@]}" | min)
awk -v s="$s" -v b="$b" 'BEGIN { printf "FIGURE window-memory-per-result %.0f B (goal <= 160; peak %.1f MB with 1,000,000, %.1f MB with 100)\n", (b - s) * 1024 / 999900, b / 1024, s / 1024 }'
fi

# --- resize ---------------------------------------------------------------
# Each resize goes to the other of two sizes; the first of a window is not
# counted. A window that measures every cell again draws only after that, so
# the quiet time that ends a resize is long.
resize_ms() {  # file -> best of $runs resizes, in ms; sets resized
  open_window "$(basename "$1")" "$1"
  local sizes=(1100x760 1000x700) all=() i wait=1500
  "$xwait" resize --title "$title" --size 1100x760 --quiet "$wait" >/dev/null
  for i in $(seq "$runs"); do
    all+=("$("$xwait" resize --title "$title" --size "${sizes[$((i % 2))]}" --quiet "$wait" | value last)")
  done
  stop "$win_pid"
  resized=$(printf '%s\n' "${all[@]}" | min)
}
if [[ " $parts " == *" resize "* ]]; then
r_small=() r_big=()
for _ in 1 2; do
  resize_ms "$work/r100.tarn2"
  r_small+=("$resized")
  resize_ms "$work/r65535.tarn2"
  r_big+=("$resized")
done
rs=$(printf '%s\n' "${r_small[@]}" | min)
rb=$(printf '%s\n' "${r_big[@]}" | min)
ratio window-resize-65535 "$rb" "$rs" 1.5 "one resize until drawing stops, 65,535 results vs 100"
echo "FIGURE window-resize-65535-ms $rb ms (goal < 16)"
resize_ms "$work/r1000000.tarn2"
echo "FIGURE window-resize-1000000-ms $resized ms (goal < 16)"
fi
