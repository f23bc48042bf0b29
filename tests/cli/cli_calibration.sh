#!/usr/bin/env bash
# tarn2ctl names, coeffs and backups against the simulated meter: writes
# backed up and checked by reading back, a meter that stores a value wrong
# caught, and a backup written back.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=meter_harness.sh
source "$(dirname "$0")/meter_harness.sh"
data="$work/data"
backups() { find "$data/backups" -name '*.tarn2cal' 2>/dev/null | wc -l; }
# Runs tarn2ctl expecting exit status 1; its stderr goes to $work/err.
expect_failure() {
  local rc=0
  "$ctl" "$@" --data-folder "$data" >"$work/out" 2>"$work/err" || rc=$?
  expect_eq "$rc" 1 "exit status of $*"
}

start_meter "$sim"

# Names: twenty lines, one too long for the meter.
for i in $(seq 1 20); do echo "Образец $i"; done >"$work/names.txt"
sed -i '3s/.*/Очень длинное имя материала №3/' "$work/names.txt"
"$ctl" names --port "$port" --write "$work/names.txt" --data-folder "$data" >"$work/out" 2>"$work/err"
grep -q "^Backup of the former values: $data/backups/0805-names-.*\.tarn2cal$" "$work/out" || fail "names backup: $(cat "$work/out")"
grep -q "^Written and checked by reading back\.$" "$work/out" || fail "names check: $(cat "$work/out")"
grep -q "^Name 3 is longer than 24 bytes and is cut to Очень длинное имя матери$" "$work/err" || fail "cut warning: $(cat "$work/err")"
sed '3s/.*/Очень длинное имя матери/' "$work/names.txt" >"$work/expected.txt"
"$ctl" names --port "$port" >"$work/names.out"
cmp -s "$work/names.out" "$work/expected.txt" || fail "names on the meter: $(diff "$work/names.out" "$work/expected.txt")"
expect_eq "$(backups)" 1 "backups after the names write"

# A file without 20 names writes nothing.
head -n 19 "$work/names.txt" >"$work/short.txt"
expect_failure names --port "$port" --write "$work/short.txt"
grep -q "holds 19" "$work/err" || fail "short names file: $(cat "$work/err")"
expect_eq "$(backups)" 1 "backups after a refused names file"

# Coefficients: every value as CSV, one editable value changed and written.
"$ctl" coeffs --port "$port" --csv >"$work/before.csv"
expect_eq "$(head -n 1 "$work/before.csv")" "group,sensor,material,name,c0,c1,c2,c3" "CSV header"
expect_eq "$(grep -c '^4,0,' "$work/before.csv")" 20 "new materials of the sonde"
grep '^0,1,0,' "$work/before.csv" | sed 's/^\(0,1,0,[^,]*\),[^,]*/\1,0.000123456/' | cat <(head -n 1 "$work/before.csv") - >"$work/edit.csv"
"$ctl" coeffs --port "$port" --write "$work/edit.csv" --data-folder "$data" >"$work/out"
grep -q "^Written and checked by reading back\.$" "$work/out" || fail "coefficient check: $(cat "$work/out")"
coeffs_backup=$(sed -n 's/^Backup of the former values: //p' "$work/out")
"$ctl" coeffs --port "$port" --csv >"$work/after.csv"
grep -q '^0,1,0,Birch,0.000123456,' "$work/after.csv" || fail "written value: $(grep '^0,1,0,' "$work/after.csv")"
expect_eq "$(diff "$work/before.csv" "$work/after.csv" | grep -c '^>')" 1 "lines changed by the write"

# A changed value of a read-only pair is refused before anything is written.
grep '^0,0,0,' "$work/before.csv" | sed 's/^\(0,0,0,[^,]*\),[^,]*/\1,5/' | cat <(head -n 1 "$work/before.csv") - >"$work/ro.csv"
expect_failure coeffs --port "$port" --write "$work/ro.csv"
grep -q "^Line 2: the coefficients of this group and sensor are read-only" "$work/err" || fail "read-only: $(cat "$work/err")"
expect_eq "$(backups)" 2 "backups after a refused CSV"

# The backup brings the meter back.
"$ctl" coeffs --port "$port" --restore "$coeffs_backup" --data-folder "$data" >"$work/out"
grep -q "^Written and checked by reading back\.$" "$work/out" || fail "restore check: $(cat "$work/out")"
"$ctl" coeffs --port "$port" --csv >"$work/restored.csv"
cmp -s "$work/restored.csv" "$work/before.csv" || fail "restored coefficients: $(diff "$work/restored.csv" "$work/before.csv")"
expect_failure names --port "$port" --restore "$coeffs_backup"
grep -q "holds a backup of coefficients" "$work/err" || fail "backup of the wrong kind: $(cat "$work/err")"

# Newest first.
"$ctl" backups --data-folder "$data" >"$work/list"
expect_eq "$(wc -l <"$work/list")" 3 "listed backups"
expect_eq "$(cut -f 2 "$work/list" | tr '\n' ' ')" "coeffs coeffs names " "kinds, newest first"
head -n 1 "$work/list" | grep -q $'\tTARN-2 № A005\t' || fail "meter in the list: $(head -n 1 "$work/list")"
# The same list as JSON: times in ISO 8601, the serial number as a number.
"$ctl" backups --data-folder "$data" --json >"$work/list.json"
/usr/bin/python3 - "$work/list.json" "$work/list" <<'PY' || fail "backups --json: $(cat "$work/list.json")"
import json, sys
items = json.load(open(sys.argv[1]))
lines = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
assert len(items) == len(lines), (items, lines)
for item, (time, kind, meter, path) in zip(items, lines):
    assert item["time"] == time.replace(" ", "T"), item
    assert (item["kind"], item["meter"], item["file"]) == (kind, meter, path), item
    assert item["serialNumber"] == 0x0805, item
PY

# A meter that stores a value wrong is caught: exit 1, the difference, the backup.
names_backup=$(ls "$data"/backups/0805-names-*.tarn2cal)
start_meter "$sim" --corrupt-writes 1
expect_failure names --port "$port" --restore "$names_backup"
grep -q "^The write check failed" "$work/err" || fail "names corruption: $(cat "$work/err")"
grep -q '^Name 1: written ".*", read ".*"$' "$work/err" || fail "names difference: $(cat "$work/err")"
grep -q "^The former values are kept in the backup: $data/backups/0805-names-" "$work/err" || fail "backup named: $(cat "$work/err")"

start_meter "$sim" --corrupt-writes 2
expect_failure coeffs --port "$port" --write "$work/edit.csv"
grep -q "^Concrete, Planar, material 0 (Hard), A0: written " "$work/err" || fail "coefficient corruption: $(cat "$work/err")"

# Another meter's backup needs --force.
start_meter "$sim" --serial 0x0901
expect_failure coeffs --port "$port" --restore "$coeffs_backup"
grep -q "taken from another meter" "$work/err" || fail "other meter: $(cat "$work/err")"
"$ctl" coeffs --port "$port" --restore "$coeffs_backup" --force --data-folder "$data" | grep -q "^Written and checked" ||
  fail "forced restore"
# What the meter cannot hold is refused before a backup or a write: values
# that are no finite numbers, names outside its code page, files larger than
# any table, each with the line and what is wrong.
start_meter "$sim"
before_refusals=$(backups)
for bad in nan inf -inf; do
  grep '^0,1,0,' "$work/before.csv" | sed "s/^\(0,1,0,[^,]*\),[^,]*/\1,$bad/" | cat <(head -n 1 "$work/before.csv") - >"$work/bad.csv"
  expect_failure coeffs --port "$port" --write "$work/bad.csv"
  expect_eq "$(cat "$work/err")" "Line 2: not a finite number: $bad" "coefficient $bad"
done
printf 'Сосна 🌲\n' >"$work/tree.txt"
for i in $(seq 2 20); do echo "Образец $i"; done >>"$work/tree.txt"
sed '5s/.*/\xD0\xA1\xFFx/; 7s/.*/a\x00b/' "$work/tree.txt" >"$work/broken.txt"
expect_failure names --port "$port" --write "$work/tree.txt"
expect_eq "$(cat "$work/err")" "Line 1: the meter's code page (Windows-1251) has no character \"🌲\" (U+1F332)" "names outside the code page"
expect_failure names --port "$port" --write "$work/broken.txt"
expect_eq "$(cat "$work/err")" "Line 1: the meter's code page (Windows-1251) has no character \"🌲\" (U+1F332)
Line 5: not UTF-8 text
Line 7: holds a NUL character (U+0000)" "names that are no text"
"$ctl" --lang ru names --port "$port" --write "$work/tree.txt" --data-folder "$data" 2>"$work/err" && fail "Russian refusal"
expect_eq "$(cat "$work/err")" "Строка 1: в кодовой странице прибора (Windows-1251) нет символа «🌲» (U+1F332)" "Russian refusal"
# A huge input is refused before it is read: in a moment and in little memory.
head -c 100000000 /dev/zero | tr '\0' 'x' | fold -w 99 >"$work/huge.csv"
for cmd in "coeffs --write" "names --write"; do
  # shellcheck disable=SC2086
  /usr/bin/time -f '%M %e' -o "$work/time" "$ctl" $cmd "$work/huge.csv" --port "$port" --data-folder "$data" \
    >"$work/out" 2>"$work/err" && fail "$cmd: a huge file was taken"
  read -r peak_kb secs < <(tail -n 1 "$work/time")
  echo "$cmd of 100 MB: refused after ${secs}s, peak ${peak_kb} KB, $(wc -c <"$work/err") bytes on stderr"
  expect_eq "$(cat "$work/err")" "The file is too large for a meter's table (over 256 KB): $work/huge.csv" "$cmd: huge file"
  [ "$peak_kb" -lt 300000 ] || fail "$cmd: peak memory ${peak_kb} KB"
done
# Many bad rows: the first few and a count.
{ head -n 1 "$work/before.csv"; seq 5000 | sed 's/.*/x/'; } >"$work/rows.csv"
expect_failure coeffs --port "$port" --write "$work/rows.csv"
expect_eq "$(wc -l <"$work/err")" 11 "lines for 5000 bad rows"
expect_eq "$(tail -n 1 "$work/err")" "... and 4990 more" "count of the rest"
expect_eq "$(backups)" "$before_refusals" "backups after refused inputs"

# A write cut off after its first group: the meter may hold a partial
# calibration, and the message says how to put the former values back.
# The read takes seven replies (identity, names, five groups), the write's
# first acknowledgement is the eighth.
start_meter "$sim" --unplug-after 8
expect_failure coeffs --port "$port" --write "$work/edit.csv"
cut_backup=$(sed -n 's/^Backup of the former values: //p' "$work/out")
[ -n "$cut_backup" ] || fail "interrupted write: no backup: $(cat "$work/out")"
expect_eq "$(cat "$work/err")" "Device disconnected
The coefficient write was interrupted: the meter may now hold a partly written calibration.
The former values are kept in the backup: $cut_backup
To restore the former values: tarn2ctl coeffs --port $port --restore $cut_backup" "interrupted write"

echo "calibration commands: ok"
