#!/usr/bin/env bash
# tarn2ctl library import of 1,000,000 generated results into a new library,
# process start to commit, against the sqlite3 program importing the same
# rows from CSV in one transaction into a table with the same columns,
# unique key and indexes. Interleaved runs, best of five each. The tool
# does more than its floor: it reads the archive file, removes duplicates,
# makes the meter and download rows and the history of each comment.
set -euo pipefail
b=${BENCH_BUILD:?}
ctl=${TARN2CTL:-$b/cli/tarn2ctl}
bb=$b/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
rounds=${BENCH_ROUNDS:-5}
n=1000000
command -v sqlite3 >/dev/null || { echo "45-library: sqlite3 missing (scripts/setup installs it)" >&2; exit 1; }

"$bb/tarn2-bench-archive" "$work/results.tarn2" 0 $n desc >/dev/null
# The same rows as CSV, as the library keeps them: the name bytes as text.
/usr/bin/python3 "$(dirname "$0")/library_rows.py" "$work/results.tarn2" "$work/rows.csv"
cat >"$work/floor.sql" <<SQL
CREATE TABLE results (id INTEGER PRIMARY KEY, meter_id INTEGER NOT NULL, taken BIGINT NOT NULL, num INTEGER NOT NULL,
  idx INTEGER NOT NULL, data INTEGER NOT NULL, flags INTEGER NOT NULL, mat_name BLOB NOT NULL,
  material VARCHAR(100) NOT NULL, crc BIGINT NOT NULL, comment TEXT NOT NULL, download_id INTEGER NOT NULL,
  point_id INTEGER, UNIQUE (meter_id, taken, num));
CREATE INDEX results_by_time ON results (taken);
CREATE INDEX results_by_point ON results (point_id);
PRAGMA journal_mode = WAL;
.mode csv
BEGIN;
.import $work/rows.csv results
COMMIT;
SQL

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
best_tool=999999
best_floor=999999
for _ in $(seq "$rounds"); do
  rm -f "$work"/tool.sqlite* "$work"/floor.sqlite*
  t=$(seconds "$ctl" library import "$work/results.tarn2" --library "$work/tool.sqlite")
  f=$(seconds sqlite3 "$work/floor.sqlite" <"$work/floor.sql")
  best_tool=$(echo "if ($t < $best_tool) $t else $best_tool" | bc -l)
  best_floor=$(echo "if ($f < $best_floor) $f else $best_floor" | bc -l)
done
held=$(sqlite3 "$work/tool.sqlite" "SELECT count(*) FROM results")
[ "$held" = $n ] || { echo "45-library: the library holds $held results, not $n" >&2; exit 1; }
ratio=$(echo "$best_tool / $best_floor" | bc -l)
printf 'RATIO library-import %.2fx goal <= 3x  (tarn2ctl %.2f s, sqlite3 .import %.2f s, %d results)\n' \
  "$ratio" "$best_tool" "$best_floor" $n
printf 'FIGURE library-import-seconds %.2f s\n' "$best_tool"
