#!/usr/bin/env bash
# tarn2ctl against the simulated meter on a pseudo-terminal: download, show,
# merge and export, checked against the simulator's own archive.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=meter_harness.sh
source "$(dirname "$0")/meter_harness.sh"
start_sim() { start_meter "$sim" "$@"; }

# The full range: the 16-bit extremes and negative values cross the line too.
results=3000
seed=7
"$sim" --results $results --seed $seed --full-range --save "$work/truth.tarn2"

# The simulator's archive in store order, and its statistics.
truth_line=$("$ctl" merge "$work/truth.tarn2" -o "$work/sorted.tarn2")
[[ "$truth_line" =~ ^File\ opened:\ ([0-9]+)\ duplicate,\ ([0-9]+)\ unique,\ ([0-9]+)\ new\ results\.$ ]] ||
  fail "merge line: $truth_line"
dups=${BASH_REMATCH[1]}
unique=${BASH_REMATCH[2]}
[ "$dups" -gt 0 ] || fail "the simulated archive should hold duplicates"

# Harsh lines too: a reply lost, doubled, eaten by a false start or hidden
# among garbage frames is asked again or ignored; the archive comes whole.
harsh=("--lose 15 --duplicate 15" "--garbage --noise --cut" "--false-starts --lose 5 --duplicate 5 --garbage")
for fault in "" --cut --noise "${harsh[@]}"; do
  # shellcheck disable=SC2086
  start_sim --results $results --seed $seed --full-range $fault
  rm -f "$work/dl.tarn2" "$TARN2_LIBRARY"*
  line=$("$ctl" download --port "$port" -o "$work/dl.tarn2")
  expect_eq "$line" "Archive readed: $dups duplicate, $unique unique, $unique new results. New to the library: $unique." \
    "download $fault"
  for kind in 0 1; do
    expect_eq "$("$ctl" show "$work/dl.tarn2" --kind $kind)" "$("$ctl" show "$work/sorted.tarn2" --kind $kind)" \
      "table of kind $kind after download $fault"
  done
done

# The same meter again: refused without --force, merged with --merge.
set +e
"$ctl" download --port "$port" -o "$work/dl.tarn2" 2>"$work/err"
rc=$?
set -e
expect_eq "$rc" 1 "download over an existing file"
grep -q "use --force" "$work/err" || fail "no hint about --force: $(cat "$work/err")"
line=$("$ctl" download --port "$port" -o "$work/dl.tarn2" --merge)
expect_eq "$line" "Archive readed: $results duplicate, $unique unique, 0 new results. New to the library: 0." \
  "download --merge"

expect_eq "$("$ctl" merge "$work/dl.tarn2" "$work/dl.tarn2" -o "$work/twice.tarn2")" \
  "File opened: $unique duplicate, $unique unique, 0 new results." "merge of a file with itself"
cmp -s "$work/twice.tarn2" "$work/dl.tarn2" || fail "merging a file with itself changed it"

# Table texts in Russian and the header in English.
expect_eq "$("$ctl" show "$work/dl.tarn2" | head -n 1)" $'Date\tTime\t№\tMaterial\tHumidity, %\tSensor\tCount' "English header"
expect_eq "$("$ctl" --lang ru show "$work/dl.tarn2" --kind 1 | head -n 1)" $'Дата\tВремя\t№\tdT, мкс\tДатчик\tИзмерений' "Russian header"
rows=$(( $("$ctl" show "$work/dl.tarn2" --kind 0 | wc -l) + $("$ctl" show "$work/dl.tarn2" --kind 1 | wc -l) - 2 ))
expect_eq "$rows" "$unique" "rows of both tables"

# Export: one line per result plus the header.
"$ctl" export "$work/dl.tarn2" --format csv -o "$work/dl.csv"
expect_eq "$(head -n 1 "$work/dl.csv" | tr -d '\r')" "datetime,number,kind,material,value,sensor,count,comment" "CSV header"
expect_eq "$(grep -c $'\r$' "$work/dl.csv")" "$((unique + 1))" "CSV lines"
"$ctl" export "$work/dl.tarn2" --format tsv -o "$work/dl.tsv"
expect_eq "$(wc -l <"$work/dl.tsv")" "$((unique + 1))" "TSV lines"

# The meter's other exchanges.
"$ctl" info --port "$port" | head -n 1 | grep -q "TARN-2 № A005" || fail "info title"
expect_eq "$("$ctl" clock --port "$port")" "Clock synced successfully" "clock"
expect_eq "$("$ctl" names --port "$port" | wc -l)" 20 "names"
expect_eq "$("$ctl" coeffs --port "$port" --group 0 --sensor 1 | head -n 1)" $'Name\tA0\tA1\tA2\tA3' "coefficient header"
"$ctl" ports --meter-port "$port" | grep -q "^$port	TARN-2 № A005$" || fail "ports"

# Coefficient reads through the harsh lines give what a clean line gives.
clean=$("$ctl" coeffs --port "$port" --group 1 --sensor 0)
for fault in "${harsh[@]}"; do
  # shellcheck disable=SC2086
  start_sim $fault --seed 3
  expect_eq "$("$ctl" coeffs --port "$port" --group 1 --sensor 0)" "$clean" "coefficients through $fault"
done

# --verbose tells what the line dropped.
start_sim --garbage --noise --seed 5
"$ctl" --verbose names --port "$port" >/dev/null 2>"$work/err"
grep -Eq '^Line: bytes skipped: [0-9]+, frames abandoned: [0-9]+, replies refused: [0-9]+$' "$work/err" ||
  fail "verbose line: $(cat "$work/err")"

# A download that fails midway never takes the place of the file named, nor
# makes one where none was: a meter unplugged after a few chunks leaves a
# good archive byte for byte as it was, with --force and with --merge;
# --keep-partial saves what arrived beside it, and only what arrived.
cp "$work/sorted.tarn2" "$work/good.tarn2"
cp "$work/good.tarn2" "$work/good.before"
unchanged="The file is unchanged: $work/good.tarn2"
nothing="Nothing was written (--keep-partial keeps what arrived)."
while IFS='|' read -r what args expected; do
  start_sim --results $results --seed $seed --full-range --chunk 50 --unplug-after 4
  set +e
  # shellcheck disable=SC2086
  "$ctl" download --port "$port" $args >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  expect_eq "$rc" 1 "$what: exit"
  expect_eq "$(cat "$work/err")" "$(printf '%b' "$expected")" "$what: message"
  cmp -s "$work/good.tarn2" "$work/good.before" || fail "$what: the archive was changed"
  [ ! -e "$work/new.tarn2" ] || fail "$what: a file was made where none was"
done <<CASES
--force|-o $work/good.tarn2 --force|Device disconnected\n$unchanged\n$nothing
--merge|-o $work/good.tarn2 --merge|Device disconnected\n$unchanged\n$nothing
no file before|-o $work/new.tarn2|Device disconnected\n$nothing
--force --keep-partial|-o $work/good.tarn2 --force --keep-partial|Device disconnected\nWhat arrived is saved in: $work/good.partial.tarn2\n$unchanged
again, beside the first part|-o $work/good.tarn2 --force --keep-partial|Device disconnected\nWhat arrived is saved in: $work/good.partial.2.tarn2\n$unchanged
no file before, --keep-partial|-o $work/new.tarn2 --keep-partial|Device disconnected\nWhat arrived is saved in: $work/new.partial.tarn2
CASES
for part in good.partial good.partial.2 new.partial; do
  n=0
  for kind in 0 1; do
    "$ctl" show "$work/$part.tarn2" --kind $kind | tail -n +2 | sort >"$work/kept"
    "$ctl" show "$work/sorted.tarn2" --kind $kind | tail -n +2 | sort >"$work/all"
    [ -z "$(comm -23 "$work/kept" "$work/all")" ] || fail "$part: results that did not arrive"
    n=$((n + $(wc -l <"$work/kept")))
  done
  [ "$n" -gt 0 ] && [ "$n" -lt "$unique" ] || fail "$part: $n results"
done
rm -f "$work"/good.* "$work"/new.*

# Hostile meters: each download ends within its bound, never keeps more than
# a meter can hold and never claims more new results than it kept. A meter
# that never ends its archive is cut off with a failure status; one that
# stops inside its replies is not responding; random frames (the protocol
# checks no sums) may pass as an empty archive, honestly counted. What a
# failed download received goes to a file of its own (--keep-partial).
declare -A hostile_rc=([endless]=1 [beyond]=1 [header]=1 [random]=any)
declare -A hostile_err=([endless]="cut short" [beyond]="cut short" [header]="Device not responding" [random]="")
for hostile in endless beyond random header; do
  start_sim --hostile $hostile --results 100 --chunk 1000
  rm -f "$work"/hostile.*
  set +e
  SECONDS=0
  timeout 120 "$ctl" download --port "$port" -o "$work/hostile.tarn2" --keep-partial >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    [ ! -e "$work/hostile.tarn2" ] || fail "hostile $hostile: a failed download wrote the file named"
    [ ! -e "$work/hostile.partial.tarn2" ] || mv "$work/hostile.partial.tarn2" "$work/hostile.tarn2"
  fi
  [ "$rc" -ne 124 ] || fail "hostile $hostile: no end within 120 s"
  [ "${hostile_rc[$hostile]}" = any ] || expect_eq "$rc" "${hostile_rc[$hostile]}" "hostile $hostile exit"
  [ -z "${hostile_err[$hostile]}" ] || grep -q "${hostile_err[$hostile]}" "$work/err" || fail "hostile $hostile: message $(cat "$work/err")"
  if [ -e "$work/hostile.tarn2" ]; then
    kept=$(( $("$ctl" show "$work/hostile.tarn2" --kind 0 | wc -l) + $("$ctl" show "$work/hostile.tarn2" --kind 1 | wc -l) - 2 ))
    # What a meter holds plus the one chunk (of 1000 here) that passed it.
    [ "$kept" -le $((65535 + 1000 + 1)) ] || fail "hostile $hostile: $kept results kept"
    [[ "$(cat "$work/out")" =~ ([0-9]+)\ unique,\ (-?[0-9]+)\ new ]] || fail "hostile $hostile: no statistics: $(cat "$work/out")"
    [ "${BASH_REMATCH[2]}" -le "${BASH_REMATCH[1]}" ] || fail "hostile $hostile: more new than kept: $(cat "$work/out")"
    [ "${BASH_REMATCH[2]}" -ge 0 ] || fail "hostile $hostile: fewer new than none: $(cat "$work/out")"
  fi
  echo "hostile $hostile: exit $rc after ${SECONDS}s: $(head -c 200 "$work/err")"
done

# A meter that sends a valid archive start and then only noise, or random
# frames, without end: nothing of it is taken, the download ends a few
# seconds after the silence rule gives the meter up and says the meter is
# not responding. It writes nothing, or with --keep-partial the one result
# that did arrive beside the file named.
for hostile in noise random-frames; do
  for keep in "" --keep-partial; do
    start_sim --hostile $hostile --results 100
    rm -f "$work"/noisy.* "$TARN2_LIBRARY"*
    set +e
    SECONDS=0
    # shellcheck disable=SC2086
    timeout 60 "$ctl" download --port "$port" -o "$work/noisy.tarn2" $keep >"$work/out" 2>"$work/err"
    rc=$?
    set -e
    took=$SECONDS
    what="hostile $hostile $keep"
    echo "$what: exit $rc after ${took}s: $(head -c 200 "$work/err")"
    [ "$rc" -ne 124 ] || fail "$what: no end within 60 s"
    expect_eq "$rc" 1 "$what exit"
    [ "$took" -le 15 ] || fail "$what: took ${took}s"
    [ ! -e "$work/noisy.tarn2" ] || fail "$what: a file was made where none was"
    if [ -z "$keep" ]; then
      expect_eq "$(cat "$work/err")" "Device not responding
$nothing" "$what message"
      expect_eq "$(cat "$work/out")" "" "$what statistics"
      [ ! -e "$work/noisy.partial.tarn2" ] || fail "$what: a part was kept unasked"
      continue
    fi
    expect_eq "$(cat "$work/err")" "Device not responding
What arrived is saved in: $work/noisy.partial.tarn2" "$what message"
    expect_eq "$(cat "$work/out")" "Archive readed: 0 duplicate, 1 unique, 1 new results. " "$what statistics"
    kept=$(( $("$ctl" show "$work/noisy.partial.tarn2" --kind 0 | wc -l) + $("$ctl" show "$work/noisy.partial.tarn2" --kind 1 | wc -l) - 2 ))
    expect_eq "$kept" 1 "$what: the result that arrived"
  done
done

# A meter that never answers: exit 1, one line, no file.
start_sim --silent
set +e
"$ctl" download --port "$port" -o "$work/silent.tarn2" 2>"$work/err"
rc=$?
set -e
expect_eq "$rc" 1 "silent meter"
expect_eq "$(cat "$work/err")" "Device not responding" "silent meter message"
[ ! -e "$work/silent.tarn2" ] || fail "a file was written for a silent meter"

# tarn2ctl ended by a signal while it holds the port leaves no exclusive
# flag behind on the pseudo-terminal: the next run reaches the meter (here
# a silent one) instead of finding the port busy.
start_sim --silent
for sig in TERM INT HUP; do
  "$ctl" download --port "$port" -o "$work/killed.tarn2" 2>/dev/null &
  pid=$!
  sleep 1
  kill -"$sig" "$pid"
  wait "$pid" || true
  set +e
  "$ctl" download --port "$port" -o "$work/killed.tarn2" 2>"$work/err"
  set -e
  expect_eq "$(cat "$work/err")" "Device not responding" "the port after tarn2ctl got SIG$sig"
done

# A save that fails after a whole download says why, prints no statistics,
# and leaves the port free for the next download.
start_sim --results 200 --seed 3
set +e
"$ctl" download --port "$port" -o "$work/missing/dl.tarn2" >"$work/out" 2>"$work/err"
rc=$?
set -e
expect_eq "$rc" 1 "download into a missing folder"
grep -q '^Cannot write the file: ' "$work/err" || fail "download into a missing folder: [$(cat "$work/err")]"
[ ! -s "$work/out" ] || fail "statistics after a failed save: $(cat "$work/out")"
"$ctl" download --port "$port" -o "$work/after.tarn2" | grep -q "^Archive readed: " || fail "download after a failed save"

# Unreadable files and usage errors.
head -c 100 "$work/dl.tarn2" >"$work/cut.tarn2"
set +e
"$ctl" show "$work/cut.tarn2" 2>"$work/err"
rc=$?
"$ctl" show 2>/dev/null
rc2=$?
"$ctl" --lang ru show "$work/cut.tarn2" 2>"$work/err.ru"
set -e
expect_eq "$rc" 1 "cut file"
expect_eq "$(cat "$work/err")" "The file is unreadable or corrupted: $work/cut.tarn2
The file ends before its records do." "cut file message"
expect_eq "$(cat "$work/err.ru")" "Файл не читается или испорчен: $work/cut.tarn2
Файл обрывается раньше, чем кончаются его записи." "cut file message in Russian"
expect_eq "$rc2" 2 "usage error"
echo "tarn2ctl end to end: all checks passed"
