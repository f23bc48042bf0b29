#!/usr/bin/env bash
# tarn2ctl library with the library on a PostgreSQL server of the test's
# own: naming it, refusals a user must understand, several programs
# importing at once, the server killed in the middle of an import, copies
# between a file and the server. Without the server's programs it skips
# (exit 77), or fails when CI is set.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=../cli/meter_harness.sh
source "$(dirname "$0")/../cli/meter_harness.sh"
# shellcheck source=pg_cluster.bash
source "$(dirname "$0")/pg_cluster.bash"
cd "$work"
# The server's folder lies outside the work folder, which only we may enter.
pg=$(mktemp -d "${TMPDIR:-/tmp}/tarn2-pg.XXXXXX")
trap 'pg_cluster_stop "$pg"; rm -rf "$pg"; cleanup' EXIT
if ! { pg_cluster_init "$pg" && pg_cluster_start "$pg"; } 2>err; then
  [ -z "${CI:-}" ] || fail "no PostgreSQL server: $(cat err)"
  echo "cli_library_server: skipped: no PostgreSQL server could be started: $(head -n 1 err)"
  exit 77
fi
# sql DATABASE psql-options...
sql() {
  local db=$1
  shift
  psql "host=$pg user=tarn2 dbname=$db" -qAtX -v ON_ERROR_STOP=1 "$@"
}
sql postgres -c "CREATE DATABASE team" -c "CREATE DATABASE other"
server="host=$pg user=tarn2 dbname=team"
unset TARN2_LIBRARY
count() { "$ctl" library query "$@" | tail -n +2 | wc -l; }
unique() { "$ctl" merge "$1" -o "$1.merged" | sed -E 's/.* ([0-9]+) unique.*/\1/'; }

"$sim" --results 300 --seed 1 --save a.tarn2
a_unique=$(unique a.tarn2)

# The server named by --library, by TARN2_LIBRARY, as a connection string
# or an address, with libpq's options passed through.
expect_eq "$("$ctl" library import a.tarn2 --library "$server")" \
  "a.tarn2: Imported: $a_unique new, 0 already known" "import into the server"
expect_eq "$(TARN2_LIBRARY="postgresql://tarn2@/team?host=$pg&application_name=x" count)" "$a_unique" \
  "an address in TARN2_LIBRARY"
expect_eq "$(count --library "$server sslmode=disable connect_timeout=3")" "$a_unique" "options passed through"
"$ctl" library check --library "$server" | grep -q "The library is sound: postgresql://tarn2@localhost:5432/team" ||
  fail "check of the server's library"
[ ! -e "$work/library.sqlite" ] || fail "a server library made a file"

# Refusals, each in the user's language, nothing written.
sql team -c "CREATE ROLE anna LOGIN PASSWORD 's3cret-right'" -c "GRANT ALL ON SCHEMA public TO anna" \
  -c "GRANT ALL ON ALL TABLES IN SCHEMA public TO anna" -c "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO anna"
pg_as_owner "$pg" sed -i '1i local all anna scram-sha-256' "$pg/data/pg_hba.conf"
pg_as_owner "$pg" "$(pg_bin)/pg_ctl" -D "$pg/data" reload >/dev/null
sleep 0.5
echo "*:*:*:anna:s3cret-wrong" >wrong.pgpass
echo "*:*:*:anna:s3cret-right" >right.pgpass
chmod 600 wrong.pgpass right.pgpass
sql other -c "CREATE TABLE library_info (name VARCHAR(40) PRIMARY KEY, value VARCHAR(200))" \
  -c "INSERT INTO library_info VALUES ('format', 'tarn2-results-library'), ('version', '99')"
refused() {  # refused NAME LIBRARY ENGLISH RUSSIAN [env...]
  local name=$1 library=$2 en=$3 ru=$4
  shift 4
  set +e
  env "$@" "$ctl" library import a.tarn2 --library "$library" >out 2>err
  local rc=$?
  env "$@" "$ctl" library import a.tarn2 --library "$library" --lang ru >/dev/null 2>err.ru
  set -e
  expect_eq "$rc" 1 "$name"
  grep -qF "$en" err || fail "$name: $(cat err)"
  grep -qF "$ru" err.ru || fail "$name in Russian: $(cat err.ru)"
  ! grep -q s3cret err || fail "$name: a password shown: $(cat err)"
}
refused "no server" "host=$work/nowhere dbname=team" "cannot be reached" "недоступен"
refused "unknown database" "host=$pg user=tarn2 dbname=nosuch" "no such database" "нет такой базы данных"
refused "no password" "host=$pg user=anna dbname=team" "put it in PostgreSQL's password file" "файл паролей" \
  PGPASSFILE="$work/none.pgpass"
refused "wrong password" "host=$pg user=anna dbname=team" "refused the user name or password" "не принял" \
  PGPASSFILE="$work/wrong.pgpass"
refused "wrong password in the string" "host=$pg user=anna password=s3cret-wrong dbname=team" \
  "refused the user name or password" "не принял" PGPASSFILE="$work/none.pgpass"
refused "newer schema" "host=$pg user=tarn2 dbname=other" "schema version 99" "версия схемы 99"
refused "not a connection string" "host=$pg dbname" "cannot be read" "не разобран"
expect_eq "$(sql other -c "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")" 1 \
  "tables made in a newer library"
expect_eq "$(PGPASSFILE="$work/right.pgpass" count --library "host=$pg user=anna dbname=team")" "$a_unique" \
  "the password from the password file"
set +e
"$ctl" library backup -o copy.sqlite --library "$server" 2>err
expect_eq $? 1 "backup of a server library"
set -e
grep -q "pg_dump" err || fail "backup of a server library: $(cat err)"

# Copies between the server and a file, each way, and again: nothing more.
"$ctl" library copy --from "$server" --to personal.sqlite >out 2>progress
expect_eq "$(cat out)" "Copied $a_unique results, $a_unique of them new to personal.sqlite; downloads added: 1." \
  "copy to a file"
grep -q "^Copied $a_unique of $a_unique results$" progress || fail "copy progress: $(cat progress)"
expect_eq "$("$ctl" library copy --from "$server" --to personal.sqlite -q)" \
  "Copied $a_unique results, 0 of them new to personal.sqlite; downloads added: 0." "the copy again"
"$sim" --results 50 --seed 3 --serial 0x100B --save d.tarn2
"$ctl" library import d.tarn2 --library personal.sqlite >/dev/null
sql postgres -c "CREATE DATABASE back"
back="host=$pg user=tarn2 dbname=back"
"$ctl" library copy --from personal.sqlite --to "$back" -q >/dev/null
"$ctl" library copy --from personal.sqlite --to "$server" -q >/dev/null
for l in "$back" "$server" personal.sqlite; do
  expect_eq "$(count --library "$l")" "$(count --library personal.sqlite)" "results after the copies: $l"
  "$ctl" library check --library "$l" >out || fail "check after the copies: $l: $(cat out)"
done
expect_eq "$("$ctl" library query --library "$back" | cut -f 2- | sort | md5sum)" \
  "$("$ctl" library query --library personal.sqlite | cut -f 2- | sort | md5sum)" "the copy's results"
set +e
"$ctl" library copy --from personal.sqlite 2>/dev/null
expect_eq $? 2 "copy without --to"
"$ctl" library copy --from nothere.sqlite --to x.sqlite 2>err
expect_eq $? 1 "copy from a missing file"
set -e
[ ! -e x.sqlite ] || fail "a failed copy made its target"

# Several programs at once, each importing files that overlap the others':
# every result held once, and counted new by exactly one of them.
for i in 1 2 3 4; do "$sim" --results 400 --seed $((10 + i)) --serial $((i < 3 ? 0x0805 : 0x1007)) --save f$i.tarn2; done
"$ctl" merge f1.tarn2 f2.tarn2 -o f12.tarn2 >/dev/null
"$ctl" merge f3.tarn2 f4.tarn2 -o f34.tarn2 >/dev/null
"$ctl" library import f1.tarn2 f2.tarn2 f3.tarn2 f4.tarn2 --library reference.sqlite >/dev/null
total=$(count --library reference.sqlite)
jobs_files=("f1.tarn2 f2.tarn2" "f2.tarn2 f3.tarn2" "f3.tarn2 f4.tarn2" "f4.tarn2 f1.tarn2" "f12.tarn2" "f34.tarn2"
            "f12.tarn2 f3.tarn2" "f34.tarn2 f1.tarn2")
for round in 1 2; do
  sql postgres -c "CREATE DATABASE crowd$round"
  crowd="host=$pg user=tarn2 dbname=crowd$round"
  pids=()
  for j in "${!jobs_files[@]}"; do
    # shellcheck disable=SC2086
    "$ctl" library import ${jobs_files[$j]} --library "$crowd" >"crowd$round.$j.out" 2>"crowd$round.$j.err" &
    pids+=($!)
  done
  for j in "${!pids[@]}"; do wait "${pids[$j]}" || fail "import $j of round $round: $(cat "crowd$round.$j.err")"; done
  new=$(cat crowd$round.*.out | sed -E 's/.*Imported: ([0-9]+) new.*/\1/' | paste -sd+ | bc)
  expect_eq "$(count --library "$crowd")" "$total" "results held after imports at once (round $round)"
  expect_eq "$new" "$total" "results counted new across the programs (round $round)"
  "$ctl" library check --library "$crowd" >out || fail "check after imports at once: $(cat out)"
done

# Two meters downloaded into the library at the same time by two programs.
sql postgres -c "CREATE DATABASE pair"
pair="host=$pg user=tarn2 dbname=pair"
start_meter "$sim" --results 120 --seed 31 --serial 0x0811
port1=$port
start_meter "$sim" --results 150 --seed 32 --serial 0x0812
port2=$port
"$ctl" download --port "$port1" -o m1.tarn2 --library "$pair" >m1.out 2>m1.err &
d1=$!
"$ctl" download --port "$port2" -o m2.tarn2 --library "$pair" >m2.out 2>m2.err &
d2=$!
wait $d1 || fail "download 1: $(cat m1.err)"
wait $d2 || fail "download 2: $(cat m2.err)"
m1=$(unique m1.tarn2)
m2=$(unique m2.tarn2)
grep -q "New to the library: $m1\.$" m1.out || fail "download 1: $(cat m1.out)"
grep -q "New to the library: $m2\.$" m2.out || fail "download 2: $(cat m2.out)"
expect_eq "$(count --library "$pair")" $((m1 + m2)) "results of two downloads at once"

# The server killed in the middle of an import: the import says so and
# leaves nothing, the restarted server's library is sound, a retry adds the
# file whole.
sql postgres -c "CREATE DATABASE faults"
faults="host=$pg user=tarn2 dbname=faults"
"$ctl" library import a.tarn2 --library "$faults" >/dev/null
"$sim" --results 60000 --seed 21 --serial 0x1009 --save big.tarn2
big_unique=$(unique big.tarn2)
"$ctl" library import big.tarn2 --library "$faults" >kill.out 2>kill.err &
importer=$!
# Killed once the import's transaction has begun writing results: sending
# them in bulk or adding them to the table.
for _ in $(seq 400); do
  writing=$(sql faults -c "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'tarn2-connect'
                           AND backend_xid IS NOT NULL AND (query LIKE 'COPY %' OR query LIKE '%INSERT INTO results%')")
  [ "$writing" = 0 ] || break
  sleep 0.05
done
[ "$writing" != 0 ] || fail "the import never began writing: $(cat kill.err)"
kill -9 "$(pg_cluster_pid "$pg")"
set +e
wait $importer
rc=$?
set -e
expect_eq "$rc" 1 "an import whose server was killed"
grep -q "the connection to the server was lost; changes in progress were not written" kill.err ||
  fail "the import's message: $(cat kill.err)"
for _ in $(seq 50); do pg_cluster_start "$pg" 2>/dev/null && break; sleep 0.2; done
"$ctl" library check --library "$faults" >out || fail "check after the kill: $(cat out)"
expect_eq "$(count --library "$faults")" "$a_unique" "results after the kill"
expect_eq "$("$ctl" library list downloads --library "$faults" | tail -n +2 | wc -l)" 1 "downloads after the kill"
expect_eq "$("$ctl" library import big.tarn2 --library "$faults")" \
  "big.tarn2: Imported: $big_unique new, 0 already known" "the retry"
expect_eq "$(count --library "$faults" --meter B009)" "$big_unique" "results of the retry"
"$ctl" library check --library "$faults" >out || fail "check after the retry: $(cat out)"

echo "cli_library_server: ok"
