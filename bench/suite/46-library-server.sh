#!/usr/bin/env bash
# tarn2ctl library import of 1,000,000 generated results into a new library
# on a PostgreSQL server over its local socket, process start to commit,
# against psql \copy of the same rows from CSV in one transaction into a
# table with the same columns, unique key and indexes. A server of the
# benchmark's own in a scratch folder; interleaved runs, best of five each.
# Then, in that library: the drying log of one site of ten points (a result
# in a hundred placed), process start included; and a search by material
# and a date range finding about 10,000 results, against psql running the
# same query.
# BENCH_LIBRARY_RESULTS sets a smaller count for a quick try.
set -euo pipefail
b=${BENCH_BUILD:?}
root=${BENCH_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
ctl=${TARN2CTL:-$b/cli/tarn2ctl}
bb=$b/bench
work=$(mktemp -d)
# shellcheck source=../../tests/library/pg_cluster.bash
source "$root/tests/library/pg_cluster.bash"
pg=$(mktemp -d "${TMPDIR:-/tmp}/tarn2-pg.XXXXXX")
trap 'pg_cluster_stop "$pg"; rm -rf "$pg" "$work"' EXIT
export LC_ALL=C
export PGOPTIONS="-c client_min_messages=warning"
rounds=${BENCH_ROUNDS:-5}
n=${BENCH_LIBRARY_RESULTS:-1000000}
command -v psql >/dev/null || { echo "46-library-server: psql missing (scripts/setup installs it)" >&2; exit 1; }
pg_cluster_init "$pg" && pg_cluster_start "$pg" || { echo "46-library-server: no PostgreSQL server" >&2; exit 1; }
# shellcheck source=library_query.bash
source "$root/bench/suite/library_query.bash"
sql() { psql "host=$pg user=tarn2 dbname=$1" -qAtX -v ON_ERROR_STOP=1 "${@:2}"; }

"$bb/tarn2-bench-archive" "$work/results.tarn2" 0 "$n" desc >/dev/null
/usr/bin/python3 "$(dirname "$0")/library_rows.py" "$work/results.tarn2" "$work/rows.csv"
cat >"$work/floor.sql" <<SQL
CREATE TABLE results (id INTEGER PRIMARY KEY, meter_id INTEGER NOT NULL, taken BIGINT NOT NULL, num INTEGER NOT NULL,
  idx INTEGER NOT NULL, data INTEGER NOT NULL, flags INTEGER NOT NULL, mat_name BYTEA NOT NULL,
  material VARCHAR(100) NOT NULL, crc BIGINT NOT NULL, comment TEXT NOT NULL, download_id INTEGER NOT NULL,
  point_id INTEGER, UNIQUE (meter_id, taken, num));
CREATE INDEX results_by_time ON results (taken);
CREATE INDEX results_by_point ON results (point_id);
BEGIN;
\\copy results FROM '$work/rows.csv' WITH (FORMAT csv, FORCE_NOT_NULL (mat_name, material, comment))
COMMIT;
SQL

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
fresh() { sql postgres -c "DROP DATABASE IF EXISTS $1" -c "CREATE DATABASE $1"; }
best_tool=999999
best_floor=999999
for _ in $(seq "$rounds"); do
  fresh tool
  fresh floor
  t=$(seconds "$ctl" library import "$work/results.tarn2" --library "host=$pg user=tarn2 dbname=tool")
  f=$(seconds sql floor -f "$work/floor.sql")
  best_tool=$(echo "if ($t < $best_tool) $t else $best_tool" | bc -l)
  best_floor=$(echo "if ($f < $best_floor) $f else $best_floor" | bc -l)
done
held=$(sql tool -c "SELECT count(*) FROM results")
[ "$held" = "$n" ] || { echo "46-library-server: the library holds $held results, not $n" >&2; exit 1; }
[ "$(sql floor -c "SELECT count(*) FROM results")" = "$n" ] || { echo "46-library-server: the floor's \\copy failed" >&2; exit 1; }
ratio=$(echo "$best_tool / $best_floor" | bc -l)
printf 'RATIO library-server-import %.2fx goal <= 1.5x  (tarn2ctl %.2f s, psql \\copy %.2f s, %d results)\n' \
  "$ratio" "$best_tool" "$best_floor" "$n"
printf 'FIGURE library-server-import-seconds %.2f s\n' "$best_tool"

lib="host=$pg user=tarn2 dbname=tool"
sql tool -c "$library_place_sql"
best_log=999999
for _ in $(seq "$rounds"); do
  l=$(seconds "$ctl" library log --site Bench --library "$lib")
  best_log=$(echo "if ($l < $best_log) $l else $best_log" | bc -l)
done
printf 'FIGURE library-server-log-ms %.0f ms goal < 50 ms (tarn2ctl library log, process start included, %d results)\n' \
  "$(echo "$best_log * 1000" | bc -l)" "$n"

# The days of the search: back from the material's last day until they
# hold 10,000 of its results.
IFS='|' read -r material first last < <(sql tool -c "$library_query_days_sql")
[ -n "$last" ] || { echo "46-library-server: no material holds 10,000 results; BENCH_LIBRARY_RESULTS is too small" >&2; exit 1; }
from=$(library_day "$first")
to=$(library_day "$last")
query=$(library_query_sql "$material" "$first" "$last")
found=$(sql tool -c "SELECT count(*) FROM ($query) q")
listed=$("$ctl" library query --material "$material" --from "$from" --to "$to" --format csv --library "$lib" | wc -l)
[ "$listed" = $((found + 1)) ] || { echo "46-library-server: tarn2ctl listed $listed lines, psql found $found" >&2; exit 1; }
best_query=999999
best_tool_query=999999
for _ in $(seq "$rounds"); do
  t=$(seconds "$ctl" library query --material "$material" --from "$from" --to "$to" --format csv --library "$lib")
  f=$(seconds psql "$lib" -X --csv -c "$query")
  best_tool_query=$(echo "if ($t < $best_tool_query) $t else $best_tool_query" | bc -l)
  best_query=$(echo "if ($f < $best_query) $f else $best_query" | bc -l)
done
printf 'RATIO library-server-query %.2fx goal <= 2x  (tarn2ctl library query %.3f s, psql %.3f s, %d results of %d)\n' \
  "$(echo "$best_tool_query / $best_query" | bc -l)" "$best_tool_query" "$best_query" "$found" "$n"
