#!/bin/bash
# Window start on the real binary under Xvfb: process start until the main
# window is mapped, and until its first paint, against an empty main window
# program started the same way. Interleaved runs, best of five each.
set -euo pipefail
. "$(dirname "$0")/window_env.bash"

best() { sort -g | head -1; }
runs=5
: >"$work/app" && : >"$work/floor"
for _ in $(seq "$runs"); do
  "$XWAIT" map --title "Empty main window" --timeout 20 --kill -- "$FLOOR" >>"$work/floor"
  "$XWAIT" map --title "TARN-2.Connect" --timeout 20 --kill -- "$APP" >>"$work/app"
done
app_map=$(value mapped <"$work/app" | best)
app_paint=$(value painted <"$work/app" | best)
floor_map=$(value mapped <"$work/floor" | best)
floor_paint=$(value painted <"$work/floor" | best)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "RATIO window-start-mapped $(ratio "$app_map" "$floor_map")x goal <= 1.3x  (mapped: $app_map ms vs floor $floor_map ms)"
echo "RATIO window-start-first-paint $(ratio "$app_paint" "$floor_paint")x goal <= 1.5x  (first paint: $app_paint ms vs floor $floor_paint ms)"
