#!/usr/bin/env bash
# tarn2ctl library import of 1,000,000 generated results into a new library,
# process start to commit, against the sqlite3 program importing the same
# rows from CSV in one transaction into a table with the same columns,
# unique key and indexes. Interleaved runs, best of five each. The tool
# does more than its floor: it reads the archive file, removes duplicates,
# makes the meter and download rows and the history of each comment.
# Then, in that library: the drying log of one site of ten points (a result
# in a hundred placed), process start included; and a search by material
# and a date range finding about 10,000 results, against sqlite3 running
# the same query on the same file.
# BENCH_LIBRARY_RESULTS sets a smaller count for a quick try.
set -euo pipefail
b=${BENCH_BUILD:?}
root=${BENCH_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
ctl=${TARN2CTL:-$b/cli/tarn2ctl}
bb=$b/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
rounds=${BENCH_ROUNDS:-5}
n=${BENCH_LIBRARY_RESULTS:-1000000}
command -v sqlite3 >/dev/null || { echo "45-library: sqlite3 missing (scripts/setup installs it)" >&2; exit 1; }
# shellcheck source=library_query.bash
source "$root/bench/suite/library_query.bash"

"$bb/tarn2-bench-archive" "$work/results.tarn2" 0 "$n" desc >/dev/null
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
least() { echo "if ($1 < $2) $1 else $2" | bc -l; }
best_tool=999999
best_floor=999999
for _ in $(seq "$rounds"); do
  rm -f "$work"/tool.sqlite* "$work"/floor.sqlite*
  t=$(seconds "$ctl" library import "$work/results.tarn2" --library "$work/tool.sqlite")
  f=$(seconds sqlite3 "$work/floor.sqlite" <"$work/floor.sql")
  best_tool=$(least "$t" "$best_tool")
  best_floor=$(least "$f" "$best_floor")
done
lib=$work/tool.sqlite
held=$(sqlite3 "$lib" "SELECT count(*) FROM results")
[ "$held" = "$n" ] || { echo "45-library: the library holds $held results, not $n" >&2; exit 1; }
ratio=$(echo "$best_tool / $best_floor" | bc -l)
printf 'RATIO library-import %.2fx goal <= 1.5x  (tarn2ctl %.2f s, sqlite3 .import %.2f s, %d results)\n' \
  "$ratio" "$best_tool" "$best_floor" "$n"
printf 'FIGURE library-import-seconds %.2f s\n' "$best_tool"

sqlite3 "$lib" "$library_place_sql"
best_log=999999
for _ in $(seq "$rounds"); do
  best_log=$(least "$(seconds "$ctl" library log --site Bench --library "$lib")" "$best_log")
done
printf 'FIGURE library-log-ms %.0f ms goal < 50 ms (tarn2ctl library log, process start included, %d results)\n' \
  "$(echo "$best_log * 1000" | bc -l)" "$n"

# The days of the search: back from the material's last day until they
# hold 10,000 of its results.
IFS='|' read -r material first last < <(sqlite3 "$lib" "$library_query_days_sql")
[ -n "$last" ] || { echo "45-library: no material holds 10,000 results; BENCH_LIBRARY_RESULTS is too small" >&2; exit 1; }
from=$(library_day "$first")
to=$(library_day "$last")
found=$(sqlite3 "$lib" "SELECT count(*) FROM ($(library_query_sql "$material" "$first" "$last"))")
listed=$("$ctl" library query --material "$material" --from "$from" --to "$to" --format csv --library "$lib" | wc -l)
[ "$listed" = $((found + 1)) ] || { echo "45-library: tarn2ctl listed $listed lines, sqlite3 found $found" >&2; exit 1; }
printf '.mode csv\n.headers on\n%s;\n' "$(library_query_sql "$material" "$first" "$last")" >"$work/query.sql"
best_query=999999
best_tool_query=999999
for _ in $(seq "$rounds"); do
  t=$(seconds "$ctl" library query --material "$material" --from "$from" --to "$to" --format csv --library "$lib")
  f=$(seconds sqlite3 "$lib" <"$work/query.sql")
  best_tool_query=$(least "$t" "$best_tool_query")
  best_query=$(least "$f" "$best_query")
done
printf 'RATIO library-query %.2fx goal <= 2x  (tarn2ctl library query %.3f s, sqlite3 %.3f s, %d results of %d)\n' \
  "$(echo "$best_tool_query / $best_query" | bc -l)" "$best_tool_query" "$best_query" "$found" "$n"
