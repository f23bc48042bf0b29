#!/usr/bin/env bash
# tarn2ctl library import of 1,000,000 generated results into a new library
# on a PostgreSQL server over its local socket, process start to commit,
# against psql \copy of the same rows from CSV in one transaction into a
# table with the same columns, unique key and indexes. A server of the
# benchmark's own in a scratch folder; interleaved runs, best of five each.
# Then the drying log of one site among them.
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
# The drying log of one site of ten points among them, a result in a
# hundred placed, process start included.
sql tool -c "INSERT INTO sites (name, address, customer, notes) VALUES ('Bench', '', '', '')" \
  -c "INSERT INTO points (site_id, label) SELECT s.id, 'p' || g FROM sites s, generate_series(1, 10) g" \
  -c "UPDATE results SET point_id = (SELECT min(id) FROM points) + id % 10 WHERE id % 100 = 0"
best_log=999999
for _ in $(seq "$rounds"); do
  l=$(seconds "$ctl" library log --site Bench --library "host=$pg user=tarn2 dbname=tool")
  best_log=$(echo "if ($l < $best_log) $l else $best_log" | bc -l)
done
ratio=$(echo "$best_tool / $best_floor" | bc -l)
printf 'RATIO library-server-import %.2fx goal <= 1.5x  (tarn2ctl %.2f s, psql \\copy %.2f s, %d results)\n' \
  "$ratio" "$best_tool" "$best_floor" "$n"
printf 'FIGURE library-server-import-seconds %.2f s\n' "$best_tool"
printf 'FIGURE library-server-log-ms %.0f ms goal < 50 ms (tarn2ctl library log, process start included)\n' \
  "$(echo "$best_log * 1000" | bc -l)"
