#!/usr/bin/env bash
# tarn2ctl's library commands beside cli_library: every plugged meter
# downloaded at once, the operator of downloads and imports, site details
# and point goals, and files whose result count lies.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=meter_harness.sh
source "$(dirname "$0")/meter_harness.sh"
cd "$work"
lib="$TARN2_LIBRARY"
count() { "$ctl" library query "$@" | tail -n +2 | wc -l; }
unique_of() { "$ctl" merge "$1" -o "$1.sorted" | sed -E 's/.* ([0-9]+) unique.*/\1/'; }

# download --all: each meter a line with its title and counts; one that goes
# away midway is told, the others still go in, and the exit status says so.
"$sim" --results 120 --seed 3 --serial 0x1065 --save m1.tarn2
"$sim" --results 80 --seed 4 --serial 0x1066 --save m2.tarn2
u1=$(unique_of m1.tarn2)
u2=$(unique_of m2.tarn2)
start_meter "$sim" --results 120 --seed 3 --serial 0x1065
p1=$port
start_meter "$sim" --results 300 --seed 5 --serial 0x1067 --unplug-after 4
p2=$port
start_meter "$sim" --results 80 --seed 4 --serial 0x1066
p3=$port
set +e
"$ctl" download --all --meter-port "$p1" --meter-port "$p2" --meter-port "$p3" >out 2>err
rc=$?
set -e
expect_eq "$rc" 1 "download --all with a meter that fails"
expect_eq "$(cat out)" "TARN-2 № B101 ($p1): Archive readed: $((120 - u1)) duplicate, $u1 unique, $u1 new results. New to the library: $u1.
TARN-2 № B102 ($p3): Archive readed: $((80 - u2)) duplicate, $u2 unique, $u2 new results. New to the library: $u2." \
  "download --all lines"
grep -q "^TARN-2 № B103 ($p2): Device disconnected" err || fail "the failed meter: $(cat err)"
grep -q "^Meters not downloaded: 1 of 3" err || fail "the tally: $(cat err)"
expect_eq "$(count --meter B101):$(count --meter B102):$(count --meter B103)" "$u1:$u2:0" "results of each meter"
# The same meters again: nothing new, exit 0; Russian words in Russian.
start_meter "$sim" --results 80 --seed 4 --serial 0x1066
line=$("$ctl" --lang ru download --all --meter-port "$port")
expect_eq "${line##*. }" "Новых в библиотеке: 0." "download --all again"
set +e
"$ctl" download --all --meter-port "$work/none" >out 2>err
expect_eq $? 1 "download --all without meters"
grep -q "No meters found" err || fail "no meters: $(cat err)"
for args in "-o x.tarn2" "--port $p1" "--no-library" "--merge" "--keep-partial"; do
  # shellcheck disable=SC2086
  "$ctl" download --all $args 2>err
  expect_eq $? 2 "download --all $args"
  grep -q -- "--all" err || fail "download --all $args: $(cat err)"
done
"$ctl" --lang ru download --all -o x.tarn2 2>err
grep -q "только в библиотеку" err || fail "Russian refusal: $(cat err)"
set -e

# The operator: --operator, else TARN2_OPERATOR, kept with each download and
# import and shown by list downloads (a tab in a name stays in its cell).
operator_of() { "$ctl" library list downloads | awk -F '\t' -v src="$1" '$6 ~ src { print $4 }' | tail -n 1; }
"$sim" --results 30 --seed 12 --serial 0x1069 --save op1.tarn2
"$sim" --results 30 --seed 13 --serial 0x106A --save op2.tarn2
"$sim" --results 30 --seed 14 --serial 0x106B --save op3.tarn2
"$ctl" library import op1.tarn2 --operator 'Анна Петрова' >/dev/null
TARN2_OPERATOR='I. Sidorov' "$ctl" library import op2.tarn2 >/dev/null
TARN2_OPERATOR='I. Sidorov' "$ctl" library import op3.tarn2 --operator $'tab\there' >/dev/null
expect_eq "$(operator_of op1.tarn2)" "Анна Петрова" "--operator of an import"
expect_eq "$(operator_of op2.tarn2)" "I. Sidorov" "TARN2_OPERATOR of an import"
expect_eq "$(operator_of op3.tarn2)" 'tab\there' "--operator over TARN2_OPERATOR"
start_meter "$sim" --results 30 --seed 15 --serial 0x106C
TARN2_OPERATOR='P. Ivanova' "$ctl" download --port "$port" -o op4.tarn2 >/dev/null
expect_eq "$(operator_of "$port")" "P. Ivanova" "TARN2_OPERATOR of a download"
start_meter "$sim" --results 30 --seed 16 --serial 0x106D
"$ctl" download --all --meter-port "$port" --operator 'K. Orlov' >/dev/null
expect_eq "$(operator_of "$port")" "K. Orlov" "--operator of download --all"
set +e
for args in "show op1.tarn2 --operator x" "library query --operator x" "library list downloads --operator x"; do
  # shellcheck disable=SC2086
  "$ctl" $args 2>/dev/null
  expect_eq $? 2 "$args"
done
set -e

# Sites and points: details changed one at a time keep the others; a point's
# own goal, kept until changed, and shown by list points and the log.
set +e
"$ctl" library point --site Nowhere --point p1 --goal 8..12 2>err
expect_eq $? 2 "a point of a site the library does not hold"
grep -q "holds no site Nowhere" err || fail "unknown site: $(cat err)"
set -e
expect_eq "$("$ctl" library site --site 'Лесная, 5' --address 'ул. Лесная, 5' --customer 'ООО Ромашка')" \
  "Site saved: Лесная, 5" "site made"
"$ctl" library site --site 'Лесная, 5' --notes 'screed 60 mm' --notes 'heating off' >/dev/null
"$ctl" library site --site 'Лесная, 5' --customer 'Romashka Ltd' >/dev/null
expect_eq "$("$ctl" library list sites | grep '^Лесная')" \
  $'Лесная, 5\tул. Лесная, 5\tRomashka Ltd\tscreed 60 mm\\nheating off\t0\t0' "site details"
expect_eq "$("$ctl" library point --site 'Лесная, 5' --point 'комн. 3' --goal 1.5..4)" \
  "Point saved: Лесная, 5, комн. 3: 1.5 – 4" "point made with a goal"
"$ctl" library point --site 'Лесная, 5' --point 'комн. 4' --goal ..2.5 >/dev/null
"$ctl" library point --site 'Лесная, 5' --point 'комн. 5' >/dev/null
"$ctl" library point --site 'Лесная, 5' --point 'комн. 3' >/dev/null  # keeps its goal
expect_eq "$("$ctl" library list points --site 'Лесная, 5')" "point	goal_min	goal_max
комн. 3	1.5	4
комн. 4		2.5
комн. 5		" "points with goals"
expect_eq "$("$ctl" library point --site 'Лесная, 5' --point 'комн. 4' --no-goal)" \
  "Point saved: Лесная, 5, комн. 4: the material's goal" "--no-goal"
expect_eq "$("$ctl" library list points --site 'Лесная, 5' | grep '^комн. 4')" "комн. 4		" "goal removed"
set +e
for args in "--goal 5..2" "--goal 12" "--goal abc..4" "--goal .." "--goal 1..2 --no-goal"; do
  # shellcheck disable=SC2086
  "$ctl" library point --site 'Лесная, 5' --point 'комн. 3' $args 2>err
  expect_eq $? 2 "point $args"
  [ -s err ] || fail "point $args: no reason given"
done
"$ctl" --lang ru library point --site 'Лесная, 5' --point 'комн. 3' --goal 5..2 2>err
grep -q "минимум больше максимума" err || fail "Russian goal fault: $(cat err)"
"$ctl" --lang ru library list points --site Нигде 2>err
expect_eq $? 2 "list points of an unknown site"
grep -q "нет объекта Нигде" err || fail "Russian unknown site: $(cat err)"
"$ctl" library list points 2>/dev/null
expect_eq $? 2 "list points without --site"
"$ctl" library site --address x 2>/dev/null
expect_eq $? 2 "site without --site"
"$ctl" library query --goal 1..2 2>/dev/null
expect_eq $? 2 "--goal for query"
set -e
expect_eq "$("$ctl" library list points --site 'Лесная, 5' | sed -n 2p)" $'комн. 3\t1.5\t4' "goal after refusals"

# A file whose result count lies, in either direction, or that goes on past
# its last record, is refused before anything is written: the library keeps
# what it held, and each file is named once with its reason.
"$sim" --results 50 --seed 9 --serial 0x106E --save honest.tarn2
python3 - <<'PY'
import struct
data = bytearray(open("honest.tarn2", "rb").read())
n = struct.unpack("<i", data[56:60])[0]
for name, count in (("more", n + 1), ("fewer", n - 1), ("none", 0), ("negative", -1), ("huge", 0x7FFFFFFF)):
    lying = bytearray(data)
    lying[56:60] = struct.pack("<i", count)
    open(name + ".tarn2", "wb").write(lying)
open("trailing.tarn2", "wb").write(data + bytes(48))
PY
before="$(count):$("$ctl" library list downloads | wc -l)"
for f in more fewer none negative huge trailing; do
  set +e
  "$ctl" library import "$f.tarn2" >out 2>err
  rc=$?
  set -e
  expect_eq "$rc" 1 "import of $f.tarn2"
  expect_eq "$(grep -c "$f.tarn2" err)" 1 "$f.tarn2 named once: $(cat err)"
  grep -q "^Files not imported: 1 of 1$" err || fail "$f.tarn2: $(cat err)"
  expect_eq "$(count):$("$ctl" library list downloads | wc -l)" "$before" "the library after $f.tarn2"
done

# A library another program keeps locked: the download's file is saved all
# the same, and the exit status and the message say the library missed it.
start_meter "$sim" --results 60 --seed 8 --serial 0x1068
python3 -c 'import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE"); db.execute("UPDATE results SET comment = comment")
print("locked", flush=True); time.sleep(30)' "$lib" >locker.out &
locker=$!
for _ in $(seq 100); do grep -q locked locker.out && break; sleep 0.05; done
set +e
"$ctl" download --port "$port" -o locked.tarn2 >out 2>err
rc=$?
set -e
kill $locker
expect_eq "$rc" 1 "download into a locked library"
grep -q "were not written to the library: .*another program is writing" err || fail "locked library: $(cat err)"
"$sim" --results 60 --seed 8 --serial 0x1068 --save truth60.tarn2
"$ctl" merge truth60.tarn2 -o truth60.sorted >/dev/null
expect_eq "$("$ctl" show locked.tarn2)" "$("$ctl" show truth60.sorted)" "the file of a download the library missed"
echo "cli_library_tool: ok"
