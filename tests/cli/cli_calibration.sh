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
echo "calibration commands: ok"
