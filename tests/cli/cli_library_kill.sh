#!/usr/bin/env bash
# kill -9 during imports and downloads into the results library, ROUNDS
# times each (default 3): after every kill the library passes its check and
# each download row is whole (its new and known results add up to what its
# file or meter held) or absent, and the results of each meter are what its
# rows brought. Prints the tally of each kind: whole, absent.
set -euo pipefail
ctl=$1
sim=$2
rounds=${3:-3}
# shellcheck source=meter_harness.sh
source "$(dirname "$0")/meter_harness.sh"
cd "$work"
unique_of() { "$ctl" merge "$1" -o "$1.sorted" --force | sed -E 's/.* ([0-9]+) unique.*/\1/'; }
now() { date +%s%N; }
# A random delay in seconds between $1 and $2 nanoseconds.
delay() { python3 -c "import random, sys; print(random.uniform(int(sys.argv[1]), int(sys.argv[2])) / 1e9)" "$1" "$2"; }

# A library holding one file already, and a large file to import into it.
"$sim" --results 500 --seed 21 --serial 0x1071 --save small.tarn2
"$sim" --results 65535 --seed 22 --serial 0x1072 --save big.tarn2
"$sim" --results 20000 --seed 23 --serial 0x1073 --save meter.tarn2
# What each download row must count, new and known: an import counts the
# file's results without its duplicates, a download all the meter sent.
records_of() { "$ctl" merge "$1" -o "$1.sorted" --force | sed -E 's/.*: ([0-9]+) duplicate, ([0-9]+) unique.*/\1 + \2/'; }
declare -A held=([B113]=$(unique_of small.tarn2) [B114]=$(unique_of big.tarn2) [B115]=$(($(records_of meter.tarn2))))
# The results each brings: a download's duplicates are never kept twice.
declare -A results_of=([B114]=${held[B114]} [B115]=$(unique_of meter.tarn2))
"$ctl" library import small.tarn2 --library base.sqlite >/dev/null

# The library after a kill: sound, every download row whole, every meter's
# results those its rows brought. Prints what became of the killed one.
judge() {
  local lib=$1 serial=$2
  "$ctl" library check --library "$lib" >check.out 2>&1 || fail "check after a kill: $(cat check.out)"
  local rows=0 id s sum
  # id, serial and new + known of each row (empty cells stay cells).
  while read -r id s sum; do
    expect_eq "$sum" "${held[$s]}" "download row $id of $s after a kill"
    [ "$s" = "$serial" ] && rows=$((rows + 1))
  done < <("$ctl" library list downloads --library "$lib" | awk -F '\t' 'NR > 1 { print $1, $2, $7 + $8 }')
  local results
  results=$("$ctl" library query --library "$lib" --meter "$serial" | tail -n +2 | wc -l)
  expect_eq "$("$ctl" library query --library "$lib" --meter B113 | tail -n +2 | wc -l)" "${held[B113]}" \
    "the results held before the kill"
  case "$rows:$results" in
    "1:${results_of[$serial]}") echo whole ;;
    0:0) echo absent ;;
    *) fail "$serial after a kill: $rows download rows, $results results" ;;
  esac
}

fresh() {
  rm -f lib.sqlite lib.sqlite-wal lib.sqlite-shm
  cp base.sqlite lib.sqlite
}

# The time of a whole import and of a whole download, to kill within.
fresh
t0=$(now)
"$ctl" library import big.tarn2 --library lib.sqlite >/dev/null
import_ns=$(($(now) - t0))
fresh
start_meter "$sim" --archive meter.tarn2
t0=$(now)
"$ctl" download --port "$port" -o dl.tarn2 --library lib.sqlite --quiet >/dev/null
download_ns=$(($(now) - t0))
kill "${meters[-1]}"

declare -A tally
for ((i = 0; i < rounds; i++)); do
  # Imports: anywhere in the run.
  fresh
  "$ctl" library import big.tarn2 --library lib.sqlite >/dev/null 2>&1 &
  pid=$!
  sleep "$(delay 0 $((import_ns * 11 / 10)))"
  kill -9 $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  r=$(judge lib.sqlite B114)
  tally[import_$r]=$((${tally[import_$r]:-0} + 1))

  # Downloads: the library is written at their end, so most kills fall there.
  fresh
  rm -f dl.tarn2
  start_meter "$sim" --archive meter.tarn2
  "$ctl" download --port "$port" -o dl.tarn2 --library lib.sqlite --quiet >/dev/null 2>&1 &
  pid=$!
  sleep "$(delay $((download_ns * 6 / 10)) $((download_ns * 21 / 20)))"
  kill -9 $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  kill "${meters[-1]}" 2>/dev/null || true
  r=$(judge lib.sqlite B115)
  tally[download_$r]=$((${tally[download_$r]:-0} + 1))
done
echo "a whole import took $((import_ns / 1000000)) ms, a whole download $((download_ns / 1000000)) ms"
for kind in import download; do
  echo "$kind: $rounds kills, whole ${tally[${kind}_whole]:-0}, absent ${tally[${kind}_absent]:-0}"
done
echo "library kill test: ok"
