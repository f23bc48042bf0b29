#!/usr/bin/env bash
# The Library window on a library of 1,000,000 results (tarn2ctl library
# import of a generated archive), in the main window started on it
# ($TARN2_LIBRARY): a search for a part (one material, a fifth of them) and
# for all, then all of them opened in the table. For each, the time until
# the results are shown and the longest the window's event loop stood still
# meanwhile (a frozen window). The memory the results add with the Library
# window open and them in the table, per result, against the main table
# opening the same results from the archive file in the same run.
# Interleaved runs, the best of three of each figure.
set -euo pipefail
: "${BENCH_BUILD:?}"
ctl=${TARN2CTL:-$BENCH_BUILD/cli/tarn2ctl}
bench=$BENCH_BUILD/bench/library_window_bench
n=${LIBRARY_WINDOW_N:-1000000}
runs=${LIBRARY_WINDOW_RUNS:-3}
part=Pine  # every fifth generated result: moisture of this material

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C QT_QPA_PLATFORM=offscreen
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$BENCH_BUILD/bench/tarn2-bench-archive" "$work/results.tarn2" 0 "$n" desc >/dev/null
export TARN2_LIBRARY="$work/library.sqlite"
"$ctl" library import "$work/results.tarn2" >/dev/null

: >"$work/library.out"
: >"$work/file.out"
# The offscreen platform's warnings are kept back unless a run fails.
run() {
  "$bench" "$@" 2>"$work/bench.err" || { cat "$work/bench.err" >&2; return 1; }
}
for _ in $(seq "$runs"); do
  run file "$n" "$work/results.tarn2" >>"$work/file.out"
  run library "$n" "$part" >>"$work/library.out"
done

# best OUT STEP FIELD: the least of a step's field over the runs (3: ms, 6: stall).
best() { awk -v s="$2" -v f="$3" '$1 == "STEP" && $2 == s { v = $f + 0; if (!n++ || v < m) m = v } END { printf "%.1f", m }' "$1"; }
memory() { awk '$1 == "MEMORY" { v = $2 + 0; if (!n++ || v < m) m = v } END { printf "%.0f", m }' "$1"; }

part_ms=$(best "$work/library.out" search-part 3)
part_stall=$(best "$work/library.out" search-part 6)
all_ms=$(best "$work/library.out" search-all 3)
all_stall=$(best "$work/library.out" search-all 6)
open_ms=$(best "$work/library.out" open-in-table 3)
open_stall=$(best "$work/library.out" open-in-table 6)
file_ms=$(best "$work/file.out" open-file 3)
file_stall=$(best "$work/file.out" open-file 6)
found_part=$(awk '$1 == "STEP" && $2 == "search-part" { print $9; exit }' "$work/library.out")
lib_b=$(memory "$work/library.out")
file_b=$(memory "$work/file.out")

echo "FIGURE library-window-search-part-ms $part_ms ms ($found_part of $n results found and listed)"
echo "FIGURE library-window-search-all-ms $all_ms ms ($n results found and listed)"
echo "FIGURE library-window-search-stall-ms $(awk -v a="$part_stall" -v b="$all_stall" 'BEGIN { print (a > b ? a : b) }') ms (goal < 100; longest the window stood still during either search)"
echo "FIGURE library-window-open-in-table-ms $open_ms ms (stall $open_stall ms; the file of the same results: $file_ms ms, stall $file_stall ms)"
awk -v l="$lib_b" -v f="$file_b" -v n="$n" 'BEGIN {
  printf "RATIO library-window-memory-per-result %.2fx goal <= 1x  (Library window open and the found results in the table: %d B per result vs the table opening the same %d results from a file: %d B)\n", l / f, l, n, f }'
