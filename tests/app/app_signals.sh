#!/usr/bin/env bash
# The window told to end by a signal while a box would block it: its
# settings file cannot be written (a folder holds its name). It must end
# within seconds without asking anybody and say why on stderr.
set -euo pipefail
app=$1
sim=$2
# shellcheck source=../cli/meter_harness.sh
source "$(dirname "$0")/../cli/meter_harness.sh"
export QT_QPA_PLATFORM=offscreen
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
data="$HOME/Documents/Quorvel/TARN2"
mkdir -p "$data/TARN5.ini"

for sig in TERM INT HUP; do
  start_meter "$sim" --results 100 --seed 2
  "$app" --meter-port "$port" >"$work/out" 2>"$work/err" &
  pid=$!
  # The download of 100 results is done well within this.
  sleep 8
  kill -0 "$pid" || fail "SIG$sig: the window ended before the signal: $(cat "$work/err")"
  SECONDS=0
  kill -"$sig" "$pid"
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "SIG$sig: the window still runs 15 s after the signal: $(cat "$work/err")"
  fi
  set +e
  wait "$pid"
  rc=$?
  set -e
  echo "SIG$sig: exit $rc after ${SECONDS}s"
  expect_eq "$rc" "$((128 + $(kill -l "$sig")))" "SIG$sig: exit status"
  grep -q "SIG$sig" "$work/err" || fail "SIG$sig: no reason on stderr: $(cat "$work/err")"
  grep -q "TARN5.ini" "$work/err" || fail "SIG$sig: the failed settings save is not told: $(cat "$work/err")"
  kill "${meters[-1]}" 2>/dev/null || true
done
echo "window on signals: all checks passed"
