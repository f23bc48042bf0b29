#!/bin/bash
# Window start on the real binary under Xvfb: process start until the main
# window is mapped, and until its first paint, against an empty main window
# program started the same way. Interleaved runs, best of five each. Figures
# beside the ratios: the empty window with the program's menu bar, against
# the floor and against the program; and that window reading the font
# configuration ahead as the program does, the least a window with text
# takes to start here.
set -euo pipefail
. "$(dirname "$0")/window_env.bash"

best() { sort -g | head -1; }
# start TITLE FILE CMD...: one timed start, appended to FILE; a run the
# machine spoiled (the display lost, no window in time) is run again.
start() {
  local title=$1 file=$2
  shift 2
  for _ in 1 2 3; do
    "$XWAIT" map --title "$title" --timeout 20 --kill -- "$@" >"$work/one" 2>>"$work/errors" && break
  done
  cat "$work/one" >>"$file"
}
: >"$work/app" && : >"$work/floor" && : >"$work/menu" && : >"$work/text"
# The four start in turn, and each round begins with the next of them, so
# that none always follows the same one.
starts=(floor app menu text)
start_one() {
  case $1 in
    floor) start "Empty main window" "$work/floor" "$FLOOR" ;;
    app) start "TARN-2.Connect" "$work/app" "$APP" ;;
    menu) start "Menu bar window" "$work/menu" "$MENU" ;;
    text) start "Menu bar window" "$work/text" "$MENU" --fonts-ahead ;;
  esac
}
for ((r = 0; r < ${BENCH_ROUNDS:-5}; r++)); do
  for ((i = 0; i < ${#starts[@]}; i++)); do start_one "${starts[(r + i) % ${#starts[@]}]}"; done
done
app_map=$(value mapped <"$work/app" | best)
app_paint=$(value painted <"$work/app" | best)
floor_map=$(value mapped <"$work/floor" | best)
floor_paint=$(value painted <"$work/floor" | best)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "RATIO window-start-mapped $(ratio "$app_map" "$floor_map")x goal <= 1.3x  (mapped: $app_map ms vs floor $floor_map ms)"
echo "RATIO window-start-first-paint $(ratio "$app_paint" "$floor_paint")x goal <= 1.5x  (first paint: $app_paint ms vs floor $floor_paint ms)"
# The ratios of the starts made side by side: steadier on a noisy machine
# than the best of each, which may come from different minutes.
paired() {  # key
  paste <(value "$1" <"$work/app") <(value "$1" <"$work/floor") |
    awk '{ print $1 / $2 }' | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "FIGURE window-start-mapped-paired $(paired mapped) x median of ${BENCH_ROUNDS:-5} side-by-side ratios"
echo "FIGURE window-start-first-paint-paired $(paired painted) x median of ${BENCH_ROUNDS:-5} side-by-side ratios"
menu_map=$(value mapped <"$work/menu" | best)
menu_paint=$(value painted <"$work/menu" | best)
echo "FIGURE window-start-menu-bar-mapped $(ratio "$menu_map" "$floor_map") x of the empty window (the floor with the program's menu bar: $menu_map ms)"
echo "FIGURE window-start-mapped-vs-menu-bar $(ratio "$app_map" "$menu_map") x  (first paint $(ratio "$app_paint" "$menu_paint") x; the program against the floor with its menu bar)"
text_map=$(value mapped <"$work/text" | best)
text_paint=$(value painted <"$work/text" | best)
echo "FIGURE window-start-text-floor-mapped $(ratio "$text_map" "$floor_map") x of the empty window (its menu bar, the font configuration read ahead as the program does: $text_map ms; first paint $(ratio "$text_paint" "$floor_paint") x)"
echo "FIGURE window-start-mapped-vs-text-floor $(ratio "$app_map" "$text_map") x  (first paint $(ratio "$app_paint" "$text_paint") x; the program against that window)"
