#!/usr/bin/env bash
# How soon each program asks a meter once started: process start until the
# first request reaches a simulated meter (the probe), for the window given
# the meter's port and for "tarn2ctl download". Interleaved runs; the
# median and the least of each.
set -euo pipefail
. "$(dirname "$0")/window_env.bash"
ctl=$BENCH_BUILD/cli/tarn2ctl
sim=$BENCH_BUILD/sim/tarn2-sim
runs=${BENCH_ROUNDS:-9}

# Starts a meter whose first request is stamped as it comes (seconds); sets
# sim_pid and port.
start_sim() {
  : >"$work/sim.out"
  "$sim" --results 10 --log >"$work/sim.out" 2> >(
    while IFS= read -r line; do
      [[ $line == *" request "* ]] && { echo "$EPOCHREALTIME" >"$work/first"; break; }
    done
    cat >/dev/null
  ) &
  sim_pid=$!
  port=
  for _ in $(seq 200); do
    port=$(head -n1 "$work/sim.out")
    [ -n "$port" ] && return 0
    sleep 0.01
  done
  echo "the simulator gave no port" >&2
  return 1
}
# ms from $1 (seconds) until the first request; waits for it.
until_first() {
  for _ in $(seq 1000); do [ -s "$work/first" ] && break; sleep 0.01; done
  awk -v s="$1" -v f="$(cat "$work/first")" 'BEGIN { printf("%.1f\n", (f - s) * 1e3) }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

win=() tool=()
for ((r = 0; r < runs; r++)); do
  rm -f "$work/first"
  start_sim
  started=$EPOCHREALTIME
  "$APP" --meter-port "$port" >/dev/null 2>&1 &
  app_pid=$!
  win+=("$(until_first "$started")")
  kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true

  rm -f "$work/first"
  start_sim
  started=$EPOCHREALTIME
  "$ctl" download --port "$port" -o "$work/ctl.tarn2" --no-library >/dev/null 2>&1 || true
  tool+=("$(until_first "$started")")
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true
  rm -f "$work/ctl.tarn2"
done
echo "FIGURE window-first-request $(printf '%s\n' "${win[@]}" | median) ms median of $runs (least $(printf '%s\n' "${win[@]}" | sort -g | head -1) ms; process start to the meter's first request)"
echo "FIGURE tarn2ctl-first-request $(printf '%s\n' "${tool[@]}" | median) ms median of $runs (least $(printf '%s\n' "${tool[@]}" | sort -g | head -1) ms)"
